/*
 * Ties one scene component to the Facebook client. Creation starts the client or, when it is
 * already up, logs the activation directly, and the three level methods share one private sender.
 * Each use fetches the client afresh and tests it for null, so a run without the service sends
 * nothing.
 */
#include "services/FaceBookScript.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/services/FacebookService.hpp"
#include "platform/services/OutsideServices.hpp"

COIL_REGISTER_COMPONENT(FaceBookScript)

void FaceBookScript::Reflect(platform::TypeBuilder<FaceBookScript>& t) {
    t.method("InitCallback", &FaceBookScript::InitCallback);
}

void FaceBookScript::Awake() {
    instance = this;
    platform::FacebookService* fb = platform::OutsideServices::facebook();
    if (!fb) {
        return;
    }
    if (fb->IsInitialized()) {
        fb->ActivateApp();
        return;
    }
    // Init may answer after this component is gone, so the callback holds a Ref and calls
    // InitCallback only while it still resolves.
    platform::Ref<FaceBookScript> self(this);
    fb->Init(
        [self] {
            if (FaceBookScript* s = self.get()) {
                s->InitCallback();
            }
        },
        [](bool) {});
}

void FaceBookScript::OnDestroy() {
    // A newer component may have taken over `instance`; only the current holder clears it.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void FaceBookScript::InitCallback() {
    platform::FacebookService* fb = platform::OutsideServices::facebook();
    // The callback alone does not prove success, so the client's state decides between activation
    // and the log line.
    if (fb && fb->IsInitialized()) {
        fb->ActivateApp();
    } else {
        platform::Log::write("Failed to Initialize the Facebook SDK");
    }
}

void FaceBookScript::report(const char* event, const std::string& level) {
    // An app event before the client is up would be refused; the other services still get the
    // report.
    platform::FacebookService* fb = platform::OutsideServices::facebook();
    if (fb && fb->IsInitialized()) {
        fb->LogAppEvent(event, {{"LevelName", level}});
    }
}

void FaceBookScript::LevelStarted(const std::string& LevelNumber) {
    report("LevelStarted", LevelNumber);
}

void FaceBookScript::LevelCompleted(const std::string& LevelNumber) {
    report("LevelCompleted", LevelNumber);
}

void FaceBookScript::LevelFailed(const std::string& LevelNumber) {
    report("LevelFailed", LevelNumber);
}
