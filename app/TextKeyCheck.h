#pragma once

#include <string>
#include <vector>

namespace woolly {

class SceneLibrary;
class TextTable;

// The data check of the texts the scenes and prefabs name: every `Text` whose `key` the text
// table lacks is one line naming the file and the place of the entry that set it.
std::vector<std::string> checkTextKeys(const TextTable& table, SceneLibrary& library);

} // namespace woolly
