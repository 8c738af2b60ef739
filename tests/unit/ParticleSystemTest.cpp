// Particle systems: emission counts, life after stop, determinism and the headless twin.
#include "platform/particles/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/particles/ParticleWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace woolly {
namespace {

using nlohmann::json;

// A recipe that breaks the rules fails the calling test, with its text in the message, but EXPECT
// lets the test run on with whatever the parser returned. Text that is not JSON throws from
// json::parse before that check.
EmitterRecipe recipe(const std::string& name, const std::string& text) {
    std::string error;
    EmitterRecipe r = parseEmitterRecipe(json::parse(text), name, &error);
    EXPECT_EQ(error, "") << text;
    return r;
}

// An engine at 60 frames a second (seeded) with a particle world; `simulate` off is the
// headless twin.
struct ParticleRig {
    Engine engine;
    // Not owned here: the engine takes the world in addSystem, so the pointer is good for as long
    // as `engine` lives.
    ParticleWorld* world;
    explicit ParticleRig(bool simulate = true, std::uint64_t seed = 7)
        : engine([seed] {
              EngineSettings s;
              s.seed = seed;
              return s;
          }()) {
        world =
            engine.addSystem(std::make_unique<ParticleWorld>(std::make_unique<EmitterLibrary>(), simulate));
        // Needed by the unknown effect test, which reads its warning back from the trace lines.
        engine.trace().setEnabled(true);
        engine.advanceFrame(); // game time 0
    }
    // Adds the recipe to the library first, then names it on a new emitter, because play() looks
    // the effect up by name. The emitter starts within the current frame, but its particles come
    // only once frames() is called.
    ParticleSystem* system(const std::string& text, bool play = true) {
        // The number is the count of recipes already in the library, so two effects in one rig, as
        // in the gravity and drag test, do not overwrite each other.
        const std::string name = "effect" + std::to_string(world->library().names().size());
        world->library().add(recipe(name, text));
        auto* s = engine.createObject("Emitter")->add<ParticleSystem>();
        s->effect = name;
        if (play) s->play();
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame();
    }
};

TEST(ParticleEmission, BurstsAndRatesEmitTheirCounts) {
    struct Case {
        const char* name;
        const char* recipe;
        int frames; // after the start frame
        std::size_t alive;
    };
    // At 60 frames a second the burst at 0.5 s falls due on frame 30, hence 5 particles at frame
    // 29 and 5 + 7 = 12 at frame 30. The 0.25 s loop starts at 0, 0.25, 0.5, 0.75 and 1 s, which
    // gives 5 bursts of 3. In the last case 60 a second living 0.5 s levels off at 30, however
    // long it runs.
    const Case cases[] = {
        {"a burst at the start", R"({"burst": 20, "lifetime": 5})", 0, 20},
        {"bursts at their times",
         R"({"bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 7}], "lifetime": 5})", 29, 5},
        {"the second burst due",
         R"({"bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 7}], "lifetime": 5})", 30, 12},
        {"a rate over a second", R"({"rate": 30, "duration": 2, "lifetime": 5})", 60, 30},
        {"a burst each loop", R"({"burst": 3, "duration": 0.25, "loop": true, "lifetime": 5})", 60, 15},
        {"no more than the cap", R"({"burst": 50, "maxParticles": 20, "lifetime": 5})", 0, 20},
        {"the old die as the new come", R"({"rate": 60, "duration": 9, "lifetime": 0.5})", 120, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleRig rig;
        ParticleSystem* s = rig.system(c.recipe);
        rig.frames(1 + c.frames); // the start frame's late step emits the bursts at time 0
        // The margin of one particle allows for a rate or a death falling on either side of a
        // frame boundary. The smallest burst here is 3, so a missing or doubled burst still fails.
        // The sizes are unsigned, so they become doubles before they are subtracted.
        EXPECT_NEAR(static_cast<double>(s->simulation().particles().size()), static_cast<double>(c.alive),
                    1.0);
    }
}

TEST(ParticleLife, StopEndsEmissionAndPlayingLastsUntilTheLastParticleDies) {
    for (bool simulate : {true, false}) {
        SCOPED_TRACE(simulate ? "simulated" : "headless");
        ParticleRig rig(simulate);
        // A looping effect never ends by itself, so whatever ends it below is the stop.
        ParticleSystem* s = rig.system(R"({"rate": 40, "loop": true, "lifetime": [0.2, 0.5]})");
        rig.frames(60);
        ASSERT_TRUE(s->isPlaying());
        s->stop();
        EXPECT_FALSE(s->isEmitting());
        EXPECT_TRUE(s->isPlaying()) << "particles are still out";
        // Taken right after the stop and compared at the end. It counts particles emitted so far,
        // not those alive, so deaths do not lower it.
        const std::size_t emitted = s->simulation().emittedCount();
        // The last to die: simulated, the particle with the most life left; headless, the
        // last one emitted at the longest lifetime (a frame ago at most).
        float left = 0.5f;
        if (simulate) {
            left = 0;
            for (const auto& p : s->simulation().particles())
                left = std::max(left, p.lifetime - p.age);
        }
        // For the headless twin this is 0.5 * 60 = 30: it must still play after 29 frames (0.483
        // s) and be done after 31 (0.517 s). The simulated run brackets its own longest-lived
        // particle in the same way.
        const int lastFrame = static_cast<int>(left * 60); // frames while it still lives
        rig.frames(lastFrame - 1);
        EXPECT_TRUE(s->isPlaying());
        // The twin keeps no particles at all, so its bound is exactly zero even while it still
        // counts as playing.
        EXPECT_LE(s->simulation().particles().size(), simulate ? 5u : 0u) << "most have died";
        rig.frames(2);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->simulation().emittedCount(), emitted) << "nothing emitted after the stop";
        EXPECT_TRUE(s->simulation().particles().empty());
        // The world keeps its own count of playing systems, so this fails if a finished one stays
        // registered there.
        EXPECT_EQ(rig.world->playingSystems(), 0u) << "a finished system is let go";
    }
}

TEST(ParticleLife, AOneCycleEffectStopsEmittingByItselfAndPlaysOnWhileParticlesLive) {
    ParticleRig rig;
    ParticleSystem* s = rig.system(R"({"rate": 20, "duration": 0.5, "lifetime": 1})");
    // The start frame and 30 more make 0.5 s, the whole duration. Particles from the end of it
    // live one second longer, so the effect has stopped emitting but still plays.
    rig.frames(31);
    EXPECT_FALSE(s->isEmitting());
    EXPECT_TRUE(s->isPlaying());
    // Frame 91 is 1.5 s after the start: 0.5 s of emission plus the full second of life of the
    // last particle.
    rig.frames(60);
    EXPECT_FALSE(s->isPlaying());
}

TEST(ParticleLife, DisablingClearsTheEffectAtOnce) {
    ParticleRig rig;
    ParticleSystem* s = rig.system(R"({"burst": 10, "lifetime": 5})");
    rig.frames(2);
    // The burst would live 5 s and no frame runs before the checks, so neither ageing nor a later
    // update can be what empties the effect.
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->simulation().particles().empty());
}

TEST(ParticleLife, PlayOnStartPlaysWhenEnabled) {
    ParticleRig rig;
    rig.world->library().add(recipe("puff", R"({"burst": 4})"));
    GameObject* obj = rig.engine.createObject("Puff");
    // The component joins an inactive object, so the effect name is in place before the first
    // enabling, which is what triggers playOnStart.
    obj->setActive(false);
    auto* s = obj->add<ParticleSystem>();
    s->effect = "puff";
    EXPECT_FALSE(s->isPlaying());
    obj->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->playOnStart = false;
    // Switching off ends the first play, so the check after switching on again sees only what the
    // second enabling does with playOnStart off.
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_FALSE(s->isPlaying());
}

// A blast is several effects on one object and its children: with PlayChildren, playing and
// stopping the root plays and stops each child's effect (not a grandchild's); without it the
// children stay as they are.
TEST(ParticleLife, PlayChildrenPlaysAndStopsTheEffectsOfTheChildren) {
    for (bool together : {true, false}) {
        SCOPED_TRACE(together);
        ParticleRig rig;
        rig.world->library().add(recipe("fire", R"({"rate": 50, "loop": true, "lifetime": 0.2})"));
        GameObject* root = rig.engine.createObject("Blast");
        auto* fire = root->add<ParticleSystem>();
        fire->effect = "fire";
        // Off on every emitter in this test, so that only the explicit play() calls can start one.
        fire->playOnStart = false;
        fire->playChildren = together;
        std::vector<ParticleSystem*> parts;
        for (const char* name : {"Smoke", "Sparks"}) {
            auto* p = rig.engine.createObject(name, root)->add<ParticleSystem>();
            p->effect = "fire";
            p->playOnStart = false;
            parts.push_back(p);
        }
        // Smoke is the parent here, which makes this the root's grandchild and tests that
        // playChildren reaches one level down only.
        auto* deeper =
            rig.engine.createObject("Deeper", parts[0]->object().ref().get())->add<ParticleSystem>();
        deeper->effect = "fire";
        deeper->playOnStart = false;
        fire->play();
        for (ParticleSystem* p : parts)
            EXPECT_EQ(p->isEmitting(), together);
        EXPECT_FALSE(deeper->isEmitting());
        fire->stop();
        // Says something only when `together` is true; otherwise the children were never started.
        for (ParticleSystem* p : parts)
            EXPECT_FALSE(p->isEmitting());
        if (!together) continue;
        parts[1]->play(); // a child played alone: the root is not started by it
        EXPECT_FALSE(fire->isEmitting());
    }
}

TEST(ParticleLife, UnknownEffectIsReportedOnceAndPlaysNothing) {
    ParticleRig rig;
    auto* s = rig.engine.createObject("Emitter")->add<ParticleSystem>();
    s->effect = "no-such-effect";
    // Two tries with the same unknown name: the second must stay silent, which the count below
    // checks.
    s->play();
    s->play();
    EXPECT_FALSE(s->isPlaying());
    int warns = 0;
    // Adds one for each trace line that holds the name, whatever kind of line it is, so any other
    // trace of this effect name would also raise the count.
    for (const auto& l : rig.engine.trace().lines())
        warns += l.find("no-such-effect") != std::string::npos;
    EXPECT_EQ(warns, 1);
}

// Runs a recipe in which nearly every property has a random range and flattens six numbers per
// living particle into one list. After 45 frames (0.75 s) the shortest-lived have already died, so
// the length of the list depends on the seed too.
std::vector<float> snapshot(std::uint64_t seed) {
    ParticleRig rig(true, seed);
    ParticleSystem* s = rig.system(R"({"rate": 50, "loop": true, "lifetime": [0.5, 1.5], "speed": [1, 4],
        "spread": 120, "gravity": 5, "radius": 0.3, "spin": [-90, 90], "sizeScale": [0.5, 1.5],
        "tints": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]})");
    rig.frames(45);
    std::vector<float> out;
    for (const auto& p : s->simulation().particles())
        out.insert(out.end(), {p.position.x, p.position.y, p.velocity.x, p.rotation, p.sizeScale, p.tint.g});
    return out;
}

TEST(ParticleRandomness, TheSameSeedGivesTheSameParticles) {
    const auto a = snapshot(11);
    // Two empty lists would be equal, so without this the next check could pass with no particles
    // at all.
    EXPECT_FALSE(a.empty());
    // Compares floats exactly: the same seed must give the same draws in the same order and the
    // same arithmetic, not merely close values.
    EXPECT_EQ(a, snapshot(11));
    EXPECT_NE(a, snapshot(12));
}

TEST(ParticleRandomness, TheHeadlessTwinDrawsNoRandomNumbersAndCountsTheSame) {
    const char* effect = R"({"rate": 30, "bursts": [{"time": 0, "count": 8}], "loop": true, "duration": 0.5,
        "lifetime": [0.2, 0.6], "speed": [1, 2]})";
    ParticleRig headless(false, 5);
    ParticleRig simulated(true, 5);
    ParticleSystem* h = headless.system(effect);
    ParticleSystem* s = simulated.system(effect);
    headless.frames(90);
    simulated.frames(90);
    // Lifetimes are random in the simulated run, yet the count must match exactly, because
    // emission depends on time and not on draws.
    EXPECT_EQ(h->simulation().emittedCount(), s->simulation().emittedCount());
    EXPECT_TRUE(h->simulation().particles().empty());
    // The game's own draws are those of a generator that particles never touched.
    Random fresh(5);
    // A single draw made by the particles would have moved the engine's sequence on, and its next
    // number would differ from the first one of a fresh generator with the same seed.
    EXPECT_EQ(headless.engine.random().next(), fresh.next());
    // Simulated particles draw from a generator of their own, not the game's.
    Random fresh2(5);
    EXPECT_EQ(simulated.engine.random().next(), fresh2.next());
}

TEST(ParticleMotion, GravityAndDragActInWorldUnitsPerSecond) {
    ParticleRig rig;
    ParticleSystem* fall = rig.system(R"({"burst": 1, "lifetime": 5, "speed": 0, "gravity": 10})");
    ParticleSystem* slow = rig.system(R"({"burst": 1, "lifetime": 5, "speed": 4, "angle": 0, "drag": 2})");
    rig.frames(61); // one second of motion
    const Particle& f = fall->simulation().particles().at(0);
    // Moving in steps of 1/60 s can put the fall off by about 10 / 60 / 2 = 0.083 from the exact
    // 5, hence the wide margin. Velocity only adds up gravity, so its margin can be tight.
    EXPECT_NEAR(f.position.y, -5.0f, 0.2f); // half g t squared
    EXPECT_NEAR(f.velocity.y, -10.0f, 0.01f);
    const Particle& d = slow->simulation().particles().at(0);
    EXPECT_GT(d.position.x, 1.5f);
    EXPECT_LT(d.position.x, 2.0f); // 4 (1 - e^-2) / 2 = 1.73 with drag, 4 without
    EXPECT_NEAR(d.position.y, 0.0f, 1e-4f) << "angle 0 points along x";
}

TEST(ParticleMotion, ParticlesStartAtTheEmittersPlaceAndFollowItsTurn) {
    ParticleRig rig;
    rig.world->library().add(recipe("jet", R"({"burst": 1, "lifetime": 5, "speed": 2, "angle": 0})"));
    GameObject* obj = rig.engine.createObject("Jet");
    obj->setPosition({3, 4, 0});
    obj->setRotation(90);
    auto* s = obj->add<ParticleSystem>();
    s->effect = "jet";
    s->play();
    // One frame only: the burst comes out but has not moved yet. A single step at speed 2 would
    // shift it by 2 / 60 = 0.033, far beyond the margin of 1e-4.
    rig.frames(1);
    const Particle& p = s->simulation().particles().at(0);
    EXPECT_NEAR(p.position.x, 3, 1e-4f);
    EXPECT_NEAR(p.position.y, 4, 1e-4f);
    EXPECT_NEAR(p.velocity.x, 0, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 2, 1e-4f) << "the object turned a quarter: x becomes up";
}

TEST(ParticleDrawing, EachShapeGivesItsTrianglesAndColourFollowsLife) {
    struct Case {
        const char* shape;
        std::size_t triangles;
    };
    for (const Case& c : {Case{"circle", 8}, Case{"square", 2}, Case{"streak", 2}}) {
        SCOPED_TRACE(c.shape);
        ParticleRig rig;
        ParticleSystem* s =
            rig.system(std::string(R"({"burst": 3, "lifetime": 1, "shape": ")") + c.shape +
                       R"(", "color": [[0, [1, 0.5, 0, 1]], [1, [1, 0.5, 0, 0]]], "size": 0.2})");
        rig.frames(1);
        std::vector<DrawVertex> v;
        std::vector<int> idx;
        ParticleWorld::buildTriangles(*s, v, idx);
        // Three particles with three indices per triangle: 72 for the circle, 18 for the square
        // and the streak.
        EXPECT_EQ(idx.size(), 3 * 3 * c.triangles);
        for (int i : idx)
            ASSERT_TRUE(i >= 0 && static_cast<std::size_t>(i) < v.size());
        const float young = v.at(1).color.a;
        // At 0.75 of a one-second life, alpha running from 1 to 0 is near 0.25, under half the
        // young value, and the particles are still alive to be drawn.
        rig.frames(45);
        // Emptied so that vertex 1 comes from the second build and cannot be left over from the
        // young particles.
        v.clear();
        idx.clear();
        ParticleWorld::buildTriangles(*s, v, idx);
        EXPECT_LT(v.at(1).color.a, young * 0.5f) << "fading out with age";
        // Green is 0.5 at both ends of the colour ramp, so blending must leave it unchanged while
        // alpha falls.
        EXPECT_FLOAT_EQ(v.at(1).color.g, 0.5f);
    }
}

TEST(ParticleRecipes, BrokenRecipesNameThePlaceOfTheFirstProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text is valid JSON, so the recipe parser and not json::parse has to object. The
    // expected texts may be just the start of a message, as they are searched for within it; list
    // places count from 0.
    const Case cases[] = {
        {R"({"lifetime": 1})", "rate: the effect emits nothing"},
        {R"({"burst": 3, "lifetime": [2, 1]})", "lifetime: the high end is below the low end"},
        {R"({"burst": 3, "shape": "star"})", "shape: \"star\" is not one of circle, square, streak"},
        {R"({"burst": 3, "color": [[0, [1, 1, 1]], [0.5, "red"]]})", "color[1]: expected [life, a colour"},
        {R"({"burst": 3, "size": [[0.5, 1], [0.2, 2]]})", "size[1]: life must rise from 0 to 1"},
        {R"({"bursts": [{"time": 0, "count": -1}]})", "bursts[0].count: -1 is outside"},
        {R"({"burst": 3, "gravity": "down"})", "gravity: expected a number"},
        {R"({"burst": 3, "tints": [[2, 0, 0]]})", "tints[0]: expected a colour"},
        {R"({"rate": 5, "duration": 0})", "duration: 0 is outside"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The returned recipe is dropped, since only the message matters here.
        parseEmitterRecipe(json::parse(c.text), "test", &error);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

TEST(ParticleRecipes, TheShippedEffectsLoad) {
    EmitterLibrary lib(std::string(WOOLLY_ASSET_DIR) + "/particles");
    const auto problems = lib.load();
    // Each problem becomes a failure of its own without ending the test, so one run shows every
    // broken recipe and still checks the names below.
    for (const auto& p : problems)
        ADD_FAILURE() << p;
    for (const char* name : {"dust", "sparks", "water", "fire", "smoke", "confetti", "wood_chips"})
        EXPECT_TRUE(lib.has(name)) << name;
}

TEST(ParticleRecipes, DataChecksAskTheInstalledWorld) {
    Engine engine{EngineSettings{}};
    // Has to come before install(), as it covers an engine that has no particle world.
    EXPECT_TRUE(particleEffectExists(engine, "anything")) << "no world: nothing to check against";
    std::vector<std::string> problems;
    // Takes the asset root, unlike the library in the test above, which is given the particles
    // folder itself. The `false` makes this the headless twin, which still loads the recipes, so
    // names can be checked without simulating.
    ParticleWorld& world = ParticleWorld::install(engine, WOOLLY_ASSET_DIR, false, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(world.simulating());
    EXPECT_TRUE(particleEffectExists(engine, "confetti"));
    // One letter short of the real name: once a world is installed, an unknown name is no longer
    // let through.
    EXPECT_FALSE(particleEffectExists(engine, "confeti"));
}

} // namespace
} // namespace woolly
