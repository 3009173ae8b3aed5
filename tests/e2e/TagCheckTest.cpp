/*
 * Renames tags in a copy of the content and checks that the check command reports each tag the
 * game uses that no object carries any more. A test copies the content, edits files with retag()
 * and then calls checkWith(), which points the command at the copy.
 */
#include "CoilProcess.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

// `coil check` on a copy of the shipped content in which some tags the game looks for were
// renamed on their objects.
class TagCheckTest : public e2e::CoilProcess {
protected:
    fs::path copyContent() {
        const fs::path copy = saveDir().parent_path() / "content";
        // Existing files are not overwritten but raise an error, so a test calls this once.
        fs::copy(COIL_SOURCE_DIR "/content", copy, fs::copy_options::recursive);
        return copy;
    }
    // Renames the tag `from` to `to` on every object of the file.
    static void retag(const fs::path& file, const std::string& from, const std::string& to) {
        // The text is read in full first, because opening the same file for writing below empties
        // it. `from` goes into the pattern unescaped and must hold no regex characters.
        std::string text = e2e::slurp(file);
        const std::regex tag("\"tag\":\\s*\"" + from + "\"");
        // A failed ASSERT leaves only this helper; the calling test is marked failed but goes on.
        ASSERT_TRUE(std::regex_search(text, tag)) << file;
        std::ofstream(file) << std::regex_replace(text, tag, "\"tag\": \"" + to + "\"");
    }
    e2e::Outcome checkWith(const fs::path& content) {
        setenv("COIL_CONTENT_DIR", content.c_str(), 1);
        e2e::Outcome r = coil({"check"});
        unsetenv("COIL_CONTENT_DIR");
        return r;
    }
};

TEST_F(TagCheckTest, EveryTagTheGameUsesAndNoObjectCarriesIsOneLine) {
    const fs::path content = copyContent();
    retag(content / "templates" / "Snake.json", "SnakeMouth", "Mouth");
    for (const auto& entry : fs::directory_iterator(content / "scenes")) {
        // retag() fails on a file without the tag, so scenes that lack it are passed over. The
        // others must all be changed, since one remaining carrier would satisfy the check.
        if (e2e::slurp(entry.path()).find("\"Target\"") != std::string::npos) {
            retag(entry.path(), "Target", "Targets");
        }
    }
    const e2e::Outcome r = checkWith(content);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tags: the game uses the tag \"SnakeMouth\", but no object of a scene or template "
              "carries it\n"
              "tags: the game uses the tag \"Target\", but no object of a scene or template "
              "carries it\n"
              "coil check: 2 tags are carried by no object\n");
}

} // namespace
