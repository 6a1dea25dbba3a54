// Pixels come out of the decoder as the ARGB pixels SDL's own conversion gives, whichever road
// they take: turned in their own block (RGBA; RGB with and without row padding, in small and big
// blocks) or converted into a new one (palette, other layouts, a colour key, pixels SDL does not
// own, which stay as they were).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Decoder.h"
#include "engine/PictureMemory.h"
#include "engine/Texture.h"

namespace ch::test {
namespace {

namespace fs = std::filesystem;

uint8_t channel(int x, int y, int c) {
    return uint8_t(x * 37 + y * 11 + c * 91 + (x * y) % 7);
}

void fill(SDL_Surface* s) {
    if (s->format->palette) {
        std::vector<SDL_Color> colors(256);
        for (int i = 0; i < 256; ++i) colors[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255};
        SDL_SetPaletteColors(s->format->palette, colors.data(), 0, 256);
    }
    auto* px = static_cast<uint8_t*>(s->pixels);
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            for (int c = 0; c < bpp; ++c) px[y * s->pitch + x * bpp + c] = channel(x, y, c);
}

// Every pixel of got is the pixel of want.
int wrongPixels(SDL_Surface* got, SDL_Surface* want) {
    int wrong = 0;
    for (int y = 0; y < want->h; ++y)
        for (int x = 0; x < want->w; ++x)
            wrong += static_cast<uint32_t*>(got->pixels)[y * got->pitch / 4 + x] !=
                     static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x];
    return wrong;
}

TEST(Decoder, PixelsBecomeWhatSdlsOwnConversionMakes) {
    usePictureMemory();
    struct Case {
        const char* name;
        uint32_t format;
        int w, h;
        bool colorKey = false;
        bool notSdls = false;  // pixels in a buffer of the caller's
    };
    const std::vector<Case> cases = {
        {"rgba small", SDL_PIXELFORMAT_ABGR8888, 5, 3},
        {"rgba big", SDL_PIXELFORMAT_ABGR8888, 701, 400},
        {"rgb one column", SDL_PIXELFORMAT_RGB24, 1, 9},
        {"rgb two columns", SDL_PIXELFORMAT_RGB24, 2, 9},
        {"rgb padded rows", SDL_PIXELFORMAT_RGB24, 69, 31},
        {"rgb big, padded", SDL_PIXELFORMAT_RGB24, 701, 400},
        {"rgb growing from a small block to a big one", SDL_PIXELFORMAT_RGB24, 300, 260},
        {"rgb with a colour key", SDL_PIXELFORMAT_RGB24, 69, 31, true},
        {"rgba with a colour key", SDL_PIXELFORMAT_ABGR8888, 69, 31, true},
        {"rgb not SDL's", SDL_PIXELFORMAT_RGB24, 69, 31, false, true},
        {"bgr", SDL_PIXELFORMAT_BGR24, 69, 31},
        {"palette", SDL_PIXELFORMAT_INDEX8, 70, 20},
        {"already argb", SDL_PIXELFORMAT_ARGB8888, 70, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> own;
        SDL_Surface* s = nullptr;
        if (c.notSdls) {
            const int pitch = (c.w * SDL_BYTESPERPIXEL(c.format) + 3) / 4 * 4;
            own.resize(size_t(pitch) * size_t(c.h));
            s = SDL_CreateRGBSurfaceWithFormatFrom(own.data(), c.w, c.h, SDL_BITSPERPIXEL(c.format), pitch, c.format);
        } else {
            s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, SDL_BITSPERPIXEL(c.format), c.format);
        }
        ASSERT_NE(s, nullptr);
        fill(s);
        if (c.colorKey) SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, channel(0, 0, 0), channel(0, 0, 1), channel(0, 0, 2)));
        const std::vector<uint8_t> before = own;
        SDL_Surface* want = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_NE(want, nullptr);

        SDL_Surface* got = Decoder::toArgb(s);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->format->format, uint32_t(SDL_PIXELFORMAT_ARGB8888));
        ASSERT_EQ(got->w, c.w);
        ASSERT_EQ(got->h, c.h);
        EXPECT_EQ(wrongPixels(got, want), 0);
        EXPECT_TRUE(own == before);
        // Its pixels are its own: drawn on and freed like any surface's.
        EXPECT_EQ(SDL_FillRect(got, nullptr, 0xFF102030), 0);
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
    }
    EXPECT_EQ(Decoder::toArgb(nullptr), nullptr);
}

// The layouts picture files decode to are the ones turned in their own block.
TEST(Decoder, PictureFilesComeOutAsTheirPixels) {
    usePictureMemory();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const fs::path dir = fs::temp_directory_path() / ("crownhex-decoder-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* file;
        uint32_t saved, decodesTo;
    };
    const std::vector<Case> cases = {
        {"rgba.png", SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888},
        {"rgb.png", SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB24},
        {"photo.jpg", SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 643, 360, SDL_BITSPERPIXEL(c.saved), c.saved);
        ASSERT_NE(src, nullptr);
        fill(src);
        const std::string file = (dir / c.file).string();
        const bool jpeg = fs::path(file).extension() == ".jpg";
        ASSERT_EQ(jpeg ? IMG_SaveJPG(src, file.c_str(), 90) : IMG_SavePNG(src, file.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(src);

        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->format->format, c.decodesTo) << SDL_GetPixelFormatName(raw->format->format);
        SDL_Surface* want = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(want, nullptr);
        SDL_Surface* got = Decoder::load(file);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->format->format, uint32_t(SDL_PIXELFORMAT_ARGB8888));
        EXPECT_EQ(wrongPixels(got, want), 0);
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A picture a frame waits for is decoded before those queued earlier that nothing asked for yet,
// and two hurried ones keep their order. The one worker is held inside a first decoding until
// every decoding is queued; none decodes, so the failures leave the order they were worked on.
TEST(Decoder, AHurriedPictureGoesBeforeTheOnesNoOneWaitsFor) {
    const std::string held = "/pictures/held.png";
    std::promise<void> begun, go;
    std::shared_future<void> goAhead = go.get_future().share();
    auto loader = [&](const std::string& path) -> SDL_Surface* {
        if (path == held) {
            begun.set_value();
            goAhead.wait();
        }
        return nullptr;
    };
    std::vector<std::string> files;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        files.push_back(std::string("/pictures/") + name);
    std::vector<std::shared_future<SDL_Surface*>> pending;
    {
        Decoder d(1, loader);
        pending.push_back(d.decode(held));
        begun.get_future().wait();
        for (const std::string& f : files) pending.push_back(d.decode(f));
        d.hurry(files[3]);
        d.hurry(files[1]);
        d.hurry(files[3]);  // hurried already: stays where it is
        d.hurry("/pictures/none.png");  // nothing queued by that name
        go.set_value();  // the held decoding fails, and the queue runs
        for (auto& p : pending) EXPECT_EQ(p.get(), nullptr);
        const std::vector<std::string> errors = d.takeErrors();
        ASSERT_EQ(errors.size(), files.size() + 1);
        const std::vector<std::string> order = {held, files[3], files[1], files[0], files[2], files[4]};
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(errors[i].rfind(order[i] + " (", 0), 0u) << errors[i];
        }
    }
}

// While the decoder is held (a scene change's) the decodings asked for wait to begin: one hurried
// begins at once, so does one a picture waits for, the rest once it is released, and a decoder
// that goes keeps every promise, held or not. One worker, so an early start would finish first.
TEST(Decoder, HeldDecodingsBeginWhenHurriedWaitedForOrReleased) {
    const fs::path dir = fs::temp_directory_path() / ("crownhex-held-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) {
        files.push_back((dir / name).string());
        std::ofstream(files.back(), std::ios::binary) << "not a picture";
    }
    auto ready = [](const std::shared_future<SDL_Surface*>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    std::shared_future<SDL_Surface*> last;
    {
        auto d = std::make_shared<Decoder>(1);
        d->hold();
        auto a = d->decode(files[0]);
        auto b = d->decode(files[1]);
        d->hurry(files[1]);
        EXPECT_EQ(b.get(), nullptr);
        EXPECT_FALSE(ready(a));
        {
            Texture waited(4, 4, d->decode(files[2]));
            waited.setReloadPath(files[2]);
            waited.setDecoder(d);
            ASSERT_NE(waited.surface(), nullptr);  // the placeholder: the file is no picture
        }
        EXPECT_FALSE(ready(a));
        // The file asked for again: hurrying it lets the later decoding go too, not only the first.
        auto again = d->decode(files[0]);
        d->hurry(files[0]);
        EXPECT_EQ(again.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        d->release();
        EXPECT_EQ(a.get(), nullptr);
        auto after = d->decode(files[3]);
        EXPECT_EQ(after.get(), nullptr);  // released for good
        d->hold();
        last = d->decode(files[4]);
    }
    EXPECT_TRUE(ready(last));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace ch::test
