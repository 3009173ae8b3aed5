#include "tests/core/CoreFixture.hpp"

#include "platform/core/Component.hpp"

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

} // namespace
} // namespace coretest
