// The sound device (SDL's dummy driver): a clip is made on the worker when first played, its
// voice starts once it is ready, and a new scene lets go of what is not playing.
#include "platform/audio/AudioLibrary.h"
#include "platform/sdl/AudioMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace woolly {
namespace {

// Calls update() until `done` holds (at most two seconds).
template <class F> bool updateUntil(AudioMixerBackend& backend, F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        backend.update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(AudioMixerBackend, VoicesStartWhenTheirClipIsMadeAndStoppedOnesNever) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioLibrary library(std::string(WOOLLY_ASSET_DIR) + "/audio");
    ASSERT_TRUE(library.load().empty());
    std::string error;
    auto backend = AudioMixerBackend::open(library, &error);
    if (!backend) GTEST_SKIP() << "no dummy sound device: " << error;
    EXPECT_EQ(backend->start("no such clip", 1, false), 0u);
    const auto music = backend->start("0.3", 0.5f, true);
    const auto cancelled = backend->start("level_clear", 1, false);
    ASSERT_NE(music, 0u);
    ASSERT_NE(cancelled, 0u);
    backend->stop(cancelled); // before its clip is ready: it never plays
    ASSERT_TRUE(updateUntil(*backend, [] { return Mix_Playing(-1) == 1; }));
    // Made once: a second voice of the same clip plays at once.
    EXPECT_NE(backend->start("0.3", 0.5f, false), 0u);
    EXPECT_EQ(Mix_Playing(-1), 2);
    backend->stop(music);
    backend->sceneChanged(); // the clip still plays in the other voice: it stays
    EXPECT_EQ(Mix_Playing(-1), 1);
}

} // namespace
} // namespace woolly
