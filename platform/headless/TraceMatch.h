#pragma once

#include "platform/headless/RunnerScript.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace woolly {

// Whether one trace line is of type `event` and has every field of `conditions` with the
// value the script wrote, compared the way the trace writes it:
//  - a number field: V read as a number (`speed=2` matches 2 and 2.0). Integers compare
//    exactly; a fractional field was written from a 32-bit float, so it compares as a
//    32-bit float (`volume=0.45` matches 0.45).
//  - a boolean field: V is `true` or `false`.
//  - a string field: V without quotes, exactly.
//  - a null field: V is `null`.
//  - an object or array field, or a missing one: never matches.
// Our own addition to the trace reading rules: a dot reaches into an object field, so
// `values.Coins=200` checks the `Coins` entry of a `prefs` line's `values`. A key that
// itself holds a dot is found first as it stands, then split at its dots from the left.
bool traceLineMatches(const nlohmann::json& line, const std::string& event,
                      const std::vector<Condition>& conditions);

} // namespace woolly
