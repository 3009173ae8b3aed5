#include "platform/render/WindowLibrary.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr const char* kLibraryName = "libcoil_window.so";

std::optional<Status>& result() {
    static std::optional<Status> once;
    return once;
}

Status open() {
    // Linked in already: SDL is among the process's symbols.
    if (dlsym(RTLD_DEFAULT, "SDL_Init") != nullptr) {
        return Status::Ok();
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return Status::Fail("the window library cannot be found: " + ec.message());
    }
    const std::string path = (self.parent_path() / kLibraryName).string();
    // Global, so that the calls the executable left unbound find SDL and the window.
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        const char* why = dlerror();
        return Status::Fail("the window library does not load: " + std::string(why ? why : path));
    }
    return Status::Ok();
}

} // namespace

Status WindowLibrary::load() {
    if (!result()) {
        result() = open();
    }
    return *result();
}

bool WindowLibrary::loaded() {
    return result() && result()->ok();
}

} // namespace platform
