// A picture whose header promises pixels its data does not hold: the window loop's frames go on
// without waiting for it, it shows as the magenta placeholder at its promised size, and the log
// says so once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/Engine.h"

namespace ch::test {
namespace {

namespace fs = std::filesystem;

TEST(BrokenPicture, ShowsThePlaceholderAndOneLogLineWithoutAStall) {
    const fs::path dir = fs::temp_directory_path() / ("crownhex-broken-" + std::to_string(::getpid()));
    fs::create_directories(dir / "res" / "image");
    for (int size : {40, 300}) {  // a small picture and a big one go by different roads
        std::ofstream out(dir / "res" / "image" / ("broken" + std::to_string(size) + ".png"), std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0,    0,   0,   0,   0,   0,    0,    0,    8, 6, 0, 0,  0,   0,   0,   0};
        std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
        bytes[18] = char(size >> 8);
        bytes[19] = char(size & 0xFF);
        bytes[22] = char(size >> 8);
        bytes[23] = char(size & 0xFF);
        bytes += std::string(200, '\x5a');  // no image data a decoder can read
        out << bytes;
    }
    {
        EngineConfig ec;
        ec.width = 640;
        ec.height = 360;
        ec.echoLog = false;
        ec.resDir = (dir / "res").string();
        ec.docsDir = (dir / "docs").string();
        Engine e(ec);
        e.drawEachStep = true;
        auto small = e.newImage("image/broken40.png", e.stage.get());
        auto big = e.newImage("image/broken300.png", e.stage.get());
        small->x = 100;
        small->y = 100;
        big->x = 400;
        big->y = 200;
        EXPECT_EQ(small->w, 40);
        EXPECT_EQ(big->w, 300);
        auto failures = [&](const std::string& name) {
            return std::count_if(e.log.lines().begin(), e.log.lines().end(), [&](const std::string& l) {
                return l.find("Image: cannot decode") != std::string::npos && l.find(name) != std::string::npos;
            });
        };
        // The decodings run on their own threads: a busy machine may take many frames to finish
        // them, and the frames go on meanwhile.
        for (int i = 0; i < 30 || (i < 3000 && (failures("broken40") == 0 || failures("broken300") == 0)); ++i) {
            e.step();
            if (i >= 30) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 10; ++i) e.step();
        const std::string shot = (dir / "shot.png").string();
        ASSERT_TRUE(e.screenshot(shot));
        for (const std::string name : {"broken40", "broken300"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(failures(name), 1);
        }
        SDL_Surface* s = IMG_Load(shot.c_str());
        ASSERT_NE(s, nullptr);
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        ASSERT_NE(c, nullptr);
        auto magentaAround = [&](int cx, int cy, int half) {
            int magenta = 0;
            for (int y = cy - half; y < cy + half; ++y)
                for (int x = cx - half; x < cx + half; ++x)
                    magenta += (static_cast<uint32_t*>(c->pixels)[y * c->pitch / 4 + x] & 0xFFFFFF) == 0xFF00FF;
            return magenta;
        };
        EXPECT_GT(magentaAround(100, 100, 16), 100);
        EXPECT_GT(magentaAround(400, 200, 100), 5000);
        SDL_FreeSurface(c);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace ch::test
