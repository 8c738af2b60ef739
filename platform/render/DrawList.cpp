/*
 * Collects the triangles of one frame as commands, with their vertices and indices copied into
 * storage the list owns. A sprite becomes a quad and a quad becomes two triangles; begin() fills
 * in the command's state and numbers it. The numbers let sort() settle ties by the order of
 * adding, so sorting comes after the last add and before the commands are read. clear() starts the
 * next frame and makes the spans of the old commands invalid.
 */
#include "platform/render/DrawList.h"

#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace woolly {

namespace {
constexpr std::size_t kBlockSize = 4096; // vertices or indices a block, unless one takes more
} // namespace

// Hands out n elements in a row from the current block, moving on when its free end is too short;
// what is left there stays unused until reset(). A request above 4096 gets a block of its own
// size.
template <class T> std::span<T> DrawList::Blocks<T>::take(std::size_t n) {
    while (block_ < blocks_.size() && blocks_[block_].size - used_ < n) {
        ++block_;
        used_ = 0;
    }
    if (block_ == blocks_.size()) {
        const std::size_t size = std::max(kBlockSize, n);
        blocks_.push_back({std::make_unique<T[]>(size), size});
        used_ = 0;
    }
    T* at = blocks_[block_].data.get() + used_;
    used_ += n;
    taken_ += n;
    return {at, n};
}

template <class T> void DrawList::Blocks<T>::reset() {
    // Blocks go from the back until the rest fits the last frame. Ten blocks of 4096 hold 40960;
    // after a frame that took 5000 the limit is 4 * 5000 + 4096 = 24096, so five blocks go and
    // 20480 elements stay.
    std::size_t held = 0;
    for (const Block& b : blocks_)
        held += b.size;
    // After a frame that drew much more than this one, its memory goes.
    while (blocks_.size() > 1 && held > 4 * taken_ + kBlockSize) {
        held -= blocks_.back().size;
        blocks_.pop_back();
    }
    block_ = used_ = taken_ = 0;
}

void DrawList::clear() {
    commands_.clear();
    vertices_.reset();
    indices_.reset();
    sequence_ = 0;
}

DrawCommand& DrawList::begin(DrawSpace space, int order, float depth, Texture texture, const DrawClip* clip) {
    DrawCommand& c = commands_.emplace_back();
    c.space = space;
    c.order = order;
    c.depth = depth;
    c.sequence = sequence_++;
    c.texture = std::move(texture);
    if (clip) {
        c.clipped = true;
        c.clip = *clip;
    }
    return c;
}

void DrawList::addTriangles(DrawSpace space, int order, float depth, Texture texture,
                            std::span<const DrawVertex> vertices, std::span<const int> indices,
                            const DrawClip* clip) {
    // Returning before begin() leaves no empty command behind and uses up no sequence number.
    if (vertices.empty() || indices.size() < 3) return;
    DrawCommand& c = begin(space, order, depth, std::move(texture), clip);
    c.vertices = vertices_.take(vertices.size());
    std::copy(vertices.begin(), vertices.end(), c.vertices.begin());
    // Indices past the last whole triple are dropped: 8 given, 6 kept.
    const std::span<int> ix = indices_.take(indices.size() - indices.size() % 3);
    std::copy_n(indices.begin(), ix.size(), ix.begin());
    c.indices = ix;
}

void DrawList::addQuad(DrawSpace space, int order, float depth, Texture texture, const Vec2 corners[4],
                       Color color, const DrawClip* clip) {
    if (color.a <= 0) return;
    DrawCommand& c = begin(space, order, depth, std::move(texture), clip);
    const std::span<DrawVertex> v = vertices_.take(4);
    v[0] = {corners[0], {0, 1}, color};
    v[1] = {corners[1], {1, 1}, color};
    v[2] = {corners[2], {1, 0}, color};
    v[3] = {corners[3], {0, 0}, color};
    c.vertices = v;
    const std::span<int> ix = indices_.take(6);
    constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::copy_n(kQuad, 6, ix.begin());
    c.indices = ix;
}

void DrawList::addSprite(DrawSpace space, int order, float depth, const Sprite& sprite,
                         const Affine2& transform, Color color, const DrawClip* clip, float density) {
    if (color.a <= 0) return;
    // The pivot is a fraction of the size and lands on the transform's origin: size (2, 4) with
    // pivot (0.5, 0.5) spans x from -1 to 1 and y from -2 to 2.
    const float x0 = -sprite.pivot.x * sprite.size.x, y0 = -sprite.pivot.y * sprite.size.y;
    const float x1 = x0 + sprite.size.x, y1 = y0 + sprite.size.y;
    const Vec2 corners[4] = {transform.apply({x0, y0}), transform.apply({x1, y0}), transform.apply({x1, y1}),
                             transform.apply({x0, y1})};
    addQuad(space, order, depth, density > 0 ? sprite.textureFor(density) : sprite.texture(), corners, color,
            clip);
}

void DrawList::sort() {
    // The submission numbers tell any two commands apart, so this order is total and the sort
    // needs no memory of its own to keep equal ones in order. A depth that is not a number
    // counts as the farthest.
    auto depthOf = [](float d) { return std::isnan(d) ? std::numeric_limits<float>::infinity() : d; };
    // Replacing a NaN depth by infinity matters here: NaN compares false both ways, which would
    // break the strict ordering std::sort relies on. Screen commands skip the depth altogether.
    std::sort(commands_.begin(), commands_.end(), [&](const DrawCommand& a, const DrawCommand& b) {
        if (a.space != b.space) return a.space == DrawSpace::World;
        if (a.order != b.order) return a.order < b.order;
        if (a.space == DrawSpace::World) {
            const float da = depthOf(a.depth), db = depthOf(b.depth);
            if (da != db) return da > db;
        }
        return a.sequence < b.sequence;
    });
}

std::size_t DrawList::triangleCount() const {
    std::size_t n = 0;
    for (auto& c : commands_)
        n += c.indices.size() / 3;
    return n;
}

} // namespace woolly
