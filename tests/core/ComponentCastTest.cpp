#include "tests/core/CoreFixture.hpp"

#include "platform/core/Component.hpp"

#include <thread>
#include <utility>

namespace coretest {
namespace {

// A second base ahead of the component puts the Component inside at a distance from the start
// of the object, and an interface after it at another: the kept distances must land on the
// right part of each object, every time it is asked, for every class.
struct Counted {
    virtual ~Counted() = default;
    int count = 7;
};
struct Listener {
    virtual ~Listener() = default;
    virtual int heard() const = 0;
};
struct Plain : platform::Component {};
struct Mixed : Counted, platform::Component, Listener {
    int heard() const override { return 41 + count; }
};
struct MixedMore : Mixed {
    double extra = 2.5;
    int heard() const override { return 100; }
};

using ComponentLookups = CoreFixture;

TEST_F(ComponentLookups, FindThroughEveryBaseOfEveryClassAsDynamicCastDoes) {
    GameObject& a = scene().CreateObject("A");
    Plain& plain = a.AddComponent<Plain>();
    Mixed& mixed = a.AddComponent<Mixed>();
    GameObject& b = scene().CreateObject("B");
    MixedMore& more = b.AddComponent<MixedMore>();
    GameObject& c = scene().CreateObject("C");
    c.AddComponent<Plain>();

    for (int round = 0; round < 3; ++round) { // the first asks, the others take what was kept
        EXPECT_EQ(a.GetComponent<Plain>(), &plain);
        EXPECT_EQ(a.GetComponent<Mixed>(), &mixed);
        EXPECT_EQ(a.GetComponent<Listener>(), static_cast<Listener*>(&mixed));
        EXPECT_EQ(a.GetComponent<Listener>()->heard(), 48);
        EXPECT_EQ(a.GetComponent<Counted>()->count, 7);
        EXPECT_EQ(b.GetComponent<Mixed>(), static_cast<Mixed*>(&more));
        EXPECT_EQ(b.GetComponent<Listener>()->heard(), 100);
        EXPECT_EQ(b.GetComponent<Plain>(), nullptr);
        EXPECT_EQ(b.GetComponent<MixedMore>(), &more);
        EXPECT_EQ(c.GetComponent<Listener>(), nullptr);
        EXPECT_EQ(c.GetComponent<Mixed>(), nullptr);
        EXPECT_EQ(a.GetComponents<Listener>().size(), 1u);
        EXPECT_EQ(a.GetComponents<platform::Component>().size(), 2u);
    }
}

// More classes than the kept answers have room for, two kinds among them, asked about over and
// over in changing orders: every answer is still the one dynamic_cast gives.
struct Marked {
    virtual ~Marked() = default;
    int mark = 3;
};
template <int N> struct Numbered : platform::Component {};
template <int N> struct NumberedMarked : Counted, platform::Component, Marked {};

template <int... N> void addEvery(platform::GameObject& o, std::integer_sequence<int, N...>) {
    (o.AddComponent<Numbered<N>>(), ...);
    (o.AddComponent<NumberedMarked<N>>(), ...);
}

TEST_F(ComponentLookups, AgreeWithDynamicCastAcrossMoreClassesThanTheyKeep) {
    GameObject& o = scene().CreateObject("Many");
    addEvery(o, std::make_integer_sequence<int, 160>{});
    const auto& all = o.components();
    ASSERT_EQ(all.size(), 320u);
    for (int round = 0; round < 4; ++round) {
        // Forwards, backwards, and by a stride that mixes the classes up.
        for (std::size_t k = 0; k < all.size(); ++k) {
            const std::size_t i = round == 1 ? all.size() - 1 - k : (k * 97 * round) % all.size();
            platform::Component* c = all[i].get();
            EXPECT_EQ(platform::component_cast<Marked>(c), dynamic_cast<Marked*>(c)) << i;
            EXPECT_EQ(platform::component_cast<Counted>(c), dynamic_cast<Counted*>(c)) << i;
            EXPECT_EQ(platform::component_cast<Plain>(c), nullptr) << i;
            EXPECT_EQ(platform::component_cast<platform::Component>(c), c) << i;
        }
        EXPECT_EQ(o.GetComponents<Marked>().size(), 160u);
        EXPECT_EQ(o.GetComponent<Marked>()->mark, 3);
    }
}

// Each thread keeps its own answers, made on its first look-up and dropped when it ends; a
// look-up made while the thread ends, after they are dropped, still answers (under the address
// sanitizer, a look-up through a dropped table would be caught).
struct LookupAtThreadEnd {
    platform::Component* component = nullptr;
    Listener** found = nullptr;
    ~LookupAtThreadEnd() {
        if (component) {
            *found = platform::component_cast<Listener>(component);
        }
    }
};

TEST_F(ComponentLookups, AnswerOnEveryThreadUpToItsEnd) {
    GameObject& o = scene().CreateObject("Threads");
    Mixed& mixed = o.AddComponent<Mixed>();
    platform::Component* c = &mixed;
    EXPECT_EQ(platform::component_cast<Listener>(c), static_cast<Listener*>(&mixed));
    Listener* onThread = nullptr;
    Listener* atEnd = nullptr;
    std::thread([&] {
        // Made before the thread's first look-up, so it goes after the thread's tables.
        thread_local LookupAtThreadEnd late;
        late.component = c;
        late.found = &atEnd;
        onThread = platform::component_cast<Listener>(c);
    }).join();
    EXPECT_EQ(onThread, static_cast<Listener*>(&mixed));
    EXPECT_EQ(atEnd, static_cast<Listener*>(&mixed));
    EXPECT_EQ(platform::component_cast<Listener>(c), static_cast<Listener*>(&mixed));
}

} // namespace
} // namespace coretest
