/*
 * Turns the JSON of a scene or a template into a plan: a flat array of objects that refer to each
 * other by index. A first pass walks the nested JSON, appends the objects and keeps a pointer to
 * each raw field value; resolve() then parses those values, so a path may name an object written
 * later in the file. A template instance joins the same array from its own compiled plan, and the
 * values written at the instance replace what came with it. Faults are collected while the walk
 * goes on with what it can still read. The JSON document has to stay alive and unchanged until
 * resolve() has run, because the fields point into it.
 */
#include "platform/content/PlanCompiler.hpp"

#include "platform/content/ComponentProbe.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/content/PlanRules.hpp"
#include "platform/content/ValueParser.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform::content {

namespace {

// A template root's own values start paths from the root itself.
constexpr int kSelf = -2;
// Deeper nesting than any real scene; keeps hostile files from exhausting the stack.
constexpr int kMaxDepth = 128;

std::string indexed(std::string_view name, std::size_t i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// Null means the key is absent; a key holding JSON null still gives a pointer. The result points
// into `object` and lives no longer than it.
const Json* member(const Json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Goes through describe() so that names in a fault are written the same way as the values next to
// them.
std::string quote(std::string_view s) {
    return ValueParser::describe(Json(std::string(s)));
}

// The registered name of a component class, or its C++ name without namespaces.
std::string className(std::type_index type) {
    if (const TypeInfo* info = TypeRegistry::instance().find(type)) {
        return info->name;
    }
    // The demangler returns a malloc'd buffer, which is why std::free is the deleter. If it fails,
    // the raw type name is used instead.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// " (did you mean \"speed\"?)" when one candidate is a small typo away from `name`.
template <class Names> std::string suggestion(std::string_view name, const Names& candidates) {
    // Edit distance ignoring case, in one row of memory. After round i, row[j] is the number of
    // single-character insertions, removals or changes between the first i characters of `a` and
    // the first j of `b`.
    auto distance = [](std::string_view a, std::string_view b) {
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) {
            row[j] = j;
        }
        for (std::size_t i = 1; i <= a.size(); ++i) {
            // Holds the previous round's row[j - 1], which the inner loop has already overwritten
            // by the time `change` needs it.
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                std::size_t up = row[j];
                // The casts matter: std::tolower is undefined for negative values, which a plain
                // char of non-ASCII text can have.
                std::size_t change =
                    diagonal + (std::tolower(static_cast<unsigned char>(a[i - 1])) !=
                                std::tolower(static_cast<unsigned char>(b[j - 1])));
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, change});
                diagonal = up;
            }
        }
        return row[b.size()];
    };
    // Short names get one edit, longer ones two, since two edits would turn a short name into
    // almost anything. "sped" has four characters and is one edit from "speed", so it is
    // suggested.
    const std::size_t limit = name.size() < 5 ? 1 : 2;
    std::string best;
    std::size_t bestDistance = limit + 1;
    for (const auto& candidate : candidates) {
        std::string_view c = candidate;
        // The difference in length is a lower bound on the distance, so such a candidate cannot
        // win and the table need not be built.
        if (c.size() > name.size() + limit || name.size() > c.size() + limit) {
            continue;
        }
        std::size_t d = distance(name, c);
        // Strictly less, so the first of several equally close candidates is kept.
        if (d < bestDistance) {
            bestDistance = d;
            best = std::string(c);
        }
    }
    return best.empty() ? std::string() : " (did you mean " + quote(best) + "?)";
}

std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> out;
    for (const auto& f : type.fields) {
        out.push_back(f.name);
    }
    return out;
}

std::vector<std::string> componentNames() {
    std::vector<std::string> out;
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        out.push_back(t->name);
    }
    return out;
}

// "0 or more", "above 0", "0 to 1", "at most 1", "below 1".
std::string rangeText(const FieldRange& range) {
    auto number = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        return std::string(buffer);
    };
    // An infinite bound counts as no bound and is left out of the text.
    const bool low = std::isfinite(range.low);
    const bool high = std::isfinite(range.high);
    if (low && high && range.lowIncluded && range.highIncluded) {
        return number(range.low) + " to " + number(range.high);
    }
    // Half-open and one-sided ranges are put together from parts: 0 excluded with 1 included reads
    // "above 0, at most 1".
    std::string out;
    if (low) {
        out = range.lowIncluded ? number(range.low) + " or more" : "above " + number(range.low);
    }
    if (high) {
        out += out.empty() ? "" : ", ";
        out += range.highIncluded ? "at most " + number(range.high) : "below " + number(range.high);
    }
    return out.empty() ? "any number" : out;
}

// Serves only to suggest a key after a typo. object() and property() decide which keys are
// accepted, so a new key has to be added there and here.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                            "position", "rotation", "scale",    "components",
                                            "children", "template", "overrides"};

} // namespace

PlanCompiler::PlanCompiler(ContentCache& cache, std::string file, FaultList& faults)
    : cache_(cache), file_(std::move(file)), faults_(faults) {}

// The order of steps is fixed: all objects must exist before paths resolve, and checkRequired()
// reads the null flags that resolve() sets.
void PlanCompiler::compileScene(const Json& doc, ScenePlan& plan) {
    plan_ = &plan;
    inTemplate_ = false;
    const Json* objects = doc.is_object() ? member(doc, "objects") : nullptr;
    if (!objects || !objects->is_array()) {
        faults_.add(file_, "", "a scene file holds {\"objects\": [...]}");
        return;
    }
    // Unknown keys are reported but do not stop the objects from being compiled.
    for (const auto& item : doc.items()) {
        if (item.key() != "objects") {
            faults_.add(file_, "", "unknown key " + quote(item.key()));
        }
    }
    for (std::size_t i = 0; i < objects->size(); ++i) {
        // The first -1 means no parent. The second is the path base: it stands for the top level,
        // so relative paths start among the scene's root objects.
        object((*objects)[i], -1, -1, indexed("", i), 0);
    }
    resolve();
    checkRequired();
    // Whole-scene rules look at a scene whose every value could be read.
    if (faults_.empty()) {
        std::vector<PlanRuleFault> found;
        PlanRules::run(plan, found);
        for (const PlanRuleFault& f : found) {
            // A negative object index marks a fault of the scene as a whole, which has no object
            // path.
            faults_.addField(file_, f.object >= 0 ? where(f.object) : std::string(), f.field,
                             f.expected);
        }
    }
}

// Leaves out the required-field check and the scene rules that compileScene() runs. With kSelf as
// base, paths start at the root object once its index is known.
void PlanCompiler::compileTemplate(const Json& doc, const std::string& name, ScenePlan& plan) {
    plan_ = &plan;
    inTemplate_ = true;
    if (!doc.is_object()) {
        faults_.add(file_, "", "a template file holds one object, the template's root");
        return;
    }
    object(doc, -1, kSelf, name, 0);
    resolve();
}

std::string PlanCompiler::where(int index) const {
    return plan_->pathOf(index);
}

void PlanCompiler::fault(int index, std::string_view what) {
    faults_.add(file_, where(index), what);
}

// ---------------------------------------------------------------------------------------------
// Objects

int PlanCompiler::object(const Json& spec, int parent, int base, const std::string& fallbackName,
                         int depth) {
    // Names the object in faults raised before it has an index. Later faults use where(), which
    // reads the names held in the plan.
    auto path = [&](std::string_view name) {
        return parent < 0 ? std::string(name) : where(parent) + "/" + std::string(name);
    };
    if (!spec.is_object()) {
        faults_.add(file_, path(fallbackName),
                    "an object was expected, not " + ValueParser::describe(spec));
        return -1;
    }
    // object() and children() call each other once per level, so this bounds the stack. Depth 128
    // still passes; 129 is a fault.
    if (depth > kMaxDepth) {
        faults_.add(file_, path(fallbackName),
                    "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return -1;
    }
    const Json* name = member(spec, "name");
    const Json* tmpl = member(spec, "template");
    // The label is the written name, else the template's name, else the fallback, such as "[3]"
    // for the fourth entry of a list.
    std::string display = fallbackName;
    if (name && name->is_string()) {
        display = name->get<std::string>();
    } else if (tmpl && tmpl->is_string()) {
        display = tmpl->get<std::string>();
    }

    // -1 covers both "no template" and "template failed". In the second case a plain object takes
    // its place, so the remaining keys and children are still checked.
    int index = tmpl ? instance(*tmpl, parent, path(display)) : -1;
    const bool isInstance = index >= 0;
    if (!isInstance) {
        index = static_cast<int>(plan_->objects.size());
        // Growing the array can move every object, so references into it must not be held across
        // this call. The code goes back through at(index) instead.
        plan_->objects.emplace_back();
        at(index).parent = parent;
        at(index).name = display;
        if (parent >= 0) {
            at(parent).children.push_back(index);
        } else {
            plan_->roots.push_back(index);
        }
    }
    // Values written here start relative paths from the innermost template root.
    const int own = isInstance || base == kSelf ? index : base;

    if (name) {
        if (name->is_string()) {
            // For an instance this renames the root that came from the template. Without "name",
            // that root keeps the name it already has.
            at(index).name = name->get<std::string>();
        } else {
            fault(index, "name: a string, not " + ValueParser::describe(*name));
        }
    } else if (!tmpl && base != kSelf) {
        fault(index, "an object needs a \"name\"");
    }

    // Children wait until the other keys are done. Overrides are therefore looked up among the
    // template's own objects, before the children added at this instance exist.
    const Json* kids = nullptr;
    for (const auto& item : spec.items()) {
        const std::string& key = item.key();
        const Json& v = item.value();
        // property() also returns true for a known key with a bad value, because it has reported
        // that fault itself.
        if (key == "name" || key == "template" || property(index, key, v)) {
            continue;
        }
        if (key == "components") {
            // For an instance `own` is its root, so "Door/Handle" starts among the instance's
            // children. For a plain object it is the inherited base, so the same path does not
            // start at the object holding the component.
            components(index, v, own);
        } else if (key == "children") {
            kids = &v;
        } else if (key == "overrides") {
            if (!tmpl) {
                fault(index, "overrides: only a template instance has overrides");
            } else if (isInstance) {
                // When the template failed, overrides are skipped silently: instance() has already
                // reported the cause, and there is nothing for the paths to match.
                overrides(index, v, depth);
            }
        } else {
            fault(index, "unknown key " + quote(key) + suggestion(key, kObjectKeys));
        }
    }
    if (kids) {
        children(index, *kids, own, depth);
    }
    return index;
}

int PlanCompiler::instance(const Json& name, int parent, const std::string& where) {
    if (!name.is_string()) {
        faults_.add(file_, where,
                    "template: the name of a template, not " + ValueParser::describe(name));
        return -1;
    }
    const std::string& n = name.get_ref<const std::string&>();
    TemplateEntry* entry = cache_.findTemplate(n);
    if (!entry) {
        faults_.add(file_, where, "unknown template " + quote(n));
        return -1;
    }
    // Catches cycles: if A places B and B places A, the inner lookup of A finds it still
    // compiling. Without this test the two would compile each other without end.
    if (entry->state == TemplateEntry::State::Compiling) {
        faults_.add(file_, where, "template " + quote(n) + " contains itself");
        return -1;
    }
    cache_.compile(*entry);
    // Exactly one root is required, because the caller treats the returned index as the whole
    // instance.
    if (entry->state != TemplateEntry::State::Ready || !entry->plan ||
        entry->plan->roots.size() != 1) {
        // The template's own faults go first, then one line that says where it was placed.
        faults_.append(entry->faults);
        faults_.add(file_, where, "template " + quote(n) + " has faults");
        return -1;
    }
    return plan_->append(*entry->plan, parent);
}

// Returns whether the key is a property at all, not whether its value was good. A bad value is
// reported and leaves the object's former value in place, for an instance the template's.
bool PlanCompiler::property(int index, const std::string& key, const Json& v) {
    auto wrong = [&](std::string_view expected) {
        fault(index, key + ": " + std::string(expected) + ", not " + ValueParser::describe(v));
    };
    // This reference stays valid because nothing in this method adds objects to the plan.
    PlanObject& o = at(index);
    if (key == "tag") {
        if (v.is_string()) {
            o.tag = v.get<std::string>();
        } else {
            wrong("a string");
        }
    } else if (key == "layer") {
        Result<int> layer = ValueParser::integer(v);
        if (layer && layer.value() >= 0 && layer.value() <= 31) {
            o.layer = layer.value();
        } else {
            wrong("an integer in 0..31");
        }
    } else if (key == "active") {
        Result<bool> active = ValueParser::boolean(v);
        if (active) {
            o.active = active.value();
        } else {
            wrong(active.message());
        }
    } else if (key == "position" || key == "scale") {
        // The parser is asked for three numbers but returns a vec4; the conversion to vec3 drops
        // the fourth.
        Result<glm::vec4> p = ValueParser::vector(v, 3);
        if (p) {
            (key == "position" ? o.position : o.scale) = glm::vec3(p.value());
        } else {
            wrong(p.message());
        }
    } else if (key == "rotation") {
        Result<glm::quat> q = ValueParser::quaternion(v);
        if (q) {
            o.rotation = q.value();
        } else {
            wrong(q.message());
        }
    } else {
        return false;
    }
    return true;
}

void PlanCompiler::components(int index, const Json& list, int base) {
    if (!list.is_object()) {
        fault(index, "components: an object of components by type name, not " +
                         ValueParser::describe(list));
        return;
    }
    for (const auto& item : list.items()) {
        component(index, item.key(), item.value(), base);
    }
}

void PlanCompiler::component(int index, const std::string& key, const Json& fields, int base) {
    auto& list = at(index).components;
    std::size_t ci = 0;
    // Matches the whole key, "#2" included. A component that came with a template is found here
    // and changed in place, so an override does not add a second one.
    while (ci < list.size() && list[ci].key != key) {
        ++ci;
    }
    if (ci == list.size()) {
        // "AudioSource#2" is a second AudioSource.
        std::string typeName = key.substr(0, key.find('#'));
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) {
            fault(index,
                  "unknown component " + quote(typeName) + suggestion(typeName, componentNames()));
            return;
        }
        PlanComponent pc;
        pc.key = key;
        pc.type = type;
        list.push_back(std::move(pc));
    }
    // Taken only after the push_back, which may have moved the list's elements.
    PlanComponent& pc = list[ci];
    if (!fields.is_object()) {
        fault(index,
              pc.key + ": an object of fields by name, not " + ValueParser::describe(fields));
        return;
    }
    for (const auto& item : fields.items()) {
        const std::string& fieldName = item.key();
        const FieldInfo* info = pc.type->field(fieldName);
        // "enabled" switches the component itself unless its type registers a field of that name,
        // which then takes precedence.
        if (!info && fieldName == "enabled") {
            Result<bool> enabled = ValueParser::boolean(item.value());
            if (enabled) {
                pc.enabled = enabled.value();
            } else {
                faults_.addField(file_, where(index), pc.key + ".enabled",
                                 enabled.message() + ", not " +
                                     ValueParser::describe(item.value()));
            }
            continue;
        }
        if (!info) {
            faults_.addField(file_, where(index), pc.key + "." + fieldName,
                             "no such field" + suggestion(fieldName, fieldNames(*pc.type)));
            continue;
        }
        // A field that already has an entry reuses it, so a value written at an instance replaces
        // the template's and there is one entry per field.
        PlanField* slot = nullptr;
        for (auto& f : pc.fields) {
            if (f.info == info) {
                slot = &f;
            }
        }
        if (!slot) {
            pc.fields.emplace_back();
            slot = &pc.fields.back();
            slot->info = info;
        }
        // Drops the template's parsed value, so that nothing of it, such as a null flag, survives
        // next to the new one.
        slot->value = PlanValue();
        // Only the address is kept; parsing waits for resolve(), when every object a path could
        // name is in the plan.
        slot->raw = &item.value();
        // The base belongs to the place where the value was written, so a replaced value also
        // replaces the start of its path.
        slot->base = base;
    }
}

void PlanCompiler::overrides(int root, const Json& list, int depth) {
    if (!list.is_object()) {
        fault(root, "overrides: an object of paths inside the template, not " +
                        ValueParser::describe(list));
        return;
    }
    for (const auto& item : list.items()) {
        const std::string& path = item.key();
        int target = findBelow(root, path);
        if (target < 0) {
            fault(root, "overrides: " + quote(path) + " names no object of the template");
            continue;
        }
        const Json& entry = item.value();
        if (!entry.is_object()) {
            fault(target,
                  "overrides " + quote(path) + ": an object, not " + ValueParser::describe(entry));
            continue;
        }
        // Added children wait for the other keys, so faults about them show the target's new name
        // if this entry renames it.
        const Json* kids = nullptr;
        for (const auto& e : entry.items()) {
            const std::string& key = e.key();
            const Json& v = e.value();
            if (key == "name") {
                if (v.is_string()) {
                    at(target).name = v.get<std::string>();
                } else {
                    fault(target, "name: a string, not " + ValueParser::describe(v));
                }
            } else if (property(target, key, v)) {
                continue;
            } else if (key == "components") {
                // The base is the instance's root, not the target, so all paths written in
                // overrides start at the same object.
                components(target, v, root);
            } else if (key == "children") {
                kids = &v;
            } else {
                // Any other key is taken as a component name, so "Light": {...} works without a
                // "components" wrapper. A misspelled property is therefore reported as an unknown
                // component.
                component(target, key, v, root);
            }
        }
        if (kids) {
            // children() adds one more level, so objects added here count as two levels deeper
            // than the instance, whatever the length of the override path.
            children(target, *kids, root, depth + 1);
        }
    }
}

void PlanCompiler::children(int index, const Json& list, int base, int depth) {
    if (!list.is_array()) {
        fault(index, "children: an array of objects, not " + ValueParser::describe(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The fallback name counts within this list only: the first entry is "[0]" even if the
        // template already gave the object two children. An entry that fails is reported and the
        // rest go on.
        object(list[i], index, base, indexed("", i), depth + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Paths

int PlanCompiler::findBelow(int root, std::string_view path) const {
    // Walks down from `root` and never leaves it, since ".." is refused. An empty path names the
    // root itself, "." parts are skipped, and a single slash at the end is accepted because the
    // loop stops there.
    int current = root;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        start = slash == std::string_view::npos ? path.size() : slash + 1;
        if (part.empty() || part == "." || part == "..") {
            if (part == ".") {
                continue;
            }
            return -1;
        }
        int next = -1;
        // Siblings may share a name; the first one in child order is taken.
        for (int c : at(current).children) {
            if (at(c).name == part) {
                next = c;
                break;
            }
        }
        if (next < 0) {
            return -1;
        }
        current = next;
    }
    return current;
}

int PlanCompiler::find(std::string_view path, int base, std::string& why) const {
    // The general reason, replaced below wherever a more exact one is known.
    why = "no such object";
    if (path.empty()) {
        why = "an empty path";
        return -1;
    }
    // -1 stands for the top level of the scene, above its roots. It is a valid place to pass
    // through but not a valid result.
    int current = base;
    if (path.front() == '/') {
        if (inTemplate_) {
            why = "a template reaches only its own objects, by paths from its root";
            return -1;
        }
        // A leading slash ignores the base and starts among the scene's roots.
        current = -1;
        path.remove_prefix(1);
        if (path.empty()) {
            return -1;
        }
    }
    std::size_t start = 0;
    // The `<=` lets a slash at the end produce one more, empty part, which is refused: "Door/"
    // fails here, though findBelow() accepts it.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty()) {
            return -1;
        }
        if (part == "..") {
            if (current < 0) {
                why = "goes above the top level";
                return -1;
            }
            // The parent of a scene root is -1, so from a root object "../Lamp" goes to the top
            // level and then finds the root named "Lamp". In a template the same step would leave
            // it and is a fault.
            current = at(current).parent;
            if (current < 0 && inTemplate_) {
                why = "goes above the template's root";
                return -1;
            }
        } else if (part != ".") {
            const std::vector<int>& among = current < 0 ? plan_->roots : at(current).children;
            int next = -1;
            for (int c : among) {
                if (at(c).name == part) {
                    next = c;
                    break;
                }
            }
            if (next < 0) {
                return -1;
            }
            current = next;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    // Reached by paths that end at the top level, such as ".." from a root object.
    if (current < 0) {
        why = "names no object";
    }
    return current;
}

// ---------------------------------------------------------------------------------------------
// Values

// Only a scene is checked: a template may leave a required reference for the scenes that place
// it to fill in, and what a scene places of it is checked there, with the scene's values.
void PlanCompiler::checkRequired() {
    for (std::size_t index = 0; index < plan_->objects.size(); ++index) {
        for (const auto& pc : plan_->objects[index].components) {
            if (!pc.type) {
                continue;
            }
            for (const FieldInfo& info : pc.type->fields) {
                if (!info.required) {
                    continue;
                }
                const PlanField* given = nullptr;
                for (const auto& field : pc.fields) {
                    // Compared by address, so the field pointers stored in the plan must point
                    // into this same type's field list.
                    if (field.info == &info) {
                        given = &field;
                    }
                }
                // No entry means the field was left out, while an entry with `none` means null was
                // written; the message tells the two apart.
                if (!given || given->value.none) {
                    faults_.addField(
                        file_, where(static_cast<int>(index)), pc.key + "." + info.name,
                        std::string(fieldKindName(info.type.kind)) +
                            (given ? " is required, not null" : " is required and was left out"));
                }
            }
        }
    }
}

void PlanCompiler::resolve() {
    // Parsing adds no objects, so the references held in these loops stay valid.
    for (std::size_t index = 0; index < plan_->objects.size(); ++index) {
        for (auto& pc : plan_->objects[index].components) {
            for (auto& field : pc.fields) {
                // Fields that came with a template were parsed when that template compiled and
                // have no raw value left. Only values written in this document are parsed here.
                if (!field.raw) {
                    continue;
                }
                Site site{static_cast<int>(index), pc.type, field.info, field.base};
                PlanValue v;
                value(*field.raw, field.info->type, v, site, pc.key + "." + field.info->name);
                field.value = std::move(v);
                // Ends the dependence on the JSON document. It also keeps a plan that is placed
                // elsewhere from having its paths parsed again.
                field.raw = nullptr;
            }
        }
    }
}

// Returns false only after a fault has been recorded, so callers need not report again. `none`
// marks an explicit null, which references, templates and assets accept here; whether one is
// required is checked separately.
bool PlanCompiler::value(const Json& j, const FieldType& type, PlanValue& out, const Site& site,
                         const std::string& label) {
    // Returns false in every case, so a failing branch can report and leave in one statement.
    auto wrong = [&](const std::string& expected, std::string_view why = {}) {
        std::string text = expected + ", not " + ValueParser::describe(j);
        if (!why.empty()) {
            text += " (" + std::string(why) + ")";
        }
        faults_.addField(file_, where(site.object), label, text);
        return false;
    };
    // Takes a parsed value, or reports what was expected.
    auto read = [&](auto parsed, auto& into) {
        if (!parsed) {
            return wrong(parsed.message());
        }
        into = std::move(parsed.value());
        return true;
    };
    // A number outside the field's range reads "a number (0 or more), not -1".
    const std::optional<FieldRange>& range = site.field->range;
    // Checks the first n numbers against the field's range; without a range everything passes.
    // List elements come here with the same site, so the range of a list field applies to each
    // number in it.
    auto inRange = [&](const std::string& expected, const double* v, int n) {
        if (!range) {
            return true;
        }
        for (int i = 0; i < n; ++i) {
            if (!range->contains(v[i])) {
                return wrong(expected + " (" + (n > 1 ? "each " : "") + rangeText(*range) + ")");
            }
        }
        return true;
    };
    switch (type.kind) {
    case FieldKind::Bool:
        return read(ValueParser::boolean(j), out.b);
    case FieldKind::Int: {
        if (!read(ValueParser::integer(j), out.i)) {
            return false;
        }
        const double v = out.i;
        return inRange(fieldKindName(type.kind), &v, 1);
    }
    case FieldKind::Float: {
        if (!read(ValueParser::number(j), out.f)) {
            return false;
        }
        const double v = out.f;
        return inRange(fieldKindName(type.kind), &v, 1);
    }
    case FieldKind::String:
        if (!j.is_string()) {
            return wrong(fieldKindName(type.kind));
        }
        out.s = j.get<std::string>();
        return true;
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4: {
        const int n = type.kind == FieldKind::Vec2 ? 2 : type.kind == FieldKind::Vec3 ? 3 : 4;
        if (!read(ValueParser::vector(j, n), out.v)) {
            return false;
        }
        // All four components are copied, but only the first n are checked; the others were not
        // given in the JSON.
        const double v[4] = {out.v.x, out.v.y, out.v.z, out.v.w};
        return inRange(fieldKindName(type.kind), v, n);
    }
    case FieldKind::Quat:
        return read(ValueParser::quaternion(j), out.q);
    case FieldKind::Color:
        return read(ValueParser::color(j), out.color);
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
        std::string expected =
            type.kind == FieldKind::ObjectRef
                ? (inTemplate_ ? "a path to an object of the template" : fieldKindName(type.kind))
                : "a path to an object with " + className(type.refType);
        if (j.is_null()) {
            out.none = true;
            return true;
        }
        if (!j.is_string()) {
            return wrong(expected);
        }
        std::string why;
        // Starts from the base stored with the field, which need not be the object that holds the
        // component.
        int target = find(j.get_ref<const std::string&>(), site.base, why);
        if (target < 0) {
            return wrong(expected, why);
        }
        if (type.kind == FieldKind::ComponentRef) {
            bool found = false;
            // One fitting component is enough. The plan stores only the object's index, not which
            // component matched.
            for (const auto& pc : at(target).components) {
                if (ComponentProbe::fits(*site.owner, *site.field, *pc.type)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                return wrong(expected, "it has no " + className(type.refType));
            }
        }
        out.object = target;
        return true;
    }
    case FieldKind::Template: {
        std::string expected = fieldKindName(type.kind);
        if (j.is_null()) {
            out.none = true;
            return true;
        }
        if (!j.is_string()) {
            return wrong(expected);
        }
        const std::string& name = j.get_ref<const std::string&>();
        TemplateEntry* entry = cache_.findTemplate(name);
        if (!entry) {
            return wrong(expected, "no such template");
        }
        // Takes the handle without compiling the template or looking at its state. A field may
        // therefore name the template that is being compiled, which instance() would refuse as a
        // cycle.
        out.tmpl = entry->handle;
        // Records the name together with the object and field that mention it, since its faults,
        // if it has any, are not looked at here.
        named_.push_back({name, where(site.object), label});
        return true;
    }
    case FieldKind::Asset: {
        std::string expected = "the name of an asset of kind " + type.typeName;
        if (j.is_null()) {
            out.none = true;
            return true;
        }
        if (!j.is_string()) {
            return wrong(expected);
        }
        out.asset = cache_.asset(type.typeName, j.get_ref<const std::string&>());
        if (!out.asset) {
            return wrong(expected, "no such asset");
        }
        return true;
    }
    case FieldKind::List: {
        if (!type.element) {
            return wrong(fieldKindName(type.kind));
        }
        if (!j.is_array()) {
            return wrong(fieldKindName(type.kind));
        }
        bool ok = true;
        out.list.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // The call stands before `&& ok` on purpose: the other way round, the first bad
            // element would stop the later ones from being checked. Element 2 of "points" is
            // reported as "points[2]".
            ok = value(j[i], *type.element, out.list[i], site, indexed(label, i)) && ok;
        }
        return ok;
    }
    }
    // Reached when the kind matches none of the cases above.
    return wrong("a value");
}

} // namespace platform::content
