#pragma once

#include <type_traits>

namespace platform {

class Component;

// The per-step hooks a component class actually declares. The frame walks only the components
// that have a hook, so ten thousand idle objects cost nothing in the steps they do not use.
enum StepHook : unsigned {
    kStepUpdate = 1u << 0,
    kStepLateUpdate = 1u << 1,
    kStepFixedUpdate = 1u << 2,
    kAllStepHooks = kStepUpdate | kStepLateUpdate | kStepFixedUpdate,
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
    return hooks;
}

} // namespace platform
