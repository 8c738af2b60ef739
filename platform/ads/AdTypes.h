#pragma once

#include <cstdint>
#include <string>

namespace woolly {

// The three kinds of ad the game shows. Their names are the `kind` of the `ad` trace line.
enum class AdKind { Banner, Interstitial, Rewarded };

inline const char* adKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Banner:
        return "banner";
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Rewarded:
        return "rewarded";
    }
    return "?";
}

// What the game sends with a load. The game asks for plain ads only: no targeting, no extras.
struct AdRequest {
    static AdRequest plain() { return {}; }
};

// Why a load failed. The game never reads it beyond logging.
struct AdError {
    enum class Cause { NoFill, Offline, BadUnitId };
    Cause cause = Cause::NoFill;
    std::string message;
};

// What a watched rewarded video pays, as the network reports it. The game grants by the
// reward name it asked for, not by this.
struct AdReward {
    std::string type;
    std::int32_t amount = 0;
};

// Where a banner sits on the screen.
enum class BannerPlace { Top, Bottom };

// A banner's size in canvas units.
struct BannerSize {
    float width = 0;
    float height = 0;

    // The anchored strip for a screen of the given size, in its current orientation: the
    // given width, and a height of a tenth of the screen's height when the screen lies on its
    // side (landscape), a sixteenth when it stands (portrait), never below 50 units.
    static BannerSize anchoredAdaptive(float width, float screenWidth, float screenHeight) {
        const bool landscape = screenWidth >= screenHeight;
        float height = landscape ? screenHeight / 10 : screenHeight / 16;
        if (height < 50) height = 50;
        return {width, height};
    }
};

} // namespace woolly
