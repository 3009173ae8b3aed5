#pragma once

#include "platform/content/Json.hpp"
#include "platform/core/ObjectTemplate.hpp"
#include "platform/core/TypeInfo.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace platform {
class Asset;
class GameObject;
class Scene;
} // namespace platform

namespace platform::content {

// A field value, checked and ready to write. References hold the index of their target in the
// plan; -1 (and `none`) means nothing is written and the field keeps its default.
struct PlanValue {
    bool none = false;
    bool b = false;
    int i = 0;
    float f = 0.f;
    glm::vec4 v{0.f};
    glm::quat q{1.f, 0.f, 0.f, 0.f};
    Color color;
    std::string s;
    int object = -1;
    ObjectTemplate tmpl;
    Asset* asset = nullptr;
    std::vector<PlanValue> list;
};

struct PlanField {
    const FieldInfo* info = nullptr;
    PlanValue value;
    // While a file is compiled: the JSON still to be read into `value`, and the object that
    // relative paths in it start from (-1: the top level).
    const Json* raw = nullptr;
    int base = -1;
};

struct PlanComponent {
    std::string key; // as written: the type name, or "Type#2" for a second one
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<PlanField> fields;
};

struct PlanObject {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    int parent = -1;
    std::vector<int> children;
    std::vector<PlanComponent> components;
};

// The checked content of a scene or template file: objects with their components and field
// values, references already resolved to objects of the plan. Building it cannot fail, so a
// scene is either built whole or (when its plan has faults) not at all.
class ScenePlan {
public:
    std::vector<PlanObject> objects;
    std::vector<int> roots; // top-level objects, in file order

    // Creates every object under `parent` (or at the top level) in file order, depth first,
    // then their components, then the field values. Runs no hook when `scene` is building.
    // Returns the objects made for the roots.
    std::vector<GameObject*> build(Scene& scene, GameObject* parent = nullptr) const;

    // Appends a copy of `other` (a template) whose root goes under `parent`; returns the index
    // of the copy's root.
    int append(const ScenePlan& other, int parent);
    // "Canvas/WinPanel" for the object at `index`.
    std::string pathOf(int index) const;
    std::size_t componentCount() const;
};

} // namespace platform::content
