/*
 * Feeds the game a scene with three incomplete stage pieces and checks that both the check command
 * and a normal run refuse it by file, object and field. The fixture builds a private copy of the
 * content, adds the scene and points COIL_CONTENT_DIR at it, so coil() and sim() read the copy
 * while the shipped folder stays as it was. The scene file alone is enough for check; a run
 * reaches it only once it is also listed in build.json.
 */
#include "CoilProcess.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content with one more scene whose staged pieces lack what they need: a
// ride without points, a ladder whose door has no animation, a giant figure without its rig.
class StageRules : public e2e::CoilProcess {
protected:
    void SetUp() override {
        e2e::CoilProcess::SetUp();
        content = saveDir().parent_path() / "stage-content";
        // A copy left by an earlier test would make the copy below fail on files that already
        // exist.
        fs::remove_all(content);
        fs::copy(COIL_SOURCE_DIR "/content", content, fs::copy_options::recursive);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a command reads it.
        std::ofstream(content / "scenes" / "BadStages.json") << R"({"objects": [
 {"name": "Managers", "components": {"GameManager": {"isGiantCrush": true}}},
 {"name": "Ride", "components": {"WayPoint": {"waypointHolder": "/Ride/Points"}},
  "children": [{"name": "Points"}]},
 {"name": "Ladder",
  "components": {"ladderAutoScript": {"animParent": "/Ladder/Doors", "wP": "/Ride"}},
  "children": [{"name": "Doors", "children": [{"name": "Door0"}]}]},
 {"name": "Giant", "components": {"DiamondScript": {"snakeAnimatedPrefab": "/Giant/Coiled"}},
  "children": [{"name": "Coiled"}]}
]})";
        setenv("COIL_CONTENT_DIR", content.c_str(), 1);
    }
    void TearDown() override {
        // The variable belongs to the whole test process and would otherwise send later tests to
        // this copy.
        unsetenv("COIL_CONTENT_DIR");
        e2e::CoilProcess::TearDown();
    }

    fs::path content;
};

TEST_F(StageRules, CheckNamesTheFileTheObjectAndTheField) {
    const e2e::Outcome r = coil({"check"});
    EXPECT_EQ(r.exitCode, 1);
    // One fault for each broken object, in scene order. The ladder's wP does point at an object
    // with a WayPoint, so only its doors are reported.
    EXPECT_EQ(r.err, "scenes/BadStages.json:Ride: WayPoint.waypointHolder: a holder with at "
                     "least one point among its children\n"
                     "scenes/BadStages.json:Ladder: ladderAutoScript.animParent: the parent of "
                     "the doors, each child with an Animator\n"
                     "scenes/BadStages.json:Giant: DiamondScript.renderer: the figure's "
                     "SkinnedMeshRenderer, on a child of the object with its Animator\n"
                     "coil check: scenes/BadStages.json: 3 faults\n");
}

TEST_F(StageRules, ABadSceneIsNeverBuilt) {
    std::string build = e2e::slurp(content / "build.json");
    const std::size_t close = build.rfind(']');
    ASSERT_NE(close, std::string::npos);
    // Placed before the last bracket with a leading comma, which needs a list that already has an
    // entry: ["a"] becomes ["a", "scenes/BadStages.json"].
    build.insert(close, ", \"scenes/BadStages.json\"");
    std::ofstream(content / "build.json") << build;
    // Scenes are numbered from 0, so with N shipped ones the added scene has index N.
    const std::string last = std::to_string(e2e::shippedScenes().size());
    const e2e::Outcome r = sim({"--scene", last, "--seconds", "1"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE((r.out + r.err).find("scenes/BadStages.json:Ride: WayPoint.waypointHolder"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("\"victory\""), std::string::npos) << "nothing ran";
}

} // namespace
