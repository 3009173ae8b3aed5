/*
 * Works out what a built scene holds from registered type names and reflected fields, without
 * needing the component classes. of() walks the object tree twice: first to find the GameManager,
 * whose flags are then read, and again to count targets and match tags and components, because
 * some components mean a different kind when isGiantCrush is set. Both steps feed one set, which
 * drops duplicates, and the result is listed in the order of kNames. A new kind must therefore be
 * added to kNames as well, or it never reaches the output.
 */
#include "app/LevelKinds.hpp"

#include "level/GameTags.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeInfo.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

namespace app {

namespace {

using platform::Component;
using platform::GameObject;

// The kinds in the order a line lists them.
const std::vector<std::string> kNames = {
    "bonus",      "vacuum", "pole",      "ladder", "autoladder", "finishline", "gates",
    "giantcrush", "boss",   "sizebyhit", "timer",  "tutorial",   "keys",       "cage",
    "giftcage",   "gift",   "keyspawn",  "spears", "giants",     "enemysnake", "props"};

// The level's kinds that its GameManager's flags say.
const std::pair<std::string_view, std::string_view> kByFlag[] = {
    {"isBonusTypeEnabled", "bonus"},
    {"isVaccumTypeEnabled", "vacuum"},
    {"isDiammondCollect", "pole"},
    {"isLadderAvailable", "ladder"},
    {"isFinishLineEnabled", "finishline"},
    {"isGiantCrush", "giantcrush"},
    {"isBossLevel", "boss"},
    {"isSizeDecreaseByHit", "sizebyhit"},
};

// The kinds that a component says by being there, by its registered class name, so a class
// that another part of the game adds later is counted as soon as a scene holds it.
const std::pair<std::string_view, std::string_view> kByComponent[] = {
    {"Tutorial", "tutorial"},
    {"Timer", "timer"},
    {"BossLevelBehaviour", "boss"},
    {"BossPredictedFight", "boss"},
    {"BossCrushScript", "boss"},
    {"GiantSpear", "boss"},
    {"GiftInterstitial", "gift"},
    {"KeySpawnScript", "keyspawn"},
    {"LadderScript", "ladder"},
    {"ladderAutoScript", "autoladder"},
    {"bridge", "gates"},
    {"SpearThrow", "spears"},
    {"EnemySnake", "enemysnake"},
    {"EnemySnakeFollow", "enemysnake"},
    {"PingPong", "props"},
    {"Rotate", "props"},
    {"BillBoard", "props"},
    {"Explosion", "props"},
    {"RigidToKinem", "props"},
    {"SkullSound", "props"},
    {"AutoDestroy", "props"},
    {"DisableT", "props"},
    {"DisableText", "props"},
};

// Null when the component has no type info, no field of that name, or a field of another kind. The
// kind test is what makes the callers' casts of the raw address valid.
const platform::FieldInfo* fieldOf(const Component& c, std::string_view name,
                                   platform::FieldKind kind) {
    const platform::TypeInfo* type = c.typeInfo();
    const platform::FieldInfo* f = type ? type->field(name) : nullptr;
    return f && f->type.kind == kind ? f : nullptr;
}

// A missing flag reads as false, the same as one that is switched off.
bool boolField(Component& c, std::string_view name) {
    const platform::FieldInfo* f = fieldOf(c, name, platform::FieldKind::Bool);
    return f && *static_cast<const bool*>(f->address(c));
}

// Keeps "no such field" apart from a stored 0, which a plain float could not do.
std::optional<float> floatField(Component& c, std::string_view name) {
    const platform::FieldInfo* f = fieldOf(c, name, platform::FieldKind::Float);
    if (!f) {
        return std::nullopt;
    }
    return *static_cast<const float*>(f->address(c));
}

std::size_t listSize(Component& c, std::string_view name) {
    const platform::FieldInfo* f = fieldOf(c, name, platform::FieldKind::List);
    return f && f->type.size ? f->type.size(f->address(c)) : 0;
}

// Visits depth first, each parent before its children. The lambda goes through std::function
// because it has to call itself.
void forEachObject(const platform::Scene& scene, const std::function<void(GameObject&)>& fn) {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        fn(o);
        for (GameObject* child : o.children()) {
            walk(*child);
        }
    };
    for (GameObject* root : scene.roots()) {
        walk(*root);
    }
}

// A component without type info gets an empty name, which matches no entry of the tables.
std::string_view typeName(const Component& c) {
    return c.typeInfo() ? std::string_view(c.typeInfo()->name) : std::string_view();
}

} // namespace

const std::vector<std::string>& LevelKinds::names() {
    return kNames;
}

LevelKinds LevelKinds::of(const platform::Scene& scene) {
    LevelKinds out;
    // The start scene is not searched at all, so its targets stay 0 and its time limit stays
    // empty.
    if (scene.buildIndex() == 0) {
        out.kinds = {"start"};
        return out;
    }
    // The GameManager's flags first: the finishes that the end object serves depend on them.
    Component* level = nullptr;
    // The first GameManager in walk order wins; the walk still runs to its end, but later ones are
    // ignored.
    forEachObject(scene, [&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (!level && typeName(*c) == "GameManager") {
                level = c.get();
            }
        }
    });
    // Views are enough here, as the kinds inserted are string literals that outlive the set.
    std::set<std::string_view> found;
    const bool giantCrush = level && boolField(*level, "isGiantCrush");
    if (level) {
        for (const auto& [flag, kind] : kByFlag) {
            if (boolField(*level, flag)) {
                found.insert(kind);
            }
        }
        // A filled gate list counts as gates even when no bridge component is in the scene.
        if (listSize(*level, "gateList") > 0) {
            found.insert("gates");
        }
    }

    const std::string_view holders[] = {GameTags::Target, GameTags::FirstSession,
                                        GameTags::SeccondSession, GameTags::ThirdSession};
    std::set<std::string_view> counted;
    forEachObject(scene, [&](GameObject& o) {
        for (std::string_view tag : holders) {
            // The tag test must come before the insert, or the first object visited would use up
            // every tag. Only the first holder of a tag counts: two Target holders with 5 and 3
            // children give 5, while a Target with 5 and a FirstSession with 4 give 9.
            if (o.CompareTag(tag) && counted.insert(tag).second) {
                out.targets += static_cast<int>(o.childCount());
            }
        }
        if (o.CompareTag(GameTags::Key)) {
            found.insert("keys");
        }
        for (const auto& component : o.components()) {
            Component& c = *component;
            const std::string_view name = typeName(c);
            for (const auto& [type, kind] : kByComponent) {
                if (name == type) {
                    found.insert(kind);
                }
            }
            // If the first Timer has no readable "timer" field, the limit stays empty and the next
            // Timer is tried.
            if (name == "Timer" && !out.timeLimit) {
                out.timeLimit = floatField(c, "timer");
            } else if (name == "CageCrush") {
                found.insert(boolField(c, "isGift") ? "giftcage" : "cage");
            } else if (name == "DiamondScript") {
                found.insert(giantCrush ? "giantcrush" : "pole");
            } else if (name == "WayPoint") {
                found.insert(giantCrush ? "giantcrush" : "autoladder");
            } else if (name == "CrushScript") {
                // Separate tests, not a chain, since one CrushScript can add several kinds: with
                // isGiant and isBoss set it adds both "giants" and "boss".
                if (boolField(c, "isThrowSpear")) {
                    found.insert("spears");
                }
                if (boolField(c, "isGiant")) {
                    found.insert("giants");
                }
                if (boolField(c, "isBoss")) {
                    found.insert("boss");
                }
            }
        }
    });
    // Walking kNames rather than the set fixes the order: keys, props and boss come out as boss,
    // keys, props, however they were found.
    for (const std::string& kind : kNames) {
        if (found.count(kind)) {
            out.kinds.push_back(kind);
        }
    }
    if (out.kinds.empty()) {
        out.kinds = {"plain"};
    }
    return out;
}

} // namespace app
