// The frame, and the life of scene objects and components within it.
//
// One thread runs all game logic, in a fixed order per frame, so that the same inputs and seed
// give the same game, log line for log line (headless runs and replays rely on it):
//   1. every subsystem begins the frame (the render system, added first, pumps the window's
//      events; input polls or reads its script);
//   2. fixed steps of kFixedDeltaTime until fixed time has caught up with game time: each runs
//      every ticking component's FixedUpdate in scene order, then the subsystems' fixed steps
//      (physics steps and delivers the contact entries of that step before the next one);
//   3. Start of the components that became ready, in the order they did, then every ticking
//      component's Update in scene order;
//   4. delayed calls that are due, by due time and then in the order scheduled, then the timed
//      routines that are due, in the order started; then the subsystems' per-frame update
//      (tweens, animation, navigation, sound);
//   5. LateUpdate in scene order, then the subsystems' late update;
//   6. the removals asked for during the frame, then a scene load asked for during it;
//   7. what other threads posted (the outside services' callbacks), here on the game thread;
//   8. the subsystems render.
//
// Why the order holds whatever the hooks do:
// - Scene order is the hierarchy, depth first in sibling order, cached and rebuilt only between
//   walks. A walk goes over its list by index: a hook that spawns appends (the new components
//   wait for their first frame anyway); nothing leaves a list during a walk, as Destroy only
//   marks (a doomed component gets no further hook) and removal waits for step 6.
// - Removal tears a whole piece down at once: deactivation of all of it before any OnDestroy,
//   and whatever a hook hangs under it or takes out of it goes too, so deleting the objects
//   afterwards leaves nothing that points at a deleted one.
// - Delayed calls and routines scheduled while their queue runs wait for a later frame, so
//   none can spin inside one frame. A delayed call is never cancelled: it runs while its
//   component is off or its object hidden, and is dropped only with the object; a routine
//   stops for good when its object is hidden.
// - Game time advances by real time times the time scale, at most kMaximumDeltaTime of real
//   time per frame; at scale 0 no fixed step, delayed call or timed wait advances, while
//   Update still runs with a frame time of 0 (so buttons and keys work in a paused game).
// - A scene load builds the whole new scene, without hooks, before the old one closes: a scene
//   that cannot be built leaves the running one untouched. Closing deactivates all of the old
//   scene before its first OnDestroy; the new objects then wake in file order, and their Start
//   comes in step 3 of the next frame.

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
} // namespace

Engine* Engine::current_ = nullptr;

Engine::Engine(std::uint64_t seed) : random_(seed) {
    assert(current_ == nullptr && "one engine at a time");
    current_ = this;
    scene_ = std::make_unique<Scene>(*this, -1, "");
    survivors_ = std::make_unique<Scene>(*this, -1, "DontDestroyOnLoad");
}

Engine::~Engine() {
    // Both scenes close before either is deleted, so the survivors' removal hooks still find an
    // active scene (objects made in it meanwhile stay inert and go with it).
    shuttingDown_ = true;
    scene_->closing_ = true;
    survivors_->closing_ = true;
    closeScene(*scene_);
    closeScene(*survivors_);
    scene_.reset();
    survivors_.reset();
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
    if (inStep_) {
        return;
    }
    inStep_ = true;
    if (!(realDeltaTime >= 0.f) || !std::isfinite(realDeltaTime)) {
        realDeltaTime = 0.f;
    }
    ++frameCount_;
    unscaledDt_ = realDeltaTime;
    unscaledTime_ += realDeltaTime;
    dt_ = std::min(realDeltaTime, kMaximumDeltaTime) * timeScale();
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
    inStep_ = false;
}

void Engine::run(float seconds, float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt) || !(seconds > 0.f) || !std::isfinite(seconds)) {
        return;
    }
    long frames = std::lround(static_cast<double>(seconds) / dt);
    for (long i = 0; i < frames; ++i) {
        step(dt);
    }
}

void Engine::setTimeScale(float scale) {
    if (std::isnan(scale)) {
        return;
    }
    timeScale_ = std::clamp(scale, 0.f, kMaximumTimeScale);
}

int Engine::holdTimeScale(float scale) {
    const int id = nextHold_++;
    holds_.push_back({id, std::isnan(scale) ? 0.f : std::clamp(scale, 0.f, kMaximumTimeScale)});
    return id;
}

void Engine::releaseTimeScale(int hold) {
    std::erase_if(holds_, [hold](const TimeScaleHold& h) { return h.id == hold; });
}

StepOrder* Engine::orderOf(const Scene& scene) const {
    if (&scene == scene_.get()) {
        return &sceneOrder_;
    }
    if (&scene == survivors_.get()) {
        return &survivorOrder_;
    }
    return nullptr; // a scene being built is walked once it is the active one
}

void Engine::syncOrder() {
    sceneOrder_.sync(*scene_);
    survivorOrder_.sync(*survivors_);
}

void Engine::objectCreated(GameObject& object) {
    structureChanged();
    StepOrder* order = orderOf(object.scene());
    if (!order) {
        return;
    }
    if (!object.parent_) {
        order->appendRoot(object);
    } else if (!StepOrder::pending(object)) {
        order->invalidate();
    }
}

// Walks one list by index: hooks may spawn (appending to it; those wait for their first frame
// anyway) but nothing is erased from it or rebuilt before the walk ends.
template <class Fn> void Engine::walk(const std::vector<Component*>& list, Fn&& step) {
    walking_ = true;
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c->ticking()) {
            step(*c);
        }
    }
    walking_ = false;
}

void Engine::fixedStep() {
    // Components that have not had their first frame yet wait for it.
    syncOrder();
    walk(sceneOrder_.fixedSteps(), [](Component& c) { c.FixedUpdate(); });
    walk(survivorOrder_.fixedSteps(), [](Component& c) { c.FixedUpdate(); });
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
        if (c->started_ || !c->active_ || c->doomed_) {
            continue; // queued again when it is next switched on
        }
        c->started_ = true;
        c->Start();
    }
}

void Engine::runUpdates() {
    syncOrder();
    walk(sceneOrder_.updates(), [](Component& c) { c.Update(); });
    walk(survivorOrder_.updates(), [](Component& c) { c.Update(); });
}

void Engine::runLateUpdates() {
    syncOrder();
    walk(sceneOrder_.lateUpdates(), [](Component& c) { c.LateUpdate(); });
    walk(survivorOrder_.lateUpdates(), [](Component& c) { c.LateUpdate(); });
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
                   &component.gameObject(), [call, target] { call(*target); }});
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
        // A call of an object marked for removal is dropped with it.
        if (!call.alive.expired() && !call.object->isDestroyed()) {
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
    routines_.push_back({&component, component.lifetime(), h, false});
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
        // A routine whose component is gone never touches its frame again, and one whose object
        // is marked for removal goes with it.
        if (routines_[i].ownerAlive.expired() || routines_[i].owner->doomed_) {
            routines_[i].stopped = true;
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
    // The routine that is running (and stopped itself) is dropped after it suspends.
    std::erase_if(routines_, [this](RoutineEntry& r) {
        if (r.stopped && r.handle != running_) {
            r.handle.destroy();
            return true;
        }
        return false;
    });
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
    GameObject& o = component.gameObject();
    structureChanged();
    if (StepOrder* order = orderOf(o.scene()); order && !StepOrder::pending(o)) {
        order->invalidate();
    }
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
        if (!o->scene_->closing_) {
            o->live_ = true;
        }
    }
    std::vector<Ref<GameObject>> tops;
    for (GameObject* o : objects) {
        if (!o->parent_ || !built.count(o->parent_)) {
            tops.emplace_back(o);
        }
    }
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
    return spawn(tmpl, [&](GameObject& root) {
        if (parent) {
            root.SetParent(parent, false);
        }
        root.setPositionAndRotation(position, rotation);
    });
}

GameObject* Engine::Instantiate(const ObjectTemplate& tmpl) {
    return spawn(tmpl, [](GameObject&) {});
}

// Builds the copy without hooks, places it, then runs its creation and activation.
GameObject* Engine::spawn(const ObjectTemplate& tmpl,
                          const std::function<void(GameObject&)>& place) {
    if (!tmpl) {
        return nullptr;
    }
    Scene& scene = *scene_;
    const std::size_t mark = scene.built_.size();
    scene.BeginBuild();
    GameObject* root = tmpl.build(scene);
    if (!root) {
        discardBuiltSince(scene, mark);
    } else {
        place(*root);
    }
    Ref<GameObject> keep(root);
    scene.EndBuild();
    return keep.get();
}

// What a failed template build made never ran a hook; it goes without a trace.
void Engine::discardBuiltSince(Scene& scene, std::size_t mark) {
    if (mark >= scene.built_.size()) {
        return;
    }
    std::vector<GameObject*> made(scene.built_.begin() + static_cast<std::ptrdiff_t>(mark),
                                  scene.built_.end());
    scene.built_.resize(mark);
    // Whatever the builder hung under those objects goes too.
    std::unordered_set<GameObject*> seen(made.begin(), made.end());
    for (std::size_t i = 0; i < made.size(); ++i) {
        for (GameObject* c : made[i]->children_) {
            if (seen.insert(c).second) {
                made.push_back(c);
            }
        }
    }
    deleteObjects(made);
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
    // Each marked object is queued, so one moved out from under the others still goes.
    for (GameObject* o : subtree) {
        if (o->destroyed_) {
            continue;
        }
        o->destroyed_ = true;
        for (const auto& c : o->components_) {
            c->doomed_ = true;
        }
        removals_.emplace_back(o);
    }
}

void Engine::Destroy(GameObject& object, float seconds) {
    Ref<GameObject> target(&object);
    delayed_.push({gameTime() + std::max(0.f, seconds), delayedSeq_++, object.lifetime(), &object,
                   [this, target] {
                       if (GameObject* o = target.get()) {
                           Destroy(*o);
                       }
                   }});
}

// Runs the removal hooks of each top and everything under it: deactivation of the whole piece
// (parents before children), then OnDestroy. Hooks may hang other objects under what is being
// removed, or take objects out of it; both go as well, so that deleting the pieces afterwards
// leaves no object pointing at a deleted one.
void Engine::tearDown(Teardown& td, const std::vector<GameObject*>& tops, bool asOne) {
    if (asOne) {
        tearDownFresh(td, tops);
    } else {
        for (GameObject* top : tops) {
            tearDownFresh(td, {top});
        }
    }
    for (;;) {
        std::vector<GameObject*> pieces;
        for (GameObject* o : td.done) {
            if (!o->parent_ || !td.seen(*o->parent_)) {
                pieces.push_back(o);
            }
        }
        if (!tearDownFresh(td, pieces)) {
            break;
        }
    }
}

bool Engine::Teardown::seen(const GameObject& o) const {
    return o.tornDownBy_ == id;
}

bool Engine::tearDownFresh(Teardown& td, const std::vector<GameObject*>& tops) {
    std::vector<GameObject*> fresh;
    std::vector<GameObject*> stack(tops.rbegin(), tops.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!td.seen(*o)) {
            o->tornDownBy_ = td.id;
            fresh.push_back(o);
        }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    if (fresh.empty()) {
        return false;
    }
    td.done.insert(td.done.end(), fresh.begin(), fresh.end());
    // An object torn down before (by the close of another scene, then moved here) is only
    // deleted with the rest.
    std::erase_if(fresh, [](GameObject* o) { return o->removalHooksRan_; });
    for (GameObject* o : fresh) {
        o->destroyed_ = true;
        o->removalHooksRan_ = true;
        for (const auto& c : o->components_) {
            c->doomed_ = true;
        }
    }
    for (GameObject* o : fresh) {
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            objectDeactivated(*o);
        }
    }
    for (GameObject* o : fresh) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            stopRoutines(c);
            if (c.awoken_) {
                c.OnDestroy();
            }
        }
    }
    return true;
}

// Deletes a closed set of objects (everything under each of them is in it) without hooks.
void Engine::deleteObjects(const std::vector<GameObject*>& objects) {
    if (objects.empty()) {
        return;
    }
    structureChanged();
    // Membership by halving a sorted copy: the scene's lists are searched through once for
    // pieces of any size, without hashing every object of the scene.
    std::vector<GameObject*> sorted(objects.begin(), objects.end());
    std::sort(sorted.begin(), sorted.end(), std::less<>());
    const auto doomed = [&sorted](const GameObject* o) {
        return std::binary_search(sorted.begin(), sorted.end(), o, std::less<>());
    };
    std::vector<Scene*> scenes;
    for (GameObject* o : objects) {
        if (std::find(scenes.begin(), scenes.end(), o->scene_) == scenes.end()) {
            scenes.push_back(o->scene_);
        }
    }
    for (Scene* s : scenes) {
        if (StepOrder* order = orderOf(*s)) {
            std::vector<GameObject*> mine;
            for (GameObject* o : objects) {
                if (o->scene_ == s) {
                    mine.push_back(o);
                }
            }
            order->removing(mine);
        }
    }
    for (GameObject* o : objects) {
        if (!o->parent_ || !doomed(o->parent_)) {
            o->detachFromParent();
        }
    }
    std::vector<std::unique_ptr<GameObject>> owned;
    owned.reserve(objects.size());
    for (Scene* s : scenes) {
        // Each object is taken from its place in the scene's list; they go in the order they
        // were given for a few, else in the order of the list.
        std::vector<GameObject*> mine;
        for (GameObject* o : objects) {
            if (o->scene_ == s) {
                mine.push_back(o);
            }
        }
        if (objects.size() > 8) {
            std::sort(mine.begin(), mine.end(), [](const GameObject* a, const GameObject* b) {
                return a->sceneSlot_ < b->sceneSlot_;
            });
        }
        for (GameObject* o : mine) {
            if (auto taken = s->release(o)) {
                owned.push_back(std::move(taken));
            }
        }
        s->closeHoles();
        std::erase_if(s->built_, [&](GameObject* o) { return doomed(o); });
    }
    purgeStoppedRoutines();
    while (!owned.empty()) {
        owned.pop_back();
    }
}

void Engine::runRemovals() {
    Teardown td;
    while (!removals_.empty()) {
        std::vector<Ref<GameObject>> batch;
        batch.swap(removals_);
        std::vector<GameObject*> tops;
        for (auto& ref : batch) {
            if (GameObject* o = ref.get(); o && !td.seen(*o)) {
                tops.push_back(o);
            }
        }
        tearDown(td, tops, false);
    }
    deleteObjects(td.done);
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
    hierarchyChanged();
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = object.root();
    if (&root->scene() == survivors_.get() || root->destroyed_ || root->scene_->closing_) {
        return;
    }
    root->scene_->removeRoot(root);
    moveToScene(*root, *survivors_);
    survivors_->addRoot(root);
}

// Visits every object of the active scene, then the survivors, in scene order. Inside a step's
// walk a stale order is not rebuilt (the walk reads it); the hierarchy is searched instead.
template <class Fn> void Engine::forEachInOrder(Fn&& fn) const {
    for (Scene* s : {scene_.get(), survivors_.get()}) {
        StepOrder& order = s == scene_.get() ? sceneOrder_ : survivorOrder_;
        if (walking_ && order.stale()) {
            std::vector<GameObject*> stack(s->roots_.rbegin(), s->roots_.rend());
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                if (!fn(*o)) {
                    return;
                }
                stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
            }
            continue;
        }
        order.sync(*s);
        for (GameObject* o : order.objects()) {
            if (!fn(*o)) {
                return;
            }
        }
    }
}

// What a look-up by tag may return: an object of the active scene or of the survivors that is
// active in the hierarchy and not marked for removal.
bool Engine::findable(const GameObject& o) const {
    return o.activeInHierarchy_ && !o.destroyed_ &&
           (o.scene_ == scene_.get() || o.scene_ == survivors_.get());
}

// Whether the order indices of the scene's objects can be compared: its order is brought up to
// date, except inside a step's walk over a stale order (which must not be rebuilt under it).
bool Engine::orderReady(const Scene& scene) const {
    StepOrder* order = orderOf(scene);
    if (!order || (walking_ && order->stale())) {
        return false;
    }
    order->sync(scene);
    return true;
}

// Scene order of two findable objects: the active scene first, then the survivors.
bool Engine::before(const GameObject& a, const GameObject& b) const {
    if (a.scene_ != b.scene_) {
        return a.scene_ == scene_.get();
    }
    return a.orderIndex_ < b.orderIndex_;
}

// The index names the objects carrying the tag; scene order picks among them. Only when
// several qualify and their scene's order cannot be read (mid-walk, with the hierarchy
// changed) is the scene searched.
GameObject* Engine::FindWithTag(std::string_view tag) const {
    const std::vector<GameObject*>* tagged = tags_.find(tag);
    if (!tagged) {
        return nullptr;
    }
    GameObject* first = nullptr;
    bool ordered[2] = {false, false};
    for (GameObject* o : *tagged) {
        if (!findable(*o)) {
            continue;
        }
        if (!first) {
            first = o;
            continue;
        }
        if (o->scene_ == first->scene_) {
            bool& ready = ordered[o->scene_ == scene_.get() ? 0 : 1];
            if (!ready && !(ready = orderReady(*o->scene_))) {
                return findInScenes(tag);
            }
        }
        if (before(*o, *first)) {
            first = o;
        }
    }
    return first;
}

GameObject* Engine::findInScenes(std::string_view tag) const {
    GameObject* first = nullptr;
    forEachInOrder([&](GameObject& o) {
        if (o.activeInHierarchy_ && !o.destroyed_ && o.tag_ == tag) {
            first = &o;
            return false;
        }
        return true;
    });
    return first;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    const std::vector<GameObject*>* tagged = tags_.find(tag);
    if (!tagged) {
        return out;
    }
    for (GameObject* o : *tagged) {
        if (findable(*o)) {
            out.push_back(o);
        }
    }
    if (out.size() < 2) {
        return out;
    }
    const bool inScene = std::any_of(
        out.begin(), out.end(), [this](const GameObject* o) { return o->scene_ == scene_.get(); });
    const bool inSurvivors = std::any_of(out.begin(), out.end(), [this](const GameObject* o) {
        return o->scene_ == survivors_.get();
    });
    if ((inScene && !orderReady(*scene_)) || (inSurvivors && !orderReady(*survivors_))) {
        out.clear();
        forEachInOrder([&](GameObject& o) {
            if (o.activeInHierarchy_ && !o.destroyed_ && o.tag_ == tag) {
                out.push_back(&o);
            }
            return true;
        });
        return out;
    }
    std::sort(out.begin(), out.end(),
              [this](const GameObject* a, const GameObject* b) { return before(*a, *b); });
    return out;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::vector<GameObject*> snapshot;
    forEachInOrder([&](GameObject& o) {
        snapshot.push_back(&o);
        return true;
    });
    for (GameObject* o : snapshot) {
        fn(*o);
    }
}

bool Engine::findHolders(bool (*ofKind)(Component&),
                         std::vector<std::pair<GameObject*, Component*>>& out) const {
    out.clear();
    for (const ComponentIndex::Class& kind : components_.classes()) {
        if (kind.members.empty() || !ofKind(*kind.members.front())) {
            continue;
        }
        for (Component* c : kind.members) {
            GameObject* o = c->gameObject_;
            if (o->scene_ != scene_.get() && o->scene_ != survivors_.get()) {
                continue; // a scene being built or dropped
            }
            // An object with several components of the kind counts once, with its first.
            auto first = std::find_if(o->components_.begin(), o->components_.end(),
                                      [ofKind](const auto& own) { return ofKind(*own); });
            if (first->get() == c) {
                out.emplace_back(o, c);
            }
        }
    }
    if (out.size() < 2) {
        return true;
    }
    const auto inScene = [&out](const Scene* s) {
        return std::any_of(out.begin(), out.end(),
                           [s](const auto& entry) { return entry.first->scene_ == s; });
    };
    if ((inScene(scene_.get()) && !orderReady(*scene_)) ||
        (inScene(survivors_.get()) && !orderReady(*survivors_))) {
        out.clear();
        return false;
    }
    std::sort(out.begin(), out.end(),
              [this](const auto& a, const auto& b) { return before(*a.first, *b.first); });
    return true;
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
        if (c.active_ && !c.doomed_) {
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
        if (c.active_ && !c.doomed_) {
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

namespace {

std::string notInBuildList(int buildIndex) {
    return "Scene with build index " + std::to_string(buildIndex) + " is not in the build list";
}

} // namespace

Status Engine::requestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        const std::string message = notInBuildList(buildIndex);
        Log::write(message);
        return Status::Fail(message);
    }
    pendingLoad_ = buildIndex;
    return Status::Ok();
}

void Engine::runPendingLoad() {
    if (!pendingLoad_) {
        return;
    }
    int index = *pendingLoad_;
    pendingLoad_.reset();
    (void)loadScene(index); // a failure is logged and the current scene stays
}

Status Engine::loadNow(int buildIndex) {
    if (shuttingDown_) {
        return Status::Fail("the engine is shutting down");
    }
    if (inStep_) {
        return requestLoad(buildIndex);
    }
    return loadScene(buildIndex);
}

Status Engine::loadScene(int buildIndex) {
    std::string err;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()) || !source_) {
        err = notInBuildList(buildIndex);
    } else {
        auto next = std::make_unique<Scene>(*this, buildIndex, buildList_[buildIndex]);
        next->BeginBuild();
        if (source_(buildIndex, *next, err)) {
            for (auto& s : subsystems_) {
                s.object->sceneUnloading(*scene_);
            }
            closeScene(*scene_);
            scene_ = std::move(next); // deletes the old scene's objects
            sceneOrder_.invalidate();
            structureChanged();
            scene_->EndBuild();
            for (auto& s : subsystems_) {
                s.object->sceneLoaded(*scene_);
            }
            return Status::Ok();
        }
        if (err.empty()) {
            err = "Scene " + buildList_[buildIndex] + " could not be loaded";
        }
    }
    Log::write(err);
    return Status::Fail(err);
}

// Runs the removal hooks of every object of a scene that is about to be deleted. Objects that
// hooks move out of it (under a survivor, say) are deleted here; the rest go with the scene.
void Engine::closeScene(Scene& scene) {
    scene.closing_ = true;
    // The whole scene goes at once: no hook sees a part of it as still staying, and all of it
    // is deactivated before the first OnDestroy.
    for (const auto& o : scene.objects_) {
        if (!o) {
            continue; // the place of one that has gone
        }
        o->destroyed_ = true;
        for (const auto& c : o->components_) {
            c->doomed_ = true;
        }
    }
    Teardown td;
    for (;;) {
        std::vector<GameObject*> roots;
        for (GameObject* r : scene.roots_) {
            if (!td.seen(*r)) {
                roots.push_back(r);
            }
        }
        if (roots.empty()) {
            break;
        }
        tearDown(td, roots, true);
    }
    std::vector<GameObject*> escaped;
    for (GameObject* o : td.done) {
        if (o->scene_ != &scene) {
            escaped.push_back(o);
        }
    }
    deleteObjects(escaped);
    purgeStoppedRoutines();
    if (StepOrder* order = orderOf(scene)) {
        order->invalidate();
    }
}

int SceneManager::activeBuildIndex() {
    return Engine::current().activeScene().buildIndex();
}

} // namespace platform
