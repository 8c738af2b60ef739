/*
 * Finds a rig's bones, parts and animations by scanning for the first matching name, and works out
 * what a skin changes in colour and rest visibility.
 */
#include "platform/skeletal/Rig.h"

namespace woolly {

int Rig::boneIndex(std::string_view boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int Rig::partIndex(std::string_view partName) const {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == partName) return static_cast<int>(i);
    return -1;
}

const RigAnimation* Rig::animation(std::string_view animationName) const {
    for (const auto& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

Color Rig::resolve(const ColorSource& source, std::string_view skin) const {
    // From here the skin's colour wins, then the palette's, then the source's own. An unknown skin
    // simply falls through to the palette.
    if (source.slot.empty()) return source.color;
    auto s = skins.find(skin.empty() ? std::string_view(defaultSkin) : skin);
    if (s != skins.end())
        if (auto c = s->second.colors.find(source.slot); c != s->second.colors.end()) return c->second;
    if (auto p = palette.find(source.slot); p != palette.end()) return p->second;
    return source.color;
}

bool Rig::restVisible(std::size_t part, std::string_view skin) const {
    // A skin can reveal a hidden part but not hide a visible one. Its list may be shorter than the
    // parts; an index past its end stays hidden.
    if (parts[part].visible) return true;
    auto s = skins.find(skin.empty() ? std::string_view(defaultSkin) : skin);
    return s != skins.end() && part < s->second.shows.size() && s->second.shows[part];
}

} // namespace woolly
