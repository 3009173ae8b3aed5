#pragma once

#include "platform/core/TypeInfo.hpp"

namespace platform::content {

// Tells whether a component class fits a component reference field: the same class, or one
// derived from the field's class. Reflection knows classes only by their type index, so a
// derived class is found out once by trying the assignment on scratch objects; the answer is
// kept for the life of the process.
class ComponentProbe {
public:
    static bool fits(const TypeInfo& owner, const FieldInfo& field, const TypeInfo& candidate);
};

} // namespace platform::content
