/*
 * Clicking turns each "Component.Method" text into a component of the target object and a
 * reflected method, invokes it, and then fires the C++ listeners. resolve() is the shared step,
 * and its callers treat a failure differently: Click() logs it and goes on,
 * AddPersistentListener() refuses the handler, and validateHandlers() returns the first one.
 * Nothing resolved is stored, so names and targets are looked up again at every click. The two
 * handler lists are paired by index.
 */
#include "platform/ui/Button.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(Button)

void Button::Reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClickTargets", &Button::onClickTargets)
        .field("onClickMethods", &Button::onClickMethods)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .method("Click", &Button::Click);
}

namespace {

// Non-owning pointers, used at once: Click() resolves each handler just before invoking it, so
// changes made by an earlier handler are taken into account.
struct Resolved {
    Component* component = nullptr;
    const MethodInfo* method = nullptr;
};

// "Component.Method" on `target`, or what is wrong with it.
Result<Resolved> resolve(GameObject* target, const std::string& spec) {
    if (!target) {
        return Status::Fail("handler target is missing");
    }
    // Splits at the last dot, so "A.B.Go" gives the type "A.B" and the method "Go". "Go", ".Go"
    // and "A." are refused, which leaves both parts non-empty for the lookups.
    const auto dot = spec.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size()) {
        return Status::Fail("handler \"" + spec + "\" is not Component.Method");
    }
    const std::string typeName = spec.substr(0, dot);
    const std::string methodName = spec.substr(dot + 1);
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    if (!info) {
        return Status::Fail("handler \"" + spec + "\": no component " + typeName);
    }
    const MethodInfo* method = info->method(methodName);
    if (!method) {
        return Status::Fail("handler \"" + spec + "\": " + typeName + " has no method " +
                            methodName);
    }
    Component* component = info->findOn(*target);
    if (!component) {
        return Status::Fail("handler \"" + spec + "\": " + target->name() + " has no " + typeName);
    }
    return Resolved{component, method};
}

} // namespace

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    // Entries beyond the shorter list are left out: three targets and two methods run two pairs.
    // validateHandlers() reports such a mismatch.
    const std::size_t n = std::min(onClickTargets.size(), onClickMethods.size());
    // Handlers may change the lists (or this button): take them as they are now.
    const auto targets = onClickTargets;
    const auto methods = onClickMethods;
    for (std::size_t i = 0; i < n; ++i) {
        const Result<Resolved> r = resolve(targets[i].get(), methods[i]);
        if (r) {
            r->method->invoke(*r->component);
        } else {
            Log::write("Button " + gameObject().name() + ": " + r.message());
        }
    }
    // Reached even when content handlers failed to resolve. The state check at the top is made
    // once, so a handler that makes the button non-interactable does not stop the rest of this
    // click.
    onClick.Invoke();
}

Status Button::AddPersistentListener(GameObject& target, const std::string& componentDotMethod) {
    // Resolved before anything is stored, so a failure leaves both lists as they were.
    if (const Result<Resolved> r = resolve(&target, componentDotMethod); !r) {
        return r.status();
    }
    onClickTargets.emplace_back(&target);
    onClickMethods.push_back(componentDotMethod);
    return Status::Ok();
}

Status Button::validateHandlers() const {
    // Has to come first: the loop below indexes onClickMethods by the length of onClickTargets.
    if (onClickTargets.size() != onClickMethods.size()) {
        return Status::Fail("onClickTargets and onClickMethods differ in length");
    }
    for (std::size_t i = 0; i < onClickTargets.size(); ++i) {
        if (const Result<Resolved> r = resolve(onClickTargets[i].get(), onClickMethods[i]); !r) {
            return r.status();
        }
    }
    return Status::Ok();
}

} // namespace platform
