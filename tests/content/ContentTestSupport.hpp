#pragma once

#include "platform/core/Asset.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace content_test {

enum class Mood { Calm = 0, Curious = 1, Angry = 2 };

// The test asset kind: {"length": seconds, "file": "beep.wav"}.
class TestClip : public platform::Asset {
public:
    static constexpr const char* kKind = "testclip";
    using Asset::Asset;
    const char* kind() const override { return kKind; }
    float length = 0.f;
    std::filesystem::path file;
};

class TestMarker : public platform::Component {
public:
    int id = 0;
    static void Reflect(platform::TypeBuilder<TestMarker>& t) { t.field("id", &TestMarker::id); }
};

// Found through a Ref<TestMarker> field: references take derived classes too.
class TestSpecialMarker : public TestMarker {
public:
    static void Reflect(platform::TypeBuilder<TestSpecialMarker>& t) { t.inherit<TestMarker>(); }
};

// One field of every kind content can set.
class TestFields : public platform::Component {
public:
    bool flag = false;
    int count = 0;
    Mood mood = Mood::Calm;
    float speed = 0.f;
    std::string label;
    glm::vec2 v2{0.f};
    glm::vec3 v3{0.f};
    glm::vec4 v4{0.f};
    glm::quat turn{1.f, 0.f, 0.f, 0.f};
    glm::quat spin{1.f, 0.f, 0.f, 0.f};
    platform::Color tint;
    platform::Color shade;
    platform::Ref<platform::GameObject> target;
    platform::Ref<TestMarker> marker;
    platform::ObjectTemplate spawn;
    TestClip* clip = nullptr;
    std::vector<int> counts;
    std::vector<std::string> labels;
    std::vector<platform::Color> tints;
    std::vector<platform::Ref<platform::GameObject>> targets;
    std::vector<platform::Ref<TestMarker>> markers;
    std::vector<platform::ObjectTemplate> spawns;
    std::vector<TestClip*> clips;

    static void Reflect(platform::TypeBuilder<TestFields>& t);
};

// Numbers with the values content may give them.
class TestRanges : public platform::Component {
public:
    int lives = 3;                  // 0 or more
    float speed = 1.f;              // above 0
    float fill = 0.5f;              // 0 to 1
    glm::vec3 size{1.f};            // each 0 or more
    std::vector<int> counts;        // each 0 or more
    std::vector<glm::vec2> offsets; // each number at most 1

    static void Reflect(platform::TypeBuilder<TestRanges>& t);
};

// Writes its hooks to the engine log: "<hook> <id>".
class TestHooks : public platform::Component {
public:
    std::string id;
    static void Reflect(platform::TypeBuilder<TestHooks>& t) { t.field("id", &TestHooks::id); }
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// A fresh content folder under /tmp for one test, removed afterwards.
class TempContent {
public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& root() const { return root_; }
    void write(const std::string& relative, const std::string& text) const;
    void remove(const std::string& relative) const;
    // build.json listing `scenes` ("scenes/A.json", ...).
    void buildList(const std::vector<std::string>& scenes) const;

private:
    std::filesystem::path root_;
};

} // namespace content_test
