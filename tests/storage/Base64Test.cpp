#include "platform/storage/Base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Base64;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<std::string_view, std::string_view> table[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : table) {
        EXPECT_EQ(Base64::encode(bytesOf(plain)), encoded) << plain;
        EXPECT_EQ(Base64::decode(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, UsesTheWholeAlphabetIncludingPlusAndSlash) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<std::uint8_t>(i));
    }
    const std::string text = Base64::encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64::decode(text), all);
    EXPECT_EQ(Base64::encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64, RejectsMalformedText) {
    const std::string_view table[] = {
        "Zg",       // padding missing
        "Zg=",      // padding short
        "Z===",     // too much padding
        "Zg==Zg==", // padding in the middle
        "Zm=v",     // '=' inside a group
        "Zm9v\n",   // white space
        " Zm9v",    // white space
        "Zm9-",     // URL-safe alphabet is not ours
        "Zm9_",     // URL-safe alphabet is not ours
        "Zh==",     // stray bits under the padding
        "Zm9=",     // stray bits under the padding
        "\xff\xff\xff\xff",
        std::string_view("Zg\0=", 4),
    };
    for (const std::string_view text : table) {
        EXPECT_FALSE(Base64::decode(text).has_value()) << text;
    }
}

} // namespace
