/*
 * Draws real pictures through a window and reads the pixels back, to check orientation, shadows,
 * screenshots, off-screen rendering and cameras that draw to a texture. The fixture first secures
 * a display, then opens a hidden window and hands it to a render system, so a picture is made when
 * a test asks for one with capture() or screenshot(). Tests judge pictures by counting and
 * averaging pixels of a strong colour instead of comparing them with stored images. The tests for
 * a missing display go without the fixture and change the DISPLAY variable, which the whole
 * process shares.
 */
#include "PngReader.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/Window.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/ui/UiRect.hpp"
#include "platform/ui/UiSystem.hpp"
#include "tests/render/RenderDemo.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Without a display, the tests bring up a virtual one of their own (when Xvfb is installed)
// and take it down again; with none to be had they are skipped.
class VirtualDisplay {
public:
    // Returns true with a usable DISPLAY set. When one was there already, pid_ stays -1, and
    // stop() then leaves that display alone.
    bool start() {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) {
            return true;
        }
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            return false;
        }
        // With -displayfd, Xvfb picks a free display number itself and writes it to this pipe once
        // it is ready for clients, so reading the number also serves as the wait for startup.
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            freopen("/dev/null", "w", stderr);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "720x1280x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stream flushing
            // copied from the test process, and ending the child closes its write end, which
            // releases the parent's read.
            _exit(127);
        }
        // The parent has to drop its own copy of the write end, or the read below would never see
        // end of file if the child died without writing.
        close(fds[1]);
        std::string number;
        char c;
        // Reads up to the newline, so "99\n" gives "99". End of file or an error also ends the
        // loop, possibly with nothing read.
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        // Covers a failed fork, where no writer is left and the read ends at once, and a child
        // that quit without naming a display. stop() reaps the child in the second case and only
        // resets pid_ in the first.
        if (pid_ < 0 || number.empty()) {
            stop();
            return false;
        }
        // The number 99 becomes ":99". The overwrite flag matters because DISPLAY may exist as an
        // empty string, which counts as no display above.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    // Acts only on a server started here. Waiting for the child leaves no zombie, and resetting
    // pid_ makes a second call, such as the destructor's, do nothing.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            unsetenv("DISPLAY");
        }
        pid_ = -1;
    }

    ~VirtualDisplay() { stop(); }

private:
    pid_t pid_ = -1;
};

// GoogleTest makes a new fixture for each test, so each one gets its own window and engine and,
// where DISPLAY was not set, its own Xvfb.
class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.start()) {
            // Skipping in SetUp returns from it and keeps the test body from running, so no test
            // sees a null `render`.
            GTEST_SKIP() << "no display and no Xvfb";
        }
        platform::WindowOptions options;
        options.hidden = true;
        const platform::Status opened = window.create(options);
        ASSERT_TRUE(opened) << opened.message();
        render = &engine.addSubsystem(std::make_unique<platform::RenderSystem>(&window));
    }

    void TearDown() override { platform::Screen::reset(); }

    // The renderer holds the material's address, so `m` has to live for as long as frames are
    // drawn.
    platform::GameObject& box(const char* name, glm::vec3 at, platform::Material& m) {
        platform::GameObject& o = engine.activeScene().CreateObject(name);
        o.setPosition(at);
        o.setLocalScale({2, 2, 2});
        auto& r = o.AddComponent<platform::MeshRenderer>();
        r.materials = {&m};
        return o;
    }

    // Declaration order matters, as members are destroyed in reverse: the engine with its render
    // system goes first, then the window that system points to, and the display last.
    VirtualDisplay display;
    platform::Window window;
    platform::Engine engine{5};
    platform::RenderSystem* render = nullptr;
};

// Holds sums of pixel positions while counting and their mean afterwards. With a count of 0 the
// position stays (0, 0), so check the count before trusting x and y.
struct Centroid {
    double x = 0, y = 0;
    int count = 0;
};

// Where the pixels are whose colour is mostly the given channel.
Centroid centroidOf(const std::vector<unsigned char>& rgba, int w, int h, int channel) {
    Centroid c;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows follow each other with four bytes per pixel: at width 720, pixel (3, 2) starts
            // at byte (2 * 720 + 3) * 4 = 5772.
            const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            // The modulo picks the two other colour channels and never alpha: for blue, channel 2,
            // they are 0 and 1. A pixel of (200, 90, 50) counts as red, since the others average
            // 70 and 200 exceeds 150; white or grey never counts.
            int others = (p[(channel + 1) % 3] + p[(channel + 2) % 3]) / 2;
            if (p[channel] > 120 && p[channel] > others + 80) {
                c.x += x;
                c.y += y;
                ++c.count;
            }
        }
    }
    if (c.count) {
        c.x /= c.count;
        c.y /= c.count;
    }
    return c;
}

} // namespace

TEST_F(WindowRender, PictureIsNotMirrored) {
    EXPECT_EQ(platform::Screen::width(), 720);
    EXPECT_EQ(platform::Screen::height(), 1280);
    platform::GameObject& cam = engine.activeScene().CreateObject("Main Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.AddComponent<platform::Camera>();
    camera.backgroundColor = {0.2f, 0.2f, 0.2f, 1.f};
    // Each box has a primary colour of its own and the background is grey, so each centroid below
    // belongs to one box.
    platform::Material red("Red", {1, 0, 0}), green("Green", {0, 1, 0}), blue("Blue", {0, 0, 1});
    box("Right", {3, 0, 12}, red);
    box("Left", {-3, 0, 12}, blue);
    box("Up", {0, 4, 12}, green);
    engine.step(1.f / 60.f);

    const auto picture = window.capture();
    ASSERT_TRUE(picture) << picture.message();
    const std::vector<unsigned char>& rgba = picture->rgba;
    const int w = picture->width, h = picture->height;
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    Centroid r = centroidOf(rgba, w, h, 0), g = centroidOf(rgba, w, h, 1),
             b = centroidOf(rgba, w, h, 2);
    // These have to come before the position checks: a colour that is absent has its centroid at
    // (0, 0), which would pass as "left" and "up".
    ASSERT_GT(r.count, 500);
    ASSERT_GT(g.count, 500);
    ASSERT_GT(b.count, 500);
    // The picture's rows run top first: +x is right, +y is up.
    EXPECT_GT(r.x, w / 2.0 + 50);
    EXPECT_LT(b.x, w / 2.0 - 50);
    EXPECT_LT(g.y, h / 2.0 - 50);
    // The same place the camera computes.
    glm::vec3 s = camera.WorldToScreenPoint({3, 0, 12});
    EXPECT_NEAR(r.x, s.x, 12.0);
    // WorldToScreenPoint counts y from the bottom and the picture's rows count from the top, hence
    // h - s.y.
    EXPECT_NEAR(r.y, h - s.y, 12.0);
}

// The shadow map a picture leaves behind is used by the next frame's: in a still scene that
// picture is the one a freshly drawn map gives, and a map older than the frame before is
// never used, so a caster moved while nothing was drawn shows its shadow where it now is.
TEST_F(WindowRender, AKeptShadowMapNeverShowsAStaleShadow) {
    platform::Scene& scene = engine.activeScene();
    platform::GameObject& cam = scene.CreateObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 14, -6});
    cam.setEulerAngles({60, 0, 0});
    cam.AddComponent<platform::Camera>();
    platform::GameObject& sun = scene.CreateObject("Sun");
    sun.setRotation(platform::quatFromEuler({50.f, -30.f, 0.f}));
    sun.AddComponent<platform::Light>().shadowStrength = 0.8f;
    platform::Material grey("Grey", {0.7f, 0.7f, 0.7f}), red("Red", {1, 0, 0});
    platform::GameObject& ground = box("Ground", {0, 0, 4}, grey);
    ground.setLocalScale({3, 1, 3});
    auto* plane = ground.GetComponent<platform::MeshRenderer>();
    plane->mesh = "plane";
    plane->castShadow = false;
    platform::GameObject& caster = box("Caster", {-3, 2, 4}, red);

    // Steps one frame and captures it, so two calls in a row give pictures of neighbouring frames.
    // A failed capture comes back as an empty vector.
    auto picture = [&] {
        engine.step(1.f / 60.f);
        auto taken = window.capture();
        return taken ? taken->rgba : std::vector<unsigned char>{};
    };
    const std::vector<unsigned char> fresh = picture();
    // Without this check two failed captures would compare equal and the test would pass on
    // nothing.
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(picture() == fresh) << "the kept map gives another picture";

    caster.setPosition({3, 2, 4});
    // These frames pass without a capture, so the map kept from the last picture is no longer from
    // the frame before when the next one is taken.
    for (int i = 0; i < 5; ++i) {
        engine.step(1.f / 60.f);
    }
    const std::vector<unsigned char> moved = picture();
    EXPECT_FALSE(moved == fresh);
    // The scene stands still between the two pictures, so they can differ only if the first one
    // drew the shadow from a map made before the move.
    EXPECT_TRUE(picture() == moved) << "the first picture after the move used an old map";
}

TEST_F(WindowRender, DemoScreenshotIsColourful) {
    rendertest::buildRenderDemo(engine.activeScene());
    int overlayCalls = 0;
    window.addOverlay([&] { ++overlayCalls; });
    engine.run(1.f);
    EXPECT_EQ(render->framesDrawn(), 0u) << "a hidden window draws only screenshots";

    auto dir = std::filesystem::temp_directory_path() / ("coil-shot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "demo.png").string();
    const platform::Status shot = render->screenshot(path);
    ASSERT_TRUE(shot) << shot.message();
    // One call in all: the second of running before the screenshot drew nothing, so the overlay
    // ran for the screenshot alone.
    EXPECT_EQ(overlayCalls, 1) << "the HUD is part of the picture";
    EXPECT_GT(render->objectsDrawn(), 20);

    PngImage img = PngImage::read(path);
    // The image is already in memory, and removing the folder before the assertions means a
    // failing one leaves no files behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(img.ok()) << img.error;
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    std::set<int> colours;
    int differing = 0;
    const unsigned char* corner = img.pixel(0, 0);
    for (int y = 0; y < img.height; y += 2) {
        for (int x = 0; x < img.width; x += 2) {
            const unsigned char* p = img.pixel(x, y);
            // Keeps the top four bits of each channel, so near-equal shades count as one: (255,
            // 128, 16) becomes 0xF81.
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            // The comparison binds more loosely than the sums, so this adds 1 when the three
            // differences total more than 60, and 0 otherwise.
            differing += std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) +
                             std::abs(p[2] - corner[2]) >
                         60;
        }
    }
    EXPECT_GT(colours.size(), 40u);
    // Every second pixel both ways is a quarter of the picture, 230400 samples, and a third of
    // those, 76800, must differ from the top-left corner.
    EXPECT_GT(differing, img.width * img.height / 4 / 3) << "mostly sky or blank";
    // Bright hues of the palette show up: strong reds, greens, blues and yellows.
    EXPECT_GT(centroidOf(img.rgba, img.width, img.height, 0).count, 200);
    EXPECT_GT(centroidOf(img.rgba, img.width, img.height, 1).count, 200);
    EXPECT_GT(centroidOf(img.rgba, img.width, img.height, 2).count, 200);
}

TEST_F(WindowRender, OneWindowPerProcess) {
    platform::Window second;
    const platform::Status opened = second.create({});
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.message().empty());
    // The failed second create must not displace the window that is already current.
    EXPECT_EQ(platform::Window::current(), &window);
    window.requestClose();
    EXPECT_TRUE(window.shouldClose());
}

TEST(WindowWithoutDisplay, CreateFailsCleanly) {
    const char* saved = std::getenv("DISPLAY");
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // environment changes.
    std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // SDL can open a window through either of these without DISPLAY, and then create() would have
    // no reason to fail.
    if ((wayland && *wayland) || (driver && *driver)) {
        GTEST_SKIP() << "another display is configured";
    }
    platform::Window window;
    const platform::Status opened = window.create({});
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.message().find("no display"), std::string::npos) << opened.message();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(platform::Window::current(), nullptr);
    if (!keep.empty()) {
        setenv("DISPLAY", keep.c_str(), 1);
    }
}

// A screenshot needs no display: a hidden window renders through Mesa off-screen, and the
// choice is not left behind for a window that is to be seen.
TEST(WindowWithoutDisplay, AHiddenWindowRendersOffScreen) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((wayland && *wayland) || (driver && *driver)) {
        GTEST_SKIP() << "another display is configured";
    }
    {
        platform::Window window;
        platform::WindowOptions options;
        options.hidden = true;
        const platform::Status opened = window.create(options);
        ASSERT_TRUE(opened) << opened.message();
        EXPECT_TRUE(window.offscreen());
        // Declared after the window so that it is destroyed first, while the window its render
        // system uses still exists.
        platform::Engine engine{3};
        engine.addSubsystem(std::make_unique<platform::RenderSystem>(&window));
        platform::GameObject& cam = engine.activeScene().CreateObject("Main Camera");
        cam.setTag("MainCamera");
        cam.AddComponent<platform::Camera>().backgroundColor = {0.1f, 0.1f, 0.1f, 1.f};
        platform::Material red("Red", {1, 0, 0});
        platform::GameObject& box = engine.activeScene().CreateObject("Box");
        box.setPosition({0, 0, 10});
        box.setLocalScale({3, 3, 3});
        box.AddComponent<platform::MeshRenderer>().materials = {&red};
        engine.step(1.f / 60.f);
        const auto picture = window.capture();
        ASSERT_TRUE(picture) << picture.message();
        EXPECT_EQ(picture->width, 720);
        EXPECT_EQ(picture->height, 1280);
        const Centroid r = centroidOf(picture->rgba, picture->width, picture->height, 0);
        EXPECT_GT(r.count, 1000);
        // The box stands at x = 0 straight ahead of the camera, so its centre falls on half the
        // width, 720 / 2.
        EXPECT_NEAR(r.x, 360.0, 20.0);
        // The settings' window mode, both ways.
        for (const bool fullscreen : {true, false}) {
            const platform::Status changed = window.setFullscreen(fullscreen);
            EXPECT_TRUE(changed) << changed.message();
            EXPECT_EQ(window.fullscreen(), fullscreen);
        }
    }
    // The first window's block has ended, so the limit of one per process is not what stops this
    // one. It fails for want of a display, and would open if the off-screen choice had stayed in
    // force.
    platform::Window shown;
    EXPECT_FALSE(shown.create({}));
    EXPECT_FALSE(shown.offscreen());
    if (!keep.empty()) {
        setenv("DISPLAY", keep.c_str(), 1);
    }
}
namespace {

// A camera that draws into a picture of its own sees only its layers, and the HUD shows its
// picture in a raw image; the main camera leaves those layers out.
TEST_F(WindowRender, ACameraPictureShowsInTheHudAndOnlyThere) {
    auto& ui = engine.addSubsystem(std::make_unique<platform::UiSystem>());
    ui.attachWindow(window);
    platform::Scene& scene = engine.activeScene();
    constexpr int kShelf = 5;
    platform::Material red("Red", platform::Color(1.f, 0.05f, 0.05f, 1.f));

    platform::GameObject& main = scene.CreateObject("Main");
    main.setTag("MainCamera");
    main.setPosition({0.f, 0.f, -10.f});
    auto& mainCam = main.AddComponent<platform::Camera>();
    mainCam.backgroundColor = platform::Color(0.1f, 0.2f, 0.9f, 1.f);
    // Layer 5 is bit 1 << 5 = 32. The main camera takes all layers but that one, and the shelf
    // camera below takes that one alone.
    mainCam.cullingMask = ~(1 << kShelf);
    // Stands straight ahead of the main camera, so a mask that was ignored would put red in the
    // middle of the screen.
    box("InFrontOfTheMainCamera", {0.f, 0.f, 0.f}, red).setLayer(kShelf);

    platform::GameObject& shelf = scene.CreateObject("ShelfCamera");
    shelf.setPosition({0.f, -300.f, -6.f});
    auto& shelfCam = shelf.AddComponent<platform::Camera>();
    shelfCam.renderToTexture = true;
    shelfCam.textureSize = 256;
    shelfCam.cullingMask = 1 << kShelf;
    shelfCam.backgroundColor = platform::Color(0.f, 0.f, 0.f, 0.f);
    box("OnTheShelf", {0.f, -300.f, 0.f}, red).setLayer(kShelf);

    platform::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::GameObject& view = scene.CreateObject("View", &canvas);
    auto& rect = view.AddComponent<platform::UiRect>();
    // Both anchors sit at the top-left corner, with y counted upwards. A centre 150 right and 150
    // down with a size of 300 covers 0 to 300 both ways.
    rect.anchorMin = rect.anchorMax = {0.f, 1.f};
    rect.anchoredPosition = {150.f, -150.f};
    rect.sizeDelta = {300.f, 300.f};
    view.AddComponent<platform::RawImage>().source = shelfCam;

    engine.run(0.2f);
    auto dir = std::filesystem::temp_directory_path() / ("coil-raw-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "raw.png").string();
    ASSERT_TRUE(render->screenshot(path));
    PngImage img = PngImage::read(path);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(img.ok()) << img.error;
    // Rows are top first: the raw image covers the top-left 300 x 300 pixels.
    auto isRed = [&](int x, int y) {
        const unsigned char* p = img.pixel(x, y);
        return p[0] > 150 && p[1] < 80 && p[2] < 80;
    };
    int inView = 0, outside = 0;
    for (int y = 0; y < img.height; y += 2) {
        for (int x = 0; x < img.width; x += 2) {
            if (isRed(x, y)) {
                (x < 300 && y < 300 ? inView : outside) += 1;
            }
        }
    }
    // Sampling every second pixel gives the 300 x 300 view 150 * 150 = 22500 samples, so the box
    // needs only a small part of it.
    EXPECT_GT(inView, 500) << "the shelf's box, seen by its camera, in the raw image";
    EXPECT_EQ(outside, 0) << "the main camera draws nothing of the shelf's layer";
}

} // namespace
