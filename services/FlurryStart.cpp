/*
 * Brings the Flurry client up and then feeds it events. Start builds the client first, then
 * describes the user, then sends one plain and one timed event, while the level methods share a
 * single sender. The client is looked up again at each use, and without one both Start and the
 * sender do nothing.
 */
#include "services/FlurryStart.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/services/FlurryService.hpp"
#include "platform/services/OutsideServices.hpp"
#include "platform/services/ServiceSettings.hpp"

COIL_REGISTER_COMPONENT(FlurryStart)

void FlurryStart::Reflect(platform::TypeBuilder<FlurryStart>&) {}

// The key is read at construction, so it is in place before Start hands it to Build.
FlurryStart::FlurryStart()
    : FLURRY_API_KEY(platform::ServiceSettings::current().value("flurryApiKey")) {}

void FlurryStart::Awake() {
    instance = this;
}

void FlurryStart::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void FlurryStart::Start() {
    platform::FlurryService* flurry = platform::OutsideServices::flurry();
    if (!flurry) {
        return;
    }
    platform::FlurryOptions options;
    options.crashReporting = true;
    options.logEnabled = true;
    options.logLevel = platform::FlurryLogLevel::Verbose;
    options.messaging = true;
    // Build carries the options and the key; the version, user and event calls below come after it
    // so that they reach a built client.
    flurry->Build(options, FLURRY_API_KEY);
    platform::Log::write("AgentVersion: " + std::to_string(flurry->GetAgentVersion()));
    platform::Log::write("ReleaseVersion: " + flurry->GetReleaseVersion());
    flurry->SetAge(36);
    flurry->SetGender(platform::FlurryGender::Female);
    flurry->SetReportLocation(true);
    flurry->SetRegisteredUser("True");

    const platform::ServiceSettings& settings = platform::ServiceSettings::current();
    const std::string& plain = settings.value("flurryStartEvent");
    const std::string& timed = settings.value("flurryTimedStartEvent");
    platform::Log::write(platform::flurryRecordStatusName(flurry->LogEvent(plain)));
    // The last argument, true, makes the event timed: it runs until EndTimedEvent is called with
    // the same name.
    platform::Log::write(platform::flurryRecordStatusName(
        flurry->LogEvent(timed, {{"Author", "Flurry"}, {"Status", "Registered"}}, true)));
    flurry->EndTimedEvent(timed);
}

void FlurryStart::report(const char* event, const std::string& level) {
    // Timed events that are never ended: the service closes them with the session.
    if (platform::FlurryService* flurry = platform::OutsideServices::flurry()) {
        flurry->LogEvent(event, {{"LevelName: ", level}}, true);
    }
}

void FlurryStart::LevelStarted(const std::string& LevelNumber) {
    report("LevelStarted", LevelNumber);
}

void FlurryStart::LevelCompleted(const std::string& LevelNumber) {
    report("LevelCompleted", LevelNumber);
}

void FlurryStart::LevelFailed(const std::string& LevelNumber) {
    report("LevelFailed", LevelNumber);
}
