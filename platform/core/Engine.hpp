#pragma once

#include "platform/core/ComponentIndex.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Status.hpp"
#include "platform/core/StepOrder.hpp"
#include "platform/core/TagIndex.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <utility>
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
    static constexpr float kMaximumTimeScale = 100.f;

    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // Runs one frame of `realDeltaTime` seconds of real time. A negative or non-finite frame
    // time counts as 0; game time advances by at most kMaximumDeltaTime (times the time scale)
    // per frame. Called from inside a frame, it does nothing.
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
    // Loads after this frame's removals. Fails (and logs) when the index is not in the build
    // list.
    Status requestLoad(int buildIndex);
    // Loads at once (start-up, tests). Fails and logs when the scene cannot be loaded; the
    // current scene then stays. Asked for inside a frame, it is requestLoad: the objects whose
    // hooks are running cannot be dropped under them.
    Status loadNow(int buildIndex);
    // Moves the object's top-level ancestor, with everything under it, out of the scene into
    // the survivors. An object already marked for removal stays where it is.
    void DontDestroyOnLoad(GameObject& object);

    // Objects. Instantiate builds the template's copy at the top level of the active scene (or
    // under `parent`), places it (world position; identity rotation unless given), then runs
    // its creation and activation hooks before returning. A builder that returns null leaves
    // nothing behind. Destroy marks the object and everything under it: they get no further
    // hooks and their delayed calls are dropped; removal (deactivation, then OnDestroy, then
    // deletion) happens at the end of the frame.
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
    // Every object of the active scene and the survivors holding a component of a class that
    // `ofKind` accepts (asked of one component per class), with its first such component, in
    // scene order, into `out`: what a walk over every object with a look at each component
    // finds, at the cost of the components of that kind alone. Returns false, with `out`
    // empty, inside a step's walk over an order the hierarchy has changed under (scene order
    // cannot be read there; a walk of forEachObject can).
    bool findHolders(bool (*ofKind)(Component&),
                     std::vector<std::pair<GameObject*, Component*>>& out) const;

    // Contacts, raised by physics on the game thread.
    void sendTriggerEnter(GameObject& target, GameObject& other);
    void sendCollisionEnter(GameObject& target, const Collision& collision);

    // Time.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * (timeScale() > 0) : dt_; }
    float unscaledDeltaTime() const { return unscaledDt_; }
    float smoothDeltaTime() const { return smoothDt_; }
    double gameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    double unscaledTime() const { return unscaledTime_; }
    // The scale in force: the latest hold's while any is held, else the game's own.
    float timeScale() const { return holds_.empty() ? timeScale_ : holds_.back().scale; }
    // Clamped to 0..kMaximumTimeScale; a NaN is ignored. Under a hold it sets the game's own
    // scale, which is in force again once the holds are let go.
    void setTimeScale(float scale);
    float gameTimeScale() const { return timeScale_; }
    // Holds the time scale at `scale` (0 for a pause) whatever the game sets meanwhile, until
    // released; returns the hold's handle (> 0). A pause over an ad's 0 or a slow-motion
    // finish's scale thus gives back exactly that scale, or the one the game set while paused.
    int holdTimeScale(float scale);
    // Lets a hold go (an unknown handle is ignored); the latest remaining hold, or the game's
    // own scale, is in force from the next frame on.
    void releaseTimeScale(int hold);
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
        sceneOrder_.invalidate();
        survivorOrder_.invalidate();
        structureChanged();
    }
    // Changes whenever an object or a component comes or goes, the scene changes or the
    // hierarchy's order does: what a walk over every object found stays true while it holds.
    // Values are unique across engines, so a scan kept from another engine is never taken for
    // a current one.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void structureChanged() { structureVersion_ = ++structureCounter_; }
    TagIndex& tagIndex() { return tags_; }
    ComponentIndex& componentIndex() { return components_; }
    void objectCreated(GameObject& object);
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
        const GameObject* object; // read only while `alive` holds
        std::function<void()> call;
        bool operator>(const DelayedCall& o) const {
            return due != o.due ? due > o.due : seq > o.seq;
        }
    };
    struct RoutineEntry {
        const Component* owner;
        std::weak_ptr<char> ownerAlive;
        Routine::Handle handle;
        bool stopped = false;
    };
    // Objects whose removal hooks have run, gathered until they are deleted together. Each
    // teardown has an id of its own, which marks the objects it has taken in (every one of them
    // is deleted at its end), so that telling whether it has an object costs no look-up.
    struct Teardown {
        std::uint64_t id = ++lastTeardown_;
        std::vector<GameObject*> done;
        bool seen(const GameObject& o) const;
    };

    GameObject* spawn(const ObjectTemplate& tmpl, const std::function<void(GameObject&)>& place);
    bool findable(const GameObject& object) const;
    bool orderReady(const Scene& scene) const;
    bool before(const GameObject& a, const GameObject& b) const;
    GameObject* findInScenes(std::string_view tag) const;
    void fixedStep();
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void runDelayedCalls();
    void runRoutines();
    void runRemovals();
    void runPendingLoad();
    Status loadScene(int buildIndex);
    void syncOrder();
    StepOrder* orderOf(const Scene& scene) const;
    template <class Fn> void walk(const std::vector<Component*>& list, Fn&& step);
    template <class Fn> void forEachInOrder(Fn&& fn) const;
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void tearDown(Teardown& td, const std::vector<GameObject*>& tops, bool asOne);
    bool tearDownFresh(Teardown& td, const std::vector<GameObject*>& tops);
    void deleteObjects(const std::vector<GameObject*>& objects);
    void closeScene(Scene& scene);
    void discardBuiltSince(Scene& scene, std::size_t mark);
    void purgeStoppedRoutines();
    void collectSubtree(GameObject& object, std::vector<GameObject*>& out) const;

    static Engine* current_;
    static inline std::uint64_t structureCounter_ = 0;
    static inline std::uint64_t lastTeardown_ = 0;
    std::uint64_t structureVersion_ = ++structureCounter_;

    // Declared before the scenes: they outlive their objects.
    TagIndex tags_;
    ComponentIndex components_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> survivors_;
    std::vector<std::string> buildList_;
    SceneSource source_;
    std::optional<int> pendingLoad_;

    std::vector<SubsystemEntry> subsystems_;
    // Objects and components in scene order, for the active scene and for the survivors.
    mutable StepOrder sceneOrder_;
    mutable StepOrder survivorOrder_;
    bool walking_ = false; // a step's walk over the order lists is running
    std::vector<Ref<Component>> pendingStart_;
    std::priority_queue<DelayedCall, std::vector<DelayedCall>, std::greater<>> delayed_;
    unsigned long long delayedSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<Ref<GameObject>> removals_;
    Routine::Handle running_;
    bool inStep_ = false;
    bool shuttingDown_ = false;

    float dt_ = 0.f;
    float unscaledDt_ = 0.f;
    float smoothDt_ = 1.f / 60.f;
    double gameTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.f;
    struct TimeScaleHold {
        int id;
        float scale;
    };
    std::vector<TimeScaleHold> holds_;
    static inline int nextHold_ = 1; // unique across engines, so a stale hold finds nothing
    int targetFrameRate_ = 60;
    unsigned long long frameCount_ = 0;
    bool inFixedStep_ = false;

    Random random_;
    MainThreadQueue mainThreadQueue_;
};

// The scene calls of game code.
class SceneManager {
public:
    // A load that cannot happen is logged; the current scene stays.
    static void LoadScene(int buildIndex) { (void)Engine::current().requestLoad(buildIndex); }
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
