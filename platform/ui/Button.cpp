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

struct Resolved {
    Component* component = nullptr;
    const MethodInfo* method = nullptr;
};

// "Component.Method" on `target`, or an error text.
Resolved resolve(GameObject* target, const std::string& spec, std::string& error) {
    if (!target) {
        error = "handler target is missing";
        return {};
    }
    const auto dot = spec.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size()) {
        error = "handler \"" + spec + "\" is not Component.Method";
        return {};
    }
    const std::string typeName = spec.substr(0, dot);
    const std::string methodName = spec.substr(dot + 1);
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    if (!info) {
        error = "handler \"" + spec + "\": no component " + typeName;
        return {};
    }
    const MethodInfo* method = info->method(methodName);
    if (!method) {
        error = "handler \"" + spec + "\": " + typeName + " has no method " + methodName;
        return {};
    }
    Component* component = info->findOn(*target);
    if (!component) {
        error = "handler \"" + spec + "\": " + target->name() + " has no " + typeName;
        return {};
    }
    return {component, method};
}

} // namespace

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    const std::size_t n = std::min(onClickTargets.size(), onClickMethods.size());
    // Handlers may change the lists (or this button): take them as they are now.
    const auto targets = onClickTargets;
    const auto methods = onClickMethods;
    for (std::size_t i = 0; i < n; ++i) {
        std::string error;
        const Resolved r = resolve(targets[i].get(), methods[i], error);
        if (r.method) {
            r.method->invoke(*r.component);
        } else {
            Log::write("Button " + gameObject().name() + ": " + error);
        }
    }
    onClick.Invoke();
}

bool Button::AddPersistentListener(GameObject& target, const std::string& componentDotMethod) {
    std::string error;
    if (!resolve(&target, componentDotMethod, error).method) {
        return false;
    }
    onClickTargets.emplace_back(&target);
    onClickMethods.push_back(componentDotMethod);
    return true;
}

std::string Button::validateHandlers() const {
    if (onClickTargets.size() != onClickMethods.size()) {
        return "onClickTargets and onClickMethods differ in length";
    }
    for (std::size_t i = 0; i < onClickTargets.size(); ++i) {
        std::string error;
        if (!resolve(onClickTargets[i].get(), onClickMethods[i], error).method) {
            return error;
        }
    }
    return {};
}

} // namespace platform
