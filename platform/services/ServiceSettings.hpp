#pragma once

#include "platform/content/FaultList.hpp"
#include "platform/core/Status.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CheckReport;

// The outside services' keys and ad-unit identifiers, and the few names they are given. They are
// settings, never code: a file shipped with the content (settings/services.json), overridden key
// by key by the user's file ($XDG_CONFIG_HOME/coil-rush/services.json) and then by environment
// variables (COIL_ANDROID_BANNER_ID and so on). Every value has a fixed form; one of the wrong
// form is a fault that names the file (or variable) and the key, never the value, since values
// are secrets that must not reach a log.
class ServiceSettings {
public:
    enum class Form {
        StoreAppNumber, // 10 digits
        FlurryKey,      // 20 upper-case letters and digits
        AppsFlyerKey,   // 22 letters and digits
        AdMobAppId,     // ca-app-pub-, 16 digits, '~', 10 digits
        AdUnitId,       // ca-app-pub-, 16 digits, '/', 10 digits
        AppLovinKey,    // 86 letters and digits
        TenjinKey,      // 32 upper-case letters and digits
        EventName,      // 1 to 64 letters, digits, blanks, '_' or '-'
    };
    struct Key {
        std::string_view name;
        std::string_view variable; // the environment variable that overrides it
        Form form;
        bool secret; // a key or identifier: never logged
    };
    using Environment = std::function<const char*(const char* name)>;
    static constexpr std::string_view kFileName = "services.json";

    static const std::vector<Key>& keys();
    static bool matches(Form form, std::string_view value);
    static std::string_view describe(Form form);

    // settings/services.json in the content folder.
    static std::filesystem::path shippedFile(const std::filesystem::path& contentRoot);
    // $XDG_CONFIG_HOME/coil-rush/services.json, else $HOME/.config/coil-rush/services.json;
    // empty when neither variable is set.
    static std::filesystem::path userFile(const Environment& env);
    static const char* processEnvironment(const char* name);

    // Reads the three layers. The shipped file must hold every key in its form, or the load
    // fails with every fault. A user file with any fault is ignored whole, a variable of the
    // wrong form alone; their faults go to `warnings` and the rest still applies.
    static Result<ServiceSettings> load(const std::filesystem::path& shipped,
                                        const std::filesystem::path& user, const Environment& env,
                                        FaultList& warnings);
    // Every fault `coil check` reports: the content's shipped file, the user's file when there
    // is one, and the environment.
    static FaultList faults(const std::filesystem::path& contentRoot, const Environment& env);
    // Adds those faults to a content check's report.
    static void check(const std::filesystem::path& contentRoot, CheckReport& report);

    // The value of a key; empty for a key that is not a setting.
    const std::string& value(std::string_view key) const;
    // Every key and identifier held (for tests that prove none of them leaks).
    std::vector<std::string> secretValues() const;
    void set(std::string_view key, std::string value);

    // The settings of the run: those installed at start-up, else read once from the content
    // folder, the user's file and the environment (faults then leave the values empty).
    static const ServiceSettings& current();
    static void install(ServiceSettings settings);
    static void reset();

private:
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace platform
