/*
 * Gives physics tests an engine with a physics world already in it, plus short builders for
 * objects, colliders and bodies. A test creates an object, passes the returned reference to the
 * collider and body builders, then either queries straight away or advances time with steps.
 * ContactLog is added to an object whose contacts the test wants to inspect.
 */
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace physics_test {

using namespace platform;

// Records the contact entries its object receives; optional reactions run inside them.
struct ContactLog : Component {
    std::vector<std::string> triggers;
    std::vector<Collision> collisions;
    std::function<void(GameObject&)> onTrigger;
    std::function<void(const Collision&)> onCollision;

    void OnTriggerEnter(GameObject& other) override {
        triggers.push_back(other.name());
        // The entry is stored before the reaction runs, so a reaction already finds it in the log.
        // An empty std::function throws when called, hence the check.
        if (onTrigger) {
            onTrigger(other);
        }
    }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        if (onCollision) {
            onCollision(c);
        }
    }
};

// An engine with a physics world and helpers that build small scenes.
class PhysicsFixture : public ::testing::Test {
protected:
    Engine engine;
    // Must stay declared after engine, since members are initialised in declaration order. The
    // engine takes over the pointer and this reference only borrows the world.
    PhysicsWorld& world = engine.addSubsystem(std::make_unique<PhysicsWorld>());

    GameObject& object(const std::string& name, const glm::vec3& position,
                       GameObject* parent = nullptr, int layer = 0) {
        GameObject& o = engine.activeScene().CreateObject(name, parent);
        o.setLayer(layer);
        // The position is in world space even under a parent: a child given y = 10 below a parent
        // at y = 10 sits at 10, not 20.
        o.setPosition(position);
        return o;
    }
    BoxCollider& box(GameObject& o, const glm::vec3& size, bool trigger = false) {
        auto& c = o.AddComponent<BoxCollider>();
        c.setSize(size);
        c.setIsTrigger(trigger);
        return c;
    }
    SphereCollider& sphere(GameObject& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<SphereCollider>();
        c.setRadius(radius);
        c.setIsTrigger(trigger);
        return c;
    }
    Rigidbody& body(GameObject& o, bool kinematic = false, bool gravity = true) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.setIsKinematic(kinematic);
        rb.setUseGravity(gravity);
        return rb;
    }
    // A static floor whose top face is at y = 0.
    GameObject& ground(int layer = 11) {
        // The box is 1 high and centred at -0.5, which puts its top at -0.5 + 0.5 = 0.
        GameObject& g = object("Ground", {0, -0.5f, 0}, nullptr, layer);
        box(g, {100, 1, 100});
        return g;
    }
    // Whole frames of one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine.step(Engine::kFixedDeltaTime);
        }
    }
};

} // namespace physics_test
