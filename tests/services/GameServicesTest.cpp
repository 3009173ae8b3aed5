/*
 * Plays real levels against the simulated ad network and checks what ads do to the game: diamonds,
 * keys, revives, claims, the banner's room on the screen and the analytics reports. A test starts
 * a level, brings about a defeat or a victory, waits until no full-screen ad is up, and runs one
 * more frame before it looks at the results. The hub outlives a level change, but gm and ui belong
 * to one level, so they must be fetched again after a reload before they are used. The
 * parameterised suites repeat one flow under several ad modes.
 */
#include "tests/support/GameFixture.hpp"

#include "level/SaveKeys.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/BannerClearance.hpp"
#include "screens/KeyOpenChest.hpp"
#include "screens/LevelManager.hpp"

namespace servicestest {
namespace {

using platform::AdMode;
using platform::GameObject;
using Lines = std::vector<std::string>;

// The analytics events of one service that report a level.
Lines levelReports(const Lines& calls) {
    Lines out;
    for (const auto& c : calls) {
        if (c.starts_with("event Level") || c.starts_with("progression")) {
            out.push_back(c);
        }
    }
    return out;
}

class Game : public GameFixture {
protected:
    explicit Game(GameOptions o = {}) : GameFixture(o) {}

    // Moves on through the level order; returns once the next level has had its first frame.
    void nextLevel() {
        LevelManager::instance->NextLevel();
        frame(2);
        // The old level's manager and HUD are gone with its scene; without this the fixture would
        // go on using them.
        gm = GameManager::Instance.get();
        ui = Ui::instance.get();
    }
    platform::Color vibrationIcon() { return ui->vibrationImg->color; }
    bool pressVibration() {
        return press(platform::Ref<GameObject>(&ui->vibrationImg->gameObject()));
    }
    // Lower edge in screen pixels, counted up from the bottom, so a panel resting on the banner
    // gives the banner's height.
    float bottomOf(const platform::Ref<GameObject>& o) {
        return platform::UiRect::screenRectOf(*o).min.y;
    }
    float bottomOf(const platform::Ref<platform::Button>& b) {
        return platform::UiRect::screenRectOf(b->gameObject()).min.y;
    }
};

const platform::Color kOn{1.f, 1.f, 1.f, 1.f};
const platform::Color kOff{0.5f, 0.5f, 0.5f, 1.f};

TEST_F(Game, OneHubServesEveryLevelAndKeepsTheVibrationSwitchTheHudFlips) {
    start(2);
    PluginEssentials* first = &hub();
    EXPECT_EQ(vibrationIcon(), kOn);
    ASSERT_TRUE(pressVibration());
    EXPECT_FALSE(first->isVibrationOn);
    EXPECT_EQ(vibrationIcon(), kOff);
    // Cues sound without vibrating.
    platform::Vibration::resetRecord();
    AudioManager::Instance->Button();
    EXPECT_EQ(platform::Vibration::requestCount(), 0);

    nextLevel();
    ASSERT_EQ(platform::SceneManager::activeBuildIndex(), 3);
    EXPECT_EQ(liveHubs(engine), 1);
    EXPECT_EQ(PluginEssentials::instance.get(), first);
    EXPECT_FALSE(first->isVibrationOn);
    EXPECT_EQ(vibrationIcon(), kOff) << "the new level's icon shows the switch as it is";
    // The reporters of the first hub still report: the new level's start reached all four.
    EXPECT_EQ(levelReports(reports("flurry")).back(), "event LevelStarted");
    EXPECT_EQ(reports("facebook").back(), "logAppEvent LevelStarted");

    ASSERT_TRUE(pressVibration());
    EXPECT_TRUE(first->isVibrationOn);
    EXPECT_EQ(vibrationIcon(), kOn);
    log.clear();
    AudioManager::Instance->Button();
    // Counted since the reset above, so neither the level change nor the press that turned the
    // switch on may have vibrated: the one request is this cue's.
    EXPECT_EQ(platform::Vibration::requestCount(), 1);
    EXPECT_EQ(platform::Vibration::lastRequest(), 10);
    EXPECT_EQ(log.count("Vibrate_Low"), 1u);
}

struct DefeatCase {
    int level;
    int interstitials; // shown by the defeat and the retry
};

class DefeatAndRetry : public Game, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(DefeatAndRetry, AreReportedAndShowInterstitialsOutsideTheFirstLevel) {
    const int level = GetParam().level;
    const std::string n = std::to_string(level);
    start(level);
    // Waited for in the first level too, so that its count of zero comes from the level and not
    // from an ad that was not ready.
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    fail();
    // The defeat has used up the loaded ad. The retry can show one of its own only after the next
    // load, which is how level 2 gets to two shows.
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd() && hub().interstitialLoaded(); }));
    ASSERT_TRUE(press(ui->retryBtn));
    // A new manager is the sign that the level was reloaded. From here gm is good for comparing
    // only.
    ASSERT_TRUE(runUntil([&] { return GameManager::Instance.get() != gm; }, 1.f));
    frame();
    EXPECT_EQ(counts().interstitial.shows, GetParam().interstitials);
    EXPECT_EQ(log.count("Showing ads"), static_cast<std::size_t>(GetParam().interstitials));
    EXPECT_EQ(levelReports(reports("tenjin")),
              (Lines{"event LevelStart " + n, "event LevelFailed " + n, "event LevelStart " + n}));
    EXPECT_EQ(levelReports(reports("gameanalytics")),
              (Lines{"progression start " + n, "progression fail " + n, "progression start " + n}));
}

// Level 1 shows none; level 2 shows one at the defeat and one at the retry.
INSTANTIATE_TEST_SUITE_P(Levels, DefeatAndRetry,
                         ::testing::Values(DefeatCase{1, 0}, DefeatCase{2, 2}));

TEST_F(Game, EveryInterstitialCloseAddsFiftyDiamondsToTheLevelItClosesIn) {
    start(2);
    gm->CurrentLevelDiamond(4);
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    fail();
    ASSERT_TRUE(fullScreenAd());
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd(); }, 4.f));
    frame();
    // The 4 collected in the level plus 50 for the close.
    EXPECT_EQ(gm->CurrentLevelDiamond(), 54);

    // The retry's interstitial closes in the level it reloaded, which has just begun.
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    ASSERT_TRUE(press(ui->retryBtn));
    ASSERT_TRUE(runUntil([&] { return GameManager::Instance.get() != gm; }, 1.f));
    // The ad stays up over the reload, so the new level is seen first with 0 diamonds and gets its
    // 50 when the ad closes.
    frame();
    gm = GameManager::Instance.get();
    ui = Ui::instance.get();
    EXPECT_EQ(gm->CurrentLevelDiamond(), 0);
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd(); }, 4.f));
    frame();
    EXPECT_EQ(gm->CurrentLevelDiamond(), 50);
    EXPECT_EQ(ui->diamondText->text, "50");
}

TEST_F(Game, TheBannerComesWithTheHudGoesWithAFullScreenAdAndTheScreenKeepsClearOfIt) {
    start(2);
    EXPECT_FALSE(network().state().banner) << "asked for on the HUD's first frame, not there yet";
    // Measured before the banner arrives, as the base for the shift: a panel at 40 with a banner
    // of 100 has to end up at 140.
    const float panelAlone = bottomOf(ui->upgradePanel);
    ASSERT_TRUE(runUntil([&] { return network().state().banner; }, 2.f));
    frame();
    const float banner = network().state().bannerHeight;
    ASSERT_GT(banner, 0.f);
    EXPECT_NEAR(bottomOf(ui->inGameUi), banner, 0.5f);
    EXPECT_NEAR(bottomOf(ui->upgradePanel), panelAlone + banner, 0.5f);

    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    fail();
    ASSERT_TRUE(fullScreenAd());
    frame();
    EXPECT_FALSE(network().state().banner);
    // With the banner hidden the defeat panel reaches down to the screen's edge again.
    EXPECT_EQ(bottomOf(ui->defeatUi), 0.f);
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd(); }, 4.f));
    for (int i = 0; i < 60; ++i) {
        frame();
        EXPECT_FALSE(network().state().banner) << "the banner stays away after the ad";
    }
    // A new level's HUD asks for the banner again, which ends its absence.
    nextLevel();
    ASSERT_TRUE(runUntil([&] { return network().state().banner; }, 2.f));
}

TEST_F(Game, InTheFirstLevelTheBannerStaysUpUnderTheDefeatPanelAndItsButtonsClearOfIt) {
    start(1);
    ASSERT_TRUE(runUntil([&] { return network().state().banner; }, 2.f));
    // No interstitial comes in the first level, so nothing takes the banner away and the defeat
    // panel has to stand on top of it.
    fail();
    frame();
    const float banner = network().state().bannerHeight;
    ASSERT_TRUE(network().state().banner);
    EXPECT_NEAR(bottomOf(ui->defeatUi), banner, 0.5f);
    EXPECT_GE(bottomOf(ui->reviveBtn), banner);
    EXPECT_GE(bottomOf(ui->retryBtn), banner);
}

// --- Revive ---------------------------------------------------------------------------------

struct ReviveCase {
    AdMode mode;
    bool revived;
};

const char* modeName(AdMode mode) {
    switch (mode) {
    case AdMode::Fill:
        return "fill";
    case AdMode::NoFill:
        return "nofill";
    case AdMode::Fail:
        return "fail";
    case AdMode::Slow:
        return "slow";
    case AdMode::Close:
        return "close";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a mode is added and not named here.
    return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const ReviveCase& c, std::ostream* os) {
    *os << modeName(c.mode);
}

// Level 4, steered off the right edge of its first island until the level is lost.
class Revive : public Game, public ::testing::WithParamInterface<ReviveCase> {
protected:
    Revive() : Game({GetParam().mode}) {}

    // Full stick to the right until the level is lost, then the stick is let go so that it does
    // not push a revived player off again. The defeat runs some time after the loss, hence the
    // second wait. A failed ASSERT leaves this helper, not the test that called it.
    void fallOff() {
        input->injectJoystick(1.f, 0.f);
        ASSERT_TRUE(runUntil([&] { return gm->isLevelFailed; }, 10.f));
        input->injectJoystick(0.f, 0.f);
        ASSERT_TRUE(runUntil([&] { return gm->_defeatRuns > 0; }, 3.f));
        // The defeat's interstitial (where one fills) goes before the player can press on.
        ASSERT_TRUE(runUntil([&] { return !fullScreenAd(); }, 4.f));
    }
    // Presses revive once an ad could show, and waits for what it brings.
    void pressRevive() {
        // The results are ignored on purpose: with NoFill no ad ever loads, and the test judges
        // what is left afterwards. The 7 s below outlast a rewarded ad's 5 s.
        runUntil([&] { return hub().rewardedLoaded(); }, 2.f);
        press(ui->reviveBtn);
        runUntil([&] { return !fullScreenAd(); }, 7.f);
        frame();
    }
    glm::vec3 headAt() { return head->position(); }
};

TEST_P(Revive, APaidReviveBringsThePlayerBackOnceAndASecondFallEndsTheLevelAgain) {
    start(4);
    beginPlay();
    fallOff();
    const glm::vec3 lost = headAt();
    pressRevive();
    if (!GetParam().revived) {
        // No ad paid: the level stays lost, no flag is left for a later ad to pay, and the
        // retry is still there.
        EXPECT_FALSE(ui->reviveRwardedClicked);
        // Plays the part of a reward paid later for something else. Were the revive flag still up,
        // this would bring the player back; instead the defeat stays counted and its panel stays
        // open.
        hub().RewardedVideoCallBack_Old();
        EXPECT_EQ(gm->_defeatRuns, 1);
        EXPECT_TRUE(shown(ui->defeatUi));
        ASSERT_TRUE(press(ui->retryBtn));
        ASSERT_TRUE(runUntil([&] { return GameManager::Instance.get() != gm; }, 1.f));
        return;
    }
    EXPECT_EQ(counts().rewards, 1);
    EXPECT_FALSE(gm->isLevelFailed);
    EXPECT_FALSE(gm->_isDefeatScheduled);
    // The revive has to take the count back to 0, as the second fallOff waits for it to rise above
    // 0 again.
    EXPECT_EQ(gm->_defeatRuns, 0);
    EXPECT_FALSE(shown(ui->defeatUi));
    EXPECT_TRUE(shown(ui->inGameUi));
    EXPECT_TRUE(shown(ui->joystickCanvas));
    EXPECT_TRUE(musicOn());
    EXPECT_FALSE(ui->reviveBtn->interactable) << "offered once per level";
    // Back on the island, left of where it fell, and it stays there at rest.
    EXPECT_LT(headAt().x, lost.x - 1.f);
    seconds(3.f);
    EXPECT_TRUE(movement->isGrounded);
    EXPECT_FALSE(gm->isLevelFailed);
    // Steering works again.
    const glm::vec3 rest = headAt();
    steer(-1.f, 0.f, 0.3f);
    EXPECT_LT(headAt().x, rest.x - 0.5f);

    fallOff();
    EXPECT_EQ(gm->_defeatRuns, 1);
    EXPECT_TRUE(shown(ui->defeatUi));
    // The button is no longer interactable, so the press is refused although the defeat panel is
    // open.
    EXPECT_FALSE(press(ui->reviveBtn));
    // Two defeats but one start: a revive continues the level and is not reported as a new one.
    EXPECT_EQ(levelReports(reports("tenjin")),
              (Lines{"event LevelStart 4", "event LevelFailed 4", "event LevelFailed 4"}));
}

INSTANTIATE_TEST_SUITE_P(EveryAdMode, Revive,
                         ::testing::Values(ReviveCase{AdMode::Fill, true},
                                           ReviveCase{AdMode::NoFill, false},
                                           ReviveCase{AdMode::Fail, false},
                                           ReviveCase{AdMode::Close, false}));

// A suite of its own, so that its test runs with a paid ad alone and not once per mode of Revive.
class ReviveFill : public Revive {};

TEST_P(ReviveFill, AfterARevivedDefeatTheLevelCanStillBeWon) {
    start(4);
    beginPlay();
    fallOff();
    pressRevive();
    ASSERT_FALSE(gm->isLevelFailed);
    clearTargets();
    ASSERT_TRUE(runUntil([&] { return gm->_victoryRuns > 0; }, 4.f));
    EXPECT_TRUE(shown(ui->victoryUi));
    // A defeat that the revive had left scheduled would run by now and show up here next to the
    // victory.
    EXPECT_EQ(gm->_defeatRuns, 0);
}

INSTANTIATE_TEST_SUITE_P(Fill, ReviveFill, ::testing::Values(ReviveCase{AdMode::Fill, true}));

// --- The claim panel in every ad mode ---------------------------------------------------------

struct ClaimCase {
    const char* name;
    GameOptions options;
    int interstitials;
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimFlow : public Game, public ::testing::WithParamInterface<ClaimCase> {
protected:
    ClaimFlow() : Game(GetParam().options) {}
};

TEST_P(ClaimFlow, ThePlainClaimMovesOnToTheNextLevelWhateverTheAdsDo) {
    start(2);
    clearTargets();
    ASSERT_TRUE(runUntil([&] { return shown(ui->victorySubPanel); }, 3.f));
    // The victory's interstitial may still cover the panel, and the plain claim button has to be
    // on screen before it can be pressed.
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd() && shown(ui->normalClaimBtn); }, 6.f));
    ASSERT_TRUE(press(ui->normalClaimBtn));
    EXPECT_EQ(PluginEssentials::ratingRequest, 1);
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    ASSERT_TRUE(runUntil([&] { return platform::SceneManager::activeBuildIndex() == 3; }, 3.f));
    // The fail mode counts one as well, because it refuses rewarded shows and lets interstitials
    // through.
    EXPECT_EQ(counts().interstitial.shows, GetParam().interstitials);
    EXPECT_EQ(levelReports(reports("tenjin")),
              (Lines{"event LevelStart 2", "event LevelCompleted 2"}));
}

INSTANTIATE_TEST_SUITE_P(EveryAdMode, ClaimFlow,
                         ::testing::Values(ClaimCase{"fill", {AdMode::Fill, true}, 1},
                                           ClaimCase{"nofill", {AdMode::NoFill, true}, 0},
                                           ClaimCase{"fail", {AdMode::Fail, true}, 1},
                                           // Nothing has loaded when the claim panel opens.
                                           ClaimCase{"slow", {AdMode::Slow, true}, 0},
                                           ClaimCase{"close", {AdMode::Close, true}, 1},
                                           ClaimCase{"net off", {AdMode::Fill, false}, 0}),
                         [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores in a test name,
                             // so "net off" becomes "netoff".
                             std::string n = info.param.name;
                             std::erase(n, ' ');
                             return n;
                         });

struct MultiplierCase {
    AdMode mode;
    bool paid;
};

void PrintTo(const MultiplierCase& c, std::ostream* os) {
    *os << modeName(c.mode);
}

class MultiplierAd : public Game, public ::testing::WithParamInterface<MultiplierCase> {
protected:
    MultiplierAd() : Game({GetParam().mode}) {}
};

// The claim panel's multiplier raises the HUD's claim flag and asks for a rewarded ad.
TEST_P(MultiplierAd, PaysOnceOrEndsTheLevelWithThePlainClaimAndReportsTheCompletionOnce) {
    start(2);
    clearTargets();
    ASSERT_TRUE(runUntil([&] { return shown(ui->victorySubPanel); }, 3.f));
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd() && hub().rewardedLoaded(); }, 6.f));
    // Both counters are taken before the ad, so the checks below see just what its end adds.
    const int runs = gm->_victoryRuns;
    const int loads = SaveKeys::LoadCount.Get();
    // The flag goes up before the ad is asked for, as its end reads it to tell a claim from other
    // rewards.
    ui->claimRewardedClicked = true;
    hub().ShowRewardedAds();
    ASSERT_TRUE(fullScreenAd());
    // The game is paused under the ad; its end sets the time scale back.
    platform::Time::setTimeScale(0.f);
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd(); }, 6.f));
    frame();
    // The flag must be the opposite of paid: a paid ad uses it up and leaves false, while an ad
    // closed early leaves it true.
    EXPECT_FALSE(ui->claimRewardedClicked == GetParam().paid);
    if (GetParam().paid) {
        EXPECT_EQ(SaveKeys::LoadCount.Get(), loads + 1);
        EXPECT_EQ(log.count("Claim3X"), 1u);
        EXPECT_EQ(gm->_victoryRuns, runs) << "the close does not end the level a second time";
    } else {
        EXPECT_EQ(platform::Time::timeScale(), 1.f);
        EXPECT_EQ(SaveKeys::LoadCount.Get(), loads);
        // Without a reward the victory runs a second time and brings up the plain claim, so the
        // player is not stuck. The report list below still has to hold a single completion.
        EXPECT_EQ(gm->_victoryRuns, runs + 1);
        EXPECT_TRUE(shown(ui->normalClaimBtn));
    }
    EXPECT_EQ(levelReports(reports("tenjin")),
              (Lines{"event LevelStart 2", "event LevelCompleted 2"}));
}

INSTANTIATE_TEST_SUITE_P(PaidOrClosed, MultiplierAd,
                         ::testing::Values(MultiplierCase{AdMode::Fill, true},
                                           MultiplierCase{AdMode::Close, false}));

// --- The key chest's extra keys ---------------------------------------------------------------

struct KeysCase {
    AdMode mode;
    int keys; // after the ad
};

void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << modeName(c.mode);
}

class ExtraKeys : public Game, public ::testing::WithParamInterface<KeysCase> {
protected:
    ExtraKeys() : Game({GetParam().mode}) {}
};

TEST_P(ExtraKeys, ComeOnlyFromTheirOwnPaidAd) {
    // Set before the start, so that the level begins with three keys and winning it opens the key
    // panel.
    SaveKeys::totalKey.Set(3);
    start(2);
    clearTargets();
    ASSERT_TRUE(runUntil([&] { return shown(ui->keyOpenPanel); }, 3.f));
    KeyOpenChest& chest = *KeyOpenChest::instance.get();
    // Each chest costs a key, so three presses take the count from 3 to 0, the point from which
    // the ad can give keys.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(press(chest.maskButtons[static_cast<std::size_t>(i)]));
    }
    ASSERT_EQ(gm->totalKey, 0);
    runUntil([&] { return hub().rewardedLoaded(); }, 2.f);
    ASSERT_TRUE(press(chest.extra3keysBtn));
    runUntil([&] { return !fullScreenAd(); }, 7.f);
    frame();
    EXPECT_EQ(gm->totalKey, GetParam().keys);
    // The live count and the saved one are separate and have to agree.
    EXPECT_EQ(SaveKeys::totalKey.Get(), GetParam().keys);
    // The request is cleared in each mode, also when the ad fails or never comes.
    EXPECT_FALSE(chest.extra3KeysAds);
    // A reward that a later ad pays (the multiplier's) gives no keys for this one.
    SaveKeys::totalKey.Set(0);
    // A paid case has just left 3 keys in both places; back at 0, any key that the next reward
    // gave would show.
    gm->totalKey = 0;
    hub().RewardedVideoCallBack_Old();
    EXPECT_EQ(gm->totalKey, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryAdMode, ExtraKeys,
                         ::testing::Values(KeysCase{AdMode::Fill, 3}, KeysCase{AdMode::NoFill, 0},
                                           KeysCase{AdMode::Fail, 0}, KeysCase{AdMode::Close, 0}));

// --- An interstitial's end on the HUD ----------------------------------------------------------

TEST_F(Game, AGiftCagesInterstitialPaysItsBonusThenTheHubsDiamonds) {
    start(2);
    gm->CurrentLevelGold(20);
    gm->CurrentLevelDiamond(2);
    ASSERT_TRUE(runUntil([&] { return hub().interstitialWillShow(); }));
    hub().ShowInterstitialAds();
    // Raised while the ad is up, because it is the close that reads it.
    gm->isRewardIngameDiamond = true;
    platform::Time::setTimeScale(0.f);
    ASSERT_TRUE(runUntil([&] { return !fullScreenAd(); }, 4.f));
    frame();
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    // The bonus is 100 gold and 10 diamonds, and the hub adds its 50: 20 + 100 = 120 gold and 2 +
    // 10 + 50 = 62 diamonds.
    EXPECT_EQ(gm->CurrentLevelGold(), 120);
    EXPECT_EQ(gm->CurrentLevelDiamond(), 62);
    // Lowered once paid, or the next interstitial's close would pay the bonus again.
    EXPECT_FALSE(gm->isRewardIngameDiamond);
    EXPECT_TRUE(AudioManager::Instance->AddCoin);
}

TEST_F(Game, AnInterstitialClosingOnTheVictoryPanelMovesOnToTheNextLevel) {
    start(2);
    ASSERT_TRUE(runUntil([&] { return hub().interstitialWillShow(); }));
    // With this flag up, the close of the ad takes the player onward, with no button pressed.
    ui->inVictoryPanle = true;
    hub().ShowInterstitialAds();
    ASSERT_TRUE(runUntil([&] { return platform::SceneManager::activeBuildIndex() == 3; }, 4.f));
}

TEST_F(Game, TheFirstLevelNeverPutsAnInterstitialOnTheScreen) {
    start(1);
    // The ad is loaded here as in other levels; interstitialWillShow also weighs the level, so the
    // two answers differ.
    ASSERT_TRUE(runUntil([&] { return hub().interstitialLoaded(); }));
    EXPECT_FALSE(hub().interstitialWillShow());
}

} // namespace
} // namespace servicestest
