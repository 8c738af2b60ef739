/*
 * Turns a string, given outright or looked up by key in the engine's text table, into a raster and
 * adds it to the draw list as one quad. Both build and measure first call resolve to bring text_
 * up to date, then request to convert canvas units to pixels and choose a letter size, and then
 * the current TextDrawer. build keeps its raster under a string key and renders again only when
 * that key changes, whereas measure renders anew and leaves the kept raster alone.
 */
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
        .field("shrinkToFit", &Text::shrinkToFit_)
        .field("raycastTarget", &Text::raycastTarget_);
}

const std::string& Text::text() const {
    resolve();
    return text_;
}

// The lookup is lazy: the table is asked again when its serial differs from the one stored last
// time, or when setTextKey has reset resolved_. With an empty key, text_ is plain content and
// stays as it is.
void Text::resolve() const {
    if (key_.empty()) return;
    const Texts& table = engine().texts();
    if (resolved_ && resolvedSerial_ == table.serial()) return;
    text_ = table.format(key_, args_);
    resolvedSerial_ = table.serial();
    resolved_ = true;
}

void Text::setText(const std::string& text) {
    // The key goes before the comparison: even if the words are the same, a key left in place
    // would let a later resolve() overwrite this plain content.
    key_.clear();
    args_.clear();
    if (text == text_) return;
    text_ = text;
    engine().trace().write("text", {{"object", object().name()}, {"text", text_}});
}

void Text::setTextKey(std::string key, std::vector<std::string> args) {
    // Brings the old key's text up to date first, so that `before` is in the present language;
    // otherwise a language change alone could be traced as new content.
    resolve();
    const std::string before = text_;
    key_ = std::move(key);
    args_ = std::move(args);
    resolved_ = false;
    resolve();
    if (text_ != before) engine().trace().write("text", {{"object", object().name()}, {"text", text_}});
}

// Uses text_ as it stands, so callers run resolve() first.
TextDrawer::Request Text::request(float pixelScale) const {
    const Vec2 size = rectSize();
    TextDrawer::Request r;
    r.text = text_;
    r.pixelSize = static_cast<int>(std::lround(fontSize_ * pixelScale));
    r.bold = bold_;
    // The raster is made opaque; build applies color_.a when drawing, so a fade needs no new
    // raster.
    r.color = {color_.r, color_.g, color_.b, 1};
    // An outline that is on keeps at least one pixel, however small the scale.
    r.outlinePixels = outline_ ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * pixelScale))) : 0;
    r.outlineColor = outlineColor_;
    r.wrapPixels = wrap_ && size.x > 0 ? static_cast<int>(size.x * pixelScale) : 0;
    r.align = alignment_ == "left"
                  ? TextDrawer::Align::Left
                  : (alignment_ == "right" ? TextDrawer::Align::Right : TextDrawer::Align::Center);
    r.language = engine().texts().language();
    TextDrawer* drawer = TextDrawer::current();
    if (!shrinkToFit_ || !drawer || size.x <= 0 || r.pixelSize < 4) return r;
    // One line as wide as the box at most: the letters made smaller, never below half size.
    const int boxPixels = static_cast<int>(size.x * pixelScale);
    const int least = std::max(4, r.pixelSize / 2);
    // Scales the size by box width over measured width: 40 pixels measuring 250 wide in a box of
    // 200 become 32. Widths need not follow the size exactly, so the result is measured again, up
    // to four times, and the loop ends at the first fit or at `least`.
    for (int tries = 0; tries < 4 && r.pixelSize > least; ++tries) {
        TextDrawer::Request line = r;
        line.wrapPixels = 0;
        const auto probe = drawer->render(line);
        if (!probe || probe->width() <= boxPixels) break;
        r.pixelSize =
            std::max(least, static_cast<int>(static_cast<float>(r.pixelSize) * static_cast<float>(boxPixels) /
                                             static_cast<float>(probe->width())));
    }
    // Stays on one line even if the smallest size is still wider than the box.
    r.wrapPixels = 0;
    return r;
}

std::optional<Text::Layout> Text::measure(float pixelScale) {
    resolve();
    TextDrawer* drawer = TextDrawer::current();
    if (text_.empty() || !drawer) return std::nullopt;
    const TextDrawer::Request r = request(pixelScale);
    if (r.pixelSize < 4) return std::nullopt;
    const auto drawn = drawer->render(r);
    TextDrawer::Request line = r;
    line.wrapPixels = 0;
    const auto oneLine = drawer->render(line);
    if (!drawn || !oneLine) return std::nullopt;
    Layout out;
    out.size = {static_cast<float>(drawn->width()) / pixelScale,
                static_cast<float>(drawn->height()) / pixelScale};
    out.oneLine = {static_cast<float>(oneLine->width()) / pixelScale,
                   static_cast<float>(oneLine->height()) / pixelScale};
    // The line count comes from heights: a picture 96 pixels high against 48 for the unwrapped one
    // gives 2.
    out.lines = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawn->height()) /
                                                         static_cast<float>(oneLine->height()))));
    const Vec2 lo = rectMin(), size = rectSize();
    out.min = {lo.x + (size.x - out.size.x) / 2, lo.y + (size.y - out.size.y) / 2};
    if (r.align == TextDrawer::Align::Left) out.min.x = lo.x;
    if (r.align == TextDrawer::Align::Right) out.min.x = lo.x + size.x - out.size.x;
    out.pixelSize = r.pixelSize;
    // The ink: the box of the pixels drawn at all, which is what a player sees of the text.
    int x0 = drawn->width(), y0 = drawn->height(), x1 = -1, y1 = -1;
    for (int y = 0; y < drawn->height(); ++y)
        for (int x = 0; x < drawn->width(); ++x)
            if (drawn->pixel(x, y)[3] > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return std::nullopt;
    // Rasters run top down; the text's own space runs bottom up.
    out.inkMin = {out.min.x + static_cast<float>(x0) / pixelScale,
                  out.min.y + static_cast<float>(drawn->height() - 1 - y1) / pixelScale};
    out.inkSize = {static_cast<float>(x1 - x0 + 1) / pixelScale,
                   static_cast<float>(y1 - y0 + 1) / pixelScale};
    return out;
}

void Text::build(const UIDrawContext& ctx) {
    resolve();
    if (text_.empty()) return;
    const Vec2 lo = rectMin(), size = rectSize();
    if (static_cast<int>(std::lround(fontSize_ * ctx.pixelScale)) < 4) return;
    // What the raster is made from; the request itself (a smaller size to fit) only when it changes.
    std::string key = engine().texts().language() + "|" + std::to_string(ctx.pixelScale) + "|" +
                      std::to_string(fontSize_) + "|" + std::to_string(size.x) + "|" + alignment_ + "|" +
                      (bold_ ? "b" : "r") +
                      (outline_ ? std::string("o").append(std::to_string(outlineWidth_)) : std::string()) +
                      (wrap_ ? "w" : "") + (shrinkToFit_ ? "s" : "") + "|" + std::to_string(color_.r) +
                      std::to_string(color_.g) + std::to_string(color_.b) + "|" +
                      std::to_string(outlineColor_.r) + std::to_string(outlineColor_.g) +
                      std::to_string(outlineColor_.b) + std::to_string(outlineColor_.a) + "|" + text_;
    if (key != rasterKey_) {
        TextDrawer* drawer = TextDrawer::current();
        const TextDrawer::Request r = request(ctx.pixelScale);
        raster_ = drawer && r.pixelSize >= 4 ? drawer->render(r) : nullptr;
        rasterAlign_ = r.align;
        // Stored even when the raster is null, so a failed render is not repeated each frame but
        // waits for the key to change.
        rasterKey_ = key;
    }
    if (!raster_) return;
    const float w = static_cast<float>(raster_->width()) / ctx.pixelScale;
    const float h = static_cast<float>(raster_->height()) / ctx.pixelScale;
    float x0 = lo.x + (size.x - w) / 2;
    if (rasterAlign_ == TextDrawer::Align::Left) x0 = lo.x;
    if (rasterAlign_ == TextDrawer::Align::Right) x0 = lo.x + size.x - w;
    const float y0 = lo.y + (size.y - h) / 2;
    // The letters already carry their colour, so the quad gets the bare tint, with the text's
    // alpha multiplied in.
    const Color c{ctx.tint.r, ctx.tint.g, ctx.tint.b, color_.a * ctx.tint.a};
    const Vec2 corners[4] = {ctx.toSpace.apply({x0, y0}), ctx.toSpace.apply({x0 + w, y0}),
                             ctx.toSpace.apply({x0 + w, y0 + h}), ctx.toSpace.apply({x0, y0 + h})};
    ctx.list->addQuad(ctx.space, ctx.order, ctx.depth, raster_, corners, c, ctx.clip);
}

} // namespace woolly
