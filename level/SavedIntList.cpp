/*
 * Reads and writes a list of ints through SaveStore. GetIn filters a copy of what Get returns and
 * writes nothing back, so a list with dropped elements is filtered and logged again on every such
 * read.
 */
#include "level/SavedIntList.hpp"

#include "level/SaveKeys.hpp"
#include "platform/storage/SaveStore.hpp"

#include <algorithm>
#include <string>

using platform::SaveStore;

namespace {

std::string listText(const std::vector<int>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i ? ", " : "") + std::to_string(values[i]);
    }
    return out + "]";
}

} // namespace

std::vector<int> SavedIntList::Get() const {
    return SaveStore::GetIntList(name_);
}

std::vector<int> SavedIntList::GetIn(int lo, int hi) const {
    const std::vector<int> stored = Get();
    std::vector<int> kept;
    kept.reserve(stored.size());
    // The order and any duplicates are kept: [7, 1, 3, 1] read with 1 to 5 gives [1, 3, 1].
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(kept),
                 [lo, hi](int v) { return v >= lo && v <= hi; });
    // Filtering can only remove elements, so equal sizes mean nothing was dropped, which also
    // covers an empty list.
    if (kept.size() != stored.size()) {
        SaveKeys::ReportRepair(name_, listText(stored),
                               "with elements outside " + std::to_string(lo) + " to " +
                                   std::to_string(hi),
                               listText(kept));
    }
    return kept;
}

void SavedIntList::Set(const std::vector<int>& values) const {
    (void)SaveStore::SetIntList(name_, values);
}

bool SavedIntList::Has() const {
    return SaveStore::HasKey(name_);
}

void SavedIntList::Delete() const {
    (void)SaveStore::DeleteKey(name_);
}
