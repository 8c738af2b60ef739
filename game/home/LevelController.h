#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

class SoundManager;

// One button of the level grid, named with its level number: painted locked, next or
// cleared from "Level", and loads its level when tapped (unless locked).
class LevelController : public Script {
  public:
    SpriteRef GreenSprite;
    SpriteRef YellowSprite;
    SpriteRef LockSprite;
    Ref<SoundManager> sManager;

    void OnSelfClick();

  protected:
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
};

} // namespace woolly
