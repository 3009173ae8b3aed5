/*
 * Stores the reflection tables of component classes and looks them up by name or by C++ type, and
 * finds fields and methods by name inside a table. TypeRegistry::add builds a table and hands it
 * to insert, which fills both maps; the two find overloads then read them. The field kind wordings
 * are phrased to stand inside a longer sentence.
 */
#include "platform/core/TypeRegistry.hpp"

namespace platform {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "a boolean";
    case FieldKind::Int:
        return "an integer";
    case FieldKind::Float:
        return "a number";
    case FieldKind::String:
        return "a string";
    case FieldKind::Vec2:
        return "an array of 2 numbers";
    case FieldKind::Vec3:
        return "an array of 3 numbers";
    case FieldKind::Vec4:
        return "an array of 4 numbers";
    case FieldKind::Quat:
        return "an array of 3 Euler angles in degrees or 4 quaternion numbers (x, y, z, w)";
    case FieldKind::Color:
        return "a colour: an array of 3 or 4 numbers in 0..1, or a \"#rrggbb\" or \"#rrggbbaa\" "
               "string";
    case FieldKind::ObjectRef:
        return "a path to an object of the scene";
    case FieldKind::ComponentRef:
        return "a path to an object with the component";
    case FieldKind::Template:
        return "the name of a template";
    case FieldKind::Asset:
        return "the name of an asset";
    case FieldKind::List:
        return "an array";
    }
    // Reached only by a value outside the enumerators, since the switch covers them all.
    return "a value";
}

// A linear search in declaration order, so the first of two fields with the same name wins.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view methodName) const {
    for (const auto& m : methods) {
        if (m.name == methodName) {
            return &m;
        }
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on the first call, so classes registering from static initialisers in other .cpp files
    // find it ready whatever order those run in.
    static TypeRegistry registry;
    return registry;
}

// byName_ owns the table and byType_ only borrows its address, so the raw pointer is taken, and
// the type and name read, before ownership moves.
const TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    const TypeInfo* raw = info.get();
    byType_[info->type] = raw;
    byName_[info->name] = std::move(info);
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Comes out sorted by name, because byName_ is an ordered map.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) {
        out.push_back(info.get());
    }
    return out;
}

} // namespace platform
