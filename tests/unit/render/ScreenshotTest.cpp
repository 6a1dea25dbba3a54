// The pictures the driver takes stay the pictures they were: a few scenes against reference
// shots (half size, taken before the drawing was made faster), and a frame drawn from the kept
// layers of earlier frames against the same frame drawn afresh.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/DriverRoutes.h"
#include "app/KitScene.h"
#include "engine/Engine.h"
#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> battleRoute() {
    std::vector<std::string> r = routeToBattle();
    r.push_back("frames 5");
    return r;
}

struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel
};

Shot readPng(const std::string& path) {
    Shot s;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    if (!c) return s;
    s.w = c->w;
    s.h = c->h;
    s.rgb.resize(size_t(s.w) * s.h * 3);
    for (int y = 0; y < s.h; ++y)
        std::memcpy(&s.rgb[size_t(y) * s.w * 3], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    size_t(s.w) * 3);
    SDL_FreeSurface(c);
    return s;
}

// Two by two pixels into one, as the references were made.
Shot halve(const Shot& s) {
    Shot h;
    h.w = s.w / 2;
    h.h = s.h / 2;
    h.rgb.resize(size_t(h.w) * h.h * 3);
    for (int y = 0; y < h.h; ++y)
        for (int x = 0; x < h.w; ++x)
            for (int k = 0; k < 3; ++k) {
                auto at = [&](int dx, int dy) {
                    return int(s.rgb[(size_t(2 * y + dy) * s.w + 2 * x + dx) * 3 + k]);
                };
                h.rgb[(size_t(y) * h.w + x) * 3 + k] =
                    uint8_t((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
            }
    return h;
}

struct Game {
    explicit Game(const std::string& build, int w, int h, bool drawEachStep, uint64_t seed = 1) : t(build, w, h) {
        // As the driver's --seed sets them: the rules' source and the cosmetic one after it.
        t.engine->random.reseed(seed);
        t.engine->cosmetic.reseed(seed + 1);
        registerScenes(t.game->director);
        registerKitScene(t.game->director);
        t.engine->drawEachStep = drawEachStep;
        t.game->start();
    }
    int run(const std::vector<std::string>& lines) {
        Driver d(*t.engine, *t.game, t.docs.string());
        return d.runLines(lines, "test");
    }
    Shot shot() {
        const std::string path = (t.docs / "shot.png").string();
        if (!t.engine->screenshot(path)) return {};
        return readPng(path);
    }
    TestGame t;
};

struct SceneCase {
    const char* reference;  // under tests/fixtures/shots
    const char* build;
    std::vector<std::string> route;
    uint64_t seed = 1;
};

// The battle of the route as tests/e2e/battle_windows.drive plays it: a seed whose first rounds
// give the player's side the first move among equal speeds, as the script's story needs.
constexpr uint64_t kBattleSeed = 4;

TEST(Screenshot, ScenesLookAsTheyDid) {
    const std::vector<SceneCase> cases = {
        {"menu_windows.png",
         "windows",
         {"write-doc user01 {\"1\":{\"1\":{\"win\":true,\"diff\":2}}}", "frames 8", "wait 900",
          "move 640 200"}},
        {"battle_windows.png", "windows", battleRoute(), kBattleSeed},
        {"battle_aim_windows.png", "windows",
         [] {
             auto r = battleRoute();
             r.insert(r.end(), {"move 700 400", "tap cell_6_5", "wait 2700", "tap cell_4_1", "wait 6000",
                                "move 720 390", "wait 100", "expect-visible unit_info"});
             return r;
         }(),
         kBattleSeed},
        {"map_android.png",
         "android",
         {"write-doc user01 "
          "{\"1\":{\"1\":{\"win\":true,\"diff\":3},\"2\":{\"win\":true,\"diff\":2},\"money\":1500,"
          "\"level\":3}}",
          "frames 8", "wait 900", "tap start", "wait 400", "tap slot1", "wait 900", "scene ScreenMap",
          "wait 900", "expect-scene ScreenMap"}},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.reference);
        Game g(c.build, 1280, 720, false, c.seed);
        ASSERT_EQ(g.run(c.route), 0);
        const Shot now = halve(g.shot());
        const Shot ref = readPng(std::string(CROWNHEX_SOURCE_DIR) + "/tests/fixtures/shots/" + c.reference);
        if (std::getenv("CROWNHEX_WRITE_SHOTS")) {
            // Makes the references: the same halving, written where the test reads them.
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(now.rgb.data()), now.w,
                                                                now.h, 24, now.w * 3, SDL_PIXELFORMAT_RGB24);
            fs::create_directories(std::string(CROWNHEX_SOURCE_DIR) + "/tests/fixtures/shots");
            IMG_SavePNG(s,
                        (std::string(CROWNHEX_SOURCE_DIR) + "/tests/fixtures/shots/" + c.reference).c_str());
            SDL_FreeSurface(s);
            continue;
        }
        ASSERT_EQ(now.w, ref.w);
        ASSERT_EQ(now.h, ref.h);
        // Scaled pictures may pick their neighbouring texel and edges may fall a pixel over, so
        // single pixels may differ; the picture as a whole may not.
        double sum = 0;
        size_t far = 0;
        for (size_t i = 0; i < now.rgb.size(); ++i) {
            const int d = std::abs(int(now.rgb[i]) - int(ref.rgb[i]));
            sum += d;
            if (d > 64) ++far;
        }
        const double mean = sum / double(now.rgb.size());
        EXPECT_LT(mean, 4.0);
        EXPECT_LT(double(far) / double(now.rgb.size()), 0.01);
    }
}

TEST(Screenshot, KeptLayersDrawTheSameFrameAsAFreshDraw) {
    // A game that drew every frame (its renderer keeps the unchanged part of the frames) and one
    // that draws for the first time must show the very same pixels, at every step of the way:
    // after a scene change, with the pointer over another cell, as a stack walks.
    const std::vector<std::vector<std::string>> steps = {
        battleRoute(),
        {"move 700 400", "frames 3"},
        {"move 500 300", "frames 1"},
        {"tap cell_6_5", "wait 300"},
        {"wait 2500", "move 620 420", "frames 40"},
    };
    Game kept("windows", 1280, 720, true);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        ASSERT_EQ(kept.run(steps[i]), 0);
        Game once("windows", 1280, 720, false);
        std::vector<std::string> all;
        for (size_t k = 0; k <= i; ++k) all.insert(all.end(), steps[k].begin(), steps[k].end());
        ASSERT_EQ(once.run(all), 0);
        const Shot a = kept.shot(), b = once.shot();
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        size_t differ = 0;
        for (size_t p = 0; p < a.rgb.size(); ++p) differ += a.rgb[p] != b.rgb[p];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace
}  // namespace ch::test
