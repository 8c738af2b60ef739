/*
 * Puts a copy of an expression prefab on a bone of the sheep, once per component. With no delay
 * this happens on enabling; otherwise the frame step waits until the delay has passed since the
 * first frame. Both ways set done_ before calling putOn, so a failed attempt is not repeated and
 * enabling again adds no second copy.
 */
#include "game/levels/SheepExpression.h"

#include "game/play/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <string>
#include <utility>

namespace woolly {

namespace {

// Lifts every sprite of the copy above the figure's parts, keeping their order among
// themselves.
void drawOver(GameObject& obj, std::int32_t base) {
    // With a base of 30, sprites of order 0 and 2 become 30 and 32.
    if (auto* r = obj.get<SpriteRenderer>()) r->setSortingOrder(base + r->sortingOrder());
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        drawOver(*obj.childAt(i), base);
}

} // namespace

GameObject* SheepExpression::shown() const {
    return shown_.get();
}

void SheepExpression::onEnable() {
    if (done_ || Delay > 0) return;
    done_ = true;
    putOn();
}

void SheepExpression::onFirstFrame() {
    startedAt_ = engine().clock().time();
}

void SheepExpression::onFrame() {
    // The small tolerance lets a frame that falls on the delay count despite rounding.
    if (done_ || engine().clock().time() - startedAt_ + 1e-6 < Delay) return;
    done_ = true;
    putOn();
}

void SheepExpression::putOn() {
    Engine& eng = engine();
    auto managers = eng.findAllByType<GameManager>();
    GameObject* sheep = managers.empty() ? nullptr : managers.front()->MainSheep.get();
    auto* figure = sheep ? sheep->get<SkeletalAnimation>() : nullptr;
    GameObject* bone = figure ? figure->boneObject(Bone) : nullptr;
    // A missing manager, sheep, figure or bone all end here, and shown() then stays null.
    if (!bone) {
        std::string text = "SheepExpression: no bone \"";
        text += Bone;
        text += "\" on the sheep for \"";
        text += Expression;
        text += "\"";
        eng.warn(std::move(text));
        return;
    }
    GameObject* copy = eng.instantiate(Expression);
    if (!copy) return; // reported by the engine
    copy->setParent(bone, false);
    copy->setLocalPosition({0, 0, 0});
    // A figure without a rig counts as having no parts, so the base is its own sorting order.
    const std::int32_t parts = figure->rig() ? static_cast<std::int32_t>(figure->rig()->parts.size()) : 0;
    drawOver(*copy, figure->SortingOrder + parts);
    shown_ = copy->ref();
}

} // namespace woolly
