#pragma once

#include "platform/content/Json.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Status.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace platform::content {

// Reads the plain value kinds from JSON, strictly: an int field takes only JSON integers, a
// float any finite number, vectors exactly their number of elements. Shared by scene fields and
// asset loaders, so both accept the same spellings. A value of another kind fails with what was
// expected ("an integer"), for the caller's fault line.
class ValueParser {
public:
    static Result<bool> boolean(const Json& j);
    static Result<int> integer(const Json& j);
    static Result<float> number(const Json& j);
    // An array of exactly n (2..4) numbers; the rest of the vector is 0.
    static Result<glm::vec4> vector(const Json& j, int n);
    // Euler degrees [x, y, z] or a quaternion [x, y, z, w] (normalised; not all zero).
    static Result<glm::quat> quaternion(const Json& j);
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static Result<Color> color(const Json& j);

    // The value as written, shortened for a fault line.
    static std::string describe(const Json& j);
    // "an array of 3 numbers" and the like, for the property faults of objects.
    static std::string vectorExpected(int n);
};

} // namespace platform::content
