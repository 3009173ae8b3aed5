/*
 * Turns the text of an input file into a time-ordered list of checked actions and hands them out
 * as the clock passes them. load() reads the file and gives its text to parse(), which sends each
 * non-blank line through the JSON parser and then readAction(), stopping at the first fault. The
 * finished list is sorted once. After that take() walks it with the cursor next_, which only moves
 * forward, so an action is handed out once and a call with an earlier time gets nothing.
 */
#include "app/InputScript.hpp"

#include "platform/content/JsonFile.hpp"
#include "platform/input/KeyCode.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

namespace {

using json = platform::content::Json;
using platform::content::JsonFile;

// The keys a script may press, as the engine names them.
const char* kKeys[] = {"space", "escape", "enter", "tab",   "backspace", "left", "right",
                       "up",    "down",   "w",     "a",     "s",         "d",    "p",
                       "r",     "m",      "pad_a", "pad_b", "pad_start"};

// Both tests must hold: a name in kKeys that the engine cannot turn into a key code is refused
// too.
bool knownKey(const std::string& k) {
    return std::find(std::begin(kKeys), std::end(kKeys), k) != std::end(kKeys) &&
           platform::keyCodeFromName(k).has_value();
}

std::string keyList() {
    std::string out;
    for (const char* k : kKeys) {
        out += (out.empty() ? "" : ", ") + std::string(k);
    }
    return out;
}

bool finiteNumber(const json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

// Reads one line's action; returns an empty string or what is wrong.
std::string readAction(const json& j, InputAction& a) {
    if (!j.is_object()) {
        return "expected a JSON object";
    }
    // The contains test comes first because operator[] on a const JSON object does not tolerate a
    // missing key.
    if (!j.contains("t") || !finiteNumber(j["t"]) || j["t"].get<double>() < 0.0) {
        return "\"t\" must be a time in seconds (0 or more)";
    }
    a.t = j["t"].get<double>();
    int actions = 0;
    for (const char* k : {"touch", "joystick", "key", "click", "tap"}) {
        actions += j.contains(k) ? 1 : 0;
    }
    // Exactly one is required so that the last branch below can take "tap" for granted: {"t":1}
    // counts 0 and {"t":1,"key":"w","tap":true} counts 2, and both are refused.
    if (actions != 1) {
        return "expected exactly one of \"touch\", \"joystick\", \"key\", \"click\", \"tap\"";
    }
    // A missing coordinate is no fault and leaves InputAction's default of 0.5, so a tap without x
    // and y is at the middle of the screen.
    auto position = [&](const char* k, float& out) -> std::string {
        if (!j.contains(k)) {
            return {};
        }
        if (!finiteNumber(j[k]) || j[k].get<double>() < 0.0 || j[k].get<double>() > 1.0) {
            return std::string("\"") + k + "\" must be a fraction of the screen (0 to 1)";
        }
        out = j[k].get<float>();
        return {};
    };
    // Grows with the fields the chosen action may carry; anything else on the line is refused
    // further down.
    std::vector<std::string> allowed = {"t"};
    if (j.contains("touch")) {
        a.kind = InputAction::Kind::Touch;
        const json& p = j["touch"];
        if (!p.is_string() || (p != "begin" && p != "move" && p != "end" && p != "cancel")) {
            return "\"touch\" must be \"begin\", \"move\", \"end\" or \"cancel\"";
        }
        a.phase = p.get<std::string>();
        allowed.insert(allowed.end(), {"touch", "x", "y"});
    } else if (j.contains("joystick")) {
        a.kind = InputAction::Kind::Joystick;
        const json& s = j["joystick"];
        // The size test has to precede s[0] and s[1], which are read only for a two-element array.
        if (!s.is_array() || s.size() != 2 || !finiteNumber(s[0]) || !finiteNumber(s[1]) ||
            std::abs(s[0].get<double>()) > 1.0 || std::abs(s[1].get<double>()) > 1.0) {
            return "\"joystick\" must be [horizontal, vertical], each from -1 to 1";
        }
        a.h = s[0].get<float>();
        a.v = s[1].get<float>();
        allowed.push_back("joystick");
    } else if (j.contains("key")) {
        a.kind = InputAction::Kind::Key;
        if (!j["key"].is_string() || !knownKey(j["key"].get<std::string>())) {
            return "\"key\" must be one of " + keyList();
        }
        a.name = j["key"].get<std::string>();
        allowed.push_back("key");
    } else if (j.contains("click")) {
        a.kind = InputAction::Kind::Click;
        if (!j["click"].is_string() || j["click"].get<std::string>().empty()) {
            return "\"click\" must name a button of the screen";
        }
        a.name = j["click"].get<std::string>();
        allowed.push_back("click");
    } else {
        a.kind = InputAction::Kind::Tap;
        if (!j["tap"].is_boolean() || !j["tap"].get<bool>()) {
            return "\"tap\" must be true";
        }
        allowed.insert(allowed.end(), {"tap", "x", "y"});
    }
    // Catches misspelt or misplaced fields: {"t":9,"key":"space","x":0.5} fails on "x", since only
    // touch and tap allow positions.
    for (const auto& [key, value] : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            return "unexpected field \"" + key + "\"";
        }
    }
    if (std::string e = position("x", a.x); !e.empty()) {
        return e;
    }
    if (std::string e = position("y", a.y); !e.empty()) {
        return e;
    }
    return {};
}

} // namespace

platform::Result<InputScript> InputScript::load(const std::string& path) {
    // Opened as binary so line ends arrive unchanged; parse() strips the carriage return itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return platform::Status::Fail(path + ": cannot be read");
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path);
}

platform::Result<InputScript> InputScript::parse(const std::string& text, const std::string& name) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines are counted as well, so the number in a message matches the one an editor
        // shows.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        platform::Result<json> j = JsonFile::parse(line, name, number);
        if (!j) {
            // The first fault of the line: the run stops there anyway.
            return platform::Status::Fail(j.message().substr(0, j.message().find('\n')));
        }
        InputAction a;
        a.line = number;
        if (std::string e = readAction(j.value(), a); !e.empty()) {
            return platform::Status::Fail(name + ":" + std::to_string(number) + ": " + e);
        }
        script.actions_.push_back(std::move(a));
    }
    // The sort must be stable: a touch "begin" and "end" written for the same t have to stay in
    // that order.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const InputAction& l, const InputAction& r) { return l.t < r.t; });
    return script;
}

std::vector<InputAction> InputScript::take(double time) {
    std::vector<InputAction> due;
    // The small margin absorbs rounding in a summed clock: ten steps of 0.1 add up to
    // 0.9999999999999999, and an action at t = 1 is still due then.
    while (next_ < actions_.size() && actions_[next_].t <= time + 1e-9) {
        due.push_back(actions_[next_++]);
    }
    return due;
}

} // namespace app
