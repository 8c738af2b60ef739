#include "platform/ui/Text.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/TextDrawer.h"

#include <cmath>

namespace woolly {

Text::Text() {
    raycastTarget_ = false;
}

void Text::bind(ComponentRegistry& registry) {
    registry.add<Text>("Text")
        .field("text", &Text::text_)
        .field("key", &Text::key_)
        .field("fontSize", &Text::fontSize_)
        .field("color", &Text::color_)
        .field("bold", &Text::bold_)
        .field("outline", &Text::outline_)
        .field("outlineColor", &Text::outlineColor_)
        .field("outlineWidth", &Text::outlineWidth_)
        .field("alignment", &Text::alignment_)
        .field("wrap", &Text::wrap_)
        .field("raycastTarget", &Text::raycastTarget_);
}

const std::string& Text::text() const {
    resolve();
    return text_;
}

void Text::resolve() const {
    if (key_.empty()) return;
    const TextTable& table = engine().texts();
    if (resolved_ && resolvedSerial_ == table.serial()) return;
    text_ = table.format(key_, args_);
    resolvedSerial_ = table.serial();
    resolved_ = true;
}

void Text::setText(const std::string& text) {
    key_.clear();
    args_.clear();
    if (text == text_) return;
    text_ = text;
    engine().trace().write("text", {{"object", object().name()}, {"text", text_}});
}

void Text::setTextKey(std::string key, std::vector<std::string> args) {
    resolve();
    const std::string before = text_;
    key_ = std::move(key);
    args_ = std::move(args);
    resolved_ = false;
    resolve();
    if (text_ != before) engine().trace().write("text", {{"object", object().name()}, {"text", text_}});
}

void Text::build(const UIDrawContext& ctx) {
    resolve();
    if (text_.empty()) return;
    const Vec2 lo = rectMin(), size = rectSize();
    TextDrawer::Request r;
    r.text = text_;
    r.pixelSize = static_cast<int>(std::lround(fontSize_ * ctx.pixelScale));
    if (r.pixelSize < 4) return;
    r.bold = bold_;
    r.color = {color_.r, color_.g, color_.b, 1};
    r.outlinePixels =
        outline_ ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * ctx.pixelScale))) : 0;
    r.outlineColor = outlineColor_;
    r.wrapPixels = wrap_ && size.x > 0 ? static_cast<int>(size.x * ctx.pixelScale) : 0;
    r.align = alignment_ == "left"
                  ? TextDrawer::Align::Left
                  : (alignment_ == "right" ? TextDrawer::Align::Right : TextDrawer::Align::Center);
    std::string key = std::to_string(r.pixelSize) + "|" + std::to_string(r.outlinePixels) + "|" +
                      std::to_string(r.wrapPixels) + "|" + alignment_ + "|" + (bold_ ? "b" : "r") + "|" +
                      std::to_string(color_.r) + std::to_string(color_.g) + std::to_string(color_.b) + "|" +
                      std::to_string(outlineColor_.r) + std::to_string(outlineColor_.g) +
                      std::to_string(outlineColor_.b) + std::to_string(outlineColor_.a) + "|" + text_;
    if (key != rasterKey_) {
        TextDrawer* drawer = TextDrawer::current();
        raster_ = drawer ? drawer->render(r) : nullptr;
        rasterKey_ = key;
    }
    if (!raster_) return;
    const float w = static_cast<float>(raster_->width()) / ctx.pixelScale;
    const float h = static_cast<float>(raster_->height()) / ctx.pixelScale;
    float x0 = lo.x + (size.x - w) / 2;
    if (r.align == TextDrawer::Align::Left) x0 = lo.x;
    if (r.align == TextDrawer::Align::Right) x0 = lo.x + size.x - w;
    const float y0 = lo.y + (size.y - h) / 2;
    const Color c{ctx.tint.r, ctx.tint.g, ctx.tint.b, color_.a * ctx.tint.a};
    const Vec2 corners[4] = {ctx.toSpace.apply({x0, y0}), ctx.toSpace.apply({x0 + w, y0}),
                             ctx.toSpace.apply({x0 + w, y0 + h}), ctx.toSpace.apply({x0, y0 + h})};
    ctx.list->addQuad(ctx.space, ctx.order, ctx.depth, raster_, corners, c, ctx.clip);
}

} // namespace woolly
