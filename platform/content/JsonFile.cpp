#include "platform/content/JsonFile.hpp"

#include "platform/content/FaultList.hpp"
#include "platform/content/ValueParser.hpp"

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

// Builds the document with nlohmann's own DOM builder, and notes keys that appear twice in one
// object (the parser would silently keep the last one: a second block of fields for the same
// component would hide the first).
class DuplicateKeys {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    explicit DuplicateKeys(Json& out) : dom_(out, true) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return value() && dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        value();
        frames_.push_back({true, keys_.size(), {}, 0});
        return dom_.start_object(n);
    }
    bool key(Json::string_t& k) {
        Frame& top = frames_.back();
        for (std::size_t i = top.keyStart; i < keys_.size(); ++i) {
            if (keys_[i] == k) {
                duplicates.push_back("duplicate key " + ValueParser::describe(Json(k)) + " in " +
                                     (path().empty() ? "/" : path()) + "; only the last counts");
                break;
            }
        }
        keys_.push_back(k);
        top.key = k;
        return dom_.key(k);
    }
    bool end_object() {
        keys_.resize(frames_.back().keyStart);
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        value();
        frames_.push_back({false, keys_.size(), {}, 0});
        return dom_.start_array(n);
    }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    // The exception's own type goes through: the builder throws it as it is given.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& last, const Exception& e) {
        return dom_.parse_error(position, last, e);
    }

    std::vector<std::string> duplicates;

private:
    struct Frame {
        bool object;
        std::size_t keyStart;
        std::string key;   // the key being read (objects)
        std::size_t index; // the next element's index (arrays)
    };

    // Counts array elements, so that a fault can say where its object is.
    bool value() {
        if (!frames_.empty() && !frames_.back().object) {
            ++frames_.back().index;
        }
        return true;
    }
    // A JSON pointer to the innermost object being read.
    std::string path() const {
        std::string out;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            out += '/';
            out += frames_[i].object ? frames_[i].key : std::to_string(frames_[i].index - 1);
        }
        return out;
    }

    Dom dom_;
    std::vector<Frame> frames_;
    std::vector<std::string> keys_;
};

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
        DuplicateKeys handler(out);
        Json::sax_parse(text.begin(), text.end(), &handler);
        if (handler.duplicates.empty()) {
            return true;
        }
        for (const auto& d : handler.duplicates) {
            faults.add(relative, "", d);
        }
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
