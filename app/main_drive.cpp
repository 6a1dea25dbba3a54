// crownhex-drive: the real game on the headless backend, run from a script.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppCommon.h"
#include "app/Driver.h"
#include "app/KitScene.h"
#include "engine/Engine.h"
#include "game/shell/Main.h"

namespace {
void usage() {
    std::fprintf(stderr,
                 "usage: crownhex-drive [--build NAME] [--size WxH] [--seed N] [--docs DIR] [--out DIR]\n"
                 "                      [--res DIR] [--server HOST:PORT] [--debug] [--quiet] SCRIPT\n");
}

// The documents folder made for a run without --docs. It goes at exit, also when the game stops
// its own start (data it cannot read ends the program there).
std::string tmpDocs;
// Does nothing when no folder was made here, so one given with --docs is never deleted. The
// error_code form keeps a failed removal from throwing during exit.
void removeTmpDocs() {
    if (tmpDocs.empty()) return;
    std::error_code e;
    std::filesystem::remove_all(tmpDocs, e);
}

}  // namespace

// Exit codes are the driver's own: 0 when the script held, 1 for a failed expectation, 2 for a bad
// line. Bad arguments also give 2.
int main(int argc, char** argv) {
    ch::EngineConfig ec;
    ch::BuildConfig bc;
    std::string out = ".", script;
    bool quiet = false;
    ec.resDir = ch::app::exeDir() + "/res";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i on, so the loop does not read the value
        // as an option. With none left it ends the program itself, so callers need no check.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--build") bc.build = next();
        else if (a == "--size") {
            std::string s = next();
            if (!ch::app::parseSize(s, ec.width, ec.height)) {
                std::fprintf(stderr, "crownhex-drive: bad size %s\n", s.c_str());
                return 2;
            }
        } else if (a == "--seed") ec.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--docs") ec.docsDir = next();
        else if (a == "--out") out = next();
        else if (a == "--res") ec.resDir = next();
        else if (a == "--debug") bc.debug = true;
        else if (a == "--server") {
            std::string s = next();
            if (!ch::app::parseServer(s, bc.server)) {
                std::fprintf(stderr, "crownhex-drive: bad server %s (HOST:PORT)\n", s.c_str());
                return 2;
            }
        }
        else if (a == "--quiet") quiet = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            usage();
            return 2;
        } else script = a;
    }
    // Plain arguments overwrite each other in the loop, so the last one is the script.
    if (script.empty()) {
        usage();
        return 2;
    }
    if (std::find(ch::knownBuilds().begin(), ch::knownBuilds().end(), bc.build) == ch::knownBuilds().end()) {
        std::fprintf(stderr, "crownhex-drive: unknown build %s\n", bc.build.c_str());
        return 2;
    }
    if (ec.docsDir.empty()) {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/crownhex-docs-XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            return 2;
        }
        tmpDocs = tmpl;
        ec.docsDir = tmpDocs;
        // Registered after tmpDocs was constructed, so it runs before that string is destroyed.
        std::atexit(removeTmpDocs);
    }
    // Screenshots are written here, and the driver does not create the folder itself.
    std::filesystem::create_directories(out);
    ec.headless = true;
    ec.echoLog = !quiet;
    int rc;
    {
        // The inner scope destroys driver, game and engine, in that order, before main returns and
        // so before the exit handler deletes the documents folder.
        ch::Engine engine(ec);
        ch::Main game(engine, bc);
        // Scenes are registered before start(), so their names are known once the game runs.
        ch::registerScenes(game.director);
        ch::registerKitScene(game.director);
        game.start();
        ch::Driver driver(engine, game, out);
        rc = driver.runFile(script);
    }
    return rc;
}
