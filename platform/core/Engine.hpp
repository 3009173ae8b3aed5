#pragma once

#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

class Component;
class GameObject;
class Scene;
class Subsystem;
struct Collision;

// Fills a new scene with the objects of a build index, without running hooks. Returns false
// (and an error text) when the scene cannot be loaded; nothing of it is kept then.
using SceneSource = std::function<bool(int buildIndex, Scene& scene, std::string& error)>;

// The running game: the frame, its clocks, the scenes and the engine facilities. One engine
// exists at a time; game code reaches it through Engine::current() or the static facades
// (Time, Random, SceneManager, the free functions below).
class Engine {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;

    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // Runs one frame of `realDeltaTime` seconds of real time.
    void step(float realDeltaTime);
    // Runs whole frames of `dt` until `seconds` of real time have passed.
    void run(float seconds, float dt = 1.f / 60.f);

    // Subsystems take part in the frame in the order added; the engine owns them.
    template <class T> T& addSubsystem(std::unique_ptr<T> subsystem) {
        T& ref = *subsystem;
        subsystems_.push_back({typeid(T), std::move(subsystem)});
        return ref;
    }
    template <class T> T* subsystem() const {
        for (const auto& s : subsystems_) {
            if (s.type == typeid(T)) {
                return static_cast<T*>(s.object.get());
            }
        }
        return nullptr;
    }

    // Scenes.
    Scene& activeScene() { return *scene_; }
    Scene& survivorScene() { return *survivors_; }
    void setBuildList(std::vector<std::string> scenes, SceneSource source);
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Loads after this frame's removals. Returns false when the index is not in the build list.
    bool requestLoad(int buildIndex);
    // Loads at once (start-up, tests). Returns false and logs when the scene cannot be loaded;
    // the current scene then stays.
    bool loadNow(int buildIndex, std::string* error = nullptr);
    void DontDestroyOnLoad(GameObject& object);

    // Objects.
    GameObject* Instantiate(const ObjectTemplate& tmpl, const glm::vec3& position,
                            const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f),
                            GameObject* parent = nullptr);
    GameObject* Instantiate(const ObjectTemplate& tmpl);
    void Destroy(GameObject& object);
    void Destroy(GameObject& object, float seconds);
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Every object of the active scene and the survivors, in scene order.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // Contacts, raised by physics on the game thread.
    void sendTriggerEnter(GameObject& target, GameObject& other);
    void sendCollisionEnter(GameObject& target, const Collision& collision);

    // Time.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * (timeScale_ > 0) : dt_; }
    float unscaledDeltaTime() const { return unscaledDt_; }
    float smoothDeltaTime() const { return smoothDt_; }
    double gameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    unsigned long long frameCount() const { return frameCount_; }

    Random& random() { return random_; }
    MainThreadQueue& mainThreadQueue() { return mainThreadQueue_; }

    // Used by Component and GameObject.
    void invoke(Component& component, std::string_view method, float seconds);
    void startRoutine(Component& component, Routine routine);
    void stopRoutines(const Component& component);
    void componentAttached(Component& component);
    void objectActivated(GameObject& object);
    void objectDeactivated(GameObject& object);
    void componentEnabledChanged(Component& component);
    void hierarchyChanged() {
        orderDirty_ = true;
        tagsDirty_ = true;
    }
    void tagsChanged() { tagsDirty_ = true; }
    void moveToScene(GameObject& object, Scene& target);
    void activateBuilt(const std::vector<GameObject*>& objects);

private:
    struct SubsystemEntry {
        std::type_index type;
        std::unique_ptr<Subsystem> object;
    };
    struct DelayedCall {
        double due;
        unsigned long long seq;
        std::weak_ptr<char> alive;
        std::function<void()> call;
        bool operator>(const DelayedCall& o) const {
            return due != o.due ? due > o.due : seq > o.seq;
        }
    };
    struct RoutineEntry {
        const Component* owner;
        Routine::Handle handle;
        bool stopped = false;
    };

    void fixedStep();
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void runDelayedCalls();
    void runRoutines();
    void runRemovals();
    void runPendingLoad();
    void rebuildOrder();
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void destroyObjectNow(GameObject& object);
    void dropScene(std::unique_ptr<Scene>& scene);
    void purgeStoppedRoutines();
    void rebuildTags() const;
    void collectSubtree(GameObject& object, std::vector<GameObject*>& out) const;

    static Engine* current_;

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> survivors_;
    std::vector<std::string> buildList_;
    SceneSource source_;
    std::optional<int> pendingLoad_;

    std::vector<SubsystemEntry> subsystems_;
    std::vector<Component*> order_;
    bool orderDirty_ = true;
    std::vector<Ref<Component>> pendingStart_;
    std::priority_queue<DelayedCall, std::vector<DelayedCall>, std::greater<>> delayed_;
    unsigned long long delayedSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<Ref<GameObject>> removals_;
    Routine::Handle running_;
    mutable bool tagsDirty_ = true;
    mutable std::vector<GameObject*> tagOrder_; // every object, in scene order

    float dt_ = 0.f;
    float unscaledDt_ = 0.f;
    float smoothDt_ = 1.f / 60.f;
    double gameTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.f;
    int targetFrameRate_ = 60;
    unsigned long long frameCount_ = 0;
    bool inFixedStep_ = false;

    Random random_;
    MainThreadQueue mainThreadQueue_;
};

// The scene calls of game code.
class SceneManager {
public:
    static void LoadScene(int buildIndex) { Engine::current().requestLoad(buildIndex); }
    static int activeBuildIndex();
    static int sceneCountInBuildSettings() {
        return static_cast<int>(Engine::current().buildList().size());
    }
};

inline GameObject* Instantiate(const ObjectTemplate& tmpl, const glm::vec3& position,
                               const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f)) {
    return Engine::current().Instantiate(tmpl, position, rotation);
}
inline void Destroy(GameObject& object) {
    Engine::current().Destroy(object);
}
inline void Destroy(GameObject& object, float seconds) {
    Engine::current().Destroy(object, seconds);
}
inline GameObject* FindWithTag(std::string_view tag) {
    return Engine::current().FindWithTag(tag);
}
inline std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return Engine::current().FindGameObjectsWithTag(tag);
}
inline void DontDestroyOnLoad(GameObject& object) {
    Engine::current().DontDestroyOnLoad(object);
}

} // namespace platform
