/*
 * The sound manager is fetched before the wait starts; the flag is picked only when Decide runs.
 */
#include "tests/support/TestLevelOption.h"

namespace woolly {

void TestLevelOption::onFirstFrame() {
    fetchSoundManager();
    later<&TestLevelOption::Decide>(After);
}

void TestLevelOption::Decide() {
    if (IsRightOption)
        giveGreenFlag();
    else
        giveRedFlag();
}

} // namespace woolly
