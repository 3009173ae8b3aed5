/*
 * Plays shipped levels up to their finish and checks how they are won, either by climbing a pole
 * to a diamond or by squeezing a giant figure. The ShippedLevel base loads a level by its index,
 * after which the joystick or an autopilot moves the snake. The DiamondScript instance tells when
 * the finish is reached, and the level manager then tells when the level is won. The win itself is
 * counted in _victoryRuns, which the tests expect to reach exactly one.
 */
#include "tests/support/ShippedLevel.hpp"

#include "actors/DiamondScript.hpp"
#include "app/Autopilot.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/ui/Text.hpp"
#include "screens/Ui.hpp"

#include <algorithm>

namespace {

using platform::GameObject;

// The shipped pole-and-diamond level, its crowd taken away so that only the finish is left.
class ShippedPole : public shipped::ShippedLevel {};

TEST_F(ShippedPole, TheEmptiedPlazaAsksForTheClimbAndTheDiamondAtTheTopWins) {
    const int index = indexOf("DiamondSpire");
    ASSERT_GT(index, 0);
    load(index);
    frame();
    beginPlay();
    GameObject* holder = gm->targetHolder.get();
    for (GameObject* member : holder->children()) {
        // Removing people this way bypasses the swallow that counts them down, so the target count
        // is set to 0 by hand below.
        platform::Destroy(*member);
    }
    gm->TargetCount(0);
    frame(2);
    Ui* ui = Ui::instance.get();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->tutorialText->activeInHierarchy());
    const auto* prompt = ui->tutorialText->GetComponentInChildren<platform::Text>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text, "Climb the Pole");
    GameObject* finish = engine.FindWithTag("LevelFinish");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->GetComponent<platform::OffScreenIndicator>()->enabled());
    EXPECT_FALSE(gm->isVictory) << "the pole is still to climb";

    // Up the stairs to the cap: the diamond bursts and the level is won two seconds later.
    DiamondScript* end = DiamondScript::instance.get();
    ASSERT_NE(end, nullptr);
    const glm::vec3 pole = end->diamondStand->position();
    // The head keeps its height and is placed 1.6 short of the pole along z, so that pushing the
    // stick forward leads straight to it.
    head->setPosition({pole.x, head->position().y, pole.z - 1.6f});
    frame(2);
    // At most ten seconds of pushing. The loop also ends without success, so the level end is
    // asserted afterwards.
    for (int i = 0; i < 600 && !gm->isLevelEnd; ++i) {
        input->injectJoystick(0.f, 1.f);
        frame();
    }
    input->injectJoystick(0.f, 0.f);
    ASSERT_TRUE(gm->isLevelEnd) << "the head reached the cap";
    EXPECT_GT(head->position().y, 3.f);
    EXPECT_FALSE(end->isRotating);
    frame();
    EXPECT_TRUE(gm->isVictory);
    EXPECT_FALSE(gm->_diamond->activeSelf());
    // Victory is flagged at once but carried out later, so the counter must still be zero here.
    EXPECT_EQ(gm->_victoryRuns, 0);
    // 2.05 s are 123 frames, a little more than the two-second wait; a count of exactly one then
    // shows that the victory did not run twice.
    seconds(2.05f);
    EXPECT_EQ(gm->_victoryRuns, 1);
    EXPECT_FALSE(gm->isLevelFailed);
}

// The coins flag tells which effect the finish must show: coins, or blood together with the first
// of the pieces.
struct GiantCase {
    const char* scene;
    bool coins;
};

// GoogleTest finds this function by its name and uses it to print the scene in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const GiantCase& c, std::ostream* os) {
    *os << c.scene;
}

class ShippedGiant : public ShippedPole, public ::testing::WithParamInterface<GiantCase> {};

// The test player plays the level up to the figure; the squeeze is then held on as the tap
// meter reports a player who keeps tapping, and the level is won.
TEST_P(ShippedGiant, TheTestPlayerReachesTheFigureAndTheSqueezeWins) {
    const GiantCase c = GetParam();
    const int index = indexOf(c.scene);
    ASSERT_GT(index, 0);
    load(index);
    app::Autopilot pilot(3);
    double time = 0.0;
    DiamondScript* end = nullptr;
    // Up to 6000 frames, or 100 seconds of play. The loop leaves early once the figure is reached,
    // and the assertions after it tell that apart from running out of time.
    for (int i = 0; i < 100 * 60; ++i) {
        // Looked up again every frame, and tested for null, because there may be no instance yet.
        end = DiamondScript::instance.get();
        if (end && end->isCrushObject) {
            break;
        }
        pilot.update(*input, time);
        frame();
        time += kDt;
    }
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->isCrushObject) << "the snake reached the figure";
    EXPECT_FLOAT_EQ(end->cam->pitch, DiamondScript::kLowestPitch);
    EXPECT_FALSE(gm->snake->activeSelf());
    EXPECT_TRUE(end->snakeAnimatedPrefab->activeSelf());
    EXPECT_TRUE(Ui::instance->barmeter->activeSelf());
    EXPECT_EQ(end->coins, c.coins);
    for (int i = 0; i < 8 * 60 && gm->_victoryRuns == 0; ++i) {
        // Set before every frame and not just once, so the squeeze stays on even if the flag is
        // switched back during a frame.
        gm->canAddPower = false;
        frame();
    }
    EXPECT_EQ(gm->_victoryRuns, 1);
    EXPECT_FALSE(Ui::instance->barmeter->activeSelf());
    if (c.coins) {
        EXPECT_TRUE(end->coinParticle->activeSelf());
    } else {
        EXPECT_TRUE(end->BloodEffect->activeSelf());
        EXPECT_TRUE(end->pieces->child(0)->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedGiant,
                         ::testing::Values(GiantCase{"GiantSqueeze", false},
                                           GiantCase{"GiantCoins", true}),
                         [](const ::testing::TestParamInfo<GiantCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so a scene name used here must keep to them.
                             return std::string(info.param.scene);
                         });

} // namespace
