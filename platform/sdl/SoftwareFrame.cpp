/*
 * Rasterizes frames into an SDL surface in memory and hands them out as opaque pixel buffers. The
 * constructor stops at the first failure and keeps its message; draw() then does nothing, while
 * pixels() still returns a buffer of the full size.
 */
#include "platform/sdl/SoftwareFrame.h"

#include "platform/render/FrameRasterizer.h"

#include <SDL.h>
#include <cstring>

namespace woolly {

SoftwareFrame::SoftwareFrame(int width, int height) : width_(width), height_(height) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = std::string("cannot make a drawing surface: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("cannot make the software renderer: ") + SDL_GetError();
        return;
    }
    drawer_ = std::make_unique<FrameRasterizer>();
}

SoftwareFrame::~SoftwareFrame() {
    // The renderer draws into the surface, so it is destroyed before the surface is freed.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareFrame::draw(const DrawList& list, Color clear) {
    // The rasterizer is made last, so having it means the surface and the renderer exist too.
    if (!drawer_) return;
    SDL_RenderFlush(renderer_); // SDL finishes its own queued drawing before the frame is written
    if (SDL_LockSurface(surface_) != 0) return;
    drawer_->draw(list, clear, static_cast<std::uint8_t*>(surface_->pixels), width_, height_,
                  surface_->pitch);
    SDL_UnlockSurface(surface_);
}

std::shared_ptr<PixelBuffer> SoftwareFrame::pixels() const {
    auto out = PixelBuffer::make(width_, height_);
    if (!surface_) return out;
    SDL_LockSurface(surface_);
    // Copied row by row, because the surface's pitch may be larger than width * 4 bytes.
    for (int y = 0; y < height_; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(surface_->pixels) +
                          static_cast<std::size_t>(y) * surface_->pitch;
        std::memcpy(out->pixel(0, y), src, static_cast<std::size_t>(width_) * 4);
    }
    SDL_UnlockSurface(surface_);
    // Whatever alpha the drawing left, the copy is fully opaque.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out->pixel(x, y)[3] = 255;
    return out;
}

} // namespace woolly
