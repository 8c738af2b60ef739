/*
 * Paints a level button from stored progress and loads its level on a tap. The object's name is
 * the only source of the level number: it gives the label, the comparison and the scene name.
 * Painting happens on enabling, so reopening the grid shows new progress, and the tap handler
 * relies on the sprite chosen there.
 */
#include "game/home/LevelController.h"

#include "game/home/HomeController.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <charconv>

namespace woolly {

void LevelController::onEnable() {
    GameObject* label = object().child(0);
    if (label)
        if (auto* t = label->get<Text>()) t->setText(object().name());
    const std::string& name = object().name();
    int n = 0;
    // A name without leading digits leaves n at 0, which a stored level of 0 or more doesn't lock.
    std::from_chars(name.data(), name.data() + name.size(), n);
    const int level = engine().prefs().readInt(PrefKeys::Level);
    Image* image = object().get<Image>();
    // With a stored level of 5, button 4 turns yellow, 5 green, and 6 is locked with its number
    // hidden.
    if (level < n) {
        if (image) image->setSprite(LockSprite);
        if (label) label->setActive(false);
    } else if (image) {
        image->setSprite(level == n ? GreenSprite : YellowSprite);
    }
}

void LevelController::onCreate() {
    // Listening from the moment the grid is first shown, not from the next frame on: a tap in
    // the frame the grid opens reaches the button.
    if (auto* button = object().get<Button>()) button->addListener([this] { OnSelfClick(); });
}

void LevelController::onFirstFrame() {
    if (auto* sm = engine().findByType<SoundManager>()) sManager = sm->object().getRef<SoundManager>();
}

void LevelController::OnSelfClick() {
    Image* image = object().get<Image>();
    // The lock sprite itself is the locked state, so LockSprite must differ from the other two.
    if (image && image->sprite() == LockSprite) return;
    if (engine().prefs().readString(PrefKeys::IsCrossed20) == PrefKeys::Yes)
        HomeController::IsComeFromLevelSelection = true;
    // A tap can come before onFirstFrame has run, so the sound manager is looked up here if still
    // unset.
    if (!sManager)
        if (auto* sm = engine().findByType<SoundManager>()) sManager = sm->object().getRef<SoundManager>();
    if (SoundManager* sm = sManager.get()) sm->onButtinTap();
    engine().loadScene("Level" + object().name());
}

} // namespace woolly
