#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/skeletal/RigLibrary.h"

#include <filesystem>
#include <vector>

namespace woolly {

class Engine;
class SkeletalAnimation;

// Advances every live skeletal figure once per frame, in the late step, and writes the `anim`
// trace lines that game code left unflushed at the end of the phase they were set in.
class SkeletalSystem : public EngineSystem {
  public:
    explicit SkeletalSystem(std::filesystem::path rigFolder) : rigs_(std::move(rigFolder)) {}

    // The engine's animation system; the first figure that needs it adds it, reading rigs
    // from the scene library's folder "rigs" (or the built-in asset folder).
    static SkeletalSystem& of(Engine& engine);

    RigLibrary& rigs() { return rigs_; }

    void figureCreated(SkeletalAnimation& figure);
    void tracePending(SkeletalAnimation& figure);
    // Writes every queued `anim` line, in the order the figures were first set.
    void flushAnimTraces();

    void fixedStep(Engine&, float dt) override;
    void input(Engine&) override;
    void lateFrame(Engine& engine, float dt) override;
    void sceneChanged(Engine&) override;

  private:
    RigLibrary rigs_;
    std::vector<Ref<SkeletalAnimation>> figures_;
    std::vector<Ref<SkeletalAnimation>> pending_;
};

} // namespace woolly
