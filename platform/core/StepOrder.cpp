#include "platform/core/StepOrder.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <algorithm>

namespace platform {

namespace {
// Beyond this many removed objects (or components) a rebuild is cheaper than erasing each.
constexpr std::size_t kInPlaceRemovals = 8;

// Removed objects are most often recent spawns, near the end: look for each from the back.
template <class T> void eraseAll(std::vector<T*>& list, const std::vector<const void*>& gone) {
    for (const void* item : gone) {
        auto it = std::find(list.rbegin(), list.rend(), static_cast<const T*>(item));
        if (it != list.rend()) {
            list.erase(std::next(it).base());
        }
    }
}
} // namespace

void StepOrder::invalidate() {
    dirty_ = true;
    clearPending();
}

void StepOrder::clearPending() {
    for (GameObject* root : pending_) {
        root->orderPending_ = false;
    }
    pending_.clear();
}

void StepOrder::appendRoot(GameObject& root) {
    if (dirty_ || root.orderPending_) {
        return;
    }
    root.orderPending_ = true;
    pending_.push_back(&root);
}

bool StepOrder::pending(const GameObject& object) {
    const GameObject* top = &object;
    while (top->parent()) {
        top = top->parent();
    }
    return top->orderPending_;
}

void StepOrder::removing(const std::vector<GameObject*>& objects) {
    if (objects.empty()) {
        return;
    }
    // Removed roots that were never walked need no erasing.
    std::erase_if(pending_, [&objects](GameObject* root) {
        if (std::find(objects.begin(), objects.end(), root) != objects.end()) {
            root->orderPending_ = false;
            return true;
        }
        return false;
    });
    if (dirty_) {
        return;
    }
    std::vector<const void*> gone;
    std::vector<const void*> goneComponents;
    for (GameObject* o : objects) {
        gone.push_back(o);
        for (const auto& c : o->components()) {
            goneComponents.push_back(c.get());
        }
    }
    if (gone.size() > kInPlaceRemovals || goneComponents.size() > kInPlaceRemovals) {
        invalidate();
        return;
    }
    eraseAll(objects_, gone);
    eraseAll(fixed_, goneComponents);
    eraseAll(update_, goneComponents);
    eraseAll(late_, goneComponents);
}

void StepOrder::add(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->orderIndex_ = nextIndex_++;
        objects_.push_back(o);
        for (const auto& c : o->components_) {
            if (c->stepHooks_ & kStepFixedUpdate) {
                fixed_.push_back(c.get());
            }
            if (c->stepHooks_ & kStepUpdate) {
                update_.push_back(c.get());
            }
            if (c->stepHooks_ & kStepLateUpdate) {
                late_.push_back(c.get());
            }
        }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
            stack.push_back(*it);
        }
    }
}

void StepOrder::sync(const Scene& scene) {
    if (dirty_) {
        clearPending();
        objects_.clear();
        fixed_.clear();
        update_.clear();
        late_.clear();
        nextIndex_ = 0;
        for (GameObject* root : scene.roots()) {
            add(*root);
        }
        dirty_ = false;
        return;
    }
    // Pending roots are still the last ones of the top level, in the order they came: anything
    // that moves them marks the order for a rebuild.
    for (GameObject* root : pending_) {
        root->orderPending_ = false;
        add(*root);
    }
    pending_.clear();
}

} // namespace platform
