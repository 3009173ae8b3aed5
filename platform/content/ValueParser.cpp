/*
 * Converts JSON values to plain C++ types, returning either the value or a failure whose text
 * names what was expected. The elements of vectors, rotations and colour arrays go through number,
 * so its range check holds for them too; hex colours take a separate route. The functions keep no
 * state between calls.
 */
#include "platform/content/ValueParser.hpp"

#include "platform/core/MathUtil.hpp"
#include "platform/core/TypeInfo.hpp"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

namespace platform::content {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool hexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        return false;
    }
    float parts[4] = {1.f, 1.f, 1.f, 1.f};
    // Each pass reads two digits: "#ff8000" gives 255, 128 and 0, stored as 1, about 0.502 and 0,
    // while alpha keeps its preset 1. Nine characters fill alpha as well.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hexDigit(s[1 + i * 2]);
        int lo = hexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

} // namespace

Result<bool> ValueParser::boolean(const Json& j) {
    if (!j.is_boolean()) {
        return Status::Fail(fieldKindName(FieldKind::Bool));
    }
    return j.get<bool>();
}

Result<int> ValueParser::integer(const Json& j) {
    // Unsigned is tested first because is_number_integer is true for unsigned numbers too, and a
    // value above INT64_MAX would wrap in the signed read. Out-of-range numbers fail instead of
    // being narrowed, and 3.0 is refused as a float.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT_MAX)) {
            return static_cast<int>(u);
        }
    } else if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) {
            return static_cast<int>(v);
        }
    }
    return Status::Fail(fieldKindName(FieldKind::Int));
}

Result<float> ValueParser::number(const Json& j) {
    if (j.is_number()) {
        double d = j.get<double>();
        // 1e300 is finite as a double but fits no float, so it fails here before the cast.
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX)) {
            return static_cast<float>(d);
        }
    }
    return Status::Fail(fieldKindName(FieldKind::Float));
}

Result<glm::vec4> ValueParser::vector(const Json& j, int n) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(n)) {
        return Status::Fail(vectorExpected(n));
    }
    glm::vec4 v(0.f);
    for (int i = 0; i < n; ++i) {
        Result<float> x = number(j[static_cast<std::size_t>(i)]);
        if (!x) {
            return Status::Fail(vectorExpected(n));
        }
        v[i] = x.value();
    }
    return v;
}

Result<glm::quat> ValueParser::quaternion(const Json& j) {
    const Status wrong = Status::Fail(fieldKindName(FieldKind::Quat));
    if (!j.is_array()) {
        return wrong;
    }
    if (j.size() == 3) {
        Result<glm::vec4> v = vector(j, 3);
        if (!v) {
            return wrong;
        }
        return quatFromEuler(glm::vec3(v.value()));
    }
    Result<glm::vec4> r = vector(j, 4);
    if (!r) {
        return wrong;
    }
    const glm::vec4& v = r.value();
    // Squares are summed in double: a component of 1e30 squares to 1e60, which would overflow a
    // float.
    double length = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                              static_cast<double>(v.z) * v.z + static_cast<double>(v.w) * v.w);
    // A length near zero leaves nothing usable to divide by, so [0, 0, 0, 0] fails.
    if (!(length > 1e-6) || !std::isfinite(length)) {
        return wrong;
    }
    // The constructor takes w first, while the JSON array has it last.
    return glm::quat(static_cast<float>(v.w / length), static_cast<float>(v.x / length),
                     static_cast<float>(v.y / length), static_cast<float>(v.z / length));
}

Result<Color> ValueParser::color(const Json& j) {
    const Status wrong = Status::Fail(fieldKindName(FieldKind::Color));
    Color out;
    if (j.is_string()) {
        if (!hexColor(j.get_ref<const std::string&>(), out)) {
            return wrong;
        }
        return out;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        return wrong;
    }
    Result<glm::vec4> r = vector(j, static_cast<int>(j.size()));
    if (!r) {
        return wrong;
    }
    glm::vec4 v = r.value();
    // vector leaves the missing fourth element at 0, which would make a three-number colour fully
    // transparent.
    if (j.size() == 3) {
        v.a = 1.f;
    }
    for (int i = 0; i < 4; ++i) {
        if (v[i] < 0.f || v[i] > 1.f) {
            return wrong;
        }
    }
    return Color(v.r, v.g, v.b, v.a);
}

std::string ValueParser::describe(const Json& j) {
    constexpr std::size_t kLimit = 40;
    // The replace handler keeps dump from throwing on a string with invalid UTF-8.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() <= kLimit) {
        return s;
    }
    // 37 bytes plus the three dots make 40; backing up to the start of a character can only
    // shorten that.
    std::size_t cut = kLimit - 3;
    // Never cut inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return s.substr(0, cut) + "...";
}

std::string ValueParser::vectorExpected(int n) {
    return "an array of " + std::to_string(n) + " numbers";
}

} // namespace platform::content
