/*
 * Pins down how a list of ints is kept as text under a key, and what a read does when that text is
 * unusable. The block is a marker byte 1 followed by four little-endian bytes per element, written
 * as Base64. Reading bad data gives an empty list and one log line, which LogCapture collects for
 * comparison.
 */
#include "platform/core/Log.hpp"
#include "platform/storage/SaveStore.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using platform::LogCapture;
using platform::SaveStore;

class IntList : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::Close(); }
    void TearDown() override { SaveStore::Close(); }
};

// {0x12345678} becomes the bytes 01 78 56 34 12, hence "AXhWNBI="; an empty list is the lone
// marker 01, hence "AQ==".
TEST_F(IntList, StoresTheMarkedLittleEndianBlockAsBase64) {
    const std::pair<std::vector<int>, std::string> table[] = {
        {{1, 2, 3}, "AQEAAAACAAAAAwAAAA=="},
        {{}, "AQ=="},
        {{-1}, "Af////8="},
        {{0x12345678}, "AXhWNBI="},
    };
    for (const auto& [list, text] : table) {
        SaveStore::SetIntList("normallevel", list);
        EXPECT_EQ(SaveStore::GetString("normallevel"), text);
        EXPECT_EQ(SaveStore::GetIntList("normallevel"), list) << text;
    }
}

TEST_F(IntList, EmptyListIsStoredNotAbsent) {
    LogCapture log;
    SaveStore::SetIntList("withoutgaintlevel", {});
    EXPECT_TRUE(SaveStore::HasKey("withoutgaintlevel"));
    EXPECT_TRUE(SaveStore::GetIntList("withoutgaintlevel").empty());
    // A missing key also reads as empty and logs nothing, so HasKey is what tells it from a stored
    // empty list.
    EXPECT_TRUE(SaveStore::GetIntList("neverWritten").empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(IntList, RoundTripsExtremeValues) {
    const std::vector<int> values = {INT_MIN, -123456789, -1, 0, 1, 7, 65536, 987654321, INT_MAX};
    SaveStore::SetIntList("normallevel", values);
    EXPECT_EQ(SaveStore::GetIntList("normallevel"), values);
}

// Every damaged list reads as empty with exactly one line naming the key.
TEST_F(IntList, DamagedListsLogOneLineAndReadEmpty) {
    const std::string corrupt = "Corrupt preference file for normallevel";
    // The rows expecting this line decode to a marker and one or more whole four-byte elements, so
    // the marker alone is what rejects them.
    const std::string notInts = "normallevel is not a Int32 array";
    const std::pair<std::string, std::string> table[] = {
        {"AQEA", corrupt},                 // marker plus two bytes: not whole elements
        {"AQEAAAAC", corrupt},             // one element and a stray byte
        {"", corrupt},                     // no block at all, not even the marker
        {"AQ=", corrupt},                  // bad padding
        {"AQ==AQ==", corrupt},             // padding in the middle
        {"AQE AAAA", corrupt},             // character outside the alphabet
        {"not base64 at all!", corrupt},   //
        {"AAEAAAA=", notInts},             // float list marker 0
        {"AgEAAAA=", notInts},             // boolean list marker 2
        {"AwEAAAACAAAAAwAAAA==", notInts}, // string list marker 3
    };
    for (const auto& [text, line] : table) {
        SaveStore::SetString("normallevel", text);
        // Created after SetString and anew for each row, so it holds just what this read logs.
        LogCapture log;
        EXPECT_TRUE(SaveStore::GetIntList("normallevel").empty()) << text;
        EXPECT_EQ(log.lines(), std::vector<std::string>{line}) << text;
    }
}

// A value of another kind gets the corrupt line, not the one about the array type.
TEST_F(IntList, NumberUnderAListKeyIsCorrupt) {
    SaveStore::SetInt("normallevel", 3);
    LogCapture log;
    EXPECT_TRUE(SaveStore::GetIntList("normallevel").empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Corrupt preference file for normallevel"});
}

} // namespace
