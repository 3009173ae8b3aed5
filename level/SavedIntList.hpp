#pragma once

#include <string_view>
#include <vector>

// One integer-list key of the saved-progress store (Base64 of a marked block of 32-bit
// integers). An absent key reads as an empty list; a list that does not decode is logged by the
// store and read as empty, and is left in place.
class SavedIntList {
public:
    explicit constexpr SavedIntList(std::string_view name) : name_(name) {}

    constexpr std::string_view name() const { return name_; }

    std::vector<int> Get() const;
    // The stored list without the elements outside [lo, hi], a range only the running game
    // knows (the level numbers of this build), with one log line when any were dropped. The
    // stored list is left as it is.
    std::vector<int> GetIn(int lo, int hi) const;
    void Set(const std::vector<int>& values) const;
    bool Has() const;
    void Delete() const;

private:
    std::string_view name_;
};
