// SDL's blocks go through the picture allocator once it is in use: big and small blocks keep
// their bytes through a reallocation across the size where the allocators part, calloc's big
// blocks read as zero, and a block given out before it was installed is freed by its own. A
// picture's texture is made in a block laid out on another thread, with the same pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "engine/PictureMemory.h"
#include "engine/Texture.h"

namespace ch::test {
namespace {

uint8_t* filled(size_t n, uint8_t seed) {
    auto* p = static_cast<uint8_t*>(SDL_malloc(n));
    if (p)
        for (size_t i = 0; i < n; ++i) p[i] = uint8_t(seed + i * 31);
    return p;
}

bool same(const uint8_t* p, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != uint8_t(seed + i * 31)) return false;
    return true;
}

TEST(PictureMemory, BlocksKeepTheirBytesAcrossBothAllocators) {
    void* before = SDL_malloc(3 << 20);
    ASSERT_NE(before, nullptr);
    std::memset(before, 7, 3 << 20);
    usePictureMemory();
    usePictureMemory();  // twice is harmless
    SDL_free(before);

    struct Case {
        size_t from, to;
    };
    const std::vector<Case> cases = {
        {100, 200},                 // small stays small
        {1000, 5 << 20},            // small grows big
        {(5 << 20) + 3, 900},       // big shrinks small
        {3 << 20, (9 << 20) + 1},   // big grows
        {(9 << 20) + 1, 3 << 20},   // big shrinks, still big
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        uint8_t* p = filled(c.from, uint8_t(c.from));
        ASSERT_NE(p, nullptr);
        auto* q = static_cast<uint8_t*>(SDL_realloc(p, c.to));
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(same(q, std::min(c.from, c.to), uint8_t(c.from)));
        SDL_free(q);
    }
    auto* z = static_cast<uint8_t*>(SDL_calloc(3, 1 << 20));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(std::count(z, z + (3 << 20), 0), 3 << 20);
    SDL_free(z);
    SDL_free(nullptr);
    // A surface, as a picture is made: its pixels are a big block.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    std::memset(s->pixels, 0xAB, size_t(s->pitch) * s->h);
    SDL_FreeSurface(s);
}

// A block laid out beforehand is the pixels of the next surface that fits it, and of no other.
TEST(PictureMemory, ALaidOutBlockIsTheNextFittingSurface) {
    usePictureMemory();
    const size_t bytes = size_t(512) * 4 * 512;
    auto block = PixelBlock::make(bytes + 256);
    ASSERT_NE(block, nullptr);
    {
        PixelBlock::Use use(block.get(), bytes);
        SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_FALSE(use.taken());
        SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 600, 600, 32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_FALSE(use.taken());  // too big for it
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(use.taken());
        SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next->pixels, s->pixels);
        std::memset(s->pixels, 0x5A, bytes);
        for (SDL_Surface* f : {small, big, s, next}) SDL_FreeSurface(f);
    }
    // Unused, it goes with its owner.
    auto unused = PixelBlock::make(bytes);
    ASSERT_NE(unused, nullptr);
    { PixelBlock::Use use(unused.get(), bytes); }
    unused.reset();
}

// Laid out on the memory's own thread: a big block comes, a small one is not worth it.
TEST(PictureMemory, BlocksAreLaidOutOnAThreadOfTheirOwn) {
    usePictureMemory();
    EXPECT_FALSE(PixelBlock::prepare(4096).valid());
    auto f = PixelBlock::prepare(size_t(1) << 20);
    ASSERT_TRUE(f.valid());
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_NE(f.get(), nullptr);
    EXPECT_GE(f.get()->bytes(), size_t(1) << 20);
}

// The window loop's road: the block is asked for, and until it is there the texture waits; made
// in it, the texture holds the picture's own pixels.
TEST(PictureMemory, APicturesTextureIsMadeInItsLaidOutBlock) {
    usePictureMemory();
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 700, 500, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(screen, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
    ASSERT_NE(r, nullptr);
    {
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(pic, nullptr);
        for (int y = 0; y < pic->h; ++y)
            for (int x = 0; x < pic->w; ++x)
                static_cast<uint32_t*>(pic->pixels)[size_t(y) * size_t(pic->pitch / 4) + size_t(x)] =
                    0xFF000000u | uint32_t(x * 7 + y * 13);
        auto t = std::make_shared<Texture>(pic);
        auto life = std::make_shared<int>(0);
        bool ready = t->blockReady();
        for (int i = 0; i < 1000 && !ready; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ready = t->blockReady();
        }
        ASSERT_TRUE(ready);
        SDL_Texture* tex = t->textureFor(r, life);
        ASSERT_NE(tex, nullptr);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_Rect at{30, 10, 640, 480};
        SDL_RenderCopy(r, tex, nullptr, &at);
        SDL_RenderFlush(r);
        bool same = true;
        for (int y = 0; y < 480 && same; ++y)
            for (int x = 0; x < 640 && same; ++x)
                same = static_cast<uint32_t*>(screen->pixels)[size_t(y + 10) * size_t(screen->pitch / 4) +
                                                              size_t(x + 30)] == (0xFF000000u | uint32_t(x * 7 + y * 13));
        EXPECT_TRUE(same);
        EXPECT_TRUE(t->blockReady());  // made: nothing more to lay out
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace ch::test
