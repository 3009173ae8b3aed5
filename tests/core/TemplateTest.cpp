/*
 * Checks what instantiating an object template yields: where the copy lands, when its components
 * wake and start, and what is left when the builder fails. member() supplies a template whose
 * probe records its label and places on waking, so the tests can tell what was already set by
 * then. The fixture's trace, emptied by each take(), gives the order of the calls.
 */
#include "tests/core/CoreFixture.hpp"

#include "platform/core/MathUtil.hpp"
#include "platform/core/ObjectTemplate.hpp"

#include <glm/gtc/epsilon.hpp>

namespace coretest {
namespace {

using platform::ObjectTemplate;

// Compares each component on its own, with a tolerance of 0.0001.
bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}
// A quaternion and its negative are the same turn, so the sign of the dot product is dropped. Both
// inputs must be of unit length; the bound lets through about half a degree.
bool sameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.f - 1e-5f;
}

class Templates : public CoreFixture {
protected:
    // A crowd member: a root placed and turned by the template, with a hat under it; its probe
    // writes down what it sees when it wakes.
    ObjectTemplate member() {
        // The builder captures the fixture and runs on instantiation, so the template must not be
        // used after the fixture is gone.
        return ObjectTemplate("Member", [this](platform::Scene& s) {
            GameObject& root = s.CreateObject("Member");
            root.setPosition({9.f, 9.f, 9.f});
            root.setEulerAngles({0.f, 45.f, 0.f});
            root.setTag("Target");
            s.CreateObject("Hat", &root).setLocalPosition({0.f, 1.f, 0.f});
            // The label and the callback are set after the component is added. Waking it at that
            // moment would trace "placeholder" and skip onAwake, so Awake has to wait until the
            // builder is done.
            CoreProbe& p = probeOn(root, "placeholder");
            p.label = "member";
            p.traceSteps = false;
            p.onAwake = [this](CoreProbe& self) {
                awakeLabel = self.label;
                awakePosition = self.gameObject().position();
                awakeHatPosition = self.gameObject().Find("Hat")->position();
            };
            return &root;
        });
    }
    std::string awakeLabel;
    glm::vec3 awakePosition{0.f};
    glm::vec3 awakeHatPosition{0.f};
};

TEST_F(Templates, SpawnPlacesTheCopyAtTheTopLevelAndWakesItInsideTheCall) {
    GameObject& holder = scene().CreateObject("Holder");
    (void)holder;
    GameObject* copy = platform::Instantiate(member(), {1.f, 2.f, 3.f});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(take(), (Lines{"member:Awake", "member:OnEnable"}));
    EXPECT_EQ(awakeLabel, "member");
    EXPECT_TRUE(near(awakePosition, {1.f, 2.f, 3.f}));
    // The hat sits 1 above its root, so a root at (1, 2, 3) puts it at (1, 3, 3). Seeing that in
    // Awake means the copy was placed before it woke.
    EXPECT_TRUE(near(awakeHatPosition, {1.f, 3.f, 3.f}));
    EXPECT_TRUE(near(copy->position(), {1.f, 2.f, 3.f}));
    // Giving a position without a rotation yields no turn at all, not the template's 45 degrees.
    EXPECT_TRUE(sameRotation(copy->rotation(), glm::quat(1.f, 0.f, 0.f, 0.f)));
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(scene().roots().back(), copy);
    EXPECT_EQ(platform::FindWithTag("Target"), copy);
    engine.step(kFrame);
    EXPECT_EQ(take(), Lines{"member:Start"});
}

TEST_F(Templates, SpawnTakesAGivenRotationAndParent) {
    GameObject& parent = scene().CreateObject("Parent");
    parent.setPosition({10.f, 0.f, 0.f});
    parent.setEulerAngles({0.f, 90.f, 0.f});
    const glm::quat turn = platform::quatFromEuler({0.f, 30.f, 0.f});
    GameObject* copy = engine.Instantiate(member(), {1.f, 2.f, 3.f}, turn, &parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &parent);
    // The place is a world place even with a parent. Read as local, (1, 2, 3) under this parent
    // would end up at (13, 2, -1).
    EXPECT_TRUE(near(copy->position(), {1.f, 2.f, 3.f}));
    EXPECT_TRUE(sameRotation(copy->rotation(), turn));
    EXPECT_TRUE(near(awakePosition, {1.f, 2.f, 3.f}));

    // Without a place, the copy keeps the template's own.
    GameObject* asStored = engine.Instantiate(member());
    ASSERT_NE(asStored, nullptr);
    EXPECT_TRUE(near(asStored->position(), {9.f, 9.f, 9.f}));
}

TEST_F(Templates, SpawnInsideAFrameWakesAtOnceAndStartsNextFrame) {
    CoreProbe& spawner = probe("Spawner");
    engine.step(0.f);
    take();
    ObjectTemplate tmpl = member();
    spawner.onUpdate = [&tmpl](CoreProbe& self) {
        // The first frame made updates 1, so the spawn happens once, in the second frame.
        if (self.updates == 2) {
            platform::Instantiate(tmpl, {0.f, 0.f, 0.f});
        }
    };
    engine.step(kFrame);
    EXPECT_EQ(take(),
              (Lines{"Spawner:Update", "member:Awake", "member:OnEnable", "Spawner:LateUpdate"}));
    // Two frames of kFrame now add up to more than 0.02 s, so this frame opens with a fixed step;
    // the one before was too short for it.
    engine.step(kFrame);
    EXPECT_EQ(take(), (Lines{"Spawner:FixedUpdate", "member:Start", "Spawner:Update",
                             "Spawner:LateUpdate"}));
}

TEST_F(Templates, FailedBuildLeavesNothingBehind) {
    ObjectTemplate broken("Broken", [](platform::Scene& s) -> GameObject* {
        // The builder gives up after making a tagged parent and a child, both with probes, so
        // there is something to clear away.
        GameObject& half = s.CreateObject("Half");
        half.setTag("Target");
        probeOn(half, "half");
        probeOn(s.CreateObject("Child", &half), "child");
        return nullptr;
    });
    probe("Before");
    take();
    const std::size_t before = scene().objectCount();
    EXPECT_EQ(platform::Instantiate(broken, {0.f, 0.f, 0.f}), nullptr);
    EXPECT_EQ(engine.Instantiate(broken), nullptr);
    EXPECT_EQ(engine.Instantiate(ObjectTemplate()), nullptr);
    engine.step(kFrame);
    EXPECT_EQ(scene().objectCount(), before);
    EXPECT_EQ(scene().roots().size(), 1u);
    EXPECT_EQ(platform::FindWithTag("Target"), nullptr);
    // No line from "half" or "child" may appear: the discarded objects never woke.
    EXPECT_EQ(take(), (Lines{"Before:Start", "Before:Update", "Before:LateUpdate"}));
}

} // namespace
} // namespace coretest
