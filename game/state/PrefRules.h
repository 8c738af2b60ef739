#pragma once

#include <string>

namespace woolly {

struct PrefEntry;

// What each stored key may hold. A value outside its key's range (a "Level" of 2147483647,
// negative coins, a gift meter that is not a number) is no state the game can reach; the
// store sets such an entry aside when it opens, as it does a damaged one, and the key reads
// as never written.
class PrefRules {
  public:
    // "" when the entry is one the game can have written, else what is wrong with it.
    static std::string check(const PrefEntry& entry);
};

} // namespace woolly
