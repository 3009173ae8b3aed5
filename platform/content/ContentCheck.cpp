/*
 * Runs the stages of a content check in turn and folds their results into one CheckReport. Each
 * stage hands a file with faults to noteFaults, and badFiles being empty at the end is what
 * decides success. One ContentLoader serves both the templates and the scenes, so they share its
 * cache. Only a missing root folder ends the run early.
 */
#include "platform/content/ContentCheck.hpp"

#include "platform/content/AssetLibrary.hpp"
#include "platform/content/ContentLoader.hpp"

#include <algorithm>
#include <set>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Call it only with a non-empty list, since one entry in badFiles is enough to fail the check.
// FaultList drops repeated lines, so the total can be lower than the sum over the files.
void noteFaults(CheckReport& report, const std::string& file, const FaultList& faults) {
    report.badFiles.push_back(file);
    report.faults.append(faults);
}

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// scenes/**/*.json that the build list does not name, sorted.
std::vector<std::string> otherScenes(const fs::path& root, const std::set<std::string>& listed) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path folder = root / "scenes";
    if (!fs::is_directory(folder, ec)) {
        return out;
    }
    // The error_code overloads end the walk on a failure instead of throwing.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            // Forward slashes on each platform, so the text can match the paths written in
            // build.json.
            std::string file = it->path().lexically_relative(root).generic_string();
            if (!listed.count(file)) {
                out.push_back(file);
            }
        }
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

CheckReport ContentCheck::run(const fs::path& root) {
    CheckReport report;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        FaultList faults;
        faults.add(root.string(), "", "no such content folder");
        noteFaults(report, root.string(), faults);
        report.summary = root.string() + ": no such content folder";
        return report;
    }

    // A bad build list still leaves every scene file to check, as unlisted ones.
    BuildList list;
    if (Result<BuildList> read = ContentLoader::loadBuildList(root); read) {
        list = std::move(read.value());
    } else {
        FaultList faults;
        faults.append(read.status());
        noteFaults(report, "build.json", faults);
    }

    for (const auto& file : AssetLibrary::instance().load(root)) {
        if (!file.faults.empty()) {
            noteFaults(report, file.file, file.faults);
        }
        report.assets += file.assets;
    }

    ContentLoader loader(root);
    for (const auto& name : loader.templateNames()) {
        const FaultList& tf = loader.checkTemplate(name);
        if (!tf.empty()) {
            noteFaults(report, "templates/" + name + ".json", tf);
        } else {
            ++report.templates;
        }
    }

    std::set<std::string> listed(list.files.begin(), list.files.end());
    std::vector<std::string> scenes;
    // A scene listed twice is checked once, at its first place. With A, B, A in the build list and
    // no other scene files, the summary says 3 scenes in the build list but 2 scene files.
    for (const auto& file : list.files) {
        if (std::find(scenes.begin(), scenes.end(), file) == scenes.end()) {
            scenes.push_back(file);
        }
    }
    for (auto& file : otherScenes(root, listed)) {
        scenes.push_back(std::move(file));
    }
    for (const auto& file : scenes) {
        const FaultList& sf = loader.checkScene(file);
        if (!sf.empty()) {
            noteFaults(report, file, sf);
        } else {
            ++report.scenes;
        }
    }

    if (!report.badFiles.empty()) {
        const std::size_t n = report.faults.size();
        // One bad file is named, as in "build.json: 2 faults"; several are only counted, as in "5
        // faults in 2 files".
        report.summary = report.badFiles.size() == 1
                             ? report.badFiles.front() + ": " + count(n, "fault", "faults")
                             : count(n, "fault", "faults") + " in " +
                                   count(report.badFiles.size(), "file", "files");
        return report;
    }
    report.ok = true;
    report.summary = "content OK: " + std::to_string(list.files.size()) +
                     " scenes in the build list, " + std::to_string(report.scenes) +
                     " scene files, " + std::to_string(report.templates) + " templates, " +
                     std::to_string(report.assets) + " assets";
    return report;
}

} // namespace platform
