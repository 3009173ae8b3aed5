// Content formats of the animation assets.
//
// Clips, kind "animclip": one file lists any number of them.
//
//   {"kind": "animclip", "assets": {
//     "NeedleSwing": {
//       "length": 2.0,            seconds, above 0 (default 1)
//       "loop": true,             (default false)
//       "tracks": [               optional: local transform keys of the animator's object or
//         {"path": "Needle",      of an object below it ("" or absent: the object itself)
//          "property": "rotation",            "position", "rotation" (Euler degrees), "scale"
//          "keys": [[0, [0, 0, -60]], [1, [0, 0, 60]], [2, [0, 0, -60]]]}
//       ],                        [time, [x, y, z]], times not decreasing; straight lines between
//       "events": [               optional: methods called by name as the playhead passes
//         {"time": 0.25, "function": "Double"},
//         {"time": 1.1, "function": "GiantAnimationEvent", "float": 0, "int": 0, "string": ""}
//       ]                         time within 0..length
//     }}}
//
// Animator controllers, kind "animator":
//
//   {"kind": "animator", "assets": {
//     "Crowd": {
//       "parameters": {           name: type, or {"type": type, "default": value};
//         "Run": "bool",          types "bool", "trigger", "float", "int"
//         "Speed": {"type": "float", "default": 1.5},
//         "throw": "trigger"
//       },
//       "states": {               in order; the first is the default unless "default" names one
//         "Idle": {"clip": "CrowdIdle"},                  an "animclip" asset, by name
//         "Run": {"clip": "CrowdRun", "speed": 1.5, "loop": true},   speed and loop optional
//         "Swing": {"clip": {"length": 2, "loop": true, "events": [...]}},   a clip of its own
//         "Hold": {}                                      no clip: a still state 1 s long
//       },
//       "default": "Idle",
//       "transitions": [          tried in order, those from "any" state first
//         {"from": "Idle", "to": "Run", "when": [{"param": "Run", "is": true}]},
//         {"from": "any", "to": "Throw", "when": [{"param": "throw"}], "toSelf": false},
//         {"from": "Run", "to": "Idle", "when": [{"param": "Speed", "less": 0.1}]},
//         {"from": "Throw", "to": "Idle", "exitTime": 1.0, "duration": 0}
//       ]
//     }}}
//
// A condition is {"param": P} (a trigger that is set, or a bool that is true), or P with one of
// "is" (bool), "greater" / "less" (float or int), "equals" / "notEquals" (int). All conditions of
// a transition must hold; "exitTime" (normalised state time) makes it wait for that point too;
// a transition needs one or the other. "duration" is accepted and ignored: switches are
// immediate. "toSelf" (default true) lets a transition from any state restart its target.
//
// A clip named by a state must already be loaded: asset files load in sorted path order, so
// keep clips in a file that sorts before the controllers' (assets/animation/clips.json before
// assets/animation/controllers.json).

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/content/AssetEntry.hpp"
#include "platform/content/AssetLibrary.hpp"
#include "platform/content/ValueParser.hpp"

#include <cmath>
#include <string>

namespace platform {

namespace {

using content::Json;
using content::ValueParser;
using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Reads nested parts of one entry; every fault names the path of the value inside the entry
// ("states.Run.speed") and what was expected there.
class Reader {
public:
    explicit Reader(const AssetEntry& entry) : entry_(entry) {}

    void wrong(const std::string& key, const std::string& expected, const Json& got) const {
        entry_.fieldFault(key, expected + ", not " + ValueParser::describe(got));
    }
    void missing(const std::string& key, const std::string& expected) const {
        entry_.fieldFault(key, expected + " (missing)");
    }

    bool keysOf(const Json& object, const std::string& at,
                std::initializer_list<std::string_view> allowed) const {
        if (!object.is_object()) {
            wrong(at, "an object", object);
            return false;
        }
        for (const auto& item : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
                entry_.fieldFault(join(at, item.key()), "no such property");
            }
        }
        return true;
    }

    static std::string join(const std::string& at, std::string_view key) {
        return at.empty() ? std::string(key) : at + "." + std::string(key);
    }
    static std::string index(const std::string& at, std::size_t i) {
        return at + "[" + std::to_string(i) + "]";
    }
    static const Json* find(const Json& object, std::string_view key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    float number(const Json& object, const std::string& at, std::string_view key,
                 float fallback) const {
        const Json* j = find(object, key);
        if (!j) {
            return fallback;
        }
        Result<float> out = ValueParser::number(*j);
        if (!out) {
            wrong(join(at, key), out.message(), *j);
            return fallback;
        }
        return out.value();
    }
    int integer(const Json& object, const std::string& at, std::string_view key,
                int fallback) const {
        const Json* j = find(object, key);
        if (!j) {
            return fallback;
        }
        Result<int> out = ValueParser::integer(*j);
        if (!out) {
            wrong(join(at, key), out.message(), *j);
            return fallback;
        }
        return out.value();
    }
    bool boolean(const Json& object, const std::string& at, std::string_view key,
                 bool fallback) const {
        const Json* j = find(object, key);
        if (!j) {
            return fallback;
        }
        Result<bool> out = ValueParser::boolean(*j);
        if (!out) {
            wrong(join(at, key), out.message(), *j);
            return fallback;
        }
        return out.value();
    }
    std::string string(const Json& object, const std::string& at, std::string_view key) const {
        const Json* j = find(object, key);
        if (!j) {
            return {};
        }
        if (!j->is_string()) {
            wrong(join(at, key), "a string", *j);
            return {};
        }
        return j->get<std::string>();
    }

    std::unique_ptr<AnimationClip> clip(std::string name, const Json& j, const std::string& at) {
        auto clip = std::make_unique<AnimationClip>(std::move(name));
        if (!keysOf(j, at, {"length", "loop", "tracks", "events"})) {
            return clip;
        }
        clip->length = number(j, at, "length", 1.f);
        if (!(clip->length > 0.f)) {
            entry_.fieldFault(join(at, "length"), "a number of seconds above 0");
            clip->length = 1.f;
        }
        clip->loop = boolean(j, at, "loop", false);
        if (const Json* tracks = find(j, "tracks")) {
            readTracks(*clip, *tracks, join(at, "tracks"));
        }
        if (const Json* events = find(j, "events")) {
            readEvents(*clip, *events, join(at, "events"));
        }
        return clip;
    }

    void readTracks(AnimationClip& clip, const Json& tracks, const std::string& at) {
        if (!tracks.is_array()) {
            wrong(at, "an array of tracks", tracks);
            return;
        }
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const Json& t = tracks[i];
            const std::string here = index(at, i);
            if (!keysOf(t, here, {"path", "property", "keys"})) {
                continue;
            }
            AnimationTrack track;
            track.path = string(t, here, "path");
            const std::string property = string(t, here, "property");
            if (property == "position") {
                track.property = AnimatedProperty::Position;
            } else if (property == "rotation") {
                track.property = AnimatedProperty::Rotation;
            } else if (property == "scale") {
                track.property = AnimatedProperty::Scale;
            } else {
                entry_.fieldFault(join(here, "property"),
                                  "\"position\", \"rotation\" or \"scale\"");
            }
            const Json* keys = find(t, "keys");
            if (!keys || !keys->is_array() || keys->empty()) {
                const std::string expected = "an array of [time, [x, y, z]] keys";
                keys ? wrong(join(here, "keys"), expected, *keys)
                     : missing(join(here, "keys"), expected);
                continue;
            }
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const Json& key = (*keys)[k];
                Result<float> time = key.is_array() && key.size() == 2 ? ValueParser::number(key[0])
                                                                       : Status::Fail("a time");
                Result<glm::vec4> v =
                    time ? ValueParser::vector(key[1], 3) : Status::Fail("a vector");
                if (!time || !v) {
                    wrong(index(join(here, "keys"), k), "[time, [x, y, z]]", key);
                    continue;
                }
                AnimationTrack::Key value{time.value(), glm::vec3(v.value())};
                if (!track.keys.empty() && value.time < track.keys.back().time) {
                    entry_.fieldFault(index(join(here, "keys"), k),
                                      "a time not before the key ahead of it");
                    continue;
                }
                track.keys.push_back(value);
            }
            clip.tracks.push_back(std::move(track));
        }
    }

    void readEvents(AnimationClip& clip, const Json& events, const std::string& at) {
        if (!events.is_array()) {
            wrong(at, "an array of events", events);
            return;
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            const std::string here = index(at, i);
            if (!keysOf(e, here, {"time", "function", "int", "float", "string"})) {
                continue;
            }
            AnimationEvent event;
            if (!find(e, "time")) {
                missing(join(here, "time"), "a number of seconds");
            }
            event.time = number(e, here, "time", 0.f);
            if (event.time < 0.f || event.time > clip.length) {
                entry_.fieldFault(join(here, "time"), "a time within the clip's length");
            }
            event.functionName = string(e, here, "function");
            if (event.functionName.empty()) {
                entry_.fieldFault(join(here, "function"), "the name of a method");
            }
            event.intParameter = integer(e, here, "int", 0);
            event.floatParameter = number(e, here, "float", 0.f);
            event.stringParameter = string(e, here, "string");
            clip.AddEvent(std::move(event));
        }
    }

    std::unique_ptr<AnimatorController> controller() {
        const Json& j = entry_.json();
        auto c = std::make_unique<AnimatorController>(entry_.name());
        entry_.allowKeys({"parameters", "states", "default", "transitions"});
        if (const Json* params = find(j, "parameters")) {
            readParameters(*c, *params);
        }
        const Json* states = find(j, "states");
        if (!states || !states->is_object() || states->empty()) {
            const std::string expected = "an object of states by name";
            states ? wrong("states", expected, *states) : missing("states", expected);
        } else {
            readStates(*c, *states);
        }
        c->defaultState = entry_.string("default");
        if (!c->defaultState.empty() && c->stateIndex(c->defaultState) < 0) {
            entry_.fieldFault("default", "the name of one of the states");
        }
        if (const Json* transitions = find(j, "transitions")) {
            readTransitions(*c, *transitions);
        }
        return c;
    }

    void readParameters(AnimatorController& c, const Json& params) {
        if (!params.is_object()) {
            wrong("parameters", "an object of parameter types by name", params);
            return;
        }
        for (const auto& item : params.items()) {
            const std::string here = join("parameters", item.key());
            const Json& p = item.value();
            std::string type;
            const Json* value = nullptr;
            if (p.is_string()) {
                type = p.get<std::string>();
            } else if (keysOf(p, here, {"type", "default"})) {
                type = string(p, here, "type");
                value = find(p, "default");
            } else {
                continue;
            }
            if (type == "bool") {
                c.addBool(item.key(), value ? boolean(p, here, "default", false) : false);
            } else if (type == "trigger") {
                if (value) {
                    entry_.fieldFault(join(here, "default"), "no default (a trigger starts unset)");
                }
                c.addTrigger(item.key());
            } else if (type == "float") {
                c.addFloat(item.key(), value ? number(p, here, "default", 0.f) : 0.f);
            } else if (type == "int") {
                c.addInt(item.key(), value ? integer(p, here, "default", 0) : 0);
            } else {
                entry_.fieldFault(here, "a type: \"bool\", \"trigger\", \"float\" or \"int\"");
            }
        }
    }

    void readStates(AnimatorController& c, const Json& states) {
        for (const auto& item : states.items()) {
            const std::string here = join("states", item.key());
            const Json& s = item.value();
            if (!keysOf(s, here, {"clip", "speed", "loop"})) {
                continue;
            }
            AnimationClip* clip = nullptr;
            if (const Json* named = find(s, "clip")) {
                if (named->is_string()) {
                    clip = clipNamed(named->get<std::string>());
                    if (!clip) {
                        entry_.fieldFault(join(here, "clip"),
                                          "the name of an animclip asset from a file that sorts "
                                          "before this one, not " +
                                              ValueParser::describe(*named));
                    }
                } else if (named->is_object()) {
                    clip = &c.adoptClip(
                        this->clip(entry_.name() + "/" + item.key(), *named, join(here, "clip")));
                } else {
                    wrong(join(here, "clip"), "the name of an animclip asset or a clip object",
                          *named);
                }
            }
            auto& state = c.addState(item.key(), clip, number(s, here, "speed", 1.f));
            if (find(s, "loop")) {
                state.loop = boolean(s, here, "loop", false);
            }
        }
    }

    AnimationClip* clipNamed(const std::string& name) const {
        // The folder this entry comes from is being loaded; the clips of files before this one
        // are already in it.
        Asset* a = AssetLibrary::instance().find(entry_.assetFolder().parent_path(),
                                                 AnimationClip::kKind, name);
        return dynamic_cast<AnimationClip*>(a);
    }

    void readTransitions(AnimatorController& c, const Json& transitions) {
        if (!transitions.is_array()) {
            wrong("transitions", "an array of transitions", transitions);
            return;
        }
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const Json& t = transitions[i];
            const std::string here = index("transitions", i);
            if (!keysOf(t, here, {"from", "to", "when", "exitTime", "duration", "toSelf"})) {
                continue;
            }
            const std::string from = string(t, here, "from");
            const std::string to = string(t, here, "to");
            if (from != AnimatorController::kAnyState && c.stateIndex(from) < 0) {
                entry_.fieldFault(join(here, "from"), "the name of a state, or \"any\"");
            }
            if (c.stateIndex(to) < 0) {
                entry_.fieldFault(join(here, "to"), "the name of a state");
            }
            auto& transition = c.addTransition(from, to);
            if (find(t, "exitTime")) {
                transition.exitAt(number(t, here, "exitTime", 1.f));
            }
            transition.duration = number(t, here, "duration", 0.f);
            transition.canTransitionToSelf = boolean(t, here, "toSelf", true);
            if (const Json* when = find(t, "when")) {
                readConditions(c, transition, *when, join(here, "when"));
            }
            if (transition.conditions.empty() && !transition.hasExitTime) {
                entry_.fieldFault(here, "conditions (\"when\") or an \"exitTime\"");
            }
        }
    }

    void readConditions(const AnimatorController& c, AnimatorController::Transition& t,
                        const Json& when, const std::string& at) {
        if (!when.is_array()) {
            wrong(at, "an array of conditions", when);
            return;
        }
        for (std::size_t i = 0; i < when.size(); ++i) {
            const Json& w = when[i];
            const std::string here = index(at, i);
            if (!keysOf(w, here, {"param", "is", "greater", "less", "equals", "notEquals"})) {
                continue;
            }
            const std::string name = string(w, here, "param");
            const int p = c.parameterIndex(name);
            if (p < 0) {
                entry_.fieldFault(join(here, "param"), "the name of a parameter");
                continue;
            }
            const Type type = c.parameters[static_cast<std::size_t>(p)].type;
            AnimatorController::Condition condition{name, Mode::If, 0.f};
            int operators = 0;
            bool fits = true;
            if (find(w, "is")) {
                ++operators;
                condition.mode = boolean(w, here, "is", true) ? Mode::If : Mode::IfNot;
                fits = type == Type::Bool;
            }
            for (auto [key, mode] : {std::pair{"greater", Mode::Greater}, {"less", Mode::Less}}) {
                if (find(w, key)) {
                    ++operators;
                    condition.mode = mode;
                    condition.threshold = number(w, here, key, 0.f);
                    fits = type == Type::Float || type == Type::Int;
                }
            }
            for (auto [key, mode] :
                 {std::pair{"equals", Mode::Equals}, {"notEquals", Mode::NotEqual}}) {
                if (find(w, key)) {
                    ++operators;
                    condition.mode = mode;
                    condition.threshold = static_cast<float>(integer(w, here, key, 0));
                    fits = type == Type::Int;
                }
            }
            if (operators == 0) {
                fits = type == Type::Trigger || type == Type::Bool;
            }
            if (operators > 1) {
                entry_.fieldFault(here, "one test: \"is\", \"greater\", \"less\", \"equals\" or "
                                        "\"notEquals\"");
                continue;
            }
            if (!fits) {
                entry_.fieldFault(here, "a test that suits the parameter's type (triggers and "
                                        "bools: none or \"is\"; floats: \"greater\", \"less\"; "
                                        "ints: any but \"is\")");
                continue;
            }
            t.conditions.push_back(std::move(condition));
        }
    }

private:
    const AssetEntry& entry_;
};

std::unique_ptr<Asset> loadClip(const AssetEntry& entry) {
    Reader reader(entry);
    return reader.clip(entry.name(), entry.json(), "");
}

std::unique_ptr<Asset> loadController(const AssetEntry& entry) {
    Reader reader(entry);
    return reader.controller();
}

} // namespace

COIL_REGISTER_ASSET_KIND(AnimationClip::kKind, loadClip)
COIL_REGISTER_ASSET_KIND(AnimatorController::kKind, loadController)

} // namespace platform
