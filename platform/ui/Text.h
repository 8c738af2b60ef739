#pragma once

#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace woolly {

class ComponentRegistry;
class PixelBuffer;

// A line (or lines) of text in the game's font, laid out in the object's rectangle: wrapped
// to its width, aligned left, centre or right, centred from top to bottom. `fontSize` is in
// canvas units. An outline of `outlineWidth` canvas units in `outlineColor` goes round each
// letter when `outline` is on. Each change of the content writes a `text` trace line
// {object, text}. Texts do not stop taps unless raycastTarget is set.
class Text : public Graphic {
  public:
    Text();
    static void bind(ComponentRegistry& registry);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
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

    void build(const UIDrawContext& ctx) override;

  private:
    std::string text_;
    float fontSize_ = 40;
    bool bold_ = false;
    bool outline_ = false;
    Color outlineColor_{0.2f, 0.15f, 0.1f, 1};
    float outlineWidth_ = 3;
    std::string alignment_ = "center"; // "left", "center", "right"
    bool wrap_ = true;

    // The last raster and what it was made from.
    std::shared_ptr<PixelBuffer> raster_;
    std::string rasterKey_;
};

} // namespace woolly
