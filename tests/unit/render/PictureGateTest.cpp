// The window loop's frames begin no new picture past their time, yet pictures still come: a
// run of frames that could begin none lets the next begin one, and what they show is what a
// frame that waits for every picture shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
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

std::shared_ptr<Image> picture(int w, int h, double drawnW, double drawnH) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            static_cast<uint32_t*>(s->pixels)[j * s->pitch / 4 + i] =
                0xFF000000u | (uint32_t(i * 7 % 256) << 16) | (uint32_t(j * 13 % 256) << 8) | uint32_t((i ^ j) & 0xFF);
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

std::vector<uint32_t> pixels(SDL_Renderer* sdl, SDL_Surface* s) {
    SDL_RenderFlush(sdl);
    std::vector<uint32_t> px(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        std::memcpy(&px[size_t(y) * kW], static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(kW) * 4);
    return px;
}

TEST(PictureGate, FramesPastTheirTimeStillGetTheirPictures) {
    usePictureMemory();
    Log log;
    Fonts fonts(log);
    struct Case {
        const char* name;
        int w, h;
        double drawnW, drawnH;
    };
    const Case cases[] = {
        {"a big picture at its size", 640, 480, 640, 480},
        {"a big picture scaled", 400, 300, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](bool late) {
            SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(screen);
            std::vector<uint32_t> px;
            int frames = 0;
            {
                Renderer r(sdl, fonts);
                r.setScreen(screen);
                Group root;
                root.insert(picture(c.w, c.h, c.drawnW, c.drawnH));
                if (!late) {
                    r.draw(root, kW, kH, true);
                } else {
                    // Every frame has used up its time for new pictures before it draws.
                    do {
                        r.startFrame();
                        std::this_thread::sleep_for(std::chrono::milliseconds(6));
                        r.draw(root, kW, kH, false);
                        ++frames;
                    } while ((r.lastLate() > 0 || frames < 2) && frames < 200);
                }
                px = pixels(sdl, screen);
            }
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(screen);
            return std::make_pair(px, frames);
        };
        const auto [waited, none] = draw(false);
        const auto [late, frames] = draw(true);
        EXPECT_LT(frames, 20);
        EXPECT_TRUE(waited == late);
    }
}

}  // namespace
}  // namespace ch::test
