/*
 * Groups objects into one list per tag, and each object remembers its position there in tagSlot_,
 * so neither joining nor leaving searches a list.
 */
#include "platform/core/TagIndex.hpp"

#include "platform/core/GameObject.hpp"

namespace platform {

void TagIndex::add(GameObject& object) {
    auto it = byTag_.find(std::string_view(object.tag_));
    if (it == byTag_.end()) {
        it = byTag_.emplace(object.tag_, std::vector<GameObject*>{}).first;
    }
    object.tagSlot_ = it->second.size();
    it->second.push_back(&object);
}

// The list is found through the object's current tag_, so this must run before the tag changes. An
// object not at its recorded slot is left alone.
void TagIndex::remove(GameObject& object) {
    auto it = byTag_.find(std::string_view(object.tag_));
    if (it == byTag_.end()) {
        return;
    }
    std::vector<GameObject*>& list = it->second;
    const std::size_t slot = object.tagSlot_;
    if (slot >= list.size() || list[slot] != &object) {
        return;
    }
    // The last one takes the freed place, so leaving costs the same however many share a tag.
    list[slot] = list.back();
    // Removing B from {A, B, C} gives {A, C}, and C's slot drops from 2 to 1.
    list[slot]->tagSlot_ = slot;
    list.pop_back();
}

const std::vector<GameObject*>* TagIndex::find(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() || it->second.empty() ? nullptr : &it->second;
}

} // namespace platform
