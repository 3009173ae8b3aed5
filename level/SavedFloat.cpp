/*
 * Reads and writes one float key through SaveStore. Get checks the kind and the range and repairs
 * what fails, while Set stores its argument unchecked, so a value outside the range is caught by
 * the next Get.
 */
#include "level/SavedFloat.hpp"

#include "level/SaveKeys.hpp"
#include "platform/storage/SaveStore.hpp"

#include <cmath>
#include <string>
#include <variant>

using platform::SaveStore;

float SavedFloat::Get() const {
    const auto entry = SaveStore::Find(name_);
    if (!entry) {
        return default_;
    }
    const float* value = std::get_if<float>(&entry->value);
    if (value && allows(*value)) {
        return *value;
    }
    std::string why = "not a float";
    if (value) {
        // allows() also fails for NaN and the infinities, so finiteness is tested first to keep
        // them from being reported as out of range.
        why = !std::isfinite(*value)
                  ? "not a finite number"
                  : "outside " + SaveKeys::Describe(min_) + " to " + SaveKeys::Describe(max_);
    }
    (void)SaveStore::SetFloat(name_, default_);
    SaveKeys::ReportRepair(name_, SaveKeys::Describe(entry->value), why,
                           SaveKeys::Describe(default_));
    return default_;
}

void SavedFloat::Set(float value) const {
    (void)SaveStore::SetFloat(name_, value);
}

bool SavedFloat::Has() const {
    return SaveStore::HasKey(name_);
}

void SavedFloat::Delete() const {
    (void)SaveStore::DeleteKey(name_);
}
