#pragma once

#include <type_traits>

namespace platform {

class Component;
class GameObject;
struct Collision;

// The per-step and contact hooks a component class actually declares. The frame walks only the
// components that have a step hook, so ten thousand idle objects cost nothing in the steps they
// do not use; physics leaves the contacts of pairs that nobody on either side hears to Bullet's
// bookkeeping alone.
enum StepHook : unsigned {
    kStepUpdate = 1u << 0,
    kStepLateUpdate = 1u << 1,
    kStepFixedUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookCollisionEnter = 1u << 4,
    kAllStepHooks =
        kStepUpdate | kStepLateUpdate | kStepFixedUpdate | kHookTriggerEnter | kHookCollisionEnter,
};

// A hook counts as declared unless name lookup in C finds the base's own empty one: a hook the
// class (or a base between it and Component) declares, or one that cannot be seen from here
// (declared private or protected), is called, which is always safe.
template <class C> constexpr unsigned stepHooksOf() {
    unsigned hooks = 0;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&C::Update), void (Component::*)()>;
                  }) {
        hooks |= kStepUpdate;
    }
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>;
                  }) {
        hooks |= kStepLateUpdate;
    }
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&C::FixedUpdate), void (Component::*)()>;
                  }) {
        hooks |= kStepFixedUpdate;
    }
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&C::OnTriggerEnter),
                                              void (Component::*)(GameObject&)>;
                  }) {
        hooks |= kHookTriggerEnter;
    }
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&C::OnCollisionEnter),
                                              void (Component::*)(const Collision&)>;
                  }) {
        hooks |= kHookCollisionEnter;
    }
    return hooks;
}

} // namespace platform
