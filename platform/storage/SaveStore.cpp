#include "platform/storage/SaveStore.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/Base64.hpp"
#include "platform/storage/SaveDatabase.hpp"
#include "platform/storage/SaveJournal.hpp"
#include "platform/storage/SaveWriter.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The marker byte that says what the elements of a stored list are; only integers are used.
constexpr std::uint8_t kIntListMarker = 1;

// What opening a folder made: the store to put in place, or why there is none.
struct Opening {
    Status status = Status::Ok();
    std::shared_ptr<SaveWriter> writer;
    std::vector<SaveStore::Entry> entries;
    std::vector<SaveStore::Change> replayed;
    // Told once the store is in place, on the thread that puts it there.
    std::vector<std::string> notices;
};

struct State {
    // The log is made first, so it outlives the store: the last writes, committed when the
    // process ends, may still have a failure to tell.
    State() { Log::removeSink(0); }
    ~State();

    std::mutex mutex;
    std::map<std::string, SaveStore::Value, std::less<>> entries;
    // Shared with a Flush() waiting outside the lock.
    std::shared_ptr<SaveWriter> writer;
    std::chrono::milliseconds busyTimeout = SaveStore::kDefaultBusyTimeout;

    // An open begun by BeginOpen() and not yet put in place; `opening` is read without the
    // lock by every call, so that a store with nothing pending pays one load for it.
    std::atomic<bool> opening{false};
    std::mutex openMutex;
    std::thread openThread;
    Opening opened;
    Status lastOpen = Status::Ok();
};

State& state();

void settle(State& s);

State::~State() {
    settle(*this);
    // A game that ends without closing the store still gets everything it wrote onto disk.
    writer.reset();
}

State& state() {
    static State s;
    return s;
}

// The state, with any open begun by BeginOpen() in place.
State& ready() {
    State& s = state();
    settle(s);
    return s;
}

// Puts one change into the memory map.
void remember(State& s, const SaveStore::Change& change) {
    if (!change.value) {
        if (const auto it = s.entries.find(change.key); it != s.entries.end()) {
            s.entries.erase(it);
        }
    } else if (const auto it = s.entries.find(change.key); it != s.entries.end()) {
        it->second = *change.value;
    } else {
        s.entries.emplace(change.key, *change.value);
    }
}

// The game's writers: memory at once, the journal at once, disk through the writer thread.
// Only a write the journal cannot take waits here for its commit, outside the lock, so that
// what is logged may be read by a sink that reads the store.
void queue(std::vector<SaveStore::Change> changes) {
    State& s = ready();
    SaveWriter::Submitted submitted;
    {
        std::lock_guard lock(s.mutex);
        for (const SaveStore::Change& change : changes) {
            remember(s, change);
        }
        if (!s.writer) {
            return;
        }
        submitted = s.writer->submit(std::move(changes));
    }
    if (!submitted.notice.empty()) {
        Log::write(submitted.notice);
    }
    if (submitted.outcome) {
        if (const Status done = submitted.outcome->get(); !done) {
            Log::write("Saved progress: " + done.message());
        }
    }
}

// Opens the journal beside `database`, commits the writes it holds that the database has not,
// and hands it back empty, with the sequence number its next record takes. Without a journal
// (another process has it, or it cannot be made) the reason is in `unjournaled`.
Result<std::unique_ptr<SaveJournal>> openJournal(SaveDatabase::Opened& opened,
                                                 std::uint64_t& nextSeq,
                                                 std::vector<SaveStore::Change>& replayed,
                                                 std::string& unjournaled,
                                                 std::vector<std::string>& notices) {
    fs::path file = opened.database->file();
    file += ".journal";
    nextSeq = opened.journalSeq + 1;
    Result<std::unique_ptr<SaveJournal>> journal = SaveJournal::open(file);
    if (!journal) {
        unjournaled = journal.message();
        return std::unique_ptr<SaveJournal>();
    }
    const SaveJournal::Recovered& recovered = journal.value()->recovered();
    if (!recovered.damage.empty()) {
        notices.push_back("Saved progress journal " + file.string() + " is damaged (" +
                          recovered.damage + "); kept the " +
                          std::to_string(recovered.records.size()) +
                          " whole records before the damage");
    }
    std::vector<const std::vector<SaveStore::Change>*> batches;
    std::uint64_t last = opened.journalSeq;
    for (const SaveJournal::Record& record : recovered.records) {
        // The ones at or below the database's number were committed before the crash.
        if (record.seq > opened.journalSeq) {
            batches.push_back(&record.changes);
            replayed.insert(replayed.end(), record.changes.begin(), record.changes.end());
            last = record.seq;
        }
    }
    if (!batches.empty()) {
        if (const Status applied = opened.database->apply(batches, last); !applied) {
            // The journal is kept as it is for the next open.
            return Status::Fail("could not commit the last writes kept in " + file.string() + ": " +
                                applied.message());
        }
    }
    journal.value()->clear();
    nextSeq = last + 1;
    return journal;
}

// The writers that report: memory at once, then the wait for the commit.
Status commit(std::vector<SaveStore::Change> changes) {
    std::future<Status> outcome;
    {
        State& s = ready();
        std::lock_guard lock(s.mutex);
        for (const SaveStore::Change& change : changes) {
            remember(s, change);
        }
        if (!s.writer) {
            return Status::Ok();
        }
        outcome = s.writer->submitWaited(std::move(changes));
    }
    return outcome.get();
}

std::vector<SaveStore::Change> one(std::string_view key, std::optional<SaveStore::Value> value) {
    std::vector<SaveStore::Change> changes;
    changes.push_back(SaveStore::Change{std::string(key), std::move(value)});
    return changes;
}

template <typename T> T read(std::string_view key, T def) {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    const auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        return def;
    }
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : def;
}

fs::path fromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? fs::path(value) : fs::path();
}

// Makes or reads the store of `folder`: its database, the journal's last writes committed, the
// writer started. Touches nothing of the process-wide state, so that it may run on a thread of
// its own.
std::chrono::milliseconds busyTimeoutOf(State& s) {
    std::lock_guard lock(s.mutex);
    return s.busyTimeout;
}

Opening openFolder(const fs::path& folder, std::chrono::milliseconds busyTimeout) {
    Opening out;
    if (folder.empty()) {
        out.status =
            Status::Fail("no saved progress folder: set COIL_SAVE_DIR, XDG_DATA_HOME or HOME");
        return out;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        out.status = Status::Fail("could not create the saved progress folder " + folder.string() +
                                  ": " + ec.message());
        return out;
    }
    Result<SaveDatabase::Opened> opened =
        SaveDatabase::open(folder / SaveStore::kFileName, busyTimeout);
    if (!opened) {
        out.status = opened.status();
        return out;
    }
    out.notices = std::move(opened->notices);
    std::uint64_t nextSeq = 0;
    std::string unjournaled;
    Result<std::unique_ptr<SaveJournal>> journal =
        openJournal(opened.value(), nextSeq, out.replayed, unjournaled, out.notices);
    if (!journal) {
        out.status = journal.status();
        return out;
    }
    out.writer = std::make_shared<SaveWriter>(
        std::move(opened->database), std::move(journal.value()), nextSeq, std::move(unjournaled));
    out.entries = std::move(opened->entries);
    return out;
}

// Puts an opened store in place of the memory map.
void putInPlace(State& s, Opening& opened) {
    if (!opened.writer) {
        return;
    }
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    for (SaveStore::Entry& entry : opened.entries) {
        s.entries.insert_or_assign(std::move(entry.key), std::move(entry.value));
    }
    for (const SaveStore::Change& change : opened.replayed) {
        remember(s, change);
    }
    s.writer = std::move(opened.writer);
}

// What the open has to tell, logged once the store is in place and outside every lock, so that
// a sink may read the store.
void tell(const Opening& opened) {
    for (const std::string& notice : opened.notices) {
        Log::write(notice);
    }
}

// Waits for the open that BeginOpen() started and puts its store in place; every call of the
// store comes here first. Another thread that calls meanwhile waits for the store to be in
// place too.
void settle(State& s) {
    if (!s.opening.load(std::memory_order_acquire)) {
        return;
    }
    Opening opened;
    {
        std::lock_guard guard(s.openMutex);
        if (!s.opening.load(std::memory_order_relaxed)) {
            return;
        }
        s.openThread.join();
        opened = std::move(s.opened);
        s.opened = Opening();
        putInPlace(s, opened);
        s.lastOpen = opened.status;
        s.opening.store(false, std::memory_order_release);
    }
    tell(opened);
}

} // namespace

Status SaveStore::Open(const fs::path& folder) {
    Close();
    State& s = state();
    const std::chrono::milliseconds busyTimeout = busyTimeoutOf(s);
    Opening opened = openFolder(folder, busyTimeout);
    putInPlace(s, opened);
    tell(opened);
    return opened.status;
}

void SaveStore::BeginOpen(const fs::path& folder) {
    Close();
    State& s = state();
    const std::chrono::milliseconds busyTimeout = busyTimeoutOf(s);
    std::lock_guard guard(s.openMutex);
    s.lastOpen = Status::Ok();
    s.openThread =
        std::thread([&s, folder, busyTimeout] { s.opened = openFolder(folder, busyTimeout); });
    s.opening.store(true, std::memory_order_release);
}

Status SaveStore::FinishOpen() {
    State& s = state();
    settle(s);
    std::lock_guard guard(s.openMutex);
    return std::exchange(s.lastOpen, Status::Ok());
}

void SaveStore::Close() {
    State& s = ready();
    std::shared_ptr<SaveWriter> writer;
    {
        std::lock_guard lock(s.mutex);
        s.entries.clear();
        writer = std::move(s.writer);
    }
    // Commits what is still queued; outside the lock, so a failure can be logged by a sink
    // that reads the store.
    writer.reset();
}

void SaveStore::Flush() {
    State& s = ready();
    std::shared_ptr<SaveWriter> writer;
    {
        std::lock_guard lock(s.mutex);
        writer = s.writer;
    }
    if (writer) {
        writer->flush();
    }
}

bool SaveStore::IsOpen() {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    return s.writer != nullptr;
}

fs::path SaveStore::File() {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    return s.writer ? s.writer->file() : fs::path();
}

fs::path SaveStore::DefaultFolder() {
    if (fs::path dir = fromEnv("COIL_SAVE_DIR"); !dir.empty()) {
        return dir;
    }
    // The XDG rules say a relative value is to be ignored.
    if (fs::path data = fromEnv("XDG_DATA_HOME"); data.is_absolute()) {
        return data / "coil-rush";
    }
    if (fs::path home = fromEnv("HOME"); !home.empty()) {
        return home / ".local" / "share" / "coil-rush";
    }
    return {};
}

void SaveStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    s.busyTimeout = timeout;
    if (s.writer) {
        s.writer->setBusyTimeout(timeout);
    }
}

int SaveStore::GetInt(std::string_view key, int def) {
    return read<int>(key, def);
}

float SaveStore::GetFloat(std::string_view key, float def) {
    return read<float>(key, def);
}

std::string SaveStore::GetString(std::string_view key, std::string_view def) {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    const auto it = s.entries.find(key);
    if (it != s.entries.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) {
            return *value;
        }
    }
    return std::string(def);
}

bool SaveStore::GetBool(std::string_view key, bool def) {
    return GetInt(key, def ? 1 : 0) != 0;
}

std::vector<int> SaveStore::GetIntList(std::string_view key) {
    std::string text;
    {
        State& s = ready();
        std::lock_guard lock(s.mutex);
        const auto it = s.entries.find(key);
        if (it == s.entries.end()) {
            return {};
        }
        // A number under a list key decodes as nothing, which is a corrupt list.
        if (const std::string* value = std::get_if<std::string>(&it->second)) {
            text = *value;
        }
    }
    return DecodeIntList(key, text);
}

void SaveStore::SetInt(std::string_view key, int value) {
    queue(one(key, value));
}

void SaveStore::SetFloat(std::string_view key, float value) {
    queue(one(key, value));
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    queue(one(key, std::string(value)));
}

void SaveStore::SetBool(std::string_view key, bool value) {
    queue(one(key, value ? 1 : 0));
}

void SaveStore::SetIntList(std::string_view key, const std::vector<int>& values) {
    queue(one(key, EncodeIntList(values)));
}

void SaveStore::DeleteKey(std::string_view key) {
    queue(one(key, std::nullopt));
}

void SaveStore::SetMany(const std::vector<Change>& changes) {
    if (!changes.empty()) {
        queue(changes);
    }
}

Status SaveStore::Put(std::string_view key, Value value) {
    return commit(one(key, std::move(value)));
}

Status SaveStore::Erase(std::string_view key) {
    return commit(one(key, std::nullopt));
}

Status SaveStore::PutMany(const std::vector<Change>& changes) {
    if (changes.empty()) {
        return Status::Ok();
    }
    return commit(changes);
}

bool SaveStore::HasKey(std::string_view key) {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    return s.entries.find(key) != s.entries.end();
}

std::optional<SaveStore::Entry> SaveStore::Find(std::string_view key) {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    const auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        return std::nullopt;
    }
    return Entry{it->first, it->second};
}

std::vector<SaveStore::Entry> SaveStore::Entries() {
    State& s = ready();
    std::lock_guard lock(s.mutex);
    std::vector<Entry> out;
    out.reserve(s.entries.size());
    for (const auto& [key, value] : s.entries) {
        out.push_back(Entry{key, value});
    }
    return out;
}

std::string SaveStore::EncodeIntList(const std::vector<int>& values) {
    std::vector<std::uint8_t> block;
    block.reserve(1 + 4 * values.size());
    block.push_back(kIntListMarker);
    for (const int value : values) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            block.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    return Base64::encode(block);
}

std::vector<int> SaveStore::DecodeIntList(std::string_view key, std::string_view text) {
    const auto block = Base64::decode(text);
    if (!block || block->empty() || (block->size() - 1) % 4 != 0) {
        Log::write("Corrupt preference file for " + std::string(key));
        return {};
    }
    if ((*block)[0] != kIntListMarker) {
        Log::write(std::string(key) + " is not a " + "Int32" + " array");
        return {};
    }
    std::vector<int> values;
    values.reserve((block->size() - 1) / 4);
    for (std::size_t i = 1; i < block->size(); i += 4) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            bits |= std::uint32_t{(*block)[i + b]} << (8 * b);
        }
        values.push_back(static_cast<int>(bits));
    }
    return values;
}

} // namespace platform
