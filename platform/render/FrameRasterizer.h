#pragma once

#include "platform/render/BandWorkers.h"
#include "platform/render/DrawList.h"

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace woolly {

// Draws a sorted draw list (canvas units, the whole 1920 x 1080 canvas) into RGBA memory of
// any size, by itself: the offscreen frame for screenshots and the benchmarks.
//
// Textures are drawn premultiplied: sprite rasters as they are kept, other pixel buffers (text,
// particles) from a copy made once while the buffer lives. Pairs of
// triangles that make an upright rectangle (sprites, quads, the pieces of sliced images) are
// copied row by row, texel for pixel: the texture itself when drawn at its raster size, else a
// copy resampled (between texels) to the size shown, made once and kept while it is drawn.
// Everything else (turned sprites, fills, particles) is filled triangle by triangle, a pixel
// drawn when its centre is inside (left and top edges count, right and bottom edges do not, so
// triangles sharing an edge never draw a pixel twice). A turned sprite that comes again in the
// same place, to the pixel, is drawn from a copy of itself made the second time. Kept copies
// go after 60 frames unused. The frame is cut into bands of rows drawn on several threads;
// each pixel comes out the same whatever the number of threads.
//
// drawChanges() draws a frame into memory that still holds the one it drew before, and only
// where the two differ: the frame is cut into tiles of kTileSize pixels, and a tile is drawn
// again only when what is drawn over it (each piece's kind, place, texture, tint and
// sampling, in order, and the background) differs from the frame before. Textures never
// change once made (a changed text is a new buffer), so a tile whose drawing is the same has
// the same pixels. Each pixel comes out as draw() makes it.
class FrameRasterizer {
  public:
    // `threads` in all; 0 means one per usable hardware thread.
    explicit FrameRasterizer(unsigned threads = 0);
    ~FrameRasterizer();
    FrameRasterizer(const FrameRasterizer&) = delete;
    FrameRasterizer& operator=(const FrameRasterizer&) = delete;

    // Clears `pixels` (width x height, rows `pitch` bytes apart, bytes R G B A) to `clear` and
    // draws the list over it. The result is opaque.
    void draw(const DrawList& list, Color clear, std::uint8_t* pixels, int width, int height, int pitch);
    void draw(const DrawList& list, Color clear, PixelBuffer& target);

    static constexpr int kTileSize = 64;
    // Pixels x0..x1, y0..y1 (half open).
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const PixelRect&) const = default;
    };
    // As draw(), but only the tiles whose drawing differs from the last frame drawn here by
    // drawChanges() into the same memory (same place, size and pitch): everything the first
    // time, after another size or place, or after forgetKept(). Returns the rectangles drawn
    // (whole tiles, cut at the frame's edges), empty when nothing changed.
    const std::vector<PixelRect>& drawChanges(const DrawList& list, Color clear, std::uint8_t* pixels,
                                              int width, int height, int pitch);
    // The memory drawChanges() drew into was written by someone else: the next draws it all.
    void forgetKept() { keptPixels_ = nullptr; }
    // Since this drawer was made: frames drawn, their pixels, and those of them drawn.
    std::uint64_t framesCounted() const { return framesCounted_; }
    std::uint64_t pixelsShown() const { return pixelsShown_; }
    std::uint64_t pixelsDrawn() const { return pixelsDrawn_; }

    unsigned threads() const { return workers_.threads(); }
    // How the last frame went: rectangles copied whole, triangles filled one by one.
    std::size_t rectanglesLastFrame() const { return rectangles_; }
    std::size_t trianglesLastFrame() const { return triangles_; }
    // Memory held in copies: premultiplied text and particle art, resampled and turned copies.
    std::size_t bytesKept() const;
    // Pixels of pieces and background left undrawn under opaque ones in the last frame.
    std::uint64_t pixelsHiddenLastFrame() const;
    // false: every texel drawn in order, covered or clear (the plain way, to check against).
    void setHideCovered(bool on) { hideCovered_ = on; }

    struct Premultiplied {
        std::weak_ptr<const PixelBuffer> source;
        // Names what the texels hold, whatever memory they are in: the source's id, or what a
        // resampled or turned copy was made from.
        std::uint64_t ident = 0;
        int width = 0;
        int height = 0;
        // R G B A bytes, colour times alpha, with a border of one texel all round repeating the
        // edge, so that sampling between texels needs no bounds checks at the edges: the
        // source's own memory when it is kept so (sprites), else a copy made here.
        std::vector<std::uint32_t> texels;
        const std::uint32_t* shared = nullptr; // texel (0, 0) of the source's memory
        int sharedStride = 0;
        // Of each row, the longest run of opaque texels [first, second), and the runs of texels
        // not clear (gaps of a few clear texels included): row y's are ink[inkAt[y]] up to
        // ink[inkAt[y + 1]]. Empty when not looked for (small or turned art).
        std::vector<std::pair<int, int>> solid;
        std::vector<std::pair<int, int>> ink;
        std::vector<std::uint32_t> inkAt;
        void findRuns();
        int stride() const { return shared ? sharedStride : width + 2; }
        void allocate(int w, int h) {
            width = w, height = h;
            shared = nullptr;
            texels.assign(static_cast<std::size_t>(w + 2) * (h + 2), 0);
        }
        std::uint32_t* row(int y) { return texels.data() + static_cast<std::size_t>(y + 1) * stride() + 1; }
        const std::uint32_t* row(int y) const {
            if (shared) return shared + static_cast<std::ptrdiff_t>(y) * sharedStride;
            return texels.data() + static_cast<std::size_t>(y + 1) * stride() + 1;
        }
        void repeatEdges();
    };
    struct Piece;
    struct Triangle;
    // A texture (or part of one) resampled to the size it is shown at, kept while it is used.
    // A large one is made in tiles, only those on the frame: `image` is then the tile at
    // (i0, j0) of the whole copy of fullWidth x fullHeight.
    struct Scaled {
        Premultiplied image;
        const Premultiplied* from = nullptr;
        float u0 = 0, u1 = 0, v0 = 0, v1 = 0; // texel edges of the part shown, left/right, top/bottom
        int fullWidth = 0, fullHeight = 0;
        int i0 = 0, j0 = 0;
        std::uint64_t lastFrame = 0;
        // Made the second time it is shown: something that changes size every frame is
        // sampled as it is drawn, exactly as its copy would hold it, and leaves no copy.
        bool made = false;
    };
    // A turned sprite drawn once into a copy of its own (premultiplied, untinted), kept while
    // it comes again the same. `made` once its triangles are set up.
    struct Turned {
        Premultiplied image;
        const Premultiplied* from = nullptr;
        int ox = 0, oy = 0; // the frame pixel of the copy's first texel
        std::vector<Triangle> parts;
        std::uint64_t lastFrame = 0;
        bool made = false;
    };
    struct TurnedKey {
        std::uint64_t texture;
        std::array<std::uint32_t, 24> bits; // the six corners' places (from the origin) and uvs
        // Spelled out: the browser build's library has no three-way comparison of arrays.
        bool operator<(const TurnedKey& o) const {
            return std::tie(texture, bits) < std::tie(o.texture, o.bits);
        }
    };
    struct ScaledKey {
        std::uint64_t texture;
        int width, height;
        std::int64_t u0, u1, v0, v1;
        int tile; // -1: the whole copy
        auto operator<=>(const ScaledKey&) const = default;
    };

  private:
    const Premultiplied* premultiplied(const Texture& texture);
    // The copy of `from` shown at width x height, or its tile `tile` (-1: whole).
    const Scaled* scaled(const Texture& texture, const Premultiplied& from, int width, int height, float u0,
                         float u1, float v0, float v1, int tile = -1);
    static void resample(Scaled& s);
    void prepare(const DrawList& list, int width, int height);
    void addCommand(const DrawCommand& c, float sx, float sy, int width, int height);
    void drawBand(int y0, int y1, int x0, int x1, std::uint32_t* pixels, int pitchWords,
                  std::uint32_t clear) const;
    // Makes the copies asked for while preparing and gives the background as a pixel.
    std::uint32_t finishPrepare(const DrawList& list, Color clear, int width, int height);
    // What is drawn over each tile, as one number a tile.
    void hashTiles(int width, int height, std::uint32_t background);
    // Draws the rectangles of `rects_`.
    void drawRects(std::uint32_t* pixels, int pitchWords, std::uint32_t background);

    BandWorkers workers_;
    std::unordered_map<std::uint64_t, Premultiplied> textures_;
    std::map<ScaledKey, std::unique_ptr<Scaled>> scaled_;
    std::vector<Scaled*> toResample_;
    std::map<TurnedKey, std::unique_ptr<Turned>> turned_;
    std::vector<Turned*> toTurn_;
    std::uint64_t frame_ = 0;
    std::vector<Piece> pieces_;
    std::vector<Triangle> triangleData_;
    std::size_t rectangles_ = 0;
    std::size_t triangles_ = 0;
    // The caps on copies for this frame's size (see the .cpp).
    std::int64_t mostScaled_ = 0;
    std::size_t mostKept_ = 0;
    // drawChanges(): the tiles' numbers of the frame in keptPixels_, and this frame's.
    std::vector<std::uint64_t> keptTiles_;
    std::vector<std::uint64_t> tiles_;
    const std::uint8_t* keptPixels_ = nullptr;
    int keptWidth_ = 0, keptHeight_ = 0, keptPitch_ = 0;
    std::vector<PixelRect> rects_;
    struct BandOfRect {
        std::uint32_t rect;
        int y0, y1;
    };
    std::vector<BandOfRect> bandsOfRects_;
    std::vector<std::size_t> openAbove_, openHere_;
    std::uint64_t framesCounted_ = 0, pixelsShown_ = 0, pixelsDrawn_ = 0;
    bool hideCovered_ = true;
    // Pixels left undrawn, counted by the bands as they go.
    mutable std::atomic<std::uint64_t> hidden_{0};
};

} // namespace woolly
