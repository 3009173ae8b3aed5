/*
 * Runs level progress and the level picker through small scenes and checks what they leave in the
 * save store, the log and the active build index. A fixture's constructor registers the scenes; a
 * test then seeds the store, calls start() with a build index and steps time with frame() or
 * run(). Seeding comes before start(), because the saved values are read while the scene starts
 * up. A requested load takes effect at the end of a frame, so a check on the new level needs
 * frames in between.
 */
#include "tests/screens/ScreensFixture.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/LevelManager.hpp"
#include "screens/MainMenu.hpp"
#include "screens/SceneLoader.hpp"

#include <set>

namespace screenstest {
namespace {

using platform::SaveStore;
using Ints = std::vector<int>;

// A start scene and four levels; level k shows k and k + 1 in its two labels.
class LevelOrder : public ScreensFixture {
protected:
    // Also the build index of the last level: the start scene takes index 0, so level k sits at
    // index k.
    static constexpr int kLastLevel = 4;

    LevelOrder() {
        std::vector<SceneFill> fills{[](Scene& s) {
            add<MainMenu>(s, "MainMenu");
            add<AudioManager>(s, "AudioManager");
        }};
        // The fill is the same for each level and is not told k, so the number in the labels has
        // to come from the scene's place in the build list.
        for (int k = 1; k <= kLastLevel; ++k) {
            fills.push_back([](Scene& s) {
                auto& levels = add<LevelManager>(s, "LevelManager");
                levels.totalLevels = kLastLevel;
                levels.levelText = add<platform::Text>(s, "LevelText");
                levels.nextLevelText = add<platform::Text>(s, "NextLevelText");
            });
        }
        useScenes(std::move(fills));
    }

    // Looked up on each call, because each level scene brings its own LevelManager and a kept
    // reference would point into the scene just left.
    LevelManager& levels() { return *LevelManager::instance.get(); }
    std::string label(const char* path) {
        return scene().Find(path)->GetComponent<platform::Text>()->text;
    }
};

TEST_F(LevelOrder, StartSceneForwardsByItselfHalfASecondAfterLoading) {
    struct Case {
        const char* what;
        // -1 leaves both keys unwritten, as on a fresh install. With 2 here, a savedLastPlayed of
        // -1 really is stored and has to be rejected on reading.
        int savedLevel;
        int savedLastPlayed;
        int expected;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"fresh install", -1, -1, 1, {}},
        // Won level 3 and quit before moving on: "Level" says 4, the resume target says 3.
        {"won level 3, then quit", 4, 3, 3, {"4"}},
        // A resume target that is no level of the build starts the first level.
        {"resume target past the last level",
         2,
         99,
         1,
         {"2", "Saved progress: lastplayedlevel holds 99, outside 1 to 4; using 1"}},
        {"resume target one past the last level",
         2,
         kLastLevel + 1,
         1,
         {"2", "Saved progress: lastplayedlevel holds 5, outside 1 to 4; using 1"}},
        {"negative resume target",
         2,
         -1,
         1,
         {"2", "Saved progress: lastplayedlevel holds -1, outside 1 to 4; using 1"}},
        {"the start scene as resume target",
         2,
         0,
         1,
         {"2", "Saved progress: lastplayedlevel holds 0, outside 1 to 4; using 1"}},
    };
    for (const Case& c : cases) {
        // Drops what the previous case stored, which would otherwise decide where this one
        // resumes.
        SaveStore::Close();
        if (c.savedLevel >= 0) {
            SaveStore::SetInt("Level", c.savedLevel);
            SaveStore::SetInt("lastplayedlevel", c.savedLastPlayed);
        }
        // The frame rate outlives a scene, so it is moved away from 1000 first; otherwise the
        // check below would pass on the value left by the previous case.
        platform::Time::setTargetFrameRate(60);
        platform::LogCapture log;
        start(0);
        EXPECT_EQ(platform::Time::targetFrameRate(), 1000) << c.what;
        // Brackets the delay: two frames short of half a second the start scene is still active,
        // and two frames later the level has replaced it.
        run(0.5f - 2 * kFrame);
        EXPECT_EQ(buildIndex(), 0) << c.what;
        run(2 * kFrame);
        EXPECT_EQ(buildIndex(), c.expected) << c.what;
        EXPECT_EQ(log.lines(), c.log) << c.what;
    }
}

TEST_F(LevelOrder, PlayButtonForwardsLikeTheFirstFrame) {
    start(0);
    auto* menu = scene().Find("MainMenu")->GetComponent<MainMenu>();
    // Pressed while the start scene's own half-second wait is still running. Both lead to the same
    // level, so index 1 also shows that the two together do not skip ahead.
    menu->PlayButton();
    run(0.5f);
    EXPECT_EQ(buildIndex(), 1);
}

TEST_F(LevelOrder, WinningLevelThreeStoresFourAndMovingOnStartsLevelFour) {
    start(3);
    EXPECT_EQ(SaveStore::GetInt("lastplayedlevel"), 3);
    EXPECT_EQ(label("LevelText"), "3");
    EXPECT_EQ(label("NextLevelText"), "4");
    EXPECT_EQ(levels().GetCurrentLevel(), 3);

    levels().LevelSave(); // what the victory does
    // LevelSave raises "Level" to 3 + 1 and leaves the resume target alone, which is the saved
    // state of the "won level 3, then quit" case above.
    EXPECT_EQ(SaveStore::GetInt("Level"), 4);
    EXPECT_EQ(SaveStore::GetInt("lastplayedlevel"), 3);

    levels().NextLevel();
    frame(); // loads at the end of the frame; the level's first frame follows
    frame();
    EXPECT_EQ(buildIndex(), 4);
    EXPECT_EQ(SaveStore::GetInt("lastplayedlevel"), 4);
    EXPECT_EQ(label("LevelText"), "4");
}

TEST_F(LevelOrder, MovingOnFromTheLastLevelWrapsToLevelOne) {
    // Seeded with 7 and read back with a default of -1, so a 0 can only be a value that NextLevel
    // wrote.
    SaveStore::SetInt("ismaxreached", 7);
    start(kLastLevel);
    levels().NextLevel();
    EXPECT_EQ(SaveStore::GetInt("ismaxreached", -1), 0);
    // Read before the next frame: NextLevel stores the level it is heading for itself, ahead of
    // the load.
    EXPECT_EQ(SaveStore::GetInt("lastplayedlevel"), 1);
    frame();
    EXPECT_EQ(buildIndex(), 1);
}

TEST_F(LevelOrder, MovingOnPastTheEndOfTheBuildListWrapsToLevelOne) {
    start(kLastLevel);
    // Since 4 is below 9, the wrap by count does not apply and level 5 is requested. The build
    // list ends at index 4, so the return to level 1 comes from a separate check, which also logs.
    levels().totalLevels = 9; // the scene counts more levels than the build holds
    platform::LogCapture log;
    levels().NextLevel();
    frame();
    EXPECT_EQ(buildIndex(), 1);
    EXPECT_EQ(SaveStore::GetInt("lastplayedlevel"), 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "Level 5 is not in the build list; starting again at level 1"});
}

// The level picker with four levels (numbers 1 to 3) of which 2 and 3 also come without giants.
class Picker : public ScreensFixture {
protected:
    Picker() {
        useScenes({[](Scene& s) {
            auto& p = add<SceneLoader>(s, "SceneLoader");
            p.totalLevels = 4;
            p.withoutGaintLevelsMain = {2, 3};
        }});
    }
    SceneLoader& picker() { return *scene().Find("SceneLoader")->GetComponent<SceneLoader>(); }
};

TEST_F(Picker, FirstFrameBuildsTheQueuesAndNames) {
    start(0);
    // The Main lists keep the full set, while the Change lists are the queues that picks use up;
    // on a first start they are equal.
    EXPECT_EQ(picker().normalLevelsMain, (Ints{1, 2, 3}));
    EXPECT_EQ(picker().normalLevelsChange, (Ints{1, 2, 3}));
    EXPECT_EQ(picker().withoutGaintLevelsChange, (Ints{2, 3}));
    EXPECT_EQ(picker().levelNameMain, (std::vector<std::string>{"Level1", "Level2", "Level3"}));
}

TEST_F(Picker, PicksConsumeTheQueuesAndSaveThemForTheNextStart) {
    enum Pick { Normal, Variant };
    struct Step {
        Pick pick;
        std::string name;
        Ints normal;
        Ints withoutGiants;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the first case the pick of 1 leaves {2, 3} in both queues, as 1 has no variant; the pick
    // of 2 then removes it from both, leaving {3} and {3}.
    const Case cases[] = {
        {"two normal picks", {{Normal, "Level1", {2, 3}, {2, 3}}, {Normal, "Level2", {3}, {3}}}},
        // The variant pick drops the front of the normal queue, not the level it picked.
        {"a variant pick", {{Variant, "WithoutGaintLevel2", {2, 3}, {3}}}},
    };
    for (const Case& c : cases) {
        SaveStore::Close();
        start(0);
        for (const Step& s : c.steps) {
            s.pick == Normal ? picker().LoadNormalLevels() : picker().LoadWithoutGaintLevels();
            EXPECT_EQ(picker().levelName, s.name) << c.what;
            // No frame runs between pick and check, so the queues must be saved within the pick
            // itself.
            EXPECT_EQ(SaveStore::GetIntList("normallevel"), s.normal) << c.what;
            EXPECT_EQ(SaveStore::GetIntList("withoutgaintlevel"), s.withoutGiants) << c.what;
        }
        EXPECT_TRUE(SaveStore::GetBool("started")) << c.what;
        // The next start resumes from the saved queues.
        start(0);
        EXPECT_EQ(picker().normalLevelsChange, c.steps.back().normal) << c.what;
        EXPECT_EQ(picker().withoutGaintLevelsChange, c.steps.back().withoutGiants) << c.what;
    }
}

TEST_F(Picker, SavedNumbersOfNoLevelAreDroppedSoEveryPickNamesALevel) {
    SaveStore::SetBool("started", true);
    // Valid numbers are 1 to 3, so 7 and 0 go and 2 stays; in the variant queue -3 goes and 3
    // stays.
    SaveStore::SetIntList("normallevel", {7, 2, 0});
    SaveStore::SetIntList("withoutgaintlevel", {-3, 3});
    start(0);
    EXPECT_EQ(picker().normalLevelsChange, (Ints{2}));
    EXPECT_EQ(picker().withoutGaintLevelsChange, (Ints{3}));
    picker().LoadNormalLevels();
    EXPECT_EQ(picker().levelName, "Level2");
    // The normal queue has just been emptied, so this pick also covers a variant pick that finds
    // no front to drop there.
    picker().LoadWithoutGaintLevels();
    EXPECT_EQ(picker().levelName, "WithoutGaintLevel3");
}

TEST_F(Picker, EmptyQueuesPickAtRandomFromEveryLevel) {
    SaveStore::SetBool("started", true);
    SaveStore::SetIntList("normallevel", {});
    SaveStore::SetString("withoutgaintlevel", "not a list");
    start(0);
    std::set<std::string> names;
    // With three equally likely names, 60 draws miss one of them less than once in a billion runs.
    for (int i = 0; i < 60; ++i) {
        picker().LoadNormalLevels();
        names.insert(picker().levelName);
    }
    EXPECT_EQ(names, (std::set<std::string>{"Level1", "Level2", "Level3"}));
    // Random picks do not refill the saved queues, and the unreadable text reads back as an empty
    // list.
    EXPECT_TRUE(SaveStore::GetIntList("normallevel").empty());
    EXPECT_TRUE(SaveStore::GetIntList("withoutgaintlevel").empty());
}

} // namespace
} // namespace screenstest
