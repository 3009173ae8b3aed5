#pragma once

#include "platform/core/Event.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A synchronous event whose handlers run in a fixed order: by rank (lower first), equal ranks in
// the order subscribed. It is made of one platform::Event per rank, so it keeps that event's
// rules: a handler stays on for as long as the Subscription subscribe() returns is held (held as
// a member of its component, it ends with the component), and during a raise a handler may take
// itself or any other handler off (one taken off before its turn is not called), subscribe new
// ones, raise the event again, or destroy it. A handler subscribed during a raise, at whatever
// rank, waits for the next raise. Raising allocates nothing; subscribing at a rank not seen
// before adds that rank.
//
// This is how the services reach the game pieces above them without knowing them: the reward
// dispatcher's steps are the ranks.
template <class... Args> class RankedEvent {
public:
    using Handler = std::function<void(Args...)>;

    RankedEvent() : core_(std::make_shared<Core>()) {}
    RankedEvent(const RankedEvent&) = delete;
    RankedEvent& operator=(const RankedEvent&) = delete;

    platform::Subscription subscribe(int rank, Handler handler) {
        Core& core = *core_;
        // Only a raise runs handlers, and it holds the core; so `core` outlives every call.
        const std::uint64_t born = core.depth > 0 ? core.raise : 0;
        return core.step(rank).subscribe([&core, born, handler = std::move(handler)](Args... args) {
            if (born != 0 && core.depth > 0 && core.raise == born) {
                return;
            }
            handler(args...);
        });
    }

    // Runs every handler, rank by rank.
    void raise(Args... args) const {
        const std::shared_ptr<Core> core = core_;
        if (core->depth++ == 0) {
            ++core->raise;
        }
        // The ranks added meanwhile wait outside this list, so the walk by index holds.
        for (std::size_t i = 0; i < core->steps.size(); ++i) {
            core->steps[i].event->emit(args...);
        }
        if (--core->depth == 0) {
            core->mergeAdded();
        }
    }

    // Handlers currently subscribed, at every rank.
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto* list : {&core_->steps, &core_->added}) {
            for (const Step& s : *list) {
                n += s.event->size();
            }
        }
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Step {
        int rank;
        std::unique_ptr<platform::Event<Args...>> event;
    };
    struct Core {
        std::vector<Step> steps; // by rank
        std::vector<Step> added; // ranks first seen during a raise
        int depth = 0;
        std::uint64_t raise = 0;

        platform::Event<Args...>& step(int rank) {
            for (auto* list : {&steps, &added}) {
                for (Step& s : *list) {
                    if (s.rank == rank) {
                        return *s.event;
                    }
                }
            }
            std::vector<Step>& into = depth > 0 ? added : steps;
            into.push_back({rank, std::make_unique<platform::Event<Args...>>()});
            platform::Event<Args...>& event = *into.back().event;
            if (depth == 0) {
                sortSteps();
            }
            return event;
        }
        void mergeAdded() {
            if (added.empty()) {
                return;
            }
            for (Step& s : added) {
                steps.push_back(std::move(s));
            }
            added.clear();
            sortSteps();
        }
        void sortSteps() {
            std::stable_sort(steps.begin(), steps.end(),
                             [](const Step& a, const Step& b) { return a.rank < b.rank; });
        }
    };

    std::shared_ptr<Core> core_;
};
