#pragma once

#include "platform/storage/SaveStore.hpp"

#include <vector>

class SavedFloat;
class SavedInt;

// Writes to several keys of the saved-progress store that belong to one step of play and so
// reach disk together or not at all: a purchase takes its price and records what it bought in
// one commit, so a crash between the two can neither keep the diamonds and the item nor lose
// both. Changes are made in the order given; nothing is written before Commit().
//
//     SavedBatch batch;
//     batch.Set(SaveKeys::totalDiamond, totalDiamond);
//     batch.Set(SaveKeys::UnlockIndexValue, unlockIndex);
//     batch.Commit();
class SavedBatch {
public:
    SavedBatch& Set(const SavedInt& key, int value);
    SavedBatch& Set(const SavedFloat& key, float value);
    SavedBatch& Delete(const SavedInt& key);
    bool empty() const { return changes_.empty(); }
    // Writes every change in one transaction (a failure is logged and play goes on with the
    // values in memory), then starts an empty batch.
    void Commit();

private:
    std::vector<platform::SaveStore::Change> changes_;
};
