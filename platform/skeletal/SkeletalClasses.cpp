/*
 * Binds the names used in scene data to SkeletalAnimation's public fields and to three of its
 * operations.
 */
#include "platform/skeletal/SkeletalClasses.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

// The strings are the contract with the data: changing one breaks scenes that use it. "Rig"
// differs from its member, RigName.
void registerSkeletalClasses(ComponentRegistry& registry) {
    registry.add<SkeletalAnimation>("SkeletalAnimation")
        .assetField("Rig", &SkeletalAnimation::RigName, "rig")
        .field("Skin", &SkeletalAnimation::Skin)
        .field("Animation", &SkeletalAnimation::Animation)
        .field("Loop", &SkeletalAnimation::Loop)
        .field("Speed", &SkeletalAnimation::Speed)
        .field("SortingOrder", &SkeletalAnimation::SortingOrder)
        .op("clearTracks", &SkeletalAnimation::clearTracks)
        .op("setSpeed", &SkeletalAnimation::setSpeed)
        .op("flushAnimTrace", &SkeletalAnimation::flushAnimTrace);
}

} // namespace woolly
