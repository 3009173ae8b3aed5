/*
 * Supplies the components, the asset kind and the temporary folder that the content tests build
 * on. The Reflect functions tie the names used in JSON to class members, and the registrations at
 * file scope make the types known to the content loader before a test runs. TempContent then gives
 * a test a folder of its own to write files into, and deletes it when it goes out of scope.
 */
#include "tests/content/ContentTestSupport.hpp"

#include "platform/content/AssetEntry.hpp"
#include "platform/content/AssetLibrary.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace content_test {

// The strings are the keys content uses, so renaming one breaks the JSON in the tests even though
// the code still compiles.
void TestFields::Reflect(platform::TypeBuilder<TestFields>& t) {
    t.field("flag", &TestFields::flag)
        .field("count", &TestFields::count)
        .field("mood", &TestFields::mood)
        .field("speed", &TestFields::speed)
        .field("label", &TestFields::label)
        .field("v2", &TestFields::v2)
        .field("v3", &TestFields::v3)
        .field("v4", &TestFields::v4)
        .field("turn", &TestFields::turn)
        .field("spin", &TestFields::spin)
        .field("tint", &TestFields::tint)
        .field("shade", &TestFields::shade)
        .field("target", &TestFields::target)
        .field("marker", &TestFields::marker)
        .field("spawn", &TestFields::spawn)
        .field("clip", &TestFields::clip)
        .field("counts", &TestFields::counts)
        .field("labels", &TestFields::labels)
        .field("tints", &TestFields::tints)
        .field("targets", &TestFields::targets)
        .field("markers", &TestFields::markers)
        .field("spawns", &TestFields::spawns)
        .field("clips", &TestFields::clips);
}

void TestRanges::Reflect(platform::TypeBuilder<TestRanges>& t) {
    // Only the upper bound is set and the lower one keeps its default, so a large negative offset
    // is still in range.
    platform::FieldRange atMostOne;
    atMostOne.high = 1;
    t.field("lives", &TestRanges::lives, platform::FieldRange::atLeast(0))
        .field("speed", &TestRanges::speed, platform::FieldRange::above(0))
        .field("fill", &TestRanges::fill, platform::FieldRange::between(0, 1))
        .field("size", &TestRanges::size, platform::FieldRange::atLeast(0))
        .field("counts", &TestRanges::counts, platform::FieldRange::atLeast(0))
        .field("offsets", &TestRanges::offsets, atMostOne);
}

// Each hook adds one line, so a test can read the order of the calls from the log; an id of "a"
// gives "Awake a" here.
void TestHooks::Awake() {
    platform::Log::write("Awake " + id);
}
void TestHooks::OnEnable() {
    platform::Log::write("OnEnable " + id);
}
void TestHooks::Start() {
    platform::Log::write("Start " + id);
}
void TestHooks::OnDisable() {
    platform::Log::write("OnDisable " + id);
}
void TestHooks::OnDestroy() {
    platform::Log::write("OnDestroy " + id);
}

namespace {

// Builds a clip from one entry of an asset file and hands ownership to the caller. Both keys are
// optional: without them the length is 0 and the path stays empty.
std::unique_ptr<platform::Asset> loadTestClip(const platform::AssetEntry& entry) {
    entry.allowKeys({"length", "file"});
    auto clip = std::make_unique<TestClip>(entry.name());
    clip->length = entry.number("length", 0.f);
    if (entry.has("file")) {
        clip->file = entry.binaryFile("file");
    }
    return clip;
}

} // namespace

COIL_REGISTER_COMPONENT(TestMarker)
COIL_REGISTER_COMPONENT(TestSpecialMarker)
COIL_REGISTER_COMPONENT(TestFields)
COIL_REGISTER_COMPONENT(TestHooks)
COIL_REGISTER_COMPONENT(TestRanges)
COIL_REGISTER_ASSET_KIND(TestClip::kKind, loadTestClip)

TempContent::TempContent() {
    std::string pattern = "/tmp/coil-content-XXXXXX";
    // mkdtemp replaces the six X characters in the string it is given, so it needs a writable
    // buffer, and afterwards pattern holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
}

TempContent::~TempContent() {
    // With an error code remove_all reports failure through it instead of throwing a filesystem
    // error, which matters in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempContent::write(const std::string& relative, const std::string& text) const {
    std::filesystem::path path = root_ / relative;
    // Opening a file for writing does not create its folders. For a file directly in the root the
    // parent already exists, which is no error.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void TempContent::remove(const std::string& relative) const {
    std::error_code ec;
    std::filesystem::remove(root_ / relative, ec);
}

void TempContent::buildList(const std::vector<std::string>& scenes) const {
    std::string text = "{\"scenes\": [";
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // Puts a comma before each path but the first; an empty list gives an empty array. Paths
        // go in unescaped, so they must not contain quotes or backslashes.
        text += (i ? ", \"" : "\"") + scenes[i] + "\"";
    }
    write("build.json", text + "]}");
}

} // namespace content_test
