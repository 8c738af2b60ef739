#pragma once

#include "platform/core/Math.h"
#include "platform/render/PixelBuffer.h"

#include <memory>
#include <string>

namespace woolly {

// Draws text in the game's font into pixel buffers for the `Text` graphic. The back end that
// has a font renderer provides one and the program installs it before the first frame;
// without one, text is not drawn.
class TextDrawer {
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
        std::string language = "en"; // the run's language: which forms of shared letters it reads
    };

    virtual ~TextDrawer() = default;

    // The text as an image, or nullptr (empty text, no font).
    virtual std::shared_ptr<PixelBuffer> render(const Request& request) = 0;
    virtual bool available() = 0;
    // The letters of `text` that the face it would be drawn in lacks (none: it draws whole).
    virtual std::u32string lacking(const std::string& text, bool bold, const std::string& language) = 0;

    // The drawer every `Text` uses (nullptr: none; it is not owned).
    static TextDrawer* current() { return current_; }
    static void use(TextDrawer* drawer) { current_ = drawer; }

  private:
    static inline TextDrawer* current_ = nullptr;
};

} // namespace woolly
