/*
 * Writes animation clips and animator controllers as JSON into a throwaway folder, loads them
 * through AssetLibrary and checks what comes out. One test loads a good set, compares chosen
 * fields, then runs an Animator on the loaded controller to show that its parameters, states and
 * transitions work in play. The other feeds one broken entry at a time and expects a message with
 * the file, the asset and the exact place, and no asset under that name. Files are written first,
 * faults() does the load, and get() looks assets up afterwards.
 */
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/content/AssetLibrary.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A temporary directory that lasts as long as the object, so each table case loads from a root of
// its own and does not meet the files of another.
class AssetFolder {
public:
    AssetFolder() {
        // mkdtemp replaces the six X characters in the buffer itself, hence a writable
        // std::string; the pointer it returns leads into that buffer and is copied into root_
        // before pattern goes away.
        std::string pattern = (fs::temp_directory_path() / "coil-anim-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
    }
    ~AssetFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        // The folders come first because an ofstream does not create them. The stream is a
        // temporary, so the file is flushed and closed when its statement ends, ready for the
        // load.
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    // Loads the root and joins the text of each reported fault; an empty string means none was
    // reported. It is the one call here that loads, so it comes before get().
    std::string faults() const {
        std::string out;
        for (const auto& f : AssetLibrary::instance().load(root_)) {
            out += f.faults.text();
        }
        return out;
    }
    template <class A> A* get(const std::string& name) const {
        // The cast turns an asset of another type into null, and a null from find() stays null.
        return dynamic_cast<A*>(AssetLibrary::instance().find(root_, A::kKind, name));
    }

private:
    fs::path root_;
};

const char* kClips = R"({"kind": "animclip", "assets": {
  "GiantAttack": {"length": 2, "loop": true},
  "Lid": {"length": 0.5, "tracks": [
     {"path": "Top", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 2, 0]]]}],
     "events": [{"time": 0.5, "function": "Opened", "int": 3, "float": 0.5, "string": "lid"}]}
}})";

// Swing lists its events out of time order, and its clip says loop true where the state says
// false, so both the ordering and the override show in the test. States and transitions are later
// read by index, so their order here matters.
const char* kControllers = R"({"kind": "animator", "assets": {
  "Giant": {
    "parameters": {"Run": "bool", "attack": "trigger", "Speed": {"type": "float", "default": 1.5},
                   "Zone": {"type": "int", "default": 2}, "hit": {"type": "bool", "default": true}},
    "states": {
      "Idle": {},
      "Attack": {"clip": "GiantAttack", "speed": 2},
      "Swing": {"clip": {"length": 1, "loop": true,
                         "events": [{"time": 0.5, "function": "Triple"},
                                    {"time": 0.2, "function": "Double"}]}, "loop": false}
    },
    "default": "Swing",
    "transitions": [
      {"from": "any", "to": "Attack", "when": [{"param": "attack"}], "toSelf": false},
      {"from": "Idle", "to": "Swing", "when": [{"param": "Run", "is": true},
                                               {"param": "Speed", "greater": 1}]},
      {"from": "Attack", "to": "Idle", "exitTime": 0.5, "duration": 0.25,
       "when": [{"param": "Zone", "notEquals": 3}]}
    ]
  }
}})";

TEST(AnimationLoader, ReadsClipsAndControllersThatDriveAnAnimator) {
    AssetFolder folder;
    folder.write("assets/animation/clips.json", kClips);
    folder.write("assets/animation/controllers.json", kControllers);
    ASSERT_EQ(folder.faults(), "");

    auto* lid = folder.get<AnimationClip>("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->length, 0.5f);
    EXPECT_FALSE(lid->loop);
    ASSERT_EQ(lid->tracks.size(), 1u);
    EXPECT_EQ(lid->tracks[0].path, "Top");
    EXPECT_EQ(lid->tracks[0].evaluate(0.25f), glm::vec3(0.f, 1.f, 0.f));
    ASSERT_EQ(lid->events().size(), 1u);
    const AnimationEvent& opened = lid->events()[0];
    EXPECT_EQ(opened.functionName, "Opened");
    EXPECT_EQ(opened.intParameter, 3);
    EXPECT_EQ(opened.floatParameter, 0.5f);
    EXPECT_EQ(opened.stringParameter, "lid");

    auto* giant = folder.get<AnimatorController>("Giant");
    auto* attackClip = folder.get<AnimationClip>("GiantAttack");
    ASSERT_NE(giant, nullptr);
    ASSERT_EQ(giant->states.size(), 3u);
    EXPECT_EQ(giant->states[1].clip, attackClip) << "a named clip is the shared asset";
    EXPECT_EQ(giant->states[1].speed, 2.f);
    EXPECT_FALSE(giant->states[2].loops()) << "the state overrides its clip's loop";
    const auto& back = giant->transitions[2];
    EXPECT_TRUE(back.hasExitTime);
    EXPECT_EQ(back.exitTime, 0.5f);
    EXPECT_EQ(back.conditions[0].mode, AnimatorController::ConditionMode::NotEqual);

    Engine engine;
    engine.addSubsystem(std::make_unique<AnimationSystem>());
    GameObject& o = engine.activeScene().CreateObject("giant");
    auto& a = o.AddComponent<Animator>();
    a.controller = giant;
    std::vector<std::string> heard;
    a.onEvent = [&](const AnimationEvent& e) { heard.push_back(e.functionName); };
    EXPECT_EQ(a.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(a.GetInteger("Zone"), 2);
    EXPECT_TRUE(a.GetBool("hit"));
    // Twelve frames of 0.05 s take the one-second Swing clip to 0.6, past its events at 0.2 and
    // 0.5.
    engine.run(0.6f, 0.05f);
    EXPECT_EQ(a.currentStateName(), "Swing");
    EXPECT_EQ(heard, (std::vector<std::string>{"Double", "Triple"}));

    // Added to the shared asset that the Attack state points to, so the controller in use sends it
    // without a reload.
    attackClip->AddEvent(0.5f, "GiantAnimationEvent");
    a.SetTrigger("attack");
    // Eleven frames: the first enters Attack at 0, the other ten advance 0.05 * 2 = 0.1 s each.
    // That is 1 s of the two-second clip, the exit time of 0.5, and the event at 0.5 s is passed
    // on the way. Zone is still 2, so the notEquals 3 test holds too.
    engine.run(0.55f, 0.05f); // the trigger frame, then state speed 2: a second of the clip
    EXPECT_EQ(a.currentStateName(), "Idle") << "left at normalised 0.5";
    EXPECT_EQ(heard.back(), "GiantAnimationEvent");
}

TEST(AnimationLoader, ReportsEveryFaultWithItsPlace) {
    struct Case {
        const char* name;
        const char* entry;
        const char* fault;
    };
    // Places count from 0, so the second of two keys out of order is reported as keys[1]. The
    // event time case gives no length, so 1.5 has to lie beyond the default one.
    const Case cases[] = {
        {"clip length", R"("length": 0)", "animclip.length: a number of seconds above 0"},
        {"clip key", R"("lenght": 1)", "animclip.lenght: no such property"},
        {"track property", R"("tracks": [{"property": "colour", "keys": [[0, [1, 1, 1]]]}])",
         "animclip.tracks[0].property: \"position\", \"rotation\" or \"scale\""},
        {"track key", R"("tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}])",
         "animclip.tracks[0].keys[0]: [time, [x, y, z]], not [0,[1,1]]"},
        {"key order",
         R"("tracks": [{"property": "scale", "keys": [[0.5, [1, 1, 1]], [0.2, [1, 1, 1]]]}])",
         "animclip.tracks[0].keys[1]: a time not before the key ahead of it"},
        {"event time", R"("events": [{"time": 1.5, "function": "Chest"}])",
         "animclip.events[0].time: a time within the clip's length"},
        {"event function", R"("events": [{"time": 0.5}])",
         "animclip.events[0].function: the name of a method"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetFolder folder;
        folder.write("assets/clips.json",
                     std::string(R"({"kind": "animclip", "assets": {"Bad": {)") + c.entry + "}}}");
        // A search rather than equality: the message must be there with its place in front, but
        // other text may surround it.
        EXPECT_NE(folder.faults().find(std::string("assets/clips.json:Bad: ") + c.fault),
                  std::string::npos)
            << folder.faults();
        EXPECT_EQ(folder.get<AnimationClip>("Bad"), nullptr);
    }

    // The target case gives an exitTime so that the unknown state B is what gets reported, not the
    // lack of a test.
    const Case controllerCases[] = {
        {"no states", R"("parameters": {})", "animator.states: an object of states by name"},
        {"parameter type", R"("parameters": {"Run": "boolean"}, "states": {"A": {}})",
         "animator.parameters.Run: a type"},
        {"unknown clip", R"("states": {"A": {"clip": "Nowhere"}})",
         "animator.states.A.clip: the name of an animclip asset"},
        {"default", R"("states": {"A": {}}, "default": "B")",
         "animator.default: the name of one of the states"},
        {"target",
         R"("states": {"A": {}}, "transitions": [{"from": "A", "to": "B", "exitTime": 1}])",
         "animator.transitions[0].to: the name of a state"},
        {"no test", R"("states": {"A": {}, "B": {}}, "transitions": [{"from": "any", "to": "B"}])",
         "animator.transitions[0]: conditions (\"when\") or an \"exitTime\""},
        {"parameter",
         R"("states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "when": [{"param": "x"}]}])",
         "animator.transitions[0].when[0].param: the name of a parameter"},
        {"test type",
         R"("parameters": {"n": "int"}, "states": {"A": {}},
            "transitions": [{"from": "A", "to": "A", "when": [{"param": "n", "is": true}]}])",
         "animator.transitions[0].when[0]: a test that suits the parameter's type"},
    };
    for (const auto& c : controllerCases) {
        SCOPED_TRACE(c.name);
        AssetFolder folder;
        folder.write("assets/animators.json",
                     std::string(R"({"kind": "animator", "assets": {"Bad": {)") + c.entry + "}}}");
        EXPECT_NE(folder.faults().find(std::string("assets/animators.json:Bad: ") + c.fault),
                  std::string::npos)
            << folder.faults();
        EXPECT_EQ(folder.get<AnimatorController>("Bad"), nullptr);
    }
}

} // namespace
