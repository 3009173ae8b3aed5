#pragma once

#include "platform/content/ContentCache.hpp"
#include "platform/content/Json.hpp"
#include "platform/content/ScenePlan.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FaultList;
}

namespace platform::content {

// Turns the JSON of one scene or template file into a ScenePlan, recording every fault it
// finds. Two passes: the objects with their components (template instances copied in and
// overridden), then the field values, once every object a path may name exists.
class PlanCompiler {
public:
    PlanCompiler(ContentCache& cache, std::string file, FaultList& faults);

    // {"objects": [ ... ]}
    void compileScene(const Json& doc, ScenePlan& plan);
    // One object, the template's root; `name` is the template's name (its root's default name).
    void compileTemplate(const Json& doc, const std::string& name, ScenePlan& plan);

    // The templates that Template fields named, to be checked by the caller.
    const std::vector<NamedTemplate>& named() const { return named_; }

private:
    struct Site {
        int object;
        const TypeInfo* owner;
        const FieldInfo* field;
        int base;
    };

    int object(const Json& spec, int parent, int base, const std::string& fallbackName, int depth);
    int instance(const Json& name, int parent, const std::string& where);
    bool property(int index, const std::string& key, const Json& value);
    void components(int index, const Json& list, int base);
    void component(int index, const std::string& key, const Json& fields, int base);
    void overrides(int root, const Json& list, int depth);
    void children(int index, const Json& list, int base, int depth);
    void resolve();
    void checkRequired();
    bool value(const Json& j, const FieldType& type, PlanValue& out, const Site& site,
               const std::string& label);
    int find(std::string_view path, int base, std::string& why) const;
    int findBelow(int root, std::string_view path) const;

    std::string where(int index) const;
    void fault(int index, std::string_view what);
    PlanObject& at(int index) { return plan_->objects[static_cast<std::size_t>(index)]; }
    const PlanObject& at(int index) const {
        return plan_->objects[static_cast<std::size_t>(index)];
    }

    ContentCache& cache_;
    std::string file_;
    FaultList& faults_;
    ScenePlan* plan_ = nullptr;
    bool inTemplate_ = false;
    std::vector<NamedTemplate> named_;
};

} // namespace platform::content
