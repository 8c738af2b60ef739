/*
 * Turns raw screen insets into a usable rectangle on the canvas: the constructor corrects each
 * inset, then limits them in pairs, and the other methods derive from the four results.
 */
#include "platform/render/SafeArea.h"

#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {

float inset(float v) {
    // Infinity and not-a-number count as no inset, as do negative values.
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

// Shrinks a pair of insets in proportion so that they take at most half of `span`.
void fitPair(float& a, float& b, float span) {
    const float most = span / 2;
    if (a + b <= most) return;
    // Insets of 1200 and 800 across 1920 become 576 and 384, keeping their ratio.
    const float k = most / (a + b);
    a *= k;
    b *= k;
}

} // namespace

SafeArea::SafeArea(float left, float right, float bottom, float top)
    : left_(inset(left)), right_(inset(right)), bottom_(inset(bottom)), top_(inset(top)) {
    fitPair(left_, right_, Renderer::kCanvasWidth);
    fitPair(bottom_, top_, Renderer::kCanvasHeight);
}

float SafeArea::width() const {
    return Renderer::kCanvasWidth - left_ - right_;
}

float SafeArea::height() const {
    return Renderer::kCanvasHeight - bottom_ - top_;
}

Vec2 SafeArea::centre() const {
    return {left_ + width() / 2, bottom_ + height() / 2};
}

bool SafeArea::contains(Vec2 p) const {
    return p.x >= left_ && p.x <= Renderer::kCanvasWidth - right_ && p.y >= bottom_ &&
           p.y <= Renderer::kCanvasHeight - top_;
}

} // namespace woolly
