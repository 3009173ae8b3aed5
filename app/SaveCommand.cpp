/*
 * Runs one operation on the saved-progress store from the command line: list, read, write or
 * delete keys. The arguments are checked in full and gathered into a Request before the store is
 * opened, so a malformed command never reaches it. The store is process-wide state behind static
 * calls, so the steps after opening ask whether it is open instead of carrying a handle. Results
 * go to the output stream, while messages and engine log lines go to the error stream.
 */
#include "app/SaveCommand.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/SaveStore.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>

namespace app {

namespace {

using platform::SaveStore;
namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: coil save [--save DIR] dump\n"
    "       coil save [--save DIR] get KEY\n"
    "       coil save [--save DIR] set KEY int|float|string VALUE\n"
    "       coil save [--save DIR] delete KEY\n"
    "DIR defaults to $COIL_SAVE_DIR, else $XDG_DATA_HOME/coil-rush, "
    "else ~/.local/share/coil-rush.\n";

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

// Once parse succeeds without help, operands has exactly the count its command takes, so later
// code indexes it unchecked. The folder may still be empty, which run reports.
struct Request {
    fs::path folder;
    std::string command;
    std::vector<std::string> operands;
};

// Prints the engine log to err while the command runs: that is where the store reports a
// damaged file or a failed write.
class LogToStream {
public:
    // The sink holds err by reference, so the stream must outlive this object.
    explicit LogToStream(std::ostream& err)
        : handle_(platform::Log::addSink([&err](std::string_view line) { err << line << '\n'; })) {}
    ~LogToStream() { platform::Log::removeSink(handle_); }
    // A copy would remove the same sink handle a second time.
    LogToStream(const LogToStream&) = delete;
    LogToStream& operator=(const LogToStream&) = delete;

private:
    int handle_;
};

// Backslash is doubled too, so a stored backslash followed by n stays distinct from a real line
// break.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; as unsigned they pass through, which keeps UTF-8 text intact.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            // Holds a backslash, x, two hex digits and the terminator: byte 0x1b becomes \x1b.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view kindName(SaveStore::Kind kind) {
    switch (kind) {
    case SaveStore::Kind::Int:
        return "int";
    case SaveStore::Kind::Float:
        return "float";
    case SaveStore::Kind::String:
        break;
    }
    return "string";
}

// Floats print in the shortest form that reads back to the same bits.
std::string formatValue(const SaveStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return std::to_string(*i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        char buf[32];
        // to_chars writes no terminator, so the string is cut at the end pointer it returns.
        const auto result = std::to_chars(buf, buf + sizeof buf, *f);
        return std::string(buf, result.ptr);
    }
    return std::get<std::string>(value);
}

// Accepts the text only if the number uses all of it: "12" gives 12, while "12x" stops at the x
// and is refused. Out-of-range values such as 2147483648 for int fail through ec, and from_chars
// takes no leading space or plus sign.
template <typename T> std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Fills `request` or returns the message that says what is wrong with the arguments.
std::optional<std::string> parse(const std::vector<std::string>& args, Request& request,
                                 bool& help) {
    std::size_t i = 0;
    std::optional<fs::path> folder;
    // Options are read only ahead of the command, so in `set KEY int -5` the -5 remains an
    // operand.
    for (; i < args.size() && args[i].starts_with("-"); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            // The request stays unfilled here, so the caller must look at help before using it.
            help = true;
            return std::nullopt;
        }
        std::string value;
        if (arg == "--save") {
            if (i + 1 >= args.size()) {
                return "--save needs a folder";
            }
            value = args[++i];
        } else if (arg.starts_with("--save=")) {
            value = arg.substr(7);
        } else {
            return "unknown option '" + arg + "'";
        }
        // Catches both `--save ""` and `--save=`.
        if (value.empty()) {
            return "--save needs a folder";
        }
        // When the option is repeated, the last folder wins.
        folder = value;
    }
    if (i >= args.size()) {
        return "missing command (dump, get, set or delete)";
    }
    request.command = args[i++];
    request.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    request.folder = folder ? *folder : SaveStore::DefaultFolder();

    const std::size_t count = request.operands.size();
    const std::string& command = request.command;
    std::size_t expected = 0;
    if (command == "dump") {
        expected = 0;
    } else if (command == "get" || command == "delete") {
        expected = 1;
    } else if (command == "set") {
        expected = 3;
    } else {
        return "unknown command '" + command + "' (expected dump, get, set or delete)";
    }
    if (count != expected) {
        return command + " takes " + std::to_string(expected) + " argument" +
               (expected == 1 ? "" : "s") + ", got " + std::to_string(count);
    }
    // dump has no operands, so the count test must come before the index.
    if (expected > 0 && request.operands[0].empty()) {
        return "KEY must not be empty";
    }
    // Numbers are tried here and the result dropped, so that a bad value is an argument error
    // reported before the store is touched.
    if (command == "set") {
        const std::string& kind = request.operands[1];
        const std::string& text = request.operands[2];
        if (kind == "int") {
            if (!parseNumber<int>(text)) {
                return "'" + text + "' is not a 32-bit integer";
            }
        } else if (kind == "float") {
            if (!parseNumber<float>(text)) {
                return "'" + text + "' is not a 32-bit float";
            }
        } else if (kind != "string") {
            return "unknown kind '" + kind + "' (expected int, float or string)";
        }
    }
    return std::nullopt;
}

// Relies on parse having accepted the same kind and text: the parsed numbers are dereferenced
// without a check, and any kind other than int or float is stored as a string.
platform::Status store(const Request& request) {
    const std::string& key = request.operands[0];
    const std::string& kind = request.operands[1];
    const std::string& text = request.operands[2];
    if (kind == "int") {
        return SaveStore::Put(key, *parseNumber<int>(text));
    }
    if (kind == "float") {
        return SaveStore::Put(key, *parseNumber<float>(text));
    }
    return SaveStore::Put(key, text);
}

int run(const Request& request, std::ostream& out, std::ostream& err) {
    if (request.folder.empty()) {
        err << "coil save: no saved progress folder: pass --save DIR or set COIL_SAVE_DIR\n";
        return kFailed;
    }
    // Looking at a store must not leave a new, empty one behind (a mistyped --save would).
    std::error_code ec;
    // With an error code the check does not throw; a failed check counts as no store.
    const bool exists = fs::exists(request.folder / SaveStore::kFileName, ec);
    const bool writes = request.command == "set" || request.command == "delete";
    // Only set may open a folder that has no store file yet; the other commands leave the store
    // closed there.
    if (exists || request.command == "set") {
        if (const platform::Status opened = SaveStore::Open(request.folder); !opened) {
            err << "coil save: " << opened.message() << '\n';
            return kFailed;
        }
    }

    int status = 0;
    if (request.command == "dump") {
        const std::vector<SaveStore::Entry> entries =
            SaveStore::IsOpen() ? SaveStore::Entries() : std::vector<SaveStore::Entry>{};
        // Nothing on standard output (a script reading the keys reads none), and a word to the
        // person who looked.
        if (entries.empty()) {
            err << "coil save: "
                << (exists ? "the saved progress in " + request.folder.string() + " holds no keys"
                           : "no saved progress in " + request.folder.string() + " yet")
                << '\n';
        }
        for (const SaveStore::Entry& entry : entries) {
            // Only strings need escaping, since printed numbers hold no control characters or
            // backslashes.
            const std::string value = formatValue(entry.value);
            out << escape(entry.key) << ' ' << kindName(entry.kind()) << ' '
                << (entry.kind() == SaveStore::Kind::String ? escape(value) : value) << '\n';
        }
    } else if (request.command == "get") {
        const std::string& key = request.operands[0];
        if (const auto entry = SaveStore::Find(key)) {
            out << formatValue(entry->value) << '\n';
        } else {
            err << "coil save: no key '" << key << "' in "
                << (request.folder / SaveStore::kFileName).string() << '\n';
            status = kFailed;
        }
    } else if (writes && SaveStore::IsOpen()) {
        const platform::Status written =
            request.command == "set" ? store(request) : SaveStore::Erase(request.operands[0]);
        if (!written) {
            err << "coil save: " << written.message() << '\n';
            status = kFailed;
        }
    }
    SaveStore::Close();
    return status;
}

} // namespace

int runSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Request request;
    bool help = false;
    // Arguments are read left to right, so an unknown option before -h is reported as an error,
    // while one after it is never reached.
    if (const auto problem = parse(args, request, help)) {
        err << "coil save: " << *problem << '\n' << kUsage;
        return kBadArguments;
    }
    if (help) {
        out << kUsage;
        return 0;
    }
    // Stays alive until run has returned, so lines logged while the store opens, writes or closes
    // all reach err.
    LogToStream logs(err);
    return run(request, out, err);
}

int runSaveCommand(const std::vector<std::string>& args) {
    return runSaveCommand(args, std::cout, std::cerr);
}

} // namespace app
