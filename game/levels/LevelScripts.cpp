/*
 * Registers the script classes of levels 1 to 4, 8 and 9 with the component registry, tying text
 * names to their fields and operations. Scheduled calls later go out under the operation names
 * given here.
 */
#include "game/levels/LevelScripts.h"

#include "game/levels/Level1.h"
#include "game/levels/Level2.h"
#include "game/levels/Level3.h"
#include "game/levels/Level4.h"
#include "game/levels/Level8.h"
#include "game/levels/Level9.h"
#include "game/sound/SoundManager.h"
#include "platform/core/ComponentRegistry.h"

namespace woolly {

// An operation a script schedules must be registered for its class; otherwise the call goes out
// under the function's own name and warns when due. The level check reports such operations.
void registerLevelScripts(ComponentRegistry& registry) {
    registerLevelScript<Level1>(registry, "Level1")
        .field("HitClips", &Level1::HitClips)
        .field("BreakClip", &Level1::BreakClip)
        .field("hitInt", &Level1::hitInt);
    // Fields and operations are bound by member pointer, so renaming a member leaves its text name
    // unchanged until the string is edited too.
    registerLevelScript<Level2>(registry, "Level2")
        .field("firstDig", &Level2::firstDig)
        .field("secondDig", &Level2::secondDig)
        .field("digClip", &Level2::digClip)
        .field("HitInt", &Level2::HitInt)
        .field("sInt", &Level2::sInt)
        .op("PartiWait", &Level2::PartiWait);
    // Both outcomes, ClearLevelHere and FailLevelHere, are listed with the effects, so each can be
    // scheduled by name.
    registerLevelScript<Level3>(registry, "Level3")
        .field("firstClip", &Level3::firstClip)
        .field("secondClip", &Level3::secondClip)
        .op("EnableOil", &Level3::EnableOil)
        .op("ExplodeIt", &Level3::ExplodeIt)
        .op("EnableFireparti", &Level3::EnableFireparti)
        .op("ClearLevelHere", &Level3::ClearLevelHere)
        .op("FailLevelHere", &Level3::FailLevelHere);
    registerLevelScript<Level4>(registry, "Level4")
        .field("hammerHit", &Level4::hammerHit)
        .field("pBool", &Level4::pBool)
        .op("partiManage", &Level4::partiManage)
        .op("CompleteBridge", &Level4::CompleteBridge)
        .op("ClearLevelHere", &Level4::ClearLevelHere)
        .op("FailLevelHere", &Level4::FailLevelHere);
    registerLevelScript<Level8>(registry, "Level8")
        .field("Bull", &Level8::Bull)
        .field("digClip", &Level8::digClip)
        .field("roarClip", &Level8::roarClip)
        .field("LoopOnce", &Level8::LoopOnce)
        .field("RightObj", &Level8::RightObj)
        .field("WrongObj", &Level8::WrongObj)
        .field("a", &Level8::a)
        .field("b", &Level8::b)
        .field("aInt", &Level8::aInt)
        .field("HitInt", &Level8::HitInt)
        .op("PWait", &Level8::PWait)
        .op("Clearlevel", &Level8::Clearlevel)
        .op("PartiWait", &Level8::PartiWait);
    // Names are case-sensitive: failHere here is a different operation from the FailHere inherited
    // from LevelScript. BehaveSheep takes arguments and is called directly, so it is not listed.
    registerLevelScript<Level9>(registry, "Level9")
        .field("plierClip", &Level9::plierClip)
        .field("Sheep", &Level9::Sheep)
        .field("sInt", &Level9::sInt)
        .field("HammerHitParti", &Level9::HammerHitParti)
        .field("CanFollow", &Level9::CanFollow)
        .field("loopOnce", &Level9::loopOnce)
        .op("FailWait", &Level9::FailWait)
        .op("failHere", &Level9::failHere)
        .op("ClearHere", &Level9::ClearHere)
        .op("PliertiSoundClip", &Level9::PliertiSoundClip)
        .op("HitPartiEmit", &Level9::HitPartiEmit);
}

} // namespace woolly
