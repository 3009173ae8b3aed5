#pragma once

#include "platform/core/TypeInfo.hpp"

#include <map>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace platform {

// Every component class that content can name, with its reflection table. Classes register
// themselves at start-up with COIL_REGISTER_COMPONENT in their .cpp file.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    // Content names a class without its namespace ("Rigidbody", not "platform::Rigidbody"),
    // however the registration spelled it.
    template <class C> const TypeInfo& add(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        if (std::size_t colon = name.rfind("::"); colon != std::string::npos) {
            name.erase(0, colon + 2);
        }
        info->name = std::move(name);
        info->type = typeid(C);
        info->stepHooks = stepHooksOf<C>();
        info->create = [] { return std::make_unique<C>(); };
        info->findOn = [](GameObject& o) -> Component* { return o.GetComponent<C>(); };
        TypeBuilder<C> builder(*info);
        C::Reflect(builder);
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

} // namespace platform

#define COIL_CONCAT_INNER(a, b) a##b
#define COIL_CONCAT(a, b) COIL_CONCAT_INNER(a, b)
// Registers a component class under its own name; place once in the class's .cpp file.
#define COIL_REGISTER_COMPONENT(Class)                                                             \
    namespace {                                                                                    \
    [[maybe_unused]] const ::platform::TypeInfo& COIL_CONCAT(coilRegistered_, __LINE__) =          \
        ::platform::TypeRegistry::instance().add<Class>(#Class);                                   \
    }
