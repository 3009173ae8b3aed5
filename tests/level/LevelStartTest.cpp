/*
 * Checks what a level takes from saved progress when it starts: tuning values, totals on the HUD,
 * key count and the chosen skin. Each test writes to the store first and builds the level
 * afterwards, since the level reads these values while loading or on its first frame. The results
 * are then read from the manager, the labels, the meshes and the store itself, as some values are
 * written back.
 */
#include "tests/level/LevelScene.hpp"

#include "platform/render/ParticleSystem.hpp"

#include <limits>
#include <optional>
#include <string>

namespace leveltest {
namespace {

using platform::SaveStore;

// Floats that a damaged save can hold. NaN compares false with everything, so a plain test for "0
// or less" would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An empty optional means the key is left out of the store altogether, which is different from a
// saved 0, though both end with the scene's value.
struct SavedTuningCase {
    const char* name;
    std::optional<float> length;   // saved "snakeLength"
    std::optional<float> loadTime; // saved "loadTime"
    float joints;                  // the joint distance the level plays with
    float loader;                  // the loader rate it plays with
};

void PrintTo(const SavedTuningCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedTuning : public LevelScene, public ::testing::WithParamInterface<SavedTuningCase> {};

// The scene says 0.35 between joints and a loader rate of 0.8.
TEST_P(SavedTuning, SavedValuesReplaceTheScenesAndMissingOnesKeepIt) {
    const SavedTuningCase& c = GetParam();
    if (c.length) {
        SaveStore::SetFloat("snakeLength", *c.length);
    }
    if (c.loadTime) {
        SaveStore::SetFloat("loadTime", *c.loadTime);
    }
    // These are the values the scene would carry. They differ from those saved in the table, so
    // the result shows which side won.
    build(1, [](GameManager& g) {
        g.minDistBtwSnakeBodyJoints = 0.35f;
        g.loaderLoadTime = 0.8f;
    });
    // No frame has been stepped yet: the tuning has to be settled by the time the load returns.
    EXPECT_FLOAT_EQ(gm->minDistBtwSnakeBodyJoints, c.joints);
    EXPECT_FLOAT_EQ(gm->snakeSavedLength, c.joints);
    EXPECT_FLOAT_EQ(gm->loaderLoadTime, c.loader);
    // The two keys are treated differently. The loader rate in use is written back, so a fresh
    // install ends with 0.8 saved, while a missing snakeLength stays missing and one that was
    // there remains.
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("loadTime"), c.loader);
    EXPECT_EQ(SaveStore::HasKey("snakeLength"), c.length.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Level, SavedTuning,
    ::testing::Values(SavedTuningCase{"FreshInstall", std::nullopt, std::nullopt, 0.35f, 0.8f},
                      SavedTuningCase{"SavedZeroCountsAsUnsaved", 0.f, 0.f, 0.35f, 0.8f},
                      SavedTuningCase{"SavedValues", 0.5f, 1.5f, 0.5f, 1.5f},
                      // Damaged values count as not saved, so the recharge bar still fills.
                      SavedTuningCase{"NaNCountsAsUnsaved", kNaN, kNaN, 0.35f, 0.8f},
                      SavedTuningCase{"InfinityCountsAsUnsaved", kInf, kInf, 0.35f, 0.8f},
                      SavedTuningCase{"NegativeRateCountsAsUnsaved", -1.f, -2.f, 0.35f, 0.8f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelScene, FirstFrameFillsTheHudAndHoldsSteeringForOneSecond) {
    // Three different totals, so that a label filled from the wrong key would show.
    SaveStore::SetInt("totalScore", 320);
    SaveStore::SetInt("totalDiamond", 7);
    SaveStore::SetInt("totalKey", 2);
    build(4);
    frames(1);
    EXPECT_EQ(gm->TargetCount(), 4);
    EXPECT_EQ(text(ui->targetCountText), "4");
    EXPECT_EQ(text(ui->goldText), "0");
    EXPECT_EQ(text(ui->diamondText), "0");
    EXPECT_EQ(text(ui->foodText), "0");
    EXPECT_EQ(text(ui->totalGold), "320");
    EXPECT_EQ(text(ui->victoryPanelTotalScore), "320");
    EXPECT_EQ(text(ui->totalDiamond), "7");
    EXPECT_EQ(text(ui->keyText), "2");
    EXPECT_TRUE(ui->filler->gameObject().parent()->activeSelf());

    EXPECT_FALSE(movement->enabled());
    // With the first frame this makes 55 frames, still short of one second; the 9 that follow make
    // 64, just past it.
    seconds(0.9f);
    EXPECT_FALSE(movement->enabled());
    seconds(0.15f);
    EXPECT_TRUE(movement->enabled());
}

TEST_F(LevelScene, DamagedKeyCountsAreRepairedAtTheStart) {
    // Pairs of the saved count and the count the level must hold. The allowed range is 0 to 3, so
    // -2 is raised to 0 and 7 is cut to 3.
    const std::pair<int, int> cases[] = {{-2, 0}, {7, 3}};
    for (const auto& [saved, held] : cases) {
        // Both cases share one fixture, so the store and the log are reset by hand; otherwise the
        // second would start from the first one's repaired progress and log lines.
        SaveStore::Close();
        SaveStore::SetInt("totalKey", saved);
        SaveStore::SetInt("totalScore", -40);
        log.clear();
        build(1);
        frames(1);
        EXPECT_EQ(gm->totalKey, held) << saved;
        EXPECT_EQ(text(ui->keyText), std::to_string(held)) << saved;
        EXPECT_EQ(SaveStore::GetInt("totalKey"), held) << saved;
        EXPECT_EQ(gm->totalGold, 0) << saved;
        // Exactly one line, although the count is used by the manager, the label and the store:
        // the first read repairs the saved value, and later ones find nothing to report.
        EXPECT_EQ(log.count("Saved progress: totalKey holds " + std::to_string(saved) +
                            ", outside 0 to 3; using " + std::to_string(held)),
                  1u);
    }
}

struct SkinCase {
    const char* name;
    const char* key; // selection key saved, or null
    int value;
    const char* body; // material the body wears afterwards
    int splash;       // hit splash in use, -1 for none
};

void PrintTo(const SkinCase& c, std::ostream* os) {
    *os << c.name;
}

class SkinSelection : public LevelScene, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinSelection, WearsTheSelectedSkin) {
    const SkinCase& c = GetParam();
    if (c.key) {
        SaveStore::SetInt(c.key, c.value);
    }
    std::vector<platform::ParticleSystem*> splashes;
    build(1, [&](GameManager& g) {
        // A material from outside the manager's lists. If the body still wears "scene" afterwards,
        // the level left the mesh alone, which is what the unknown reward skin 5 expects.
        bodyMesh->setSharedMaterial(material("scene"));
        for (int i = 0; i < 10; ++i) {
            auto& fx = g.gameObject().scene().CreateObject("splash" + std::to_string(i));
            splashes.push_back(&fx.AddComponent<platform::ParticleSystem>());
            g.splashParticles.push_back(splashes.back());
        }
    });
    frames(1);
    EXPECT_EQ(bodyMesh->sharedMaterial()->name(), c.body);
    // A bought skin uses the splash with its own index, so skin 4 takes splashes[4]. With a reward
    // skin selected, known or not, no hit effect is set.
    EXPECT_EQ(gm->hitEffect.get(), c.splash < 0 ? nullptr : splashes[c.splash]);
}

INSTANTIATE_TEST_SUITE_P(
    Level, SkinSelection,
    ::testing::Values(SkinCase{"NothingSelectedWearsSkinZero", nullptr, 0, "body0", 0},
                      SkinCase{"BoughtSkin", "SelectedSnakeIndex", 4, "body4", 4},
                      SkinCase{"RewardSkin", "LastSelectedMaterial", 1, "rewardBody1", -1},
                      SkinCase{"UnknownRewardSkinKeepsTheScenes", "LastSelectedMaterial", 5,
                               "scene", -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace leveltest
