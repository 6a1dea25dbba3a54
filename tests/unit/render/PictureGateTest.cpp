// The window loop's frames begin no new picture (a text to render is one) past their time, yet
// pictures still come: a run of frames that could begin none lets the next begin one, and what
// they show is what a frame that waits for every picture shows.
#include <SDL.h>
#include <gtest/gtest.h>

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
#include "engine/PictureMemory.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace ch::test {
namespace {

constexpr int kW = 800, kH = 600;

// Some pixels of a picture with `holes` are see-through.
std::shared_ptr<Image> picture(int w, int h, double drawnW, double drawnH, bool holes = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            static_cast<uint32_t*>(s->pixels)[j * s->pitch / 4 + i] =
                (holes && (i + j) % 5 == 0 ? 0x40000000u : 0xFF000000u) | (uint32_t(i * 7 % 256) << 16) |
                (uint32_t(j * 13 % 256) << 8) | uint32_t((i ^ j) & 0xFF);
    auto im = std::make_shared<Image>();
    im->texture = std::make_shared<Texture>(s);
    im->srcW = im->frameW = w;
    im->srcH = im->frameH = h;
    im->w = drawnW;
    im->h = drawnH;
    im->x = drawnW / 2;
    im->y = drawnH / 2;
    return im;
}

std::shared_ptr<Rect> wholeScreen(double r, double g, double b, double alpha) {
    auto rect = std::make_shared<Rect>();
    rect->x = kW / 2.0;
    rect->y = kH / 2.0;
    rect->w = kW;
    rect->h = kH;
    rect->setFillColor(r, g, b);
    rect->alpha = alpha;
    return rect;
}

// Draws a tree made by `make` on a screen of its own, at once waiting for every picture or as
// window loop frames that have used up their time before they draw, until nothing is left for
// later: the pixels, and what each frame left for later.
std::pair<std::vector<uint32_t>, std::vector<int>> drawn(Fonts& fonts, const std::function<void(Group&)>& make,
                                                         bool late) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(screen);
    std::vector<uint32_t> px(size_t(kW) * kH);
    std::vector<int> left;
    {
        Renderer r(sdl, fonts);
        r.setScreen(screen);
        Group root;
        make(root);
        if (!late) {
            r.draw(root, kW, kH, true);
        } else {
            do {
                r.startFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(6));
                r.draw(root, kW, kH, false);
                left.push_back(r.lastLate());
            } while ((left.back() > 0 || left.size() < 2) && left.size() < 200);
        }
        SDL_RenderFlush(sdl);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&px[size_t(y) * kW], static_cast<uint8_t*>(screen->pixels) + y * screen->pitch, size_t(kW) * 4);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(screen);
    return {px, left};
}

TEST(PictureGate, FramesPastTheirTimeStillGetTheirPictures) {
    usePictureMemory();
    Log log;
    log.setEcho(false);
    Fonts fonts(log);
    struct Case {
        const char* name;
        int w, h;
        double drawnW, drawnH;
        bool holes = false, mirrored = false;
        double cover = 0;  // a scene change's black cover over it, of this alpha
    };
    // A big scaled copy is made beside the frames; a see-through one is then blended by hand.
    // Under a cover, so is a copy of a big picture at its size.
    const Case cases[] = {
        {"a big picture at its size", 640, 480, 640, 480},
        {"a big picture scaled", 400, 300, 800, 600},
        {"a big see-through picture scaled", 400, 300, 790, 590, true},
        {"a big picture shrunk and mirrored", 1000, 700, 700, 500, false, true},
        {"a big picture at its size under a fading cover", 640, 480, 640, 480, false, false, 0.6},
        {"a big see-through picture at its size under a fading cover", 640, 480, 640, 480, true, false, 0.3},
        {"a big picture scaled under a fading cover", 400, 300, 800, 600, false, false, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&](Group& root) {
            root.insert(wholeScreen(0.2, 0.5, 0.7, 1));
            auto im = picture(c.w, c.h, c.drawnW, c.drawnH, c.holes);
            if (c.mirrored) im->xScale = -1;
            root.insert(im);
            if (c.cover > 0) root.insert(wholeScreen(0, 0, 0, c.cover));
        };
        const auto [waited, none] = drawn(fonts, make, false);
        const auto [late, left] = drawn(fonts, make, true);
        EXPECT_LT(left.size(), 20u);
        EXPECT_TRUE(waited == late);
    }
}

TEST(PictureGate, ATextIsRenderedInAFrameWithTimeForIt) {
    Log log;
    log.setEcho(false);
    Fonts fonts(log);
    auto make = [&](Group& root) {
        auto t = std::make_shared<Text>(&fonts);
        t->text = "Late frames, one text";
        t->fontSize = 31;
        t->x = 200;
        t->y = 150;
        root.insert(t);
    };
    // The late frames first: after the waiting draw the text would be rendered already.
    const auto [late, left] = drawn(fonts, make, true);
    const auto [waited, none] = drawn(fonts, make, false);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), 1);  // the first frame had no time left for it
    EXPECT_LT(left.size(), 20u);
    EXPECT_TRUE(waited == late);
}

// Frames past their time that could begin none let the next begin one text, not all of them: a
// scene's first frame after such frames (under the scene change's cover) has dozens, each some
// milliseconds.
TEST(PictureGate, AFramePastItsTimeBeginsOneTextAtMost) {
    Log log;
    log.setEcho(false);
    Fonts fonts(log);
    auto make = [&](Group& root) {
        for (int i = 0; i < 5; ++i) {
            auto t = std::make_shared<Text>(&fonts);
            t->text = "Late frames, text " + std::to_string(i);
            t->fontSize = 24;
            t->x = 200;
            t->y = 60 + 40 * i;
            root.insert(t);
        }
    };
    const auto [late, left] = drawn(fonts, make, true);
    const auto [waited, none] = drawn(fonts, make, false);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), 5);
    for (size_t f = 1; f < left.size(); ++f) EXPECT_GE(left[f], left[f - 1] - 1) << f;
    EXPECT_EQ(left.back(), 0);
    EXPECT_TRUE(waited == late);
}

}  // namespace
}  // namespace ch::test
