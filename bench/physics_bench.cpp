// The physics step under a busy scene: 200 moving bodies in a walled yard and 50 triggers
// swept through it by their transforms, as animated tools are.
#include "bench/BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

using namespace woolly;

namespace {

// The count is static, so contacts reported to all fifty tools add up in one number that the
// benchmark can read without visiting them.
struct Tally : Script {
    static inline std::int64_t contacts = 0;
    void onTriggerContact(const Contact&) override { ++contacts; }
};

struct Yard {
    // Declared before world because members are built in declaration order, and installPhysics
    // needs a finished engine.
    Engine engine;
    PhysicsWorld* world;
    std::vector<RigidBody*> pieces;
    std::vector<GameObject*> tools;
    int stepCount = 0;

    Yard() : world(installPhysics(engine)) {
        auto wall = [&](const char* name, Vec2 at, Vec2 size) {
            GameObject* o = engine.createObject(name);
            o->setPosition({at.x, at.y, 0});
            o->add<BoxCollider>()->size = size;
        };
        // The four walls enclose a space 40 wide and 20 high: the floor's top lies at -1 + 1 = 0
        // and the left wall's inner face at -21 + 1 = -20.
        wall("Floor", {0, -1}, {42, 2});
        wall("Roof", {0, 21}, {42, 2});
        wall("Left", {-21, 10}, {2, 24});
        wall("Right", {21, 10}, {2, 24});
        for (int i = 0; i < 200; ++i) {
            GameObject* o = engine.createObject("Piece" + std::to_string(i));
            // Twenty columns by ten rows, 1.8 apart, so shapes 0.8 wide start without touching.
            // Piece 25 is in column 5, row 1, at (-9, 2.8).
            o->setPosition(
                {-18.0f + static_cast<float>(i % 20) * 1.8f, 1.0f + static_cast<float>(i / 20) * 1.8f, 0});
            if (i % 2)
                o->add<BoxCollider>()->size = {0.8f, 0.6f};
            else
                o->add<CircleCollider>()->radius = 0.4f;
            o->get<Collider>()->bounciness = 0.6f;
            auto* rb = o->add<RigidBody>();
            // Worked out from the index instead of drawn at random, so each run starts with the
            // same motion. Piece 3 gets 21 % 11 - 5 = 5 across and 9 % 7 = 2 up.
            rb->setVelocity({static_cast<float>((i * 7) % 11) - 5.0f, static_cast<float>((i * 3) % 7)});
            pieces.push_back(rb);
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* o = engine.createObject("Tool" + std::to_string(i));
            auto* c = o->add<BoxCollider>();
            c->size = {1.2f, 0.3f};
            c->isTrigger = true;
            o->add<Tally>();
            tools.push_back(o);
        }
        engine.advanceFrame();
    }

    void step() {
        ++stepCount;
        // Time is the step count times the same 0.02 passed to fixedStep, not a clock reading, so
        // the tools follow the same paths however fast the machine is.
        const float t = static_cast<float>(stepCount) * 0.02f;
        for (std::size_t i = 0; i < tools.size(); ++i) {
            const float phase = static_cast<float>(i) * 0.7f;
            // Centres stay within 18 of the middle across and between 1 and 19 up, so a tool 1.2
            // long clears the walls at any angle.
            tools[i]->setPosition(
                {18.0f * std::sin(t * 0.8f + phase), 10.0f + 9.0f * std::cos(t * 1.1f + phase), 0});
            tools[i]->setLocalRotation(std::fmod(t * 200.0f + phase * 50, 360.0f));
        }
        // Keep the yard lively: a kick now and then so the pile never settles into sleep.
        if (stepCount % 100 == 0)
            for (std::size_t i = 0; i < pieces.size(); ++i)
                pieces[i]->applyForce({i % 2 ? 150.0f : -150.0f, 400.0f});
        world->fixedStep(engine, 0.02f);
    }
};

void BM_PhysicsStep200Bodies50Triggers(benchmark::State& state) {
    Yard yard;
    for (int i = 0; i < 200; ++i)
        yard.step(); // past the first pile-up
    // The static count still holds the contacts of the warm-up steps, and of any earlier run of
    // this function, which must not enter the average below.
    Tally::contacts = 0;
    bench::AllThreadsCpu cpu;
    for (auto _ : state)
        yard.step();
    cpu.report(state, 1e6);
    state.counters["bodies"] = static_cast<double>(yard.world->bodyCount());
    state.counters["contacts/step"] =
        benchmark::Counter(static_cast<double>(Tally::contacts) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsStep200Bodies50Triggers)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
