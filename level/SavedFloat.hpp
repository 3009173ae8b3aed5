#pragma once

#include <limits>
#include <string_view>

// One float key of the saved-progress store. Reads give only finite values within the range the
// key's meaning allows; anything else (NaN, an infinity, a negative rate, a value of another
// kind) is replaced, in memory and in the store, by the default, with one log line. For the
// keys whose 0 means "not saved yet" that sends the reader down its first-use path.
class SavedFloat {
public:
    static constexpr float kMax = std::numeric_limits<float>::max();

    constexpr SavedFloat(std::string_view name, float defaultValue, float min, float max)
        : name_(name), default_(defaultValue), min_(min), max_(max) {}

    constexpr std::string_view name() const { return name_; }
    constexpr float defaultValue() const { return default_; }
    constexpr float min() const { return min_; }
    constexpr float max() const { return max_; }
    // False for NaN and the infinities, whatever the range.
    constexpr bool allows(float value) const { return value >= min_ && value <= max_; }

    // The stored value, or the default when absent.
    float Get() const;
    void Set(float value) const;
    bool Has() const;
    void Delete() const;

private:
    std::string_view name_;
    float default_;
    float min_;
    float max_;
};
