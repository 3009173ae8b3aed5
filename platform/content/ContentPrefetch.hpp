#pragma once

#include "platform/content/Json.hpp"
#include "platform/core/Status.hpp"
#include "platform/render/ImageData.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::content {

// Reads, on a few worker threads, the files that loading a content folder asks for one after
// another: the asset files (parsed as JsonFile::read parses them) and the pictures of the assets
// (decoded as ImageFile::load decodes them, when they are decoded at load), and then the assets
// themselves are loaded (AssetLibrary), as the first asset a scene names would; on request, the
// templates too, for a scene that is to be compiled. The load then finds them ready instead of
// working through them in turn.
//
// What a file gives is a function of its bytes and, for a document, of the name its faults
// carry: a prefetched result is handed out only for the same file read with the same name,
// when the file still holds the very bytes the worker read, so a file changed in the meantime
// is simply read afresh. A failure is always worked out again by the caller, so its message is
// the caller's own. Nothing is prefetched unless start() is called.
class ContentPrefetch {
public:
    // Starts the workers on every assets/**/*.json (and assets/**/*.png, when pictures are
    // decoded at load) of `root`, and on the assets of `root`. Calls before the next finish() do
    // nothing.
    static void start(const std::filesystem::path& root);
    // Reads templates/*.json of `root` too, after the asset files: a scene is to be compiled.
    // Does nothing unless the workers were started on `root`, or when they read them already.
    static void readTemplates(const std::filesystem::path& root);
    // The document of file `path`, read as `name`, when a worker parsed exactly `text`.
    static std::optional<Json> json(const std::filesystem::path& path, std::string_view name,
                                    std::string_view text);
    // The picture of file `path`, when a worker decoded exactly `bytes`.
    static std::optional<ImageData> image(const std::filesystem::path& path,
                                          const std::vector<unsigned char>& bytes);
    // Stops the workers (what they have not begun is left) and forgets what nobody took.
    static void finish();
};

} // namespace platform::content
