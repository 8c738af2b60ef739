#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace woolly {

// One line of a message for developers (standard error). Text taken from a file or a command
// line may hold a NUL byte, which would end the line early where it is printed as a C string:
// it is shown as `\0`, and the rest of the line follows.
class MessageLine {
  public:
    static std::string shown(std::string_view text);
    // Writes `text` and a newline.
    static void print(std::FILE* out, std::string_view text);
};

} // namespace woolly
