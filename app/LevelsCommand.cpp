/*
 * Lists the campaign in stages that each end the command on a fault: load the build list, check
 * every scene file, then build each scene and read its kinds. The lines collect in a string that
 * is written only after the last scene succeeded, so a failure leaves out empty and explains
 * itself on err. The short overload just supplies the standard streams.
 */
#include "app/LevelsCommand.hpp"

#include "app/LevelKinds.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace app {

namespace {

constexpr const char* kUsage =
    "usage: coil levels\n"
    "Prints the campaign: one JSON object a line for every scene of the build list, with its\n"
    "build index, name, kinds, targets at load and time limit ($COIL_CONTENT_DIR chooses the\n"
    "content folder).\n";

} // namespace

int runLevelsCommand(const std::vector<std::string>& args) {
    return runLevelsCommand(args, std::cout, std::cerr);
}

int runLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Only the first argument is looked at: "--help" first returns 0, but "x --help" is refused
    // with 2.
    if (!args.empty()) {
        if (args[0] == "--help" || args[0] == "-h") {
            out << kUsage;
            return 0;
        }
        err << "coil levels: unknown argument '" << args[0] << "'\n" << kUsage;
        return 2;
    }
    platform::ContentLoader content;
    platform::Result<platform::BuildList> loaded = content.loadBuildList();
    if (!loaded) {
        err << loaded.message() << "\ncoil levels: the build list has faults\n";
        return 1;
    }
    const platform::BuildList& list = loaded.value();
    platform::FaultList faults;
    // Every scene is checked before anything is printed, so a faulty campaign prints no half.
    for (const std::string& file : list.files) {
        // Faults are gathered over all files, so one run reports them together.
        faults.append(content.checkScene(file));
    }
    if (!faults.lines().empty()) {
        err << faults.text() << "coil levels: the content has faults\n";
        return 1;
    }
    platform::Engine engine;
    std::string lines;
    // i is the scene's build index and also the position in both files and names, which must run
    // in parallel.
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        // Built and read without waking anything: the scene is dropped with its build open, so
        // no hook of it ever runs.
        auto scene = std::make_unique<platform::Scene>(engine, static_cast<int>(i), list.names[i]);
        scene->BeginBuild();
        if (const platform::Status built = content.buildScene(list.files[i], *scene); !built) {
            err << built.message() << "\ncoil levels: " << list.files[i] << " cannot be built\n";
            return 1;
        }
        const LevelKinds level = LevelKinds::of(*scene);
        // The scene can go now, as LevelKinds keeps its own strings and numbers.
        scene.reset();
        // The ordered type keeps keys as inserted; plain nlohmann::json would sort them by name.
        nlohmann::ordered_json line;
        line["index"] = i;
        line["scene"] = list.names[i];
        line["kinds"] = level.kinds;
        line["targets"] = level.targets;
        if (level.timeLimit) {
            line["timeLimit"] = *level.timeLimit;
        } else {
            line["timeLimit"] = nullptr;
        }
        lines += line.dump() + "\n";
    }
    out << lines;
    return 0;
}

} // namespace app
