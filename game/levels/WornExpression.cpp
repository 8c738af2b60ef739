/*
 * Switches off the direct children named "Face" once the nearest skeletal figure above plays
 * "3-angry sheep" on track 2, then stops looking.
 */
#include "game/levels/WornExpression.h"

#include "platform/core/GameObject.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void WornExpression::onFrame() {
    if (faceGone_) return;
    const SkeletalAnimation* figure = nullptr;
    // Searched anew each frame until the face is gone.
    for (GameObject* up = object().parent(); up && !figure; up = up->parent())
        figure = up->get<SkeletalAnimation>();
    if (!figure || figure->animationOn(2) != "3-angry sheep") return;
    faceGone_ = true;
    for (std::size_t i = 0; i < object().childCount(); ++i)
        if (GameObject* child = object().childAt(i); child->name() == "Face") child->setActive(false);
}

} // namespace woolly
