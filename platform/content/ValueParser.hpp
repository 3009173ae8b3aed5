#pragma once

#include "platform/content/Json.hpp"
#include "platform/core/Color.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace platform::content {

// Reads the plain value kinds from JSON, strictly: an int field takes only JSON integers, a
// float any finite number, vectors exactly their number of elements. Shared by scene fields and
// asset loaders, so both accept the same spellings.
class ValueParser {
public:
    static bool boolean(const Json& j, bool& out);
    static bool integer(const Json& j, int& out);
    static bool number(const Json& j, float& out);
    // An array of exactly n (2..4) numbers; the rest of `out` is left as it was.
    static bool vector(const Json& j, int n, glm::vec4& out);
    // Euler degrees [x, y, z] or a quaternion [x, y, z, w] (normalised; not all zero).
    static bool quaternion(const Json& j, glm::quat& out);
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static bool color(const Json& j, Color& out);

    // The value as written, shortened for a fault line.
    static std::string describe(const Json& j);
    // "an array of 3 numbers" and the like, for the property faults of objects.
    static std::string vectorExpected(int n);
};

} // namespace platform::content
