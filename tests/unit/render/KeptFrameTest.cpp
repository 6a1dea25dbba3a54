// The software renderer's shortcuts show the same pixels as drawing every operation afresh:
// a black cover over the screen as a darkened copy of the kept frame, only the changed
// rectangles reaching the screen, drawing that starts at a picture hiding everything under it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Display.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "tests/unit/render/RenderKit.h"

namespace ch::test {
namespace {

constexpr int kW = 160, kH = 120;

// A screen of the tests' size.
struct Screen : kit::Screen {
    Screen(Fonts& fonts, bool keep, uint32_t format = SDL_PIXELFORMAT_ARGB8888, bool known = true)
        : kit::Screen(fonts, kW, kH, keep, format, known) {}
};
using kit::picture;
using kit::rect;

// Draws the tree on the kept screen and on a fresh one: the pixels whose colours differ (a
// screen shows no alpha, and the darkened copy keeps the frame's own).
size_t drawnUnlikeAFreshDraw(Fonts& fonts, Screen& kept, Group& root) {
    kept.r->draw(root, kW, kH, true);
    Screen fresh(fonts, false);
    fresh.r->draw(root, kW, kH, true);
    const std::vector<uint32_t> a = kept.pixels(), b = fresh.pixels();
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return differ;
}

struct KeptFrame : ::testing::Test {
    KeptFrame() { log.setEcho(false); }
    Log log;
    Fonts fonts{log};
    Group root;
};

// The screens a frame is kept on: the offscreen picture, a window's surface without alpha,
// and a screen whose pixels the renderer may not use, so the kept frame stays on its own.
struct ScreenKind {
    const char* what;
    uint32_t format;
    bool known;
};

struct KeptFrameOn : KeptFrame, ::testing::WithParamInterface<ScreenKind> {};

INSTANTIATE_TEST_SUITE_P(Screens, KeptFrameOn,
                         ::testing::Values(ScreenKind{"offscreen", SDL_PIXELFORMAT_ARGB8888, true},
                                           ScreenKind{"window", SDL_PIXELFORMAT_RGB888, true},
                                           ScreenKind{"unknown", SDL_PIXELFORMAT_ARGB8888, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(KeptFrameOn, ShortcutsDrawWhatAFreshDrawDraws) {
    auto back = picture(kW, kH, false, kW / 2.0, kH / 2.0);
    auto sprite = picture(30, 20, true, 40, 40);
    auto cover = rect(kW / 2.0, kH / 2.0, kW, kH, 0, 0, 0, 1);
    cover->isVisible = false;
    auto big = picture(14, 9, true, 100, 70);
    auto twin = picture(30, 20, true, 0, 0);
    auto tinted = picture(16, 10, true, 60, 50);
    root.insert(back);
    root.insert(sprite);
    root.insert(cover);

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"first frame", [] {}},
        {"a picture moves a little", [&] { sprite->x += 3; }},
        {"nothing changes", [] {}},
        {"the cover comes, faint", [&] {
             cover->isVisible = true;
             cover->alpha = 0.1;
         }},
        {"the cover darkens while a picture moves", [&] {
             cover->alpha = 0.55;
             sprite->y += 5;
         }},
        {"the cover is whole", [&] { cover->alpha = 1; }},
        {"the scene under the whole cover changes", [&] {
             back->isVisible = false;
             root.insertAt(1, rect(kW / 2.0, kH / 2.0, kW, kH, 0.2, 0.5, 0.3, 1));
         }},
        {"the cover lifts", [&] { cover->alpha = 0.3; }},
        {"the cover goes", [&] { cover->isVisible = false; }},
        {"a small change after the cover", [&] { sprite->x -= 7; }},
        {"a whole cover comes at once while a picture moves", [&] {
             cover->isVisible = true;
             cover->alpha = 1;
             sprite->x += 4;
         }},
        {"it lifts at once to a faint one", [&] { cover->alpha = 0.2; }},
        {"it goes while a picture moves", [&] {
             cover->isVisible = false;
             sprite->y -= 3;
         }},
        {"a faint cover comes at once while a picture moves", [&] {
             cover->isVisible = true;
             cover->alpha = 0.4;
             sprite->y += 6;
         }},
        {"it goes", [&] { cover->isVisible = false; }},
        {"a translucent dimmer over the picture", [&] {
             root.insert(rect(kW / 2.0, kH / 2.0, kW, kH, 0, 0, 0, 0.5));
         }},
        {"a picture over the dimmer moves", [&] {
             sprite->toFront();
             sprite->x += 11;
         }},
        {"it moves again over the dimmer's kept layer", [&] { sprite->y -= 9; }},
        {"and again", [&] { sprite->x -= 20; }},
        {"the field under the dimmer changes", [&] { back->x += 1; }},
        {"a picture drawn larger, mirrored, comes over the dimmer", [&] {
             big->xScale = -1.5;
             big->yScale = 1.7;
             root.insert(big);
         }},
        {"it stays while a picture above it moves", [&] { sprite->x += 2; }},
        {"it stays once more, the same copy drawn", [] {}},
        {"it grows", [&] { big->yScale = 2.9; }},
        {"the same picture twice in one place", [&] {
             twin->texture = sprite->texture;
             twin->x = sprite->x;
             twin->y = sprite->y;
             root.insert(twin);
         }},
        {"the lower of the two goes", [&] { sprite->isVisible = false; }},
        {"a tinted, faded picture drawn larger comes over it all", [&] {
             tinted->xScale = 2;
             tinted->yScale = 1.5;
             tinted->color = Color::f(1, 0.8, 0.5, 1);
             tinted->alpha = 0.7;
             root.insert(tinted);
         }},
        {"it moves", [&] { tinted->x += 5; }},
        {"it is only tinted", [&] {
             tinted->alpha = 1;
             tinted->y -= 4;
         }},
        {"a grey cover is no black cover", [&] {
             cover->toFront();
             cover->isVisible = true;
             cover->setFillColor(0.5, 0.5, 0.5, 0.4);
         }},
    };
    Screen kept(fonts, true, GetParam().format, GetParam().known);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(drawnUnlikeAFreshDraw(fonts, kept, root), 0u);
    }
}

// The layer of what keeps still: made once the first operations stay for a few frames,
// mended where they change, grown when more keep still, gone with its last operation; every
// frame shows what a fresh draw shows.
TEST_P(KeptFrameOn, TheLayerOfWhatKeepsStillDrawsWhatAFreshDrawDraws) {
    auto back = picture(kW, kH, false, kW / 2.0, kH / 2.0);
    std::vector<std::shared_ptr<Image>> cells;
    root.insert(back);
    for (int i = 0; i < 6; ++i) {
        cells.push_back(picture(24, 16, true, 20 + i * 22, 60 + (i % 2) * 9));
        root.insert(cells.back());
    }
    auto mover = picture(18, 18, true, 30, 30);
    root.insert(mover);
    auto dimmer = rect(kW / 2.0, kH / 2.0, kW, kH, 0, 0, 0, 0.5);
    auto window = picture(50, 40, true, 80, 50);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool stackMoves;  // or the window, in the step's frames
        size_t layer;  // the operations the layer holds after the step's frames
    };
    const std::vector<Step> steps = {
        {"the field keeps still under a moving stack", [] {}, true, 7},
        {"a cell under the layer changes", [&] { cells[2]->x += 3; }, true, 7},
        {"a cell goes from under the layer", [&] { cells[4]->isVisible = false; }, true, 6},
        {"a cell comes back on top of the stack", [&] {
             cells[4]->isVisible = true;
             cells[4]->toFront();
         }, true, 6},
        {"a dimmer and a window come over it all", [&] {
             root.insert(dimmer);
             root.insert(window);
         }, true, 6},
        {"the stack keeps still, the window moves", [] {}, false, 9},
        {"the dimmer darkens", [&] { dimmer->alpha = 0.8; }, false, 9},
        {"the layer's last operation goes", [&] {
             dimmer->removeSelf();
             mover->isVisible = false;
         }, false, 7},
    };
    Screen kept(fonts, true, GetParam().format, GetParam().known);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        for (int f = 0; f < 12; ++f) {
            SCOPED_TRACE(f);
            if (s.stackMoves)
                mover->x = 30 + (f % 3) * 2;
            else
                window->y = 50 + (f % 4) * 3;
            ASSERT_EQ(drawnUnlikeAFreshDraw(fonts, kept, root), 0u);
        }
        EXPECT_EQ(kept.r->layerOps(), s.layer);
    }
}

// Under a whole cover the window loop's frames draw the kept frame in pieces, none at all when
// the frame has no time left; the screen stays black meanwhile, and when the cover lifts, once
// the frame is whole or before, it shows what a fresh draw shows.
TEST_P(KeptFrameOn, UnderAWholeCoverTheKeptFrameComesInPieces) {
    struct Case {
        const char* what;
        int youngFrames;  // frames with time to draw, under the whole cover, before it lifts
    };
    const Case cases[] = {
        {"the cover lifts once the frame is whole", 40},
        {"the cover lifts with the frame still owed", 0},
        {"the cover lifts after one piece", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Group scene;
        auto back = picture(kW, kH, false, kW / 2.0, kH / 2.0);
        auto sprite = picture(30, 20, true, 40, 40);
        auto cover = rect(kW / 2.0, kH / 2.0, kW, kH, 0, 0, 0, 1);
        cover->isVisible = false;
        scene.insert(back);
        scene.insert(sprite);
        scene.insert(cover);
        Screen kept(fonts, true, GetParam().format, GetParam().known);
        auto frame = [&](bool late) {
            kept.r->startFrame();
            if (late) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kept.r->draw(scene, kW, kH, false);
        };
        auto blackScreen = [&] {
            const std::vector<uint32_t> px = kept.pixels();
            return std::all_of(px.begin(), px.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
        };
        frame(false);
        frame(false);
        cover->isVisible = true;
        // The scene changes under the cover: a frame with no time left draws none of it.
        back->isVisible = false;
        scene.insertAt(1, rect(kW / 2.0, kH / 2.0, kW, kH, 0.2, 0.5, 0.3, 1));
        sprite->x += 9;
        frame(true);
        EXPECT_FALSE(kept.r->frameWhole());
        EXPECT_TRUE(blackScreen());
        for (int f = 0; f < c.youngFrames && !kept.r->frameWhole(); ++f) {
            frame(false);
            EXPECT_TRUE(blackScreen());
        }
        if (c.youngFrames > 1) {
            EXPECT_TRUE(kept.r->frameWhole());
        }
        cover->alpha = 0.3;
        frame(false);
        EXPECT_TRUE(kept.r->frameWhole());
        EXPECT_EQ(drawnUnlikeAFreshDraw(fonts, kept, scene), 0u);
        cover->isVisible = false;
        EXPECT_EQ(drawnUnlikeAFreshDraw(fonts, kept, scene), 0u);
    }
}

TEST_F(KeptFrame, AQuietFrameWritesOnlyWhatChanged) {
    auto back = picture(kW, kH, false, kW / 2.0, kH / 2.0);
    auto sprite = picture(10, 10, true, 30, 30);
    root.insert(back);
    root.insert(sprite);
    Screen kept(fonts, true);
    kept.r->draw(root, kW, kH, true);
    kept.r->draw(root, kW, kH, true);
    EXPECT_TRUE(kept.r->screenRects().empty());
    sprite->x += 2;
    kept.r->draw(root, kW, kH, true);
    long written = 0;
    for (const SDL_Rect& r : kept.r->screenRects()) written += long(r.w) * r.h;
    EXPECT_GT(written, 0);
    EXPECT_LT(written, long(kW) * kH / 4);
}

}  // namespace
}  // namespace ch::test
