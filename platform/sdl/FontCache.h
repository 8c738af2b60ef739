#pragma once

#include "platform/ui/TextDrawer.h"

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace woolly {

// The game's font (a friendly rounded face, regular and bold) at any pixel size, and text
// rendered with it into pixel buffers by SDL_ttf. The font folder is $WOOLLY_FONT_DIR or the
// system's comfortaa folder. Without the font, text is not drawn (one line on stderr, once).
class FontCache : public TextDrawer {
  public:
    static FontCache& shared();
    ~FontCache() override;

    std::shared_ptr<PixelBuffer> render(const Request& request) override;
    bool available() override;

  private:
    FontCache() = default;
    TTF_Font* font(int pixelSize, bool bold, int outline);
    bool init();

    bool tried_ = false;
    bool ok_ = false;
    std::string regularPath_, boldPath_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
};

} // namespace woolly
