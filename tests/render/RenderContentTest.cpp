/*
 * Runs asset and scene loading against real files. One test loads a content folder from the source
 * tree, builds its scene, runs it for a second and checks where one object lands on screen; the
 * other writes partly faulty asset files to a temporary folder and reads the faults back. Both
 * share the process-wide asset library and pass their root folder with each lookup.
 */
#include "RenderFixture.hpp"

#include "platform/content/AssetLibrary.hpp"
#include "platform/content/ContentLoader.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Sprite.hpp"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

using RenderContentTest = RenderFixture;

TEST_F(RenderContentTest, DemoSceneLoadsFromContent) {
    // The render demo's own content folder, apart from the game's.
    fs::path root = fs::path(COIL_SOURCE_DIR) / "tests" / "render" / "content";
    auto& library = platform::AssetLibrary::instance();
    // The cast gives null both for a missing asset and for one of another type, so the assertion
    // below covers both cases.
    auto* glass = dynamic_cast<platform::Material*>(library.find(root, "material", "DemoGlass"));
    ASSERT_NE(glass, nullptr);
    EXPECT_NEAR(glass->color().a, 0.45f, 1e-6f);
    EXPECT_NEAR(glass->GetFloat("_Glossiness"), 0.45f, 1e-6f);
    auto* star = dynamic_cast<platform::Sprite*>(library.find(root, "sprite", "DemoStar"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->shape, platform::Sprite::Shape::Star);

    platform::ContentLoader loader(root);
    {
        // The inner block ends the SceneBuild before the camera is looked up and the scene is run.
        platform::SceneBuild build(scene());
        platform::Status built = loader.buildScene("scenes/Demo.json", scene());
        ASSERT_TRUE(built) << built.message();
    }
    ASSERT_NE(platform::Camera::main(), nullptr);
    EXPECT_GT(render->renderers().size(), 20u);
    run(1.f);
    // The rig has brought the snake's head into view.
    glm::vec3 head = platform::Camera::main()->WorldToScreenPoint(scene().Find("Head")->position());
    EXPECT_GT(head.x, 0.f);
    EXPECT_LT(head.x, 720.f);
    EXPECT_GT(head.y, 0.f);
    EXPECT_LT(head.y, 1280.f);
}

TEST_F(RenderContentTest, BadMaterialsAndSpritesAreFaults) {
    fs::path root = fs::temp_directory_path() / ("coil-render-assets-" + std::to_string(getpid()));
    // Each stream below is a temporary that closes at the end of its statement, so the files are
    // complete before load() reads them.
    fs::create_directories(root / "assets");
    std::ofstream(root / "assets" / "looks.json")
        << R"({"kind": "sprite", "assets": {"Blob": {"shape": "blob"}, "Ok": {"shape": "ring"},
              "Flat": {"size": [0, 10]}, "Missing": {"image": "nowhere.bmp"}}})";
    std::ofstream(root / "assets" / "paints.json")
        << R"({"kind": "material", "assets": {"Shiny": {"glossiness": 3}, "Red": {"color": "#ff0000"},
              "Odd": {"colour": [1, 0, 0]}}})";
    auto& library = platform::AssetLibrary::instance();
    std::string all;
    for (const auto& report : library.load(root)) {
        all += report.faults.text();
    }
    for (const char* name : {"Blob", "Flat", "Missing", "Shiny", "Odd"}) {
        EXPECT_NE(all.find(name), std::string::npos) << name << "\n" << all;
    }
    // A faulty neighbour in the same file must not cost the good entries: "Ok" sits beside "Blob",
    // and "Red" beside "Shiny".
    EXPECT_NE(library.find(root, "sprite", "Ok"), nullptr);
    auto* red = dynamic_cast<platform::Material*>(library.find(root, "material", "Red"));
    ASSERT_NE(red, nullptr);
    // The hex string holds no alpha, so the expected 1 is the default; ff gives 255 / 255 = 1 for
    // red.
    EXPECT_EQ(red->color(), platform::Color(1, 0, 0, 1));
    EXPECT_EQ(library.find(root, "sprite", "Blob"), nullptr);
    fs::remove_all(root);
}
