/*
 * Loads shipped levels, puts hazards, keys, people and other objects in the snake's way and checks
 * the level's counters and flags after the physics steps. SetUp loads one level and runs a frame;
 * tests that move the snake then call beginPlay(), while the mouth tests place a person or giant
 * at the mouth and only let time pass. Steering left moves the head alone, which separates head
 * contacts from body contacts. Loading again replaces the scene, so pointers into it must be
 * fetched anew after each load.
 */
#include "tests/support/ShippedLevel.hpp"

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/ui/Text.hpp"
#include "screens/Ui.hpp"
#include "snake/EatScript.hpp"
#include "snake/FollowObject.hpp"
#include "snake/MoveTowardsSnakeMouth.hpp"

#include <glm/geometric.hpp>

namespace {

using platform::GameObject;

// The shipped snake on the shipped level with crates and hazards (its play area is clear
// around the start), touching copies of the shipped hazards, spikes and keys through the
// physics step and the game's layer matrix.
class LevelContacts : public shipped::ShippedLevel {
protected:
    static constexpr int kLevel = 3;

    void SetUp() override {
        load(kLevel);
        frame();
    }

    glm::vec3 headAt() const { return head->position(); }
    // A point level with the head, on the ground, to its left.
    glm::vec3 leftOfHead(float distance) const {
        // Left is towards smaller x: with the head at x = 2, a distance of 3 gives x = -1. The
        // height is zero whatever the head's own height is.
        const glm::vec3 h = headAt();
        return {h.x - distance, 0.f, h.z};
    }
};

TEST_F(LevelContacts, AHazardShortensTheSnakeOnceForTheHeadWhicheverMouthCollidersAreOn) {
    for (const bool powerUp : {false, true}) {
        SCOPED_TRACE(powerUp ? "suction zone on" : "suction zone off");
        // Each pass starts from a fresh level, so the count and booster state of the first pass
        // cannot leak into the second.
        load(kLevel);
        frame();
        beginPlay();
        if (powerUp) {
            gm->isBoosterButtonClicked = true;
            // The booster flag takes effect in the next frame, which switches the suction zone's
            // collider on; the assertion below keeps this pass from running without it.
            frame();
            ASSERT_TRUE(gm->vaccumObject->GetComponent<platform::Collider>()->enabled());
        }
        spawn("Hazard", leftOfHead(3.f));
        const float startX = headAt().x;
        // A push to the left only: the head goes, the body stays where it lies.
        steer(-1.f, 0.f, 0.8f);
        EXPECT_LT(headAt().x, startX - 4.5f) << "the head crossed its own body and the hazard";
        // Exactly one step, though with the zone on a second collider also sweeps over the hazard.
        EXPECT_EQ(gm->count, gm->countIncrementFactor);
        EXPECT_FALSE(gm->isLevelFailed);
    }
}

TEST_F(LevelContacts, TheSuctionZoneDrawsPeopleInAndLeavesKeysToTheHead) {
    beginPlay();
    gm->isBoosterButtonClicked = true;
    frame();
    // Taken before the spawn and one lower after the catch: the spawned person takes one off the
    // count without having been added to it.
    const int targets = gm->TargetCount();
    const glm::vec3 ahead = movement->rotationObj->forward();
    GameObject* person = spawn("Person", headAt() + glm::vec3(ahead.x, 0.f, ahead.z) * 2.5f);
    frame(2);
    EXPECT_TRUE(person->GetComponent<MoveTowardsSnakeMouth>()->isMoving);
    EXPECT_EQ(gm->TargetCount(), targets - 1);

    GameObject* key = spawn("Key", leftOfHead(2.5f));
    // The zone in front of the mouth reaches the key; the head does not yet.
    steer(-1.f, 0.f, 0.15f);
    // Contact with the zone alone must leave the key in place and uncounted.
    EXPECT_FALSE(key->isDestroyed());
    EXPECT_EQ(gm->totalKey, 0);
    // The further 0.4 s carries the head itself over the key, and only then is it collected.
    steer(-1.f, 0.f, 0.4f);
    EXPECT_EQ(gm->totalKey, 1);
}

TEST_F(LevelContacts, SpikesFailTheLevelWithoutShorteningIt) {
    beginPlay();
    spawn("Spikes", leftOfHead(2.5f));
    steer(-1.f, 0.f, 0.6f);
    EXPECT_TRUE(gm->isLevelFailed);
    EXPECT_EQ(gm->count, 0);
    EXPECT_EQ(Ui::instance->fellDownText->text, "You hit the Spikes");
}

TEST_F(LevelContacts, AFinishLineCrossedAfterTheLastTargetWinsOnce) {
    gm->isFinishLineEnabled = true;
    // An empty holder stands in for the level's people, so no target is left when the head reaches
    // the line.
    gm->targetHolder = &engine.activeScene().CreateObject("NoOneLeft");
    beginPlay();
    GameObject& line = engine.activeScene().CreateObject("FinishLine");
    line.setTag("Finish");
    line.setPosition(leftOfHead(3.f));
    auto& zone = line.AddComponent<platform::BoxCollider>();
    // Thin along the head's path and 4 units wide across it, so the head cannot pass beside it.
    zone.setSize({0.5f, 1.f, 4.f});
    // A trigger reports the contact without blocking the head, which must cross the line.
    zone.setIsTrigger(true);
    steer(-1.f, 0.f, 0.8f);
    // Leaves time for the victory to run, and for a second run to show up if the crossing had
    // started one.
    seconds(2.5f);
    EXPECT_EQ(gm->_victoryRuns, 1);
}

TEST_F(LevelContacts, BodySegmentsTakeHazardsUnderOneSharedOneSecondShield) {
    beginPlay();
    // A first push forward brings the body along.
    steer(0.f, 1.f, 0.1f);
    const auto& body = movement->snakeBodyParts;
    ASSERT_TRUE(body[20]->GetComponent<FollowObject>()->enabled());
    // The snake lies rolled up; these segments lie well away from the head.
    const auto segmentAt = [&](int i) {
        // Read afresh at each call, because the segments follow the head and move between hazards.
        // The height is set to zero to put the hazard on the ground.
        const glm::vec3 p = body[static_cast<std::size_t>(i)]->position();
        return glm::vec3(p.x, 0.f, p.z);
    };
    // Keeps the head out of reach of the hazard, so that what follows is the body's contact alone.
    ASSERT_GT(glm::distance(segmentAt(20), headAt()), 2.5f);
    spawn("Hazard", segmentAt(20));
    frame(2);
    EXPECT_EQ(gm->count, gm->countIncrementFactor) << "several segments touch, one costs";
    EXPECT_TRUE(movement->isResisting);

    seconds(0.5f);
    spawn("Hazard", segmentAt(9));
    frame(2);
    EXPECT_EQ(gm->count, gm->countIncrementFactor) << "the shield covers the whole body";

    // About 1.1 s after the first contact the shield is down. The blocked contact at half a second
    // did not renew it, or it would last until about 1.5 s.
    seconds(0.6f);
    EXPECT_FALSE(movement->isResisting);
    spawn("Hazard", segmentAt(13));
    frame(2);
    EXPECT_EQ(gm->count, 2 * gm->countIncrementFactor);
}

TEST_F(LevelContacts, TheMouthCatchesWithItsSphereAndTheCatchClosesIt) {
    EatScript* mouth = EatScript::instance.get();
    ASSERT_NE(mouth, nullptr);
    // The checked casts prove which collider is the sphere and which the mesh; the unchecked casts
    // in the loop below rely on that.
    auto* sphere = dynamic_cast<platform::SphereCollider*>(mouth->scoll.get());
    auto* mesh = dynamic_cast<platform::MeshCollider*>(mouth->mcoll.get());
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(&sphere->gameObject(), &mouth->gameObject());
    EXPECT_EQ(&mesh->gameObject(), &mouth->gameObject());
    EXPECT_TRUE(sphere->enabled());
    EXPECT_FALSE(mesh->enabled());

    for (const char* who : {"Person", "Giant"}) {
        SCOPED_TRACE(who);
        load(kLevel);
        frame();
        // The load above replaced the scene, so the mouth and both colliders are looked up again;
        // the earlier pointers belong to the old one.
        mouth = EatScript::instance.get();
        sphere = static_cast<platform::SphereCollider*>(mouth->scoll.get());
        mesh = static_cast<platform::MeshCollider*>(mouth->mcoll.get());
        const glm::vec3 m = mouth->gameObject().position();
        // On the ground and 0.3 units from the mouth in z, close enough for the sphere to catch it
        // within two frames.
        GameObject* member = spawn(who, {m.x, 0.f, m.z + 0.3f});
        frame(2);
        ASSERT_EQ(mouth->_hitTarget.get(), member);
        EXPECT_FALSE(sphere->enabled()) << "the catch closes the live mouth";
        EXPECT_FALSE(mesh->enabled());
        if (std::string(who) == "Person") {
            // Three seconds cover the whole swallow, after which isSwallow is false again and the
            // sphere is back on.
            seconds(3.f);
            EXPECT_FALSE(mouth->isSwallow);
            EXPECT_TRUE(sphere->enabled()) << "the swallow opens it again";
            EXPECT_FALSE(mesh->enabled()) << "and only it";
        } else {
            // The same wait as for a person, so a mouth that reopened after a giant would be seen
            // here.
            seconds(3.f);
            EXPECT_FALSE(sphere->enabled()) << "a giant is not swallowed; the mouth stays shut";
        }
    }
}

// The feast is a bonus level: its mouth catches with the mesh collider, and a swallow opens the
// mesh again, never the sphere.
TEST_F(LevelContacts, TheBonusLevelsMouthCatchesWithItsMesh) {
    const int feast = indexOf("FeastHall");
    ASSERT_GT(feast, 0);
    load(feast);
    frame();
    ASSERT_TRUE(gm->isBonusTypeEnabled);
    EatScript* mouth = EatScript::instance.get();
    ASSERT_NE(mouth, nullptr);
    auto* sphere = static_cast<platform::SphereCollider*>(mouth->scoll.get());
    auto* mesh = static_cast<platform::MeshCollider*>(mouth->mcoll.get());
    // The reverse of the ordinary level, where the sphere is on and the mesh off. One of the two
    // is live at a time.
    EXPECT_TRUE(mesh->enabled());
    EXPECT_FALSE(sphere->enabled());

    const int targets = gm->TargetCount();
    const glm::vec3 m = mouth->gameObject().position();
    GameObject* person = spawn("Person", {m.x, 0.f, m.z + 0.3f});
    frame(2);
    ASSERT_EQ(mouth->_hitTarget.get(), person);
    EXPECT_FALSE(mesh->enabled()) << "the catch closes the live mouth";
    seconds(3.f);
    EXPECT_FALSE(mouth->isSwallow);
    // The person was spawned after the count was taken, yet swallowing it still takes one off.
    EXPECT_EQ(gm->TargetCount(), targets - 1);
    EXPECT_TRUE(mesh->enabled()) << "the swallow opens the mesh again";
    EXPECT_FALSE(sphere->enabled());
}

} // namespace
