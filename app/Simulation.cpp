#include "app/Simulation.hpp"

#include "app/Autopilot.hpp"
#include "app/FileLog.hpp"
#include "app/GameSetup.hpp"
#include "app/InputScript.hpp"
#include "app/PlayerSettings.hpp"

#include "level/GameManager.hpp"
#include "level/SaveKeys.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/content/ContentPrefetch.hpp"
#include "platform/content/ContentRoot.hpp"
#include "platform/content/PlanCache.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/input/KeyCode.hpp"
#include "platform/navigation/NavMeshCache.hpp"
#include "platform/render/FramePacer.hpp"
#include "platform/render/ImageFile.hpp"
#include "platform/render/ImageFileSizes.hpp"
#include "platform/render/Window.hpp"
#include "platform/services/AnalyticsLog.hpp"
#include "platform/services/AppFocus.hpp"
#include "platform/services/ServiceSettings.hpp"
#include "platform/services/ServiceSimulations.hpp"
#include "platform/storage/FolderLock.hpp"
#include "platform/storage/SaveStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GamePause.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiSystem.hpp"
#include "screens/Ui.hpp"
#include "snake/SnakeMovement.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define COIL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COIL_LEAK_CHECK 1
#endif
#endif
#ifdef COIL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace app {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int) {
    stopRequested = 1;
}

void installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// The headless runner prints the engine log as it is written.
class StdoutLog {
public:
    StdoutLog() {
        handle_ = platform::Log::addSink([](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        });
    }
    ~StdoutLog() {
        platform::Log::removeSink(handle_);
        std::fflush(stdout);
    }

private:
    int handle_;
};

platform::RuntimePlatform platformFromName(const std::string& name) {
    if (name == "android") {
        return platform::RuntimePlatform::Android;
    }
    if (name == "ios") {
        return platform::RuntimePlatform::IPhonePlayer;
    }
    return platform::RuntimePlatform::LinuxPlayer;
}

// Takes the saved-progress folder for this game and opens the store in it; the returned hold
// keeps any other game off the folder until it is dropped. In the background, the store's files
// are made and read on a thread of their own, and SaveStore::FinishOpen() says how that went.
platform::Result<platform::FolderLock> openStore(const Options& options, bool inBackground) {
    std::filesystem::path folder = options.saveDir.empty() ? platform::SaveStore::DefaultFolder()
                                                           : std::filesystem::path(options.saveDir);
    if (folder.empty()) {
        return platform::Status::Fail(
            "no folder for saved progress: set --save DIR, COIL_SAVE_DIR or HOME");
    }
    platform::Result<platform::FolderLock> hold = platform::FolderLock::Acquire(folder);
    if (!hold) {
        return hold;
    }
    if (inBackground) {
        platform::SaveStore::BeginOpen(folder);
    } else if (platform::Status opened = platform::SaveStore::Open(folder); !opened) {
        return opened;
    }
    return hold;
}

// Reads the service settings (the shipped file, the user's file, the environment) and installs
// the simulated outside services, their analytics record next to the saved progress. A fault of
// the user's file or of a variable is told and skipped; the shipped settings must be sound.
std::optional<platform::ServiceSimulations> startServices(platform::Engine& engine,
                                                          const Options& options,
                                                          platform::AdClock clock,
                                                          std::string& error) {
    using platform::ServiceSettings;
    const ServiceSettings::Environment env = ServiceSettings::processEnvironment;
    platform::FaultList warnings;
    auto settings =
        ServiceSettings::load(ServiceSettings::shippedFile(platform::ContentRoot::get()),
                              ServiceSettings::userFile(env), env, warnings);
    if (!settings) {
        error = "the service settings have faults:\n" + settings.message();
        return std::nullopt;
    }
    for (const std::string& line : warnings.lines()) {
        std::fprintf(stderr, "coil: %s (%s)\n", line.c_str(),
                     line.starts_with("environment:") ? "the variable is ignored"
                                                      : "the file is ignored");
    }
    ServiceSettings::install(settings.value());

    platform::ServiceSimulations::Options so;
    so.ads = platform::adModeFromName(options.ads).value_or(platform::AdMode::Fill);
    so.online = options.net != "off";
    so.clock = clock;
    if (platform::SaveStore::IsOpen()) {
        so.analyticsFile =
            platform::SaveStore::File().parent_path() / platform::AnalyticsLog::kFileName;
    }
    auto sims = platform::ServiceSimulations::install(engine, so, ServiceSettings::current());
    if (!sims) {
        error = sims.message();
        return std::nullopt;
    }
    if (auto* ui = engine.subsystem<platform::UiSystem>()) {
        ui->attachAdScreen(*sims->ads);
    }
    return sims.value();
}

nlohmann::json adCounts(const platform::SimulatedAdNetwork::KindCounts& k) {
    return {{"requests", k.requests},         {"loads", k.loads},
            {"failures", k.failures},         {"shows", k.shows},
            {"showFailures", k.showFailures}, {"closes", k.closes}};
}

// What the ad network did during the run.
nlohmann::json adsSummary(const platform::SimulatedAdNetwork* ads) {
    if (!ads) {
        return nullptr;
    }
    const auto c = ads->counts();
    return {{"banner", adCounts(c.banner)},
            {"interstitial", adCounts(c.interstitial)},
            {"rewarded", adCounts(c.rewarded)},
            {"rewards", c.rewards},
            {"closes", c.interstitial.closes + c.rewarded.closes}};
}

// The live component a click names: the screen's (Ui) for a bare field name, else the first
// live component of the type before the dot, in scene order.
platform::Component* clickTarget(const std::string& typeName, platform::Engine& engine) {
    if (typeName == "Ui") {
        return Ui::instance.get();
    }
    const platform::TypeInfo* type = platform::TypeRegistry::instance().find(typeName);
    if (!type || !type->findOn) {
        return nullptr;
    }
    platform::Component* found = nullptr;
    engine.forEachObject([&](platform::GameObject& o) {
        if (!found && !o.isDestroyed()) {
            found = type->findOn(o);
        }
    });
    return found;
}

// Presses the button named by a field: `nextBtn` of the screen (Ui), or `Component.field` of a
// live component (`KeyOpenChest.extra3keysBtn`). False when there is no such button field; a
// hidden or locked button is not pressed.
bool clickButton(const std::string& name, platform::Engine& engine) {
    const std::size_t dot = name.find('.');
    const std::string typeName = dot == std::string::npos ? "Ui" : name.substr(0, dot);
    const std::string fieldName = dot == std::string::npos ? name : name.substr(dot + 1);
    platform::Component* owner = clickTarget(typeName, engine);
    const platform::TypeInfo* type = owner ? owner->typeInfo() : nullptr;
    const platform::FieldInfo* field = type ? type->field(fieldName) : nullptr;
    if (!field) {
        return false;
    }
    void* address = field->address(*owner);
    platform::Button* button = nullptr;
    if (field->type.kind == platform::FieldKind::ComponentRef &&
        field->type.refType == typeid(platform::Button)) {
        button = static_cast<platform::Ref<platform::Button>*>(address)->get();
    } else if (field->type.kind == platform::FieldKind::ObjectRef) {
        if (auto* o = static_cast<platform::Ref<platform::GameObject>*>(address)->get()) {
            button = o->GetComponent<platform::Button>();
        }
    }
    if (!button) {
        return false;
    }
    if (button->isActiveAndEnabled() && button->interactable) {
        button->Click();
    }
    return true;
}

// Returns an empty string, or what is wrong with the action.
std::string apply(platform::InputSystem& input, platform::Engine& engine, const InputAction& a) {
    using Kind = InputAction::Kind;
    switch (a.kind) {
    case Kind::Touch: {
        platform::TouchPhase phase = a.phase == "begin"  ? platform::TouchPhase::Began
                                     : a.phase == "move" ? platform::TouchPhase::Moved
                                     : a.phase == "end"  ? platform::TouchPhase::Ended
                                                         : platform::TouchPhase::Canceled;
        input.injectTouch(phase, a.x, a.y);
        return {};
    }
    case Kind::Tap:
        input.injectTap(a.x, a.y);
        return {};
    case Kind::Joystick:
        input.injectJoystick(a.h, a.v);
        return {};
    case Kind::Key:
        if (auto key = platform::keyCodeFromName(a.name)) {
            input.pressKey(*key);
            return {};
        }
        return "unknown key \"" + a.name + "\"";
    case Kind::Click:
        if (!clickButton(a.name, engine)) {
            return a.name.find('.') == std::string::npos
                       ? "the screen has no button named \"" + a.name + "\""
                       : "no live component has a button named \"" + a.name + "\"";
        }
        return {};
    }
    return {};
}

std::string summaryLine(platform::Engine& engine, double time,
                        const platform::SimulatedAdNetwork* ads) {
    nlohmann::json s;
    s["scene"] = engine.activeScene().buildIndex();
    s["time"] = std::round(time * 1000.0) / 1000.0;
    GameManager* gm = GameManager::Instance.get();
    SnakeMovement* snake = SnakeMovement::instance.get();
    s["started"] = snake ? snake->isAbilitiesDisabled : false;
    s["victory"] = gm ? gm->_victoryRuns > 0 : false;
    s["defeat"] = gm ? gm->_defeatRuns > 0 : false;
    platform::Text* reason = Ui::instance ? Ui::instance->fellDownText.get() : nullptr;
    if (gm && gm->_defeatRuns > 0 && reason) {
        s["reason"] = reason->text;
    } else {
        s["reason"] = nullptr;
    }
    s["targetsLeft"] = gm ? gm->TargetCount() : 0;
    s["levelGold"] = gm ? gm->CurrentLevelGold() : 0;
    s["levelDiamond"] = gm ? gm->CurrentLevelDiamond() : 0;
    s["totalGold"] = gm ? gm->totalGold : SaveKeys::totalScore.Get();
    s["totalDiamond"] = gm ? gm->totalDiamond : SaveKeys::totalDiamond.Get();
    s["keys"] = gm ? gm->totalKey : SaveKeys::totalKey.Get();
    // Set by the game's pause screen through GamePause.
    s["paused"] = platform::GamePause::isPaused();
    s["ads"] = adsSummary(ads);
    // The player's settings as the run put them in force.
    const platform::AudioSystem* audio = engine.subsystem<platform::AudioSystem>();
    s["settings"] = {{"musicVolume", audio ? audio->musicVolume() : 1.f},
                     {"soundVolume", audio ? audio->soundVolume() : 1.f},
                     {"fullscreen", SaveKeys::settingsFullscreen.Get()}};
    return s.dump();
}

// Ends a headless process whose summary is out, without taking the engine apart object by
// object: what must outlast the process is made durable first, the rest is memory the system
// takes back at once. The store commits its queued writes and closes (its file checkpointed, its
// writer thread joined); the analytics record flushes every line as it writes it; standard
// output and error are flushed last, after anything the store's close had to log. The caller's
// objects are all still alive here, so a leak check (sanitizer builds) reports only memory that
// nothing can reach any more, as the one at a normal exit would.
[[noreturn]] void endProcess(int status) {
    platform::SaveStore::Close();
#ifdef COIL_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

} // namespace

int Simulation::run() {
    return options_.command == "sim" ? runHeadless() : runWindow();
}

int Simulation::runHeadless() {
    std::optional<InputScript> script;
    if (!options_.inputFile.empty()) {
        platform::Result<InputScript> loaded = InputScript::load(options_.inputFile);
        if (!loaded) {
            std::fprintf(stderr, "coil: %s\n%s", loaded.message().c_str(), Options::usage());
            return 2;
        }
        script = std::move(loaded.value());
    }
    installStopSignals();
    // Only a screenshot draws: otherwise the content's pictures are read for their size alone.
    platform::ImageFile::setDecodeAtLoad(!options_.screenshot.empty());
    platform::NavMeshCache::setFolder(platform::NavMeshCache::DefaultFolder());
    platform::content::PlanCache::setFolder(platform::content::PlanCache::DefaultFolder());
    platform::ImageFileSizes::setFile(platform::ImageFileSizes::DefaultFile());
    StdoutLog log;
    std::string error;
    // The folder is taken first, so that a game already in it is told before anything else is
    // done; the store's files are opened beside the content, which is read on worker threads
    // while the engine comes up and then checked here, before anything reads saved progress.
    const platform::Result<platform::FolderLock> hold = openStore(options_, true);
    if (!hold) {
        std::fprintf(stderr, "coil: %s\n", hold.message().c_str());
        return 1;
    }
    platform::content::ContentPrefetch::start(platform::ContentRoot::get());
    platform::Application::setPlatform(platformFromName(options_.platform));
    platform::Application::setEditor(false);

    // A screenshot needs a picture: a hidden window when a display exists. The window outlives
    // the engine, whose render system draws into it.
    std::unique_ptr<platform::Window> window;
    if (!options_.screenshot.empty()) {
        window = std::make_unique<platform::Window>();
        platform::WindowOptions wo;
        wo.hidden = true;
        wo.vsync = false;
        if (const platform::Status opened = window->create(wo); !opened) {
            std::fprintf(stderr, "coil: cannot take a screenshot: %s\n", opened.message().c_str());
            return 1;
        }
    }
    platform::Engine engine(options_.seed);
    GameSetup::addSubsystems(engine, window.get(), false);
    const bool contentRead = GameSetup::loadContent(engine, error, options_.scene);
    if (const platform::Status opened = platform::SaveStore::FinishOpen(); !opened) {
        std::fprintf(stderr, "coil: %s\n", opened.message().c_str());
        return 1;
    }
    if (!contentRead) {
        std::fprintf(stderr, "coil: the content has faults:\n%s\n", error.c_str());
        return 1;
    }
    PlayerSettings::applyVolumes(*engine.subsystem<platform::AudioSystem>());
    if (options_.scene >= static_cast<int>(engine.buildList().size())) {
        std::fprintf(stderr, "coil: --scene %d is not in the build list (0 to %zu)\n%s",
                     options_.scene, engine.buildList().size() - 1, Options::usage());
        return 2;
    }
    auto services = startServices(engine, options_, platform::AdClock::Stepped, error);
    if (!services) {
        std::fprintf(stderr, "coil: %s\n", error.c_str());
        return 1;
    }
    const platform::Status loaded = engine.loadNow(options_.scene);
    platform::content::ContentPrefetch::finish();
    platform::ImageFileSizes::save();
    if (!loaded) {
        std::fprintf(stderr, "coil: %s\n", loaded.message().c_str());
        return 1;
    }
    auto* input = engine.subsystem<platform::InputSystem>();
    std::optional<Autopilot> pilot;
    if (options_.autopilot) {
        pilot.emplace(options_.seed, services->ads);
    }
    const double dt = options_.dt;
    const long frames = options_.frames();
    bool shot = options_.screenshot.empty();
    double time = 0.0;
    int status = 0;
    platform::Application::clearQuit();
    for (long frame = 0;
         frame < frames && !stopRequested && !platform::Application::quitRequested(); ++frame) {
        time = static_cast<double>(frame) * dt;
        if (script) {
            for (const InputAction& a : script->take(time)) {
                if (std::string e = apply(*input, engine, a); !e.empty()) {
                    std::fprintf(stderr, "coil: %s:%d: %s\n", options_.inputFile.c_str(), a.line,
                                 e.c_str());
                    status = 2;
                    break;
                }
            }
            if (status) {
                break;
            }
        }
        if (pilot) {
            pilot->update(*input, time);
        }
        engine.step(static_cast<float>(dt));
        time = static_cast<double>(frame + 1) * dt;
        // The autopilot plays a level to its end (the claim); the run stops there, before the
        // next level loads, so the summary tells of the level it played.
        if (pilot && pilot->finished() && shot) {
            break;
        }
        if (!shot && time + 1e-9 >= options_.screenshotAt) {
            if (const platform::Status taken = window->screenshot(options_.screenshot); !taken) {
                std::fprintf(stderr, "coil: screenshot failed: %s\n", taken.message().c_str());
                status = 1;
            }
            shot = true;
        }
    }
    if (!shot && status == 0) {
        std::fprintf(stderr, "coil: the run ended before --at %g\n", options_.screenshotAt);
        status = 1;
    }
    if (options_.summary) {
        std::fflush(stdout);
        std::printf("%s\n", summaryLine(engine, time, services->ads).c_str());
    }
    if (end_ == ProcessEnd::Exit) {
        endProcess(status);
    }
    return status;
}

int Simulation::runWindow() {
    std::string error;
    const platform::Result<platform::FolderLock> hold = openStore(options_, false);
    if (!hold) {
        std::fprintf(stderr, "coil: %s\n", hold.message().c_str());
        return 1;
    }
    std::filesystem::path logFile = platform::SaveStore::File().parent_path() / "coil.log";
    const FileLog log(logFile);
    if (!log.status()) {
        std::fprintf(stderr, "coil: %s\n", log.status().message().c_str());
    }
    platform::Application::setPlatform(platform::RuntimePlatform::LinuxPlayer);
    platform::Application::setEditor(false);
    platform::NavMeshCache::setFolder(platform::NavMeshCache::DefaultFolder());
    platform::content::PlanCache::setFolder(platform::content::PlanCache::DefaultFolder());

    platform::Window window;
    platform::WindowOptions wo;
    wo.width = options_.windowWidth;
    wo.height = options_.windowHeight;
    wo.fullscreen = PlayerSettings::fullscreenAtStart(options_.fullscreen);
    if (const platform::Status opened = window.create(wo); !opened) {
        std::fprintf(stderr, "coil: cannot open the game window: %s\n", opened.message().c_str());
        return 1;
    }
    platform::Engine engine(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    GameSetup::addSubsystems(engine, &window, true);
    PlayerSettings::applyVolumes(*engine.subsystem<platform::AudioSystem>());
    if (!GameSetup::loadContent(engine, error)) {
        std::fprintf(stderr, "coil: the content has faults:\n%s\n", error.c_str());
        return 1;
    }
    int scene = options_.scene < 0 ? 0 : options_.scene;
    if (scene >= static_cast<int>(engine.buildList().size())) {
        std::fprintf(stderr, "coil: --scene %d is not in the build list\n%s", scene,
                     Options::usage());
        return 2;
    }
    // In the window the ads run on the wall clock, and the player closes them.
    if (!startServices(engine, options_, platform::AdClock::Wall, error)) {
        std::fprintf(stderr, "coil: %s\n", error.c_str());
        return 1;
    }
    const int focus = platform::AppFocus::attachWindow(window);
    if (const platform::Status loaded = engine.loadNow(scene); !loaded) {
        std::fprintf(stderr, "coil: %s\n", loaded.message().c_str());
        return 1;
    }
    installStopSignals();
    using Clock = std::chrono::steady_clock;
    // Frames follow the display's refresh where vsync works; elsewhere they are capped at the
    // game's target frame rate (never above the display's).
    platform::FramePacer pacer(window.vsync(), window.refreshRate());
    auto last = Clock::now();
    platform::Application::clearQuit();
    while (!window.shouldClose() && !stopRequested && !platform::Application::quitRequested()) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.step(dt);
        pacer.frameDone(engine.targetFrameRate(), window.drawSeconds());
    }
    platform::Log::write(pacer.summary());
    window.removeEventHandler(focus);
    return 0;
}

} // namespace app
