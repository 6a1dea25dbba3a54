// Frame timings of the real game on the headless backend. The offscreen picture is drawn by the
// software renderer with the same code the window uses, so these are the costs of a player
// without a GPU. Prints one sample a line; tools/bench/run.sh pools them over repetitions.
//
//   bench_frame [--res DIR] [--size WxH] battle FRAMES   "draw MS" and "step MS" per battle frame
//   bench_frame [--res DIR] [--size WxH] scenes          "frame MS SCENE" for every frame of a route
//                                                        through the scene changes
//   bench_frame [--res DIR] [--size WxH] memory FRAMES   "rss MB" and "peak MB" after a drawn battle
#include <unistd.h>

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
                 "usage: bench_frame [--res DIR] [--size WxH] battle FRAMES | scenes | memory FRAMES\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ch::EngineConfig ec;
    ec.headless = true;
    ec.echoLog = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--res" && i + 1 < argc)
            ec.resDir = argv[++i];
        else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &ec.width, &ec.height) != 2) return usage();
        } else
            args.push_back(a);
    }
    if (args.empty()) return usage();
    const std::string mode = args[0];
    const int frames = args.size() > 1 ? std::atoi(args[1].c_str()) : 600;
    if (mode != "battle" && mode != "scenes" && mode != "memory") return usage();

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
        rc = driver.runLines(mode == "scenes" ? sceneRoute() : toBattle(), "bench");
        if (rc == 0 && mode != "scenes") {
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
                if (mode == "battle") std::printf("draw %.4f\nstep %.4f\n", draw, step);
            }
            if (mode == "memory")
                std::printf("rss %.1f\npeak %.1f\n", statusKb("VmRSS") / 1024.0, statusKb("VmHWM") / 1024.0);
        }
    }
    std::error_code e;
    std::filesystem::remove_all(tmpl, e);
    if (rc != 0) std::fprintf(stderr, "bench_frame: the route failed (%d)\n", rc);
    return rc;
}
