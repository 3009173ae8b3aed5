#pragma once

#include <limits>
#include <string_view>

// One integer key of the saved-progress store: its name, what a read gives when it is absent,
// and the values its meaning allows. Reads never hand game code a value outside that range:
// a damaged or hand-edited value is repaired, in memory and in the store, with one log line
// that names the key, what was read and what is used instead. Absent keys are never an error
// and are never written by a read.
class SavedInt {
public:
    // What a value outside the range becomes.
    enum class Repair {
        Clamp,     // the nearest allowed value (amounts: a negative total becomes 0)
        ToDefault, // what the reader gets for an absent key (flags, positions, markers)
    };

    static constexpr int kMax = std::numeric_limits<int>::max();

    constexpr SavedInt(std::string_view name, int defaultValue, int min, int max,
                       Repair repair = Repair::Clamp)
        : name_(name), default_(defaultValue), min_(min), max_(max), repair_(repair) {}

    // A key that holds 1 once something happened, else 0.
    static constexpr SavedInt Flag(std::string_view name) {
        return SavedInt(name, 0, 0, 1, Repair::ToDefault);
    }

    constexpr std::string_view name() const { return name_; }
    constexpr int defaultValue() const { return default_; }
    constexpr int min() const { return min_; }
    constexpr int max() const { return max_; }
    constexpr Repair repair() const { return repair_; }
    constexpr bool allows(long long value) const { return value >= min_ && value <= max_; }

    // The stored value, or the default when absent.
    int Get() const { return Get(default_); }
    // The same with the reader's own default for an absent key.
    int Get(int absent) const;
    // The stored value when it also lies within [lo, hi], a range only the running game
    // knows (the levels of this build, the pictures of this screen); otherwise `fallback`,
    // with one log line. A value outside only this range is left in the store, as another
    // build may use it.
    int GetIn(int lo, int hi, int fallback) const;

    // Writes through to disk; a failed write is logged by the store and play goes on.
    void Set(int value) const;
    bool Has() const;
    void Delete() const;

    // a + b held to the key's range, so that crediting a total never wraps around.
    constexpr int Sum(int a, int b) const {
        const long long sum = static_cast<long long>(a) + b;
        return sum < min_ ? min_ : sum > max_ ? max_ : static_cast<int>(sum);
    }

private:
    // The value a stored `value` outside the range is replaced by, for a reader whose
    // default is `absent`.
    int repaired(long long value, int absent) const;

    std::string_view name_;
    int default_;
    int min_;
    int max_;
    Repair repair_;
};
