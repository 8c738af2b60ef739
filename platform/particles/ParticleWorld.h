#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Random.h"
#include "platform/particles/EmitterLibrary.h"
#include "platform/render/DrawList.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace woolly {

class Engine;
class ParticleSystem;

// Advances every playing particle system once a frame, after the frame's scripts and delayed
// calls, and draws their particles as coloured triangles at each system's sorting order.
// Particles are simulated only when `simulate` is set; otherwise emissions and lifetimes are
// counted without any particle. They are looks, not play: their draws come from a generator
// of their own (seeded from the run's seed), so particles never change the game's random
// sequence, in a window or headless.
class ParticleWorld : public EngineSystem, public DrawSource {
  public:
    ParticleWorld(std::unique_ptr<EmitterLibrary> library, bool simulate);

    // Loads the effects of `assetRoot`/particles, adds the world to the engine and registers it
    // with the renderer. Broken recipes are left out, each reported as one line into
    // `problems`, or on stderr without it.
    static ParticleWorld& install(Engine& engine, const std::filesystem::path& assetRoot, bool simulate,
                                  std::vector<std::string>* problems = nullptr);

    EmitterLibrary& library() { return *library_; }
    const EmitterLibrary& library() const { return *library_; }
    bool simulating() const { return simulate_; }
    void setSimulate(bool simulate) { simulate_ = simulate; }
    std::size_t playingSystems() const { return systems_.size(); }

    void lateFrame(Engine& engine, float dt) override;
    void collect(Engine& engine, DrawList& list) override;

    // The triangles of one system's particles (for drawing and for tests).
    static void buildTriangles(const ParticleSystem& system, std::vector<DrawVertex>& vertices,
                               std::vector<int>& indices);

  private:
    friend class ParticleSystem;
    void track(ParticleSystem& system);
    void untrack(ParticleSystem& system);
    void reportMissing(Engine& engine, const std::string& effect);

    std::unique_ptr<EmitterLibrary> library_;
    bool simulate_;
    Random random_;
    bool seeded_ = false;
    std::vector<ParticleSystem*> systems_;
    std::set<std::string> reported_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
};

// Whether an effect of that name exists in the engine's particle world (every name does when the
// engine has none). For data checks of the "Effect" field.
bool particleEffectExists(const Engine& engine, const std::string& name);

} // namespace woolly
