/*
 * Loads the content folder once and checks that the icon assets arrive without faults and as
 * usable pictures. One shared check looks up each name as a sprite and measures its pixels:
 * counter icons must be mostly coloured, button glyphs must hold no colour at all. The load has to
 * come first, as the lookups read what it left in the shared library.
 */
#include "platform/content/AssetLibrary.hpp"
#include "platform/render/Sprite.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kContent = std::filesystem::path(COIL_SOURCE_DIR) / "content";

// What the counters count and what the buttons do, as pictures the HUD can show.
TEST(Icons, EveryIconLoadsAsAPictureSprite) {
    auto& library = platform::AssetLibrary::instance();
    for (const auto& report : library.load(kContent)) {
        if (report.file == "assets/icons.json") {
            EXPECT_EQ(report.faults.text(), "");
            // The five counters and fifteen glyphs named below make 20, and one more asset makes
            // 21, so adding an icon to the file changes this number too.
            EXPECT_EQ(report.assets, 21u); // and the edge glow
        }
    }
    const char* const counters[] = {"IconCoin", "IconGem", "IconPeople", "IconKey", "IconFood"};
    const char* const glyphs[] = {
        "GlyphRestart",  "GlyphHome",   "GlyphVibrationOn", "GlyphVibrationOff", "GlyphPause",
        "GlyphSettings", "GlyphResume", "GlyphQuit",        "GlyphClose",        "GlyphNext",
        "GlyphShop",     "GlyphSound",  "GlyphSoundOff",    "GlyphMusic",        "GlyphMusicOff"};
    auto check = [&](const char* name, bool white) {
        const auto* sprite =
            dynamic_cast<const platform::Sprite*>(library.find(kContent, "sprite", name));
        // A fatal assertion inside a lambda returns from the lambda alone, so a missing icon ends
        // its own check and the loop goes on to the next name.
        ASSERT_NE(sprite, nullptr) << name;
        ASSERT_NE(sprite->pixels, nullptr) << name;
        const platform::ImageData& p = *sprite->pixels;
        EXPECT_EQ(p.width, 128) << name;
        EXPECT_EQ(p.height, 128) << name;
        EXPECT_EQ(sprite->size, glm::vec2(128.f)) << name;
        // A shape on a clear ground: the corners clear, a good part of it solid.
        EXPECT_EQ(p.pixel(0, 0)[3], 0) << name;
        EXPECT_EQ(p.pixel(127, 127)[3], 0) << name;
        int solid = 0;
        int coloured = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const unsigned char* px = p.pixel(x, y);
                solid += px[3] == 255;
                // Only fully opaque pixels count, which leaves soft edges out; unequal channels
                // make a pixel coloured.
                coloured += px[3] == 255 && (px[0] != px[1] || px[1] != px[2]);
            }
        }
        EXPECT_GT(solid, 128 * 128 / 10) << name;
        if (white) {
            EXPECT_EQ(coloured, 0) << name << ": a glyph is white, for its button to tint";
        } else {
            EXPECT_GT(coloured, solid / 2) << name << ": a counter's icon is in colour";
        }
    };
    for (const char* name : counters) {
        check(name, false);
    }
    for (const char* name : glyphs) {
        check(name, true);
    }
}

} // namespace
