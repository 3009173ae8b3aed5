#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <functional>
#include <string>
#include <vector>

namespace coretest {

// A component that writes every hook it gets into one shared journal ("label:Hook"), counts its
// steps, and runs whatever extra behaviour a test hangs on a hook.
class CoreProbe : public platform::Component {
public:
    using Action = std::function<void(CoreProbe&)>;

    CoreProbe() = default;
    explicit CoreProbe(std::string label) : label(std::move(label)) {}

    static void Reflect(platform::TypeBuilder<CoreProbe>& t);

    // The journal of every probe, in call order; cleared by the fixture before each test.
    static std::vector<std::string>& journal();
    // While muted (the fixture's engine shutting down after the test), extra behaviour is
    // skipped: it may refer to things of the test that are gone.
    static bool& muted();

    void note(const std::string& what) { journal().push_back(label + ":" + what); }

    std::string label = "probe";
    bool traceSteps = true; // Update, LateUpdate and FixedUpdate go into the journal
    int starts = 0;
    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;
    float lastDeltaTime = -1.f;
    float fixedDeltaTimeSeen = -1.f;

    Action onAwake, onEnable, onDisable, onStart, onUpdate, onLateUpdate, onFixedUpdate, onDestroy;
    Action onCall;
    std::function<void(CoreProbe&, platform::GameObject&)> onTrigger;

    void Awake() override { hook("Awake", onAwake); }
    void OnEnable() override { hook("OnEnable", onEnable); }
    void OnDisable() override { hook("OnDisable", onDisable); }
    void Start() override {
        ++starts;
        hook("Start", onStart);
    }
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::GameObject& other) override;
    void OnDestroy() override { hook("OnDestroy", onDestroy); }

    // Called by name.
    void Alpha() { note("Alpha"); }
    void Beta() { note("Beta"); }
    void Call() { hook("Call", onCall); }

private:
    void hook(const char* name, const Action& action) {
        note(name);
        if (action && !muted()) {
            action(*this);
        }
    }
};

// The same probe under another class name, not registered: it has no methods to call by name.
class PlainProbe : public platform::Component {};

} // namespace coretest
