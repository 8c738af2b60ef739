/*
 * Builds a figure's bone and part objects from its rig, then poses them from the numbered tracks.
 * ensureBuilt() does the building once, on creation or at an earlier setAnimation() or setSkin(),
 * and registers the figure with SkeletalSystem, whose late step calls advance(). That moves the
 * track times and calls applyPose(), which gathers the pose in scratch lists before writing it to
 * the objects. The object, colour and visibility lists share the rig's indices. Sets only queue
 * trace entries, which flushAnimTrace() writes later.
 */
#include "platform/skeletal/SkeletalAnimation.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/RigGraphic.h"
#include "platform/skeletal/SkeletalSystem.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace woolly {

namespace {
constexpr const char* kSkeletonName = "Skeleton";
}

void SkeletalAnimation::onCreate() {
    ensureBuilt();
}

void SkeletalAnimation::onDestroy() {
    // Sets still queued are written now, since the system's own flush passes over a figure whose
    // handle no longer resolves.
    flushAnimTrace();
}

bool SkeletalAnimation::ensureBuilt() {
    if (built_) return rig_ != nullptr;
    // Set before the work starts, so a failed load is neither retried nor reported again: later
    // calls see the null rig_ and return false.
    built_ = true;
    if (RigName.empty()) {
        engine().reportDataError("object '" + object().name() + "': SkeletalAnimation names no rig");
        return false;
    }
    std::string error;
    rig_ = SkeletalSystem::of(engine()).rigs().find(RigName, &error);
    if (!rig_) {
        if (!error.empty()) engine().reportDataError(error);
        return false;
    }
    // An unknown skin does not stop the build; it is reported and cleared, and the figure goes on
    // in the default skin.
    if (!Skin.empty() && !rig_->hasSkin(Skin)) {
        engine().reportDataError("rigs/" + RigName + ".json: object '" + object().name() + "' wears skin \"" +
                                 Skin + "\", which the rig does not have");
        Skin.clear();
    }

    // The search starts at the figure's own object and ends at the first Canvas going up. It must
    // come before the parts are made, because it decides whether they get renderers.
    for (GameObject* o = &object(); o && !inCanvas_; o = o->parent())
        inCanvas_ = o->get<Canvas>() != nullptr;
    GameObject* skeleton = engine().createObject(kSkeletonName, &object());
    bones_.reserve(rig_->bones.size());
    // bones_ is filled in rig order and indexed by parent here, so each parent must come before
    // its children in the rig. A bone with parent 0 hangs under bones_[0]; a negative parent means
    // directly under the skeleton object.
    for (const RigBone& b : rig_->bones) {
        GameObject* parent = b.parent < 0 ? skeleton : bones_[static_cast<std::size_t>(b.parent)].get();
        GameObject* bone = engine().createObject(b.name, parent);
        bone->setLocalPosition({b.position.x, b.position.y, 0});
        bone->setLocalRotation(b.rotation);
        bone->setLocalScale({b.scale.x, b.scale.y, 1});
        bones_.push_back(bone->ref());
    }
    parts_.reserve(rig_->parts.size());
    for (const RigPart& p : rig_->parts) {
        GameObject* part = engine().createObject(p.name, bones_[static_cast<std::size_t>(p.bone)].get());
        part->setLocalPosition({p.position.x, p.position.y, 0});
        part->setLocalRotation(p.rotation);
        part->setLocalScale({p.scale.x, p.scale.y, 1});
        if (!inCanvas_) {
            auto renderer =
                std::dynamic_pointer_cast<SpriteRenderer>(engine().registry().make("SpriteRenderer"));
            if (!renderer) renderer = std::make_shared<SpriteRenderer>();
            renderer->setSprite(p.sprite);
            // parts_ grows only at the end of the loop body, so its size is this part's index
            // here: with SortingOrder 10 the third part gets 12.
            renderer->setSortingOrder(SortingOrder + static_cast<std::int32_t>(parts_.size()));
            renderer->setColor(rig_->resolve(p.color, Skin));
            renderer->setEnabled(rig_->restVisible(parts_.size(), Skin));
            part->addComponent(renderer);
            renderers_.push_back(Ref<SpriteRenderer>(renderer));
        }
        parts_.push_back(part->ref());
    }
    if (inCanvas_) {
        auto graphic = std::make_shared<RigGraphic>();
        graphic->setFigure(
            Ref<SkeletalAnimation>(std::static_pointer_cast<SkeletalAnimation>(shared_from_this())));
        skeleton->addComponent(graphic);
    }
    // Both lists need their full size before applyPose(), because showPart() writes to them by
    // index without a check.
    partColors_.assign(rig_->parts.size(), Color{});
    partVisible_.assign(rig_->parts.size(), true);
    SkeletalSystem::of(engine()).figureCreated(*this);

    // The starting animation goes straight onto track 0 rather than through setAnimation(), which
    // would queue a trace line.
    if (!Animation.empty()) {
        if (const RigAnimation* a = rig_->animation(Animation))
            tracks_[0] = Track{a, 0, Loop, true};
        else
            engine().reportDataError("rigs/" + RigName + ".json: object '" + object().name() +
                                     "' starts with animation \"" + Animation +
                                     "\", which the rig does not have");
    }
    // Posed at once, so the figure already shows time 0 of its starting animation, or its rest
    // pose, before the first late step.
    applyPose();
    return true;
}

void SkeletalAnimation::clearTracks() {
    tracks_.clear();
}

void SkeletalAnimation::setAnimation(int track, const std::string& name, bool loop) {
    // A call that comes before creation builds the figure first. That may put the starting
    // animation on track 0, which a set on track 0 then replaces.
    if (!ensureBuilt()) {
        engine().warn("object '" + object().name() + "' has no rig to play \"" + name + "\"");
        return;
    }
    if (track < 0) {
        engine().warn("object '" + object().name() + "': no track " + std::to_string(track) + " for \"" +
                      name + "\"");
        return;
    }
    const RigAnimation* a = rig_->animation(name);
    if (!a) {
        engine().warn("rig \"" + RigName + "\" of object '" + object().name() + "' has no animation \"" +
                      name + "\"");
        return;
    }
    // Setting the animation a track already plays restarts it from 0. The objects keep their old
    // pose until the next applyPose().
    tracks_[track] = Track{a, 0, loop, true};
    pendingTrace_.push_back({track, name, loop});
    SkeletalSystem::of(engine()).tracePending(*this);
}

void SkeletalAnimation::flushAnimTrace() {
    if (pendingTrace_.empty()) return;
    // The queue is emptied before anything is written. Speed is read while writing, so two sets
    // followed by setSpeed(2) both give lines with speed 2.
    auto pending = std::move(pendingTrace_);
    pendingTrace_.clear();
    for (const auto& p : pending)
        engine().trace().write("anim", {{"object", object().name()},
                                        {"track", std::int64_t(p.track)},
                                        {"name", p.name},
                                        {"loop", p.loop},
                                        {"speed", Speed}});
}

void SkeletalAnimation::setSkin(const std::string& skin) {
    if (!ensureBuilt()) return;
    if (!skin.empty() && !rig_->hasSkin(skin)) {
        engine().warn("rig \"" + RigName + "\" has no skin \"" + skin + "\"");
        return;
    }
    Skin = skin;
    // Track times stay as they are. applyPose() sees that Skin differs from restSkin_, looks the
    // rest colours up again and resolves keyed colours in the new skin.
    applyPose();
}

std::string SkeletalAnimation::animationOn(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? std::string() : it->second.animation->name;
}

float SkeletalAnimation::trackTime(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? 0.0f : sampleTime(it->second);
}

GameObject* SkeletalAnimation::boneObject(std::string_view bone) const {
    const int i = rig_ ? rig_->boneIndex(bone) : -1;
    // Null also comes back when the bone's object has been destroyed, so callers must check even
    // for names the rig has.
    return i < 0 || bones_.empty() ? nullptr : bones_[static_cast<std::size_t>(i)].get();
}

GameObject* SkeletalAnimation::partObject(std::string_view part) const {
    const int i = rig_ ? rig_->partIndex(part) : -1;
    return i < 0 || parts_.empty() ? nullptr : parts_[static_cast<std::size_t>(i)].get();
}

Color SkeletalAnimation::partColor(std::string_view part) const {
    const int i = rig_ ? rig_->partIndex(part) : -1;
    return i < 0 ? Color{} : partColors_[static_cast<std::size_t>(i)];
}

bool SkeletalAnimation::partVisible(std::string_view part) const {
    const int i = rig_ ? rig_->partIndex(part) : -1;
    return i >= 0 && partVisible_[static_cast<std::size_t>(i)];
}

float SkeletalAnimation::sampleTime(const Track& t) const {
    const float d = t.animation->duration;
    if (t.loop) {
        // fmod keeps the sign of the time, hence the shift below. With a duration of 2, a looping
        // time of 5 gives 1 and -0.5 gives 1.5; without looping they give 2 and 0.
        const float w = std::fmod(t.time, d);
        return w < 0 ? w + d : w;
    }
    return t.time < 0 ? 0 : (t.time > d ? d : t.time);
}

void SkeletalAnimation::advance(float dt) {
    const float step = dt * Speed;
    for (auto& [index, t] : tracks_) {
        // A fresh track spends its first advance at time 0, so its first key is shown. With dt 0.1
        // and Speed 2 it stands at 0 after that frame and at 0.2 after the next.
        if (t.fresh) {
            t.fresh = false;
            continue;
        }
        t.time += step;
        // Keep looping times small and non-looping ones at their end, so long runs stay exact.
        if (t.loop)
            t.time = sampleTime(t);
        else if (t.time > t.animation->duration)
            t.time = t.animation->duration;
    }
    applyPose();
}

void SkeletalAnimation::applyPose() {
    if (!rig_ || bones_.empty()) return;
    const std::size_t nb = rig_->bones.size(), np = rig_->parts.size();
    // The pose is built in scratch lists kept between frames.
    auto& rotate = poseRotate_;
    auto& translate = poseTranslate_;
    auto& scale = poseScale_;
    auto& color = poseColor_;
    auto& visible = poseVisible_;
    // Values that change nothing: rotation and translation are added to the rest pose, scale is
    // multiplied with it.
    rotate.assign(nb, 0.0f);
    translate.assign(nb, Vec2{0, 0});
    scale.assign(nb, Vec2{1, 1});
    // The rest pose's colours and visibility depend on the skin only: looked up once a skin.
    if (!restMade_ || restSkin_ != Skin) {
        restColor_.resize(np);
        restVisible_.resize(np);
        for (std::size_t i = 0; i < np; ++i) {
            restColor_[i] = rig_->resolve(rig_->parts[i].color, Skin);
            restVisible_[i] = rig_->restVisible(i, Skin);
        }
        restSkin_ = Skin;
        // restMade_ covers the first pose, when restSkin_ may equal Skin although no lists have
        // been made.
        restMade_ = true;
    }
    color.assign(restColor_.begin(), restColor_.end());
    visible.assign(restVisible_.begin(), restVisible_.end());
    // The map runs in rising track number, and a later track overwrites instead of adding: if
    // track 0 turns a bone by 30 and track 1 by 10, the result is 10. Channels without keys keep
    // what is there.
    for (const auto& [index, t] : tracks_) {
        const float time = sampleTime(t);
        for (const BoneTimeline& tl : t.animation->bones) {
            const auto b = static_cast<std::size_t>(tl.bone);
            if (!tl.rotate.empty()) rotate[b] = sampleKeys(tl.rotate, time);
            if (!tl.translate.empty()) translate[b] = sampleKeys(tl.translate, time);
            if (!tl.scale.empty()) scale[b] = sampleKeys(tl.scale, time);
        }
        for (const PartTimeline& tl : t.animation->parts) {
            const auto p = static_cast<std::size_t>(tl.part);
            if (!tl.color.empty()) {
                // Colour keys may name a slot, so both ends of the span are resolved in the
                // current skin before mixing. When the span is a single key, its colour is used
                // unmixed.
                const KeySpan s = spanAt(tl.color, time);
                const Color a = rig_->resolve(tl.color[s.from].value, Skin);
                color[p] = s.from == s.to ? a : lerp(a, rig_->resolve(tl.color[s.to].value, Skin), s.mix);
            }
            if (!tl.visible.empty()) visible[p] = sampleKeys(tl.visible, time);
        }
    }
    for (std::size_t i = 0; i < nb; ++i) {
        const RigBone& rest = rig_->bones[i];
        GameObject* bone = bones_[i].get();
        if (!bone) continue;
        // Keys are relative to the rest pose: rest rotation 30 with a key of 15 gives 45, and rest
        // scale 2 with a key of 0.5 gives 1. Every pose overwrites whatever other code set on the
        // bone's local transform.
        bone->setLocalPosition({rest.position.x + translate[i].x, rest.position.y + translate[i].y, 0});
        bone->setLocalRotation(rest.rotation + rotate[i]);
        bone->setLocalScale({rest.scale.x * scale[i].x, rest.scale.y * scale[i].y, 1});
    }
    for (std::size_t i = 0; i < np; ++i)
        showPart(i, color[i], visible[i]);
}

void SkeletalAnimation::showPart(std::size_t index, Color color, bool visible) {
    // Recorded before the renderer is looked up, so the read-back methods also work in a canvas,
    // where renderers_ is empty.
    partColors_[index] = color;
    partVisible_[index] = visible;
    SpriteRenderer* r = index < renderers_.size() ? renderers_[index].get() : nullptr;
    if (!r) return;
    r->setColor(color);
    if (r->enabled() != visible) r->setEnabled(visible);
}

} // namespace woolly
