/*
 * Checks the speed power-up, the rewards for eating food and the placing of food in a level. The
 * power-up test follows one countdown from request to end, the food tests compare gold, diamonds
 * and labels after each meal, and the placement cases count and locate the objects named "Food" in
 * the scene. Settings for each case go in through the tune callback, before the level's hooks run.
 */
#include "tests/level/LevelScene.hpp"

#include <string>

namespace leveltest {
namespace {

TEST_F(LevelScene, PowerUpRequestedTwiceEndsWithTheFirstCountdown) {
    build();
    frames(1);
    gm->SpeedBooster();
    EXPECT_FLOAT_EQ(ui->filler->fillAmount, 1.f);
    frames(1);
    EXPECT_TRUE(gm->isSpeedBoostEnabled);
    EXPECT_TRUE(mouth->enabled());
    EXPECT_EQ(bodyMesh->sharedMaterial(), gm->RainbowMat);
    EXPECT_EQ(headMesh->sharedMaterial(), gm->RainbowMat);

    // The second request comes 2 seconds into a countdown of 5. At 292 frames, about 4.87 seconds,
    // the boost is still on; 12 frames later, at 304, it must be over. Had the second request
    // restarted the countdown, it would run until about 7 seconds.
    seconds(2.f);
    gm->SpeedBooster();
    // A value the level did not set itself, so the 6 expected below shows that the end of the
    // power-up resets the speed.
    gm->snakeHeadFollowSpeed = 12.f;
    seconds(2.85f);
    EXPECT_TRUE(gm->isSpeedBoostEnabled);
    seconds(0.2f);
    EXPECT_FALSE(gm->isSpeedBoostEnabled);
    EXPECT_FALSE(mouth->enabled());
    EXPECT_EQ(bodyMesh->sharedMaterial(), gm->snakeBodyMaterial[0]);
    EXPECT_FLOAT_EQ(gm->snakeHeadFollowSpeed, 6.f);
    EXPECT_FLOAT_EQ(gm->speedBoosterTimer, 5.f);
    // Two requests, but only one switch-off.
    EXPECT_EQ(log.count("PowerUpOff"), 1u);
}

TEST_F(LevelScene, FoodPaysItsGoldAndExactlyOneDiamond) {
    build(1, [](GameManager& g) { g.scoreIncrementByFood = 7; });
    frames(1);
    // The second meal shows that rewards add up: gold goes 7, 14 while diamonds go 1, 2, whatever
    // the gold per meal is.
    for (int meal = 1; meal <= 2; ++meal) {
        gm->SnakeSizeIncreaseByFood();
        EXPECT_EQ(gm->CurrentLevelGold(), 7 * meal);
        EXPECT_EQ(gm->CurrentLevelDiamond(), meal);
        EXPECT_EQ(text(ui->foodText), std::to_string(meal));
        EXPECT_EQ(text(ui->diamondText), std::to_string(meal));
    }
}

struct FoodCase {
    const char* name;
    bool vacuum;
    bool bonus;
    float passes;
    int atStart; // items per area on the first frame
    int later;   // items per area added three seconds later
    float margin;
};

void PrintTo(const FoodCase& c, std::ostream* os) {
    *os << c.name;
}

class FoodPlacement : public LevelScene, public ::testing::WithParamInterface<FoodCase> {
protected:
    // Looks only at objects without a parent, which is how the template below creates its food.
    int foodCount() {
        int n = 0;
        for (const auto* o : engine.activeScene().roots()) {
            n += o->name() == "Food" ? 1 : 0;
        }
        return n;
    }
};

TEST_P(FoodPlacement, PlacesRoundedUpPassesInsideBothAreas) {
    const FoodCase& c = GetParam();
    build(1, [&c](GameManager& g) {
        g.isVaccumTypeEnabled = c.vacuum;
        g.isBonusTypeEnabled = c.bonus;
        g.spawnCountVaccumArea = c.passes;
        g.foodPrefab = platform::ObjectTemplate(
            "Food", [](platform::Scene& s) { return &s.CreateObject("Food"); });
        int i = 0;
        // The areas are 20 wide with centres at 0 and 40, so they cover -10 to 10 and 30 to 50.
        // The gap lets the check below assign each item by comparing x with 20.
        for (auto* area : {&g.foodSpawnVaccum, &g.foodSpawnVaccum2}) {
            auto& o = g.gameObject().scene().CreateObject("Area" + std::to_string(i));
            o.setPosition({i * 40.f, 0.f, 0.f});
            o.AddComponent<platform::BoxCollider>().setSize({20.f, 2.f, 20.f});
            *area = &o;
            ++i;
        }
    });
    frames(1);
    // Passes are rounded up for each area: 2.5 gives 3 items, so 6 in the two areas together.
    EXPECT_EQ(foodCount(), 2 * c.atStart);
    EXPECT_EQ(log.count("reached"), static_cast<std::size_t>(2 * c.atStart));
    seconds(3.1f);
    EXPECT_EQ(foodCount(), 2 * (c.atStart + c.later));

    for (const auto* o : engine.activeScene().roots()) {
        if (o->name() != "Food") {
            continue;
        }
        const glm::vec3 p = o->position();
        const float centre = p.x < 20.f ? 0.f : 40.f;
        // Half the width less the margin: with a margin of 5, an item may lie at most 5 from the
        // centre along x and z.
        EXPECT_LE(std::abs(p.x - centre), 10.f - c.margin);
        EXPECT_LE(std::abs(p.z), 10.f - c.margin);
        EXPECT_FLOAT_EQ(p.y, 1.075f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Level, FoodPlacement,
    ::testing::Values(FoodCase{"VacuumLevelOnFirstFrame", true, false, 2.5f, 3, 0, 5.f},
                      FoodCase{"PlainLevelAfterThreeSeconds", false, false, 1.f, 0, 1, 3.f},
                      FoodCase{"BonusLevelNone", false, true, 2.f, 0, 0, 3.f},
                      FoodCase{"NoPassesNone", false, false, 0.f, 0, 0, 3.f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace leveltest
