/*
 * Binds the level UI's objects to references and reads or changes the state those objects carry.
 * The persistent UI is bound when this object is created; the fail overlay and the level numbers
 * are bound by separate calls. Lookups pass null along, so a broken layout leaves empty references
 * and warnings instead of stopping the binding. Two pieces of game state live in the UI itself: a
 * button's alpha says whether it may still be used, and a label's text holds an amount to be paid.
 */
#include "game/play/LevelUi.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <charconv>

namespace woolly {

namespace {
// The half alpha is more than a look: usable() accepts an alpha of exactly 1, so this colour also
// blocks further taps.
constexpr Color kSpent{1, 1, 1, 0.5f};
constexpr Color kOpaque{1, 1, 1, 1};

// Searches depth first without testing the root itself. Everything below an earlier child is
// visited before the next sibling, so with duplicate names the first in that order wins.
GameObject* findBelow(GameObject* root, std::string_view name) {
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        GameObject* c = root->childAt(i);
        if (c->name() == name) return c;
        if (GameObject* deeper = findBelow(c, name)) return deeper;
    }
    return nullptr;
}

// A null object gives an empty reference, which lets the binding chains below run on without
// tests.
template <class T> Ref<T> refOf(GameObject* obj) {
    return obj ? obj->getRef<T>() : Ref<T>();
}

Ref<GameObject> refOf(GameObject* obj) {
    return obj ? obj->ref() : Ref<GameObject>();
}
} // namespace

// Finds by position, so `what` serves the warning alone. In a nested chain only the first break is
// reported, as the calls around it receive null.
GameObject* LevelUi::childOf(GameObject* parent, std::size_t index, std::string_view what) {
    // A missing parent has been reported already.
    if (!parent) return nullptr;
    GameObject* c = parent->childAt(index);
    if (!c)
        engine_->warn("level UI: \"" + parent->path() + "\" has no child " + std::to_string(index) + " (" +
                      std::string(what) + ")");
    return c;
}

GameObject* LevelUi::namedIn(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    GameObject* found = findBelow(root, name);
    if (!found) engine_->warn("level UI: no \"" + std::string(name) + "\" in \"" + root->path() + "\"");
    return found;
}

void LevelUi::onCreate() {
    // The level UI lives across scenes with this object.
    bindPersistent(engine());
}

void LevelUi::bindPersistent(Engine& engine) {
    // Set before any lookup, because childOf and namedIn warn through it.
    engine_ = &engine;
    GameObject* ui = engine.findByName("GameUI");
    GameObject* canvas0 = childOf(ui, 0, "level canvas");
    GameObject* canvas1 = childOf(ui, 1, "gift canvas");
    levelCanvas = refOf(canvas0);
    giftCanvas = refOf(canvas1);
    // These positions are the child order under the canvases; reordering them in the scene would
    // bind the wrong pop-ups.
    GameObject* clear = childOf(canvas0, 1, "clear pop-up");
    GameObject* ask = childOf(canvas0, 2, "continue offer");
    GameObject* fail = childOf(canvas0, 3, "fail pop-up");
    GameObject* gift = childOf(canvas1, 0, "gift pop-up");
    clearPop = refOf(clear);
    askPop = refOf(ask);
    failPop = refOf(fail);
    giftPop = refOf(gift);

    // Names are searched within one pop-up because some recur: "AchieveCoinText" is looked up in
    // both the clear and the gift pop-up, and "No need Btn" in both the continue offer and the
    // gift.
    achieveCoinText = refOf(namedIn(clear, "AchieveCoinText"));
    GameObject* spawned = namedIn(clear, "SpawnedCoinParent");
    // The counter is not below "SpawnedCoinParent" but beside it, as the second child of the same
    // parent.
    coinCounterText = refOf(childOf(spawned ? spawned->parent() : nullptr, 1, "coin counter text"));
    GameObject* dbl = namedIn(clear, "DoubleRewardBtn");
    doubleRewardBtn = refOf(dbl);
    doubleRewardBadge = refOf(childOf(dbl, 1, "double reward badge"));
    multiplier = refOf(namedIn(clear, "multiplier"));
    GameObject* outfit = namedIn(clear, "OutfitFill");
    giftMeter = refOf<Image>(childOf(outfit, 0, "gift meter"));
    giftMeterTwin = refOf<Image>(childOf(childOf(outfit, 1, "gift meter twin holder"), 0, "gift meter twin"));

    timerText = refOf<Text>(namedIn(ask, "TimerText"));
    GameObject* cont = namedIn(ask, "ContinueBtn");
    continueBtn = refOf(cont);
    continueGlow = refOf(childOf(cont, 0, "continue glow"));
    askNoNeedBtn = refOf(namedIn(ask, "No need Btn"));

    failCoinText = refOf(childOf(namedIn(fail, "CoinBg"), 1, "coin text"));

    giftCoinText = refOf(childOf(childOf(childOf(gift, 0, "panel"), 5, "coin counter"), 1, "coin text"));
    giftNoNeedBtn = refOf(namedIn(gift, "No need Btn"));
    giftHint = refOf(namedIn(gift, "Hint"));
    GameObject* box = namedIn(gift, "BoxParent");
    boxParent = refOf(box);
    coinReveal = refOf(childOf(box, 1, "coin reveal"));
    GameObject* sheep = childOf(box, 2, "sheep reveal");
    sheepReveal = refOf(sheep);
    // The array follows the child order of the sheep reveal; the split at 3 only changes the label
    // used in a warning.
    for (std::size_t i = 0; i < revealed.size(); ++i)
        revealed[i] = refOf(childOf(sheep, i, i < 3 ? "gift sheep" : "sheep draw"));
    lightBurst = refOf(childOf(box ? box->parent() : nullptr, 1, "light burst"));
    // Needs coinReveal bound above, since it searches below it.
    giftAchieveCoinText = refOf(namedIn(coinReveal.get(), "AchieveCoinText"));
}

void LevelUi::bindLevel(Engine& engine) {
    engine_ = &engine;
    // The overlay comes with the level scene, so its reference has to be bound again for each
    // level loaded.
    failOverlay = refOf(childOf(engine.findByName("FailUi"), 0, "fail overlay"));
}

void LevelUi::bindLevelNumbers(Engine& engine) {
    engine_ = &engine;
    currentLevelText = refOf(childOf(engine.findByName("CurrentLevel"), 0, "level number"));
    nextLevelText = refOf(childOf(engine.findByName("NextLevel"), 0, "next level number"));
}

bool LevelUi::usable(GameObject* button) {
    if (!button) return false;
    auto* image = button->get<Image>();
    // A button without an image counts as spent, as does one at an alpha such as 0.99. The exact
    // comparison works because restore() writes 1 itself.
    return image && image->color().a == 1.0f;
}

void LevelUi::spend(GameObject* button) {
    if (!button) return;
    if (auto* image = button->get<Image>()) image->setColor(kSpent);
}

void LevelUi::restore(GameObject* button) {
    if (!button) return;
    if (auto* image = button->get<Image>()) image->setColor(kOpaque);
}

void LevelUi::setAnimatorEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* anim = obj->get<Animator>()) anim->setEnabled(enabled);
}

void LevelUi::setText(GameObject* obj, const std::string& text) {
    if (!obj) return;
    if (auto* t = obj->get<Text>()) t->setText(text);
}

int LevelUi::shownNumber(GameObject* obj) {
    if (!obj) return 0;
    auto* t = obj->get<Text>();
    if (!t) return 0;
    const std::string& s = t->text();
    int value = 0;
    // Parses leading digits, so "500" gives 500 while an empty or non-numeric label leaves 0.
    // Labels read this way must hold plain digits: "1,500" would give 1.
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

void LevelUi::setFill(Image* image, float fill) {
    // Values outside 0 to 1 are held at the ends, so a meter step that overshoots to 1.25 shows as
    // full.
    if (image) image->setFillAmount(clamp01(fill));
}

} // namespace woolly
