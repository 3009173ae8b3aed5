/*
 * Tests the obstacles that separate one stretch of a level from the next: a climbing pole, a
 * ladder that carries the head along a path, and gates. Stages builds the common level, and each
 * test or suite adds its own obstacle through the callback it gives to make, which also runs the
 * first frame. A test then clears a group or changes the target count and steps frames before it
 * looks at the obstacle. The pole and the ladder notice the change by themselves, while a gate
 * opens when GateMethod is called on the level manager.
 */
#include "SnakeFixture.hpp"

#include "actors/LadderScript.hpp"
#include "actors/WayPoint.hpp"
#include "actors/bridge.hpp"
#include "actors/ladderAutoScript.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/Text.hpp"
#include "screens/Ui.hpp"

#include <glm/geometric.hpp>

namespace snake_test {

// The snake with the pieces that lead from one stretch of a level to the next: the target
// groups of a staged level and the screen's joystick panel; each test adds its pole, ladder or
// gates.
class Stages : public SnakeFixture {
protected:
    // Builds the shared objects and those of the test in one scene build, connects the first group
    // to the manager, runs the optional hook and then steps one frame. The caller's objects are
    // thus complete before any of them is updated.
    void make(const std::function<void(Scene&)>& extra) {
        build([&](Scene& s) {
            GameObject& canvas = s.CreateObject("Canvas");
            ui = &canvas.AddComponent<Ui>();
            ui->joystickCanvas = &s.CreateObject("JoystickCanvas", &canvas);
            first = &s.CreateObject("First");
            // The group's only member, so destroying this one child clears the first group.
            s.CreateObject("Walker", first);
            extra(s);
        });
        // Set before the first frame, so the obstacles find the group standing from their first
        // update on.
        gm->_firstSessionHolder = first;
        if (beforeFirstFrame) {
            beforeFirstFrame();
        }
        frame();
    }

    // Set by a test that must change the manager before anything is updated, such as its target
    // count; left empty, it is skipped.
    std::function<void()> beforeFirstFrame;

    // Holds the stick in one direction until done returns true or limit seconds have passed, about
    // 240 frames by default. A timeout is not reported, so the caller has to check the outcome
    // itself.
    template <class Fn> void drive(float h, float v, Fn&& done, float limit = 4.f) {
        for (int i = 0; i < static_cast<int>(limit / kDt) && !done(); ++i) {
            input.injectJoystick(h, v);
            frame();
        }
        // The stick is released at the end, so frames stepped later do not go on steering the
        // head.
        input.injectJoystick(0.f, 0.f);
    }

    AnimationSystem& animation = engine.addSubsystem(std::make_unique<AnimationSystem>());
    TweenSystem& tweens = engine.addSubsystem(std::make_unique<TweenSystem>());
    platform::LogCapture log;
    // The animators are given the address of this clip, so it lives in the fixture and not inside
    // a build function.
    AnimationClip swing{"Swing", 0.5f, false};
    Ui* ui = nullptr;
    GameObject* first = nullptr;
};

TEST_F(Stages, TheClimbingPoleOpensWithTheFirstGroupAndItsTopGivesSteeringBack) {
    LadderScript* pole = nullptr;
    GameObject* top = nullptr;
    make([&](Scene& s) {
        GameObject& poleObj = s.CreateObject("Pole");
        poleObj.setPosition({0.f, 0.f, 2.5f});
        auto& capsule = poleObj.AddComponent<CapsuleCollider>();
        // Centred at z = 2.5 with a radius of 0.8, the trigger begins at z = 1.7, so a head coming
        // from the origin starts outside it.
        capsule.setRadius(0.8f);
        capsule.setHeight(6.f);
        capsule.setIsTrigger(true);
        pole = &poleObj.AddComponent<LadderScript>();
        pole->diamondStand = &poleObj;
        pole->stairs = &s.CreateObject("Stairs", &poleObj);
        top = &s.CreateObject("Top");
        top->setTag("upper");
        top->setPosition({0.f, 3.f, 2.5f});
        top->AddComponent<BoxCollider>().setSize({4.f, 0.4f, 4.f});
        top->GetComponent<BoxCollider>()->setIsTrigger(true);
    });
    gm->isLadderAvailable = true;
    EXPECT_FALSE(pole->stairs->activeSelf());
    EXPECT_FALSE(pole->diamondStand->GetComponent<CapsuleCollider>()->enabled());
    beginPlay();
    // Steers the head at the pole while the capsule is switched off, so running into it must not
    // start a climb.
    drive(
        0.f, 1.f, [&] { return head->position().z > 2.5f; }, 1.5f);
    EXPECT_FALSE(pole->isRotating) << "shut while the first group stands";

    // The head goes back outside the capsule, so that the second approach enters it afresh once it
    // is enabled.
    head->setPosition({0.f, 0.5f, 0.f});
    Destroy(*first->child(0));
    frame(2);
    EXPECT_TRUE(pole->_isEnabled);
    drive(0.f, 1.f, [&] { return pole->isRotating; });
    ASSERT_TRUE(pole->isRotating);
    EXPECT_TRUE(gm->isLadderRotation);
    EXPECT_EQ(gm->ladderObject.get(), &pole->gameObject());
    EXPECT_TRUE(pole->stairs->activeSelf());
    // The climb reaches the body as well: the segment behind the head is told to follow in its
    // climbing manner.
    EXPECT_TRUE(segments.front()->GetComponent<FollowObject>()->isClimbing);

    // The top, reached through the physics step: steering, stick and height hold come back.
    gm->iscontrollsDisabled = true;
    // Steering and the stick panel are switched off by hand, so the checks below can only pass if
    // reaching the top switches them on again.
    ui->joystickCanvas->SetActive(false);
    // The top's box is 0.4 high around y = 3 and so spans 2.8 to 3.2; a head at 2.9 is inside it.
    head->setPosition({head->position().x, 2.9f, head->position().z});
    frame(2);
    EXPECT_FALSE(pole->isRotating);
    EXPECT_FALSE(gm->isLadderRotation);
    EXPECT_EQ(gm->ladderObject.get(), nullptr);
    EXPECT_FALSE(gm->iscontrollsDisabled);
    EXPECT_TRUE(ui->joystickCanvas->activeSelf());
    EXPECT_EQ(headBody->constraints(),
              RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
}

class AutoLadder : public Stages {
protected:
    void makeLadder(bool isChild) {
        make([&](Scene& s) {
            GameObject& ladderObj = s.CreateObject("Ladder");
            ladderObj.setPosition({0.f, 0.5f, 2.f});
            colls = &ladderObj.AddComponent<BoxCollider>();
            colls->setSize({2.f, 1.f, 0.5f});
            ladder = &ladderObj.AddComponent<ladderAutoScript>();
            ladder->colls = colls;
            // Selects the unlock rule: true waits for the first group to be cleared, false for a
            // target count of exactly 0.
            ladder->isChild = isChild;
            GameObject& doors = s.CreateObject("Doors", &ladderObj);
            for (int i = 0; i < 3; ++i) {
                auto& a =
                    s.CreateObject("Door" + std::to_string(i), &doors).AddComponent<Animator>();
                a.clip = &swing;
                // The doors start switched off, so an enabled animator later means that the ladder
                // opened that door.
                a.setEnabled(false);
            }
            ladder->animParent = &doors;
            GameObject& pathObj = s.CreateObject("Path", &ladderObj);
            GameObject& points = s.CreateObject("Points", &pathObj);
            s.CreateObject("P0", &points).setPosition({0.f, 0.5f, 3.f});
            path = &pathObj.AddComponent<WayPoint>();
            path->waypointHolder = &points;
            path->isLadderLevel = true;
            // The path stays idle until the head reaches the opened ladder; an enabled path
            // therefore means that the head is being carried.
            path->setEnabled(false);
            ladder->wP = path;
        });
    }

    // Reads the list the ladder script gathers from animParent, so it is of use only after the
    // first frame has run.
    std::vector<bool> doorsOn() const {
        std::vector<bool> on;
        for (const auto& d : ladder->doorAnim) {
            on.push_back(d->enabled());
        }
        return on;
    }

    BoxCollider* colls = nullptr;
    ladderAutoScript* ladder = nullptr;
    WayPoint* path = nullptr;
};

struct LadderCase {
    bool isChild;
    int targetCount;
    bool firstGroupCleared;
    bool opens;
};

void PrintTo(const LadderCase& c, std::ostream* os) {
    *os << (c.isChild ? "first group" : "all targets") << ", count " << c.targetCount
        << (c.firstGroupCleared ? ", group cleared" : ", group standing");
}

class LadderUnlock : public AutoLadder, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(LadderUnlock, OpensOnlyWhenItsStretchIsClearedExactly) {
    const LadderCase c = GetParam();
    // Set before the first frame, so the ladder never sees another count than that of the case.
    beforeFirstFrame = [&] { gm->TargetCount(c.targetCount); };
    makeLadder(c.isChild);
    if (c.firstGroupCleared) {
        Destroy(*first->child(0));
    }
    frame(2);
    EXPECT_EQ(ladder->Unlocked(), c.opens);
    // A locked ladder is a solid obstacle. Unlocking turns its collider into a trigger, which the
    // head can enter.
    EXPECT_EQ(colls->isTrigger(), c.opens);
    EXPECT_EQ(doorsOn().front(), c.opens);
}

// The first three cases follow the count alone: 0 opens although the group stands, while -1 and 1
// keep the ladder shut although it is cleared. The last two follow the group alone: it opens with
// five targets left and stays shut with none.
INSTANTIATE_TEST_SUITE_P(Cases, LadderUnlock,
                         ::testing::Values(LadderCase{false, 0, false, true},
                                           LadderCase{false, -1, true, false},
                                           LadderCase{false, 1, true, false},
                                           LadderCase{true, 5, true, true},
                                           LadderCase{true, 0, false, false}));

TEST_F(AutoLadder, TheDoorsOpenOneAfterAnotherAndTheHeadIsCarriedOff) {
    // One target left keeps the ladder shut during the start of play, so the opening can be timed
    // from the moment the count becomes 0.
    beforeFirstFrame = [&] { gm->TargetCount(1); };
    makeLadder(false);
    beginPlay();
    gm->TargetCount(0);
    frame();
    EXPECT_EQ(doorsOn(), (std::vector<bool>{true, false, false}));
    // Nine frames are longer than the gap between two doors but shorter than two gaps, so each
    // sample finds exactly one more door open.
    seconds(0.15f);
    EXPECT_EQ(doorsOn(), (std::vector<bool>{true, true, false}));
    seconds(0.15f);
    EXPECT_EQ(doorsOn(), (std::vector<bool>{true, true, true}));

    drive(0.f, 1.f, [&] { return gm->iscontrollsDisabled; });
    ASSERT_TRUE(gm->iscontrollsDisabled);
    // The path must be started a single time, even if the head stays in the trigger for several
    // frames.
    EXPECT_EQ(log.count("AddWaypoints"), 1u);
    EXPECT_FALSE(ui->joystickCanvas->activeSelf());
    EXPECT_TRUE(path->enabled());
    // Long enough for the head to reach the path's only point, after which the path switches
    // itself off and gives steering back.
    seconds(1.5f);
    EXPECT_FALSE(path->enabled());
    EXPECT_FALSE(gm->iscontrollsDisabled);
    EXPECT_TRUE(ui->joystickCanvas->activeSelf());
}

class Gates : public Stages {
protected:
    // Makes a gate with three raised bars, a flag animator, a counter and a second text. With
    // isAnim set the gate opens by its animators alone; otherwise its bars sink.
    bridge& gate(Scene& s, const std::string& name, bool isAnim) {
        GameObject& g = s.CreateObject(name);
        for (int i = 0; i < 3; ++i) {
            s.CreateObject("Bar" + std::to_string(i), &g).setLocalPosition({0.f, 0.35f, 0.f});
        }
        auto& b = g.AddComponent<bridge>();
        b.isAnim = isAnim;
        auto& a = s.CreateObject(name + "Flag").AddComponent<Animator>();
        a.clip = &swing;
        b.anim.emplace_back(&a);
        b.text = &s.CreateObject(name + "Count").AddComponent<Text>();
        GameObject& next = s.CreateObject(name + "Open");
        b.nextText = &next.AddComponent<Text>();
        // Hidden at first, so that the opening gate can be seen to show it.
        next.SetActive(false);
        return b;
    }

    bridge* sinking = nullptr;
    bridge* animated = nullptr;
    GameObject* groupA = nullptr;
    GameObject* groupB = nullptr;

    void SetUp() override {
        make([&](Scene& s) {
            sinking = &gate(s, "GateA", false);
            animated = &gate(s, "GateB", true);
            groupA = &s.CreateObject("GroupA");
            for (int i = 0; i < 5; ++i) {
                s.CreateObject("A" + std::to_string(i), groupA);
            }
            groupB = &s.CreateObject("GroupB");
            s.CreateObject("B0", groupB);
        });
        gm->isFinishLineEnabled = true;
        // Groups and bridges are matched by position: clearing groupA opens the first bridge and
        // clearing groupB the second. The lists are filled after the first frame, so one more is
        // stepped for the gates to read them.
        gm->gateList = {groupA, groupB};
        gm->bridgesList = {&sinking->gameObject(), &animated->gameObject()};
        frame();
    }
};

TEST_F(Gates, EachGroupOpensItsOwnGateOnceAndTheCounterTellsWhatIsLeft) {
    EXPECT_EQ(sinking->text->text, "X5");
    // The animator was left enabled when the gate was built, so it is the gate itself that
    // switched it off.
    EXPECT_FALSE(sinking->anim.front()->enabled());
    gm->GateMethod();
    EXPECT_FALSE(sinking->canStart) << "five left";

    for (GameObject* member : groupA->children()) {
        Destroy(*member);
    }
    frame(2);
    EXPECT_EQ(sinking->text->text, "X0") << "until the level takes the group off its list";
    gm->GateMethod();
    EXPECT_TRUE(sinking->canStart);
    // A call opens at most one gate and takes its group off the list, which leaves one entry here.
    EXPECT_FALSE(animated->canStart) << "one gate a call";
    EXPECT_TRUE(sinking->anim.front()->enabled());
    EXPECT_TRUE(sinking->nextText->gameObject().activeSelf());
    EXPECT_EQ(gm->gateList.size(), 1u);
    frame();
    EXPECT_EQ(sinking->text->text, "X1") << "the next group's count";

    // The parts sink one after another, a tenth of a second apart.
    seconds(0.05f);
    const auto bars = sinking->gameObject().children();
    EXPECT_LT(bars[0]->localPosition().y, 0.35f);
    // The third part starts 0.2 s after the opening, and only four frames, about 0.07 s, have
    // passed.
    EXPECT_FLOAT_EQ(bars[2]->localPosition().y, 0.35f);
    seconds(1.f);
    for (GameObject* bar : bars) {
        EXPECT_FLOAT_EQ(bar->localPosition().y, bridge::kSunkHeight);
    }

    // A gate already open ignores a second opening.
    bars[0]->setLocalPosition({0.f, 0.35f, 0.f});
    // The first bar has just been raised by hand. If this call started the opening over, the bar
    // would be down again within the second stepped below.
    sinking->OpenGate();
    seconds(1.f);
    EXPECT_FLOAT_EQ(bars[0]->localPosition().y, 0.35f);

    // The animated gate opens by its animations only and frees the body.
    Destroy(*groupB->child(0));
    frame();
    gm->GateMethod();
    EXPECT_TRUE(animated->canStart);
    EXPECT_TRUE(animated->anim.front()->enabled());
    seconds(1.f);
    EXPECT_FLOAT_EQ(animated->gameObject().child(0)->localPosition().y, 0.35f);
    // With only rotation frozen, the segment is free to move up and down again.
    EXPECT_EQ(segments.front()->GetComponent<Rigidbody>()->constraints(),
              RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(gm->gateList.empty());
}

TEST_F(Gates, AGateGroupThatIsRemovedOpensItsGateAndAGoneBridgeIsPassedOver) {
    // Here the group object itself goes, not just its members, and a missing group counts as
    // cleared.
    Destroy(*groupA);
    Destroy(animated->gameObject());
    frame();
    gm->GateMethod();
    EXPECT_TRUE(sinking->canStart);
    gm->GateMethod();
    // The second bridge no longer exists, yet its entry stays until its own group is cleared.
    EXPECT_EQ(gm->gateList.size(), 1u) << "the second group still stands";
    Destroy(*groupB->child(0));
    frame();
    gm->GateMethod();
    EXPECT_TRUE(gm->gateList.empty());
    // The last call has no bridge left to open but still takes both entries off, so the two lists
    // stay in step.
    EXPECT_TRUE(gm->bridgesList.empty());
}

} // namespace snake_test
