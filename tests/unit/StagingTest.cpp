// Where the actors and props of each level stand at each stop's moments: the lowest drawn point
// of every animal and person on screen, and of the props named in tests/fixtures/staging.json,
// against the road the sheep stands on. An actor that flies, hangs, climbs or stands on
// something drawn is named there, with where it may be. The same file names each level's
// obstacles: while the sheep walks, its drawn box never overlaps one still standing on the road.
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

#include <algorithm>
#include <climits>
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

// The drawn box (world units) of an object with everything under it: the sprites shown.
struct Box {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool empty = true;
    void add(Vec2 p) {
        if (empty) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            empty = false;
            return;
        }
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
};

bool under(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The lowest and highest drawing order of the sprites shown under an object.
std::pair<int, int> drawingOrders(GameHarness& g, const GameObject* root) {
    std::pair<int, int> range{INT32_MAX, INT32_MIN};
    Renderer::of(g.engine).spriteRenderers().forEach([&](SpriteRenderer& r) {
        if (r.sprite().empty() || r.color().a < 0.05f || !under(&r.object(), root)) return;
        range.first = std::min(range.first, static_cast<int>(r.sortingOrder()));
        range.second = std::max(range.second, static_cast<int>(r.sortingOrder()));
    });
    return range;
}

Box drawnBox(GameHarness& g, const GameObject* root) {
    Box box;
    const SpriteLibrary* sprites = Renderer::of(g.engine).sprites();
    if (!sprites || !root) return box;
    Renderer::of(g.engine).spriteRenderers().forEach([&](SpriteRenderer& r) {
        if (r.sprite().empty() || r.color().a < 0.05f || !under(&r.object(), root)) return;
        const Sprite* sprite = sprites->find(r.sprite().name);
        if (!sprite) return;
        const Affine2 m = r.object().worldMatrix();
        const float x0 = -sprite->pivot.x * sprite->size.x, y0 = -sprite->pivot.y * sprite->size.y;
        for (Vec2 corner : {Vec2{x0, y0}, Vec2{x0 + sprite->size.x, y0}, Vec2{x0, y0 + sprite->size.y},
                            Vec2{x0 + sprite->size.x, y0 + sprite->size.y}})
            box.add(m.apply(corner));
    });
    return box;
}

// An actor or prop allowed off the road at some moments of a level, from the fixture.
struct OffRoad {
    std::string actor;
    std::vector<std::string> moments; // none: every moment
    float lo = 0, hi = 0;
    float widest = 0;      // props: the widest its drawn box may be there (0: any)
    std::string drawnOver; // props: an object it is drawn in front of there (empty: any)
};

nlohmann::json fixture() {
    std::ifstream in(std::string(WOOLLY_TEST_DIR) + "/fixtures/staging.json");
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<OffRoad> entriesIn(int level, const char* list, const char* nameKey) {
    std::vector<OffRoad> out;
    const nlohmann::json data = fixture();
    if (data.is_discarded() || !data.contains(list)) return out;
    for (const auto& e : data[list]) {
        if (e["level"].get<int>() != level) continue;
        OffRoad o;
        o.actor = e[nameKey].get<std::string>();
        if (e.contains("moments")) o.moments = e["moments"].get<std::vector<std::string>>();
        o.lo = e["lowest"][0].get<float>();
        o.hi = e["lowest"][1].get<float>();
        o.widest = e.value("widest", 0.0f);
        o.drawnOver = e.value("drawnOver", std::string());
        out.push_back(o);
    }
    return out;
}

std::vector<OffRoad> offRoadIn(int level) {
    return entriesIn(level, "offRoad", "actor");
}
std::vector<OffRoad> propsIn(int level) {
    return entriesIn(level, "props", "prop");
}

// The objects that block the road at a level's stops, from the fixture.
std::vector<std::string> obstaclesIn(int level) {
    std::vector<std::string> out;
    const nlohmann::json data = fixture();
    if (data.is_discarded() || !data.contains("obstacles")) return out;
    for (const auto& e : data["obstacles"])
        if (e["level"].get<int>() == level) out.push_back(e["object"].get<std::string>());
    return out;
}

bool holdsAt(const OffRoad& o, const std::string& moment) {
    return o.moments.empty() || std::any_of(o.moments.begin(), o.moments.end(),
                                            [&](const std::string& m) { return moment.rfind(m, 0) == 0; });
}

// An actor stands on the road when its lowest drawn point is within this of the sheep's at
// the level's first stop (the figures' boxes reach a little below their feet, alike).
constexpr float kOnRoad = 0.2f;
// Two drawn boxes touch, not overlap, while they share less than this across and up.
constexpr float kTouch = 0.15f;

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
    const std::vector<OffRoad> props = propsIn(GetParam());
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
                if (o.actor == name && holdsAt(o, moment)) allowed = &o;
            const bool fine =
                allowed ? (y >= allowed->lo && y <= allowed->hi) : std::fabs(y - road) <= kOnRoad;
            if (!fine)
                faults << moment << ": " << name << " reaches down to " << y << ", the road is at " << road
                       << "\n";
        }
        // A named prop stands on the road unless its entry for the moment says where it may be.
        std::map<std::string, bool> seen;
        for (const OffRoad& p : props) {
            if (seen[p.actor]) continue;
            const OffRoad* rule = nullptr;
            for (const OffRoad& o : props)
                if (o.actor == p.actor && holdsAt(o, moment)) rule = &o;
            if (!rule) continue;
            seen[p.actor] = true;
            const Box box = drawnBox(g, g.find(p.actor));
            if (box.empty) continue;
            if (box.y0 < rule->lo || box.y0 > rule->hi)
                faults << moment << ": " << p.actor << " reaches down to " << box.y0 << ", not within "
                       << rule->lo << " .. " << rule->hi << "\n";
            if (rule->widest > 0 && box.x1 - box.x0 > rule->widest)
                faults << moment << ": " << p.actor << " is " << box.x1 - box.x0 << " wide, at most "
                       << rule->widest << "\n";
            if (!rule->drawnOver.empty()) {
                GameObject* other = g.find(rule->drawnOver);
                if (!other) {
                    faults << moment << ": " << rule->drawnOver << " is not there\n";
                } else if (drawingOrders(g, g.find(p.actor)).first <= drawingOrders(g, other).second) {
                    faults << moment << ": " << p.actor << " is drawn behind " << rule->drawnOver << "\n";
                }
            }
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

// Along the road with every right option: on each frame the sheep walks, its drawn box against
// each obstacle still standing on the road (its lowest point there). An obstacle that the right
// option clears must be gone, moved off the road or lifted clear before the sheep comes.
TEST_P(Staging, TheSheepNeverWalksThroughAnObstacleStillStanding) {
    const std::vector<std::string> obstacles = obstaclesIn(GetParam());
    if (obstacles.empty()) GTEST_SKIP() << "no obstacles named for this level";
    GameHarness g;
    g.start("Level" + std::to_string(GetParam()));
    const std::vector<std::string> stops = g.stops();
    std::ostringstream faults;
    std::map<std::string, bool> reported;
    float road = 0;
    bool roadKnown = false;
    std::size_t next = 0;
    const std::string stopLine = "\"ev\":\"stop\",\"phase\":\"";
    std::size_t lineSeen = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        g.engine.advanceFrame();
        const auto& lines = g.engine.trace().lines();
        bool halted = false, over = false;
        for (; lineSeen < lines.size(); ++lineSeen) {
            halted |= next < stops.size() &&
                      lines[lineSeen].find(stopLine + stops[next] + "\"") != std::string::npos;
            over |= lines[lineSeen].find("\"name\":\"clear\",\"shown\":true") != std::string::npos;
        }
        if (over) break;
        GameObject* sheep = g.gm().MainSheep.get();
        if (!sheep) continue;
        if (halted) {
            const Box at = drawnBox(g, sheep);
            if (!roadKnown && !at.empty) road = at.y0, roadKnown = true;
            g.seconds(1.25);
            ASSERT_TRUE(g.choose(true)) << stops[next];
            ++next;
            continue;
        }
        if (!roadKnown || !g.gm().IsWalking) continue;
        const Box s = drawnBox(g, sheep);
        for (const std::string& name : obstacles) {
            const Box o = drawnBox(g, g.find(name));
            if (o.empty || reported[name] || std::fabs(o.y0 - road) > kOnRoad) continue;
            const float dx = std::min(s.x1, o.x1) - std::max(s.x0, o.x0);
            const float dy = std::min(s.y1, o.y1) - std::max(s.y0, o.y0);
            if (dx > kTouch && dy > kTouch) {
                faults << "after " << (next ? stops[next - 1] : std::string("the start")) << ": the sheep ("
                       << s.x0 << " .. " << s.x1 << ") walks through " << name << " (" << o.x0 << " .. "
                       << o.x1 << ")\n";
                reported[name] = true;
            }
        }
    }
    EXPECT_EQ(next, stops.size()) << "the sheep did not reach every stop";
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Staging, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });
