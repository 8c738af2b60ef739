// The option pictures of every stop on their buttons in the choice bubble, as the bubble
// draws them: how much of the button each covers and how its outline stands out from it.
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "tests/unit/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

using namespace woolly;
using namespace woolly::test;

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

float luminance(Rgb c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrastRatio(Rgb a, Rgb b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct PictureLook {
    double covered = 0;  // share of the button's area the picture visibly covers
    double outlined = 0; // share of the picture's edge that stands out from the button
    Rgb card;            // the card's colour behind the picture
};

// One option picture drawn on its button as the bubble draws it: the picture's sprite
// stretched over its rectangle, over the button's card (its colour at the card's middle).
// A pixel is covered where the picture changes the card by more than 40 in some channel; the
// picture's edge is the rim of its opaque part (alpha at least 0.9), and an edge pixel stands
// out where its contrast ratio with the card is at least 3 (as for graphics on the web).
PictureLook lookOf(const SpriteLibrary& sprites, GameObject& button, GameObject& picture, std::string* why) {
    PictureLook look;
    const auto* card = button.get<Image>();
    const auto* pic = picture.get<Image>();
    const Sprite* cardSprite = card ? sprites.find(card->sprite().name) : nullptr;
    const Sprite* picSprite = pic ? sprites.find(pic->sprite().name) : nullptr;
    if (!cardSprite || !picSprite) {
        *why = "no card or picture sprite";
        return look;
    }
    const Vec2 buttonSize = UIRect::sizeOf(button), picSize = UIRect::sizeOf(picture);
    auto cardRaster = cardSprite->rasterize(cardSprite->pixelsPerUnit);
    const std::uint8_t* mid = cardRaster->pixel(cardRaster->width() / 2, cardRaster->height() / 2);
    const Color tint = card->color();
    const Rgb cardRgb{mid[0] / 255.0f * tint.r, mid[1] / 255.0f * tint.g, mid[2] / 255.0f * tint.b};
    look.card = cardRgb;
    // The picture's raster at the size it is shown (its box stretched over the rectangle).
    const float ppu = picSize.x / picSprite->size.x;
    auto raster = picSprite->rasterize(ppu);
    const int w = raster->width(), h = raster->height();
    const float yScale = picSize.y / (h > 0 ? static_cast<float>(h) : 1.0f);
    std::vector<std::uint8_t> opaque(static_cast<std::size_t>(w * h));
    std::vector<Rgb> shown(static_cast<std::size_t>(w * h));
    int covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = raster->pixel(x, y);
            const float a = p[3] / 255.0f * pic->color().a;
            const Rgb over{p[0] / 255.0f * pic->color().r + cardRgb.r * (1 - a),
                           p[1] / 255.0f * pic->color().g + cardRgb.g * (1 - a),
                           p[2] / 255.0f * pic->color().b + cardRgb.b * (1 - a)};
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            shown[i] = over;
            opaque[i] = a >= 0.9f;
            const float d = std::max({std::fabs(over.r - cardRgb.r), std::fabs(over.g - cardRgb.g),
                                      std::fabs(over.b - cardRgb.b)});
            covered += d * 255 > 40;
        }
    look.covered = covered * yScale / (buttonSize.x * buttonSize.y);
    int rim = 0, standsOut = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            if (!opaque[i]) continue;
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 || !opaque[i - 1] ||
                              !opaque[i + 1] || !opaque[i - static_cast<std::size_t>(w)] ||
                              !opaque[i + static_cast<std::size_t>(w)];
            if (!edge) continue;
            ++rim;
            standsOut += contrastRatio(shown[i], cardRgb) >= 3.0f;
        }
    look.outlined = rim ? static_cast<double>(standsOut) / rim : 0;
    return look;
}

// A picture as a phone shows it (a button of about 60 px holds a picture of about 53 px): where
// it covers the card, and the mean colour of what it covers.
struct Small {
    std::vector<std::uint8_t> covered;
    Rgb mean;
};
constexpr int kSmall = 53;
Small smallOf(const Sprite& sprite, Rgb card) {
    Small out;
    auto raster = sprite.rasterize(kSmall / sprite.size.x);
    out.covered.assign(kSmall * kSmall, 0);
    double sum[3] = {};
    int n = 0;
    for (int y = 0; y < kSmall; ++y)
        for (int x = 0; x < kSmall; ++x) {
            const std::uint8_t* p =
                raster->pixel(std::min(x, raster->width() - 1),
                              std::min(y * raster->height() / kSmall, raster->height() - 1));
            const float a = p[3] / 255.0f;
            const Rgb over{p[0] / 255.0f + card.r * (1 - a), p[1] / 255.0f + card.g * (1 - a),
                           p[2] / 255.0f + card.b * (1 - a)};
            const float d = std::max(
                {std::fabs(over.r - card.r), std::fabs(over.g - card.g), std::fabs(over.b - card.b)});
            if (d * 255 <= 40) continue;
            out.covered[static_cast<std::size_t>(y * kSmall + x)] = 1;
            sum[0] += over.r, sum[1] += over.g, sum[2] += over.b;
            ++n;
        }
    if (n)
        out.mean = {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
                    static_cast<float>(sum[2] / n)};
    return out;
}

// Two pictures are told apart at that size when their shapes overlap by less than 70 % of
// what they cover together, or their colours differ by more than 0.15 in some channel.
bool toldApart(const Small& a, const Small& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.covered.size(); ++i) {
        both += a.covered[i] && b.covered[i];
        either += a.covered[i] || b.covered[i];
    }
    const double overlap = either ? static_cast<double>(both) / either : 1;
    const float colour = std::max(
        {std::fabs(a.mean.r - b.mean.r), std::fabs(a.mean.g - b.mean.g), std::fabs(a.mean.b - b.mean.b)});
    return overlap < 0.7 || colour > 0.15f;
}

} // namespace

// Each option picture of each stop, on its button in the choice bubble: it covers at least
// 30 % of the button (on a phone a button is about 60 px, and a thin drawing there reads as
// nothing) and at least 80 % of its outline stands out from the card (a white bone on a white
// card does not); and the two pictures of a stop are told apart at a phone's size.
TEST(OptionPictures, EachCoversThirtyPercentOfItsButtonStandsOutAndDiffersFromTheOther) {
    GameHarness g;
    const SpriteLibrary* sprites = Renderer::of(g.engine).sprites();
    ASSERT_NE(sprites, nullptr);
    std::ostringstream faults;
    g.start("Level1");
    for (int n = 1; n <= 20; ++n) {
        if (n > 1) {
            g.engine.loadScene("Level" + std::to_string(n));
            g.seconds(2.0 / 60);
        }
        GameObject* holder = nullptr;
        if (GameObject* bubble = g.gm().object().child(0))
            if (GameObject* inner = bubble->child(0)) holder = inner->child(3);
        ASSERT_NE(holder, nullptr) << n;
        for (const std::string& stop : g.stops()) {
            GameObject* panel = nullptr;
            for (std::size_t i = 0; i < holder->childCount(); ++i)
                if (holder->childAt(i)->name() == stop) panel = holder->childAt(i);
            ASSERT_NE(panel, nullptr) << stop;
            std::vector<Small> small;
            for (std::size_t b = 0; b < 2; ++b) {
                GameObject* button = panel->childAt(b);
                GameObject* picture = button ? button->child(0) : nullptr;
                ASSERT_NE(picture, nullptr) << stop;
                std::string why;
                const PictureLook look = lookOf(*sprites, *button, *picture, &why);
                const std::string name = picture->get<Image>() ? picture->get<Image>()->sprite().name : "";
                if (!why.empty()) {
                    faults << stop << " " << name << ": " << why << "\n";
                    continue;
                }
                small.push_back(smallOf(*sprites->find(name), look.card));
                if (look.covered < 0.30 || look.outlined < 0.80)
                    faults << stop << " " << name << ": covers " << std::lround(look.covered * 100)
                           << " % of its button, " << std::lround(look.outlined * 100)
                           << " % of its outline stands out\n";
            }
            if (small.size() == 2 && !toldApart(small[0], small[1]))
                faults << stop << ": its two pictures look alike at " << kSmall << " px\n";
        }
    }
    EXPECT_EQ(faults.str(), "");
}

// Two stops never offer the same two pictures: a player who met the pair once would take the
// second stop for the first (the pliers and the mallet stood at a fence in two levels).
TEST(OptionPictures, NoTwoStopsOfferTheSamePair) {
    GameHarness g;
    std::map<std::pair<std::string, std::string>, std::string> seen;
    std::ostringstream faults;
    g.start("Level1");
    for (int n = 1; n <= 20; ++n) {
        if (n > 1) {
            g.engine.loadScene("Level" + std::to_string(n));
            g.seconds(2.0 / 60);
        }
        GameObject* holder = nullptr;
        if (GameObject* bubble = g.gm().object().child(0))
            if (GameObject* inner = bubble->child(0)) holder = inner->child(3);
        ASSERT_NE(holder, nullptr) << n;
        for (const std::string& stop : g.stops()) {
            std::vector<std::string> names;
            for (std::size_t i = 0; i < holder->childCount(); ++i) {
                GameObject* panel = holder->childAt(i);
                if (panel->name() != stop) continue;
                for (std::size_t b = 0; b < 2; ++b) {
                    GameObject* picture = panel->childAt(b) ? panel->childAt(b)->child(0) : nullptr;
                    Image* image = picture ? picture->get<Image>() : nullptr;
                    names.push_back(image ? image->sprite().name : "");
                }
            }
            ASSERT_EQ(names.size(), 2u) << stop;
            const auto pair = std::minmax(names[0], names[1]);
            const auto [it, fresh] = seen.try_emplace({pair.first, pair.second}, stop);
            if (!fresh)
                faults << stop << " offers " << pair.first << " and " << pair.second << " as " << it->second
                       << " does\n";
        }
    }
    EXPECT_EQ(faults.str(), "");
}
