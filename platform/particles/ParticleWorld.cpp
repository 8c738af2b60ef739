/*
 * Loads particle effects, advances the playing ones once a frame and turns their particles into
 * coloured triangles. Setup hands the engine a world that owns the effect library and registers
 * that same world as a source with the renderer. From then on a list of tracked systems links the
 * two halves of a frame: the late frame step advances each listed simulation and drops those that
 * are no longer active, and collection draws what is still listed. The list holds plain pointers
 * and owns none of the systems.
 */
#include "platform/particles/ParticleWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/MessageLine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace woolly {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Small particles are octagons; big ones (smoke, blasts) get a rounder outline.
int circleSegments(float size) {
    // The limit itself counts as big: 0.25 gets 14 segments, 0.24 gets 8.
    return size < 0.25f ? 8 : 14;
}

// Multiplies channel by channel, alpha included, so a recipe alpha of 0.5 under a tint alpha of
// 0.5 draws at 0.25.
Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

// A null library is replaced by an empty one, so library() can dereference the pointer without a
// check.
ParticleWorld::ParticleWorld(std::unique_ptr<EmitterLibrary> library, bool simulate)
    : library_(library ? std::move(library) : std::make_unique<EmitterLibrary>()), simulate_(simulate) {}

ParticleWorld& ParticleWorld::install(Engine& engine, const std::filesystem::path& assetRoot, bool simulate,
                                      std::vector<std::string>* problems) {
    auto library = std::make_unique<EmitterLibrary>(assetRoot / "particles");
    for (const auto& problem : library->load()) {
        if (problems)
            problems->push_back(problem);
        else
            MessageLine::print(stderr, problem);
    }
    ParticleWorld& world = *engine.addSystem(std::make_unique<ParticleWorld>(std::move(library), simulate));
    Renderer::of(engine).addSource(&world);
    return world;
}

void ParticleWorld::track(ParticleSystem& system) {
    // Tracking a system twice must not list it twice, or it would be advanced and drawn twice a
    // frame.
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

// Does nothing for a system that is not listed.
void ParticleWorld::untrack(ParticleSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void ParticleWorld::reportMissing(Engine& engine, const std::string& effect) {
    // insert() reports true only for a name not seen before, so many systems sharing one missing
    // effect cause a single report.
    if (reported_.insert(effect).second)
        engine.reportDataError("particles: there is no effect named \"" + effect + "\"");
}

void ParticleWorld::lateFrame(Engine& engine, float) {
    const double now = engine.clock().frameTime();
    // Seeding waits for the first frame because the constructor has no engine to read the settings
    // from.
    if (!seeded_) {
        // Seeded from the run's seed, so a run looks the same every time.
        random_.reseed(engine.settings().seed * 2654435761u + 17u);
        seeded_ = true;
    }
    // Chosen anew each frame, so setSimulate() takes effect at the next one.
    Random* random = simulate_ ? &random_ : nullptr;
    // The loop walks a copy because untrack() erases from systems_ while it runs.
    const auto systems = systems_;
    for (ParticleSystem* s : systems) {
        GameObject& obj = s->object();
        s->simulation_.advance(now, EmitterPose{obj.position().xy(), obj.rotation()}, random);
        if (!s->simulation_.active(now)) untrack(*s);
    }
}

void ParticleWorld::collect(Engine&, DrawList& list) {
    for (ParticleSystem* s : systems_) {
        if (s->simulation_.particles().empty()) continue;
        // The two buffers are members reused for every system; buildTriangles() appends, so they
        // must be emptied first.
        vertices_.clear();
        indices_.clear();
        buildTriangles(*s, vertices_, indices_);
        list.addTriangles(DrawSpace::World, s->sortingOrder, s->object().position().z, Texture{}, vertices_,
                          indices_);
    }
}

void ParticleWorld::buildTriangles(const ParticleSystem& system, std::vector<DrawVertex>& vertices,
                                   std::vector<int>& indices) {
    const ParticleSimulation& sim = system.simulation();
    const EmitterRecipe* r = sim.recipe();
    if (!r) return;
    const Affine2 placement = system.object().worldMatrix();
    for (const Particle& p : sim.particles()) {
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float size = r->size.sample(life) * p.sizeScale;
        const Color color = times(r->color.sample(life), p.tint);
        if (size <= 0 || color.a <= 0) continue;
        const Vec2 at = r->worldSpace ? p.position : placement.apply(p.position);
        // Indices count from the vertices already in the buffer, so this is read before the
        // particle adds its own.
        const int base = static_cast<int>(vertices.size());
        auto vertex = [&](Vec2 v, Color c) { vertices.push_back({v, {0, 0}, c}); };
        switch (r->shape) {
        case ParticleShape::Square: {
            const float a = p.rotation * kDegToRad, h = size / 2;
            // u and w are perpendicular half edges. With size 2 and rotation 0 they are (1, 0) and
            // (0, 1), which puts the corners one unit either side of the centre.
            const Vec2 u{std::cos(a) * h, std::sin(a) * h}, w{-u.y, u.x};
            vertex(at - u - w, color);
            vertex(at + u - w, color);
            vertex(at + u + w, color);
            vertex(at - u + w, color);
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            break;
        }
        case ParticleShape::Circle: {
            const int segments = circleSegments(size);
            vertex(at, color);
            for (int i = 0; i < segments; ++i) {
                const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(segments);
                vertex({at.x + std::cos(a) * size / 2, at.y + std::sin(a) * size / 2}, color);
                // A fan around the centre vertex; the remainder closes it. With 8 segments the
                // last triangle is base, base + 8, base + 1.
                indices.insert(indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % segments});
            }
            break;
        }
        case ParticleShape::Streak: {
            // A thin quad trailing behind the particle along its travel, fading toward its tail.
            Vec2 v = r->worldSpace ? p.velocity : placement.applyVector(p.velocity);
            const float speed = std::sqrt(v.sqrMagnitude());
            // A particle almost at rest has no usable direction and would divide by nearly zero,
            // so its rotation gives the direction instead.
            const Vec2 dir = speed > 1e-4f
                                 ? v * (1.0f / speed)
                                 : Vec2{std::cos(p.rotation * kDegToRad), std::sin(p.rotation * kDegToRad)};
            // Never shorter than it is wide: with size 0.1 and stretch 0.05, speed 4 gives 0.2 but
            // speed 1 gives 0.1.
            const float length = std::max(size, speed * r->stretch);
            const Vec2 side{-dir.y * size / 2, dir.x * size / 2};
            const Vec2 tail = at - dir * length;
            Color faded = color;
            faded.a *= 0.15f;
            vertex(tail - side, faded);
            vertex(at - side, color);
            vertex(at + side, color);
            vertex(tail + side, faded);
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            break;
        }
        }
    }
}

bool particleEffectExists(const Engine& engine, const std::string& name) {
    const ParticleWorld* world = engine.system<ParticleWorld>();
    // The null test comes first, so the library is reached only when a world exists.
    return !world || world->library().has(name);
}

} // namespace woolly
