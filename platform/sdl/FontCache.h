#pragma once

#include "platform/ui/TextDrawer.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace woolly {

// The game's font (a friendly rounded face, regular and bold) at any pixel size, and text
// rendered with it into pixel buffers by SDL_ttf. A text the game's face cannot draw whole
// (Japanese, Korean, Chinese) is drawn in the first Noto Sans CJK face that can, in the order
// its language prefers (Japanese: JP, SC, KR; Korean: KR, JP, SC; the rest: SC, JP, KR); the
// build cuts those faces to the letters of the text table (tools/subset_fonts.py). Each face is
// looked for in $WOOLLY_FONT_DIR, then "fonts" beside the running binary (a build folder's),
// then share/games/woolly-road/fonts beside its folder (a package's), then the system's folders.
// Without the game's face, text is not drawn (one line on stderr, once).
class FontCache : public TextDrawer {
  public:
    static FontCache& shared();
    ~FontCache() override;

    std::shared_ptr<PixelBuffer> render(const Request& request) override;
    bool available() override;
    std::u32string lacking(const std::string& text, bool bold, const std::string& language) override;

    // The faces in the order they are tried for a language; face 0 is the game's own.
    static std::vector<int> facesFor(const std::string& language);

  private:
    FontCache() = default;
    TTF_Font* font(int face, int pixelSize, bool bold, int outline);
    // The face `text` is drawn in, and the letters it lacks.
    int faceFor(const std::u32string& text, bool bold, const std::string& language, std::u32string* missing);
    bool init();

    bool tried_ = false;
    bool ok_ = false;
    // Per face: the regular and the bold file ("" when not found).
    std::vector<std::pair<std::string, std::string>> paths_;
    std::map<std::tuple<int, int, bool, int>, TTF_Font*> fonts_;
};

} // namespace woolly
