#pragma once

#include "game/play/LevelFlowPart.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace woolly {

class ComponentRegistry;
class ParticleSystem;

// The level flow's binding to each loaded level scene (`ResetAll`, once per scene, before the
// sheep moves) and the sheep on its way through it: showing the chosen sheep at the set-up
// (or back at its stop after a continue), walking it right every fixed step, the camera
// following it, the progress bar easing toward the share of cleared stops, the finish line,
// and the sheep's animations and voice.
class SheepWalk : public LevelFlowPart {
  public:
    static void bind(ComponentRegistry& registry);

    void ResetAll();
    void StartWalkHere();
    void BehaveSheepTo(std::int32_t track, const std::string& name);
    void PlaySheepClip();

    // In a level scene that is bound, or that will stay to be bound (then the walk's steps
    // bind it first).
    bool playsHere() const;
    // Where the camera stands when the bound level starts from its beginning (the sheep's
    // start, xOffset to its right), also after a continue put it at a stop; none until the
    // level scene is bound or when it has no camera or sheep. The parallax layers count the
    // camera's travel from here.
    std::optional<Vec3> levelStartCamera() const;

  protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onFixedStep() override;
    void onFrame() override;

  private:
    bool boundToThisScene() const;
    // The level set-up of the scene just bound: the level UI's canvases and pop-ups, the sheep,
    // camera and progress bar, the level numbers.
    void levelSetUp();
    void setUpSheep();
    // True once the sheep or camera bound to has gone with its scene.
    bool referencesGone() const;
    bool progressBarGone() const;
    void walkStep();
    void progressStep();
    void snapCamera();
    float progressTarget() const;

    std::uint64_t boundScene_ = 0; // the scene serial ResetAll last bound to
    Ref<ParticleSystem> dust_;     // on child 1 of the sheep figure
    bool boundCamera_ = false, boundSheep_ = false, boundFill_ = false;
    std::optional<Vec3> startCamera_;
};

} // namespace woolly
