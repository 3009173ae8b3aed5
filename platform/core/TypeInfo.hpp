#pragma once

#include "platform/core/Asset.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/StepHooks.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace platform {

class Component;
class GameObject;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Color,
    ObjectRef,    // Ref<GameObject>
    ComponentRef, // Ref<SomeComponent>
    Template,     // ObjectTemplate
    Asset,        // SomeAsset* (owned by the asset library)
    List,         // std::vector<one of the above>
};

const char* fieldKindName(FieldKind kind);

// How a field's value is laid out and assigned; content loading writes through it.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    // Asset kind for Asset.
    std::string typeName;
    // Component class for ComponentRef (its registered name comes from the TypeRegistry).
    std::type_index refType = typeid(void);
    // ComponentRef: finds the component of the referenced type on an object and assigns it.
    std::function<bool(void* field, GameObject& target)> assignComponent;
    // Asset: checks the asset's kind and assigns it.
    std::function<bool(void* field, Asset* asset)> assignAsset;
    // List: element type and access.
    std::shared_ptr<FieldType> element;
    std::function<std::size_t(const void* field)> size;
    std::function<void(void* field, std::size_t n)> resize;
    std::function<void*(void* field, std::size_t index)> at;
};

// The values content may give a number field, stated by the component with the field:
//   t.field("speed", &CameraFollow::speed, FieldRange::atLeast(0))
// It holds for an int or float field, for each number of a vector field and for each element
// of a list of them; a value outside it is a content fault, like a value of the wrong type.
struct FieldRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool lowIncluded = true;
    bool highIncluded = true;

    // `low` or more.
    static constexpr FieldRange atLeast(double low) {
        FieldRange r;
        r.low = low;
        return r;
    }
    // More than `low`.
    static constexpr FieldRange above(double low) {
        FieldRange r;
        r.low = low;
        r.lowIncluded = false;
        return r;
    }
    // From `low` to `high`, both included.
    static constexpr FieldRange between(double low, double high) {
        FieldRange r;
        r.low = low;
        r.high = high;
        return r;
    }

    constexpr bool contains(double v) const {
        return (lowIncluded ? v >= low : v > low) && (highIncluded ? v <= high : v < high);
    }
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(Component&)> address;
    std::optional<FieldRange> range;
    // A reference (object, component, template or asset) that a scene must set: the component
    // cannot do its work without it, so a scene that leaves it out or null is a content fault.
    bool required = false;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> invoke;
};

// The reflection table of one component class: its name, how to make one, its fields and the
// methods that can be called by name (delayed calls, animation events, button handlers).
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<Component*(GameObject&)> findOn;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Which per-step hooks the class declares (see StepHooks.hpp).
    unsigned stepHooks = kAllStepHooks;

    const FieldInfo* field(std::string_view fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;
};

template <class T> struct FieldTraits;

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T>
constexpr bool kIsNumber =
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;
template <class T> constexpr bool kTakesRange = kIsNumber<T>;
template <class T> constexpr bool kTakesRange<std::vector<T>> = kIsNumber<T>;
} // namespace detail

template <class T> FieldType makeFieldType() {
    FieldType t;
    if constexpr (std::is_same_v<T, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<T, int> ||
                         (std::is_enum_v<T> && sizeof(T) == sizeof(int))) {
        t.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        t.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        t.kind = FieldKind::Vec2;
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        t.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        t.kind = FieldKind::Vec4;
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        t.kind = FieldKind::Quat;
    } else if constexpr (std::is_same_v<T, Color>) {
        t.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<T, ObjectTemplate>) {
        t.kind = FieldKind::Template;
    } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
        t.kind = FieldKind::ObjectRef;
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        static_assert(std::is_base_of_v<Component, Target>, "Ref fields point at components");
        t.kind = FieldKind::ComponentRef;
        t.refType = typeid(Target);
        t.assignComponent = [](void* field, GameObject& target) {
            Target* c = target.GetComponent<Target>();
            if (!c) {
                return false;
            }
            *static_cast<Ref<Target>*>(field) = c;
            return true;
        };
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<Asset, std::remove_pointer_t<T>>) {
        using A = std::remove_pointer_t<T>;
        t.kind = FieldKind::Asset;
        t.typeName = A::kKind;
        t.assignAsset = [](void* field, Asset* asset) {
            auto* typed = dynamic_cast<A*>(asset);
            if (!typed) {
                return false;
            }
            *static_cast<A**>(field) = typed;
            return true;
        };
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        t.kind = FieldKind::List;
        t.element = std::make_shared<FieldType>(makeFieldType<E>());
        t.size = [](const void* field) { return static_cast<const T*>(field)->size(); };
        t.resize = [](void* field, std::size_t n) { static_cast<T*>(field)->resize(n); };
        t.at = [](void* field, std::size_t i) -> void* { return &(*static_cast<T*>(field))[i]; };
    } else {
        static_assert(sizeof(T) == 0, "unsupported field type");
    }
    return t;
}

// Written once per component class, in its Reflect function:
//   t.field("speed", &SnakeMovement::speed).method("Victory", &GameManager::Victory);
template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class T> TypeBuilder& field(std::string name, T C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = makeFieldType<T>();
        f.address = [member](Component& c) -> void* { return &(static_cast<C&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A number field (or vector, or list of them) with the values content may give it.
    template <class T> TypeBuilder& field(std::string name, T C::*member, FieldRange range) {
        static_assert(detail::kTakesRange<T>,
                      "a range is for int and float fields, vectors and lists of them");
        field(std::move(name), member);
        info_.fields.back().range = range;
        return *this;
    }

    // Marks the field declared last as one a scene must set (see FieldInfo::required).
    TypeBuilder& required() {
        if (!info_.fields.empty()) {
            FieldInfo& f = info_.fields.back();
            const bool isReference =
                f.type.kind == FieldKind::ObjectRef || f.type.kind == FieldKind::ComponentRef ||
                f.type.kind == FieldKind::Template || f.type.kind == FieldKind::Asset;
            f.required = isReference;
        }
        return *this;
    }

    template <class B> TypeBuilder& method(std::string name, void (B::*fn)()) {
        static_assert(std::is_base_of_v<B, C>);
        info_.methods.push_back(
            {std::move(name), [fn](Component& c) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }

    // Lets a class reuse its base class's table.
    template <class Base> TypeBuilder& inherit() {
        TypeInfo base;
        TypeBuilder<Base> b(base);
        Base::Reflect(b);
        for (auto& f : base.fields) {
            info_.fields.push_back(std::move(f));
        }
        for (auto& m : base.methods) {
            info_.methods.push_back(std::move(m));
        }
        return *this;
    }

private:
    TypeInfo& info_;
};

} // namespace platform
