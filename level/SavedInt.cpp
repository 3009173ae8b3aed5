/*
 * Reads and writes one int key through SaveStore, checking on reads and not in Set. Get repairs
 * against the key's own range; GetIn adds a narrower range from the caller and writes to the store
 * only when the key's own rules are broken.
 */
#include "level/SavedInt.hpp"

#include "level/SaveKeys.hpp"
#include "platform/storage/SaveStore.hpp"

#include <algorithm>
#include <string>
#include <variant>

using platform::SaveStore;

namespace {

std::string rangeText(long long lo, long long hi) {
    return "outside " + std::to_string(lo) + " to " + std::to_string(hi);
}

} // namespace

// Expects a value that already failed allows(), so one not below min_ must be above max_. With
// Clamp and a range of 0 to 10, -3 becomes 0 and 25 becomes 10.
int SavedInt::repaired(long long value, int absent) const {
    if (repair_ == Repair::Clamp) {
        return value < min_ ? min_ : max_;
    }
    return absent;
}

int SavedInt::Get(int absent) const {
    const auto entry = SaveStore::Find(name_);
    if (!entry) {
        return absent;
    }
    const int* value = std::get_if<int>(&entry->value);
    if (value && allows(*value)) {
        return *value;
    }
    const std::string read = SaveKeys::Describe(entry->value);
    const std::string why = value ? rangeText(min_, max_) : "not an int";
    // A value of another kind has no nearest int, so it becomes the absent value even under Clamp.
    const int used = value ? repaired(*value, absent) : absent;
    (void)SaveStore::SetInt(name_, used);
    SaveKeys::ReportRepair(name_, read, why, std::to_string(used));
    return used;
}

int SavedInt::GetIn(int lo, int hi, int fallback) const {
    const auto entry = SaveStore::Find(name_);
    const int* value = entry ? std::get_if<int>(&entry->value) : nullptr;
    if (!entry) {
        if (default_ >= lo && default_ <= hi) {
            return default_;
        }
        SaveKeys::ReportRepair(name_, std::to_string(default_) + " (not saved)", rangeText(lo, hi),
                               std::to_string(fallback));
        return fallback;
    }
    if (value && allows(*value) && *value >= lo && *value <= hi) {
        return *value;
    }
    const std::string read = SaveKeys::Describe(entry->value);
    // With a key range of 0 to 100 and a caller range of 1 to 20, a stored 50 stays and a stored
    // 200 is overwritten. A fallback the key does not allow is returned but not stored.
    if ((!value || !allows(*value)) && allows(fallback)) {
        // Wrong for every build: the value the game goes on with replaces it.
        (void)SaveStore::SetInt(name_, fallback);
    }
    SaveKeys::ReportRepair(name_, read,
                           value ? rangeText(std::max(lo, min_), std::min(hi, max_)) : "not an int",
                           std::to_string(fallback));
    return fallback;
}

void SavedInt::Set(int value) const {
    (void)SaveStore::SetInt(name_, value);
}

bool SavedInt::Has() const {
    return SaveStore::HasKey(name_);
}

void SavedInt::Delete() const {
    (void)SaveStore::DeleteKey(name_);
}
