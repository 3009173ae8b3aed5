#include "platform/storage/SaveJournal.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The file: a header, then the ring of records. Every size and position is a multiple of 8.
//   header: magic u64, version u32, unused u32, data bytes u64, start u64, end u64
//   record: tag u32, payload bytes u32, position u64, seq u64, checksum u32, changes u32,
//           payload, padding to 8
//   wrap:   tag u32, unused u32 (the rest of the ring up to its end is unused)
// Positions grow for the life of the file; a record's place in the ring is its position
// modulo the data bytes, and no record crosses the end of the ring. The position inside each
// record tells a record of this lap from a stale one of an earlier lap at the same place.
constexpr std::uint64_t kMagic = 0x4C4E524A4C494F43ull; // "COILJRNL"
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kDataSizeAt = 16;
constexpr std::size_t kStartAt = 24;
constexpr std::size_t kEndAt = 32;
constexpr std::uint32_t kRecordTag = 0x44524352; // "RCRD"
constexpr std::uint32_t kWrapTag = 0x50415257;   // "WRAP"
constexpr std::size_t kRecordHeaderBytes = 32;
constexpr std::size_t kChecksumAt = 24;
// Far more than any save needs; a bound for the size read from a damaged header.
constexpr std::uint64_t kMaxDataBytes = std::uint64_t{1} << 30;

enum class ChangeType : std::uint8_t { Int, Float, String, Erase };

constexpr std::uint64_t align8(std::uint64_t n) {
    return (n + 7) & ~std::uint64_t{7};
}

template <typename T> T load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T> unsigned char* store(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}

// The header's positions are read by whoever opens the file after a crash: their stores are
// ordered after the record bytes they publish.
std::uint64_t loadPosition(unsigned char* map, std::size_t at) {
    return std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(map + at))
        .load(std::memory_order_acquire);
}

void publishPosition(unsigned char* map, std::size_t at, std::uint64_t value) {
    std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(map + at))
        .store(value, std::memory_order_release);
}

// CRC-32 (the zlib polynomial): catches every burst of damage shorter than 32 bits.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}();

std::uint32_t crc(std::uint32_t state, const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        state = kCrcTable[(state ^ bytes[i]) & 0xff] ^ (state >> 8);
    }
    return state;
}

// Everything of a record but its checksum field.
std::uint32_t recordChecksum(const unsigned char* record, std::size_t payloadBytes) {
    std::uint32_t state = crc(0xFFFFFFFFu, record, kChecksumAt);
    state =
        crc(state, record + kChecksumAt + 4, kRecordHeaderBytes - kChecksumAt - 4 + payloadBytes);
    return ~state;
}

std::size_t encodedBytes(const std::vector<SaveStore::Change>& changes) {
    std::size_t bytes = 0;
    for (const SaveStore::Change& change : changes) {
        bytes += 1 + 4 + change.key.size();
        if (!change.value) {
            continue;
        }
        if (const std::string* s = std::get_if<std::string>(&*change.value)) {
            bytes += 4 + s->size();
        } else {
            bytes += 4;
        }
    }
    return bytes;
}

unsigned char* encode(unsigned char* at, const std::vector<SaveStore::Change>& changes) {
    for (const SaveStore::Change& change : changes) {
        ChangeType type = ChangeType::Erase;
        if (change.value) {
            type = static_cast<ChangeType>(change.value->index());
        }
        *at++ = static_cast<unsigned char>(type);
        at = store(at, static_cast<std::uint32_t>(change.key.size()));
        std::memcpy(at, change.key.data(), change.key.size());
        at += change.key.size();
        if (!change.value) {
            continue;
        }
        if (const int* i = std::get_if<int>(&*change.value)) {
            at = store(at, static_cast<std::int32_t>(*i));
        } else if (const float* f = std::get_if<float>(&*change.value)) {
            at = store(at, std::bit_cast<std::uint32_t>(*f));
        } else {
            const std::string& s = std::get<std::string>(*change.value);
            at = store(at, static_cast<std::uint32_t>(s.size()));
            std::memcpy(at, s.data(), s.size());
            at += s.size();
        }
    }
    return at;
}

// Reads exactly `count` changes filling `size` bytes; false for anything else.
bool decode(const unsigned char* at, std::size_t size, std::uint32_t count,
            std::vector<SaveStore::Change>& changes) {
    const unsigned char* const endAt = at + size;
    auto take = [&](std::size_t n) {
        if (static_cast<std::size_t>(endAt - at) < n) {
            return false;
        }
        return true;
    };
    auto text = [&](std::string& out) {
        if (!take(4)) {
            return false;
        }
        const auto length = load<std::uint32_t>(at);
        at += 4;
        if (!take(length)) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(at), length);
        at += length;
        return true;
    };
    for (std::uint32_t n = 0; n < count; ++n) {
        if (!take(1)) {
            return false;
        }
        const auto type = static_cast<ChangeType>(*at++);
        SaveStore::Change change;
        if (!text(change.key)) {
            return false;
        }
        switch (type) {
        case ChangeType::Int:
        case ChangeType::Float: {
            if (!take(4)) {
                return false;
            }
            const auto bits = load<std::uint32_t>(at);
            at += 4;
            if (type == ChangeType::Int) {
                change.value = static_cast<int>(static_cast<std::int32_t>(bits));
            } else {
                change.value = std::bit_cast<float>(bits);
            }
            break;
        }
        case ChangeType::String: {
            std::string value;
            if (!text(value)) {
                return false;
            }
            change.value = std::move(value);
            break;
        }
        case ChangeType::Erase:
            break;
        default:
            return false;
        }
        changes.push_back(std::move(change));
    }
    return at == endAt;
}

std::string errnoText() {
    return std::strerror(errno);
}

bool writeZeros(int fd, std::size_t bytes) {
    const std::array<unsigned char, 65536> zeros{};
    std::size_t done = 0;
    while (done < bytes) {
        const std::size_t chunk = std::min(zeros.size(), bytes - done);
        const ssize_t n = pwrite(fd, zeros.data(), chunk, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

Result<std::unique_ptr<SaveJournal>> SaveJournal::open(const fs::path& file, std::size_t bytes) {
    std::unique_ptr<SaveJournal> journal(new SaveJournal());
    journal->file_ = file;
    // A holder that deletes the file at its close may do so between our open and our lock;
    // the lock is ours only when it is on the file that has the name.
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return Status::Fail("could not open " + file.string() + ": " + errnoText());
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            const std::string why = errnoText();
            ::close(fd);
            return Status::Fail(held ? file.string() + " is in use by another process"
                                     : "could not lock " + file.string() + ": " + why);
        }
        struct stat opened {};
        struct stat named {};
        if (fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
            journal->fd_ = fd;
            break;
        }
        ::close(fd);
        if (attempt == 10) {
            return Status::Fail("could not keep hold of " + file.string());
        }
    }

    struct stat info {};
    if (fstat(journal->fd_, &info) != 0) {
        return Status::Fail("could not read " + file.string() + ": " + errnoText());
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    bool whole = false;
    if (size >= kHeaderBytes + 8 && size <= kHeaderBytes + kMaxDataBytes) {
        unsigned char header[kHeaderBytes];
        whole =
            pread(journal->fd_, header, sizeof header, 0) == static_cast<ssize_t>(kHeaderBytes) &&
            load<std::uint64_t>(header) == kMagic && load<std::uint32_t>(header + 8) == kVersion &&
            load<std::uint64_t>(header + kDataSizeAt) == size - kHeaderBytes &&
            (size - kHeaderBytes) % 8 == 0;
    }
    if (!whole) {
        // A file cut short while being made holds nothing anyone was promised.
        if (size != 0) {
            journal->recovered_.damage = "not a journal of ours";
        }
        if (Status made = journal->initialize(bytes); !made) {
            return made;
        }
        return journal;
    }
    journal->mapBytes_ = static_cast<std::size_t>(size);
    void* map = mmap(nullptr, journal->mapBytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                     journal->fd_, 0);
    if (map == MAP_FAILED) {
        journal->mapBytes_ = 0;
        return Status::Fail("could not map " + file.string() + ": " + errnoText());
    }
    journal->map_ = static_cast<unsigned char*>(map);
    journal->dataBytes_ = size - kHeaderBytes;
    journal->prefault(0, journal->dataBytes_);
    if (Status read = journal->recover(); !read) {
        return read;
    }
    return journal;
}

Status SaveJournal::initialize(std::size_t bytes) {
    if (map_ != nullptr) {
        munmap(map_, mapBytes_);
        map_ = nullptr;
    }
    const std::uint64_t data =
        align8(std::max<std::size_t>(bytes, kHeaderBytes + 64)) - kHeaderBytes;
    // The file's blocks are allocated at once (written out where the file system cannot), so
    // that no first touch of a page on the game thread has to find disk space for it; only the
    // pages the game is about to write are made writable now (prefault), the writer thread
    // keeps doing so ahead of it, and a short run never touches the rest.
    const auto total = static_cast<off_t>(kHeaderBytes + data);
    if (ftruncate(fd_, 0) != 0 ||
        (fallocate(fd_, 0, 0, total) != 0 && !writeZeros(fd_, kHeaderBytes + data))) {
        return Status::Fail("could not make " + file_.string() + ": " + errnoText());
    }
    mapBytes_ = kHeaderBytes + data;
    void* map = mmap(nullptr, mapBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED) {
        mapBytes_ = 0;
        return Status::Fail("could not map " + file_.string() + ": " + errnoText());
    }
    map_ = static_cast<unsigned char*>(map);
    dataBytes_ = data;
    start_ = end_ = 0;
    prefault(0, kReadyBytes);
    store(map_ + kDataSizeAt, data);
    store(map_ + 8, kVersion);
    // The magic last: a file whose making was cut short is never taken for a journal.
    publishPosition(map_, 0, kMagic);
    return Status::Ok();
}

Status SaveJournal::recover() {
    start_ = loadPosition(map_, kStartAt);
    end_ = loadPosition(map_, kEndAt);
    if (start_ > end_ || end_ - start_ > dataBytes_ || start_ % 8 != 0 || end_ % 8 != 0) {
        recovered_.damage = "its start and end positions do not fit";
        // Made anew, so no stale record can pass for one of the next lap.
        return initialize(mapBytes_);
    }
    unsigned char* const data = map_ + kHeaderBytes;
    std::uint64_t at = start_;
    while (at < end_) {
        const std::uint64_t place = at % dataBytes_;
        const std::uint64_t room = dataBytes_ - place;
        const unsigned char* record = data + place;
        const auto tag = load<std::uint32_t>(record);
        if (tag == kWrapTag) {
            at += room;
            continue;
        }
        const std::string where = "record " + std::to_string(recovered_.records.size() + 1);
        if (tag != kRecordTag || room < kRecordHeaderBytes) {
            recovered_.damage = where + " is not a record";
            break;
        }
        const auto payload = load<std::uint32_t>(record + 4);
        const std::uint64_t total = align8(kRecordHeaderBytes + std::uint64_t{payload});
        if (total > room || total > end_ - at || load<std::uint64_t>(record + 8) != at) {
            recovered_.damage = where + " is not whole";
            break;
        }
        if (recordChecksum(record, payload) != load<std::uint32_t>(record + kChecksumAt)) {
            recovered_.damage = where + " fails its checksum";
            break;
        }
        Record read;
        read.seq = load<std::uint64_t>(record + 16);
        if (!recovered_.records.empty() && read.seq != recovered_.records.back().seq + 1) {
            recovered_.damage = where + " is out of sequence";
            break;
        }
        if (!decode(record + kRecordHeaderBytes, payload, load<std::uint32_t>(record + 28),
                    read.changes)) {
            recovered_.damage = where + " does not decode";
            break;
        }
        recovered_.records.push_back(std::move(read));
        at += total;
    }
    return Status::Ok();
}

SaveJournal::~SaveJournal() {
    if (map_ != nullptr) {
        munmap(map_, mapBytes_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<std::uint64_t> SaveJournal::append(std::uint64_t seq,
                                                 const std::vector<SaveStore::Change>& changes) {
    const std::size_t payload = encodedBytes(changes);
    const std::uint64_t total = align8(kRecordHeaderBytes + std::uint64_t{payload});
    const std::uint64_t place = end_ % dataBytes_;
    const std::uint64_t skip = dataBytes_ - place < total ? dataBytes_ - place : 0;
    if (payload > UINT32_MAX || skip + total > dataBytes_ - (end_ - start_)) {
        return std::nullopt;
    }
    unsigned char* const data = map_ + kHeaderBytes;
    if (skip != 0) {
        store(data + place, kWrapTag);
    }
    const std::uint64_t at = end_ + skip;
    unsigned char* record = data + at % dataBytes_;
    unsigned char* cursor = store(record, kRecordTag);
    cursor = store(cursor, static_cast<std::uint32_t>(payload));
    cursor = store(cursor, at);
    cursor = store(cursor, seq);
    cursor = store(cursor, std::uint32_t{0});
    cursor = store(cursor, static_cast<std::uint32_t>(changes.size()));
    unsigned char* const finish = encode(cursor, changes);
    std::memset(finish, 0, static_cast<std::size_t>(record + total - finish));
    store(record + kChecksumAt, recordChecksum(record, payload));
    end_ = at + total;
    publishPosition(map_, kEndAt, end_);
    return end_;
}

void SaveJournal::release(std::uint64_t position) {
    if (position > start_) {
        start_ = position;
        publishPosition(map_, kStartAt, start_);
    }
}

void SaveJournal::clear() {
    release(end_);
}

void SaveJournal::prefault(std::uint64_t position, std::size_t bytes) const {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    bytes = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, dataBytes_));
    const std::uint64_t place = position % dataBytes_;
    auto populate = [&](std::uint64_t from, std::uint64_t to) {
        const std::uint64_t first = (kHeaderBytes + from) / page * page;
        const std::uint64_t last = std::min<std::uint64_t>(mapBytes_, kHeaderBytes + to);
        if (last > first) {
            // Fails on kernels before 5.14; the game thread then takes the faults itself.
            madvise(map_ + first, static_cast<std::size_t>(last - first), MADV_POPULATE_WRITE);
        }
    };
    populate(place, std::min<std::uint64_t>(dataBytes_, place + bytes));
    if (place + bytes > dataBytes_) {
        populate(0, place + bytes - dataBytes_);
    }
#else
    (void)position;
    (void)bytes;
#endif
}

void SaveJournal::remove() {
    std::error_code ec;
    fs::remove(file_, ec);
}

} // namespace platform
