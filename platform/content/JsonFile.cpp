#include "platform/content/JsonFile.hpp"

#include "platform/content/ContentPrefetch.hpp"
#include "platform/content/ValueParser.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace platform::content {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1,
// column 2: "; the location is printed our own way, so only the part after it is kept.
std::string plainMessage(const std::string& what) {
    std::string out = what;
    std::size_t bracket = out.find("] ");
    if (out.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) {
        out.erase(0, bracket + 2);
    }
    std::size_t colon = out.find(": ");
    if (out.rfind("parse error", 0) == 0 && colon != std::string::npos) {
        out.erase(0, colon + 2);
    }
    return out;
}

// "line:col" of the character at `offset` (0-based; the end of the text counts as one past
// its last character), lines counted from `firstLine`.
std::string position(std::string_view text, std::size_t offset, int firstLine) {
    std::size_t stop = std::min(offset, text.size());
    long line = firstLine;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// "line:col" as nlohmann counts them (its message says "at line L, column C"), else counted
// from the byte offset it gives (the number of characters read).
std::string location(const std::string& what, std::string_view text, std::size_t byte,
                     int firstLine) {
    std::size_t at = what.find(" at line ");
    std::size_t comma = what.find(", column ");
    if (at != std::string::npos && comma != std::string::npos && comma > at) {
        long line = std::strtol(what.c_str() + at + 9, nullptr, 10) + firstLine - 1;
        long column = std::strtol(what.c_str() + comma + 9, nullptr, 10);
        return std::to_string(line) + ":" + std::to_string(column);
    }
    return position(text, byte == 0 ? 0 : byte - 1, firstLine);
}

// Walks the text for the parser and keeps how far it has read: nlohmann tells a SAX handler
// nothing of the position, and the faults the handler finds should say where they are.
class Cursor {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Cursor() = default;
    Cursor(const char* at, const char** read) : at_(at), read_(read) {}

    reference operator*() const { return *at_; }
    Cursor& operator++() {
        ++at_;
        if (read_) {
            *read_ = at_;
        }
        return *this;
    }
    Cursor operator++(int) {
        Cursor before = *this;
        ++*this;
        return before;
    }
    bool operator==(const Cursor& other) const { return at_ == other.at_; }

private:
    const char* at_ = nullptr;
    const char** read_ = nullptr;
};

// Builds the document with nlohmann's own DOM builder, stops at arrays and objects nested
// deeper than the limit, and notes keys that appear twice in one object (the parser would
// silently keep the last one: a second block of fields for the same component would hide the
// first).
class Handler {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    struct Fault {
        std::size_t offset;
        std::string what;
    };

    Handler(Json& out, std::string_view text, const char* const& read)
        : dom_(out, true), text_(text), read_(read) {}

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
        if (!deeper()) {
            return false;
        }
        frames_.push_back({true, keys_.size(), {}, 0});
        return dom_.start_object(n);
    }
    bool key(Json::string_t& k) {
        Frame& top = frames_.back();
        for (std::size_t i = top.keyStart; i < keys_.size(); ++i) {
            if (keys_[i] == k) {
                faults.push_back({keyStart(), "duplicate key " + ValueParser::describe(Json(k)) +
                                                  " in " + (path().empty() ? "/" : path()) +
                                                  "; only the last counts"});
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
        if (!deeper()) {
            return false;
        }
        frames_.push_back({false, keys_.size(), {}, 0});
        return dom_.start_array(n);
    }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    // The exception's own type goes through: the builder throws it as it is given.
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& last, const Exception& e) {
        errorAt = at;
        return dom_.parse_error(at, last, e);
    }

    std::vector<Fault> faults;
    // Characters read when nlohmann reported an error.
    std::optional<std::size_t> errorAt;

private:
    struct Frame {
        bool object;
        std::size_t keyStart;
        std::string key;   // the key being read (objects)
        std::size_t index; // the next element's index (arrays)
    };

    std::size_t read() const { return static_cast<std::size_t>(read_ - text_.data()); }

    // The bracket just read opens one level more; false (and a fault) beyond the limit.
    bool deeper() {
        if (frames_.size() < static_cast<std::size_t>(JsonFile::kMaxDepth)) {
            return true;
        }
        faults.push_back({read() - 1, "arrays and objects nest deeper than " +
                                          std::to_string(JsonFile::kMaxDepth) + " levels"});
        return false;
    }
    // Where the key just read starts: its closing quote is the last character read, its
    // opening quote the first one before it that no backslash escapes.
    std::size_t keyStart() const {
        std::size_t close = read() - 1;
        for (std::size_t i = close; i-- > 0;) {
            if (text_[i] != '"') {
                continue;
            }
            std::size_t slashes = 0;
            while (slashes < i && text_[i - 1 - slashes] == '\\') {
                ++slashes;
            }
            if (slashes % 2 == 0) {
                return i;
            }
        }
        return close;
    }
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
    std::string_view text_;
    const char* const& read_;
    std::vector<Frame> frames_;
    std::vector<std::string> keys_;
};

} // namespace

Result<Json> JsonFile::read(const std::filesystem::path& root, const std::string& relative,
                            std::string* bytes) {
    if (bytes) {
        bytes->clear();
    }
    std::error_code ec;
    std::filesystem::path path = root / relative;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Status::Fail(relative + ": no such file");
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return Status::Fail(relative + ": cannot be read");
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
        return Status::Fail(relative + ": cannot be read");
    }
    std::optional<Json> ready = ContentPrefetch::json(path, relative, text);
    Result<Json> out = ready ? Result<Json>(std::move(*ready)) : parse(text, relative, 1);
    if (bytes) {
        *bytes = std::move(text);
    }
    return out;
}

Result<Json> JsonFile::parse(std::string_view text, std::string_view name, int firstLine) {
    Json out;
    const char* read = text.data();
    Handler handler(out, text, read);
    std::string errorWhere;
    std::string errorWhat;
    try {
        Json::sax_parse(Cursor(text.data(), &read), Cursor(text.data() + text.size(), nullptr),
                        &handler);
    } catch (const Json::parse_error& e) {
        errorWhere = location(e.what(), text, e.byte, firstLine);
        errorWhat = plainMessage(e.what());
    } catch (const std::exception& e) {
        std::size_t at = handler.errorAt.value_or(0);
        errorWhere = position(text, at == 0 ? 0 : at - 1, firstLine);
        errorWhat = plainMessage(e.what());
    }
    std::string failure;
    auto fail = [&](const std::string& where, const std::string& what) {
        if (!failure.empty()) {
            failure += '\n';
        }
        failure.append(name).append(":").append(where).append(": ").append(what);
    };
    // The handler's faults lie before the point where an error stopped the parser.
    for (const auto& f : handler.faults) {
        fail(position(text, f.offset, firstLine), f.what);
    }
    if (!errorWhat.empty()) {
        fail(errorWhere, errorWhat);
    }
    if (!failure.empty()) {
        return Status::Fail(std::move(failure));
    }
    return out;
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
