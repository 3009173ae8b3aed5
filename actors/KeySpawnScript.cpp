/*
 * Counts down a delay and then makes one attempt to place a key at a random spot on top of an
 * area's collider bounds. Update does all the work, and isKeySpawn turns it off after the attempt.
 */
#include "actors/KeySpawnScript.hpp"

#include "level/GameManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

COIL_REGISTER_COMPONENT(KeySpawnScript)

namespace {
// The key lies at least this far inside the area's sides, and this high above its top.
constexpr float kInset = 1.f;
constexpr float kAbove = 0.15f;
} // namespace

void KeySpawnScript::Reflect(platform::TypeBuilder<KeySpawnScript>& t) {
    t.field("keySpawnArea", &KeySpawnScript::keySpawnArea)
        .required()
        .field("keySpawnTimer", &KeySpawnScript::keySpawnTimer)
        .field("isKeySpawn", &KeySpawnScript::isKeySpawn);
}

void KeySpawnScript::Update() {
    if (isKeySpawn) {
        return;
    }
    // With the default timer of 0 the attempt comes in the first Update, since the test below only
    // waits while the timer is above 0.
    keySpawnTimer -= platform::Time::deltaTime();
    if (keySpawnTimer > 0.f) {
        return;
    }
    const platform::GameObject* area = keySpawnArea.get();
    const auto* collider = area ? area->GetComponent<platform::Collider>() : nullptr;
    const GameManager* gm = GameManager::Instance.get();
    if (collider && gm && gm->keyPrefab) {
        const platform::Bounds b = collider->bounds();
        const glm::vec3 c = b.center;
        const glm::vec3 e = b.extents;
        // The extents are half sizes, so these are offsets from the centre: a half width of 5
        // gives -4 to 4. A half size of at least 1 on both axes keeps the limits in order.
        const float x = platform::Random::Range(kInset - e.x, e.x - kInset);
        const float z = platform::Random::Range(kInset - e.z, e.z - kInset);
        // Centre plus half height is the top: a centre at 2 with a half height of 0.5 puts the key
        // at 2.65.
        platform::Instantiate(gm->keyPrefab, {c.x + x, c.y + e.y + kAbove, c.z + z});
    }
    // One key per spawner and level, placed or not.
    isKeySpawn = true;
}
