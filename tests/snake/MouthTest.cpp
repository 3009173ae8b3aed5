/*
 * Drives the snake's mouth through its catch, swallow and recharge states, and then checks
 * pick-ups drawn towards it, food eaten by the head and the loader bar's place on the screen. The
 * tests hand objects straight to OnTriggerEnter, so a catch takes effect at once, while
 * swallowing, refilling and drawing in advance only as frames are stepped. A test therefore builds
 * the mouth first, then creates a person and hands it over, then steps frames before it reads the
 * outcome. The level manager is shared state: its target count and level earnings show what was
 * paid.
 */
#include "SnakeFixture.hpp"

#include "actors/CrushScript.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/Ui.hpp"
#include "snake/EatScript.hpp"
#include "snake/EatingBarScript.hpp"
#include "snake/FoodScript.hpp"
#include "snake/MoveTowardsSnakeMouth.hpp"
#include "snake/RewardFood.hpp"

#include <glm/geometric.hpp>

namespace snake_test {
namespace {

// The snake with its mouth, the loader bar on the screen, and people to feed it. The throat
// is 0.5 long, so a swallow takes about half a second; the bar refills in 0.99 / 2 seconds.
class Mouth : public SnakeFixture {
protected:
    // Puts the mouth on the head and the loader bar on a screen object. A negative count leaves
    // the store untouched, which gives the multiplier its starting value of 1; zero or more is
    // stored first.
    void buildMouth(int storedEatCount = -1) {
        if (storedEatCount >= 0) {
            // Has to be written before the scene is built and stepped, because the mouth takes its
            // multiplier from the store while starting up.
            SaveStore::SetInt("eatCount", storedEatCount);
        }
        build([&](Scene& s) {
            mouthObj = &s.CreateObject("Mouth", head);
            mouthObj->setLayer(kMouthLayer);
            mouthObj->setLocalPosition({0.f, 0.f, 0.3f});
            auto& mouthBody = mouthObj->AddComponent<Rigidbody>();
            mouthBody.setIsKinematic(true);
            mouthBody.setUseGravity(false);
            auto& zone = mouthObj->AddComponent<SphereCollider>();
            zone.setRadius(0.2f);
            zone.setIsTrigger(true);
            mouth = &mouthObj->AddComponent<EatScript>();
            // The hold point lies 0.3 in front of the mouth and the end point 0.2 behind it, so a
            // caught person travels 0.3 + 0.2 = 0.5 between them.
            GameObject& hold = s.CreateObject("TargetPos", mouthObj);
            hold.setLocalPosition({0.f, 0.f, 0.3f});
            GameObject& throat = s.CreateObject("EndPos", mouthObj);
            throat.setLocalPosition({0.f, 0.f, -0.2f});
            mouth->targetPos = &hold;
            mouth->endPos = &throat;

            GameObject& screen = s.CreateObject("Ui");
            ui = &screen.AddComponent<Ui>();
            bar = &s.CreateObject("LoaderBar", &screen);
            s.CreateObject("Back", bar);
            fill = &s.CreateObject("Fill", bar).AddComponent<Image>();
            ui->loadingBarToEatTarget = bar;
        });
        // Despite its name this works as a rate: the fill grows by 2 per second, so 0.99 is
        // reached after 0.495 s, about 30 frames.
        gm->loaderLoadTime = 2.f;
        // Ten targets keep the mouth in its ordinary catch and recharge cycle; a count of 2
        // already switches it to the behaviour for the last targets.
        gm->TargetCount(10);
        frame();
    }

    GameObject& person(const std::string& name, bool giant = false) {
        GameObject& p = engine.activeScene().CreateObject(name);
        p.setLayer(12);
        // Far from the mouth, which sits near the origin with a radius of 0.2, so no physics
        // contact catches the person before the test hands it over.
        p.setPosition({3.f, 0.5f, 3.f});
        p.AddComponent<Rigidbody>().setUseGravity(false);
        p.AddComponent<BoxCollider>().setSize(glm::vec3(0.3f));
        if (giant) {
            auto& crush = p.AddComponent<CrushScript>();
            crush.isGiant = true;
            // The script's own updates are kept out of the test; the mouth still finds the
            // component and its isGiant flag.
            crush.setEnabled(false);
        }
        return p;
    }

    // The mouth counts as open while its trigger collider is enabled. An open mouth can still
    // refuse a person, as it does while recharging.
    bool mouthOpen() const { return mouthObj->GetComponent<SphereCollider>()->enabled(); }

    // Frames until the running swallow completes; false when it never does.
    bool finishSwallow() {
        // 120 frames are two seconds, about four times a normal swallow, so a stuck one ends in a
        // failed check instead of an endless loop.
        for (int i = 0; i < 120 && mouth->isSwallow; ++i) {
            frame();
        }
        // This is also true when no swallow was running, so the result alone does not prove that
        // somebody was eaten.
        return !mouth->isSwallow;
    }

    // These stay null until buildMouth has run. They point at objects that belong to the scene.
    GameObject* mouthObj = nullptr;
    EatScript* mouth = nullptr;
    Ui* ui = nullptr;
    GameObject* bar = nullptr;
    Image* fill = nullptr;
};

TEST_F(Mouth, OpensSwallowsRechargesAndOpensAgain) {
    buildMouth();
    // With nothing stored beforehand the multiplier is 1, and the same value is found in the store
    // afterwards.
    EXPECT_EQ(mouth->eatCountModifier, 1);
    EXPECT_EQ(SaveStore::GetInt("eatCount"), 1);
    EXPECT_FALSE(bar->activeSelf());

    GameObject& first = person("First");
    mouth->OnTriggerEnter(first);
    EXPECT_TRUE(mouth->isEating);
    EXPECT_TRUE(mouth->isSwallow);
    EXPECT_FALSE(mouthOpen());
    EXPECT_EQ(first.parent(), mouthObj);
    EXPECT_TRUE(first.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(first.GetComponent<BoxCollider>()->enabled());
    // No frame has run since the catch, so the person is put at the hold point immediately rather
    // than moved there over time.
    EXPECT_LT(glm::distance(first.position(), mouth->targetPos->position()), 1e-5f);

    ASSERT_TRUE(finishSwallow());
    // The recharge starts when the swallow ends, so this is the moment the refill time is measured
    // from.
    const double swallowed = engine.gameTime();
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(gm->TargetCount(), 9);
    EXPECT_TRUE(mouthOpen());
    EXPECT_FALSE(mouth->isEating);
    // With a multiplier of 1 a single swallow uses up the charge: the timer starts and the count
    // is back at 0.
    EXPECT_TRUE(mouth->isTimerStarted);
    EXPECT_EQ(mouth->eatCount, 0);

    // Recharging: the bar fills and a person who touches the mouth now is ignored.
    frame();
    EXPECT_TRUE(bar->activeSelf());
    // One frame adds 2 / 60, about 0.033. The frame that finished the swallow has added nothing
    // yet.
    EXPECT_NEAR(fill->fillAmount, 2.f * kDt, 1e-5f);
    GameObject& second = person("Second");
    // The collider is enabled at this point, so it is the running timer that turns the person
    // away.
    mouth->OnTriggerEnter(second);
    EXPECT_FALSE(mouth->isEating);
    EXPECT_EQ(second.parent(), nullptr);

    while (mouth->isTimerStarted && engine.gameTime() - swallowed < 2.0) {
        frame();
    }
    // Time moves in steps of 1/60 s, so the end of the refill can be seen up to a frame late; two
    // frames of slack allow for that.
    EXPECT_NEAR(engine.gameTime() - swallowed, 0.99 / 2.0, 2.0 * kDt);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(fill->fillAmount, 0.f);

    // The person refused a moment ago is accepted now, so a refusal leaves nothing behind that
    // would block a later catch.
    mouth->OnTriggerEnter(second);
    EXPECT_TRUE(mouth->isEating);
    EXPECT_EQ(second.parent(), mouthObj);
}

// A caught person removed by something else before the swallow ends (a death already under
// way) must not jam the mouth: the swallow is dropped without paying and the mouth opens.
TEST_F(Mouth, ACaughtPersonThatVanishesLeavesTheMouthOpen) {
    buildMouth();
    GameObject& first = person("First");
    mouth->OnTriggerEnter(first);
    ASSERT_TRUE(mouth->isSwallow);
    platform::Destroy(first);
    // Two frames give the removal time to take effect and the mouth time to notice it, whichever
    // of the two comes first within a frame.
    frame();
    frame();
    EXPECT_FALSE(mouth->isEating);
    EXPECT_FALSE(mouth->isSwallow);
    EXPECT_TRUE(mouthOpen());
    EXPECT_EQ(gm->TargetCount(), 10);
    GameObject& second = person("Second");
    // No recharge is waited for. With a multiplier of 1 this catch would be refused if the dropped
    // swallow had used up the charge.
    mouth->OnTriggerEnter(second);
    EXPECT_TRUE(mouth->isEating);
}

TEST_F(Mouth, StoredMultiplierAllowsThatManySwallowsPerCharge) {
    buildMouth(3);
    EXPECT_EQ(mouth->eatCountModifier, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Checked before each catch: the timer must stay idle after the first and second swallow
        // and start after the third, by which time the count has gone from 10 to 7.
        EXPECT_FALSE(mouth->isTimerStarted);
        mouth->OnTriggerEnter(person("P" + std::to_string(i)));
        ASSERT_TRUE(mouth->isEating);
        ASSERT_TRUE(finishSwallow());
    }
    EXPECT_TRUE(mouth->isTimerStarted);
    EXPECT_EQ(mouth->eatCount, 0);
    EXPECT_EQ(gm->TargetCount(), 7);
}

TEST_F(Mouth, GiantClosesTheMouthWithoutBeingSwallowed) {
    buildMouth();
    GameObject& giant = person("Giant", true);
    mouth->OnTriggerEnter(giant);
    EXPECT_FALSE(mouthOpen());
    EXPECT_FALSE(mouth->isEating);
    // The mouth remembers the giant it touched but does not take it: the giant keeps its place in
    // the scene and its body stays under physics.
    EXPECT_EQ(mouth->_hitTarget.get(), &giant);
    EXPECT_EQ(giant.parent(), nullptr);
    EXPECT_FALSE(giant.GetComponent<Rigidbody>()->isKinematic());
    // Two seconds are longer than a swallow and a refill together, about one second, so the mouth
    // is held shut and not merely late to open.
    seconds(2.f);
    EXPECT_FALSE(mouthOpen());
    EXPECT_TRUE(giant.activeSelf());
    EXPECT_EQ(gm->TargetCount(), 10);
}

TEST_F(Mouth, LastTwoTargetsLetTheMouthCatchWhileBusyAndTakeTheSwallowOver) {
    buildMouth();
    mouth->OnTriggerEnter(person("First"));
    ASSERT_TRUE(finishSwallow());
    frame();
    ASSERT_TRUE(mouth->isTimerStarted);
    ASSERT_TRUE(bar->activeSelf());

    // Lowered in the middle of a recharge, to show that the mouth leaves that state at the next
    // frame instead of waiting for the bar to fill.
    gm->TargetCount(2);
    frame();
    EXPECT_TRUE(mouth->isLastCharacterEat);
    EXPECT_FALSE(bar->activeSelf());
    const float stalled = fill->fillAmount;
    frame(5);
    EXPECT_EQ(fill->fillAmount, stalled); // the bar no longer fills, nor blocks

    GameObject& second = person("Second");
    mouth->OnTriggerEnter(second);
    EXPECT_TRUE(mouth->isEating);
    // Five frames are about 0.08 s of a swallow lasting half a second, so the second person is
    // still on the way down when the third is caught.
    frame(5);
    // A third person caught mid-swallow is the one that goes down.
    GameObject& third = person("Third");
    mouth->OnTriggerEnter(third);
    // Taken after the third catch, so an equal position later proves that the second person
    // stopped moving once the swallow was taken over.
    const glm::vec3 secondAt = second.position();
    ASSERT_TRUE(finishSwallow());
    EXPECT_FALSE(third.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(second.position(), secondAt);
    // Two people were caught but one swallow was completed, so the count drops from 2 to 1 and not
    // to 0.
    EXPECT_EQ(gm->TargetCount(), 1);
}

// A boss level's minions were never counted among its targets, yet each swallow counts down:
// the targets left stop at none on a boss level, and go on down elsewhere as the rules write.
TEST_F(Mouth, SwallowsPastTheLastTargetLeaveABossLevelAtNoneLeft) {
    buildMouth();
    for (const bool boss : {true, false}) {
        SCOPED_TRACE(boss ? "boss level" : "plain level");
        gm->isBossLevel = boss;
        // A count of 1 already lets the mouth catch without recharging, so the two minions can
        // follow each other directly. The count goes 1, 0, 0 on a boss level and 1, 0, -1 on a
        // plain one.
        gm->TargetCount(1);
        for (const char* name : {"Minion0", "Minion1"}) {
            mouth->OnTriggerEnter(person(name));
            ASSERT_TRUE(finishSwallow());
        }
        EXPECT_EQ(gm->TargetCount(), boss ? 0 : -1);
    }
}

TEST_F(Mouth, DrawnInPickUpsPayAsTheyEnterTheSuctionZone) {
    struct Case {
        const char* name;
        const char* tag;
        int layer;
        bool bossLevel;
        // A gold value of -1 stands for the manager's own reward for a person, looked up when the
        // case is checked.
        int gold, diamonds, targetsLeft;
    };
    const Case cases[] = {
        {"gold", "Gold", 0, false, 10, 0, 10},
        {"diamond", "Diamond", 0, false, 0, 1, 10},
        {"person", "Untagged", 12, false, -1, 0, 9},
        {"person on a boss level", "Untagged", 12, true, 0, 0, 10},
    };
    buildMouth();
    GameObject& zone = engine.activeScene().CreateObject("Suction", mouthObj);
    zone.setTag("SnakeMouth");
    GameObject& end = engine.activeScene().CreateObject("VaccumEnd", mouthObj);
    mouth->vaccumEnd = &end;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag, the count and both earnings are set anew for each case, so the expected values
        // are totals and not sums over earlier cases.
        gm->isBossLevel = c.bossLevel;
        gm->TargetCount(10);
        gm->CurrentLevelGold(0);
        gm->CurrentLevelDiamond(0);
        GameObject& item = engine.activeScene().CreateObject(c.name);
        item.setTag(c.tag);
        item.setLayer(c.layer);
        // One unit away at 7 per second takes about 0.14 s, so the 0.3 s stepped below is roughly
        // twice what the trip needs.
        item.setPosition(end.position() + glm::vec3(1.f, 0.f, 0.f));
        auto& draw = item.AddComponent<MoveTowardsSnakeMouth>();
        draw.OnTriggerEnter(zone);
        EXPECT_TRUE(draw.isMoving);
        // A person drawn in is paid as a kill.
        EXPECT_EQ(gm->CurrentLevelGold(), c.gold >= 0 ? c.gold : gm->scoreIncrementByPeople);
        EXPECT_EQ(gm->CurrentLevelDiamond(), c.diamonds);
        EXPECT_EQ(gm->TargetCount(), c.targetsLeft);
        // The reference reads as false once its object is gone, so the final check need not touch
        // the removed item.
        Ref<GameObject> alive(item);
        seconds(0.3f);
        EXPECT_FALSE(alive); // drawn in at 7 per second and removed at the vanishing point
    }
}

TEST_F(Mouth, FoodAndRewardFoodAreEatenByTheHead) {
    buildMouth();
    gm->CurrentLevelDiamond(0);
    GameObject& food = engine.activeScene().CreateObject("Food");
    food.AddComponent<FoodScript>();
    GameObject& reward = engine.activeScene().CreateObject("RewardFood");
    reward.AddComponent<RewardFood>();
    frame();
    // An object that is not the head must neither collect the food nor use it up, so both items
    // are still there for the head afterwards.
    GameObject& stranger = engine.activeScene().CreateObject("Stranger");
    food.GetComponent<FoodScript>()->OnTriggerEnter(stranger);
    reward.GetComponent<RewardFood>()->OnTriggerEnter(stranger);
    EXPECT_EQ(gm->CurrentLevelDiamond(), 0);

    food.GetComponent<FoodScript>()->OnTriggerEnter(*head);
    EXPECT_EQ(gm->CurrentLevelDiamond(), 1);
    reward.GetComponent<RewardFood>()->OnTriggerEnter(*head);
    // The food gave 1 diamond and the reward food gives 5 more, which makes 6.
    EXPECT_EQ(gm->CurrentLevelDiamond(), 6);
    EXPECT_TRUE(food.isDestroyed());
    EXPECT_TRUE(reward.isDestroyed());
}

TEST_F(Mouth, LoaderBarFollowsTheMouthOnScreen) {
    UiRect* rect = nullptr;
    Camera* cam = nullptr;
    buildMouth();
    Scene& s = engine.activeScene();
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = s.CreateObject("Hud", &canvas);
    // The scaled panel and the off-centre anchors make the bar's local coordinates differ from
    // screen coordinates, so copying the screen point straight into the bar would fail the check.
    panel.setLocalScale({0.8f, 0.8f, 1.f});
    bar->SetParent(&panel);
    rect = &bar->AddComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = {0.2f, 0.9f};
    GameObject& camObj = s.CreateObject("MainCamera");
    camObj.setTag("MainCamera");
    camObj.setPosition({0.f, 8.f, -8.f});
    camObj.setEulerAngles({45.f, 0.f, 0.f});
    cam = &camObj.AddComponent<Camera>();
    // Added last, when the bar has its rect and the tagged camera exists, so both are there
    // whenever the script looks for them.
    mouthObj->AddComponent<EatingBarScript>();
    // Two head positions show that the bar keeps following the mouth and is not just placed once.
    for (const glm::vec3 at : {glm::vec3(0.f, 0.5f, 0.f), glm::vec3(2.f, 0.5f, 3.f)}) {
        head->setPosition(at);
        frame();
        const glm::vec3 want = cam->WorldToScreenPoint(mouthObj->position());
        EXPECT_NEAR(rect->screenPivot().x, want.x, 0.01f);
        EXPECT_NEAR(rect->screenPivot().y, want.y, 0.01f);
    }
}

} // namespace
} // namespace snake_test
