/*
 * Turns the arguments of `coil check` into one content folder, runs the checks over it and maps
 * the outcome to an exit status. A bad argument ends the run before any content is checked. The
 * two-argument form passes in the process's own streams.
 */
#include "app/CheckCommand.hpp"

#include "app/TagCheck.hpp"
#include "platform/content/ContentCheck.hpp"
#include "platform/content/ContentRoot.hpp"
#include "platform/services/ServiceSettings.hpp"

#include <filesystem>
#include <iostream>
#include <string_view>

namespace app {

namespace {

constexpr std::string_view kUsage =
    "usage: coil check [--content DIR]\n"
    "Validates every scene, template and asset file of the content folder; DIR defaults to\n"
    "$COIL_CONTENT_DIR, else the game's own content folder.\n";

constexpr int kFaults = 1;
constexpr int kBadArguments = 2;

int badArguments(std::ostream& err, const std::string& message) {
    err << "coil check: " << message << "\n" << kUsage;
    return kBadArguments;
}

} // namespace

int runCheckCommand(const std::vector<std::string>& args) {
    return runCheckCommand(args, std::cout, std::cerr);
}

int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path root = platform::ContentRoot::get();
    bool rootGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Arguments are taken left to right, so help wins only if no bad argument comes before it.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        std::string value;
        if (a == "--content") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return badArguments(err, "--content needs a folder");
            }
            // Stepping `i` here keeps the loop from reading the folder as an argument of its own.
            value = args[++i];
        } else if (a.rfind("--content=", 0) == 0) {
            // 10 is the length of `--content=`, so `--content=abc` leaves `abc`.
            value = a.substr(10);
            if (value.empty()) {
                return badArguments(err, "--content needs a folder");
            }
        } else {
            return badArguments(err, "unknown argument '" + a + "'");
        }
        if (rootGiven) {
            return badArguments(err, "--content given twice");
        }
        rootGiven = true;
        // With an error code the test doesn't throw; a path that can't be queried is reported as
        // no such folder.
        std::error_code ec;
        if (!std::filesystem::is_directory(value, ec)) {
            return badArguments(err, "no such folder '" + value + "'");
        }
        root = value;
    }

    platform::CheckReport report = platform::checkAll(root);
    // Adds to the same report, so it must run before `report.ok` is read.
    platform::ServiceSettings::check(root, report);
    // Tags are checked only once the report is good, and a failure here returns without the
    // closing summary line.
    if (report.ok && !TagCheck::run(root, err)) {
        return kFaults;
    }
    if (report.ok) {
        out << report.summary << "\n";
        return 0;
    }
    for (const auto& line : report.faults.lines()) {
        err << line << "\n";
    }
    err << "coil check: " << report.summary << "\n";
    return kFaults;
}

} // namespace app
