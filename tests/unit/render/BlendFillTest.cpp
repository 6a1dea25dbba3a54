// Blended fills (a window's dimmer, a see-through panel) drawn by hand give the pixels SDL's own
// fill gives: for every channel value under every alpha, and in a frame, on the screen, on the
// kept frame's texture and on the layer of what keeps still.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/BlendFill.h"
#include "engine/Display.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "tests/unit/render/RenderKit.h"

namespace ch::test {
namespace {

// 256 x 256 pixels: every value of every channel against the others.
uint32_t patternAt(int x, int y) {
    return (uint32_t(y) << 24) | (uint32_t(x) << 16) | (uint32_t(255 - x) << 8) | uint32_t((x * 7 + y) & 0xFF);
}

TEST(BlendFill, GivesSdlsOwnBlendedFillForEveryAlpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr);
    std::vector<uint32_t> mine(256 * 256);
    for (const SDL_Color colour : {SDL_Color{0, 0, 0, 0}, SDL_Color{0x12, 0x34, 0x56, 0}, SDL_Color{255, 255, 255, 0}}) {
        for (int a = 0; a < 256; ++a) {
            SCOPED_TRACE("colour " + std::to_string(colour.r) + " alpha " + std::to_string(a));
            auto* px = static_cast<uint32_t*>(s->pixels);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) px[y * s->pitch / 4 + x] = mine[size_t(y) * 256 + x] = patternAt(x, y);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, uint8_t(a));
            SDL_RenderFillRect(r, nullptr);
            SDL_RenderFlush(r);
            // Widths that leave one, two and three pixels past the last four.
            const SDL_Color c{colour.r, colour.g, colour.b, uint8_t(a)};
            blendFill(mine.data(), 256, 253, 256, c);
            blendFill(mine.data() + 253, 256, 3, 256, c);
            size_t differ = 0;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) differ += px[y * s->pitch / 4 + x] != mine[size_t(y) * 256 + x];
            ASSERT_EQ(differ, 0u);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}

constexpr int kW = 203, kH = 121;  // odd, so rows end past the last four pixels

struct Screen : kit::Screen {
    Screen(Fonts& fonts, bool keep, bool known) : kit::Screen(fonts, kW, kH, keep, SDL_PIXELFORMAT_ARGB8888, known) {}
};
using kit::picture;
using kit::rect;

TEST(BlendFill, FramesWithDimmersDrawWhatSdlDraws) {
    Log log;
    log.setEcho(false);
    Fonts fonts(log);
    Group root;
    auto sprite = picture(30, 20, true, 40, 40);
    root.insert(picture(kW, kH, false, kW / 2.0, kH / 2.0));
    root.insert(rect(kW / 2.0, kH / 2.0, kW, kH, 0, 0, 0, 0.6));              // a window's dimmer
    root.insert(rect(71.5, 50.5, 57, 33, 0.3, 0.6, 0.9, 0.35));                // a see-through panel
    auto window = std::make_shared<Group>();
    window->clip = Bounds{20, 70, 90, 100};
    window->insert(rect(60, 85, 120, 40, 0, 0, 0, 0.45));                      // cut by its group's mask
    root.insert(window);
    root.insert(sprite);
    struct Kind {
        const char* what;
        bool keep, known;
    };
    // The kept frame on the screen, a screen drawn afresh each frame, and the kept frame on its
    // own texture; the frames that keep still make the layer under the moving picture.
    for (const Kind k : {Kind{"kept on the screen", true, true}, Kind{"drawn afresh", false, true},
                         Kind{"kept on its own", true, false}}) {
        SCOPED_TRACE(k.what);
        Screen mine(fonts, k.keep, k.known);
        for (int frame = 0; frame < 14; ++frame) {
            SCOPED_TRACE(frame);
            sprite->x = 40 + frame * 3;
            mine.r->draw(root, kW, kH, true);
            Screen sdl(fonts, false, false);  // knows no pixels of its screen: SDL fills it
            sdl.r->draw(root, kW, kH, true);
            EXPECT_TRUE(mine.pixels() == sdl.pixels());
        }
    }
}

}  // namespace
}  // namespace ch::test
