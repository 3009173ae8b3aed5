/*
 * Tests Event and the Subscription objects that keep its handlers attached. A handler stays on as
 * long as its Subscription holds it, so the tests keep each one in a variable and end it by scope,
 * reset, move or assignment. Handlers write into a local list or add to a counter, which shows who
 * ran and in what order. The later tests change the subscriptions, emit again or destroy the event
 * while an emit is under way, and the last one counts heap allocations.
 */
#include "platform/core/Event.hpp"

#include "tests/core/AllocationCount.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace coretest {
namespace {

using Calls = std::vector<std::string>;

TEST(Event, CallsEveryHandlerInSubscriptionOrderWithTheArguments) {
    platform::Event<int, const std::string&> event;
    Calls calls;
    platform::Subscription a = event.subscribe(
        [&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    platform::Subscription b = event.subscribe(
        [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    event.emit(1, "x");
    event.emit(2, "y");
    EXPECT_EQ(calls, (Calls{"a1x", "b1x", "a2y", "b2y"}));
}

TEST(Event, ReferenceArgumentsReachTheHandlersAsTheSameObject) {
    platform::Event<bool&> ask;
    // The flag changes only if the reference is passed on to the handler without a copy on the
    // way.
    platform::Subscription s = ask.subscribe([](bool& due) { due = true; });
    bool due = false;
    ask.emit(due);
    EXPECT_TRUE(due);
}

TEST(Event, TheSubscriptionEndsWithItsHolder) {
    platform::Event<> event;
    int calls = 0;
    {
        platform::Subscription s = event.subscribe([&] { ++calls; });
        event.emit();
        EXPECT_EQ(event.size(), 1u);
    }
    event.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.empty());

    platform::Subscription kept = event.subscribe([&] { ++calls; });
    platform::Subscription moved = std::move(kept);
    kept.reset(); // a moved-from subscription holds nothing
    event.emit();
    EXPECT_EQ(calls, 2);
    moved.reset();
    event.emit();
    EXPECT_EQ(calls, 2);

    // Assigning over a subscription ends the one it held.
    platform::Subscription slot = event.subscribe([&] { calls += 10; });
    // From 2 the count goes to 102; if the replaced handler were still attached it would reach
    // 112.
    slot = event.subscribe([&] { calls += 100; });
    event.emit();
    EXPECT_EQ(calls, 102);
}

TEST(Event, ASubscriptionThatOutlivesItsEventIsHarmless) {
    // Declared outside the block so that the event is destroyed first and the subscription is left
    // over.
    platform::Subscription s;
    {
        platform::Event<int> event;
        s = event.subscribe([](int) {});
        EXPECT_TRUE(s.active());
    }
    EXPECT_FALSE(s.active());
    s.reset();
}

// Handlers that take themselves or others off, or add new ones, in the middle of an emit.
TEST(Event, HandlersMayChangeTheSubscriptionsDuringAnEmit) {
    struct Case {
        const char* what;
        // Which handler (0..2) drops which subscription when it runs, and whether handler 1
        // subscribes a fourth handler.
        int dropper, dropped;
        bool subscribeNew;
        Calls first, second;
    };
    // A handler dropped before its turn is missing from the running emit already, as h2 is when h0
    // drops it. One dropped after its turn is missing only from the next, as h0 is when h2 drops
    // it. A handler added during an emit first runs in the next one. The -1 matches no handler, so
    // nothing is dropped in that case.
    const std::vector<Case> cases = {
        {"drops itself", 1, 1, false, {"h0", "h1", "h2"}, {"h0", "h2"}},
        {"drops a later one", 0, 2, false, {"h0", "h1"}, {"h0", "h1"}},
        {"drops an earlier one", 2, 0, false, {"h0", "h1", "h2"}, {"h1", "h2"}},
        {"subscribes a new one", -1, -1, true, {"h0", "h1", "h2"}, {"h0", "h1", "h2", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Event<> event;
        Calls calls;
        // Full size from the start, since the handlers index into this vector while they run.
        std::vector<platform::Subscription> subs(3);
        platform::Subscription added;
        for (int i = 0; i < 3; ++i) {
            // The index is copied because the loop variable is gone by the time the handler runs;
            // the rest outlives the handlers and is held by reference.
            subs[static_cast<std::size_t>(i)] = event.subscribe([&, i] {
                calls.push_back("h" + std::to_string(i));
                if (i == c.dropper) {
                    subs[static_cast<std::size_t>(c.dropped)].reset();
                }
                // Without the check for an active subscription the second emit would replace the
                // added handler instead of just running it.
                if (i == 1 && c.subscribeNew && !added.active()) {
                    added = event.subscribe([&] { calls.push_back("new"); });
                }
            });
        }
        event.emit();
        EXPECT_EQ(calls, c.first);
        calls.clear();
        event.emit();
        EXPECT_EQ(calls, c.second);
    }
}

TEST(Event, AHandlerMayEmitAgainOrDestroyTheEvent) {
    // Held by pointer so that a handler can destroy the event in the middle of its own emit.
    auto event = std::make_unique<platform::Event<int>>();
    Calls calls;
    platform::Subscription again = event->subscribe([&](int n) {
        calls.push_back("a" + std::to_string(n));
        // Only the outer emit of 0 nests another; the inner one passes 1, which neither emits
        // again nor destroys the event.
        if (n == 0) {
            event->emit(1);
        }
    });
    platform::Subscription b = event->subscribe([&](int n) {
        calls.push_back("b" + std::to_string(n));
        if (n == 0) {
            event.reset();
        }
    });
    platform::Subscription c =
        event->subscribe([&](int n) { calls.push_back("c" + std::to_string(n)); });
    event->emit(0);
    // The nested emit ran every handler; the outer one went on to its end after the event was
    // gone, and the subscriptions outlive it harmlessly.
    EXPECT_EQ(calls, (Calls{"a0", "a1", "b1", "c1", "b0", "c0"}));
    EXPECT_FALSE(again.active());
}

TEST(Event, EmittingDoesNotAllocate) {
    platform::Event<int, const std::string&> event;
    int total = 0;
    std::vector<platform::Subscription> subs;
    for (int i = 0; i < 8; ++i) {
        subs.push_back(event.subscribe([&total, i](int n, const std::string& s) {
            total += n * i + static_cast<int>(s.size());
        }));
    }
    // Built once, ahead of the count. A literal passed to emit would make a temporary string in
    // each round, and its allocation would be counted.
    const std::string text = "a text long enough to live on the heap, not inside the string";
    // One emit before the count starts keeps anything set up on first use out of the measured
    // loop.
    event.emit(1, text);
    const std::size_t before = allocationCount();
    for (int i = 0; i < 100; ++i) {
        event.emit(i, text);
    }
    EXPECT_EQ(allocationCount(), before);
    // Shows that the handlers did run, so the unchanged count is not that of an emit that did
    // nothing.
    EXPECT_GT(total, 0);
}

} // namespace
} // namespace coretest
