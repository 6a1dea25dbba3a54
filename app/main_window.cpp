// crownhex: the game in a window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/AppCommon.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "game/frontend/MenuConfig.h"
#include "game/shell/Main.h"

namespace {

// The stream is a parameter so that requested help can go to stdout. The default documents folder
// is looked up when printing, so the text shows the path that applies to this user.
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: crownhex [OPTIONS]\n"
                 "  --build NAME        which build to play: windows (the desktop, default), android,\n"
                 "                      ios, amazon, nook (touch), ouya, gamestick (console, keys as a pad)\n"
                 "  --size WxH          window size in pixels (default 1280x720; try 1024x768, 800x480)\n"
                 "  --server HOST:PORT  the match server for online battles (default localhost:32200)\n"
                 "  --docs DIR          where saves and settings live (default %s)\n"
                 "  --res DIR           the generated pictures, sounds and data (default: res beside the binary)\n"
                 "  --mute              no sound device\n"
                 "  --version           print the version and exit\n"
                 "  --help              print this and exit\n",
                 ch::Files::defaultDocsDir().c_str());
}

}  // namespace

// Options are checked completely before the engine is made, so a bad one ends with code 2 and no
// window. A missing display gives 1; otherwise the engine's own result is the exit code.
int main(int argc, char** argv) {
    ch::EngineConfig ec;
    ec.headless = false;
    ec.audioDevice = true;
    ec.resDir = ch::app::exeDir() + "/res";
    // The clock counts whole seconds, so two starts within the same second get the same seed.
    ec.seed = static_cast<uint64_t>(std::time(nullptr));
    ch::BuildConfig bc;  // the shipped build unless --build says otherwise
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Fetches an option's value and steps i past it. At the end of the arguments it prints
        // which option lacks one and returns false, leaving out as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "crownhex: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--version") {
            // The version comes from a default-built MenuConfig, so neither engine nor game is
            // needed to print it.
            std::printf("crownhex %s\n", ch::MenuConfig{}.version);
            return 0;
        } else if (a == "--mute") {
            ec.audioDevice = false;
        } else if (a == "--res" || a == "--docs") {
            if (!value(v)) return 2;
            (a == "--res" ? ec.resDir : ec.docsDir) = v;
        } else if (a == "--server") {
            if (!value(v)) return 2;
            // The port may be left out, which keeps the default. With one, it must be a whole
            // number from 1 to 65535, so "localhost:70000" and "localhost:" are both refused.
            if (!ch::app::parseServer(v, bc.server)) {
                std::fprintf(stderr, "crownhex: bad server %s (HOST:PORT)\n", v.c_str());
                return 2;
            }
        } else if (a == "--size") {
            if (!value(v)) return 2;
            // The text must end after the second number: "800x480" passes, while "800x480p" and
            // "800x48" do not.
            if (!ch::app::parseSize(v, ec.width, ec.height)) {
                std::fprintf(stderr, "crownhex: bad size %s (WxH, at least 64x64)\n", v.c_str());
                return 2;
            }
        } else if (a == "--build") {
            if (!value(v)) return 2;
            const auto& builds = ch::knownBuilds();
            // Checked here so that bc.build only ever takes a listed name.
            if (std::find(builds.begin(), builds.end(), v) == builds.end()) {
                std::fprintf(stderr, "crownhex: unknown build %s\n", v.c_str());
                return 2;
            }
            bc.build = v;
        } else {
            std::fprintf(stderr, "crownhex: unknown option %s (crownhex --help lists them)\n", a.c_str());
            return 2;
        }
    }
    ch::Engine engine(ec);
    // Tested before the game is built on the engine, so a missing display ends in a plain message.
    if (!engine.ok()) {
        std::fprintf(stderr, "Crownhex needs a graphical display to open its window and could not get one.\n");
        return 1;
    }
    ch::Main game(engine, bc);
    // The director needs the scene names before start() sets the game going.
    ch::registerScenes(game.director);
    game.start();
    return engine.run();
}
