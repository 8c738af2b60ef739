/*
 * Keeps a Box2D world in step with the engine's objects. Each fixed step copies changed colliders
 * and rigid bodies into Box2D, runs the solver, writes the poses of awake bodies back to their
 * objects and then tells scripts which trigger overlaps began. A collider's fixtures sit on the
 * rigid body of its object if there is one, otherwise on a body of their own that follows the
 * object. Slots link components to their Box2D parts and remember the values last handed over,
 * which is how a step notices what has changed.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace woolly {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesPerRadian = 180.0f / kPi;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Floor for the mass given to Box2D, which would treat a mass of zero or less as 1.
constexpr float kMinMass = 1e-4f;

// An object's place as the physics sees it: position, turn in radians and signed stretch.
struct Pose {
    Vec2 position{};
    float angle = 0;
    Vec2 scale{1, 1};
    // Scale is left out on purpose: a new stretch shows up as a changed outline, not as a move.
    bool samePlace(const Pose& o) const { return position == o.position && angle == o.angle; }
};

// Splits the world matrix into what Box2D can hold, a position and an angle, and leaves the signed
// stretch for the outline. A mirrored x axis is turned back before the angle is taken: an
// unrotated object with x scale -1 has its axis at (-1, 0), which would read as half a turn, but
// the flip makes it read as zero.
Pose poseOf(const GameObject& obj) {
    const Affine2 m = obj.worldMatrix();
    const Vec3 s = obj.lossyScale();
    const float flip = s.x < 0 ? -1.0f : 1.0f;
    Pose p;
    p.position = {m.tx, m.ty};
    p.angle = std::atan2(m.b * flip, m.a * flip);
    p.scale = {s.x, s.y};
    return p;
}

bool parentMirrored(const GameObject& obj) {
    if (!obj.parent()) return false;
    const Affine2 m = obj.parent()->worldMatrix();
    // A negative determinant means the parent's matrix, with everything above it, reverses the
    // sense of rotation.
    return m.a * m.d - m.b * m.c < 0;
}

// Brings an angle into the range from -pi up to, but not including, pi. Three quarters of a turn
// becomes minus a quarter; fmod keeps the sign of its input, hence the extra turn added to
// negative results.
float wrapAngle(float a) {
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

// True when each part can take over the fixture at its own index: same kinds and corner counts in
// the same order. An empty outline never matches, since it has no fixtures to change.
bool sameLayout(const std::vector<ShapePart>& a, const std::vector<ShapePart>& b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].circle != b[i].circle || a[i].count != b[i].count) return false;
    return true;
}

// The part needs at least 3 points and at most b2_maxPolygonVertices, the size of the local array.
// Set builds a convex hull and merges points that lie very close, so the result may have fewer
// corners than the part.
b2PolygonShape polygonOf(const ShapePart& part) {
    b2Vec2 pts[b2_maxPolygonVertices];
    for (int i = 0; i < part.count; ++i)
        pts[i].Set(part.points[static_cast<std::size_t>(i)].x, part.points[static_cast<std::size_t>(i)].y);
    b2PolygonShape poly;
    poly.Set(pts, part.count);
    return poly;
}

} // namespace

// The link between a RigidBody and its Box2D body, with the settings last passed on. Slots are
// allocated one by one because components and collider slots keep their addresses while the list
// grows.
struct BodySlot {
    RigidBody* rigid = nullptr;
    b2Body* body = nullptr;
    Pose written; // the object's pose as last written back (or taken), to notice moves by hand
    float mass = 0;
    float gravityScale = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    bool fixedRotation = false;
    float inertia = 0; // about the centre of mass
};

// The link between a Collider and its fixtures. At most one of ownBody and host is set, and
// fixtures[i] is made from parts[i]. Each fixture carries this slot's address, so the slot has to
// outlive its fixtures.
struct ColliderSlot {
    Collider* collider = nullptr;
    std::weak_ptr<Component> self;
    b2Body* ownBody = nullptr; // the following body, when no rigid body carries the collider
    BodySlot* host = nullptr;  // the rigid body that carries it otherwise
    std::vector<b2Fixture*> fixtures;
    std::vector<ShapePart> parts;
    bool trigger = false;
    float friction = 0;
    float bounciness = 0;
    Pose pose;
    bool replace = false; // the outline changed in place: put the body again to refresh it
};

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    using PairKey = std::pair<const ColliderSlot*, const ColliderSlot*>;
    struct PairHash {
        std::size_t operator()(const PairKey& k) const {
            const auto a = reinterpret_cast<std::uintptr_t>(k.first),
                       b = reinterpret_cast<std::uintptr_t>(k.second);
            return std::hash<std::uintptr_t>()(a * 31u + b);
        }
    };
    // Weak references, because either component may be gone by the time the event is delivered.
    struct Started {
        std::weak_ptr<Component> a, b;
    };

    PhysicsWorld& owner;
    Engine& engine;
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<std::unique_ptr<ColliderSlot>> colliders; // in attach order: steps are repeatable
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::unordered_map<PairKey, int, PairHash> touching; // fixtures touching, per collider pair
    std::vector<Started> started;
    std::unordered_set<PairKey, PairHash> carried; // overlaps of colliders being moved to a new body
    std::vector<ShapePart> scratch;

    // Box2D keeps the address of this object for its callbacks, so it must stay where it is.
    Impl(PhysicsWorld& o, Engine& e) : owner(o), engine(e) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    static ColliderSlot* slotOf(b2Fixture* f) {
        return reinterpret_cast<ColliderSlot*>(f->GetUserData().pointer);
    }
    static PairKey keyOf(const ColliderSlot* a, const ColliderSlot* b) {
        // One order for both ways round, so a pair has a single entry. std::less orders unrelated
        // pointers reliably, which a plain comparison does not promise.
        return std::less<const ColliderSlot*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
    }

    // --- World callbacks during the step: only bookkeeping, scripts hear of it later ----
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const ColliderSlot* a = slotOf(fa);
        const ColliderSlot* b = slotOf(fb);
        if (!a || !b) return false;
        const GameObject& oa = a->collider->object();
        const GameObject& ob = b->collider->object();
        // Parts of one object, or of an object and its ancestors, do not touch each other.
        if (&oa == &ob || oa.isDescendantOf(&ob) || ob.isDescendantOf(&oa)) return false;
        return b2ContactFilter::ShouldCollide(fa, fb);
    }
    // Box2D calls this per pair of fixtures, while scripts are told per pair of colliders. A
    // trigger that meets both pieces of a two-piece outline raises the count to 2, but only the
    // step from 0 to 1 records a start. Contacts between two solid fixtures are not counted.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        ColliderSlot* a = slotOf(fa);
        ColliderSlot* b = slotOf(fb);
        // The trigger's side hears of it first.
        if (!fa->IsSensor()) std::swap(a, b);
        const PairKey key = keyOf(a, b);
        // An overlap that only changed bodies (the outline moved onto a new rigid body, or
        // was rebuilt) goes on: it did not start again.
        if (++touching[key] == 1 && carried.erase(key) == 0) started.push_back({a->self, b->self});
    }
    // Mirrors the count kept by BeginContact. Box2D also calls this when a touching fixture or
    // body is destroyed, so tearing a collider down lowers its counts while its slot is still
    // readable.
    void EndContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        auto it = touching.find(keyOf(slotOf(fa), slotOf(fb)));
        if (it != touching.end() && --it->second <= 0) touching.erase(it);
    }

    // --- Rigid bodies ------------------------------------------------------------------
    BodySlot* hostFor(const GameObject& obj) const {
        // A rigid body without a slot is passed over, so callers control the answer by setting or
        // clearing slot_ before they build colliders.
        for (auto& c : obj.components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->slot_) return rb->slot_;
        return nullptr;
    }

    // Mass as asked, centre and spin inertia from the outline (a square metre without one).
    void refreshMass(BodySlot& b) {
        // Box2D works out mass anew from density when fixtures are added or removed, so this has
        // to run after every such change. Trigger fixtures count towards centre and inertia too.
        RigidBody& rb = *b.rigid;
        const float mass = std::max(rb.mass, kMinMass);
        float m0 = 0, i0 = 0;
        b2Vec2 c0(0, 0);
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData md;
            f->GetMassData(&md);
            m0 += md.mass;
            c0 += md.mass * md.center;
            i0 += md.I;
        }
        b2MassData out;
        out.mass = mass;
        if (m0 > 0) {
            c0 *= 1.0f / m0;
            // Moves the inertia from the body's origin to the centre of mass and scales it to the
            // wanted mass. A unit box offset by 2 has area 1 and 1/6 + 4 about the origin; taking
            // off 4 leaves 1/6, and a mass of 3 makes it 0.5.
            b.inertia = (i0 - m0 * b2Dot(c0, c0)) * (mass / m0);
            out.center = c0;
        } else {
            // The inertia of a solid square of side 1: mass * (1 + 1) / 12.
            b.inertia = mass / 6.0f;
            out.center.SetZero();
        }
        // SetMassData expects inertia about the body's origin, so the shift is added back: 0.5 + 3
        // * 4 = 12.5 in the example above.
        out.I = b.inertia + mass * b2Dot(out.center, out.center);
        b.body->SetMassData(&out);
        // Stores the mass as asked, not as clamped; otherwise a mass of 0 would look changed at
        // every step.
        b.mass = rb.mass;
    }

    void attachBody(RigidBody& rb) {
        if (rb.slot_) return;
        GameObject& obj = rb.object();
        auto slot = std::make_unique<BodySlot>();
        slot->rigid = &rb;
        slot->written = poseOf(obj);
        slot->gravityScale = rb.gravityScale;
        slot->linearDamping = rb.linearDamping;
        slot->angularDamping = rb.angularDamping;
        slot->fixedRotation = rb.fixedRotation;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(slot->written.position.x, slot->written.position.y);
        def.angle = slot->written.angle;
        // The component holds its velocity while it has no body; detachBody puts it there, so
        // switching off and on keeps the motion.
        def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
        def.angularVelocity = rb.angularVelocity_ / kDegreesPerRadian;
        def.gravityScale = rb.gravityScale;
        def.linearDamping = rb.linearDamping;
        def.angularDamping = rb.angularDamping;
        def.fixedRotation = rb.fixedRotation;
        slot->body = world.CreateBody(&def);
        BodySlot* raw = slot.get();
        bodies.push_back(std::move(slot));
        // Has to be set before the colliders are rebuilt below, because build finds this body
        // through it.
        rb.slot_ = raw;
        rb.world_ = &owner;
        // The object's colliders leave their following bodies and become this body's outline.
        for (auto& cs : colliders)
            if (&cs->collider->object() == &obj) rebuild(*cs);
        // Needed even when no collider was moved over, since a body without fixtures still has to
        // get the asked mass.
        refreshMass(*raw);
        // Pushes stored on the component go to the new body and are then zeroed, so they count
        // once.
        if (rb.pendingForce_.x != 0 || rb.pendingForce_.y != 0)
            raw->body->ApplyForceToCenter(b2Vec2(rb.pendingForce_.x, rb.pendingForce_.y), true);
        if (rb.pendingTorque_ != 0) raw->body->ApplyTorque(rb.pendingTorque_, true);
        rb.pendingForce_ = {};
        rb.pendingTorque_ = 0;
    }

    // Takes the body out of the world but lets its colliders live on. Velocity and overlaps are
    // read first, because DestroyBody ends the contacts and thereby erases their entries in
    // touching.
    void detachBody(RigidBody& rb) {
        BodySlot* slot = rb.slot_;
        if (!slot) return;
        const b2Vec2 v = slot->body->GetLinearVelocity();
        rb.velocity_ = {v.x, v.y};
        rb.angularVelocity_ = slot->body->GetAngularVelocity() * kDegreesPerRadian;
        std::vector<ColliderSlot*> hosted;
        for (auto& cs : colliders)
            if (cs->host == slot) {
                hosted.push_back(cs.get());
                if (cs->collider->object().activeInHierarchy()) carryOverlaps(*cs);
            }
        world.DestroyBody(slot->body);
        for (ColliderSlot* cs : hosted) {
            // The fixtures went with the body, so the pointers are dropped without being destroyed
            // one by one.
            cs->fixtures.clear();
            cs->host = nullptr;
        }
        // Cleared before the colliders are built again, or hostFor would return the slot that is
        // being removed.
        rb.slot_ = nullptr;
        bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](auto& b) { return b.get() == slot; }));
        // Colliders that stay live go back to following their object.
        for (ColliderSlot* cs : hosted)
            if (cs->collider->object().activeInHierarchy()) build(*cs);
    }

    // --- Colliders ---------------------------------------------------------------------
    void addFixtures(ColliderSlot& s, b2Body* body) {
        for (const ShapePart& part : s.parts) {
            b2FixtureDef fd;
            // The same density everywhere makes each piece weigh by its area; refreshMass then
            // scales the total to the asked mass.
            fd.density = 1;
            fd.friction = s.friction;
            fd.restitution = s.bounciness;
            fd.isSensor = s.trigger;
            fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&s);
            // Locals are enough here, since CreateFixture makes its own copy of the shape.
            b2CircleShape circle;
            b2PolygonShape poly;
            if (part.circle) {
                circle.m_p.Set(part.center.x, part.center.y);
                circle.m_radius = part.radius;
                fd.shape = &circle;
            } else {
                poly = polygonOf(part);
                fd.shape = &poly;
            }
            s.fixtures.push_back(body->CreateFixture(&fd));
        }
    }

    // Expects a slot without fixtures, either new or torn down. It records the values it uses, so
    // the next syncCollider sees no difference. An outline without area still yields a following
    // body, just one with no fixtures to touch.
    void build(ColliderSlot& s) {
        Collider& c = *s.collider;
        const GameObject& obj = c.object();
        const Pose p = poseOf(obj);
        s.pose = p;
        s.trigger = c.isTrigger;
        s.friction = c.friction;
        s.bounciness = c.bounciness;
        s.replace = false;
        s.parts.clear();
        // Stretch is worked into the outline, because a Box2D body has no scale.
        c.buildShape(p.scale, s.parts);
        if (BodySlot* host = hostFor(obj)) {
            s.host = host;
            addFixtures(s, host->body);
            refreshMass(*host);
            return;
        }
        b2BodyDef def;
        // A following trigger moves (weightless, never asleep) so that it meets colliders
        // that rest or only follow their objects; a following solid collider only blocks.
        def.type = s.trigger ? b2_dynamicBody : b2_kinematicBody;
        def.position.Set(p.position.x, p.position.y);
        def.angle = p.angle;
        def.gravityScale = 0;
        def.allowSleep = !s.trigger; // a solid one is woken whenever it is moved
        def.fixedRotation = true;
        s.ownBody = world.CreateBody(&def);
        addFixtures(s, s.ownBody);
    }

    // Remembers the collider's overlaps so that building it again does not report them anew.
    void carryOverlaps(const ColliderSlot& s) {
        for (const auto& [key, count] : touching)
            if (key.first == &s || key.second == &s) carried.insert(key);
    }

    // A later slot may be allocated at the same address, and a leftover key would then swallow a
    // real start.
    void forgetCarried(const ColliderSlot& s) {
        for (auto it = carried.begin(); it != carried.end();)
            it = (it->first == &s || it->second == &s) ? carried.erase(it) : std::next(it);
    }

    // The order matters: teardown makes Box2D end the contacts, after which touching no longer
    // knows the overlaps. The contacts begin again in the next step, where BeginContact uses up
    // the carried keys.
    void rebuild(ColliderSlot& s) {
        carryOverlaps(s);
        teardown(s);
        build(s);
    }

    // Destroying an own body takes its fixtures along. On a shared body they are removed singly,
    // and the mass is worked out again from what remains.
    void teardown(ColliderSlot& s) {
        if (s.ownBody) {
            world.DestroyBody(s.ownBody);
            s.ownBody = nullptr;
        } else if (s.host) {
            for (b2Fixture* f : s.fixtures)
                s.host->body->DestroyFixture(f);
            BodySlot* host = s.host;
            s.host = nullptr;
            refreshMass(*host);
        }
        s.fixtures.clear();
    }

    void attachCollider(Collider& c) {
        // Already attached, so a second call must not create another slot.
        if (c.slot_) return;
        auto slot = std::make_unique<ColliderSlot>();
        slot->collider = &c;
        slot->self = c.weak_from_this();
        ColliderSlot* raw = slot.get();
        colliders.push_back(std::move(slot));
        c.slot_ = raw;
        c.world_ = &owner;
        build(*raw);
    }

    // The slot is freed last: ending the contacts in teardown still reads it through the fixtures.
    void detachCollider(Collider& c) {
        ColliderSlot* slot = c.slot_;
        if (!slot) return;
        teardown(*slot);
        forgetCarried(*slot);
        c.slot_ = nullptr;
        colliders.erase(
            std::find_if(colliders.begin(), colliders.end(), [&](auto& s) { return s.get() == slot; }));
    }

    // An outline that keeps its pieces is changed in place, so overlaps go on; otherwise the
    // collider is built again.
    void reshape(ColliderSlot& s, const std::vector<ShapePart>& parts) {
        bool inPlace = sameLayout(parts, s.parts);
        // All new polygons are prepared before a fixture is touched, so falling back to a rebuild
        // never leaves the outline half changed.
        std::vector<b2PolygonShape> polys(parts.size());
        for (std::size_t i = 0; inPlace && i < parts.size(); ++i)
            if (!parts[i].circle) {
                polys[i] = polygonOf(parts[i]);
                // Merged points can leave a four-point part with three corners; in that case the
                // fixture is built anew.
                inPlace =
                    polys[i].m_count == static_cast<b2PolygonShape*>(s.fixtures[i]->GetShape())->m_count;
            }
        if (!inPlace) {
            rebuild(s);
            return;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            b2Shape* shape = s.fixtures[i]->GetShape();
            if (parts[i].circle) {
                auto* circle = static_cast<b2CircleShape*>(shape);
                circle->m_p.Set(parts[i].center.x, parts[i].center.y);
                circle->m_radius = parts[i].radius;
            } else {
                *static_cast<b2PolygonShape*>(shape) = polys[i];
            }
        }
        s.parts = parts;
        if (s.ownBody) {
            // Writing into a shape does not tell Box2D's search tree of its new bounds, but
            // SetTransform does. For a following body syncCollider makes that call because of this
            // flag.
            s.replace = true;
        } else if (s.host) {
            refreshMass(*s.host);
            b2Body* body = s.host->body;
            // Same place, same angle: called just to refresh the bounds of the changed fixtures.
            body->SetTransform(body->GetPosition(), body->GetAngle());
        }
    }

    void syncCollider(ColliderSlot& s) {
        Collider& c = *s.collider;
        // Overlaps are not carried over here, so a collider that has just become a trigger reports
        // those it is already in.
        if (c.isTrigger != s.trigger) {
            teardown(s);
            build(s);
            return;
        }
        const Pose p = poseOf(c.object());
        scratch.clear();
        c.buildShape(p.scale, scratch);
        if (scratch != s.parts) reshape(s, scratch);
        if (c.friction != s.friction || c.bounciness != s.bounciness) {
            s.friction = c.friction;
            s.bounciness = c.bounciness;
            for (b2Fixture* f : s.fixtures) {
                f->SetFriction(c.friction);
                f->SetRestitution(c.bounciness);
            }
        }
        // Hosted colliders have no own body and move with their rigid body, so they skip this.
        if (s.ownBody && (s.replace || !p.samePlace(s.pose))) {
            s.ownBody->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle);
            // It and the bodies resting on it must notice that it moved.
            if (!s.trigger) {
                s.ownBody->SetAwake(true);
                for (b2ContactEdge* e = s.ownBody->GetContactList(); e; e = e->next)
                    e->other->SetAwake(true);
            }
            s.pose = p;
            s.replace = false;
        }
    }

    // Compares with the pose from the last writeBack, so the solver's own motion is not mistaken
    // for a move by hand. A body put elsewhere keeps its velocity.
    void syncBody(BodySlot& b) {
        RigidBody& rb = *b.rigid;
        const Pose p = poseOf(rb.object());
        if (!p.samePlace(b.written)) {
            // Moved by hand (or with its parent) since the last step: the body goes there.
            b.body->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle);
            b.body->SetAwake(true);
            b.written = p;
        }
        if (rb.gravityScale != b.gravityScale) {
            b.body->SetGravityScale(rb.gravityScale);
            // A sleeping body would otherwise hang where it is and ignore the new gravity.
            b.body->SetAwake(true);
            b.gravityScale = rb.gravityScale;
        }
        if (rb.linearDamping != b.linearDamping) {
            b.body->SetLinearDamping(rb.linearDamping);
            b.linearDamping = rb.linearDamping;
        }
        if (rb.angularDamping != b.angularDamping) {
            b.body->SetAngularDamping(rb.angularDamping);
            b.angularDamping = rb.angularDamping;
        }
        if (rb.fixedRotation != b.fixedRotation) {
            b.body->SetFixedRotation(rb.fixedRotation);
            b.fixedRotation = rb.fixedRotation;
            // SetFixedRotation makes Box2D recompute the mass from density, which has to be
            // overridden again. This also picks up a changed mass, hence the else below.
            refreshMass(b);
        } else if (rb.mass != b.mass) {
            refreshMass(b);
        }
    }

    void writeBack(BodySlot& b) {
        // A sleeping body has not moved, so its object is left alone.
        if (!b.body->IsAwake()) return;
        GameObject& obj = b.rigid->object();
        const b2Vec2 x = b.body->GetPosition();
        const Pose now = poseOf(obj);
        obj.setPosition({x.x, x.y, obj.position().z});
        // The body's angle grows without limit while the object's is read back within one turn. A
        // body at 181 degrees and an object read as -179 differ by 360, which wraps to no turn at
        // all.
        const float turn = wrapAngle(b.body->GetAngle() - now.angle) * kDegreesPerRadian;
        // The difference is added to the local rotation, which keeps the parent's share out of it.
        // Under a mirrored parent the same world turn runs the other way locally.
        obj.setLocalRotation(obj.localRotation() + (parentMirrored(obj) ? -turn : turn));
        // Read back from the object rather than copied from the body: rounding on the way through
        // the parents would otherwise look like a move by hand in the next step.
        b.written = poseOf(obj);
    }

    void deliver() {
        if (started.empty()) return;
        // Works on a list of its own, so scripts that cause new entries do not disturb the loop.
        auto list = std::move(started);
        started.clear();
        for (auto& e : list) {
            // The locked pointers keep both components alive until both sides have been told.
            auto a = e.a.lock(), b = e.b.lock();
            if (!a || !b || !a->isLive() || !b->isLive()) continue;
            GameObject& oa = a->object();
            GameObject& ob = b->object();
            const Contact toA{&ob, ob.name(), ob.tag()};
            const Contact toB{&oa, oa.name(), oa.tag()};
            engine.sendContact(oa, toA);
            // The first script may have destroyed the other side, so that is checked again before
            // the second call.
            if (!b->destroyed()) engine.sendContact(ob, toB);
        }
    }

    // Changes go in before the solver runs, and scripts are called last, when the objects already
    // stand at their new poses and Box2D is no longer inside its step.
    void step(float dt) {
        for (std::size_t i = 0; i < colliders.size(); ++i)
            syncCollider(*colliders[i]);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            syncBody(*bodies[i]);
        world.Step(dt, kVelocityIterations, kPositionIterations);
        // Keys still here belong to overlaps that did not survive the change of body; if kept,
        // they would hide a later real start.
        carried.clear();
        for (std::size_t i = 0; i < bodies.size(); ++i)
            writeBack(*bodies[i]);
        deliver();
    }
};

// Bodies go first, so that colliders are built straight onto them instead of getting a following
// body that is replaced at once.
PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {
    // Components that became live before the world existed join it now.
    for (RigidBody* rb : engine.findAllByType<RigidBody>())
        impl_->attachBody(*rb);
    for (Collider* c : engine.findAllByType<Collider>())
        impl_->attachCollider(*c);
}

// Components may outlive the world. Clearing their pointers keeps a later onDisable or onDestroy
// from calling into it.
PhysicsWorld::~PhysicsWorld() {
    for (auto& s : impl_->colliders) {
        s->collider->slot_ = nullptr;
        s->collider->world_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        b->rigid->slot_ = nullptr;
        b->rigid->world_ = nullptr;
    }
    // Members are destroyed in reverse order, so the slots and maps go before the Box2D world;
    // without a listener it cannot call back into them.
    impl_->world.SetContactListener(nullptr);
}

void PhysicsWorld::fixedStep(Engine&, float dt) {
    impl_->step(dt);
}

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 g) {
    impl_->world.SetGravity(b2Vec2(g.x, g.y));
}

// Counts Box2D bodies, including those that follow colliders without a rigid body.
std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(impl_->world.GetBodyCount());
}

// Collider pairs with at least one trigger, each counted once however many pieces touch.
std::size_t PhysicsWorld::overlapCount() const {
    return impl_->touching.size();
}

void PhysicsWorld::attach(Collider& collider) {
    impl_->attachCollider(collider);
}

void PhysicsWorld::detach(Collider& collider) {
    impl_->detachCollider(collider);
}

void PhysicsWorld::attach(RigidBody& body) {
    impl_->attachBody(body);
}

void PhysicsWorld::detach(RigidBody& body) {
    impl_->detachBody(body);
}

// This and the other accessors below use slot_ unchecked, so the body must be attached.
Vec2 PhysicsWorld::bodyVelocity(const RigidBody& body) const {
    const b2Vec2 v = body.slot_->body->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsWorld::setBodyVelocity(RigidBody& body, Vec2 v) {
    body.slot_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float PhysicsWorld::bodyAngularVelocity(const RigidBody& body) const {
    return body.slot_->body->GetAngularVelocity() * kDegreesPerRadian;
}

void PhysicsWorld::setBodyAngularVelocity(RigidBody& body, float degreesPerSecond) {
    body.slot_->body->SetAngularVelocity(degreesPerSecond / kDegreesPerRadian);
}

// Zero parts are skipped, because applying them would wake a sleeping body for nothing.
void PhysicsWorld::pushBody(RigidBody& body, Vec2 force, float torque) {
    b2Body* b = body.slot_->body;
    if (force.x != 0 || force.y != 0) b->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    if (torque != 0) b->ApplyTorque(torque, true);
}

bool PhysicsWorld::bodySleeping(const RigidBody& body) const {
    return !body.slot_->body->IsAwake();
}

// The value refreshMass worked out about the centre of mass; it is kept even under fixedRotation,
// when Box2D itself uses none.
float PhysicsWorld::bodyInertia(const RigidBody& body) const {
    return body.slot_->inertia;
}

} // namespace woolly
