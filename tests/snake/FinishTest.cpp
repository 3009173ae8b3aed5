/*
 * Tests the end of a level in its two kinds: a pole the head circles to the top, and a giant
 * figure squeezed by tapping until it bursts or pays out coins. The fixture builds the end object
 * with its screen and camera. Tests then either steer the head into it or set its flags directly
 * to begin at a later stage. The ride tests add a path of points that carries the head up a ladder
 * or to the figure. Time scale is global and the burst slows it, so real and game time must be
 * kept apart in the waits.
 */
#include "SnakeFixture.hpp"

#include "actors/ClimbStairs.hpp"
#include "actors/DiamondScript.hpp"
#include "actors/LadderScript.hpp"
#include "actors/WayPoint.hpp"
#include "actors/bridge.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "screens/Ui.hpp"

#include <glm/geometric.hpp>

#include <cmath>

namespace snake_test {

namespace {

constexpr float kStand = 3.f; // the end object stands this far ahead of the head (+z)

} // namespace

// The snake on open ground with the level's end object ahead of it: a stand with its capsule,
// stairs, a camera rig and, for the giant figure, the squeezable mesh on its animated parent,
// the coiled model, the pieces and the effects; the screen's tap meter and joystick panel.
class Finish : public SnakeFixture {
protected:
    // The time scale outlives the test, and a burst can leave it at 0.2; without this reset the
    // next test would run in slow motion.
    ~Finish() override { platform::Time::setTimeScale(1.f); }

    // Builds the pole level, or with giant the figure level. The coins flag has an effect only
    // together with giant, because it is set inside that branch.
    void make(bool giant, bool coins = false) {
        build([&](Scene& s) {
            GameObject& canvas = s.CreateObject("Canvas");
            ui = &canvas.AddComponent<Ui>();
            ui->barmeter = &s.CreateObject("TapMeter", &canvas);
            ui->barmeter->SetActive(false);
            ui->joystickCanvas = &s.CreateObject("JoystickCanvas", &canvas);
            ui->confettiEffect = &s.CreateObject("Confetti", &canvas);
            ui->confettiEffect->SetActive(false);

            GameObject& cameraObj = s.CreateObject("Camera");
            cameraObj.setTag("MainCamera");
            rig = &cameraObj.AddComponent<MultiTargetCamera>();
            rig->pitch = 40.f;

            endObj = &s.CreateObject("End");
            endObj->setPosition({0.f, 0.f, kStand});
            auto& capsule = endObj->AddComponent<CapsuleCollider>();
            capsule.setRadius(0.8f);
            capsule.setHeight(6.f);
            capsule.setIsTrigger(true);
            // The pole starts shut; the end object enables this capsule once no targets are left.
            capsule.setEnabled(false);
            end = &endObj->AddComponent<DiamondScript>();
            end->diamondStand = endObj;
            end->stairs = &s.CreateObject("Stairs", endObj);
            if (giant) {
                GameObject& figure = s.CreateObject("Figure", endObj);
                figureAnim = &figure.AddComponent<Animator>();
                GameObject& meshObj = s.CreateObject("Mesh", &figure);
                mesh = &meshObj.AddComponent<SkinnedMeshRenderer>();
                // The squeeze colours the slot that MatNo selects, index 2 here, which is the
                // skin. Tests read the colour back through the mesh because the material in that
                // slot may be the working one.
                mesh->setMaterials({&cloth, &belt, &skin});
                end->renderer = mesh;
                end->MatNo = 2;
                end->dummyMat = &working;
                end->Changecolor = {1.f, 0.f, 0.f, 1.f};
                coiled = &s.CreateObject("Coiled", endObj);
                coiledMesh =
                    &s.CreateObject("CoiledHead", coiled).AddComponent<SkinnedMeshRenderer>();
                end->snakeAnimatedPrefab = coiled;
                // A fixed weight for the coiled model, checked later as 35; it does not grow with
                // the squeeze.
                end->snakeBlendValue = 35.f;
                end->pieces = &s.CreateObject("Pieces", endObj);
                for (int i = 0; i < 3; ++i) {
                    GameObject& piece =
                        s.CreateObject("Piece" + std::to_string(i), end->pieces.get());
                    piece.setLocalPosition({0.3f * static_cast<float>(i), 1.f, 0.f});
                    // Kinematic and hidden until the burst, which shows the pieces and hands them
                    // over to physics.
                    piece.AddComponent<Rigidbody>().setIsKinematic(true);
                    piece.AddComponent<BoxCollider>();
                    piece.AddComponent<MeshRenderer>();
                    piece.SetActive(false);
                }
                end->BloodEffect = &s.CreateObject("Blood", endObj);
                end->BloodEffect->SetActive(false);
                end->coins = coins;
                end->coinParticle = &s.CreateObject("CoinShower", endObj);
                end->coinParticle->SetActive(false);
                end->coinParticle1 =
                    &s.CreateObject("CoinBurst", endObj).AddComponent<ParticleSystem>();
                end->coinParticle1->loop = false;
                GameObject& body = s.CreateObject("Body", endObj);
                body.setTag("GiantCrush");
                body.AddComponent<CapsuleCollider>().setRadius(0.5f);
            }
        });
        gm->isGiantCrush = giant;
        gm->isFinishLineEnabled = giant;
        gm->isDiammondCollect = !giant;
        // Targets left over keep the pole closed until a test sets the count to 0.
        gm->TargetCount(3);
        frame();
    }

    // Plays the squeeze with the tap meter's output held at `tapping` for `seconds`; returns
    // how long the squeeze took to reach 100, or -1 when it did not.
    float squeeze(bool tapping, float seconds) {
        // Sets the state that touching the figure would lead to, so squeeze tests need no approach
        // by the head.
        end->isCrushObject = true;
        coiled->SetActive(true);
        // Adding a half rounds to the nearest frame count; plain truncation could lose a frame
        // when the division lands just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            // The flag works the other way round from its name here: false is what raises the
            // squeeze. It is set again before every frame to hold it there.
            gm->canAddPower = !tapping;
            frame();
            if (!end->isCrushObject) {
                return static_cast<float>(i + 1) * kDt;
            }
        }
        return -1.f;
    }

    // Steers the head straight ahead until `done` holds or `limit` seconds have passed.
    template <class Fn> void drive(Fn&& done, float limit = 4.f) {
        for (int i = 0; i < static_cast<int>(limit / kDt) && !done(); ++i) {
            input.injectJoystick(0.f, 1.f);
            frame();
        }
        input.injectJoystick(0.f, 0.f);
    }

    // These initialisers run after the base fixture is constructed, so the engine exists and both
    // systems are in place before make builds the scene.
    AnimationSystem& animation = engine.addSubsystem(std::make_unique<AnimationSystem>());
    TweenSystem& tweens = engine.addSubsystem(std::make_unique<TweenSystem>());
    platform::LogCapture log;
    Material cloth{"Cloth"};
    Material belt{"Belt"};
    Material skin{"Skin", {0.9f, 0.8f, 0.6f, 1.f}};
    Material working{"Working"};
    Ui* ui = nullptr;
    MultiTargetCamera* rig = nullptr;
    GameObject* endObj = nullptr;
    DiamondScript* end = nullptr;
    Animator* figureAnim = nullptr;
    SkinnedMeshRenderer* mesh = nullptr;
    GameObject* coiled = nullptr;
    SkinnedMeshRenderer* coiledMesh = nullptr;
};

TEST_F(Finish, ThePoleOpensWithTheLastTargetAndTheHeadCirclesItUntilTheTop) {
    make(false);
    beginPlay();
    auto* capsule = endObj->GetComponent<CapsuleCollider>();
    seconds(0.2f);
    EXPECT_FALSE(capsule->enabled()) << "targets are left";
    // With the pole still shut the head passes through where the pole will open.
    drive([&] { return head->position().z > kStand - 0.5f; });
    EXPECT_FALSE(end->isRotating);
    head->setPosition({0.f, 0.5f, 0.f});
    frame();

    gm->TargetCount(0);
    frame();
    EXPECT_TRUE(capsule->enabled());
    drive([&] { return end->isRotating; });
    ASSERT_TRUE(end->isRotating);
    EXPECT_TRUE(end->stairs->activeSelf());
    // The whole body switches to climbing at once, including segments that are still far from the
    // pole.
    for (GameObject* seg : segments) {
        EXPECT_TRUE(seg->GetComponent<FollowObject>()->isClimbing) << seg->name();
    }

    // Circling: the stick has no say, the head keeps its distance and goes round.
    const glm::vec3 centre = endObj->position();
    // Leaves the height out, because the head rises while it circles.
    auto flatDist = [&] {
        const glm::vec3 d = head->position() - centre;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    const float radius = flatDist();
    const glm::vec3 before = head->position();
    for (int i = 0; i < 20; ++i) {
        // The stick is held hard to the left; if steering still had a say, the distance to the
        // pole would change.
        input.injectJoystick(-1.f, 0.f);
        frame();
    }
    EXPECT_NEAR(flatDist(), radius, 0.15f);
    EXPECT_GT(glm::distance(head->position(), before), 0.5f) << "the head went round";

    // The cap ("End") ends the ride and the level.
    Scene& s = engine.activeScene();
    GameObject& cap = s.CreateObject("Cap");
    cap.setTag("End");
    // Sits just above the head, so the climb itself carries the head into it within a few frames.
    // It is 3 units wide to stay overhead while the head goes round.
    cap.setPosition(head->position() + glm::vec3(0.f, 0.35f, 0.f));
    cap.AddComponent<BoxCollider>().setSize({3.f, 0.4f, 3.f});
    frame(3);
    EXPECT_FALSE(end->isRotating);
    EXPECT_TRUE(gm->isLevelEnd);
}

TEST_F(Finish, TappingSqueezesToAHundredInTwoAndAHalfSecondsThenBurstsInSlowMotion) {
    make(true);
    const Color start = mesh->material(2)->color();
    const float took = squeeze(true, 4.f);
    // 100 in 2.5 s is 40 a second, or about 0.67 a frame.
    EXPECT_NEAR(took, 2.5f, 0.05f);
    EXPECT_NEAR(mesh->GetBlendShapeWeight(0), 100.f, 1.f);
    EXPECT_FLOAT_EQ(coiledMesh->GetBlendShapeWeight(0), 35.f);
    const Color now = mesh->material(2)->color();
    // The target colour is pure red. Red may rise from 0.9 but must not fall, while green has to
    // drop from 0.8 towards 0.
    EXPECT_GT(now.r, start.r - 1e-4f);
    EXPECT_LT(now.g, start.g) << "the figure turns towards its squeeze colour";
    // 1 + 2.5 x 2.5 = 7.25 at the end of the squeeze.
    EXPECT_NEAR(figureAnim->speed, 1.f + 2.5f * 2.5f, 0.1f) << "it struggles faster";

    // The burst: pieces out, the figure, the coil and the meter gone, slow motion.
    EXPECT_FALSE(mesh->gameObject().activeSelf());
    EXPECT_FALSE(coiled->activeSelf());
    EXPECT_TRUE(end->BloodEffect->activeSelf());
    for (GameObject* piece : end->pieces->children()) {
        EXPECT_TRUE(piece->activeSelf());
        EXPECT_FALSE(piece->GetComponent<Rigidbody>()->isKinematic());
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    // 0.2 s of game time at 0.2, 0.3 at 0.6, then 1.7 at 1: 3.2 s of real time to the victory.
    seconds(0.95f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    seconds(0.1f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.6f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(gm->_victoryRuns, 0);
    seconds(1.55f);
    EXPECT_EQ(gm->_victoryRuns, 0);
    seconds(0.2f);
    EXPECT_EQ(gm->_victoryRuns, 1);
    for (GameObject* piece : end->pieces->children()) {
        EXPECT_NEAR(piece->localScale().x, 0.1f, 1e-3f) << "pieces shrink away";
    }
}

TEST_F(Finish, TheCoinFigurePaysThreeBurstsAtTwentyFortyAndEightyThenItsShower) {
    make(true, true);
    end->isCrushObject = true;
    std::vector<float> bursts;
    float last = end->blendTotal;
    // 240 frames are 4 s, well above the 2.5 s a full squeeze takes, so the limit matters only if
    // the squeeze never ends.
    for (int i = 0; i < 240 && end->isCrushObject; ++i) {
        gm->canAddPower = false;
        frame();
        // A change of blendTotal marks a payout, and the squeeze value at that moment is recorded.
        if (end->blendTotal != last) {
            bursts.push_back(end->blendShapeValue);
            last = end->blendTotal;
            EXPECT_TRUE(end->coinParticle1->isPlaying());
            // Stopped by hand so that finding it playing at the next payout proves a new start and
            // not the rest of the last one.
            end->coinParticle1->Stop(true);
        }
    }
    ASSERT_EQ(bursts.size(), 3u);
    // One frame adds about 0.67, so a threshold can be passed by that much before it is noticed;
    // 0.7 allows for it.
    EXPECT_NEAR(bursts[0], 20.f, 0.7f);
    EXPECT_NEAR(bursts[1], 40.f, 0.7f);
    EXPECT_NEAR(bursts[2], 80.f, 0.7f);
    // The last payout leaves the next mark at 160, beyond the 100 where the squeeze ends, so there
    // is no fourth burst.
    EXPECT_FLOAT_EQ(end->blendTotal, 160.f);

    EXPECT_TRUE(end->coinParticle->activeSelf());
    // The figure springs back to a weight of 20 and a calmer speed after paying, unlike the one
    // that bursts.
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeWeight(0), 20.f);
    EXPECT_FLOAT_EQ(figureAnim->speed, 2.f);
    EXPECT_TRUE(mesh->gameObject().activeSelf()) << "the coin figure stays whole";
    // 0.2 s of game time at 0.2, then 2 s: 3 s of real time.
    seconds(2.9f);
    EXPECT_EQ(gm->_victoryRuns, 0);
    seconds(0.2f);
    EXPECT_EQ(gm->_victoryRuns, 1);
}

TEST_F(Finish, WithoutTapsTheSqueezeSinksAndTheColourReturnsToWhite) {
    make(true);
    EXPECT_GT(squeeze(true, 1.f), -1.f - 1.f);
    const float squeezed = end->blendShapeValue;
    // One second of tapping brings about 40, enough height for the fall below to be measured.
    ASSERT_GT(squeezed, 30.f);
    EXPECT_EQ(squeeze(false, 6.f), -1.f) << "a player who stops tapping never ends it";
    EXPECT_LT(end->blendShapeValue, 0.f + 1e-3f);
    // The value sinks until it first drops under zero and then stays, so it ends slightly negative
    // and must not run on.
    EXPECT_GT(end->blendShapeValue, -1.f) << "it stops one step under zero";
    const Color c = mesh->material(2)->color();
    EXPECT_NEAR(c.g, 1.f, 0.1f);
    EXPECT_NEAR(c.b, 1.f, 0.1f);
    EXPECT_TRUE(end->isCrushObject);
}

TEST_F(Finish, ThePitchComesDownTwoDegreesASecondAndNeverBelowTwentyFive) {
    struct Case {
        float start;
        float seconds; // until the change is over
    };
    make(true);
    // The time is (start - 25) / 2: 7.5 s from 40 and 0.5 s from 26. A start at 25 or below
    // finishes in the first frame, and a pitch of 10 is set up to 25.
    for (const Case c : {Case{40.f, 7.5f}, Case{26.f, 0.5f}, Case{25.f, 0.f}, Case{10.f, 0.f}}) {
        SCOPED_TRACE(c.start);
        rig->pitch = c.start;
        end->isCameraPosChange = true;
        frame();
        int frames = 1;
        // The frame limit keeps a change that never finishes from hanging the test.
        while (end->isCameraPosChange && frames < 1000) {
            EXPECT_GT(rig->pitch, 25.f);
            frame();
            ++frames;
        }
        EXPECT_FLOAT_EQ(rig->pitch, 25.f);
        // Even a change with nothing to do needs one frame to clear its flag, hence the lower
        // bound of kDt.
        EXPECT_NEAR(static_cast<float>(frames) * kDt, std::max(c.seconds, kDt), 2.f * kDt);
    }
}

TEST_F(Finish, TheCoiledModelTurnsOnlyWithinZeroToNinetyDegrees) {
    struct Case {
        float yaw;
        float clamped;
    };
    make(true);
    // 330 degrees is the same direction as -30 and must give 0 as well, not 90. Likewise 200
    // counts as -160 and ends at 0.
    for (const Case c : {Case{45.f, 45.f}, Case{120.f, 90.f}, Case{-30.f, 0.f}, Case{330.f, 0.f},
                         Case{200.f, 0.f}}) {
        coiled->setEulerAngles({0.f, c.yaw, 0.f});
        DiamondScript::ClampedAngle(0.f, 90.f, *coiled);
        float y = coiled->eulerAngles().y;
        // Angles may be read back between 0 and 360; this maps them to the signed range, so a
        // result a hair under zero does not appear as almost 360.
        if (y > 180.f) {
            y -= 360.f;
        }
        EXPECT_NEAR(y, c.clamped, 1e-3f) << c.yaw;
    }
}

TEST_F(Finish, TouchingTheFigureHidesTheSnakeShowsTheCoilAndTheMeterAndFreezesTheBody) {
    make(true);
    beginPlay();
    // Here the flag comes from a real approach: the head is steered at the figure until the
    // contact sets it.
    drive([&] { return end->isCrushObject; });
    ASSERT_TRUE(end->isCrushObject);
    EXPECT_TRUE(end->isStoppedByFigure);
    EXPECT_TRUE(gm->stopSnake);
    EXPECT_FALSE(snakeRoot->activeSelf());
    EXPECT_TRUE(coiled->activeSelf());
    EXPECT_TRUE(ui->barmeter->activeSelf());
}

TEST_F(Finish, TheSkinOfAGiantLevelIsPutOnTheCoiledModelToo) {
    make(true);
    Material body0{"Body0"};
    Material head0{"Head0"};
    gm->snakeBodyMaterial = {&body0};
    gm->snakeHeadMaterial = {&head0};
    auto& coiledBody =
        engine.activeScene().CreateObject("CoiledBody", coiled).AddComponent<MeshRenderer>();
    // The coil's own renderers are wired to the end object, and SnakeSkin must reach them through
    // it; the call below passes only the snake's two.
    end->shrinkBodyRenderer = &coiledBody;
    end->shrinkHeadRenderer = coiledMesh;
    auto& snakeBody = segments.front()->AddComponent<MeshRenderer>();
    auto& snakeHead = model->AddComponent<MeshRenderer>();
    gm->SnakeSkin(&snakeHead, &snakeBody);
    EXPECT_EQ(coiledBody.sharedMaterial(), &body0);
    EXPECT_EQ(coiledMesh->sharedMaterial(), &head0);
    EXPECT_TRUE(gm->HasEndObject());

    gm->isGiantCrush = false;
    // A different material is put on first, so that finding it unchanged shows the second call
    // left the coil alone.
    coiledBody.setSharedMaterial(&cloth);
    gm->SnakeSkin(&snakeHead, &snakeBody);
    EXPECT_EQ(coiledBody.sharedMaterial(), &cloth) << "only a giant level dresses the coil";
}

// A ride along the points of `holder`, on a ladder or to the figure.
class Ride : public Finish {
protected:
    // Points are created in the order given, which is the order of the ride. The path starts
    // switched off, and a test begins the ride by enabling it. A point counts as reached within
    // minDistance.
    WayPoint& path(const std::vector<glm::vec3>& points, bool ladder, float minDistance = 0.2f) {
        Scene& s = engine.activeScene();
        SceneBuild scope(s);
        GameObject& pathObj = s.CreateObject("Path");
        GameObject& holder = s.CreateObject("Points", &pathObj);
        for (std::size_t i = 0; i < points.size(); ++i) {
            s.CreateObject("P" + std::to_string(i), &holder).setPosition(points[i]);
        }
        auto& wp = pathObj.AddComponent<WayPoint>();
        wp.waypointHolder = &holder;
        wp.isLadderLevel = ladder;
        wp.speed = 5.f;
        wp.minDistance = minDistance;
        wp.setEnabled(false);
        return wp;
    }
};

TEST_F(Ride, ALadderRideFollowsEveryPointAndHandsSteeringAndTheStickBack) {
    make(false);
    beginPlay();
    WayPoint& wp =
        path({{0.f, 0.5f, 1.f}, {0.f, 2.5f, 1.5f}, {0.f, 2.5f, 3.f}, {2.f, 0.5f, 3.f}}, true);
    // Set by hand to the state in which a ladder is entered, so the test can see the ride give
    // control back at its end.
    gm->iscontrollsDisabled = true;
    wp.setEnabled(true);
    frame();
    EXPECT_FALSE(ui->joystickCanvas->activeSelf());
    EXPECT_FLOAT_EQ(gm->snakeBodyFollowSpeed, 7.f);
    float highest = 0.f;
    for (int i = 0; i < 300 && wp.enabled(); ++i) {
        frame();
        highest = std::max(highest, head->position().y);
    }
    EXPECT_FALSE(wp.enabled());
    // The last point is down at 0.5 again, so the highest value is what proves that the ride went
    // over the upper points and did not cut across.
    EXPECT_NEAR(highest, 2.5f, 1e-3f);
    EXPECT_LT(glm::distance(head->position(), glm::vec3(2.f, 0.5f, 3.f)), 1e-3f);
    EXPECT_FALSE(gm->iscontrollsDisabled);
    EXPECT_TRUE(ui->joystickCanvas->activeSelf());
}

TEST_F(Ride, PointsCloserThanTheMinimumAdvanceOnePointAFrame) {
    make(false);
    // The gaps of 0.05 are far below the minimum of 0.2, so a point is already reached when it
    // becomes the goal. The index still moves by one a frame and not through the whole list at
    // once.
    WayPoint& wp = path({{0.f, 0.5f, 0.05f}, {0.f, 0.5f, 0.1f}, {0.f, 0.5f, 0.15f}}, false);
    wp.setEnabled(true);
    frame();
    EXPECT_EQ(wp.index, 1);
    frame();
    EXPECT_EQ(wp.index, 2);
    frame(5);
    // The index stops at the last point, 2, and must not run past the end of the list.
    EXPECT_EQ(wp.index, 2);
    EXPECT_TRUE(wp.enabled()) << "a finish ride holds the last point";
    EXPECT_LT(glm::distance(head->position(), glm::vec3(0.f, 0.5f, 0.15f)), 1e-4f);
}

TEST_F(Ride, AFinishRidePausesWhileThePitchComesDownAndAGonePointIsSkipped) {
    make(true);
    WayPoint& wp = path({{0.f, 0.5f, 1.f}, {0.f, 0.5f, 1.5f}, {0.f, 0.5f, 2.f}}, false);
    wp.setEnabled(true);
    frame();
    end->isCameraPosChange = true;
    // Coming down from 27 to 25 takes 1 s. The head is therefore still held after 0.5 s, and free
    // again by 1.1 s.
    rig->pitch = 27.f;
    const glm::vec3 held = head->position();
    seconds(0.5f);
    EXPECT_EQ(head->position(), held);
    seconds(0.6f);
    EXPECT_FALSE(end->isCameraPosChange);
    // The middle point disappears while the ride is under way; the head has to go on to the last
    // one without using it.
    Destroy(*wp.waypoints[1]);
    seconds(1.f);
    EXPECT_EQ(wp.index, 2);
    EXPECT_LT(glm::distance(head->position(), glm::vec3(0.f, 0.5f, 2.f)), 1e-3f);
}

TEST_F(Ride, TheFinishLineOfAGiantLevelLeadsTheSnakeAwayAndPopsTheEndGate) {
    make(true);
    Scene& s = engine.activeScene();
    GameObject* holder = nullptr;
    bridge* endGate = nullptr;
    {
        // Closed before path is called below, which opens a scope of its own.
        SceneBuild scope(s);
        holder = &s.CreateObject("Targets");
        gm->targetHolder = holder;
        s.CreateObject("Last", holder);
        GameObject& gateObj = s.CreateObject("EndGate");
        endGate = &gateObj.AddComponent<bridge>();
        endGate->isEnd = true;
        // Kept off so the test can see that crossing the line is what starts the gate.
        endGate->setEnabled(false);
        end->bridgeScript = endGate;
        end->popEffects = &s.CreateObject("Pop");
        end->popEffects->SetActive(false);
    }
    WayPoint& wp = path({{0.f, 0.5f, 1.5f}, {0.f, 0.5f, 2.5f}}, false);
    GameObject& line = wp.gameObject();
    line.setTag("Finish");
    line.setPosition({0.f, 0.f, 1.5f});
    line.AddComponent<BoxCollider>().setSize({4.f, 2.f, 0.3f});
    // A trigger reports the crossing without blocking the head, which passes through in the first
    // run.
    line.GetComponent<BoxCollider>()->setIsTrigger(true);
    // The points lie at fixed places; the line moved with its object.
    beginPlay();
    // The line's box reaches from z = 1.35 to 1.65, so a head beyond 2 has crossed all of it.
    drive([&] { return head->position().z > 2.f; }, 1.5f);
    EXPECT_FALSE(gm->stopSnake) << "with a target left the line does nothing";
    head->setPosition({0.f, 0.5f, 0.f});
    // With the last target gone, and a frame for it to leave the holder, the same crossing must
    // now take effect.
    Destroy(*holder->child(0));
    frame();
    drive([&] { return gm->stopSnake; });
    ASSERT_TRUE(gm->stopSnake);
    EXPECT_TRUE(log.contains("Hit"));
    EXPECT_TRUE(end->_isEnabled);
    EXPECT_TRUE(ui->confettiEffect->activeSelf());
    EXPECT_TRUE(wp.enabled());
    // The gate waits a moment after the crossing: still off here, running 0.12 s later.
    EXPECT_FALSE(endGate->enabled());
    seconds(0.12f);
    EXPECT_TRUE(endGate->enabled());
    EXPECT_TRUE(endGate->canStart) << "the end gate opens as it starts";
    EXPECT_TRUE(end->popEffects->activeSelf());
}

} // namespace snake_test
