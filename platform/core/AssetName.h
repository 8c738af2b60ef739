#pragma once

#include <string>
#include <string_view>

namespace woolly {

// The rule every name of an asset in data follows (a scene, prefab, clip, controller, rig):
// path segments below its folder joined by '/', none empty, "." or "..", no leading '/' and no
// backslash, so that a name never reaches a file outside the asset folder.
class AssetName {
  public:
    // "" for a name that follows the rule, else what is wrong with it.
    static std::string problem(std::string_view name);
};

} // namespace woolly
