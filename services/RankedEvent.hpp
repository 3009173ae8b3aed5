#pragma once

#include "platform/core/Object.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// A synchronous event whose handlers run in a fixed order: by rank (lower first), equal ranks in
// the order added. Each handler lives as long as its owner (a component) does, so a piece of the
// level registers once and is gone with its scene; raising an event with no live handler does
// nothing. This is how the services reach the game pieces above them without knowing them.
template <class... Args> class RankedEvent {
public:
    using Handler = std::function<void(Args...)>;

    void add(int rank, const platform::Object& owner, Handler handler) {
        add(rank, owner.lifetime(), std::move(handler));
    }
    void add(int rank, std::weak_ptr<char> alive, Handler handler) {
        prune();
        Entry e{rank, next_++, std::move(alive), std::move(handler)};
        auto at = std::upper_bound(entries_.begin(), entries_.end(), e,
                                   [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
        entries_.insert(at, std::move(e));
    }
    // Takes back every handler of `owner`.
    void remove(const platform::Object& owner) {
        const std::weak_ptr<char> alive = owner.lifetime();
        std::erase_if(entries_, [&](const Entry& e) {
            return !e.alive.owner_before(alive) && !alive.owner_before(e.alive);
        });
    }

    // Runs every live handler in order. One added meanwhile waits for the next raise; one whose
    // owner goes meanwhile is skipped.
    void raise(Args... args) {
        prune();
        const std::vector<Entry> now = entries_;
        for (const Entry& e : now) {
            if (!e.alive.expired() && e.handler) {
                e.handler(args...);
            }
        }
    }

    bool empty() const {
        return std::none_of(entries_.begin(), entries_.end(),
                            [](const Entry& e) { return !e.alive.expired(); });
    }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        int rank;
        unsigned long long seq;
        std::weak_ptr<char> alive;
        Handler handler;
    };

    void prune() {
        std::erase_if(entries_, [](const Entry& e) { return e.alive.expired(); });
    }

    std::vector<Entry> entries_;
    unsigned long long next_ = 0;
};
