// The levels of bosses, weapons, cages, gifts, enemy snakes and props, played to their end by
// the built-in player, and `coil check` refusing one of them with a required reference missing.
#include "CoilProcess.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The build index of a scene, by its name, from the shipped build list (other levels may come
// before it).
int buildIndexOf(const std::string& scene) {
    const nlohmann::json build =
        nlohmann::json::parse(e2e::slurp(COIL_SOURCE_DIR "/content/build.json"));
    const auto& list = build["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get<std::string>() == "scenes/" + scene + ".json") {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct ActorLevel {
    const char* scene;
    // A boss level is won by its empty minion holder, once the boss has been encircled.
    bool boss = false;
};

void PrintTo(const ActorLevel& level, std::ostream* os) {
    *os << level.scene;
}

class ActorLevelWins : public e2e::CoilProcess, public ::testing::WithParamInterface<ActorLevel> {};

TEST_P(ActorLevelWins, WithinTwoMinutesForEverySeed) {
    const ActorLevel level = GetParam();
    const int index = buildIndexOf(level.scene);
    ASSERT_GT(index, 0) << level.scene << " is in the build list";
    for (const char* seed : {"1", "3", "5"}) {
        SCOPED_TRACE(seed);
        fs::remove_all(saveDir());
        const e2e::Outcome run = sim(
            {"--scene", std::to_string(index), "--autopilot", "--seconds", "120", "--seed", seed});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json s = run.summary();
        ASSERT_TRUE(s.is_object())
            << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
        EXPECT_EQ(s["scene"], index) << s;
        EXPECT_EQ(s["victory"], true) << s;
        EXPECT_EQ(s["defeat"], false) << s;
        EXPECT_EQ(s["targetsLeft"], 0) << s;
        EXPECT_EQ(saved("Level"), std::to_string(index + 1));
        if (level.boss) {
            // The boss was encircled at least once on the way.
            EXPECT_NE(run.out.find("Shittttttt"), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actors, ActorLevelWins,
    ::testing::Values(ActorLevel{"CageYard"}, ActorLevel{"GiftGarden"}, ActorLevel{"SpearCanyon"},
                      ActorLevel{"SerpentPond"}, ActorLevel{"HammerKing", true},
                      ActorLevel{"TotemThrone", true}, ActorLevel{"TwinIslands"}),
    [](const ::testing::TestParamInfo<ActorLevel>& info) { return std::string(info.param.scene); });

class RequiredReferences : public e2e::CoilProcess {};

// A boss level whose boss template, or a boss whose marker, is left out or null is refused with
// the file, the object and the field, and the level is not built.
TEST_F(RequiredReferences, CheckNamesTheFileObjectAndField) {
    const fs::path copy = saveDir().parent_path() / "content";
    fs::copy(COIL_SOURCE_DIR "/content", copy, fs::copy_options::recursive);
    const fs::path scene = copy / "scenes" / "HammerKing.json";
    nlohmann::json doc = nlohmann::json::parse(e2e::slurp(scene));
    for (auto& o : doc["objects"]) {
        if (o.value("name", "") != "BossFight") {
            continue;
        }
        o["components"]["BossLevelBehaviour"].erase("Boss");
        for (auto& child : o["children"]) {
            if (child.value("name", "") == "Boss") {
                child["components"]["BossPredictedFight"]["indicator"] = nullptr;
            }
        }
    }
    std::ofstream(scene) << doc.dump(1);

    setenv("COIL_CONTENT_DIR", copy.c_str(), 1);
    const e2e::Outcome check = coil({"check"});
    const int index = buildIndexOf("HammerKing");
    const e2e::Outcome run = sim({"--scene", std::to_string(index), "--seconds", "1"});
    unsetenv("COIL_CONTENT_DIR");

    EXPECT_NE(check.exitCode, 0);
    const std::string all = check.out + check.err;
    EXPECT_NE(all.find("scenes/HammerKing.json:BossFight: BossLevelBehaviour.Boss: the name of a "
                       "template is required and was left out"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("scenes/HammerKing.json:BossFight/Boss: BossPredictedFight.indicator: the "
                       "name of a template is required, not null"),
              std::string::npos)
        << all;
    EXPECT_NE(run.exitCode, 0) << run.out;
}

} // namespace
