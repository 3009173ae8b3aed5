#pragma once

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;

// Every component of an engine by its concrete class, whatever scene its object lies in and
// whether it is switched on or not, so that a look for one kind of component visits only the
// classes of that kind and their members, not every object. Components join when they are
// attached and leave when their object is deleted.
class ComponentIndex {
public:
    // The class slot of a component that is in no index.
    static constexpr std::size_t kNotIndexed = ~std::size_t{0};

    struct Class {
        const std::type_info* type;
        std::vector<Component*> members; // in no particular order
    };

    void add(Component& component);
    void remove(Component& component);
    // One entry per concrete class seen so far (a class whose members all left stays, empty).
    const std::vector<Class>& classes() const { return classes_; }

private:
    std::vector<Class> classes_;
};

} // namespace platform
