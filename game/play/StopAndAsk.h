#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <string>

namespace woolly {

class GameObject;
class SoundManager;

// How a stop's own sound (`LoopClip`) plays when the sheep halts there.
enum class StopSound {
    None,        // no sound of its own
    Loop,        // looped at `SoundVolume`, until a level script stops it
    Once,        // once at `SoundVolume`
    LittleSheeps // the little sheep voices of the sound manager; `LoopClip` unused
};

// A decision stop, named with its phase name ("10.1"): halts the walking sheep shortly before
// it, shows the stop's option group and the choice bubble with the stop's panel.
class StopAndAsk : public Script {
  public:
    Ref<GameObject> MainSheep;
    Ref<GameObject> ObjToEnable;
    float DistanceFloat = 7.15f;
    bool loopOnce = false;
    AudioClipRef LoopClip;
    StopSound SoundPlay = StopSound::None;
    float SoundVolume = 0.4f;
    // The stop's panel shows its figure standing still (its skeletal animation switched off).
    bool PanelFigureStill = false;

  protected:
    void onFrame() override;

  private:
    void halt(GameObject& sheep);
    void playStopSound(SoundManager& sound);
};

namespace detail {
// In the data a stop's sound is written "none", "loop", "once" or "littleSheeps".
template <> struct FieldTraits<StopSound> {
    static FieldType type() { return {FieldKind::String}; }
    static std::string assign(StopSound& m, const FieldValue& v) {
        const auto& s = std::get<std::string>(v.v);
        if (s == "none")
            m = StopSound::None;
        else if (s == "loop")
            m = StopSound::Loop;
        else if (s == "once")
            m = StopSound::Once;
        else if (s == "littleSheeps")
            m = StopSound::LittleSheeps;
        else
            return "a stop's sound is \"none\", \"loop\", \"once\" or \"littleSheeps\", not \"" + s + "\"";
        return "";
    }
};
} // namespace detail

} // namespace woolly
