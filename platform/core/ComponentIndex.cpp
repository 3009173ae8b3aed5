#include "platform/core/ComponentIndex.hpp"

#include "platform/core/Component.hpp"

namespace platform {

void ComponentIndex::add(Component& component) {
    const std::type_info& type = typeid(component);
    // A scene holds a few dozen classes: a look along them is as quick as a hash. A class has
    // one type record in the program, so the records' addresses tell; only a class not found so
    // is compared by name (a record from elsewhere may stand for a class already here).
    std::size_t slot = 0;
    while (slot < classes_.size() && classes_[slot].type != &type) {
        ++slot;
    }
    if (slot == classes_.size()) {
        slot = 0;
        while (slot < classes_.size() && *classes_[slot].type != type) {
            ++slot;
        }
    }
    if (slot == classes_.size()) {
        classes_.push_back({&type, {}});
    }
    std::vector<Component*>& members = classes_[slot].members;
    component.indexClass_ = slot;
    component.indexSlot_ = members.size();
    members.push_back(&component);
}

void ComponentIndex::remove(Component& component) {
    const std::size_t slot = component.indexClass_;
    if (slot >= classes_.size()) {
        return;
    }
    std::vector<Component*>& members = classes_[slot].members;
    const std::size_t at = component.indexSlot_;
    if (at >= members.size() || members[at] != &component) {
        return;
    }
    // The last one takes the freed place, so leaving costs the same however many there are.
    members[at] = members.back();
    members[at]->indexSlot_ = at;
    members.pop_back();
    component.indexClass_ = kNotIndexed;
}

} // namespace platform
