// The runner script parser: any text is either a list of checked actions or one error line.
#include "platform/headless/RunnerScript.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const woolly::ParsedScript script = woolly::parseRunnerScript(text, "fuzz.txt");
    // Exactly one of the two, and an error is one line.
    if (!script.error.empty() && !script.actions.empty()) std::abort();
    if (script.error.find('\n') != std::string::npos) std::abort();
    return 0;
}
