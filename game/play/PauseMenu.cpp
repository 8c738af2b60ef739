/*
 * Polls once per frame whether the pause panel is up and whether the level can be paused, and
 * derives both the pause button's visibility and the meaning of the back key from that. The panel
 * object's own active flag is the only record of being open, so no second flag has to be kept in
 * step. OnPause stops game time as it shows the panel, and close starts time again as it hides it;
 * Resume and Home both go through close. The sound and music switches are written to the
 * preferences and then drawn from there.
 */
#include "game/play/PauseMenu.h"

#include "game/play/LevelNavigation.h"
#include "game/play/LevelUi.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "game/state/SaveAlert.h"
#include "game/state/Switches.h"
#include "platform/PreferenceStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace woolly {

// The strings are the names under which the registry knows the fields and operations; renaming a
// C++ member alone leaves them as they are.
void PauseMenu::bind(ComponentRegistry& registry) {
    registry.add<PauseMenu>("PauseMenu")
        .field("PauseBtn", &PauseMenu::PauseBtn)
        .field("Pop", &PauseMenu::Pop)
        .field("SoundBtn", &PauseMenu::SoundBtn)
        .field("MusicBtn", &PauseMenu::MusicBtn)
        .field("OnSoundSprite", &PauseMenu::OnSoundSprite)
        .field("OffSoundSprite", &PauseMenu::OffSoundSprite)
        .field("OnMusicSprite", &PauseMenu::OnMusicSprite)
        .field("OffMusicSprite", &PauseMenu::OffMusicSprite)
        .op("OnPause", &PauseMenu::OnPause)
        .op("OnResume", &PauseMenu::OnResume)
        .op("OnPauseHome", &PauseMenu::OnPauseHome)
        .op("OnPauseSound", &PauseMenu::OnPauseSound)
        .op("OnPauseMusic", &PauseMenu::OnPauseMusic);
}

bool PauseMenu::isOpen() const {
    const GameObject* pop = Pop.get();
    return pop && pop->activeSelf();
}

bool PauseMenu::levelPlays() {
    Engine& e = engine();
    if (e.paused() || e.sceneLoadPending()) return false;
    // A level scene: not the home scene, and it holds the level's sheep (as the level flow
    // tells a level).
    const std::string& scene = e.activeSceneName();
    if (scene.empty() || scene == "_Home" || !e.tryFindByName("AllSheeps")) return false;
    const LevelUi* ui = e.findByType<LevelUi>();
    // Without the level UI there is no telling whether a pop-up is up, so the level counts as not
    // playing.
    if (!ui) return false;
    // No pop-up of the level UI up.
    for (const Ref<GameObject>* pop : {&ui->clearPop, &ui->askPop, &ui->failPop, &ui->giftPop})
        if (const GameObject* shown = pop->get(); shown && shown->activeInHierarchy()) return false;
    // Nor one saying what became of the saved progress (it lies over every scene).
    if (const SaveAlert* alert = e.findByType<SaveAlert>())
        for (const Ref<GameObject>* pop : {&alert->Pop, &alert->DamagedPop})
            if (const GameObject* shown = pop->get(); shown && shown->activeInHierarchy()) return false;
    return true;
}

void PauseMenu::onFrame() {
    // Read once, before the key is handled, so a single release of the back key either closes the
    // panel or opens it, not both in the same frame.
    const bool open = isOpen();
    const bool plays = !open && levelPlays();
    // The button is touched only when its state differs from the wanted one; while the panel is
    // open plays is false, which keeps the button hidden.
    if (GameObject* button = PauseBtn.get(); button && button->activeSelf() != plays)
        button->setActive(plays);
    if (!Input::of(engine()).backReleased()) return;
    if (open)
        OnResume();
    else if (plays)
        OnPause();
}

void PauseMenu::OnPause() {
    // Checked here again because this is also a registered operation, which can be called without
    // going through onFrame.
    if (isOpen() || !levelPlays()) return;
    engine().setTimeStopped(true);
    if (GameObject* pop = Pop.get()) pop->setActive(true);
    if (GameObject* button = PauseBtn.get()) button->setActive(false);
    showSettings();
    tap();
}

void PauseMenu::close() {
    if (GameObject* pop = Pop.get()) pop->setActive(false);
    engine().setTimeStopped(false);
}

void PauseMenu::OnResume() {
    if (!isOpen()) return;
    tap();
    close();
}

void PauseMenu::OnPauseHome() {
    if (!isOpen()) return;
    // Closing comes first so that game time runs again before the scene is left; after it isOpen
    // is false, and OnResume would no longer do it.
    close();
    // The fail pop-up's way home (its tap sound included).
    if (auto* navigation = engine().findByType<LevelNavigation>()) navigation->OnHome();
}

void PauseMenu::OnPauseSound() {
    toggle(PrefKeys::SoundPref);
}

void PauseMenu::OnPauseMusic() {
    toggle(PrefKeys::MusicPref);
}

void PauseMenu::toggle(const char* key) {
    if (!isOpen()) return;
    Switches::flip(engine().prefs(), key);
    // Must follow the flip, since showSettings picks the sprites from the stored values.
    showSettings();
    tap();
}

void PauseMenu::showSettings() {
    struct Setting {
        const char* key;
        Ref<Button>* button;
        SpriteRef* on;
        SpriteRef* off;
    };
    const Setting settings[] = {{PrefKeys::SoundPref, &SoundBtn, &OnSoundSprite, &OffSoundSprite},
                                {PrefKeys::MusicPref, &MusicBtn, &OnMusicSprite, &OffMusicSprite}};
    for (const Setting& s : settings)
        Switches::show(engine().prefs(), s.key, s.button->get(), *s.on, *s.off);
}

void PauseMenu::tap() {
    // The tap sound of the scene's sound manager, as every other button has it.
    const auto sounds = engine().findAllByType<SoundManager>();
    if (!sounds.empty()) sounds.front()->onButtinTap();
}

} // namespace woolly
