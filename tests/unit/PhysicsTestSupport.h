/*
 * Gives physics tests a small world to step and a record of the trigger contacts that scripts
 * hear. The fixture's boxes each carry a collider and a logging script; stepping the world runs
 * the physics, and the script's callback adds a line to one static list. That list outlives any
 * single engine, so the fixture's constructor empties it before each test.
 */
#pragma once

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "tests/unit/EngineTestSupport.h"

#include <string>
#include <vector>

namespace woolly::test {

// Writes each trigger contact its object hears into a shared list as "self<-other#tag".
class ContactLog : public Script {
  public:
    static std::vector<std::string>& heard() {
        static std::vector<std::string> h;
        return h;
    }
    // Matches the name together with the arrow, so "a" counts "a<-b#t" but not "ab<-b#t"; a
    // contact heard twice counts twice.
    static int countFor(const std::string& self) {
        int n = 0;
        for (auto& line : heard())
            n += line.rfind(self + "<-", 0) == 0;
        return n;
    }

  protected:
    void onTriggerContact(const Contact& c) override {
        heard().push_back(object().name() + "<-" + c.otherName + "#" + c.otherTag);
    }
};

// An engine with physics and the contact log; one fixed step is 0.02 s.
struct PhysicsFixture : EngineFixture {
    PhysicsWorld* world = nullptr;
    PhysicsFixture() {
        registerPhysicsClasses(engine.registry());
        engine.registry().add<ContactLog>("ContactLog");
        world = installPhysics(engine);
        ContactLog::heard().clear();
    }
    GameObject* box(const std::string& name, Vec2 at, Vec2 size, bool trigger, GameObject* parent = nullptr) {
        GameObject* o = engine.createObject(name, parent);
        o->setLocalPosition({at.x, at.y, 0});
        auto* c = o->add<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        o->add<ContactLog>();
        return o;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world->fixedStep(engine, 0.02f);
    }
};

} // namespace woolly::test
