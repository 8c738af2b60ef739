/*
 * Supplies what level option scripts have in common: finding their stop, raising a flag, moving
 * the sheep, playing sounds and switching parts of objects on and off. A script finds its stop by
 * climbing its parents, and the stop's name then gives the option group for the green flag.
 * Game-wide objects are looked up in the engine when needed, apart from the sound manager, which
 * can be kept in `sManager`. Most helpers do nothing when their target is missing, so callers need
 * not test for it first.
 */
#include "game/levels/LevelScript.h"

#include "game/play/GameManager.h"
#include "game/play/SheepWalk.h"
#include "game/play/StopFlags.h"
#include "game/sound/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"

namespace woolly {

// Searches depth first: the object's own components, then each child with everything below it in
// turn. A script deep under child 0 is thus found before one directly on child 1.
LevelScript* levelScriptIn(GameObject& obj) {
    for (auto& c : obj.components())
        if (auto* script = dynamic_cast<LevelScript*>(c.get())) return script;
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        if (auto* found = levelScriptIn(*obj.childAt(i))) return found;
    return nullptr;
}

GameManager* LevelScript::gameManager() {
    return engine().findByType<GameManager>();
}

SoundManager* LevelScript::fetchSoundManager() {
    SoundManager* found = engine().findByType<SoundManager>();
    // Finding nothing clears the kept reference, and `sound` then falls back to a new lookup on
    // each call.
    sManager = found ? Ref<SoundManager>(found->object().getRef<SoundManager>()) : Ref<SoundManager>();
    return found;
}

SoundManager* LevelScript::sound() {
    if (SoundManager* kept = sManager.get()) return kept;
    return engine().findByType<SoundManager>();
}

void LevelScript::playClip(const AudioClipRef& clip, float volume) {
    if (SoundManager* s = sound()) s->PlayClip(clip, volume);
}

void LevelScript::playRandomClip(const std::vector<AudioClipRef>& clips, float volume) {
    if (clips.empty()) return;
    const int i = engine().random().range(0, static_cast<int>(clips.size()));
    playClip(clips[static_cast<std::size_t>(i)], volume);
}

// Returns null when the parents run out before `levelsUp` steps; 0 gives the option object itself.
GameObject* LevelScript::phaseObject(int levelsUp) const {
    GameObject* at = &object();
    for (int i = 0; i < levelsUp && at; ++i)
        at = at->parent();
    return at;
}

std::string LevelScript::stopName(int levelsUp) const {
    const GameObject* stop = phaseObject(levelsUp);
    return stop ? stop->name() : std::string();
}

// False when there is no stop, even for an empty `name`, whereas `stopName` returns an empty
// string in that case.
bool LevelScript::atStop(std::string_view name, int levelsUp) const {
    const GameObject* stop = phaseObject(levelsUp);
    return stop && stop->name() == name;
}

void LevelScript::giveGreenFlag(int levelsUp) {
    GameObject* phase = phaseObject(levelsUp);
    if (!phase) {
        engine().warn(object().name() + ": no stop above this option");
        return;
    }
    // An option under stop "5.1" passes "Option5.1", the group name the level check requires.
    giveGreenFlagTo("Option" + phase->name());
}

void LevelScript::giveGreenFlagTo(const std::string& groupName) {
    GameObject* group = engine().findByName(groupName);
    // A group that is not found still raises the flag, with an empty reference.
    if (auto* flags = engine().findByType<StopFlags>())
        flags->GiveGreenFlag(group ? group->ref() : Ref<GameObject>());
}

void LevelScript::giveRedFlag() {
    if (auto* flags = engine().findByType<StopFlags>()) flags->GiveRedFlag();
}

bool LevelScript::sheepNearStop(float range) const {
    const GameObject* sheep = object().engine().tryFindByTag("Player");
    const GameObject* stop = phaseObject();
    if (!sheep || !stop) return false;
    // Compares squares to avoid a root. The limit itself is outside: 3 across and 4 up gives 25,
    // which is not less than 5 * 5.
    return (sheep->position().xy() - stop->position().xy()).sqrMagnitude() < range * range;
}

void LevelScript::setSheepWalking(bool walking) {
    if (GameManager* gm = gameManager()) gm->IsWalking = walking;
}

void LevelScript::behaveSheep(std::int32_t track, const std::string& animation) {
    if (auto* walk = engine().findByType<SheepWalk>()) walk->BehaveSheepTo(track, animation);
}

void LevelScript::playSheepClip() {
    if (auto* walk = engine().findByType<SheepWalk>()) walk->PlaySheepClip();
}

// Starts a chain of delayed calls, `FailAfter` and then `FailHere`, so the red flag comes about
// 0.45 s after this call. Without a game manager nothing is scheduled and no flag follows. Both
// operations are registered for each level by `registerLevelScript`.
void LevelScript::startRunningFailure() {
    GameManager* gm = gameManager();
    if (!gm) return;
    behaveSheep(3, "4-running sheep");
    gm->IsWalking = true;
    later<&LevelScript::FailAfter>(0.35);
}

void LevelScript::FailAfter() {
    setSheepWalking(false);
    setAnimatorEnabled(true);
    later<&LevelScript::FailHere>(0.1);
}

void LevelScript::FailHere() {
    giveRedFlag();
}

void LevelScript::setAnimatorEnabled(bool enabled, GameObject* on) {
    // Null means the option's own object, so passing the result of a failed lookup switches the
    // option's own animation.
    GameObject* target = on ? on : &object();
    if (auto* anim = target->get<Animator>()) anim->setEnabled(enabled);
}

bool LevelScript::showChild(GameObject* parent, std::size_t index, bool shown) {
    GameObject* c = parent ? parent->child(index) : nullptr;
    if (!c) return false;
    c->setActive(shown);
    return true;
}

// An index that matches no child, such as -1, hides them all.
void LevelScript::showOnlyChild(GameObject* parent, std::int32_t index) {
    if (!parent) return;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        parent->childAt(i)->setActive(static_cast<std::int32_t>(i) == index);
}

void LevelScript::setRendererEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* r = obj->get<SpriteRenderer>()) r->setEnabled(enabled);
}

void LevelScript::setColliderEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* c = obj->get<Collider>()) c->setEnabled(enabled);
}

void LevelScript::playParticles(GameObject* obj) {
    if (auto* p = obj ? obj->get<ParticleSystem>() : nullptr) p->play();
}

void LevelScript::stopParticles(GameObject* obj) {
    if (auto* p = obj ? obj->get<ParticleSystem>() : nullptr) p->stop();
}

} // namespace woolly
