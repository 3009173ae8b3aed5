// Content as `coil check` reads it. The input is written as one scene file and as one template
// file into a copy of the game's content folder (its templates and assets), then checked
// through the content cache, the plan compiler and validation; what passes is built into a
// scene that is never activated, so no game hook runs on it.

#include "platform/content/ContentLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path& root() {
    static fs::path folder;
    return folder;
}

void write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void removeFolder() {
    std::error_code ec;
    fs::remove_all(root(), ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "coil-fuzz-content-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    root() = pattern;
    const fs::path shipped = fs::path(COIL_SOURCE_DIR) / "content";
    for (const char* folder : {"templates", "assets"}) {
        fs::copy(shipped / folder, root() / folder, fs::copy_options::recursive);
    }
    fs::create_directories(root() / "scenes");
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write(root() / "scenes" / "Fuzz.json", data, size);
    write(root() / "templates" / "Fuzz.json", data, size);
    static platform::Engine engine;
    platform::ContentLoader loader(root());
    {
        platform::Scene scene(engine, 1, "Fuzz");
        scene.BeginBuild();
        (void)loader.buildScene("scenes/Fuzz.json", scene);
        if (platform::Result<platform::ObjectTemplate> t = loader.findTemplate("Fuzz"); t) {
            t.value().build(scene);
        }
    }
    return 0;
}
