// The screen's own blending of see-through pictures, plain or tinted, gives the renderer's
// pixels, byte for byte, on both kinds of screen a frame is kept on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/Blend.h"

namespace ch::test {
namespace {

constexpr int kSide = 64;

uint32_t& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

struct ScreenFormat {
    const char* what;
    uint32_t format;
};

struct BlendLikeTheRenderer : ::testing::TestWithParam<ScreenFormat> {};

INSTANTIATE_TEST_SUITE_P(Screens, BlendLikeTheRenderer,
                         ::testing::Values(ScreenFormat{"offscreen", SDL_PIXELFORMAT_ARGB8888},
                                           ScreenFormat{"window", SDL_PIXELFORMAT_RGB888}),
                         [](const auto& info) { return std::string(info.param.what); });

// Plain, tinted, faded, both, and tinted in one colour only: every alpha against every kind of
// screen pixel, in rows of every width up to a few past the four pixels done at once, so both
// the wide steps and the pixels after them are checked.
TEST_P(BlendLikeTheRenderer, GivesTheRenderersPixels) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, GetParam().format);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, GetParam().format);
    ASSERT_TRUE(pic && theirs && ours);
    ASSERT_TRUE(blendsLikeTheRenderer(*ours->format));
    SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
    const bool screenAlpha = ours->format->Amask != 0;
    std::mt19937 rng(7);
    const SDL_Color tints[] = {
        {255, 255, 255, 255}, {255, 255, 204, 255}, {255, 255, 255, 127}, {192, 123, 46, 90}, {255, 0, 255, 255}};
    for (const SDL_Color& t : tints) {
        const bool plain = (t.r & t.g & t.b & t.a) == 255;
        SDL_SetSurfaceColorMod(pic, t.r, t.g, t.b);
        SDL_SetSurfaceAlphaMod(pic, t.a);
        for (int round = 0; round < 24; ++round) {
            SCOPED_TRACE(testing::Message() << "tint " << int(t.r) << "," << int(t.g) << "," << int(t.b) << ","
                                            << int(t.a) << " round " << round);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // Whole runs of clear and of solid pixels, and every alpha between.
                    const uint32_t a = round % 3 == 0 ? uint32_t((x * kSide + y) & 0xFF)
                                       : round % 3 == 1 ? (rng() % 2 ? 0u : 255u)
                                                        : (y % 2 ? 0u : rng() & 0xFF);
                    at(pic, x, y) = (a << 24) | (rng() & 0xFFFFFF);
                    at(theirs, x, y) = at(ours, x, y) = round % 4 == 3 ? 0xFFFFFFFFu : uint32_t(rng());
                }
            const int width = 1 + round % 11 + (round / 11) * 29;  // 1 to 11, 30 to 40, 59 and 60
            SDL_Rect src{0, 0, std::min(width, kSide), kSide};
            SDL_Rect dst = src;
            ASSERT_EQ(SDL_BlitSurface(pic, &src, theirs, &dst), 0);
            for (int y = 0; y < kSide; ++y) {
                if (plain)
                    blendRow(&at(pic, 0, y), &at(ours, 0, y), src.w);
                else
                    blendRowTinted(&at(pic, 0, y), &at(ours, 0, y), src.w, t.r, t.g, t.b, t.a, screenAlpha);
            }
            int differ = 0;
            for (int y = 0; y < kSide; ++y)
                differ += std::memcmp(&at(theirs, 0, y), &at(ours, 0, y), kSide * 4) != 0;
            EXPECT_EQ(differ, 0);
        }
    }
    SDL_FreeSurface(pic);
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
}

TEST(BlendLikeTheRendererFormats, OnlyScreensOfThePicturesOwnPlaces) {
    struct Case {
        uint32_t format;
        bool takes;
    };
    for (const Case& c : {Case{SDL_PIXELFORMAT_ARGB8888, true}, Case{SDL_PIXELFORMAT_RGB888, true},
                          Case{SDL_PIXELFORMAT_ABGR8888, false}, Case{SDL_PIXELFORMAT_BGR888, false},
                          Case{SDL_PIXELFORMAT_RGBA8888, false}, Case{SDL_PIXELFORMAT_RGB565, false}}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        SDL_PixelFormat* f = SDL_AllocFormat(c.format);
        ASSERT_TRUE(f);
        EXPECT_EQ(blendsLikeTheRenderer(*f), c.takes);
        SDL_FreeFormat(f);
    }
}

// A cover's darkening, in place, from the kept frame and keeping the frame as it goes: each
// colour c becomes c * k / 255 rounded down and the alpha stays, for every k, on rows of any
// length (the processor's lanes take pixels four or eight at a time, the rest one by one).
TEST(Darken, EveryColourTimesKOver255) {
    std::mt19937 rng(7);
    for (int w : {1, 7, 12, 67}) {
        SCOPED_TRACE(w);
        SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, 3, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, 3, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormat(0, w, 3, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int k = 0; k < 256; ++k) {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) at(frame, x, y) = uint32_t(rng());
            auto darkened = [&](uint32_t p) {
                uint32_t out = p & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) out |= (((p >> shift) & 0xFFu) * uint32_t(k) / 255) << shift;
                return out;
            };
            auto expectDarkened = [&](const char* how) {
                SCOPED_TRACE(how);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) ASSERT_EQ(at(screen, x, y), darkened(at(frame, x, y))) << k;
            };
            darkenFrom(frame->pixels, frame->pitch, screen, uint8_t(k));
            expectDarkened("from the kept frame");
            std::memcpy(screen->pixels, frame->pixels, size_t(frame->pitch) * 3);
            darken(screen, uint8_t(k));
            expectDarkened("in place");
            std::memcpy(screen->pixels, frame->pixels, size_t(frame->pitch) * 3);
            keepAndDarken(screen, kept->pixels, kept->pitch, uint8_t(k));
            expectDarkened("kept as it goes");
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(at(kept, x, y), at(frame, x, y));
        }
        SDL_FreeSurface(screen);
        SDL_FreeSurface(frame);
        SDL_FreeSurface(kept);
    }
}

}  // namespace
}  // namespace ch::test
