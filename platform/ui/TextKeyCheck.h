#pragma once

#include <string>
#include <vector>

namespace woolly {

class Engine;
class SceneLibrary;

// The data check of the texts the scenes and prefabs name: every `Text` whose `key` the text
// table lacks is one line naming the file and the place of the entry that set it.
std::vector<std::string> checkTextKeys(Engine& engine, SceneLibrary& library);

} // namespace woolly
