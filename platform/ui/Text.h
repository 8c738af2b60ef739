#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/TextDrawer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace woolly {

class ComponentRegistry;
class PixelBuffer;

// A line (or lines) of text in the game's font, laid out in the object's rectangle: wrapped
// to its width, aligned left, centre or right, centred from top to bottom. `fontSize` is in
// canvas units. An outline of `outlineWidth` canvas units in `outlineColor` goes round each
// letter when `outline` is on. Each change of the content writes a `text` trace line
// {object, text}. Texts do not stop taps unless raycastTarget is set.
//
// A text the player reads names its key in the text table (`key`, see TextTable) instead of
// holding its words: it shows the key's text in the run's language, and again in the new one
// when the language changes (drawn anew, with no trace line: the data set it, not the game).
// setText puts plain content in place of the key; setTextKey puts a key, with what fills its
// "{0}", "{1}" places, and traces the text it comes to in the run's language.
class Text : public Graphic {
  public:
    Text();
    static void bind(ComponentRegistry& registry);

    const std::string& text() const;
    void setText(const std::string& text);
    void setTextKey(std::string key, std::vector<std::string> args = {});
    const std::string& key() const { return key_; }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    bool outline() const { return outline_; }
    void setOutline(bool on) { outline_ = on; }
    Color outlineColor() const { return outlineColor_; }
    void setOutlineColor(Color c) { outlineColor_ = c; }
    float outlineWidth() const { return outlineWidth_; }
    void setOutlineWidth(float w) { outlineWidth_ = w; }
    const std::string& alignment() const { return alignment_; }
    void setAlignment(std::string a) { alignment_ = std::move(a); }

    bool shrinkToFit() const { return shrinkToFit_; }
    void setShrinkToFit(bool on) { shrinkToFit_ = on; }

    void build(const UIDrawContext& ctx) override;

    // How the text is drawn at `pixelScale` (screen pixels per unit of its own space): its
    // picture's box in its own space, the box of its ink (the pixels drawn) within it, the size
    // it would take on one line, how many lines it takes, the pixel size of its letters; nothing
    // when nothing is drawn. For the layout check.
    struct Layout {
        Vec2 min, size, inkMin, inkSize, oneLine;
        int lines = 1;
        int pixelSize = 0;
    };
    std::optional<Layout> measure(float pixelScale);

  private:
    // The key's text in the run's language, when it changed since the last look.
    void resolve() const;

    mutable std::string text_;
    std::string key_;
    std::vector<std::string> args_;
    mutable std::uint64_t resolvedSerial_ = 0;
    mutable bool resolved_ = false;
    float fontSize_ = 40;
    bool bold_ = false;
    bool outline_ = false;
    Color outlineColor_{0.2f, 0.15f, 0.1f, 1};
    float outlineWidth_ = 3;
    std::string alignment_ = "center"; // "left", "center", "right"
    bool wrap_ = true;
    // A line wider than the box is drawn with smaller letters (down to half size) instead of
    // wrapping: for buttons, counters and titles whose texts change with the language.
    bool shrinkToFit_ = false;

    // The last raster and what it was made from.
    std::shared_ptr<PixelBuffer> raster_;
    std::string rasterKey_;
    TextDrawer::Align rasterAlign_ = TextDrawer::Align::Center;

    TextDrawer::Request request(float pixelScale) const;
};

} // namespace woolly
