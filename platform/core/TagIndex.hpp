#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class GameObject;

// Every object of an engine by its tag, whatever scene it lies in and whether it is active or
// not, so that a look-up by tag visits only the objects that carry the tag. Objects join when
// they are made, move with every change of tag and leave when they are deleted.
class TagIndex {
public:
    void add(GameObject& object);
    void remove(GameObject& object);
    // The objects carrying `tag`, in no particular order; null when there are none.
    const std::vector<GameObject*>* find(std::string_view tag) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> byTag_;
};

} // namespace platform
