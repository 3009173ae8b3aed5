/*
 * Has AudioManager play the skull's sound when a collision begins with an object on the Ground
 * layer, and stays silent without a manager.
 */
#include "actors/SkullSound.hpp"

#include "level/GameLayers.hpp"
#include "screens/AudioManager.hpp"

#include "platform/core/Collision.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"

COIL_REGISTER_COMPONENT(SkullSound)

void SkullSound::Reflect(platform::TypeBuilder<SkullSound>& /*t*/) {}

void SkullSound::OnCollisionEnter(const platform::Collision& collision) {
    // The collision may carry no object, so that is tested before its layer is read.
    if (!collision.gameObject || collision.gameObject->layer() != GameLayers::Ground) {
        return;
    }
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->SkullHitGround();
    }
}
