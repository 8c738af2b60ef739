#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/ScheduledScript.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

class GameManager;
class GameObject;
class SoundManager;

// What every option script of a level shares: the right/wrong setting, the sound manager,
// the two flags, the sheep, and the running-sheep failure. An option object stays inactive
// until its option is chosen; its script then plays the option's short scene and ends it
// with one flag. It schedules its operations by member function (ScheduledScript).
class LevelScript : public ScheduledScript {
  public:
    bool IsRightOption = false;
    Ref<SoundManager> sManager;

    // The running-sheep failure: the sheep runs into the option's trap, stops 0.35 s later
    // while the option's keyframe animation starts, and 0.1 s after that the stop fails.
    void startRunningFailure();
    void FailAfter();
    void FailHere();

  protected:
    // The game manager, looked up at the moment of use.
    GameManager* gameManager();
    // Finds the sound manager and keeps it in `sManager` (levels do this on their first frame).
    SoundManager* fetchSoundManager();
    // The kept sound manager, or one looked up now.
    SoundManager* sound();
    void playClip(const AudioClipRef& clip, float volume);
    // One clip of `clips` drawn at random; an empty list plays nothing and draws nothing.
    void playRandomClip(const std::vector<AudioClipRef>& clips, float volume);

    // The stop this option serves: its parent (levelsUp 1) or grandparent (2).
    GameObject* phaseObject(int levelsUp = 1) const;
    // That stop's name ("5.1"), empty when there is no stop above the option.
    std::string stopName(int levelsUp = 1) const;
    // Whether the option serves the stop of that name.
    bool atStop(std::string_view name, int levelsUp = 1) const;
    // Green flag with the option group "Option" + the phase object's name.
    void giveGreenFlag(int levelsUp = 1);
    // Green flag with the option group of a fixed name.
    void giveGreenFlagTo(const std::string& groupName);
    void giveRedFlag();

    // Whether the sheep (tag "Player") stands less than `range` from the stop, in x and y.
    bool sheepNearStop(float range) const;

    void setSheepWalking(bool walking);
    void behaveSheep(std::int32_t track, const std::string& animation);
    // A random sheep voice.
    void playSheepClip();

    // Switches the keyframe animation of an object (the option object when none is given).
    void setAnimatorEnabled(bool enabled, GameObject* on = nullptr);
    // Shows or hides the child at `index` of `parent`; false when there is no such child.
    static bool showChild(GameObject* parent, std::size_t index, bool shown);
    // Shows the child at `index` of `parent` and hides all its other children.
    static void showOnlyChild(GameObject* parent, std::int32_t index);
    static void setRendererEnabled(GameObject* obj, bool enabled);
    static void setColliderEnabled(GameObject* obj, bool enabled);
    static void playParticles(GameObject* obj);
    static void stopParticles(GameObject* obj);
};

// The level script on an option object, or on the first part under it that carries one.
LevelScript* levelScriptIn(GameObject& obj);

} // namespace woolly
