#pragma once

#include <string_view>

// One boolean key of the saved-progress store, stored as the integer 1 (true) or 0 (false).
// Any other stored value is replaced, in memory and in the store, by the default, with one
// log line.
class SavedBool {
public:
    constexpr SavedBool(std::string_view name, bool defaultValue)
        : name_(name), default_(defaultValue) {}

    constexpr std::string_view name() const { return name_; }
    constexpr bool defaultValue() const { return default_; }

    // The stored flag, or the default when absent.
    bool Get() const;
    void Set(bool value) const;
    bool Has() const;
    void Delete() const;

private:
    std::string_view name_;
    bool default_;
};
