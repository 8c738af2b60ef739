#pragma once

#include "platform/core/Math.h"
#include "platform/render/PixelBuffer.h"

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace woolly {

// The game's font (a friendly rounded face, regular and bold) at any pixel size, and text
// rendered with it into pixel buffers. The font folder is $WOOLLY_FONT_DIR or the system's
// comfortaa folder. Without the font, text is not drawn (one line on stderr, once).
class FontCache {
  public:
    enum class Align { Left, Center, Right };
    struct Request {
        std::string text;
        int pixelSize = 32;
        bool bold = false;
        Color color{1, 1, 1, 1};
        int outlinePixels = 0;
        Color outlineColor{0, 0, 0, 1};
        int wrapPixels = 0; // 0: one line per line break
        Align align = Align::Center;
    };

    static FontCache& shared();
    ~FontCache();

    // The text as an image, or nullptr (empty text, no font).
    std::shared_ptr<PixelBuffer> render(const Request& request);
    bool available();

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
