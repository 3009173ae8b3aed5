/*
 * Works out the content folder afresh on each call, so a set or reset shows at the next get; only
 * the override is behind the mutex.
 */
#include "platform/content/ContentRoot.hpp"

#include <cstdlib>
#include <mutex>

#ifndef COIL_SOURCE_DIR
#define COIL_SOURCE_DIR "."
#endif

namespace platform {

namespace {
struct Override {
    std::mutex mutex;
    std::filesystem::path root;
};
// A function-local static, so it exists even when called during static initialisation.
Override& override() {
    static Override o;
    return o;
}
} // namespace

std::filesystem::path ContentRoot::get() {
    {
        std::lock_guard<std::mutex> lock(override().mutex);
        if (!override().root.empty()) {
            return override().root;
        }
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("COIL_CONTENT_DIR"); env && *env) {
        return env;
    }
    // Joins two literals at compile time, so the macro must be a string literal; "." gives
    // "./content".
    return COIL_SOURCE_DIR "/content";
}

void ContentRoot::set(std::filesystem::path root) {
    std::lock_guard<std::mutex> lock(override().mutex);
    override().root = std::move(root);
}

// An empty path stands for no override.
void ContentRoot::reset() {
    set({});
}

} // namespace platform
