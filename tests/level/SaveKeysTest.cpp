/*
 * Checks the saved-progress keys: their defaults, the table that lists them, the repair of values
 * outside a key's range, sums that stay in range, and reads limited to what the running build has.
 * Most tests put a value in the store, read it through its key, and compare the result, the log
 * lines and what the store holds afterwards. The log matters as much as the value, because a
 * repair has to be reported once and a valid value not at all.
 */
#include "level/SaveKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/SaveStore.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using platform::LogCapture;
using platform::SaveStore;
using Lines = std::vector<std::string>;

// Edges of the number types, used to show that extreme but allowed values survive and that sums
// don't wrap around.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The store is shared by the whole process, so closing it on both sides gives each test an empty
// one.
class SaveKeysTest : public ::testing::Test {
protected:
    SaveKeysTest() { SaveStore::Close(); }
    ~SaveKeysTest() override { SaveStore::Close(); }
};

TEST_F(SaveKeysTest, FreshInstallReadsEveryDefaultAndWritesNothing) {
    LogCapture log;
    // Going through the table rather than naming keys means that a key added to it is covered here
    // without a change.
    for (const SavedInt* key : SaveKeys::Ints()) {
        EXPECT_EQ(key->Get(), key->defaultValue()) << key->name();
    }
    for (const SavedFloat* key : SaveKeys::Floats()) {
        EXPECT_EQ(key->Get(), key->defaultValue()) << key->name();
    }
    for (const SavedBool* key : SaveKeys::Bools()) {
        EXPECT_EQ(key->Get(), key->defaultValue()) << key->name();
    }
    for (const SavedIntList* key : SaveKeys::IntLists()) {
        EXPECT_TRUE(key->Get().empty()) << key->name();
    }
    EXPECT_EQ(SaveKeys::UnlockIndexValue.Get(), 1);
    // An accessory index of -1 stands for none. The caller can pass its own default for a key that
    // isn't saved, and then gets 0 in place of -1.
    EXPECT_EQ(SaveKeys::SelectedSnakeIndexAccess.Get(), -1);
    EXPECT_EQ(SaveKeys::SelectedSnakeIndexAccess.Get(0), 0);
    // Reading a missing key must leave no entry behind, or a later HasKey() would take the default
    // for saved progress.
    EXPECT_TRUE(SaveStore::Entries().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveKeysTest, TheTableNamesEveryKeyOnceAndEachAllowsItsDefault) {
    std::set<std::string_view> names;
    // insert() reports false in `second` when the name is already in the set, so two keys sharing
    // one name, even of different kinds, fail here with that name.
    auto add = [&](std::string_view name) { EXPECT_TRUE(names.insert(name).second) << name; };
    for (const SavedInt* key : SaveKeys::Ints()) {
        add(key->name());
        // A default outside its key's own range would be a value that the repair itself rejects.
        EXPECT_TRUE(key->allows(key->defaultValue())) << key->name();
    }
    for (const SavedFloat* key : SaveKeys::Floats()) {
        add(key->name());
        EXPECT_TRUE(key->allows(key->defaultValue())) << key->name();
    }
    for (const SavedBool* key : SaveKeys::Bools()) {
        add(key->name());
    }
    for (const SavedIntList* key : SaveKeys::IntLists()) {
        add(key->name());
    }
    // 22 single integer keys, two families of ten, "Check" and "loadedTimes"; four floats,
    // one flag, two lists; the settings' two volumes and window mode.
    EXPECT_EQ(names.size(), 22u + 20u + 3u + 2u + 4u + 1u + 2u + 3u);
    // Names in a family count from 1 while the array counts from 0, so "rewardSkin3" is element 2
    // and "rewardAccessSkin10" is element 9. A number past the family gives null.
    EXPECT_EQ(SaveKeys::FindInt("rewardSkin3"), &SaveKeys::rewardSkin[2]);
    EXPECT_EQ(SaveKeys::FindInt("rewardAccessSkin10"), &SaveKeys::rewardAccessSkin[9]);
    EXPECT_EQ(SaveKeys::FindInt("rewardSkin11"), nullptr);
}

// One stored value and what must become of it. `stored` and `used` may be of different types, as a
// save can hold text or an int where the key wants something else.
struct RepairCase {
    const char* what;
    std::string key;
    SaveStore::Value stored;
    SaveStore::Value used; // what the read gives and the store then holds
    std::string line;      // the one log line; empty for a value that is kept
};

// Reads the key with the accessor of its kind, as the game does.
SaveStore::Value readKey(const std::string& key) {
    // A null result means that the name is not an integer key, and the search goes on through the
    // floats and then the flags.
    if (const SavedInt* k = SaveKeys::FindInt(key)) {
        return k->Get();
    }
    for (const SavedFloat* k : SaveKeys::Floats()) {
        if (k->name() == key) {
            return k->Get();
        }
    }
    for (const SavedBool* k : SaveKeys::Bools()) {
        if (k->name() == key) {
            // A flag is returned as 1 or 0, the form in which the store keeps it, so that it can
            // be compared with the entry.
            return k->Get() ? 1 : 0;
        }
    }
    // A mistyped name in the table is reported as a failure; the 0 returned after it only
    // completes the function.
    ADD_FAILURE() << "no key " << key;
    return 0;
}

// NaN is unequal even to itself, so two NaN floats are matched by hand. Otherwise the variants are
// compared, and those also differ by type: the int 0 is not the float 0.
bool same(const SaveStore::Value& a, const SaveStore::Value& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa) && std::isnan(*fb)) {
        return true;
    }
    return a == b;
}

TEST_F(SaveKeysTest, AValueItsMeaningDoesNotAllowIsRepairedOnceAndValidOnesAreKept) {
    const RepairCase cases[] = {
        {"negative keys", "totalKey", -2, 0,
         "Saved progress: totalKey holds -2, outside 0 to 3; using 0"},
        {"more keys than a chest takes", "totalKey", 7, 3,
         "Saved progress: totalKey holds 7, outside 0 to 3; using 3"},
        {"negative gold", "totalScore", -50, 0,
         "Saved progress: totalScore holds -50, outside 0 to 2147483647; using 0"},
        {"gold stored as text", "totalScore", std::string("lots\n"), 0,
         "Saved progress: totalScore holds the text \"lots?\", not an int; using 0"},
        {"strip marker past the strip", "levelshow", 9, 0,
         "Saved progress: levelshow holds 9, outside 0 to 4; using 0"},
        {"unlock flag of 5", "rewardSkin3", 5, 0,
         "Saved progress: rewardSkin3 holds 5, outside 0 to 1; using 0"},
        {"next skin to buy below the first", "UnlockIndexValue", -3, 1,
         "Saved progress: UnlockIndexValue holds -3, outside 1 to 2147483647; using 1"},
        {"accessory index below none", "SelectedSnakeIndexAccess", -7, -1,
         "Saved progress: SelectedSnakeIndexAccess holds -7, outside -1 to 9; using -1"},
        {"NaN recharge rate", "loadTime", kNaN, 0.f,
         "Saved progress: loadTime holds nan, not a finite number; using 0"},
        {"infinite recharge rate", "loadTime", kInf, 0.f,
         "Saved progress: loadTime holds inf, not a finite number; using 0"},
        {"negative recharge rate", "loadTime", -1.5f, 0.f,
         "Saved progress: loadTime holds -1.5, outside 0 to 3.4028235e+38; using 0"},
        {"recharge rate stored as an int", "loadTime", 3, 0.f,
         "Saved progress: loadTime holds 3, not a float; using 0"},
        {"NaN length", "snakeLength", -kNaN, 0.f,
         "Saved progress: snakeLength holds -nan, not a finite number; using 0"},
        {"picker flag of 2", "started", 2, 0,
         "Saved progress: started holds 2, not 0 or 1; using 0"},
        {"music louder than full", "settingsMusicVolume", 7.f, 1.f,
         "Saved progress: settingsMusicVolume holds 7, outside 0 to 1; using 1"},
        // Valid values, however extreme, stay as they are.
        {"sound turned off", "settingsSoundVolume", 0.f, 0.f, ""},
        {"the most gold there is", "totalScore", kIntMax, kIntMax, ""},
        {"any alternation value", "Check", kIntMin, kIntMin, ""},
        {"a length of 0 or less means not saved", "snakeLength", -0.5f, -0.5f, ""},
        {"no accessory", "SelectedSnakeIndexAccess", -1, -1, ""},
        // The skin readers dress nothing for a selection that names no skin.
        {"a reward skin that does not exist", "LastSelectedMaterial", 5, 5, ""},
        {"three keys", "totalKey", 3, 3, ""},
    };
    for (const RepairCase& c : cases) {
        SaveStore::Close();
        // The value is written with the setter of its own type, not the key's, which is how text
        // gets under totalScore and an int under loadTime.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    (void)SaveStore::SetInt(c.key, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    (void)SaveStore::SetFloat(c.key, v);
                } else {
                    (void)SaveStore::SetString(c.key, v);
                }
            },
            c.stored);
        // Starts after the value is stored, so only lines from the two reads are counted.
        LogCapture log;
        EXPECT_TRUE(same(readKey(c.key), c.used)) << c.what;
        // The first read replaced the bad value in the store, so this one must give the same
        // result without a second log line.
        EXPECT_TRUE(same(readKey(c.key), c.used)) << c.what << ", read again";
        EXPECT_EQ(log.lines(), c.line.empty() ? Lines{} : Lines{c.line}) << c.what;
        const auto entry = SaveStore::Find(c.key);
        ASSERT_TRUE(entry) << c.what;
        // The type has to be right as well: after the int 3 under loadTime, the store must hold
        // the float 0.
        EXPECT_TRUE(same(entry->value, c.used)) << c.what << ": the store holds the value used";
    }
}

TEST_F(SaveKeysTest, SumsHoldToTheKeysRange) {
    // Sum() holds the result to the key's range instead of overflowing: the largest int plus 50
    // stays the largest int, 30 - 100 becomes 0 for gold, and 3 + 1 stays 3 for keys. A sum inside
    // the range is exact.
    EXPECT_EQ(SaveKeys::totalScore.Sum(kIntMax, 50), kIntMax);
    EXPECT_EQ(SaveKeys::totalScore.Sum(kIntMax - 10, 4), kIntMax - 6);
    EXPECT_EQ(SaveKeys::totalScore.Sum(30, -100), 0);
    EXPECT_EQ(SaveKeys::totalKey.Sum(3, 1), 3);
    EXPECT_EQ(SaveKeys::LoadCount.Sum(kIntMax, 1), kIntMax);
}

TEST_F(SaveKeysTest, ARangeOnlyTheBuildKnowsFallsBackWithOneLineAndKeepsWhatAnotherBuildMayUse) {
    // `used` is what the read returns and `storedAfter` what remains in the store; they differ
    // where the value is only unsuitable for this build.
    struct Case {
        const char* what;
        std::optional<int> stored;
        int used;
        std::optional<int> storedAfter;
        std::string line;
    };
    // Two ranges apply. 99 and 0 are outside this build's 1 to 5 but allowed by the key itself, so
    // 1 is used and the store keeps them. -1 is outside the key's own range too, so it is
    // overwritten with 1. A key that isn't saved stays unsaved.
    const Case cases[] = {
        {"a level of this build", 4, 4, 4, ""},
        {"past the last level", 99, 1, 99,
         "Saved progress: lastplayedlevel holds 99, outside 1 to 5; using 1"},
        {"negative", -1, 1, 1, "Saved progress: lastplayedlevel holds -1, outside 1 to 5; using 1"},
        {"the start scene", 0, 1, 0,
         "Saved progress: lastplayedlevel holds 0, outside 1 to 5; using 1"},
        {"not saved", std::nullopt, 1, std::nullopt,
         "Saved progress: lastplayedlevel holds 0 (not saved), outside 1 to 5; using 1"},
    };
    for (const Case& c : cases) {
        SaveStore::Close();
        if (c.stored) {
            (void)SaveStore::SetInt("lastplayedlevel", *c.stored);
        }
        LogCapture log;
        EXPECT_EQ(SaveKeys::lastplayedlevel.GetIn(1, 5, 1), c.used) << c.what;
        EXPECT_EQ(log.lines(), c.line.empty() ? Lines{} : Lines{c.line}) << c.what;
        // Checked before the value, since a missing key has no value to compare.
        EXPECT_EQ(SaveStore::HasKey("lastplayedlevel"), c.storedAfter.has_value()) << c.what;
        if (c.storedAfter) {
            EXPECT_EQ(SaveStore::GetInt("lastplayedlevel"), *c.storedAfter) << c.what;
        }
    }
}

TEST_F(SaveKeysTest, ListElementsOutsideTheBuildAreDroppedWithOneLine) {
    // 99 and 0 lie outside 1 to 3 and are dropped; 2 and 3 stay in their saved order. One line
    // covers the whole list, however many elements go.
    SaveKeys::normallevel.Set({2, 99, 3, 0});
    LogCapture log;
    EXPECT_EQ(SaveKeys::normallevel.GetIn(1, 3), (std::vector<int>{2, 3}));
    EXPECT_EQ(log.lines(),
              Lines{"Saved progress: normallevel holds [2, 99, 3, 0], with elements outside 1 to "
                    "3; using [2, 3]"});
    // The line above must not count against the second list, whose elements all fit and which
    // therefore has to be read without a word.
    log.clear();
    SaveKeys::withoutgaintlevel.Set({1, 3});
    EXPECT_EQ(SaveKeys::withoutgaintlevel.GetIn(1, 3), (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
