#include "app/TagCheck.hpp"

#include "level/GameTags.hpp"
#include "platform/content/FaultList.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>
#include <ostream>
#include <set>

namespace app {

namespace fs = std::filesystem;
using platform::content::Json;

namespace {

// Whether a key of an object names a component ("Type" or "Type#2"): its value holds fields,
// not objects.
bool namesComponent(const std::string& key) {
    const std::string type = key.substr(0, key.find('#'));
    return platform::TypeRegistry::instance().find(type) != nullptr;
}

// Every "tag" an object of the file gives: on objects, children, template instances and the
// objects their overrides reach. Component fields are not objects and are skipped.
void gatherTags(const Json& node, std::set<std::string>& tags) {
    if (node.is_array()) {
        for (const Json& item : node) {
            gatherTags(item, tags);
        }
        return;
    }
    if (!node.is_object()) {
        return;
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "tag") {
            if (it.value().is_string()) {
                tags.insert(it.value().get<std::string>());
            }
        } else if (it.key() != "components" && !namesComponent(it.key())) {
            gatherTags(it.value(), tags);
        }
    }
}

void gatherFolder(const fs::path& root, const char* folder, std::set<std::string>& tags) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    for (const std::string& file : files) {
        // The content check before this one has reported whatever cannot be read.
        if (auto json = platform::content::JsonFile::read(root, file)) {
            gatherTags(json.value(), tags);
        }
    }
}

} // namespace

std::vector<std::string> TagCheck::missingTags(const fs::path& root) {
    std::set<std::string> carried;
    gatherFolder(root, "scenes", carried);
    gatherFolder(root, "templates", carried);
    std::vector<std::string> missing;
    for (std::string_view tag : GameTags::All) {
        if (!carried.count(std::string(tag))) {
            missing.emplace_back(tag);
        }
    }
    return missing;
}

bool TagCheck::run(const fs::path& root, std::ostream& err) {
    const std::vector<std::string> missing = missingTags(root);
    for (const std::string& tag : missing) {
        err << "tags: the game uses the tag \"" << tag
            << "\", but no object of a scene or template carries it\n";
    }
    if (!missing.empty()) {
        err << "coil check: " << missing.size() << (missing.size() == 1 ? " tag is" : " tags are")
            << " carried by no object\n";
    }
    return missing.empty();
}

} // namespace app
