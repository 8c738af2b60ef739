// Where the actors of each level stand at each stop's moments: the lowest drawn point of every
// animal and person on screen against the road the sheep stands on. An actor that flies, hangs,
// climbs or stands on something drawn is named, with where it may be, in
// tests/fixtures/staging.json.
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace woolly;
using namespace woolly::test;

namespace {

// The lowest drawn point (world y) of every live actor with a figure (a skeletal animation)
// whose parts are on screen, by the actor's name; the sheep among them.
std::map<std::string, float> lowestPoints(GameHarness& g) {
    std::map<std::string, float> lowest;
    const SpriteLibrary* sprites = Renderer::of(g.engine).sprites();
    Camera* camera = Camera::main(g.engine);
    if (!sprites || !camera) return lowest;
    const float camX = camera->object().position().x;
    const float halfW = 5.0f * 16 / 9 + 0.5f;
    Renderer::of(g.engine).spriteRenderers().forEach([&](SpriteRenderer& r) {
        if (r.sprite().empty() || r.color().a < 0.05f) return;
        const Sprite* sprite = sprites->find(r.sprite().name);
        if (!sprite) return;
        GameObject* actor = &r.object();
        while (actor && !actor->get<SkeletalAnimation>())
            actor = actor->parent();
        if (!actor) return;
        const Affine2 m = r.object().worldMatrix();
        const float x0 = -sprite->pivot.x * sprite->size.x, y0 = -sprite->pivot.y * sprite->size.y;
        for (Vec2 corner : {Vec2{x0, y0}, Vec2{x0 + sprite->size.x, y0}, Vec2{x0, y0 + sprite->size.y},
                            Vec2{x0 + sprite->size.x, y0 + sprite->size.y}}) {
            const Vec2 p = m.apply(corner);
            if (std::fabs(p.x - camX) > halfW) continue;
            auto [it, fresh] = lowest.try_emplace(actor->name(), p.y);
            if (!fresh) it->second = std::min(it->second, p.y);
        }
    });
    return lowest;
}

// An actor allowed off the road at some moments of a level, from the fixture.
struct OffRoad {
    std::string actor;
    std::vector<std::string> moments; // none: every moment
    float lo = 0, hi = 0;
};

std::vector<OffRoad> offRoadIn(int level) {
    std::vector<OffRoad> out;
    std::ifstream in(std::string(WOOLLY_TEST_DIR) + "/fixtures/staging.json");
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) return out;
    for (const auto& e : data["offRoad"]) {
        if (e["level"].get<int>() != level) continue;
        OffRoad o;
        o.actor = e["actor"].get<std::string>();
        if (e.contains("moments")) o.moments = e["moments"].get<std::vector<std::string>>();
        o.lo = e["lowest"][0].get<float>();
        o.hi = e["lowest"][1].get<float>();
        out.push_back(o);
    }
    return out;
}

// An actor stands on the road when its lowest drawn point is within this of the sheep's at
// the level's first stop (the figures' boxes reach a little below their feet, alike).
constexpr float kOnRoad = 0.2f;

class Staging : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(Staging, ActorsStandOnTheRoadAtEveryMomentOfEveryStop) {
    const std::string level = "Level" + std::to_string(GetParam());
    std::ostringstream faults;
    std::vector<std::string> stops;
    {
        GameHarness g;
        g.start(level);
        stops = g.stops();
    }
    const std::vector<OffRoad> offRoad = offRoadIn(GetParam());
    float road = 0;
    bool roadKnown = false;
    auto look = [&](GameHarness& g, const std::string& moment) {
        const auto lowest = lowestPoints(g);
        if (!roadKnown) {
            GameObject* sheep = g.gm().MainSheep.get();
            ASSERT_NE(sheep, nullptr);
            ASSERT_TRUE(lowest.count(sheep->name())) << moment;
            road = lowest.at(sheep->name());
            roadKnown = true;
        }
        for (const auto& [name, y] : lowest) {
            const OffRoad* allowed = nullptr;
            for (const OffRoad& o : offRoad)
                if (o.actor == name && (o.moments.empty() || std::any_of(o.moments.begin(), o.moments.end(),
                                                                         [&](const std::string& m) {
                                                                             return moment.rfind(m, 0) == 0;
                                                                         })))
                    allowed = &o;
            const bool fine =
                allowed ? (y >= allowed->lo && y <= allowed->hi) : std::fabs(y - road) <= kOnRoad;
            if (!fine)
                faults << moment << ": " << name << " reaches down to " << y << ", the road is at " << road
                       << "\n";
        }
    };
    // wrongAt: the stop where the wrong option is chosen (stops.size() for none)
    for (std::size_t wrongAt = 0; wrongAt <= stops.size(); ++wrongAt) {
        GameHarness g;
        g.start(level);
        for (std::size_t k = 0; k < stops.size(); ++k) {
            ASSERT_TRUE(g.untilStop(stops[k])) << stops[k];
            g.seconds(1.25);
            if (wrongAt == stops.size()) look(g, stops[k] + "/halt");
            const bool right = k != wrongAt;
            ASSERT_TRUE(g.choose(right));
            if (wrongAt == stops.size() || !right) {
                double at = 0;
                for (double t : {0.6, 1.5, 2.5}) {
                    g.seconds(t - at);
                    at = t;
                    look(g, stops[k] + (right ? "/right@" : "/wrong@") + std::to_string(t).substr(0, 3));
                }
            }
            if (!right) break;
        }
    }
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Staging, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });
