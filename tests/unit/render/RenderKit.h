#pragma once
// What the software renderer's tests draw with: a screen and a renderer on it, patterned
// pictures and plain rectangles.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Display.h"
#include "engine/Fonts.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace ch::test::kit {

// A screen and a renderer on it; the renderer is told of the screen's pixels when `known`.
struct Screen {
    int w, h;
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    std::unique_ptr<Renderer> r;
    Screen(Fonts& fonts, int width, int height, bool keep, uint32_t format, bool known)
        : w(width),
          h(height),
          surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)),
          sdl(SDL_CreateSoftwareRenderer(surface)),
          r(std::make_unique<Renderer>(sdl, fonts)) {
        r->setKeepLayers(keep);
        if (known) r->setScreen(surface);
    }
    ~Screen() {
        r.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::vector<uint32_t> pixels() {
        SDL_RenderFlush(sdl);
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(&px[size_t(y) * size_t(w)], static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        size_t(w) * 4);
        return px;
    }
};

// A picture with a pattern, some of it see-through when `holes`.
inline std::shared_ptr<Image> picture(int w, int h, bool holes, double x, double y) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const uint32_t a = holes && (i + j) % 5 == 0 ? 0x40u : 0xFFu;
            static_cast<uint32_t*>(s->pixels)[j * s->pitch / 4 + i] =
                (a << 24) | (uint32_t(i * 7 % 256) << 16) | (uint32_t(j * 13 % 256) << 8) | uint32_t((i ^ j) & 0xFF);
        }
    auto im = std::make_shared<Image>();
    im->texture = std::make_shared<Texture>(s);
    im->srcW = im->w = im->frameW = w;
    im->srcH = im->h = im->frameH = h;
    im->x = x;
    im->y = y;
    return im;
}

inline std::shared_ptr<Rect> rect(double x, double y, double w, double h, double r, double g, double b, double a) {
    auto q = std::make_shared<Rect>();
    q->x = x;
    q->y = y;
    q->w = w;
    q->h = h;
    q->setFillColor(r, g, b, a);
    return q;
}

}  // namespace ch::test::kit
