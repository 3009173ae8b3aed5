// What crowd members do besides running: first-frame set-up, the spear and melee countdowns,
// and the sad face.
#include "CrowdFixture.hpp"

#include "actors/FleeingCrowd.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace crowdtest {
namespace {

class CrowdSetUp : public CrowdFixture {};

TEST_F(CrowdSetUp, FirstFrameDrawsTheCounterFindsTheHeadAndDressesIt) {
    CrushScript& person = member({.withHeadPos = true, .counter = 2.f});
    CrushScript& giant = member({.giant = true, .counter = 4.f});
    frames(1);
    for (const CrushScript* m : {&person, &giant}) {
        EXPECT_EQ(m->_snakeTarget.get(), head);
        EXPECT_EQ(m->_agent.get(), m->gameObject().GetComponent<platform::NavMeshAgent>());
        EXPECT_EQ(m->_anim.get(), m->gameObject().GetComponent<platform::Animator>());
        EXPECT_FLOAT_EQ(m->_refCounter, m->counter);
    }
    EXPECT_GE(person.counter, 2.f);
    EXPECT_LE(person.counter, 5.f);
    EXPECT_GE(giant.counter, 4.f);
    EXPECT_LE(giant.counter, 7.f);
    // Only the giant hangs its hit sound on the shared attack clip.
    ASSERT_EQ(attack.events().size(), 1u);
    EXPECT_EQ(attack.events()[0].functionName, "GiantAnimationEvent");
    EXPECT_FLOAT_EQ(attack.events()[0].time, 1.1f);
    const auto* skin = person.headPos->child(0)->GetComponent<platform::MeshRenderer>();
    EXPECT_EQ(skin->sharedMaterial(), &headMat);
}

// The clip is shared by all giants and outlives the scene: its hit event goes in once, or
// every attack would sound once per giant (and once more per retry).
TEST_F(CrowdSetUp, GiantsSharingTheAttackClipAddItsHitEventOnce) {
    member({.giant = true});
    member({.giant = true});
    member({.giant = true});
    frames(1);
    EXPECT_EQ(attack.events().size(), 1u);
}

struct CountdownCase {
    const char* name;
    bool throwSpear;
    bool giant;
    float d;
    bool counts;
};

class Countdown : public CrowdFixture, public ::testing::WithParamInterface<CountdownCase> {};

// The countdown runs only within its range and otherwise keeps its value.
TEST_P(Countdown, RunsOnlyInRange) {
    const CountdownCase& c = GetParam();
    CrushScript& m = member({.giant = c.giant, .throwSpear = c.throwSpear, .counter = 10.f});
    frames(1);
    const float before = m.counter;
    headAt(m, c.d);
    frames(1);
    EXPECT_NEAR(m.counter, c.counts ? before - kFrame : before, 1e-5f);
    headAt(m, 8.f);
    frames(3);
    EXPECT_NEAR(m.counter, c.counts ? before - kFrame : before, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, Countdown,
    ::testing::Values(CountdownCase{"SpearAtTwo", true, false, 2.f, true},
                      CountdownCase{"SpearAtFive", true, false, 5.f, true},
                      CountdownCase{"SpearTooNear", true, false, 1.9f, false},
                      CountdownCase{"SpearTooFar", true, false, 5.1f, false},
                      CountdownCase{"MeleeAtOne", false, true, 1.f, true},
                      CountdownCase{"MeleeTooFar", false, true, 1.05f, false},
                      CountdownCase{"PlainPersonNeverCounts", false, false, 3.f, false}),
    [](const ::testing::TestParamInfo<CountdownCase>& info) { return info.param.name; });

class Attacks : public CrowdFixture {
protected:
    float facing(const CrushScript& m) const {
        glm::vec3 to = head->position() - m.gameObject().position();
        to.y = 0.f;
        return glm::dot(m.gameObject().forward(), glm::normalize(to));
    }
};

// A thrower stands still at 2 to 5 from the head, winds up when its countdown runs out, and
// two seconds later turns to the head and throws one spear from shoulder height.
TEST_F(Attacks, SpearThrowerWindsUpThenThrowsTwoSecondsLater) {
    CrushScript& m = member({.throwSpear = true, .counter = 10.f, .yaw = 180.f});
    frames(1);
    head->setPosition(m.gameObject().position() + glm::vec3(3.f, 0.f, 0.f));
    m.counter = kFrame / 2.f;
    frames(1);
    auto* anim = m.gameObject().GetComponent<platform::Animator>();
    EXPECT_TRUE(anim->GetBool("startAttack"));
    EXPECT_FLOAT_EQ(m.counter, m._refCounter);
    EXPECT_FALSE(anim->GetBool("Run"));
    const glm::vec3 standing = m.gameObject().position();
    frames(110);
    EXPECT_EQ(spears, 0);
    frames(15);
    EXPECT_EQ(spears, 1);
    EXPECT_TRUE(anim->GetBool("throw"));
    EXPECT_GT(facing(m), 0.99f);
    EXPECT_LT(glm::distance(m.gameObject().position(), standing), 1e-3f);
    platform::GameObject* spear = engine.activeScene().Find("Spear");
    ASSERT_NE(spear, nullptr);
    EXPECT_LT(glm::distance(spear->position(), standing + glm::vec3(0.f, 1.f, 0.f)), 1e-4f);
}

TEST_F(Attacks, GiantAttacksWithinReach) {
    CrushScript& m = member({.giant = true, .counter = 10.f, .yaw = 90.f});
    frames(1);
    head->setPosition(m.gameObject().position() + glm::vec3(0.f, 0.f, -0.95f));
    m.counter = kFrame / 2.f;
    frames(1);
    EXPECT_TRUE(m.gameObject().GetComponent<platform::Animator>()->GetBool("attack"));
    EXPECT_FLOAT_EQ(m.counter, m._refCounter);
    EXPECT_GT(facing(m), 0.99f);
}

TEST_F(Attacks, SadFaceShowsForOneSecondExceptOnTheBoss) {
    platform::Sprite frown("Frown");
    platform::Sprite tears("Tears");
    gm->SadFaces = {&frown, &tears};
    CrushScript& person = member({});
    CrushScript& boss = member({.boss = true});
    for (CrushScript* m : {&person, &boss}) {
        platform::Scene& scene = engine.activeScene();
        platform::SceneBuild build(scene);
        platform::GameObject& face = scene.CreateObject("Face", &m->gameObject());
        auto& renderer = face.AddComponent<platform::SpriteRenderer>();
        renderer.setEnabled(false);
        m->smilies = &renderer;
    }
    frames(1);
    person.SpawnSmilie();
    boss.SpawnSmilie();
    EXPECT_TRUE(person.smilies->enabled());
    EXPECT_TRUE(person.smilies->sprite == &frown || person.smilies->sprite == &tears);
    EXPECT_FALSE(boss.smilies->enabled());
    EXPECT_EQ(boss.smilies->sprite, nullptr);
    frames(55);
    EXPECT_TRUE(person.smilies->enabled());
    frames(10);
    EXPECT_FALSE(person.smilies->enabled());
}

// The sad faces come with the level's frame: a listed member shows one two seconds into the
// level and every three seconds after; while nobody flees the countdown runs on, so a member
// that starts fleeing late shows one at once.
TEST_F(Attacks, FleeingMembersShowSadFacesOnTheLevelsClock) {
    platform::Sprite frown("Frown");
    gm->SadFaces = {&frown};
    gm->setEnabled(true);
    gm->gameObject().AddComponent<FleeingCrowd>();
    CrushScript& m = member({});
    {
        platform::Scene& scene = engine.activeScene();
        platform::SceneBuild build(scene);
        platform::GameObject& face = scene.CreateObject("Face", &m.gameObject());
        auto& renderer = face.AddComponent<platform::SpriteRenderer>();
        renderer.setEnabled(false);
        m.smilies = &renderer;
    }
    auto faceShown = [&] { return m.smilies->enabled(); };
    // The head keeps inside the member's run zone (or far off, at rest) frame after frame.
    auto keepHead = [&](float ofRunZone, int n) {
        for (int i = 0; i < n; ++i) {
            headAt(m, ofRunZone * m.enemyDistToRun);
            frames(1);
        }
    };
    keepHead(0.8f, 110);
    EXPECT_TRUE(listed(m));
    EXPECT_FALSE(faceShown());
    keepHead(0.8f, 12);
    EXPECT_TRUE(faceShown());
    EXPECT_EQ(m.smilies->sprite, &frown);
    EXPECT_EQ(gm->enemyIndex, 0);
    keepHead(0.8f, 62);
    EXPECT_FALSE(faceShown());
    keepHead(0.8f, 120);
    EXPECT_TRUE(faceShown());

    keepHead(3.f, 300);
    EXPECT_FALSE(listed(m));
    EXPECT_FALSE(faceShown());
    keepHead(0.8f, 2);
    EXPECT_TRUE(faceShown());
}

} // namespace
} // namespace crowdtest
