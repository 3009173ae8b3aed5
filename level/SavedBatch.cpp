/*
 * Queues each change as a key name with a value, or with nullopt for a delete, and hands the whole
 * list to the store in one SetMany call.
 */
#include "level/SavedBatch.hpp"

#include "level/SavedFloat.hpp"
#include "level/SavedInt.hpp"

#include <string>

SavedBatch& SavedBatch::Set(const SavedInt& key, int value) {
    changes_.push_back({std::string(key.name()), platform::SaveStore::Value(value)});
    return *this;
}

SavedBatch& SavedBatch::Set(const SavedFloat& key, float value) {
    changes_.push_back({std::string(key.name()), platform::SaveStore::Value(value)});
    return *this;
}

SavedBatch& SavedBatch::Delete(const SavedInt& key) {
    changes_.push_back({std::string(key.name()), std::nullopt});
    return *this;
}

void SavedBatch::Commit() {
    platform::SaveStore::SetMany(changes_);
    changes_.clear();
}
