#pragma once

#include "platform/ads/AdTypes.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

// The ad unit identifiers of the game's advertising account, one per kind of ad, read from
// assets/config/ads.json:
//
//     { "banner": "ca-app-pub-0000000000000000/1111111111", "interstitial": "...", "rewarded": "..." }
//
// A unit identifier is 38 characters: "ca-app-pub-", the 16-digit account number, "/" and the
// 10-digit unit number. A key that is missing or not of that form is a problem (one line
// naming the file and the key) and leaves that kind without a unit, so its loads fail.
class AdUnitConfig {
  public:
    static constexpr std::size_t kUnitIdLength = 38;
    static bool isWellFormedUnitId(std::string_view id);

    // `fileName` is how problems name the file.
    static AdUnitConfig fromText(std::string_view text, const std::string& fileName,
                                 std::vector<std::string>* problems);
    static AdUnitConfig fromFile(const std::filesystem::path& path, const std::string& fileName,
                                 std::vector<std::string>* problems);

    // The well-formed unit identifier of that kind, or "" when the file gave none.
    const std::string& unitId(AdKind kind) const { return units_[static_cast<std::size_t>(kind)]; }
    void setUnitId(AdKind kind, std::string id) { units_[static_cast<std::size_t>(kind)] = std::move(id); }

  private:
    std::array<std::string, 3> units_;
};

} // namespace woolly
