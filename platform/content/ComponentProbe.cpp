/*
 * Decides whether a component class can be put in a reference field, or in the elements of a list
 * of references. Identical classes are accepted at once; otherwise the assignment is tried on
 * temporary objects and the answer remembered under a mutex.
 */
#include "platform/content/ComponentProbe.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"

#include <map>
#include <mutex>

namespace platform::content {

namespace {

// Strips nested lists: a list of lists of references yields the reference type.
const FieldType& leaf(const FieldType& type) {
    const FieldType* t = &type;
    while (t->kind == FieldKind::List && t->element) {
        t = t->element.get();
    }
    return *t;
}

bool tryAssign(const TypeInfo& owner, const FieldInfo& field, const TypeInfo& candidate) {
    // The scene needs an engine, so one is made if none exists; declared first, it is destroyed
    // after the scene.
    std::unique_ptr<Engine> scratchEngine;
    if (!Engine::exists()) {
        scratchEngine = std::make_unique<Engine>();
    }
    bool fits = false;
    {
        // A scene that is never activated: no hook of either component runs.
        Scene scratch(Engine::current(), -1, "");
        scratch.BeginBuild();
        GameObject& object = scratch.CreateObject("probe");
        object.AddComponent(candidate.create());
        std::unique_ptr<Component> holder = owner.create();
        void* address = field.address(*holder);
        const FieldType* t = &field.type;
        while (t->kind == FieldKind::List && t->element) {
            // A new list may have no element to assign to, so each level gets one and the address
            // moves down to it.
            t->resize(address, 1);
            address = t->at(address, 0);
            t = t->element.get();
        }
        fits = t->assignComponent && t->assignComponent(address, object);
    }
    return fits;
}

} // namespace

bool ComponentProbe::fits(const TypeInfo& owner, const FieldInfo& field,
                          const TypeInfo& candidate) {
    const FieldType& target = leaf(field.type);
    if (target.kind != FieldKind::ComponentRef) {
        return false;
    }
    if (target.refType == candidate.type) {
        return true;
    }
    static std::mutex mutex;
    static std::map<std::pair<const FieldType*, const TypeInfo*>, bool> known;
    std::lock_guard<std::mutex> lock(mutex);
    // The key is a pair of addresses, so both descriptions must stay in place while the process
    // runs.
    auto key = std::make_pair(&target, &candidate);
    if (auto it = known.find(key); it != known.end()) {
        return it->second;
    }
    bool result = tryAssign(owner, field, candidate);
    known[key] = result;
    return result;
}

} // namespace platform::content
