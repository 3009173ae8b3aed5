/*
 * Turns a compiled plan into live scene objects and copies one plan into another. Plan objects
 * refer to each other by index, so build keeps a parallel table of the GameObjects it creates, and
 * append moves the copied indexes past the objects already there. build works in three passes
 * (objects, components, field values) because a field may refer to an object that comes later in
 * the plan.
 */
#include "platform/content/ScenePlan.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <cstring>

namespace platform::content {

namespace {

// Follows nested lists as well, so references inside list elements move with their objects; -1
// means no reference and stays as it is.
void shift(PlanValue& v, int offset) {
    if (v.object >= 0) {
        v.object += offset;
    }
    for (auto& e : v.list) {
        shift(e, offset);
    }
}

// Stores one value at a field's address, which must hold the C++ type that the kind stands for,
// since the casts are unchecked. made maps plan indexes to created objects.
void write(const FieldType& type, void* address, const PlanValue& v,
           const std::vector<GameObject*>& made) {
    switch (type.kind) {
    case FieldKind::Bool:
        *static_cast<bool*>(address) = v.b;
        break;
    case FieldKind::Int:
        // Enums of int size are ints to content.
        std::memcpy(address, &v.i, sizeof(int));
        break;
    case FieldKind::Float:
        *static_cast<float*>(address) = v.f;
        break;
    case FieldKind::String:
        *static_cast<std::string*>(address) = v.s;
        break;
    case FieldKind::Vec2:
        *static_cast<glm::vec2*>(address) = glm::vec2(v.v);
        break;
    case FieldKind::Vec3:
        *static_cast<glm::vec3*>(address) = glm::vec3(v.v);
        break;
    case FieldKind::Vec4:
        *static_cast<glm::vec4*>(address) = v.v;
        break;
    case FieldKind::Quat:
        *static_cast<glm::quat*>(address) = v.q;
        break;
    case FieldKind::Color:
        *static_cast<Color*>(address) = v.color;
        break;
    case FieldKind::ObjectRef:
        // Without a target the field is left alone and keeps the default its component was
        // constructed with.
        if (!v.none && v.object >= 0) {
            *static_cast<Ref<GameObject>*>(address) = made[static_cast<std::size_t>(v.object)];
        }
        break;
    case FieldKind::ComponentRef:
        if (!v.none && v.object >= 0 && type.assignComponent) {
            type.assignComponent(address, *made[static_cast<std::size_t>(v.object)]);
        }
        break;
    case FieldKind::Template:
        if (!v.none) {
            *static_cast<ObjectTemplate*>(address) = v.tmpl;
        }
        break;
    case FieldKind::Asset:
        if (!v.none && v.asset && type.assignAsset) {
            type.assignAsset(address, v.asset);
        }
        break;
    case FieldKind::List:
        // Resizing comes first because at needs an existing element to point to; each element then
        // goes through write again, so lists can nest.
        if (type.element && type.resize && type.at) {
            type.resize(address, v.list.size());
            for (std::size_t i = 0; i < v.list.size(); ++i) {
                write(*type.element, type.at(address, i), v.list[i], made);
            }
        }
        break;
    }
}

} // namespace

std::vector<GameObject*> ScenePlan::build(Scene& scene, GameObject* parent) const {
    std::vector<GameObject*> made(objects.size(), nullptr);
    // Objects, depth first in file order, so that siblings keep their order.
    std::vector<std::pair<int, GameObject*>> stack;
    // The stack hands back its last entry first, so roots and children are pushed in reverse:
    // children A, B go on as B, A and A is created first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.emplace_back(*it, parent);
    }
    std::vector<int> order;
    order.reserve(objects.size());
    while (!stack.empty()) {
        auto [index, under] = stack.back();
        stack.pop_back();
        const PlanObject& o = objects[static_cast<std::size_t>(index)];
        GameObject& go = scene.CreateObject(o.name, under);
        if (o.tag != go.tag()) {
            go.setTag(o.tag);
        }
        go.setLayer(o.layer);
        go.setLocalPosition(o.position);
        go.setLocalRotation(o.rotation);
        go.setLocalScale(o.scale);
        // Done before the second pass adds the components, so they are attached to an object that
        // is already inactive.
        if (!o.active) {
            go.SetActive(false);
        }
        made[static_cast<std::size_t>(index)] = &go;
        order.push_back(index);
        for (auto it = o.children.rbegin(); it != o.children.rend(); ++it) {
            stack.emplace_back(*it, &go);
        }
    }
    // Components, so that references between them can be set afterwards.
    std::vector<Component*> components;
    components.reserve(componentCount());
    for (int index : order) {
        const PlanObject& o = objects[static_cast<std::size_t>(index)];
        GameObject& go = *made[static_cast<std::size_t>(index)];
        for (const auto& pc : o.components) {
            Component& c = go.AddComponent(pc.type->create());
            if (!pc.enabled) {
                c.setEnabled(false);
            }
            components.push_back(&c);
        }
    }
    // Field values.
    std::size_t next = 0;
    // Must walk objects and components exactly as the pass above did, because next is the only
    // link between a plan component and the one created for it.
    for (int index : order) {
        for (const auto& pc : objects[static_cast<std::size_t>(index)].components) {
            Component& c = *components[next++];
            for (const auto& field : pc.fields) {
                write(field.info->type, field.info->address(c), field.value, made);
            }
        }
    }
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (int r : roots) {
        out.push_back(made[static_cast<std::size_t>(r)]);
    }
    return out;
}

// With 5 objects already here, index 2 of the other plan becomes 7; parents, children, object
// references and path bases all move by the same 5. The other plan needs at least one root, and
// only its first is linked to parent or to this plan's roots.
int ScenePlan::append(const ScenePlan& other, int parent) {
    const int offset = static_cast<int>(objects.size());
    objects.reserve(objects.size() + other.objects.size());
    for (const auto& source : other.objects) {
        PlanObject copy = source;
        if (copy.parent >= 0) {
            copy.parent += offset;
        }
        for (int& c : copy.children) {
            c += offset;
        }
        for (auto& pc : copy.components) {
            for (auto& field : pc.fields) {
                shift(field.value, offset);
                if (field.base >= 0) {
                    field.base += offset;
                }
            }
        }
        objects.push_back(std::move(copy));
    }
    int root = offset + other.roots.front();
    objects[static_cast<std::size_t>(root)].parent = parent;
    if (parent >= 0) {
        objects[static_cast<std::size_t>(parent)].children.push_back(root);
    } else {
        roots.push_back(root);
    }
    return root;
}

std::string ScenePlan::pathOf(int index) const {
    std::vector<const std::string*> names;
    // Collects names from the object up to its top-level ancestor, whose parent is -1, then joins
    // them in reverse; an index of -1 gives an empty path.
    for (int i = index; i >= 0; i = objects[static_cast<std::size_t>(i)].parent) {
        names.push_back(&objects[static_cast<std::size_t>(i)].name);
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) {
            out += '/';
        }
        out += **it;
    }
    return out;
}

std::size_t ScenePlan::componentCount() const {
    std::size_t n = 0;
    for (const auto& o : objects) {
        n += o.components.size();
    }
    return n;
}

} // namespace platform::content
