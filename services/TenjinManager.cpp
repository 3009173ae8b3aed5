/*
 * Connects to the Tenjin service at start and after a return to the foreground, and sends level
 * events to it. Both paths go through client(), which fetches the client anew, so the only state
 * kept is the count of resumes already acted on.
 */
#include "services/TenjinManager.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/services/AppFocus.hpp"
#include "platform/services/OutsideServices.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/TenjinClient.hpp"
#include "platform/services/TenjinService.hpp"

COIL_REGISTER_COMPONENT(TenjinManager)

void TenjinManager::Reflect(platform::TypeBuilder<TenjinManager>&) {}

namespace {

// Null when the platform has no Tenjin service; connect and send then do nothing.
platform::TenjinClient* client() {
    platform::TenjinService* tenjin = platform::OutsideServices::tenjin();
    return tenjin ? &tenjin->GetInstance(platform::ServiceSettings::current().value("tenjinApiKey"))
                  : nullptr;
}

} // namespace

void TenjinManager::connect() {
    if (platform::TenjinClient* c = client()) {
        c->SetAppStoreType(platform::TenjinAppStore::GooglePlay);
        c->Connect();
    }
}

void TenjinManager::send(const char* event, const std::string& level) {
    if (platform::TenjinClient* c = client()) {
        c->SendEvent(event, level);
    }
}

void TenjinManager::Start() {
    // Taken before connecting, so that the first Update does not see an old resume as new and
    // connect twice.
    resumesSeen_ = platform::AppFocus::resumes();
    connect();
}

void TenjinManager::Update() {
    // Back from the background: the session is reconnected.
    if (platform::AppFocus::resumes() != resumesSeen_) {
        // Storing the count turns several resumes between two frames into one reconnect: going
        // from 1 to 3 connects once.
        resumesSeen_ = platform::AppFocus::resumes();
        connect();
    }
}

void TenjinManager::LevelStart(const std::string& level) {
    send("LevelStart", level);
}

void TenjinManager::LevelCompleted(const std::string& level) {
    send("LevelCompleted", level);
}

void TenjinManager::LevelFailed(const std::string& level) {
    send("LevelFailed", level);
}
