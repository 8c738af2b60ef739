#pragma once

#include "platform/core/Math.h"
#include "platform/render/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace woolly {

class Engine;
class Sprite;

// Where the positions of a draw command live: world units (seen through the main camera), or
// canvas units of the screen (1920 x 1080, origin at the bottom left, y up).
enum class DrawSpace { World, Screen };

struct DrawVertex {
    Vec2 position;
    Vec2 uv; // 0..1 across the texture, v = 0 at its top row; ignored without a texture
    Color color{1, 1, 1, 1};
};

// An axis-aligned clip rectangle in canvas units (scroll view viewports).
struct DrawClip {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct DrawCommand {
    DrawSpace space = DrawSpace::World;
    int order = 0;   // sorting order: higher is drawn later (on top)
    float depth = 0; // within one order: larger depth (farther z) is drawn first
    std::uint32_t sequence = 0;
    Texture texture; // none: plain coloured triangles
    // In the list's own memory, good until the list is cleared.
    std::span<DrawVertex> vertices;
    std::span<const int> indices;
    bool clipped = false;
    DrawClip clip;
};

// One frame's drawing, collected from every source and sorted before it is drawn: first all
// world commands (by order, then depth far to near, then submission), then all screen commands
// (by order, then submission). Systems that draw (particles, effects) implement DrawSource and
// register with the Renderer; they are asked for their commands only when a frame is really
// drawn (never in headless runs unless a screenshot is taken).
//
// The list keeps its memory from frame to frame: commands, vertices and indices go into
// storage kept when the list is cleared, so a frame like the one before allocates nothing.
class DrawList {
  public:
    DrawList() = default;
    DrawList(DrawList&&) = default;
    DrawList& operator=(DrawList&&) = default;
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    void clear();
    // Triangles given by index triples into `vertices`.
    void addTriangles(DrawSpace space, int order, float depth, Texture texture,
                      std::span<const DrawVertex> vertices, std::span<const int> indices,
                      const DrawClip* clip = nullptr);
    // A quad: corners in the order bottom-left, bottom-right, top-right, top-left; the texture
    // is mapped whole.
    void addQuad(DrawSpace space, int order, float depth, Texture texture, const Vec2 corners[4], Color color,
                 const DrawClip* clip = nullptr);
    // A sprite placed by `transform` (sprite units to `space`), tinted by `color`. `density`:
    // about how many screen pixels one sprite unit covers (0: the sprite's own density).
    void addSprite(DrawSpace space, int order, float depth, const Sprite& sprite, const Affine2& transform,
                   Color color, const DrawClip* clip = nullptr, float density = 0);

    // Into drawing order; commands that compare equal keep the order they were added in.
    void sort();
    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::vector<DrawCommand>& commands() { return commands_; }
    std::size_t triangleCount() const;

  private:
    // Blocks of T that stay put while the list grows (the commands point into them), kept when
    // the list is cleared.
    template <class T> class Blocks {
      public:
        std::span<T> take(std::size_t n);
        // Everything taken is free again; blocks beyond a few times what this frame took go.
        void reset();

      private:
        struct Block {
            std::unique_ptr<T[]> data;
            std::size_t size = 0;
        };
        std::vector<Block> blocks_;
        std::size_t block_ = 0, used_ = 0, taken_ = 0;
    };

    DrawCommand& begin(DrawSpace space, int order, float depth, Texture texture, const DrawClip* clip);
    std::vector<DrawCommand> commands_;
    Blocks<DrawVertex> vertices_;
    Blocks<int> indices_;
    std::uint32_t sequence_ = 0;
};

// Something that draws into the frame besides sprite renderers and the UI.
class DrawSource {
  public:
    virtual ~DrawSource() = default;
    virtual void collect(Engine& engine, DrawList& list) = 0;
};

} // namespace woolly
