/*
 * Gathers a frame's draw commands and puts them into drawing order. Each add function first drops
 * input that would show nothing, then appends through begin(); sprites become quads on the way.
 * begin() numbers the commands as they arrive, and sort() falls back on that number when
 * everything else ties, so clear() restarts the count together with emptying the list.
 */
#include "platform/render/DrawList.h"

#include "platform/render/Sprite.h"

#include <algorithm>

namespace woolly {

void DrawList::clear() {
    commands_.clear();
    sequence_ = 0;
}

DrawCommand& DrawList::begin(DrawSpace space, int order, float depth, Texture texture, const DrawClip* clip) {
    // The reference returned points into commands_, so it holds only until the next command is
    // appended; callers fill it in at once.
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
    if (vertices.empty() || indices.size() < 3) return;
    DrawCommand& c = begin(space, order, depth, std::move(texture), clip);
    c.vertices.assign(vertices.begin(), vertices.end());
    // Indices beyond the last whole triple are dropped: of 8 indices, 6 are kept.
    c.indices.assign(indices.begin(), indices.end() - static_cast<std::ptrdiff_t>(indices.size() % 3));
}

void DrawList::addQuad(DrawSpace space, int order, float depth, Texture texture, const Vec2 corners[4],
                       Color color, const DrawClip* clip) {
    if (color.a <= 0) return;
    DrawCommand& c = begin(space, order, depth, std::move(texture), clip);
    // The bottom corners get v = 1 because v runs down from the texture's top row while the
    // corners start at the bottom.
    c.vertices = {{corners[0], {0, 1}, color},
                  {corners[1], {1, 1}, color},
                  {corners[2], {1, 0}, color},
                  {corners[3], {0, 0}, color}};
    c.indices = {0, 1, 2, 0, 2, 3};
}

void DrawList::addSprite(DrawSpace space, int order, float depth, const Sprite& sprite,
                         const Affine2& transform, Color color, const DrawClip* clip, float density) {
    if (color.a <= 0) return;
    // The pivot is a fraction of the size and lands on the transform's origin: a 2 x 4 sprite with
    // pivot (0.5, 0.5) spans (-1, -2) to (1, 2).
    const float x0 = -sprite.pivot.x * sprite.size.x, y0 = -sprite.pivot.y * sprite.size.y;
    const float x1 = x0 + sprite.size.x, y1 = y0 + sprite.size.y;
    const Vec2 corners[4] = {transform.apply({x0, y0}), transform.apply({x1, y0}), transform.apply({x1, y1}),
                             transform.apply({x0, y1})};
    addQuad(space, order, depth, density > 0 ? sprite.textureFor(density) : sprite.texture(), corners, color,
            clip);
}

void DrawList::sort() {
    std::stable_sort(commands_.begin(), commands_.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.space != b.space) return a.space == DrawSpace::World;
        if (a.order != b.order) return a.order < b.order;
        // Depth counts for world commands alone; screen commands of equal order go straight to the
        // sequence.
        if (a.space == DrawSpace::World && a.depth != b.depth) return a.depth > b.depth;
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
