// crownhex: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/AppCommon.h"
#include "engine/Engine.h"
#include "game/shell/Main.h"


int main(int argc, char** argv) {
    ch::EngineConfig ec;
    ec.headless = false;
    ec.audioDevice = true;
    ec.resDir = ch::app::exeDir() + "/res";
    // Seeding from the time varies the game between runs, where the driver takes a fixed --seed.
    ec.seed = static_cast<uint64_t>(std::time(nullptr));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that lacks its value matches no branch and is ignored, as are unknown options.
        if (a == "--res" && i + 1 < argc) ec.resDir = argv[++i];
        else if (a == "--docs" && i + 1 < argc) ec.docsDir = argv[++i];
        else if (a == "--mute") ec.audioDevice = false;
    }
    ch::BuildConfig bc;  // the shipped build
    // Stopping one short of the end guarantees that argv[i + 1] is a real argument.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--server" && !ch::app::parseServer(argv[i + 1], bc.server)) {
            std::fprintf(stderr, "crownhex: bad server %s (HOST:PORT)\n", argv[i + 1]);
            return 2;
        }
    }
    ch::Engine engine(ec);
    if (!engine.ok()) {
        std::fprintf(stderr, "Crownhex needs a graphical display to open its window and could not get one.\n");
        return 1;
    }
    // Built after the engine it refers to, and so destroyed before it.
    ch::Main game(engine, bc);
    ch::registerScenes(game.director);
    game.start();
    return engine.run();
}
