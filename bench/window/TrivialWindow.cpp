// The yardstick for the game's window: the least an SDL program does to show a window, on the
// renderer SDL is told to take (scripts/bench asks for the software renderer the game draws
// with when there is no graphics card). Prints when its first frame was presented (wall clock),
// then keeps presenting a cleared frame 60 times a second for the seconds asked, so that its
// memory and its processor time can be read; at the end, the processor time per frame and per
// second beside the wall time, in the same words as the game's --profile-frames.
// Usage: woolly_trivial_window WIDTH HEIGHT SECONDS
#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace

int main(int argc, char** argv) {
    const int width = argc > 1 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("Trivial window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 2;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const Uint64 start = SDL_GetTicks64();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 steadyFrom = 0;
    double cpuFrom = 0;
    long frames = 0;
    bool first = true;
    bool open = true;
    while (open) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        SDL_SetRenderDrawColor(renderer, 150, 200, 230, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (first) {
            first = false;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
            std::printf("first frame shown at %lld ns (wall clock), renderer %s\n",
                        static_cast<long long>(ns), info.name);
            std::fflush(stdout);
            // The start is left out of the steady figures.
            steadyFrom = SDL_GetPerformanceCounter();
            cpuFrom = processCpuSeconds();
        } else {
            ++frames;
        }
        if (static_cast<double>(SDL_GetTicks64() - start) >= seconds * 1000) break;
        SDL_Delay(16);
    }
    if (frames > 0) {
        const double wall = static_cast<double>(SDL_GetPerformanceCounter() - steadyFrom) / ticksPerSecond;
        const double cpu = processCpuSeconds() - cpuFrom;
        std::printf("cpu: %.3f ms a frame, %.1f %% of one core (%ld frames in %.2f s of wall time, %.3f s of "
                    "processor time)\n",
                    cpu * 1000 / static_cast<double>(frames), 100 * cpu / wall, frames, wall, cpu);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
