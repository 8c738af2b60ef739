/*
 * Shifts background layers sideways by a share of the camera's travel in each fixed step, and
 * answers a tap on a choice option. The first frame derives one rate per layer from its depth; the
 * fixed step multiplies that rate by the travel since PreviousCampos, then stores the new camera
 * position there. The tap handler works apart from this, through the GameManager and its bubble.
 */
#include "game/levels/PlatformMover.h"

#include "game/levels/ChoiceOption.h"
#include "game/play/GameManager.h"
#include "game/play/SheepWalk.h"
#include "game/sound/Haptics.h"
#include "game/sound/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"

#include <optional>

namespace woolly {

void PlatformMover::onCreate() {
    if (Camera* main = Camera::main(engine())) cam = main->object().ref();
}

void PlatformMover::onFirstFrame() {
    if (GameObject* c = cam.get()) PreviousCampos = c->position();
    parallaxscales.assign(backgrounds.size(), 0.0f);
    for (std::size_t i = 0; i < backgrounds.size(); ++i)
        if (GameObject* layer = backgrounds[i].get()) parallaxscales[i] = -layer->position().z;
}

void PlatformMover::onFixedStep() {
    // PreviousCampos stands still while CanMove is false, so the first step after it turns true
    // covers the whole way travelled meanwhile.
    if (!CanMove) return;
    GameObject* c = cam.get();
    if (!c) return;
    // Asked again each step until the walk has a start to give; from then on PreviousCampos
    // follows the camera alone.
    if (!startTaken_)
        if (const SheepWalk* walk = engine().findByType<SheepWalk>())
            if (const std::optional<Vec3> start = walk->levelStartCamera()) {
                PreviousCampos = *start;
                startTaken_ = true;
            }
    const Vec3 camPos = c->position();
    const float t = clamp01(Smoothing * engine().clock().fixedDelta());
    for (std::size_t i = 0; i < backgrounds.size() && i < parallaxscales.size(); ++i) {
        GameObject* layer = backgrounds[i].get();
        if (!layer) continue;
        // For a layer at z 10 the rate is -10: a camera step of 0.1 to the right gives d = 1, and
        // with t = 0.02 the layer moves 0.02 to the right.
        const float d = (PreviousCampos.x - camPos.x) * parallaxscales[i];
        const Vec3 p = layer->position();
        layer->setPosition({p.x + d * t, p.y, p.z});
    }
    PreviousCampos = camPos;
}

void PlatformMover::ChooseAction(Ref<GameObject> ObjToEnable) {
    GameManager* gm = engine().findByType<GameManager>();
    if (!gm || !gm->CanChoose) return;
    if (auto* sound = engine().findByType<SoundManager>()) sound->onAnswer();
    Haptics::optionTapped(engine());
    GameObject* tapped = UISystem::selected(engine());
    if (tapped) {
        if (GameObject* panel = tapped->parent()) {
            if (auto* anim = panel->get<Animator>()) anim->setEnabled(false);
            // The panel's first two children hold the option buttons; turning both off keeps a
            // second tap from answering again.
            for (std::size_t i = 0; i < 2; ++i)
                if (GameObject* option = panel->child(i))
                    if (auto* button = option->get<Button>()) button->setEnabled(false);
        }
        if (auto* anim = tapped->get<Animator>()) anim->setEnabled(true);
    }
    if (GameObject* option = ObjToEnable.get()) {
        const ChoiceOption* choice = option->get<ChoiceOption>();
        const std::string phase = option->parent() ? option->parent()->name() : std::string();
        // Written before the option is activated, so this line precedes whatever the activation
        // itself traces. An object without a ChoiceOption counts as wrong.
        engine().trace().write(
            "option", {{"phase", phase},
                       {"object", option->name()},
                       {"answer", std::string(choice && choice->leadsToRight() ? "right" : "wrong")}});
        option->setActive(true);
    }
    if (GameObject* bubble = gm->object().child(0)) bubble->setActive(false);
}

} // namespace woolly
