#include "platform/content/JsonFile.hpp"

#include "platform/content/FaultList.hpp"

#include <fstream>
#include <sstream>

namespace platform::content {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1,
// column 2: "; the location is printed our own way, so only the part after it is kept.
std::string plainMessage(const std::string& what) {
    std::size_t colon = what.find(": ");
    if (what.rfind("[json.exception.", 0) == 0 && colon != std::string::npos) {
        return what.substr(colon + 2);
    }
    return what;
}

// "line:col" as nlohmann counts them (its message says "at line L, column C"), else counted
// from the byte offset.
std::string location(const std::string& what, std::string_view text, std::size_t byte) {
    std::size_t at = what.find(" at line ");
    std::size_t comma = what.find(", column ");
    if (at != std::string::npos && comma != std::string::npos && comma > at) {
        std::string line = what.substr(at + 9, comma - at - 9);
        std::size_t end = what.find(':', comma);
        std::string column =
            what.substr(comma + 9, end == std::string::npos ? end : end - comma - 9);
        return line + ":" + column;
    }
    std::size_t stop = byte == 0 ? 0 : std::min<std::size_t>(byte - 1, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::ostringstream out;
    out << line << ':' << column;
    return out.str();
}

} // namespace

bool JsonFile::read(const std::filesystem::path& root, const std::string& relative, Json& out,
                    FaultList& faults) {
    std::error_code ec;
    std::filesystem::path path = root / relative;
    if (!std::filesystem::is_regular_file(path, ec)) {
        faults.add(relative, "", "no such file");
        return false;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        faults.add(relative, "", "cannot be read");
        return false;
    }
    std::streamoff size = in.tellg();
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        faults.add(relative, "", "cannot be read");
        return false;
    }
    return parse(text, relative, out, faults);
}

bool JsonFile::parse(std::string_view text, const std::string& relative, Json& out,
                     FaultList& faults) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        faults.add(relative, location(e.what(), text, e.byte), plainMessage(e.what()));
    } catch (const std::exception& e) {
        faults.add(relative, "", plainMessage(e.what()));
    }
    out = Json();
    return false;
}

bool JsonFile::safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

} // namespace platform::content
