/*
 * Runs one emitter forward in time: each advance first ages and moves the living particles, then
 * emits for the time that passed. Call start before advance, since it sets the recipe and the
 * clock that the elapsed time is measured from. Emission walks through the cycle, firing bursts
 * and carrying fractions of the rate between steps. With a random generator, particles are
 * spawned; without one, only their number and latest possible death are kept, and active() covers
 * both cases.
 */
#include "platform/particles/ParticleSimulation.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

void ParticleSimulation::start(const EmitterRecipe& recipe, double now) {
    // Only the address is kept, so the recipe must outlive its use here. Particles already out are
    // left alone, and from now on move by the new recipe's drag and gravity.
    recipe_ = &recipe;
    emitting_ = true;
    lastTime_ = now;
    cycleTime_ = 0;
    rateCarry_ = 0;
    burstDone_.assign(recipe.bursts.size(), false);
}

void ParticleSimulation::clear() {
    emitting_ = false;
    particles_.clear();
    countedUntil_ = -1;
}

bool ParticleSimulation::active(double now) const {
    return emitting_ || !particles_.empty() || now < countedUntil_;
}

void ParticleSimulation::advance(double now, const EmitterPose& pose, Random* random) {
    // A clock that went back counts as no time passed.
    const double dt = std::max(0.0, now - lastTime_);
    lastTime_ = now;
    const auto fdt = static_cast<float>(dt);

    // Age and move what is already out.
    if (!particles_.empty()) {
        // With drag 2 a step of 0.1 s keeps 0.8 of the velocity. The clamp at 0 stops a long step
        // from reversing the motion.
        const float drag = recipe_ ? std::max(0.0f, 1.0f - recipe_->drag * fdt) : 1.0f;
        const Vec2 gravity = recipe_ ? recipe_->gravity : Vec2{};
        for (auto& p : particles_) {
            p.age += fdt;
            // Velocity changes before position, so this step's gravity already affects the move.
            p.velocity = (p.velocity + gravity * fdt) * drag;
            p.position = p.position + p.velocity * fdt;
            p.rotation += p.spin * fdt;
        }
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age >= p.lifetime; }),
                         particles_.end());
    }
    if (!emitting_ || !recipe_) return;

    // Emission over [cycleTime, cycleTime + dt), cycle by cycle.
    const EmitterRecipe& r = *recipe_;
    double left = dt;
    // One call handles at most 1000 cycles, which also ends the loop if the duration is 0 and no
    // time is ever used up.
    for (int guard = 0; guard < 1000; ++guard) {
        // A pass stops at the cycle's end, so a burst timed later than the duration does not fire.
        const double end = std::min<double>(r.duration, cycleTime_ + left);
        for (std::size_t i = 0; i < r.bursts.size(); ++i)
            if (!burstDone_[i] && r.bursts[i].time <= end) {
                // The test above includes the end of the step, so without this mark a burst at
                // that exact time would fire again in the next step.
                burstDone_[i] = true;
                emit(r.bursts[i].count, now, pose, random);
            }
        // At rate 10, a step of 0.25 s gives 2.5: two are emitted and 0.5 is carried, so the next
        // such step emits three.
        rateCarry_ += r.rate * (end - cycleTime_);
        const auto due = static_cast<int>(std::floor(rateCarry_));
        rateCarry_ -= due;
        emit(due, now, pose, random);
        left -= end - cycleTime_;
        cycleTime_ = end;
        if (cycleTime_ < r.duration) break;
        if (!r.loop) {
            emitting_ = false;
            break;
        }
        cycleTime_ = 0;
        burstDone_.assign(r.bursts.size(), false);
        // With time left, the next pass fires these bursts itself; this branch is for a step that
        // ends exactly on the cycle's end.
        if (left <= 0) {
            // The next cycle starts now: its bursts at time 0 come with it.
            for (std::size_t i = 0; i < r.bursts.size(); ++i)
                if (r.bursts[i].time <= 0) {
                    burstDone_[i] = true;
                    emit(r.bursts[i].count, now, pose, random);
                }
            break;
        }
    }
}

void ParticleSimulation::emit(int count, double now, const EmitterPose& pose, Random* random) {
    if (count <= 0) return;
    // Counts what was asked for, including particles that the limit below then drops.
    emitted_ += static_cast<std::size_t>(count);
    if (!random) {
        // Lifetimes are not drawn here, so the longest one is assumed; max keeps an earlier batch
        // that ends later.
        countedUntil_ = std::max(countedUntil_, now + recipe_->lifetimeMax);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Particles over the limit are dropped and not emitted later.
        if (particles_.size() >= static_cast<std::size_t>(recipe_->maxParticles)) return;
        spawn(pose, *random);
    }
}

void ParticleSimulation::spawn(const EmitterPose& pose, Random& random) {
    const EmitterRecipe& r = *recipe_;
    // A local-space effect works in the emitter's own axes; its drawing places it.
    const float turn = r.worldSpace ? pose.rotation : 0.0f;
    Particle p;
    // The draws come in a fixed order, so that a seed gives the same effect every time.
    p.lifetime = random.range(r.lifetimeMin, r.lifetimeMax);
    const float speed = random.range(r.speedMin, r.speedMax);
    const float angle = (turn + r.angle + random.range(-r.spread / 2, r.spread / 2)) * kDegToRad;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    Vec2 offset{};
    // A box with a positive side takes precedence over the radius.
    if (r.box.x > 0 || r.box.y > 0) {
        offset = {random.range(-r.box.x / 2, r.box.x / 2), random.range(-r.box.y / 2, r.box.y / 2)};
    } else if (r.radius > 0) {
        // The square root spreads particles evenly over the area: a draw of 0.25 lands at half the
        // radius, and that inner circle holds a quarter of the area.
        const float d = r.radius * std::sqrt(random.range(0.0f, 1.0f));
        const float a = random.range(0.0f, 360.0f) * kDegToRad;
        offset = {std::cos(a) * d, std::sin(a) * d};
    }
    const float rot = turn * kDegToRad;
    // Turns the offset with the emitter, so that a box follows its rotation; in local space the
    // turn is 0 and nothing changes.
    offset = {offset.x * std::cos(rot) - offset.y * std::sin(rot),
              offset.x * std::sin(rot) + offset.y * std::cos(rot)};
    p.position = r.worldSpace ? pose.position + offset : offset;
    p.rotation = random.range(r.rotationMin, r.rotationMax);
    p.spin = random.range(r.spinMin, r.spinMax);
    p.sizeScale = random.range(r.sizeScaleMin, r.sizeScaleMax);
    if (!r.tints.empty())
        p.tint = r.tints[static_cast<std::size_t>(random.range(0, static_cast<int>(r.tints.size())))];
    particles_.push_back(p);
}

} // namespace woolly
