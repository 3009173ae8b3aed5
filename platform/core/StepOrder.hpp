#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class Component;
class GameObject;
class Scene;

// The objects of one scene in scene order (top level in order, depth first) and, per step
// hook, the components that have it: what the frame walks and what orders the results of tag
// look-ups. Changes to the hierarchy mark it for a rebuild; the common cases of a frame, a copy
// spawned at the top level and objects removed, are applied in place, so a scene of ten
// thousand objects does not pay a full walk for each. Every object walked gets an order index
// that rises along the order, and removals in place leave the others' as they are, so in a
// synced order the lower index comes first.
class StepOrder {
public:
    // Everything is walked again before the next use.
    void invalidate();
    // `root` was added at the end of the scene's top level; anything made under it, or added to
    // it, before the next use comes along without a rebuild.
    void appendRoot(GameObject& root);
    // Whether `object` lies under a root added since the last use.
    static bool pending(const GameObject& object);
    // These objects (a closed set) are about to be deleted.
    void removing(const std::vector<GameObject*>& objects);
    // Brings the lists up to date with the scene.
    void sync(const Scene& scene);
    // Whether the next sync walks the whole scene.
    bool stale() const { return dirty_; }

    const std::vector<GameObject*>& objects() const { return objects_; }
    const std::vector<Component*>& fixedSteps() const { return fixed_; }
    const std::vector<Component*>& updates() const { return update_; }
    const std::vector<Component*>& lateUpdates() const { return late_; }

private:
    void clearPending();
    void add(GameObject& root);

    bool dirty_ = true;
    std::size_t nextIndex_ = 0; // the order index the next object walked gets
    std::vector<GameObject*> pending_;
    std::vector<GameObject*> objects_;
    std::vector<Component*> fixed_;
    std::vector<Component*> update_;
    std::vector<Component*> late_;
};

} // namespace platform
