/*
 * Reads and writes one flag through SaveStore; only Get checks what is stored, while the other
 * methods pass straight to the store.
 */
#include "level/SavedBool.hpp"

#include "level/SaveKeys.hpp"
#include "platform/storage/SaveStore.hpp"

#include <variant>

using platform::SaveStore;

bool SavedBool::Get() const {
    const auto entry = SaveStore::Find(name_);
    if (!entry) {
        return default_;
    }
    // get_if gives null for an entry of another kind, so a stored float is repaired just like an
    // int 2.
    const int* value = std::get_if<int>(&entry->value);
    if (value && (*value == 0 || *value == 1)) {
        return *value == 1;
    }
    (void)SaveStore::SetBool(name_, default_);
    SaveKeys::ReportRepair(name_, SaveKeys::Describe(entry->value), "not 0 or 1",
                           default_ ? "1" : "0");
    return default_;
}

void SavedBool::Set(bool value) const {
    (void)SaveStore::SetBool(name_, value);
}

bool SavedBool::Has() const {
    return SaveStore::HasKey(name_);
}

void SavedBool::Delete() const {
    (void)SaveStore::DeleteKey(name_);
}
