#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

// Keeps the music of its object's AudioSource going: the source loops, and it plays whenever
// the object is shown. With `surviveSceneChanges` the object is kept through scene loads and
// the music carries on; a second music object that arrives with a later scene then removes
// itself at once, so exactly one plays. Without it (the default) each scene's own music object
// starts and stops with its scene.
class BackgroundMusic : public Component {
public:
    static void Reflect(TypeBuilder<BackgroundMusic>& t);

    bool surviveSceneChanges = false;

    // The music object kept across scenes, if any.
    static BackgroundMusic* instance() { return instance_.get(); }

    // A later copy while the kept music plays: it removes itself and never sounds.
    bool isDuplicate() const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    static Ref<BackgroundMusic> instance_;
    bool duplicate_ = false;
};

} // namespace platform
