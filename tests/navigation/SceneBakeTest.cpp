/*
 * Builds small scenes from colliders, loads them through the engine and checks which of them end
 * up as walkable mesh. The fixture gives the engine a physics world and a navigation world and
 * sets the ground layers before a scene loads, because the loads here bake with no explicit call.
 * Tests then probe points just at the surfaces they expect, or walk an agent across. Changing the
 * ground layers afterwards is followed by an explicit rebake.
 */
#include "NavigationFixture.hpp"

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"

#include <functional>

using navtest::flatDistance;
using navtest::kFrame;

namespace {

// The layer these scenes put their ground on, and tell the navigation about.
constexpr int kGround = 11;

// Scenes are loaded through the build list, as the game does; the navigation mesh comes from
// their colliders.
class SceneBake : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::PhysicsWorld& physics =
        engine.addSubsystem(std::make_unique<platform::PhysicsWorld>());
    platform::NavigationWorld& nav =
        engine.addSubsystem(std::make_unique<platform::NavigationWorld>());

    // A bit mask, not a layer number: layer 11 is bit 11, so the value is 2048.
    SceneBake() { nav.setGroundLayers(1 << kGround); }

    // Loads the given scene builders as build indices 0, 1... and loads `index`.
    void load(std::vector<std::function<void(platform::Scene&)>> builds, int index = 0) {
        // The callback holds its own copy of the builders because the engine may call it after
        // this function has returned, as when a test loads scene 1 later. What the builders
        // themselves capture by reference must live in the test for as long as scenes are loaded.
        engine.setBuildList(std::vector<std::string>(builds.size(), "level"),
                            [builds](int i, platform::Scene& scene, std::string&) {
                                builds[static_cast<std::size_t>(i)](scene);
                                return true;
                            });
        ASSERT_TRUE(engine.loadNow(index));
    }

    // The position is the middle of the box, so its top lies at center.y + size.y / 2: a centre at
    // -0.5 with height 1 puts the floor at y = 0.
    static platform::GameObject& box(platform::Scene& scene, const char* name, int layer,
                                     const glm::vec3& center, const glm::vec3& size) {
        platform::GameObject& o = scene.CreateObject(name);
        o.setLayer(layer);
        o.setPosition(center);
        o.AddComponent<platform::BoxCollider>().setSize(size);
        return o;
    }

    static platform::NavMeshAgent& agent(platform::Scene& scene, const glm::vec3& at) {
        platform::GameObject& o = scene.CreateObject("member");
        o.setPosition(at);
        return o.AddComponent<platform::NavMeshAgent>();
    }

    // The reach of 0.2 is kept small so that a point can't be answered by a surface well above or
    // below it.
    bool walkable(const glm::vec3& p) const {
        glm::vec3 hit;
        return nav.samplePosition(p, 0.2f, hit);
    }
};

TEST_F(SceneBake, OnlyStaticSolidGroundCollidersAreBaked) {
    platform::NavMeshAgent* member = nullptr;
    load({[&](platform::Scene& scene) {
        box(scene, "Ground", kGround, {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
        // A wall on another layer is not ground: the floor runs on beneath it.
        box(scene, "Wall", 0, {0.f, 1.5f, 0.f}, {2.f, 3.f, 12.f});
        // Ground that moves on its own, or only senses, is no floor either.
        box(scene, "Crate", kGround, {5.f, 3.f, 5.f}, {2.f, 1.f, 2.f})
            .AddComponent<platform::Rigidbody>()
            .setUseGravity(false);
        box(scene, "Zone", kGround, {-5.f, 3.f, 5.f}, {2.f, 1.f, 2.f})
            .GetComponent<platform::BoxCollider>()
            ->setIsTrigger(true);
        box(scene, "Off", kGround, {-5.f, 3.f, -5.f}, {2.f, 1.f, 2.f})
            .GetComponent<platform::BoxCollider>()
            ->setEnabled(false);
        // A platform that only game code moves is.
        box(scene, "Lift", kGround, {5.f, 3.f, -5.f}, {2.f, 1.f, 2.f})
            .AddComponent<platform::Rigidbody>()
            .setIsKinematic(true);
        member = &agent(scene, {-6.f, 0.f, 0.f});
    }});
    ASSERT_TRUE(nav.hasMesh());
    // This point is inside the wall's box, so it is walkable only if the wall was left out of the
    // bake.
    EXPECT_TRUE(walkable({0.f, 0.f, 0.f}));
    // The raised boxes have their middle at y = 3 and height 1, so their tops are at 3.5. The
    // floor is 3.5 lower, far out of reach, which means each answer speaks for that one box.
    EXPECT_TRUE(walkable({5.f, 3.5f, -5.f}));
    EXPECT_FALSE(walkable({5.f, 3.5f, 5.f}));
    EXPECT_FALSE(walkable({-5.f, 3.5f, 5.f}));
    EXPECT_FALSE(walkable({-5.f, 3.5f, -5.f}));

    // The agent was switched on while the scene was built, before the bake.
    ASSERT_TRUE(member->isOnNavMesh());
    member->SetDestination({6.f, 0.f, 0.f});
    // At most 600 frames of 1/60 s, or ten seconds, for the 12 units from x = -6 to 6. The bound
    // ends the test even if the agent never arrives.
    for (int i = 0;
         i < 600 && flatDistance(member->gameObject().position(), {6.f, 0.f, 0.f}) > 0.05f; ++i) {
        engine.step(kFrame);
    }
    EXPECT_LT(flatDistance(member->gameObject().position(), {6.f, 0.f, 0.f}), 0.05f);
}

TEST_F(SceneBake, WhichLayersAreGroundIsTheGamesSetting) {
    auto level = [](platform::Scene& scene) {
        box(scene, "Low", 3, {-5.f, -0.5f, 0.f}, {6.f, 1.f, 6.f});
        box(scene, "High", 5, {5.f, -0.5f, 0.f}, {6.f, 1.f, 6.f});
    };
    // Replaces the mask from the fixture's constructor, and must come before the load that bakes
    // with it.
    nav.setGroundLayers(1 << 5);
    load({level});
    EXPECT_FALSE(walkable({-5.f, 0.f, 0.f}));
    EXPECT_TRUE(walkable({5.f, 0.f, 0.f}));
    nav.setGroundLayers((1 << 3) | (1 << 5));
    // The scene stays loaded; only the mask has changed, so the low box can join the mesh only
    // through this new bake.
    ASSERT_TRUE(nav.rebake());
    EXPECT_TRUE(walkable({-5.f, 0.f, 0.f}));
    EXPECT_TRUE(walkable({5.f, 0.f, 0.f}));
}

TEST_F(SceneBake, NextSceneWithoutGroundBakesAnEmptyMeshAndAgentsStandStill) {
    platform::NavMeshAgent* member = nullptr;
    load({[](platform::Scene& scene) {
              box(scene, "Ground", kGround, {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
          },
          [&](platform::Scene& scene) {
              // The same box as the first scene's ground but on layer 0, so the layer alone
              // decides that nothing is baked.
              box(scene, "Wall", 0, {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
              member = &agent(scene, {1.f, 0.f, 1.f});
          }});
    // Shows that there was a mesh to lose, so that its absence after the next load means the old
    // one was dropped.
    ASSERT_TRUE(nav.hasMesh());
    ASSERT_TRUE(engine.loadNow(1));
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(member->SetDestination({5.f, 0.f, 5.f}));
    engine.run(1.f, kFrame);
    // Compared exactly: with no mesh the agent must not even be shifted slightly, though it
    // accepted a destination.
    EXPECT_EQ(member->gameObject().position(), glm::vec3(1.f, 0.f, 1.f));
    EXPECT_FALSE(member->isOnNavMesh());
}

} // namespace
