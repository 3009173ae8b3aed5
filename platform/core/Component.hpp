#pragma once

#include "platform/core/Collision.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/StepHooks.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class Engine;
class GameObject;
struct TypeInfo;

// A behaviour attached to a scene object. The engine calls its hooks:
//   Awake        on creation, when its object is first active in the hierarchy
//   OnEnable     on activation (object active in hierarchy and component enabled)
//   OnDisable    on deactivation
//   Start        once, before its first per-frame step, and only while enabled
//   Update       every frame; LateUpdate after every frame's steps
//   FixedUpdate  every fixed physics step
//   OnTriggerEnter / OnCollisionEnter when a contact begins
//   OnDestroy    when its object is removed (or its scene dropped), after OnDisable
// A disabled component, or one on a hidden object, gets no steps and no contact entries.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Whether the class declares the hook (see StepHooks.hpp); a class whose hooks are not
    // known counts as declaring every one.
    bool declares(StepHook hook) const { return (stepHooks_ & hook) != 0; }

    // The reflection table, when the class is registered (null otherwise).
    const TypeInfo* typeInfo() const { return typeInfo_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnDestroy() {}

    // Runs the named method of this component after `seconds` of game time. Never cancelled:
    // it still runs when the component is off or its object hidden, and is dropped only with
    // the removed object. Several calls of the same name all run.
    void Invoke(std::string_view method, float seconds);

    // Starts a timed routine; it runs at once up to its first wait. Hiding the object stops it
    // for good; switching only the component off does not.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

protected:
    template <class T> T* GetComponent() const;

private:
    friend class ComponentIndex;
    friend class Engine;
    friend class GameObject;
    friend class StepOrder;

    // Whether the frame runs its per-step hooks; reads only the component's own flags, which
    // keeps the walk over every component of a scene cheap.
    bool ticking() const { return started_ && active_ && !doomed_; }

    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    unsigned stepHooks_ = kAllStepHooks; // which hooks of StepHooks.hpp the class has
    bool enabled_ = true;
    bool awoken_ = false;
    bool active_ = false; // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool doomed_ = false; // its object is marked for removal
    // Its class's place in the engine's ComponentIndex (none yet: ComponentIndex::kNotIndexed)
    // and its own place among that class's members.
    std::size_t indexClass_ = ~std::size_t{0};
    std::size_t indexSlot_ = 0;
};

} // namespace platform

#include "platform/core/GameObject.hpp"

template <class T> T* platform::Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
