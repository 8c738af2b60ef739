#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace woolly {

class GameManager;
class ParticleSystem;

// The sheep on its way through a level: showing the chosen sheep at the set-up (or back at
// its stop after a continue), walking it right every fixed step, the camera following it,
// the progress bar easing toward the share of cleared stops, the finish line, and the
// sheep's animations and voice.
class SheepWalk {
  public:
    explicit SheepWalk(GameManager& gm) : gm_(gm) {}

    // The sheep, camera and progress bar of the level scene just bound.
    void setUp();
    void fixedStep();
    void frameStep();
    // True once the sheep or camera bound to has gone with its scene.
    bool referencesGone() const;
    bool progressBarGone() const;

    // Where the camera stands when the level starts from its beginning; none without a
    // camera or sheep.
    std::optional<Vec3> startCamera() const { return startCamera_; }

    void StartWalkHere();
    void BehaveSheepTo(std::int32_t track, const std::string& name);
    void PlaySheepClip();

  private:
    void snapCamera();
    float progressTarget() const;

    GameManager& gm_;
    Ref<ParticleSystem> dust_; // on child 1 of the sheep figure
    bool boundCamera_ = false, boundSheep_ = false, boundFill_ = false;
    std::optional<Vec3> startCamera_;
};

} // namespace woolly
