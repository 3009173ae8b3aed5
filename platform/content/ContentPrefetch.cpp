#include "platform/content/ContentPrefetch.hpp"

#include "platform/content/AssetLibrary.hpp"
#include "platform/content/JsonFile.hpp"
#include "platform/render/ImageFile.hpp"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::content {

namespace fs = std::filesystem;

namespace {

constexpr unsigned kMaxWorkers = 4;

// The state is read and written under the prefetcher's mutex. The results are filled without it,
// by the one worker that set the item to Working, and others may look at them only once it is
// Done.
struct Item {
    enum class State { Queued, Working, Done, Taken };
    bool picture = false;
    std::string name; // the name a document's faults carry: its path relative to the folder
    fs::path path;
    State state = State::Queued;
    std::string text;                 // a document's bytes as read
    std::vector<unsigned char> bytes; // a picture's bytes as read
    std::optional<Json> json;         // empty when the read or the parse failed
    std::optional<ImageData> image;   // empty when the read or the decode failed
};

// Makes "content/./templates/A.json" and "content/templates/A.json" the same key. This works on
// the text alone: links are not followed, and a relative path does not match its absolute form.
std::string keyOf(const fs::path& path) {
    return path.lexically_normal().string();
}

// In one read of the file's size, not byte by byte through the stream buffer.
template <class Bytes> bool readAll(const fs::path& path, Bytes& out) {
    // Opening at the end lets tellg give the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) {
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A short read counts as a failure. An empty file succeeds, with 0 bytes wanted and 0 read.
    return in.gcount() == size;
}

// Runs without the mutex. A failure is not recorded, it just leaves the result empty, and the
// caller then does the work itself.
void work(Item& item) {
    if (item.picture) {
        if (readAll(item.path, item.bytes)) {
            if (Result<ImageData> decoded = ImageFile::decode(item.bytes.data(), item.bytes.size());
                decoded) {
                item.image = std::move(decoded.value());
            }
        }
        return;
    }
    if (readAll(item.path, item.text)) {
        if (Result<Json> parsed = JsonFile::parse(item.text, item.name); parsed) {
            item.json = std::move(parsed.value());
        }
    }
}

class Prefetcher {
public:
    // Destroying a thread that has not been joined would terminate the program.
    ~Prefetcher() { finish(); }

    void start(const fs::path& root) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (started_) {
            return;
        }
        started_ = true;
        listed_ = false;
        root_ = keyOf(root);
        folders_ = {keyOf(root / "assets") + "/"};
        // The first worker lists the folder and starts the others, so that the caller gets on
        // at once.
        const bool pictures = ImageFile::decodeAtLoad();
        lead_ = std::thread([this, root, pictures] {
            list(root, pictures);
            // Every asset of the folder is loaded at the first one a scene names: here, while
            // the caller gets on with the scene.
            AssetLibrary::instance().load(root);
            run();
        });
    }

    void readTemplates(const fs::path& root) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!started_ || templates_ || keyOf(root) != root_) {
            return;
        }
        templates_ = true;
        // After the asset files, which the load asks for first.
        done_.wait(lock, [&] { return listed_; });
        std::vector<std::string> documents;
        std::error_code ec;
        for (auto it = fs::directory_iterator(root / "templates", ec);
             !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".json") {
                documents.push_back(it->path().lexically_relative(root).generic_string());
            }
        }
        std::sort(documents.begin(), documents.end());
        for (const std::string& d : documents) {
            add(root, d, false);
        }
        folders_.push_back(keyOf(root / "templates") + "/");
        startWorkers();
    }

    template <class T, class Take> std::optional<T> take(const fs::path& path, Take&& take) {
        const std::string key = keyOf(path);
        std::unique_lock<std::mutex> lock(mutex_);
        // Only files of the folders being listed are waited for.
        if (!started_ || std::none_of(folders_.begin(), folders_.end(),
                                      [&](const std::string& f) { return key.starts_with(f); })) {
            return std::nullopt;
        }
        done_.wait(lock, [&] { return listed_; });
        auto it = items_.find(key);
        if (it == items_.end()) {
            return std::nullopt;
        }
        Item& item = *it->second;
        if (item.state == Item::State::Queued || item.state == Item::State::Taken) {
            item.state = Item::State::Taken; // the caller reads it itself; sooner than waiting
            return std::nullopt;
        }
        done_.wait(lock, [&] { return item.state == Item::State::Done; });
        auto out = take(item);
        item.state = Item::State::Taken;
        item.text.clear();
        item.bytes.clear();
        return out;
    }

    void finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        // The lead starts the others before it works, so none is started after it is joined
        // but by readTemplates(), on the thread that calls this.
        if (lead_.joinable()) {
            lead_.join();
        }
        for (std::thread& t : workers_) {
            t.join();
        }
        workers_.clear();
        std::lock_guard<std::mutex> lock(mutex_);
        items_.clear();
        order_.clear();
        folders_.clear();
        root_.clear();
        next_ = 0;
        started_ = false;
        listed_ = false;
        templates_ = false;
        stopping_ = false;
        running_ = 0;
    }

private:
    // The asset files (every asset is loaded at the first one a scene names), then the pictures
    // the assets name when they are decoded at load (a process that draws nothing reads only
    // their headers, on the spot).
    void list(const fs::path& root, bool withPictures) {
        std::vector<std::string> documents;
        std::vector<std::string> pictures;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / "assets", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) {
                continue;
            }
            const std::string relative = it->path().lexically_relative(root).generic_string();
            if (it->path().extension() == ".json") {
                documents.push_back(relative);
            } else if (withPictures && it->path().extension() == ".png") {
                pictures.push_back(relative);
            }
        }
        std::sort(documents.begin(), documents.end());
        std::sort(pictures.begin(), pictures.end());

        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& d : documents) {
            add(root, d, false);
        }
        for (const std::string& p : pictures) {
            add(root, p, true);
        }
        listed_ = true;
        done_.notify_all();
        startWorkers();
    }

    // Under the lock.
    void add(const fs::path& root, const std::string& relative, bool picture) {
        auto item = std::make_unique<Item>();
        item->picture = picture;
        item->name = relative;
        item->path = root / relative;
        order_.push_back(item.get());
        items_.emplace(keyOf(item->path), std::move(item));
    }

    // Under the lock: workers for what is queued, besides the lead, up to the most there may be.
    void startWorkers() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned most = std::min(kMaxWorkers, std::max(1u, cores - 1)) - 1;
        const std::size_t queued = order_.size() - next_;
        for (unsigned i = running_; i < most && i < queued && !stopping_; ++i) {
            ++running_;
            workers_.emplace_back([this] {
                run();
                std::lock_guard<std::mutex> lock(mutex_);
                --running_;
            });
        }
    }

    void run() {
        for (;;) {
            Item* item = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                while (next_ < order_.size() && !stopping_) {
                    Item* candidate = order_[next_++];
                    if (candidate->state == Item::State::Queued) {
                        candidate->state = Item::State::Working;
                        item = candidate;
                        break;
                    }
                }
                if (!item) {
                    return;
                }
            }
            work(*item);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                item->state = Item::State::Done;
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable done_;
    bool started_ = false;
    std::string root_;                 // the folder started on, normalised
    std::vector<std::string> folders_; // whose files are read, normalised, with a final slash
    bool listed_ = false;
    bool templates_ = false;
    bool stopping_ = false;
    std::map<std::string, std::unique_ptr<Item>> items_; // by normalised path
    std::vector<Item*> order_;
    std::size_t next_ = 0;
    std::thread lead_;
    std::vector<std::thread> workers_; // started under the lock
    unsigned running_ = 0;             // workers started that may still be working
};

// Created on first use; its destructor joins leftover workers at program exit.
Prefetcher& prefetcher() {
    static Prefetcher instance;
    return instance;
}

} // namespace

void ContentPrefetch::start(const fs::path& root) {
    prefetcher().start(root);
}

void ContentPrefetch::readTemplates(const fs::path& root) {
    prefetcher().readTemplates(root);
}

std::optional<Json> ContentPrefetch::json(const fs::path& path, std::string_view name,
                                          std::string_view text) {
    return prefetcher().take<Json>(path, [&](Item& item) -> std::optional<Json> {
        // The name has to match as well as the text, because it was used in parsing. After a
        // mismatch the item still ends up Taken, so its result is not offered again.
        if (item.picture || item.name != name || item.text != text || !item.json) {
            return std::nullopt;
        }
        return std::move(item.json);
    });
}

std::optional<ImageData> ContentPrefetch::image(const fs::path& path,
                                                const std::vector<unsigned char>& bytes) {
    return prefetcher().take<ImageData>(path, [&](Item& item) -> std::optional<ImageData> {
        // Compares the full contents, not just the size or a time stamp.
        if (!item.picture || item.bytes != bytes || !item.image) {
            return std::nullopt;
        }
        return std::move(item.image);
    });
}

void ContentPrefetch::finish() {
    prefetcher().finish();
}

} // namespace platform::content
