// Frame timings of the real game on the headless backend. The offscreen picture is drawn by the
// software renderer with the same code the window uses, so these are the costs of a player
// without a GPU. Prints one sample a line; tools/bench/run.sh pools them over repetitions.
//
// --no-keep lets a picture no one holds go at once instead of keeping it for a return.
//
//   bench_frame [--res DIR] [--size WxH] battle FRAMES   "draw MS" and "step MS" per battle frame
//   bench_frame [--res DIR] [--size WxH] scenes          "frame MS SCENE" for every frame of a route
//                                                        through the scene changes
//   bench_frame [--res DIR] [--size WxH] memory FRAMES   "rss MB" and "peak MB" after a drawn battle
//   bench_frame [--res DIR] [--size WxH] route           "frame MS STEP SCENE ..." for every frame of a
//                                                        player's route from the menu through a
//                                                        battle and back, "copy MS" for full-screen
//                                                        copies, "peak MB" at its end
//
// Every frame is one pass of the window loop (Engine::frame), timed by the loop itself. A step
// of a route whose scene or window does not arrive fails the run, naming the step.
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/DriverRoutes.h"
#include "app/KitScene.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "game/shell/Main.h"

namespace {

// From the boot through the map, the briefing and the shop onto the battle field.
std::vector<std::string> toBattle() {
    std::vector<std::string> r = ch::routeToBattle();
    r.push_back("frames 30");
    return r;
}

// Every scene change a player meets on the way through the campaign and the menus.
std::vector<std::string> sceneRoute() {
    std::vector<std::string> r = {ch::kBattleProfile,
                                  "frames 8",
                                  "wait 1500",
                                  "expect-scene ScreenMenuSteam",
                                  "tap hotseat",
                                  "wait 1200",
                                  "expect-scene ScreenHotseat",
                                  "key back",
                                  "wait 1200",
                                  "expect-scene ScreenMenuSteam",
                                  "scene ScreenMap",
                                  "wait 1200",
                                  "tap marker3",
                                  "wait 800",
                                  "tap battle",
                                  "wait 1200",
                                  "expect-scene ScreenShop",
                                  "tap battle",
                                  "wait 2000",
                                  "expect-scene ScreenGame",
                                  "scene ScreenMap",
                                  "wait 1200",
                                  "expect-scene ScreenMap"};
    return r;
}

// The profile of the player's route: two stacks of cats that fell mission 1's stacks in two
// volleys, a bolt to cast, and a level bar one win short of level 2.
const char* const kRouteProfile =
    "write-doc user01 "
    "{\"tutor_1\":true,\"tutor_3\":true,\"tutor_6\":true,\"tutor_8\":true,\"1\":{\"money\":500,"
    "\"leadership\":1000,\"level\":1,\"exp\":200,\"mana\":20,\"manaMax\":30,\"magic\":[\"bolt\"],"
    "\"army\":{\"1\":{\"id\":\"r1_5\",\"nick\":\"cat\",\"count\":30},\"3\":{\"id\":\"r1_5\","
    "\"nick\":\"cat\",\"count\":30}}}}";

struct RouteStep {
    std::string name;
    std::vector<std::string> lines;
};

// What a player does from the menu through a won battle and back to the menu.
std::vector<RouteStep> playerRoute() {
    return {
        {"boot", {kRouteProfile, "frames 8", "wait 1500", "expect-scene ScreenMenuSteam"}},
        {"map", {"scene ScreenMap", "wait 1200", "expect-scene ScreenMap"}},
        {"briefing", {"tap marker1", "wait 800", "expect-visible battle"}},
        {"shop", {"tap battle", "wait 1200", "expect-scene ScreenShop"}},
        {"battle", {"tap battle", "wait 2000", "expect-scene ScreenGame", "wait 1500"}},
        {"book", {"tap descript_magic", "wait 700", "expect-visible WindowMagic"}},
        {"spell", {"tap bolt", "wait 200", "tap cell_11_3", "wait 2500"}},
        {"pause", {"tap options", "wait 600", "expect-visible WindowOptions", "tap resume", "wait 600",
                   "expect-hidden WindowOptions"}},
        {"bestiary", {"tap descript_encyclop", "wait 400", "expect-visible encycBack", "tap encycBack",
                      "wait 400", "expect-hidden WindowEncyclopedia"}},
        {"blows", {"tap cell_11_3", "wait 3500", "tap cell_11_1", "wait 3500"}},
        {"result", {"expect-visible WindowResult", "wait 2800", "expect-visible next"}},
        {"levelup", {"tap next", "wait 1200", "expect-scene ScreenMap", "expect-visible WindowLevelUp", "tap next",
                     "wait 800", "expect-hidden WindowLevelUp"}},
        {"hero", {"tap marker2", "wait 800", "tap battle", "wait 1200", "expect-scene ScreenShop", "tap hero",
                  "wait 800", "expect-visible WindowHero", "key escape", "wait 800"}},
        {"achievements", {"scene ScreenAchievements", "wait 1200", "expect-scene ScreenAchievements"}},
        {"return", {"key escape", "wait 1200", "expect-scene ScreenMap"}},
        {"menu", {"scene ScreenMenuSteam", "wait 1200", "expect-scene ScreenMenuSteam", "frames 30"}},
    };
}

// One full-screen copy of a kept picture onto a screen of the same size with the same software
// renderer, the least a frame that shows a change can cost: the median of a few. A frame's own
// work has moved the pictures out of the caches by then, so each copy starts from memory.
double fullScreenCopyMs(int w, int h) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
    std::vector<double> ms;
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        std::vector<uint8_t> other(size_t(64) << 20);
        for (int i = 0; i < 61; ++i) {
            std::fill(other.begin(), other.end(), uint8_t(i));
            const auto t0 = std::chrono::steady_clock::now();
            SDL_RenderCopy(r, t, nullptr, nullptr);
            SDL_RenderFlush(r);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        SDL_DestroyTexture(t);
    }
    if (r) SDL_DestroyRenderer(r);
    if (screen) SDL_FreeSurface(screen);
    if (ms.empty()) return -1;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::atol(line.c_str() + k.size());
    return -1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_frame [--res DIR] [--size WxH] [--seed N] [--no-keep] battle FRAMES | scenes | memory FRAMES | "
                 "route\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ch::EngineConfig ec;
    ec.headless = true;
    ec.echoLog = false;
    // Among equal speeds the side to move first is drawn each round: on this seed the player's
    // cats open mission 1, which the route's taps are written for.
    ec.seed = 2;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--res" && i + 1 < argc)
            ec.resDir = argv[++i];
        else if (a == "--seed" && i + 1 < argc)
            ec.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--no-keep")
            ec.keepUnusedPictures = false;
        else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &ec.width, &ec.height) != 2) return usage();
        } else
            args.push_back(a);
    }
    if (args.empty()) return usage();
    const std::string mode = args[0];
    const int frames = args.size() > 1 ? std::atoi(args[1].c_str()) : 600;
    if (mode != "battle" && mode != "scenes" && mode != "memory" && mode != "route") return usage();

    char tmpl[] = "/tmp/crownhex-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    ec.docsDir = tmpl;
    int rc = 0;
    {
        ch::Engine engine(ec);
        ch::BuildConfig bc;
        bc.build = "windows";
        ch::Main game(engine, bc);
        ch::registerScenes(game.director);
        ch::registerKitScene(game.director);
        engine.drawEachStep = true;
        std::string scene;
        if (mode == "scenes") {
            engine.onFrameTimed = [&](double stepMs, double drawMs) {
                std::printf("frame %.3f %s step %.3f draw %.3f\n", stepMs + drawMs,
                            game.director.currentName().c_str(), stepMs, drawMs);
            };
        }
        game.start();
        ch::Driver driver(engine, game, tmpl);
        if (mode == "route") {
            std::string step;
            engine.onFrameTimed = [&](double stepMs, double drawMs) {
                // A frame under the scene change's cover, the black rectangle over everything.
                bool fade = false;
                for (const auto& c : engine.stage->children()) fade = fade || (c->name == "fade" && c->isVisible);
                std::printf("frame %.3f %s %s step %.3f draw %.3f fade %d\n", stepMs + drawMs, step.c_str(),
                            game.director.currentName().c_str(), stepMs, drawMs, int(fade));
            };
            for (const RouteStep& s : playerRoute()) {
                step = s.name;
                rc = driver.runLines(s.lines, "route step " + s.name);
                std::printf("rss %s %.1f %.1f\n", s.name.c_str(), statusKb("VmRSS") / 1024.0,
                            statusKb("VmHWM") / 1024.0);
                if (rc != 0) {
                    std::fprintf(stderr, "bench_frame: the route stopped at its step \"%s\"\n", s.name.c_str());
                    break;
                }
            }
            engine.onFrameTimed = nullptr;
            if (rc == 0) {
                // The peak first: the copy's measurement takes memory of its own.
                std::printf("peak %.1f\n", statusKb("VmHWM") / 1024.0);
                std::printf("copy %.4f\n", fullScreenCopyMs(ec.width, ec.height));
            }
        } else {
            rc = driver.runLines(mode == "scenes" ? sceneRoute() : toBattle(), "bench");
        }
        if (rc == 0 && (mode == "battle" || mode == "memory")) {
            // A player hovering over the field: the pointer moves to another cell now and then,
            // so the cells under it change while the stacks breathe.
            std::vector<std::pair<double, double>> points;
            for (int y = 2; y <= 8; y += 3)
                for (int x = 2; x <= 10; x += 2)
                    points.emplace_back(ec.width * x / 12.0, ec.height * (0.2 + y * 0.07));
            double draw = 0, step = 0;
            engine.onFrameTimed = [&](double s, double d) {
                step = s;
                draw = d;
            };
            for (int i = 0; i < frames; ++i) {
                if (i % 20 == 0) {
                    auto [px, py] = points[size_t(i / 20) % points.size()];
                    engine.queueMouse(px, py);
                }
                engine.step();
                if (mode == "battle") {
                    std::printf("draw %.4f\nstep %.4f\nframe %.4f\n", draw, step, draw + step);
                    if (const ch::Renderer* r = engine.renderer())
                        std::printf("redrawn %ld ops %d rects %zu layer %zu\n", r->lastRedrawn(), r->lastOps(),
                                    r->screenRects().size(), r->layerOps());
                }
            }
            engine.onFrameTimed = nullptr;
            if (mode == "battle") std::printf("copy %.4f\n", fullScreenCopyMs(ec.width, ec.height));
            if (mode == "memory")
                std::printf("rss %.1f\npeak %.1f\n", statusKb("VmRSS") / 1024.0, statusKb("VmHWM") / 1024.0);
        }
    }
    std::error_code e;
    std::filesystem::remove_all(tmpl, e);
    if (rc != 0) std::fprintf(stderr, "bench_frame: the route failed (%d)\n", rc);
    return rc;
}
