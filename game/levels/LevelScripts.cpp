#include "game/levels/LevelScripts.h"

#include "game/levels/Level1.h"
#include "game/levels/Level2.h"
#include "game/levels/Level3.h"
#include "game/levels/Level4.h"
#include "game/sound/SoundManager.h"
#include "platform/core/ComponentRegistry.h"

namespace woolly {

void registerLevelScripts(ComponentRegistry& registry) {
    registry.add<Level1>("Level1")
        .field("IsRightOption", &Level1::IsRightOption)
        .field("HitClips", &Level1::HitClips)
        .field("BreakClip", &Level1::BreakClip)
        .field("sManager", &Level1::sManager)
        .field("hitInt", &Level1::hitInt);
    registry.add<Level2>("Level2")
        .field("IsRightOption", &Level2::IsRightOption)
        .field("firstDig", &Level2::firstDig)
        .field("secondDig", &Level2::secondDig)
        .field("digClip", &Level2::digClip)
        .field("sManager", &Level2::sManager)
        .field("HitInt", &Level2::HitInt)
        .field("sInt", &Level2::sInt)
        .op("PartiWait", &Level2::PartiWait);
    registry.add<Level3>("Level3")
        .field("IsRightOption", &Level3::IsRightOption)
        .field("firstClip", &Level3::firstClip)
        .field("secondClip", &Level3::secondClip)
        .field("sManager", &Level3::sManager)
        .op("EnableOil", &Level3::EnableOil)
        .op("ExplodeIt", &Level3::ExplodeIt)
        .op("EnableFireparti", &Level3::EnableFireparti)
        .op("ClearLevelHere", &Level3::ClearLevelHere)
        .op("FailLevelHere", &Level3::FailLevelHere);
    registry.add<Level4>("Level4")
        .field("IsRightOption", &Level4::IsRightOption)
        .field("sManager", &Level4::sManager)
        .field("hammerHit", &Level4::hammerHit)
        .field("pBool", &Level4::pBool)
        .op("partiManage", &Level4::partiManage)
        .op("CompleteBridge", &Level4::CompleteBridge)
        .op("ClearLevelHere", &Level4::ClearLevelHere)
        .op("FailLevelHere", &Level4::FailLevelHere);
}

} // namespace woolly
