/*
 * Plays the real content in a hidden window, captures one frame and compares its pixels with where
 * the layout and the camera say things are. SetUp brings the game into play and the test body only
 * looks at the result. Screen positions count up from the bottom edge while picture rows count
 * down from the top, so each lookup in the picture flips y. Machines that cannot open a window
 * skip the test.
 */
#include "app/GameSetup.hpp"
#include "level/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/input/Application.hpp"
#include "platform/input/InputSystem.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/Window.hpp"
#include "platform/storage/SaveStore.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiRect.hpp"
#include "screens/HudBand.hpp"
#include "screens/Ui.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using platform::GameObject;

// The first level in play, drawn in an off-screen window as a player would see it.
class HudPicture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SaveStore::Close();
        platform::Application::setPlatform(platform::RuntimePlatform::LinuxPlayer);
        platform::Application::setEditor(false);
        platform::WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        // Skipping here leaves the engine null; TearDown still runs after a skip, and resetting an
        // empty pointer does nothing.
        if (const platform::Status opened = window.create(options); !opened) {
            GTEST_SKIP() << "no picture can be had here: " << opened.message();
        }
        engine = std::make_unique<platform::Engine>(7);
        app::GameSetup::addSubsystems(*engine, &window, false);
        std::string error;
        ASSERT_TRUE(app::GameSetup::loadContent(*engine, error)) << error;
        ASSERT_TRUE(engine->loadNow(1).ok());
        // The level gets 1.3 s to settle before the tap that begins play, then 2 s more, so the
        // captured frame is one from the middle of play.
        seconds(1.3f);
        engine->subsystem<platform::InputSystem>()->injectTap(0.5f, 0.62f);
        seconds(2.f);
    }
    void TearDown() override {
        // The engine was handed a pointer to the window, so it goes first, while the window still
        // exists.
        engine.reset();
        platform::SaveStore::Close();
        platform::Screen::reset();
    }
    // Runs fixed steps of 1/60 s, so 2 s is 120 steps whatever the machine's speed; a leftover
    // part of a step is dropped.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.f); ++i) {
            engine->step(1.f / 60.f);
        }
    }

    platform::Window window;
    std::unique_ptr<platform::Engine> engine;
};

// How far, on average, the picture's pixels under an icon are from the icon's own, 0 to 255:
// taken where the icon is solid and of one colour around the pixel (its rim and its fine lines
// blur when it is drawn small).
double iconDifference(const platform::ImageData& picture, const platform::ScreenRect& rect,
                      const platform::ImageData& icon) {
    constexpr int kAround = 4;
    // Accepts an icon pixel when the 9 by 9 square around it is fully opaque and each pixel there
    // differs from the centre by at most 24, summed over red, green and blue. With a centre of
    // (200, 100, 50), a neighbour of (210, 108, 57) adds up to 25 and rejects it.
    auto plain = [&](int sx, int sy) {
        const unsigned char* c = icon.pixel(sx, sy);
        for (int dy = -kAround; dy <= kAround; ++dy) {
            for (int dx = -kAround; dx <= kAround; ++dx) {
                const unsigned char* o = icon.pixel(sx + dx, sy + dy);
                if (o[3] != 255 ||
                    std::abs(o[0] - c[0]) + std::abs(o[1] - c[1]) + std::abs(o[2] - c[2]) > 24) {
                    return false;
                }
            }
        }
        return true;
    };
    double sum = 0.0;
    int n = 0;
    // Starting and ending 4 pixels inside the icon keeps the square that plain reads within the
    // image. Steps of 2 sample a quarter of the pixels.
    for (int sy = kAround; sy < icon.height - kAround; sy += 2) {
        for (int sx = kAround; sx < icon.width - kAround; sx += 2) {
            if (!plain(sx, sy)) {
                continue;
            }
            // The half takes the pixel's centre, and the fraction carries over to the drawn size.
            // In an icon 128 wide, sx 64 gives 0.504; drawn 50 wide from x 100, that is picture
            // column 125.
            const double fx = (sx + 0.5) / icon.width, fy = (sy + 0.5) / icon.height;
            const int px = static_cast<int>(rect.min.x + fx * rect.size().x);
            // The rectangle's top edge is max.y counted from the bottom, so in a picture 1280 high
            // a max.y of 1260 is row 20, and fy goes down from there.
            const int py = static_cast<int>(picture.height - rect.max.y + fy * rect.size().y);
            const unsigned char* a = picture.pixel(px, py);
            const unsigned char* b = icon.pixel(sx, sy);
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c]));
            }
            n += 3;
        }
    }
    // n counts colour channels, three to a pixel, so fewer than 10 usable pixels is too little to
    // judge. The answer is then 255, which fails the test's limit of 24 instead of passing by
    // default.
    return n >= 30 ? sum / n : 255.0;
}

// Every counter is in the HUD's band at the top, showing its icon; what the camera frames (the
// snake's head) is below the band, and so is every arrow towards a target behind it.
TEST_F(HudPicture, TheCountersShowTheirIconsInTheBandAndTheSnakeIsFramedBelowIt) {
    const auto picture = window.capture();
    ASSERT_TRUE(picture) << picture.message();
    const float height = static_cast<float>(picture->height);
    const HudBand* band = HudBand::instance.get();
    ASSERT_NE(band, nullptr);
    EXPECT_NEAR(band->share(), 300.f / 1280.f, 0.01f) << "the band's 300 of the layout's 1280";
    // The band's lower edge, counted up from the bottom: with a picture 1280 high and a band of
    // 300 it is 980.
    const float bandBottom = height - band->pixels();

    const Ui& ui = *Ui::instance.get();
    const GameObject* hud = ui.inGameUi.get();
    const std::pair<const char*, const char*> counters[] = {
        {"GoldPanel/Icon", "IconCoin"},     {"DiamondPanel/Icon", "IconGem"},
        {"TargetPanel/Icon", "IconPeople"}, {"KeyPanel/Icon", "IconKey"},
        {"FoodPanel/Icon", "IconFood"},
    };
    for (const auto& [path, sprite] : counters) {
        SCOPED_TRACE(path);
        const GameObject* icon = hud->Find(path);
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(icon->activeInHierarchy());
        const platform::Image* image = icon->GetComponent<platform::Image>();
        ASSERT_TRUE(image && image->sprite && image->sprite->pixels);
        EXPECT_EQ(image->sprite->name(), sprite);
        const platform::ScreenRect rect = platform::UiRect::screenRectOf(*icon);
        EXPECT_GE(rect.min.y, bandBottom) << "inside the band";
        EXPECT_LE(rect.max.y, height);
        EXPECT_LT(iconDifference(picture.value(), rect, *image->sprite->pixels), 24.0)
            << "the picture shows the icon where the layout puts it";
    }

    const platform::Camera* camera = platform::Camera::main();
    const auto* rig = camera->gameObject().GetComponent<platform::MultiTargetCamera>();
    ASSERT_NE(rig, nullptr);
    int framed = 0;
    for (const auto& target : rig->targets) {
        // Targets that are gone or switched off are passed over; the count after the loop makes
        // sure that at least one was really checked.
        if (!target || !target->activeInHierarchy()) {
            continue;
        }
        const glm::vec3 p = camera->WorldToScreenPoint(target->position());
        EXPECT_GT(p.z, 0.f);
        EXPECT_GT(p.x, 0.f);
        EXPECT_LT(p.x, static_cast<float>(picture->width));
        EXPECT_GT(p.y, 0.f);
        EXPECT_LT(p.y, bandBottom - 40.f) << target->name() << " is framed below the band";
        // The snake's green where its head is.
        const unsigned char* px =
            picture->pixel(static_cast<int>(p.x), static_cast<int>(height - p.y));
        // Green has to lead both red and blue by more than 30, so a grey or white pixel fails
        // however bright it is.
        EXPECT_GT(px[1], px[0] + 30);
        EXPECT_GT(px[1], px[2] + 30);
        ++framed;
    }
    EXPECT_GE(framed, 1);

    int arrows = 0;
    const platform::RenderSystem* render = platform::RenderSystem::current();
    for (const platform::OffScreenIndicator* marker : render->indicators()) {
        if (marker->isShown()) {
            // The position is the arrow's centre, so half its size is added to compare its upper
            // edge with the band.
            EXPECT_LE(marker->screenPosition().y + marker->size * 0.5f, bandBottom);
            ++arrows;
        }
    }
    EXPECT_GT(arrows, 0) << "the first level has people behind the band at the start";
}

} // namespace
