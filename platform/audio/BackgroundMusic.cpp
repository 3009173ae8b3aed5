/*
 * Keeps one music object alive across scene loads through a shared reference that the first
 * surviving object claims in Awake. Later claimants silence their source and destroy themselves,
 * and the holder gives the reference up when it is destroyed.
 */
#include "platform/audio/BackgroundMusic.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace platform {

COIL_REGISTER_COMPONENT(BackgroundMusic)

Ref<BackgroundMusic> BackgroundMusic::instance_;

void BackgroundMusic::Reflect(TypeBuilder<BackgroundMusic>& t) {
    t.field("surviveSceneChanges", &BackgroundMusic::surviveSceneChanges);
}

bool BackgroundMusic::isDuplicate() const {
    // The second test gives the right answer even before Awake has set the flag, for a source on
    // the same object that asks earlier.
    return duplicate_ || (surviveSceneChanges && instance_ && instance_.get() != this);
}

void BackgroundMusic::Awake() {
    if (!surviveSceneChanges) {
        return;
    }
    if (isDuplicate()) {
        // The music of an earlier scene plays on; this copy must stay silent until it goes.
        duplicate_ = true;
        if (AudioSource* source = GetComponent<AudioSource>()) {
            // Prevents a start when the source is enabled later; Stop deals with one already
            // playing.
            source->playOnAwake = false;
            source->Stop();
        }
        Destroy(gameObject());
        return;
    }
    instance_ = this;
    DontDestroyOnLoad(*gameObject().root());
}

void BackgroundMusic::OnEnable() {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) {
        return;
    }
    if (duplicate_) {
        source->Stop();
        return;
    }
    source->loop = true;
    // The source may have started the music itself, and Play would restart it from the beginning.
    if (!source->isPlaying()) {
        source->Play();
    }
}

void BackgroundMusic::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the music still playing.
    if (instance_.get() == this) {
        instance_.reset();
    }
}

} // namespace platform
