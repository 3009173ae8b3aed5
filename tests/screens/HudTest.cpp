/*
 * Tests the HUD on small scenes built in code, from its set-up at level start to the buttons,
 * claims and pauses that lead out of the level. A test sets the fixture's flags and the saved
 * values first, because the scene builder and the HUD read them while start loads the level. It
 * then calls the HUD or clicks a button, runs game time, and checks the objects, the saved values
 * and the build index. Delays are checked on both sides, just before they end and just after. The
 * HUD is reached through Ui::instance, which is another object after a reload.
 */
#include "tests/screens/ScreensFixture.hpp"

#include "level/GameManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CoinFlight.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "screens/AudioManager.hpp"
#include "screens/LevelManager.hpp"
#include "screens/Ui.hpp"

#include <limits>

namespace screenstest {
namespace {

using platform::Color;
using platform::Ref;
using platform::SaveStore;
using Lines = std::vector<std::string>;

// The colour the markers are built with. It differs from the two the HUD paints, so a marker the
// strip has left alone can be told apart.
const Color kSceneColour{0.1f, 0.1f, 0.1f, 1.f};
const Color kFinished{0.f, 1.f, 0.f, 1.f};
const Color kCurrent{1.f, 1.f, 0.f, 1.f};

// Level scenes (build indices 1 and 2, then back to 1) with a HUD holding the elements the
// HUD's own set-up, strip and claim touch, three stretch pictures and five strip markers.
class Hud : public ScreensFixture {
protected:
    Hud() {
        for (int i = 0; i < 3; ++i) {
            pictures.push_back(std::make_unique<platform::Sprite>("Stretch" + std::to_string(i)));
        }
        // The builder keeps a pointer to the fixture and runs at load time, so vacuumLevel and
        // tutorial count if they are set before start.
        auto level = [this](Scene& s) { buildLevel(s); };
        useScenes({level, level, level});
    }

    void buildLevel(Scene& s) {
        auto& levels = add<LevelManager>(s, "LevelManager");
        levels.totalLevels = 2;
        GameObject& sound = s.CreateObject("AudioManager");
        sound.AddComponent<platform::AudioSource>();
        sound.AddComponent<AudioManager>();
        if (vacuumLevel) {
            auto& gm = add<GameManager>(s, "GameManager");
            gm.isVaccumTypeEnabled = true;
            gm.setEnabled(false); // only its level flag is read here
        }

        GameObject& hud = s.CreateObject("Hud");
        Ui& ui = hud.AddComponent<Ui>();
        // Creates an object under the HUD unless another parent is given; the tests' "Hud/..."
        // paths rely on that.
        auto object = [&](const char* name, GameObject* parent = nullptr) -> GameObject& {
            return s.CreateObject(name, parent ? parent : &hud);
        };
        auto label = [&](const char* name, GameObject* parent = nullptr) {
            return Ref<platform::Text>(object(name, parent).AddComponent<platform::Text>());
        };
        auto button = [&](const char* name) {
            return Ref<platform::Button>(object(name).AddComponent<platform::Button>());
        };
        auto image = [&](const char* name, GameObject* parent = nullptr) {
            return Ref<platform::Image>(object(name, parent).AddComponent<platform::Image>());
        };

        // Totals and level counters each sit in a group of their own, because it is the group, not
        // the label, that the level start test expects to be shown or hidden.
        ui.totalGold = label("TotalGold", &object("TotalGoldGroup"));
        ui.totalDiamond = label("TotalDiamond", &object("TotalDiamondGroup"));
        ui.goldText = label("Gold", &object("GoldGroup"));
        ui.diamondText = label("Diamond", &object("DiamondGroup"));
        ui.timeLimitForEat = object("TimeLimit");
        ui.tutorialText = object("Tutorial");
        GameObject& upgrades = object("Upgrades");
        upgrades.AddComponent<platform::Animator>();
        // Built switched off, so finding it active after start shows that the HUD itself opened
        // it.
        upgrades.SetActive(false);
        ui.upgradePanel = upgrades;
        ui.snakeSkinPanel = object("NewItem");
        ui.keyOpenPanel = object("KeyChest");
        ui.notEnoughGemsText = label("NotEnoughGems");
        ui.pause = button("Pause");
        ui.home = button("Home");
        ui.nextBtn = button("Next");
        ui.retryBtn = button("Retry");
        ui.pausedText = label("Paused");
        GameObject& victory = object("Victory");
        ui.victoryUi = victory;
        ui.victorySubPanel = object("ClaimPanel", &victory);
        ui.defeatUi = object("Defeat");
        ui.confettiEffect = object("Confetti");
        ui.comboValueText = label("Combo");
        ui.killIndicator = label("Kills");
        ui.comboTextWords = {object("Great"), object("Awesome")};
        ui.fellDownText = label("Reason");
        ui.normalClaimBtn = object("Claim");
        ui.claim3xBtn = object("Claim3x");
        ui.gemParticle = object("GemFlight").AddComponent<platform::CoinFlight>();
        ui.isTutorialEnabled = tutorial;

        GameObject& strip = object("Strip");
        ui.LevelShowParent = strip;
        // The markers have to be the strip's first children and in this order, since marker(i)
        // finds them by child index.
        for (int i = 0; i < 5; ++i) {
            image(("Marker" + std::to_string(i)).c_str(), &strip)->color = kSceneColour;
        }
        ui.completedLevel = kFinished;
        ui.currentLevel = kCurrent;
        ui.levelShowNext = label("LevelLine");
        for (const auto& p : pictures) {
            ui.levelImage.push_back(p.get());
        }
        ui.currentLevelImage = image("CurrentPicture");
        ui.nextLevelImage = image("NextPicture");
    }

    Ui& ui() { return *Ui::instance.get(); }
    static bool shown(const GameObject* o) { return o && o->activeSelf(); }
    template <class T> static bool shown(const Ref<T>& r) { return shown(&r->gameObject()); }
    static bool shown(const Ref<GameObject>& r) { return shown(r.get()); }
    GameObject* find(const char* path) { return scene().Find(path); }

    Color marker(int i) {
        return ui()
            .LevelShowParent->child(static_cast<std::size_t>(i))
            ->GetComponent<platform::Image>()
            ->color;
    }
    // Index of the stretch picture an image shows, found by comparing sprite addresses, or -1 when
    // it shows none of the three.
    int picture(const Ref<platform::Image>& image) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (image->sprite == pictures[i].get()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::vector<std::unique_ptr<platform::Sprite>> pictures;
    bool vacuumLevel = false;
    bool tutorial = false;
};

TEST_F(Hud, LevelStartShowsTheTotalsAndHidesThePanels) {
    tutorial = true;
    start(1);
    EXPECT_TRUE(shown(find("Hud/TotalGoldGroup")));
    EXPECT_TRUE(shown(find("Hud/TotalDiamondGroup")));
    EXPECT_FALSE(shown(find("Hud/GoldGroup")));
    EXPECT_FALSE(shown(find("Hud/DiamondGroup")));
    EXPECT_TRUE(shown(ui().upgradePanel));
    EXPECT_EQ(ui().upgradePanelAnimator.get(),
              find("Hud/Upgrades")->GetComponent<platform::Animator>());
    for (const char* hidden :
         {"TimeLimit", "NewItem", "KeyChest", "NotEnoughGems", "Paused", "Victory", "Defeat",
          "Confetti", "Next", "Combo", "Kills", "Great", "Awesome"}) {
        EXPECT_FALSE(shown(find(("Hud/" + std::string(hidden)).c_str()))) << hidden;
    }
    EXPECT_EQ(ui().fellDownText->text, "You fell down");
    // The hint line shows for 3 seconds.
    EXPECT_TRUE(shown(ui().tutorialText));
    // The hint is checked right after the start and again once its 3 seconds have run, so both its
    // showing and its hiding are covered.
    run(3.f);
    EXPECT_FALSE(shown(ui().tutorialText));
}

TEST_F(Hud, VacuumLevelsRunOutOfTime) {
    vacuumLevel = true;
    start(1);
    EXPECT_EQ(ui().fellDownText->text, "Out of time");
}

TEST_F(Hud, ProgressStripShowsTheStretchAndAdvancesItsPicture) {
    // One saved state and the strip expected from it. Take the fifth level of a stretch, with 4, 9
    // and 0 saved: markers 0 to 3 are finished and marker 4 is current, the line reads 9 + 1 =
    // "Level 10", the counter wraps from 4 to 0, and the picture moves from 0 to 1 and is stored.
    struct Case {
        const char* what;
        int levelshow, leveldisplay, levelimage; // saved; -1: not saved
        int finishedMarkers;
        int currentMarker;
        int showNoAfter;
        const char* line;
        int currentPicture, nextPicture;
        int storedImage; // -1: not stored
        Lines log;
    };
    // Pictures wrap around the list of three: after picture 2 comes 0, and a saved 5 shows picture
    // 5 % 3 = 2 with 0 next. Only the cases with levelshow at 4 move the picture on and store it.
    const Case cases[] = {
        {"fresh install", -1, -1, -1, 0, 0, 1, "Level 1", 0, 1, -1, {}},
        {"fifth level of a stretch",
         4,
         9,
         0,
         4,
         4,
         0,
         "Level 10",
         1,
         2,
         1,
         {"Levelshowno is 4", "Image No is 1"}},
        {"fifth level of the last stretch",
         4,
         14,
         2,
         4,
         4,
         0,
         "Level 15",
         0,
         1,
         0,
         {"Levelshowno is 4", "Image No is 0"}},
        {"last picture: the next is the first",
         2,
         12,
         2,
         2,
         2,
         3,
         "Level 13",
         2,
         0,
         -1,
         {"Levelshowno is 2"}},
        {"a saved picture past the list",
         1,
         1,
         5,
         1,
         1,
         2,
         "Level 2",
         2,
         0,
         -1,
         {"Levelshowno is 1"}},
    };
    for (const Case& c : cases) {
        SaveStore::Close();
        // The fresh install writes nothing, which leaves the HUD to its defaults. The later cases
        // write all three keys, so none of them depends on values from the case before.
        if (c.levelshow >= 0) {
            SaveStore::SetInt("levelshow", c.levelshow);
            SaveStore::SetInt("leveldisplay", c.leveldisplay);
            SaveStore::SetInt("levelimage", c.levelimage);
        }
        // Capturing starts before the level does, as the strip writes its lines while the level
        // starts.
        platform::LogCapture log;
        start(1);
        for (int i = 0; i < 5; ++i) {
            // Finished markers are tested first, so the current colour applies to the marker right
            // after them: with 2 finished, markers 0 and 1 are finished, 2 is current, and 3 and 4
            // keep the scene's colour.
            const Color expected = i < c.finishedMarkers  ? kFinished
                                   : i == c.currentMarker ? kCurrent
                                                          : kSceneColour;
            EXPECT_EQ(marker(i), expected) << c.what << ", marker " << i;
        }
        EXPECT_EQ(ui().LevelShowNo, c.showNoAfter) << c.what;
        EXPECT_EQ(ui().levelShowNext->text, c.line) << c.what;
        EXPECT_EQ(picture(ui().currentLevelImage), c.currentPicture) << c.what;
        EXPECT_EQ(picture(ui().nextLevelImage), c.nextPicture) << c.what;
        // A storedImage of -1 means that the saved picture must be unchanged. For the fresh
        // install both sides are then -1, the default given to GetInt, so the key was not written
        // at all.
        EXPECT_EQ(SaveStore::GetInt("levelimage", -1),
                  c.storedImage == -1 ? c.levelimage : c.storedImage)
            << c.what;
        EXPECT_EQ(log.lines(), c.log) << c.what;
    }
}

TEST_F(Hud, PlainClaimStoresTheStripAndMovesOnWhileARetryShowsTheSameLevelAgain) {
    start(1);
    // A retry must not store progress: the strip's counter has already moved to 1 in memory, but
    // without a saved "levelshow" the reloaded level is still "Level 1".
    ui().Retry();
    run(0.5f);
    frame();
    EXPECT_EQ(buildIndex(), 1);
    EXPECT_EQ(ui().levelShowNext->text, "Level 1");
    EXPECT_FALSE(SaveStore::HasKey("levelshow"));

    platform::LogCapture log;
    ui().NormalClaimDiamonds();
    EXPECT_EQ(SaveStore::GetInt("levelshow"), 1);
    EXPECT_EQ(SaveStore::GetInt("leveldisplay"), 1);
    EXPECT_EQ(SaveStore::GetInt("LoadCount"), 1);
    EXPECT_EQ(ui().loadCount, 1);
    EXPECT_TRUE(ui().claimRewardedClicked);
    EXPECT_FALSE(shown(ui().normalClaimBtn));
    EXPECT_FALSE(shown(ui().claim3xBtn));
    EXPECT_TRUE(ui().gemParticle->isPlaying());
    EXPECT_EQ(log.lines(), Lines{"Number Saving"});

    // The claim waits before it loads the next level. At 1.75 s the old level is still there, and
    // 0.0625 s later, with one more frame, the next one is loaded, which puts the delay between
    // 1.75 and about 1.81 s.
    run(1.75f);
    EXPECT_EQ(buildIndex(), 1);
    run(0.0625f);
    frame();
    EXPECT_EQ(buildIndex(), 2);
    EXPECT_EQ(marker(1), kCurrent);
    EXPECT_EQ(ui().levelShowNext->text, "Level 2");
    EXPECT_EQ(ui().loadCount, 1);
}

TEST_F(Hud, CountersAtTheIntegerLimitStayThereThroughTheStripAndTheClaim) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // A levelshow of 4 makes this the last level of a stretch, so the picture counter is stepped
    // as well. None of the counters may wrap to a negative number: the line shows the limit itself
    // instead of one more, and the stored picture is 2147483647 % 3 = 1.
    SaveStore::SetInt("levelshow", 4);
    SaveStore::SetInt("leveldisplay", kMax);
    SaveStore::SetInt("levelimage", kMax);
    SaveStore::SetInt("LoadCount", kMax);
    start(1);
    EXPECT_EQ(ui().levelShowNext->text, "Level 2147483647");
    EXPECT_EQ(SaveStore::GetInt("levelimage"), kMax % 3);
    // The claim would add one to both saved counters, and they have to stay at the limit here too.
    ui().NormalClaimDiamonds();
    EXPECT_EQ(SaveStore::GetInt("leveldisplay"), kMax);
    EXPECT_EQ(SaveStore::GetInt("LoadCount"), kMax);
    EXPECT_EQ(ui().loadCount, kMax);
}

TEST_F(Hud, SpaceKeyClaimsOnlyOnTheClaimPanelAndOnlyOnce) {
    start(1);
    // One press followed by two frames, so that the HUD has had its updates before anything is
    // checked.
    const auto space = [&] {
        input->pressKey(platform::KeyCode::Space);
        frame();
        frame();
    };
    space();
    ui().defeatUi->SetActive(true);
    space();
    // The default of -1 tells a count that was never written from a stored 0.
    EXPECT_EQ(SaveStore::GetInt("LoadCount", -1), -1) << "in play and on the defeat panel";
    EXPECT_FALSE(ui().claimRewardedClicked);
    ui().defeatUi->SetActive(false);

    ui().victoryUi->SetActive(true);
    space();
    EXPECT_EQ(SaveStore::GetInt("LoadCount"), 1);
    EXPECT_TRUE(ui().claimRewardedClicked);
    space();
    EXPECT_EQ(SaveStore::GetInt("LoadCount"), 1) << "the claim is taken once";
    // 2 s is longer than the claim's wait before the next level, so the last part of the test
    // works on the HUD of level 2.
    run(2.f);
    EXPECT_EQ(buildIndex(), 2);

    // After the multiplier has paid, the plain claim is not offered any more.
    ui().victoryUi->SetActive(true);
    ui().isTurnOff = true;
    space();
    EXPECT_EQ(SaveStore::GetInt("LoadCount"), 1);
}

TEST_F(Hud, PauseAndRetryButtonsBothRestartTheLevel) {
    for (const char* name : {"Hud/Pause", "Hud/Retry"}) {
        // Starting from level 2 sets a restart apart from a jump to the first level, which would
        // give index 1.
        start(2);
        Ui* before = &ui();
        find(name)->GetComponent<platform::Button>()->Click();
        run(0.5f - kFrame);
        // The build index is the same before and after a restart, so the HUD's address is what
        // shows the reload: the same object one frame before the half second is up, another one
        // after it.
        EXPECT_EQ(&ui(), before) << name;
        run(kFrame);
        frame();
        EXPECT_EQ(buildIndex(), 2) << name;
        EXPECT_NE(Ui::instance.get(), nullptr) << name;
        EXPECT_NE(&ui(), before) << name;
    }
}

TEST_F(Hud, PausedTwiceReturnsTheTimeScaleToOne) {
    start(1);
    ui().Paused();
    EXPECT_EQ(platform::Time::timeScale(), 0.f);
    EXPECT_TRUE(ui().isPaused);
    EXPECT_TRUE(shown(ui().pausedText));
    ui().Paused();
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    EXPECT_FALSE(ui().isPaused);
    EXPECT_FALSE(shown(ui().pausedText));
}

TEST_F(Hud, ClaimButtonComesBackOnlyUntilTheMultiplierHasPaid) {
    // The button is hidden by hand, then the 3 second wait is run with and without the multiplier
    // paid. It comes back in the first case and stays hidden in the second.
    for (const bool paid : {false, true}) {
        start(1);
        ui().normalClaimBtn->SetActive(false);
        ui().isTurnOff = paid;
        ui().LoadClaimButton();
        run(3.f - kFrame);
        EXPECT_FALSE(shown(ui().normalClaimBtn));
        run(kFrame);
        EXPECT_EQ(shown(ui().normalClaimBtn), !paid);
    }
}

TEST_F(Hud, NextButtonShowsTwoSecondsAfterItIsEnabledAndMovesOn) {
    start(1);
    ui().EnableNextButton();
    run(2.f - kFrame);
    EXPECT_FALSE(shown(ui().nextBtn));
    run(kFrame);
    ASSERT_TRUE(shown(ui().nextBtn));
    // Unlike retry and claim, this click needs no waiting time: one frame later the next level is
    // loaded.
    ui().nextBtn->Click();
    frame();
    EXPECT_EQ(buildIndex(), 2);
}

} // namespace
} // namespace screenstest
