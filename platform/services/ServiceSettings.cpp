/*
 * Loads the identifiers and keys of the outside services and checks each against the form its kind
 * must have. Values come in three layers: the shipped file, then the user's file, then environment
 * variables, each overriding the one before. One table of keys drives the reading, the checks and
 * the fault messages. load() builds a usable set, while faults() and check() go over the same
 * sources only to report. current() keeps one set for the process, loaded at first use or put
 * there by install().
 */
#include "platform/services/ServiceSettings.hpp"

#include "platform/content/ContentCheck.hpp"
#include "platform/content/ContentRoot.hpp"
#include "platform/content/JsonFile.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;
using Form = ServiceSettings::Form;

// The length must match exactly. The cast keeps bytes above 127 from reaching `accept` as negative
// numbers.
bool allOf(std::string_view s, std::size_t length, int (*accept)(int)) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [accept](char c) {
               return accept(static_cast<unsigned char>(c)) != 0;
           });
}

// These tests accept ASCII only and do not depend on the locale, unlike those of the C library.
int isDigit(int c) {
    return c >= '0' && c <= '9';
}
int isUpperOrDigit(int c) {
    return (c >= 'A' && c <= 'Z') || isDigit(c);
}
int isLetterOrDigit(int c) {
    return (c >= 'a' && c <= 'z') || isUpperOrDigit(c);
}
int isNameCharacter(int c) {
    return isLetterOrDigit(c) || c == ' ' || c == '_' || c == '-';
}

// The network's own form: its prefix, a 16-digit publisher number, a separator, a 10-digit
// number.
bool networkId(std::string_view s, char separator) {
    constexpr std::string_view kPrefix = "ca-app-pub-";
    // The whole length is 11 + 16 + 1 + 10 = 38. Checking it first keeps the fixed positions used
    // below within the text.
    if (s.size() != kPrefix.size() + 16 + 1 + 10 || !s.starts_with(kPrefix)) {
        return false;
    }
    s.remove_prefix(kPrefix.size());
    // With the prefix gone 27 characters remain: digits at 0 to 15, the separator at 16, digits at
    // 17 to 26.
    return allOf(s.substr(0, 16), 16, isDigit) && s[16] == separator &&
           allOf(s.substr(17), 10, isDigit);
}

// Null for an unknown name. Otherwise the pointer leads into the static table and stays valid.
const ServiceSettings::Key* findKey(std::string_view name) {
    for (const auto& k : ServiceSettings::keys()) {
        if (k.name == name) {
            return &k;
        }
    }
    return nullptr;
}

// Unreadable is kept apart from Faulty so that a file that cannot be parsed is not also reported
// as lacking every key.
enum class Read { Unreadable, Faulty, Good };

// Reads one settings file into `out`; every fault goes to `faults` under the name `label`.
// Unreadable: no object of settings could be read. Faulty: some values are bad (`out` holds the
// good ones, for nobody to use). `present` collects the names the file gives, good or not.
Read readFile(const fs::path& file, const std::string& label,
              std::map<std::string, std::string, std::less<>>& out, FaultList& faults,
              std::set<std::string, std::less<>>* present = nullptr) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        faults.add(label, "", "cannot be read");
        return Read::Unreadable;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // The user's file comes from outside the program: it is read through the same capped
    // reader as content, so no text can nest deep enough to exhaust the stack.
    // Its fault says only where the text goes wrong: the reader's own words may quote the text
    // around the error, and that text may be a key.
    Result<content::Json> parsed = content::JsonFile::parse(text, label);
    if (!parsed) {
        const std::string& why = parsed.message();
        // The search starts after the label, as a path may itself contain a colon and a blank.
        // With the label "a.json", the message "a.json:3: bad text" is cut to "a.json:3"; with no
        // such mark only the label is used.
        const std::size_t end = why.find(": ", label.size());
        faults.add(end == std::string::npos ? label : why.substr(0, end), "", "not valid JSON");
        return Read::Unreadable;
    }
    const Json& doc = parsed.value();
    if (!doc.is_object()) {
        faults.add(label, "", "expected an object of settings by key");
        return Read::Unreadable;
    }
    // The caller's list may already hold faults from another source, so only the growth from here
    // on decides the result.
    const std::size_t before = faults.size();
    for (const auto& [name, value] : doc.items()) {
        if (present) {
            // Noted before the value is checked, so a key with a bad value is not reported as
            // missing too.
            present->insert(name);
        }
        const ServiceSettings::Key* key = findKey(name);
        if (!key) {
            faults.add(label, "", name + ": not a setting of the services");
            continue;
        }
        if (!value.is_string() || !ServiceSettings::matches(key->form, value.get<std::string>())) {
            // The message gives the name and the expected form but leaves out the value, which may
            // be a key.
            faults.add(label, "",
                       name + ": expected " + std::string(ServiceSettings::describe(key->form)));
            continue;
        }
        out[name] = value.get<std::string>();
    }
    return faults.size() == before ? Read::Good : Read::Faulty;
}

// Applies the environment's overrides; a variable of the wrong form is a fault and is skipped.
void readEnvironment(const ServiceSettings::Environment& env,
                     std::map<std::string, std::string, std::less<>>& out, FaultList& faults) {
    if (!env) {
        return;
    }
    for (const auto& key : ServiceSettings::keys()) {
        const std::string variable(key.variable);
        const char* value = env(variable.c_str());
        // Only an unset variable is passed over. One set to empty text is reported, since no form
        // accepts that.
        if (!value) {
            continue;
        }
        if (!ServiceSettings::matches(key.form, value)) {
            faults.add("environment", "",
                       variable + " (" + std::string(key.name) + "): expected " +
                           std::string(ServiceSettings::describe(key.form)));
            // A bad variable loses only itself; the others still apply, unlike in the user's file,
            // where one fault discards the whole.
            continue;
        }
        out[std::string(key.name)] = value;
    }
}

// The shipped file names every key.
void missingKeys(const std::string& label, const std::set<std::string, std::less<>>& present,
                 FaultList& faults) {
    for (const auto& key : ServiceSettings::keys()) {
        if (!present.count(key.name)) {
            faults.add(label, "",
                       std::string(key.name) + ": missing, expected " +
                           std::string(ServiceSettings::describe(key.form)));
        }
    }
}

// Empty until settings are loaded or installed. Being local to the function, it is built at first
// use and does not depend on the order of static initialisation.
std::optional<ServiceSettings>& installed() {
    static std::optional<ServiceSettings> settings;
    return settings;
}

} // namespace

// Each row gives the name in the file, the environment variable, the form, and whether the value
// is secret. A name may appear once only, since lookups stop at the first match. The shipped file
// must name each row added here, or load() fails.
const std::vector<ServiceSettings::Key>& ServiceSettings::keys() {
    static const std::vector<Key> table = {
        {"appstoreAppID", "COIL_APPSTORE_APP_ID", Form::StoreAppNumber, true},
        {"flurryID", "COIL_FLURRY_ID", Form::FlurryKey, true},
        {"appsflyerID", "COIL_APPSFLYER_ID", Form::AppsFlyerKey, true},
        {"admobID", "COIL_ADMOB_ID", Form::AdMobAppId, true},
        {"applovinID", "COIL_APPLOVIN_ID", Form::AppLovinKey, true},
        {"iosBannerID", "COIL_IOS_BANNER_ID", Form::AdUnitId, true},
        {"iosInterstitialID", "COIL_IOS_INTERSTITIAL_ID", Form::AdUnitId, true},
        {"iosRewardedID", "COIL_IOS_REWARDED_ID", Form::AdUnitId, true},
        {"androidBannerID", "COIL_ANDROID_BANNER_ID", Form::AdUnitId, true},
        {"androidInterstitialID", "COIL_ANDROID_INTERSTITIAL_ID", Form::AdUnitId, true},
        {"androidRewardedID", "COIL_ANDROID_REWARDED_ID", Form::AdUnitId, true},
        {"testIosBannerID", "COIL_TEST_IOS_BANNER_ID", Form::AdUnitId, true},
        {"testIosInterstitialID", "COIL_TEST_IOS_INTERSTITIAL_ID", Form::AdUnitId, true},
        {"testIosRewardedID", "COIL_TEST_IOS_REWARDED_ID", Form::AdUnitId, true},
        {"testAndroidBannerID", "COIL_TEST_ANDROID_BANNER_ID", Form::AdUnitId, true},
        {"testAndroidInterstitialID", "COIL_TEST_ANDROID_INTERSTITIAL_ID", Form::AdUnitId, true},
        {"testAndroidRewardedID", "COIL_TEST_ANDROID_REWARDED_ID", Form::AdUnitId, true},
        {"flurryApiKey", "COIL_FLURRY_API_KEY", Form::FlurryKey, true},
        {"tenjinApiKey", "COIL_TENJIN_API_KEY", Form::TenjinKey, true},
        {"flurryStartEvent", "COIL_FLURRY_START_EVENT", Form::EventName, false},
        {"flurryTimedStartEvent", "COIL_FLURRY_TIMED_START_EVENT", Form::EventName, false},
    };
    return table;
}

// Tells whether `value` has the given form. It judges the shape only, not whether the service
// knows the value.
bool ServiceSettings::matches(Form form, std::string_view value) {
    switch (form) {
    case Form::StoreAppNumber:
        return allOf(value, 10, isDigit);
    case Form::FlurryKey:
        return allOf(value, 20, isUpperOrDigit);
    case Form::AppsFlyerKey:
        return allOf(value, 22, isLetterOrDigit);
    case Form::AdMobAppId:
        // The separator alone tells an application identifier from an ad unit, so one put in the
        // other's place is refused.
        return networkId(value, '~');
    case Form::AdUnitId:
        return networkId(value, '/');
    case Form::AppLovinKey:
        return allOf(value, 86, isLetterOrDigit);
    case Form::TenjinKey:
        return allOf(value, 32, isUpperOrDigit);
    case Form::EventName:
        return !value.empty() && value.size() <= 64 &&
               std::all_of(value.begin(), value.end(), [](char c) {
                   return isNameCharacter(static_cast<unsigned char>(c)) != 0;
               });
    }
    return false;
}

// These phrases follow "expected" in the fault messages. They repeat the lengths and characters of
// matches(), so both must change together.
std::string_view ServiceSettings::describe(Form form) {
    switch (form) {
    case Form::StoreAppNumber:
        return "a store application number (10 digits)";
    case Form::FlurryKey:
        return "a key of 20 upper-case letters and digits";
    case Form::AppsFlyerKey:
        return "a key of 22 letters and digits";
    case Form::AdMobAppId:
        return "an application identifier (ca-app-pub-, 16 digits, '~', 10 digits)";
    case Form::AdUnitId:
        return "an ad-unit identifier (ca-app-pub-, 16 digits, '/', 10 digits)";
    case Form::AppLovinKey:
        return "a key of 86 letters and digits";
    case Form::TenjinKey:
        return "a key of 32 upper-case letters and digits";
    case Form::EventName:
        return "an event name (1 to 64 letters, digits, blanks, '_' or '-')";
    }
    return "a setting";
}

fs::path ServiceSettings::shippedFile(const fs::path& contentRoot) {
    return contentRoot / "settings" / kFileName;
}

// An empty variable counts as unset. XDG_CONFIG_HOME=/a gives a file under /a/coil-rush; without
// it, HOME=/b gives one under /b/.config/coil-rush. An empty path means there is no place for a
// user file, and callers test for that.
fs::path ServiceSettings::userFile(const Environment& env) {
    const char* config = env ? env("XDG_CONFIG_HOME") : nullptr;
    if (config && *config) {
        return fs::path(config) / "coil-rush" / kFileName;
    }
    const char* home = env ? env("HOME") : nullptr;
    if (home && *home) {
        return fs::path(home) / ".config" / "coil-rush" / kFileName;
    }
    return {};
}

const char* ServiceSettings::processEnvironment(const char* name) {
    return std::getenv(name);
}

// Any fault in the shipped file fails the load. Faults in the user's file or the environment go to
// `warnings`, and the load still succeeds.
Result<ServiceSettings> ServiceSettings::load(const fs::path& shipped, const fs::path& user,
                                              const Environment& env, FaultList& warnings) {
    ServiceSettings s;
    FaultList faults;
    const std::string label = shipped.string();
    std::set<std::string, std::less<>> present;
    if (readFile(shipped, label, s.values_, faults, &present) != Read::Unreadable) {
        missingKeys(label, present, faults);
    }
    if (!faults.empty()) {
        return Status::Fail(faults.text());
    }
    std::error_code ec;
    // With an error code exists() does not throw; a path that cannot be examined counts as absent.
    if (!user.empty() && fs::exists(user, ec)) {
        // Read into a copy, so the file applies whole or not at all: with two good values and one
        // bad, all three shipped values stay.
        auto overrides = s.values_;
        if (readFile(user, user.string(), overrides, warnings) == Read::Good) {
            s.values_ = std::move(overrides);
        }
    }
    readEnvironment(env, s.values_, warnings);
    return s;
}

// Collects the faults of all three sources without stopping at the first bad one. A shipped file
// that does not exist is no fault here, though load() fails on it. The values read are dropped.
FaultList ServiceSettings::faults(const fs::path& contentRoot, const Environment& env) {
    FaultList faults;
    std::map<std::string, std::string, std::less<>> values;
    std::error_code ec;
    const fs::path shipped = shippedFile(contentRoot);
    if (fs::exists(shipped, ec)) {
        // A relative label keeps the location of the content out of the report.
        const std::string label = "settings/" + std::string(kFileName);
        std::set<std::string, std::less<>> present;
        if (readFile(shipped, label, values, faults, &present) != Read::Unreadable) {
            missingKeys(label, present, faults);
        }
    }
    const fs::path user = userFile(env);
    if (!user.empty() && fs::exists(user, ec)) {
        readFile(user, user.string(), values, faults);
    }
    readEnvironment(env, values, faults);
    return faults;
}

// Adds the findings to a report that other checks may have written to already; with none it stays
// untouched.
void ServiceSettings::check(const fs::path& contentRoot, CheckReport& report) {
    const FaultList found = faults(contentRoot, processEnvironment);
    if (found.empty()) {
        return;
    }
    const std::string count =
        std::to_string(found.size()) + (found.size() == 1 ? " fault" : " faults");
    // Must come before `ok` is cleared, since `ok` decides whether the earlier summary is replaced
    // or extended. Two faults after a failure "x" give "x; service settings: 2 faults".
    report.summary =
        report.ok ? "service settings: " + count : report.summary + "; service settings: " + count;
    report.ok = false;
    report.faults.append(found);
}

// A key without a value gives a shared empty string, so the returned reference is valid in that
// case too.
const std::string& ServiceSettings::value(std::string_view key) const {
    static const std::string empty;
    auto it = values_.find(key);
    return it == values_.end() ? empty : it->second;
}

// Lists the values marked secret in the table, in its order. Unset ones are left out; a value used
// by two keys appears twice.
std::vector<std::string> ServiceSettings::secretValues() const {
    std::vector<std::string> out;
    for (const auto& key : keys()) {
        if (key.secret && !value(key.name).empty()) {
            out.push_back(value(key.name));
        }
    }
    return out;
}

// Neither the name nor the form is checked here, unlike for values read from a file or the
// environment.
void ServiceSettings::set(std::string_view key, std::string value) {
    values_[std::string(key)] = std::move(value);
}

const ServiceSettings& ServiceSettings::current() {
    auto& s = installed();
    if (!s) {
        // Warnings are dropped here; faults() is the way to see them.
        FaultList ignored;
        auto loaded = load(shippedFile(ContentRoot::get()), userFile(processEnvironment),
                           processEnvironment, ignored);
        // A failed load leaves empty settings, and these are kept too: the files are not tried
        // again until reset().
        s = loaded ? std::move(loaded.value()) : ServiceSettings{};
    }
    return *s;
}

// Called before the first current(), this keeps the files and the environment from being read.
void ServiceSettings::install(ServiceSettings settings) {
    installed() = std::move(settings);
}

// The next current() loads afresh. References it gave out earlier are no longer valid.
void ServiceSettings::reset() {
    installed().reset();
}

} // namespace platform
