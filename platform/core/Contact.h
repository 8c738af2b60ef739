#pragma once

#include <string>

namespace woolly {

class GameObject;

// A trigger contact as scripts see it: the other object's name and tag at the moment the
// overlap started.
struct Contact {
    GameObject* other = nullptr;
    std::string otherName;
    std::string otherTag;
};

} // namespace woolly
