// One side of an online duel for the two-process test: a headless game that goes through the
// lobby to the match server, is paired, plays the battle to its end and prints, after every
// hand-over, the state both devices must agree on.
//
//   crownhex-duel-peer --server HOST:PORT --nick NAME [--seed N] [--res DIR]
//                      [--shots DIR] [--quit-after N] [--policy tap|computer] [--preset N]
//                      [--limit-ms MS] [--trace]
//
// --trace writes the game's log to stderr, each line with the wall clock (ms), the frame and the
// game time, and a line for every hand-over (the stacks, the time the timer had left): the
// battle messages received are its "response:" lines, so the two peers' traces show what each
// side sent and applied.
//
// Output lines: "SIDE l|r", "DIGEST n text", "TIMER n" (hand-over n came by the turn timer),
// "QUIT", "RESULT win|loss reason=R rating=X", "TURNS n"; exit code 0 when the battle ended,
// 1 on a time-out, 2 on bad arguments.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppCommon.h"
#include "engine/Engine.h"
#include "game/rules/BattleNet.h"
#include "game/battle/ScreenGame.h"
#include "game/frontend/ScreenMultiplayer.h"
#include "game/shell/Main.h"
#include "game/shell/PlatformServices.h"
#include "tests/duel/TapPlayer.h"

namespace {

struct Options {
    ch::ClientSettings server;
    std::string nick = "peer", res, shots, policy = "tap";
    uint64_t seed = 1;
    int quitAfter = -1;
    int preset = 1;         // the lobby's army
    long limitMs = 600000;  // game time
    bool trace = false;
};

void say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.server.host = "127.0.0.1";
    bool serverGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--server")
            serverGiven = ch::app::parseServer(next(), o.server);
        else if (a == "--nick")
            o.nick = next();
        else if (a == "--seed")
            o.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--res")
            o.res = next();
        else if (a == "--shots")
            o.shots = next();
        else if (a == "--quit-after")
            o.quitAfter = std::atoi(next().c_str());
        else if (a == "--policy")
            o.policy = next();
        else if (a == "--preset")
            o.preset = std::atoi(next().c_str());
        else if (a == "--limit-ms")
            o.limitMs = std::atol(next().c_str());
        else if (a == "--trace")
            o.trace = true;
        else {
            std::fprintf(stderr, "crownhex-duel-peer: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (!serverGiven || (o.policy != "tap" && o.policy != "computer")) {
        std::fprintf(stderr,
                     "crownhex-duel-peer: --server HOST:PORT is needed; --policy is tap or computer\n");
        return 2;
    }
    char docs[] = "/tmp/crownhex-peer-XXXXXX";
    if (!mkdtemp(docs)) return 2;
    int rc = 1;
    {
        ch::EngineConfig ec;
        ec.headless = true;
        ec.echoLog = false;
        ec.seed = o.seed;
        ec.docsDir = docs;
        ec.resDir = o.res.empty() ? ch::app::exeDir() + "/res" : o.res;
        ch::Engine engine(ec);
        long frames = 0;
        if (o.trace)
            engine.log.setSink([&](const std::string& line) {
                const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch());
                std::fprintf(stderr, "%lld f%ld t%lld %s\n", static_cast<long long>(wall.count() % 10000000),
                             frames, static_cast<long long>(engine.getTimer()), line.c_str());
                std::fflush(stderr);
            });
        ch::BuildConfig bc;
        bc.build = "windows";
        o.server.connectTimeoutMs = 3000;
        bc.server = o.server;
        ch::Main game(engine, bc);
        ch::registerScenes(game.director);
        game.multiplayer_obj.autoplay = o.policy == "computer";
        game.start();
        // Each peer is an install of its own (its own documents folder, so its own id); the
        // nick only tells the two apart in the server's log.
        if (auto* store = dynamic_cast<ch::RecordingStoreClient*>(game.storeClient.get())) store->nickname = o.nick;
        // The lobby keeps to the wall clock (its search ends in a game against the computer after
        // a minute); the battle runs faster, a little slower than the messages travel.
        bool inBattle = false;
        bool playing = false;  // the start is over: until then the wait is on the wall clock
        // The digest of a hand-over is taken at the hand-over itself: after the message that
        // made it, the frame that made it or the player's press. One taken a frame later may
        // already hold the next turn's move, when that turn's messages came in the same poll.
        int digested = 0;
        int64_t timerBefore = 0;  // for the trace: a hand-over by the timer or by a message
        int currentBefore = 0;
        auto noteHandover = [&] {
            auto* scene = dynamic_cast<ch::ScreenGame*>(game.director.getCurrHandler());
            if (!scene || !scene->battle()) return;
            const ch::BattleState& b = *scene->battle();
            if (b.handovers() != digested) {
                digested = b.handovers();
                if (o.trace)
                    engine.log.line("peer: hand-over " + std::to_string(digested) + " from turn " +
                                    std::to_string(currentBefore) + " (timer had " +
                                    std::to_string(timerBefore) + " ms) to turn " +
                                    (b.current() ? std::to_string(b.current()->idTurn) : "-"));
                say("DIGEST " + std::to_string(digested) + " " + ch::BattleNet::digest(b));
                // The player here always acts: a turn the timer passes means this game was held
                // up (or its opponent was) for most of a turn's minute of game time.
                if (timerBefore <= 17) say("TIMER " + std::to_string(digested));
            }
            timerBefore = b.timeTurnUnit();
            currentBefore = b.current() ? b.current()->idTurn : 0;
        };
        // The lobby's connection hands each message to the scene as the lobby's own callback
        // does, and then looks for a hand-over.
        const ch::Connection* wrapped = nullptr;
        bool ratingHeard = false;  // the server's "x" after the battle, shown or not
        auto frame = [&] {
            ++frames;
            if (game.client && game.client.get() != wrapped) {
                wrapped = game.client.get();
                game.client->setCallback([&](const std::string& msg) {
                    if (inBattle && !msg.empty() && msg[0] == 'x') ratingHeard = true;
                    game.callbackServer(msg);
                    noteHandover();
                });
            }
            engine.step();
            noteHandover();
            usleep(playing ? 1000 : 16000);
        };
        auto waitMs = [&](int ms) {
            const int64_t until = engine.getTimer() + ms;
            while (engine.getTimer() < until) frame();
        };
        auto shot = [&](const std::string& name) {
            if (o.shots.empty()) return;
            std::filesystem::create_directories(o.shots);
            engine.screenshot(o.shots + "/" + name + ".png");
        };
        waitMs(800);
        game.showMultiplayer();
        waitMs(800);
        bool asked = false, sideSaid = false, armiesShot = false, turnShot = false, quit = false;
        int seen = 0;
        int64_t overAt = -1;
        std::chrono::steady_clock::time_point overAtWall;
        ch::test::TapPlayer player;
        while (engine.getTimer() < o.limitMs) {
            frame();
            ch::Scene* s = game.director.getCurrHandler();
            if (auto* lobby = dynamic_cast<ch::ScreenMultiplayer*>(s)) {
                if (!asked && engine.log.contains("response:\ti")) {
                    asked = true;
                    if (o.preset > 1) lobby->stepPreset(o.preset - 1);
                    lobby->requestBattle();
                    say("SEARCHING");
                }
                if (overAt >= 0) break;  // back in the lobby after the result
                continue;
            }
            auto* scene = dynamic_cast<ch::ScreenGame*>(s);
            if (!scene || !scene->battle()) continue;
            inBattle = true;
            ch::BattleState& b = *scene->battle();
            if (!sideSaid) {
                sideSaid = true;
                say("SIDE " + b.setup().side + " " + game.multiplayer_obj.nick +
                    (game.multiplayer_obj.ai ? " against the computer" : ""));
            }
            playing = b.armiesComplete() && !b.battleOver();
            if (b.armiesComplete() && !armiesShot) {
                armiesShot = true;
                waitMs(600);  // the fade into the battle ends
                shot("1-armies");
            }
            if (b.handovers() != seen) {
                seen = b.handovers();
                if (seen == 1 && !turnShot) {
                    turnShot = true;
                    waitMs(300);
                    shot("2-turn-passed");
                }
                if (o.quitAfter >= 0 && seen >= o.quitAfter && !quit && !b.battleOver()) {
                    quit = true;
                    if (game.client) game.client->send("q");  // the pause window's "quit"
                    say("QUIT");
                    waitMs(500);
                    rc = 0;
                    break;
                }
            }
            if (o.policy == "tap") {
                player.act(b);
                noteHandover();  // the end-turn button
            }
            if (b.battleOver()) {
                if (overAt < 0) {
                    overAt = engine.getTimer();
                    overAtWall = std::chrono::steady_clock::now();
                }
                // The rating answer, or a few seconds without one. The loser's answer waits for
                // the winner's game to end, which keeps its own pace: until the server has
                // answered, the wait is on the wall clock, or a loser that leaves first turns the
                // winner's end into the opponent leaving.
                const bool waited =
                    engine.getTimer() - overAt > 5000 &&
                    (ratingHeard || std::chrono::steady_clock::now() - overAtWall > std::chrono::seconds(5));
                if (!scene->ratingAfter().empty() || waited) {
                    waitMs(1200);  // the window slides in and shows the change
                    shot("3-result");
                    const auto& r = b.result();
                    say(std::string("RESULT ") + (r && r->win ? "win" : "loss") +
                        " reason=" + (r ? r->reason : "") + " rating=" + scene->ratingAfter());
                    say("TURNS " + std::to_string(b.handovers()));
                    rc = 0;
                    // The window's "next" leads back to the lobby.
                    if (auto* w = scene->resultWindow(); w && w->button("next")) {
                        const ch::Bounds nb = w->button("next")->body->contentBounds();
                        engine.queueTouch(ch::TouchEvent::Phase::Began, nb.cx(), nb.cy());
                        frame();
                        engine.queueTouch(ch::TouchEvent::Phase::Ended, nb.cx(), nb.cy());
                        for (int i = 0; i < 200 && game.director.currentName() != "ScreenMultiplayer"; ++i) frame();
                        if (game.director.currentName() == "ScreenMultiplayer") say("LOBBY");
                    }
                    break;
                }
            }
        }
        if (rc != 0) say("TIMEOUT");
        if (game.client) {
            game.client->setCallback({});  // it points into this block
            game.client->close();
        }
    }
    std::error_code e;
    std::filesystem::remove_all(docs, e);
    return rc;
}
