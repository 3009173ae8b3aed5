#pragma once

#include "platform/core/ComponentCast.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/StepHooks.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Component;
class Engine;
class Scene;

// A scene object: name, tag, layer, active flag, a place in the hierarchy, a transform and
// its components. Objects are owned by their scene and created through it (Scene::CreateObject,
// Engine::Instantiate); removal goes through Engine::Destroy and happens at the end of a frame.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer); // 0..31; out-of-range values are clamped

    Scene& scene() const { return *scene_; }

    // Active flag: the object's own, and whether it and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Marked for removal at the end of the frame: it gets no further hooks.
    bool isDestroyed() const { return destroyed_; }

    // Hierarchy. Children keep their order; reparenting appends at the end of the new parent.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // Keeps the world transform unless worldPositionStays is false. A null parent moves the
    // object to the top level of its scene.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const GameObject& ancestor) const;
    // Finds a descendant by a slash-separated path of names ("Body/Segment3").
    GameObject* Find(std::string_view path) const;
    GameObject* root();

    // Transform, local to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // Transform in world space.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const;

    glm::vec3 forward() const; // +z
    glm::vec3 right() const;   // +x
    glm::vec3 up() const;      // +y
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    void Translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    void Rotate(const glm::vec3& eulerDegrees); // about the object's own axes
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Changes on every transform write to this object or an ancestor; lets systems that mirror
    // transforms (physics, rendering) tell when game code moved something. A write costs the
    // same however many objects hang below: it stamps the written object alone, and a read
    // takes the latest stamp along the chain of ancestors.
    std::uint64_t transformVersion() const {
        std::uint64_t version = stamp_;
        for (const GameObject* o = parent_; o; o = o->parent_) {
            version = o->stamp_ > version ? o->stamp_ : version;
        }
        return version;
    }
    // Bumped on every transform write and layer change of any object, so a mirror of many
    // objects can tell at a glance that none of them changed since it last looked.
    static std::uint64_t writeCount() { return writeCount_; }

    // Components.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component), stepHooksOf<T>());
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = component_cast<T>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* typed = component_cast<T>(c.get())) {
                out.push_back(typed);
            }
        }
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (GameObject* c : children_) {
            if (T* found = c->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Survives scene changes (applies to a top-level object and everything under it).
    bool surviveSceneChange() const;

private:
    friend class Engine;
    friend class Scene;
    friend class StepOrder;
    friend class TagIndex;

    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* typed = component_cast<T>(c.get())) {
                out.push_back(typed);
            }
        }
        for (GameObject* c : children_) {
            c->collectInChildren<T>(out, includeInactive);
        }
    }

    // `stepHooks` is known when the concrete class is; otherwise the registry's table (or, for an
    // unregistered class, every hook) is used.
    void attach(std::unique_ptr<Component> component, std::optional<unsigned> stepHooks);
    void markTransformDirty();
    // Bring the kept world matrix and rotation up to date, parents first, in one walk up.
    const glm::mat4& refreshWorld() const;
    const glm::quat& refreshRotation() const;
    const glm::quat& inverseRotation() const;
    void refreshActiveInHierarchy(bool parentActive);
    void detachFromParent();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool removalHooksRan_ = false; // OnDisable/OnDestroy of its removal have run
    bool live_ = false;            // hooks run (false while its scene or template is being built)
    bool orderPending_ = false;    // a new top-level object its scene's order has not walked yet
    std::size_t orderIndex_ = 0;   // rises along its scene's order (set when the order walks it)
    std::size_t tagSlot_ = 0;      // its place among the objects of its tag
    std::uint64_t tornDownBy_ = 0; // the engine's teardown that took it in (0: none)
    std::size_t sceneSlot_ = 0;    // its place in its scene's list of objects
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    // writeCount_ after this object's own last transform write (so stamps only rise).
    std::uint64_t stamp_ = 0;
    mutable glm::mat4 world_{1.f};
    // The version world_ was worked out for; none at first.
    mutable std::uint64_t worldVersion_ = ~std::uint64_t{0};
    // The inverse of world_, and the version of world_ it was worked out from: game code
    // places children in their parent's frame every frame, under parents that rarely move.
    mutable glm::mat4 inverseWorld_{1.f};
    mutable std::uint64_t inverseVersion_ = ~std::uint64_t{0};
    // The world rotation and the version it was worked out for: the directions of an object
    // (forward, right) are read many times a frame, each a walk up the parents otherwise.
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable std::uint64_t rotationVersion_ = ~std::uint64_t{0};
    // The inverse of the world rotation, and its version: children are turned in their parent's
    // frame every frame (a body segment facing the one ahead), under parents that rarely turn.
    mutable glm::quat inverseRotation_{1.f, 0.f, 0.f, 0.f};
    mutable std::uint64_t inverseRotationVersion_ = ~std::uint64_t{0};
    static inline std::uint64_t writeCount_ = 0;
};

} // namespace platform
