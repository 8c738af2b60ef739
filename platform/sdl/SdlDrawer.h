#pragma once

#include "platform/render/DrawList.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace woolly {

// Draws a sorted draw list (canvas units) on an SDL renderer whose output is `pixelWidth` x
// `pixelHeight` pixels showing the whole 1920 x 1080 canvas. Consecutive commands with the
// same texture and clip go to the renderer as one batch of triangles. Keeps one SDL texture
// per pixel buffer while the buffer lives.
class SdlDrawer {
  public:
    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    void draw(const DrawList& list, Color clear, int pixelWidth, int pixelHeight);
    std::size_t batchesLastFrame() const { return batches_; }

  private:
    SDL_Texture* textureFor(const Texture& texture);
    bool drawRectangle(const DrawCommand& command, float sx, float sy);
    void sweep();

    struct Cached {
        std::weak_ptr<const PixelBuffer> buffer;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<std::uint64_t, Cached> textures_;
    std::vector<float> xy_;
    std::vector<float> uv_;
    std::vector<std::uint8_t> rgba_;
    std::vector<int> indices_;
    std::size_t batches_ = 0;
    int framesSinceSweep_ = 0;
};

} // namespace woolly
