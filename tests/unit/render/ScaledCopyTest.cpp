// A scaled or mirrored copy made from a picture's pixels is the software renderer's own, pixel
// for pixel: growing and shrinking, by whole and odd factors, from inside a sheet, to a single
// row, and at the screen's sizes, each way round.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/ScaledCopy.h"

namespace ch::test {
namespace {

struct Size {
    int sx, sy, sw, sh, dw, dh;
};

TEST(ScaledCopy, GivesTheRenderersNearestScaling) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
    ASSERT_TRUE(screen && r);
    std::mt19937 rng(3);
    const Size sizes[] = {
        {0, 0, 10, 10, 20, 20},     {0, 0, 10, 10, 7, 7},       {3, 2, 17, 9, 40, 13},
        {0, 0, 100, 50, 33, 91},    {5, 5, 7, 3, 300, 200},     {11, 0, 31, 47, 31, 48},
        {0, 0, 31, 47, 31, 47},     {0, 0, 3, 3, 1000, 1},      {0, 0, 1280, 720, 1920, 1080},
        {0, 0, 640, 360, 1919, 1079}, {0, 0, 1920, 1080, 1280, 720},
    };
    for (const Size& z : sizes)
        for (int flip : {0, int(SDL_FLIP_HORIZONTAL), int(SDL_FLIP_VERTICAL), SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL}) {
            SCOPED_TRACE(testing::Message() << z.sw << "x" << z.sh << " at " << z.sx << "," << z.sy << " to " << z.dw
                                            << "x" << z.dh << " flip " << flip);
            // Every pixel of its own colour and alpha, a few columns and rows past the rectangle.
            SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, z.sx + z.sw + 3, z.sy + z.sh + 2, 32,
                                                              SDL_PIXELFORMAT_ARGB8888);
            ASSERT_TRUE(pic);
            for (int y = 0; y < pic->h; ++y)
                for (int x = 0; x < pic->w; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pic->pixels) + y * pic->pitch)[x] = rng();
            SDL_Texture* src = SDL_CreateTextureFromSurface(r, pic);
            SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, z.dw, z.dh);
            ASSERT_TRUE(src && target);
            ASSERT_EQ(SDL_SetRenderTarget(r, target), 0);
            SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(src, SDL_ScaleModeNearest);
            const SDL_Rect from{z.sx, z.sy, z.sw, z.sh}, to{0, 0, z.dw, z.dh};
            ASSERT_EQ(SDL_RenderCopyEx(r, src, &from, &to, 0, nullptr, SDL_RendererFlip(flip)), 0);
            std::vector<uint32_t> theirs(size_t(z.dw) * size_t(z.dh)), ours(theirs.size());
            ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, theirs.data(), z.dw * 4), 0);
            SDL_SetRenderTarget(r, nullptr);
            const auto* first =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pic->pixels) + z.sy * pic->pitch) + z.sx;
            scaleNearest(first, pic->pitch, z.sw, z.sh, ours.data(), z.dw * 4, z.dw, z.dh, flip);
            EXPECT_TRUE(ours == theirs);
            SDL_DestroyTexture(target);
            SDL_DestroyTexture(src);
            SDL_FreeSurface(pic);
        }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace ch::test
