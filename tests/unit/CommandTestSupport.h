#pragma once

// Runs a shell command for tests that start the game binary as players or scripts would.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace woolly::test {

// The command's standard output; `status` gets its exit status (-1 when it could not start).
inline std::string runCommand(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 512> buf{};
    while (p && fgets(buf.data(), buf.size(), p))
        out += buf.data();
    *status = p ? WEXITSTATUS(pclose(p)) : -1;
    return out;
}

} // namespace woolly::test
