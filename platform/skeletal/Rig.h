#pragma once

#include "platform/core/Math.h"
#include "platform/skeletal/Keyframes.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

// A colour as the rig data gives it: either a slot of the rig's palette ("wool"), which the
// figure's skin may recolour, or a fixed colour.
struct ColorSource {
    std::string slot;
    Color color;
    friend bool operator==(const ColorSource&, const ColorSource&) = default;
};

// A joint of the figure, placed relative to its parent (the rest pose).
struct RigBone {
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for the root
    Vec2 position;
    float rotation = 0; // degrees
    Vec2 scale{1, 1};
};

// A piece of vector art carried by a bone. Parts are kept in drawing order, back to front.
struct RigPart {
    std::string name;
    int bone = 0;
    std::string sprite;
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    ColorSource color;
    bool visible = true;
};

// The keys of one bone. Rotation is added to the rest rotation, translation to the rest
// position, and scale multiplies the rest scale, so an animation written at 0 / (0,0) / (1,1)
// leaves the rest pose as it is.
struct BoneTimeline {
    int bone = 0;
    std::vector<Key<float>> rotate;
    std::vector<Key<Vec2>> translate;
    std::vector<Key<Vec2>> scale;
};

struct PartTimeline {
    int part = 0;
    std::vector<Key<ColorSource>> color;
    std::vector<Key<bool>> visible;
};

struct RigAnimation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<PartTimeline> parts;
};

// One look of a figure: some palette slots recoloured (the others keep the palette's colour)
// and some parts that are hidden in the rest pose shown (a bell, a bow).
struct RigSkin {
    std::map<std::string, Color, std::less<>> colors;
    std::vector<bool> shows; // by part index
};

// A figure as data: bones, parts in drawing order, palette and skins, named animations.
class Rig {
  public:
    std::string name;
    std::vector<RigBone> bones;
    std::vector<RigPart> parts;
    std::map<std::string, Color, std::less<>> palette;
    std::map<std::string, RigSkin, std::less<>> skins;
    std::string defaultSkin;
    std::vector<RigAnimation> animations;

    int boneIndex(std::string_view boneName) const;
    int partIndex(std::string_view partName) const;
    const RigAnimation* animation(std::string_view animationName) const;
    bool hasSkin(std::string_view skin) const { return skins.find(skin) != skins.end(); }

    // The colour of a source for the figures wearing `skin` (empty: the default skin).
    Color resolve(const ColorSource& source, std::string_view skin) const;
    // Whether the part shows in the rest pose of a figure wearing `skin`.
    bool restVisible(std::size_t part, std::string_view skin) const;
};

} // namespace woolly
