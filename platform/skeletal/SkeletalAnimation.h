#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/skeletal/Rig.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

class GameObject;
class SpriteRenderer;

// A figure made of bones and vector-art parts (a rig from assets/rigs/NAME.json), posed by
// named animations on numbered tracks.
//
// On creation the figure appends one child "Skeleton" to its object (after the children the
// object already has, so their indices stay) holding one object per bone, nested as the
// bones are, and one object per part under its bone. In the world each part object carries a
// SpriteRenderer (sorting order `SortingOrder` + the part's place in the drawing order); in a
// UI canvas one RigGraphic on "Skeleton" draws the parts instead. The animation system
// advances the tracks once per frame, in its late step, by the frame time times the playback
// speed, and writes the pose onto those objects. A disabled component (or a hidden object)
// keeps its pose and does not move on; a disabled component's figure stays drawn.
//
// Tracks: each track plays one animation. Every frame the pose starts from the rest pose and
// the tracks are laid on it from the lowest number up; for each bone (and part) a track that
// keys a channel (rotation, translation, scale; colour, visibility) replaces what the lower
// tracks gave that channel. A track set in a frame shows its first key in that frame and
// starts moving in the next. A looping animation wraps; any other holds its last pose.
//
// The `anim` trace line of a set is deferred: it is written by flushAnimTrace(), which the
// game operation that set the animation calls when it is done (so the line carries the speed
// as the operation left it). A set that nobody flushed is written by the animation system at
// the end of the engine phase it came in: after the scripts' fixed steps of that step, after
// the scene switch, before the frame's first-frame steps, or, for sets made in the frame
// steps and delayed calls, at the start of the late step, before the tracks advance. A set
// made inside another system's step (a tap handler, a contact) is written at the next of
// these points, at the latest at the start of that frame's late step.
class SkeletalAnimation : public Component {
  public:
    // Scene data.
    std::string RigName;           // "Rig": the rig file's name
    std::string Skin;              // a colour set of the rig; empty: the rig's default skin
    std::string Animation;         // played on track 0 from creation (no trace line); empty: rest pose
    bool Loop = true;              // whether that starting animation loops
    float Speed = 1;               // playback speed
    std::int32_t SortingOrder = 0; // drawing order of the backmost part; the others follow

    // Forgets every track; the figure returns to its rest pose at the next pose.
    void clearTracks();
    // Plays `name` on `track` from its start. An unknown name writes a warn line and changes
    // nothing. Queues the `anim` trace line (see above).
    void setAnimation(int track, const std::string& name, bool loop);
    void setSpeed(float speed) { Speed = speed; }
    float speed() const { return Speed; }
    // Writes the queued `anim` lines, with the speed as it stands now.
    void flushAnimTrace();
    bool animTracePending() const { return !pendingTrace_.empty(); }

    // Switches the colour set; an unknown name writes a warn line and keeps the current one.
    void setSkin(const std::string& skin);

    // Read back.
    const woolly::Rig* rig() const { return rig_; }
    // The animation playing on `track`, or "" when the track is empty.
    std::string animationOn(int track) const;
    // Seconds into the animation on `track` (after wrapping or holding), 0 when empty.
    float trackTime(int track) const;
    GameObject* boneObject(std::string_view bone) const;
    GameObject* partObject(std::string_view part) const;
    Color partColor(std::string_view part) const;
    bool partVisible(std::string_view part) const;
    // The same by the part's place in the rig's drawing order.
    GameObject* partObjectAt(std::size_t index) const {
        return index < parts_.size() ? parts_[index].get() : nullptr;
    }
    Color partColorAt(std::size_t index) const {
        return index < partColors_.size() ? partColors_[index] : Color{};
    }
    bool partVisibleAt(std::size_t index) const { return index < partVisible_.size() && partVisible_[index]; }
    // Whether the figure stands in a UI canvas (drawn by the UI) rather than in the world.
    bool inCanvas() const { return inCanvas_; }

    // Run by the animation system: moves every track on by `dt` seconds of playback and
    // poses the figure.
    void advance(float dt);
    // Poses the figure for the tracks' current times.
    void applyPose();

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    struct Track {
        const RigAnimation* animation = nullptr;
        float time = 0;
        bool loop = false;
        bool fresh = true; // set in this frame: not moved on yet
    };
    struct PendingSet {
        int track;
        std::string name;
        bool loop;
    };
    // Loads the rig and makes the bone and part objects, once. False when there is no rig.
    bool ensureBuilt();
    float sampleTime(const Track& t) const;
    void showPart(std::size_t index, Color color, bool visible);

    const woolly::Rig* rig_ = nullptr;
    bool built_ = false;
    bool inCanvas_ = false;
    std::map<int, Track> tracks_;
    std::vector<PendingSet> pendingTrace_;
    // Children of this object; handles, in case game code destroys some of them.
    std::vector<Ref<GameObject>> bones_;
    std::vector<Ref<GameObject>> parts_;
    std::vector<Ref<SpriteRenderer>> renderers_; // one per part, on the part's object
    std::vector<Color> partColors_;
    std::vector<bool> partVisible_;
    std::vector<float> poseRotate_;
    std::vector<Vec2> poseTranslate_, poseScale_;
    std::vector<Color> poseColor_;
    std::vector<bool> poseVisible_;
    // The rest pose's part colours and visibility for the skin `restSkin_`.
    std::vector<Color> restColor_;
    std::vector<bool> restVisible_;
    std::string restSkin_;
    bool restMade_ = false;
};

} // namespace woolly
