/*
 * Pins down the contract of the ranked event: handlers run by rising rank, equal ranks in
 * subscription order, and each one lasts as long as the subscription returned for it. Handlers
 * note their calls in a list, so a wrong order, a missing call and an extra call all show up in
 * one comparison. The later tests change, re-enter and destroy the event while it is running its
 * handlers.
 */
#include "services/RankedEvent.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(RankedEvent, RunsByRankThenInSubscriptionOrderWithTheArguments) {
    RankedEvent<int> event;
    Calls calls;
    // The name is captured by value because the returned handler outlives this call; the list is
    // shared by reference.
    auto note = [&](const char* name) {
        return [&calls, name](int n) { calls.push_back(name + std::to_string(n)); };
    };
    // Subscribed out of order, as the pieces of a scene come to life in any order.
    platform::Subscription c = event.subscribe(500, note("chest"));
    platform::Subscription a = event.subscribe(100, note("claim"));
    platform::Subscription b = event.subscribe(300, note("upgrades"));
    platform::Subscription a2 = event.subscribe(100, note("claim too"));
    event.raise(1);
    EXPECT_EQ(calls, (Calls{"claim1", "claim too1", "upgrades1", "chest1"}));
    // The size counts handlers, not ranks: four here on three ranks.
    EXPECT_EQ(event.size(), 4u);
}

TEST(RankedEvent, AHandlerEndsWithItsSubscription) {
    RankedEvent<> event;
    int calls = 0;
    {
        platform::Subscription s = event.subscribe(100, [&] { ++calls; });
        event.raise();
    }
    event.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.empty());

    // A subscription that outlives its event is harmless.
    platform::Subscription late;
    {
        RankedEvent<> gone;
        late = gone.subscribe(200, [&] { ++calls; });
        EXPECT_TRUE(late.active());
    }
    EXPECT_FALSE(late.active());
    late.reset();
}

// What handlers may do to the event while it runs them.
TEST(RankedEvent, HandlersMayChangeItDuringARaise) {
    struct Case {
        const char* what;
        // The handler at rank 200 does this.
        void (*act)(RankedEvent<>&, std::vector<platform::Subscription>&, Calls&);
        // What is called in the raise during which the change happens, and in the next one. A
        // removal counts at once, so 300 is skipped in the first case; an addition waits for the
        // next raise, even at a later rank.
        Calls first, second;
    };
    const Case cases[] = {
        {"takes a later rank off",
         [](RankedEvent<>&, std::vector<platform::Subscription>& subs, Calls&) { subs[2].reset(); },
         {"100", "200"},
         {"100", "200"}},
        {"takes itself off",
         [](RankedEvent<>&, std::vector<platform::Subscription>& subs, Calls&) { subs[1].reset(); },
         {"100", "200", "300"},
         {"100", "300"}},
        {"subscribes at a later rank, and at a new earlier and later rank",
         [](RankedEvent<>& e, std::vector<platform::Subscription>& subs, Calls& calls) {
             // The rank 200 handler acts again in the second raise. Without this stop it would
             // subscribe three more each time.
             if (subs.size() > 3) {
                 return;
             }
             for (int rank : {300, 50, 400}) {
                 subs.push_back(e.subscribe(
                     rank, [&calls, rank] { calls.push_back("new " + std::to_string(rank)); }));
             }
         },
         {"100", "200", "300"},
         {"new 50", "100", "200", "300", "new 300", "new 400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RankedEvent<> event;
        Calls calls;
        std::vector<platform::Subscription> subs;
        // Three subscriptions and at most three added ones fit, so push_back inside a running
        // handler does not move the others.
        subs.reserve(8);
        for (int rank : {100, 200, 300}) {
            subs.push_back(event.subscribe(rank, [&, rank] {
                calls.push_back(std::to_string(rank));
                if (rank == 200) {
                    c.act(event, subs, calls);
                }
            }));
        }
        event.raise();
        EXPECT_EQ(calls, c.first);
        calls.clear();
        event.raise();
        EXPECT_EQ(calls, c.second);
    }
}

TEST(RankedEvent, AHandlerMayRaiseItAgainOrDestroyIt) {
    // Held by pointer so that a handler can destroy the event from inside a raise.
    auto event = std::make_unique<RankedEvent<int>>();
    Calls calls;
    platform::Subscription again = event->subscribe(100, [&](int n) {
        calls.push_back("a" + std::to_string(n));
        if (n == 0) {
            event->raise(1);
        }
    });
    platform::Subscription gone = event->subscribe(200, [&](int n) {
        calls.push_back("b" + std::to_string(n));
        if (n == 0) {
            event.reset();
        }
    });
    platform::Subscription last =
        event->subscribe(300, [&](int n) { calls.push_back("c" + std::to_string(n)); });
    event->raise(0);
    // Handler a raises 1 before its own raise of 0 goes on, so a1, b1 and c1 run to the end first.
    // Then b0 destroys the event, and c0 still runs: a raise under way finishes its handlers. The
    // test n == 0 keeps the nested raise from nesting again.
    EXPECT_EQ(calls, (Calls{"a0", "a1", "b1", "c1", "b0", "c0"}));
    EXPECT_FALSE(again.active());
}

} // namespace
