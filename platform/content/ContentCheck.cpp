#include "platform/content/ContentCheck.hpp"

#include "platform/content/AssetLibrary.hpp"
#include "platform/content/ContentLoader.hpp"

#include <algorithm>
#include <set>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool fail(CheckReport& report, const std::string& file, const FaultList& faults) {
    report.ok = false;
    report.badFile = file;
    report.faults.append(faults);
    report.summary =
        file + ": " + std::to_string(faults.size()) + (faults.size() == 1 ? " fault" : " faults");
    return false;
}

// scenes/**/*.json that the build list does not name, sorted.
std::vector<std::string> otherScenes(const fs::path& root, const std::set<std::string>& listed) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path folder = root / "scenes";
    if (!fs::is_directory(folder, ec)) {
        return out;
    }
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            std::string file = it->path().lexically_relative(root).generic_string();
            if (!listed.count(file)) {
                out.push_back(file);
            }
        }
    }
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
        fail(report, root.string(), faults);
        return report;
    }

    FaultList faults;
    BuildList list;
    if (!ContentLoader::loadBuildList(root, list, faults)) {
        fail(report, "build.json", faults);
        return report;
    }

    for (const auto& file : AssetLibrary::instance().load(root)) {
        if (!file.faults.empty()) {
            fail(report, file.file, file.faults);
            return report;
        }
        report.assets += file.assets;
    }

    ContentLoader loader(root);
    for (const auto& name : loader.templateNames()) {
        const FaultList& tf = loader.checkTemplate(name);
        if (!tf.empty()) {
            fail(report, "templates/" + name + ".json", tf);
            return report;
        }
        ++report.templates;
    }

    std::set<std::string> listed(list.files.begin(), list.files.end());
    std::vector<std::string> scenes;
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
            fail(report, file, sf);
            return report;
        }
        ++report.scenes;
    }

    report.ok = true;
    report.summary = "content OK: " + std::to_string(list.files.size()) +
                     " scenes in the build list, " + std::to_string(report.scenes) +
                     " scene files, " + std::to_string(report.templates) + " templates, " +
                     std::to_string(report.assets) + " assets";
    return report;
}

} // namespace platform
