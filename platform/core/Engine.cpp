#include "platform/core/Engine.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>

namespace platform {

namespace {
constexpr double kTimeEpsilon = 1e-6;

bool runnable(const Component& c) {
    const GameObject& o = c.gameObject();
    return c.enabled() && o.activeInHierarchy() && !o.isDestroyed();
}
} // namespace

Engine* Engine::current_ = nullptr;

Engine::Engine(std::uint64_t seed) : random_(seed) {
    assert(current_ == nullptr && "one engine at a time");
    current_ = this;
    scene_ = std::make_unique<Scene>(*this, -1, "");
    survivors_ = std::make_unique<Scene>(*this, -1, "DontDestroyOnLoad");
}

Engine::~Engine() {
    if (scene_) {
        dropScene(scene_);
    }
    if (survivors_) {
        dropScene(survivors_);
    }
    for (auto& r : routines_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    routines_.clear();
    while (!delayed_.empty()) {
        delayed_.pop();
    }
    // Subsystems go last, in reverse order of adding.
    while (!subsystems_.empty()) {
        subsystems_.pop_back();
    }
    current_ = nullptr;
}

Engine& Engine::current() {
    assert(current_ && "no engine is running");
    return *current_;
}

bool Engine::exists() {
    return current_ != nullptr;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::step(float realDeltaTime) {
    if (!(realDeltaTime >= 0.f) || !std::isfinite(realDeltaTime)) {
        realDeltaTime = 0.f;
    }
    ++frameCount_;
    unscaledDt_ = realDeltaTime;
    unscaledTime_ += realDeltaTime;
    dt_ = std::min(realDeltaTime, kMaximumDeltaTime) * timeScale_;
    gameTime_ += dt_;
    if (dt_ > 0.f) {
        smoothDt_ += (dt_ - smoothDt_) * 0.2f;
    }

    // 1. Input.
    for (auto& s : subsystems_) {
        s.object->beginFrame(realDeltaTime);
    }
    // 2. Fixed steps to catch up with game time.
    fixedAccumulator_ += dt_;
    while (fixedAccumulator_ + kTimeEpsilon >= kFixedDeltaTime) {
        fixedAccumulator_ -= kFixedDeltaTime;
        fixedTime_ += kFixedDeltaTime;
        inFixedStep_ = true;
        fixedStep();
        inFixedStep_ = false;
    }
    if (fixedAccumulator_ < 0.0) {
        fixedAccumulator_ = 0.0;
    }
    // 3. First frames, then per-frame steps.
    runStarts();
    runUpdates();
    // 4. Delayed calls, then routines.
    runDelayedCalls();
    runRoutines();
    for (auto& s : subsystems_) {
        s.object->update(dt_);
    }
    // 5. Late per-frame steps.
    runLateUpdates();
    for (auto& s : subsystems_) {
        s.object->lateUpdate(dt_);
    }
    // 6. Removals, then a scene load asked for during the frame.
    runRemovals();
    runPendingLoad();
    // 7. Events from other threads.
    mainThreadQueue_.drain();
    // 8. Drawing.
    for (auto& s : subsystems_) {
        s.object->render();
    }
}

void Engine::run(float seconds, float dt) {
    if (dt <= 0.f) {
        return;
    }
    long frames = std::lround(static_cast<double>(seconds) / dt);
    for (long i = 0; i < frames; ++i) {
        step(dt);
    }
}

void Engine::rebuildOrder() {
    order_.clear();
    std::vector<GameObject*> stack;
    for (Scene* s : {scene_.get(), survivors_.get()}) {
        if (!s) {
            continue;
        }
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) {
            stack.push_back(*it);
        }
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->components_) {
                order_.push_back(c.get());
            }
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
                stack.push_back(*it);
            }
        }
    }
    orderDirty_ = false;
}

void Engine::fixedStep() {
    if (orderDirty_) {
        rebuildOrder();
    }
    // Components that have not had their first frame yet wait for it.
    for (std::size_t i = 0, n = order_.size(); i < n; ++i) {
        Component* c = order_[i];
        if (c->started_ && runnable(*c)) {
            c->FixedUpdate();
        }
    }
    for (auto& s : subsystems_) {
        s.object->fixedStep(kFixedDeltaTime);
    }
}

void Engine::runStarts() {
    std::vector<Ref<Component>> ready;
    ready.swap(pendingStart_);
    for (auto& ref : ready) {
        Component* c = ref.get();
        if (!c) {
            continue;
        }
        c->startQueued_ = false;
        if (c->started_ || !runnable(*c)) {
            continue; // queued again when it is next switched on
        }
        c->started_ = true;
        c->Start();
    }
}

void Engine::runUpdates() {
    if (orderDirty_) {
        rebuildOrder();
    }
    for (std::size_t i = 0, n = order_.size(); i < n; ++i) {
        Component* c = order_[i];
        if (c->started_ && runnable(*c)) {
            c->Update();
        }
    }
}

void Engine::runLateUpdates() {
    if (orderDirty_) {
        rebuildOrder();
    }
    for (std::size_t i = 0, n = order_.size(); i < n; ++i) {
        Component* c = order_[i];
        if (c->started_ && runnable(*c)) {
            c->LateUpdate();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Delayed calls and routines

void Engine::invoke(Component& component, std::string_view method, float seconds) {
    const TypeInfo* type = component.typeInfo();
    const MethodInfo* m = type ? type->method(method) : nullptr;
    if (!m) {
        Log::write("Invoke: " + (type ? type->name : std::string("component")) + " has no method " +
                   std::string(method));
        return;
    }
    auto call = m->invoke;
    Component* target = &component;
    delayed_.push({gameTime() + std::max(0.f, seconds), delayedSeq_++, component.lifetime(),
                   [call, target] { call(*target); }});
}

void Engine::runDelayedCalls() {
    // Calls scheduled while these run wait for a later frame.
    const unsigned long long limit = delayedSeq_;
    std::vector<DelayedCall> later;
    while (!delayed_.empty() && delayed_.top().due <= gameTime_ + kTimeEpsilon) {
        DelayedCall call = delayed_.top();
        delayed_.pop();
        if (call.seq >= limit) {
            later.push_back(std::move(call));
            continue;
        }
        if (!call.alive.expired()) {
            call.call();
        }
    }
    for (auto& c : later) {
        delayed_.push(std::move(c));
    }
}

void Engine::startRoutine(Component& component, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) {
        return;
    }
    const GameObject& o = component.gameObject();
    if (!o.activeInHierarchy() || o.isDestroyed()) {
        h.destroy(); // a hidden object runs no routines
        return;
    }
    routines_.push_back({&component, h, false});
    Routine::Handle outer = running_;
    running_ = h;
    h.resume();
    running_ = outer;
    if (h.done()) {
        for (auto& r : routines_) {
            if (r.handle == h) {
                r.stopped = true;
            }
        }
    }
}

void Engine::stopRoutines(const Component& component) {
    for (auto& r : routines_) {
        if (r.owner == &component) {
            r.stopped = true;
        }
    }
}

void Engine::runRoutines() {
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        if (routines_[i].stopped) {
            continue;
        }
        Routine::Handle h = routines_[i].handle;
        const auto& p = h.promise();
        if (p.frame >= frameCount_) {
            continue;
        }
        if (!p.waitsFrame && gameTime_ + kTimeEpsilon < p.resumeAt) {
            continue;
        }
        running_ = h;
        h.resume();
        running_ = {};
        if (h.done()) {
            routines_[i].stopped = true;
        }
    }
    purgeStoppedRoutines();
}

void Engine::purgeStoppedRoutines() {
    std::vector<RoutineEntry> keep;
    keep.reserve(routines_.size());
    for (auto& r : routines_) {
        if (r.stopped && r.handle != running_) {
            r.handle.destroy();
        } else {
            keep.push_back(r);
        }
    }
    routines_.swap(keep);
}

// ---------------------------------------------------------------------------------------------
// Component life

void Engine::activateComponent(Component& c) {
    if (c.active_) {
        return;
    }
    c.active_ = true;
    c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.emplace_back(&c);
    }
}

void Engine::deactivateComponent(Component& c) {
    if (!c.active_) {
        return;
    }
    c.active_ = false;
    c.OnDisable();
}

void Engine::componentAttached(Component& component) {
    orderDirty_ = true;
    GameObject& o = component.gameObject();
    if (!o.live_ || !o.activeInHierarchy_ || o.destroyed_) {
        return;
    }
    component.awoken_ = true;
    component.Awake();
    if (component.enabled_ && o.activeInHierarchy_ && !o.destroyed_) {
        activateComponent(component);
    }
}

void Engine::objectActivated(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (!object.activeInHierarchy_ || object.destroyed_) {
            return;
        }
        if (c.enabled_) {
            activateComponent(c);
        }
    }
}

void Engine::objectDeactivated(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        deactivateComponent(c);
        stopRoutines(c);
    }
}

void Engine::componentEnabledChanged(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.live_ || !o.activeInHierarchy_ || !c.awoken_ || o.destroyed_) {
        return;
    }
    if (c.enabled_) {
        activateComponent(c);
    } else {
        deactivateComponent(c);
    }
}

void Engine::activateBuilt(const std::vector<GameObject*>& objects) {
    std::unordered_set<GameObject*> built(objects.begin(), objects.end());
    for (GameObject* o : objects) {
        o->live_ = true;
    }
    std::vector<Ref<GameObject>> tops;
    for (GameObject* o : objects) {
        if (!o->parent_ || !built.count(o->parent_)) {
            tops.emplace_back(o);
        }
    }
    orderDirty_ = true;
    tagsDirty_ = true;
    for (auto& ref : tops) {
        if (GameObject* o = ref.get(); o && !o->destroyed_) {
            o->refreshActiveInHierarchy(o->parent_ ? o->parent_->activeInHierarchy_ : true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* Engine::Instantiate(const ObjectTemplate& tmpl, const glm::vec3& position,
                                const glm::quat& rotation, GameObject* parent) {
    if (!tmpl) {
        return nullptr;
    }
    Scene& scene = *scene_;
    scene.BeginBuild();
    GameObject* root = tmpl.build(scene);
    if (root) {
        if (parent) {
            root->SetParent(parent, false);
        }
        root->setPositionAndRotation(position, rotation);
    }
    Ref<GameObject> keep(root);
    scene.EndBuild();
    return keep.get();
}

GameObject* Engine::Instantiate(const ObjectTemplate& tmpl) {
    if (!tmpl) {
        return nullptr;
    }
    Scene& scene = *scene_;
    scene.BeginBuild();
    Ref<GameObject> root(tmpl.build(scene));
    scene.EndBuild();
    return root.get();
}

void Engine::collectSubtree(GameObject& object, std::vector<GameObject*>& out) const {
    out.push_back(&object);
    for (GameObject* c : object.children_) {
        collectSubtree(*c, out);
    }
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyed_) {
        return;
    }
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
    }
    removals_.emplace_back(&object);
}

void Engine::Destroy(GameObject& object, float seconds) {
    Ref<GameObject> target(&object);
    delayed_.push(
        {gameTime() + std::max(0.f, seconds), delayedSeq_++, object.lifetime(), [this, target] {
             if (GameObject* o = target.get()) {
                 Destroy(*o);
             }
         }});
}

void Engine::destroyObjectNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    // Deactivation, then the removal hook, parents before children.
    for (GameObject* o : subtree) {
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            objectDeactivated(*o);
        }
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            stopRoutines(c);
            if (c.awoken_) {
                c.OnDestroy();
            }
        }
    }
    purgeStoppedRoutines();
    Scene& scene = object.scene();
    object.detachFromParent();
    std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
    // Children are deleted before their parents.
    std::vector<std::unique_ptr<GameObject>> owned;
    std::erase_if(scene.objects_, [&](std::unique_ptr<GameObject>& o) {
        if (doomed.count(o.get())) {
            owned.push_back(std::move(o));
            return true;
        }
        return false;
    });
    while (!owned.empty()) {
        owned.pop_back();
    }
    orderDirty_ = true;
    tagsDirty_ = true;
}

void Engine::runRemovals() {
    while (!removals_.empty()) {
        std::vector<Ref<GameObject>> batch;
        batch.swap(removals_);
        for (auto& ref : batch) {
            GameObject* o = ref.get();
            if (!o) {
                continue;
            }
            // An ancestor that is removed too takes this one with it.
            if (o->parent_ && o->parent_->destroyed_) {
                bool ancestorQueued = false;
                for (GameObject* p = o->parent_; p; p = p->parent_) {
                    for (auto& other : batch) {
                        if (other.get() == p) {
                            ancestorQueued = true;
                        }
                    }
                }
                if (ancestorQueued) {
                    continue;
                }
            }
            destroyObjectNow(*o);
        }
    }
}

void Engine::moveToScene(GameObject& object, Scene& target) {
    Scene& from = object.scene();
    if (&from == &target) {
        return;
    }
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        if (auto owned = from.release(o)) {
            target.adopt(std::move(owned));
        }
    }
    orderDirty_ = true;
    tagsDirty_ = true;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = object.root();
    if (&root->scene() == survivors_.get()) {
        return;
    }
    root->scene_->removeRoot(root);
    moveToScene(*root, *survivors_);
    survivors_->addRoot(root);
}

void Engine::rebuildTags() const {
    tagOrder_.clear();
    std::vector<GameObject*> stack;
    for (Scene* s : {scene_.get(), survivors_.get()}) {
        if (!s) {
            continue;
        }
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) {
            stack.push_back(*it);
        }
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            tagOrder_.push_back(o);
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
                stack.push_back(*it);
            }
        }
    }
    tagsDirty_ = false;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (tagsDirty_) {
        rebuildTags();
    }
    for (GameObject* o : tagOrder_) {
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) {
            return o;
        }
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    if (tagsDirty_) {
        rebuildTags();
    }
    std::vector<GameObject*> out;
    for (GameObject* o : tagOrder_) {
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) {
            out.push_back(o);
        }
    }
    return out;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    if (tagsDirty_) {
        rebuildTags();
    }
    std::vector<GameObject*> snapshot = tagOrder_;
    for (GameObject* o : snapshot) {
        fn(*o);
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts

void Engine::sendTriggerEnter(GameObject& target, GameObject& other) {
    Ref<GameObject> self(&target);
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        if (!self || target.destroyed_ || !target.activeInHierarchy_) {
            return;
        }
        Component& c = *target.components_[i];
        if (c.enabled_ && c.awoken_) {
            c.OnTriggerEnter(other);
        }
    }
}

void Engine::sendCollisionEnter(GameObject& target, const Collision& collision) {
    Ref<GameObject> self(&target);
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        if (!self || target.destroyed_ || !target.activeInHierarchy_) {
            return;
        }
        Component& c = *target.components_[i];
        if (c.enabled_ && c.awoken_) {
            c.OnCollisionEnter(collision);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::setBuildList(std::vector<std::string> scenes, SceneSource source) {
    buildList_ = std::move(scenes);
    source_ = std::move(source);
}

bool Engine::requestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::write("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the build list");
        return false;
    }
    pendingLoad_ = buildIndex;
    return true;
}

void Engine::runPendingLoad() {
    if (!pendingLoad_) {
        return;
    }
    int index = *pendingLoad_;
    pendingLoad_.reset();
    loadNow(index);
}

bool Engine::loadNow(int buildIndex, std::string* error) {
    std::string err;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()) || !source_) {
        err = "Scene with build index " + std::to_string(buildIndex) + " is not in the build list";
    } else {
        auto next = std::make_unique<Scene>(*this, buildIndex, buildList_[buildIndex]);
        next->BeginBuild();
        if (source_(buildIndex, *next, err)) {
            for (auto& s : subsystems_) {
                s.object->sceneUnloading(*scene_);
            }
            dropScene(scene_);
            scene_ = std::move(next);
            orderDirty_ = true;
            tagsDirty_ = true;
            scene_->EndBuild();
            for (auto& s : subsystems_) {
                s.object->sceneLoaded(*scene_);
            }
            return true;
        }
        if (err.empty()) {
            err = "Scene " + buildList_[buildIndex] + " could not be loaded";
        }
    }
    Log::write(err);
    if (error) {
        *error = err;
    }
    return false;
}

void Engine::dropScene(std::unique_ptr<Scene>& scene) {
    std::vector<GameObject*> all;
    for (GameObject* r : scene->roots_) {
        collectSubtree(*r, all);
    }
    for (GameObject* o : all) {
        o->destroyed_ = true;
    }
    for (GameObject* o : all) {
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            objectDeactivated(*o);
        }
    }
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            stopRoutines(c);
            if (c.awoken_) {
                c.OnDestroy();
            }
        }
    }
    purgeStoppedRoutines();
    orderDirty_ = true;
    tagsDirty_ = true;
    // Deleting the scene deletes its objects, most recently created first.
    scene.reset();
}

int SceneManager::activeBuildIndex() {
    return Engine::current().activeScene().buildIndex();
}

} // namespace platform
