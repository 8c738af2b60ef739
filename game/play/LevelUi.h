#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace woolly {

class Engine;
class GameObject;
class Image;
class Text;

// The objects of the level UI that the level play works with, found once per binding: the
// pop-ups by their places under "GameUI", the buttons, texts and meters inside them by name
// or place, and the fail overlay of the level scene. Each one that is missing is reported
// once, as a warn line naming where it was looked for, and then simply left out. It sits
// beside the GameManager and the level flow's parts, and binds the persistent part when the
// object is created.
class LevelUi : public Component {
  public:
    // "GameUI": its two canvases and the four pop-ups.
    Ref<GameObject> levelCanvas, giftCanvas;
    Ref<GameObject> clearPop, askPop, failPop, giftPop;
    // The clear pop-up.
    Ref<GameObject> achieveCoinText; // the coin reward shown
    Ref<GameObject> coinCounterText; // the balance beside the flying coins' parent
    Ref<GameObject> doubleRewardBtn, doubleRewardBadge;
    Ref<GameObject> multiplier; // one child per factor, named with it
    Ref<Image> giftMeter, giftMeterTwin;
    // The continue offer.
    Ref<Text> timerText;
    Ref<GameObject> continueBtn, continueGlow, askNoNeedBtn;
    // The fail pop-up.
    Ref<GameObject> failCoinText;
    // The gift pop-up.
    Ref<GameObject> giftCoinText, giftAchieveCoinText, giftNoNeedBtn;
    // Its line under the ribbon: what the box may hold, then what it held.
    Ref<GameObject> giftHint;
    Ref<GameObject> boxParent, coinReveal, sheepReveal, lightBurst;
    // Under the sheep reveal: the three gift sheep, then what shows at every sheep draw.
    std::array<Ref<GameObject>, 4> revealed;
    // The level scene's fail overlay (child 0 of "FailUi").
    Ref<GameObject> failOverlay;
    // The level scene's level numbers (child 0 of "CurrentLevel" and of "NextLevel").
    Ref<GameObject> currentLevelText, nextLevelText;

    // Everything under "GameUI" (it lives across scenes).
    void bindPersistent(Engine& engine);
    // The level scene's own part.
    void bindLevel(Engine& engine);
    // The level numbers, needed only once level 20 has been crossed.
    void bindLevelNumbers(Engine& engine);

    // Small button and text rules shared by the level play.
    static bool usable(GameObject* button); // its image is fully opaque
    static void spend(GameObject* button);  // half transparent: taps are ignored
    static void restore(GameObject* button);
    static void setAnimatorEnabled(GameObject* obj, bool enabled);
    static void setText(GameObject* obj, const std::string& text);
    static int shownNumber(GameObject* obj);
    static void setFill(Image* image, float fill);

  protected:
    void onCreate() override;

  private:
    GameObject* childOf(GameObject* parent, std::size_t index, std::string_view what);
    GameObject* namedIn(GameObject* root, std::string_view name);

    Engine* engine_ = nullptr;
};

} // namespace woolly
