#include "platform/core/StepOrder.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <algorithm>

namespace platform {

namespace {
// The places of `gone` in `list`, a list in order-index order whose entries belong to objects
// (several entries may share one): found by halving, and checked to be the very object's, as an
// object that was never walked keeps the index of another. `ownerOf` gives the object of an
// entry and `indexOf` the order index of an object (the index is a private of the objects,
// which the order alone reads).
template <class T, class OwnerOf, class IndexOf>
void placesOf(const std::vector<T*>& list, const std::vector<GameObject*>& gone, OwnerOf ownerOf,
              IndexOf indexOf, std::vector<std::size_t>& out) {
    for (const GameObject* o : gone) {
        const std::size_t index = indexOf(o);
        auto it = std::lower_bound(list.begin(), list.end(), index, [&](T* item, std::size_t i) {
            return indexOf(ownerOf(item)) < i;
        });
        for (; it != list.end() && indexOf(ownerOf(*it)) == index; ++it) {
            if (ownerOf(*it) == o) {
                out.push_back(static_cast<std::size_t>(it - list.begin()));
            }
        }
    }
}

// Removes the entries at `places` (in any order), keeping the order of the rest.
template <class T> void eraseAt(std::vector<T*>& list, std::vector<std::size_t>& places) {
    if (places.empty()) {
        return;
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::size_t kept = places.front();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::size_t from = places[i] + 1;
        const std::size_t to = i + 1 < places.size() ? places[i + 1] : list.size();
        for (std::size_t j = from; j < to; ++j) {
            list[kept++] = list[j];
        }
    }
    list.resize(kept);
    places.clear();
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
    // Each removed object sits in the lists at its order index: it and its components are
    // erased where they are, which costs the same however many objects the scene holds.
    std::vector<std::size_t> places;
    const auto indexOf = [](const GameObject* o) { return o->orderIndex_; };
    placesOf(
        objects_, objects, [](GameObject* o) { return o; }, indexOf, places);
    eraseAt(objects_, places);
    for (std::vector<Component*>* list : {&fixed_, &update_, &late_}) {
        placesOf(
            *list, objects, [](Component* c) { return c->gameObject_; }, indexOf, places);
        eraseAt(*list, places);
    }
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
