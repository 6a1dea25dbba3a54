// A duel that cannot go on ends with the reason on screen, and the result window's "next" leads
// back to the lobby: the server gone, an opponent whose army never comes, the server ending the
// match of a game that fell silent. One headless game, the real match server in this process on a
// free port of 127.0.0.1 (its clock the test's), and a raw client as the opponent.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Random.h"
#include "game/rules/BattleNet.h"
#include "game/battle/ScreenGame.h"
#include "game/frontend/ScreenMultiplayer.h"
#include "game/shell/ClientLib.h"
#include "tests/unit/lobby/LobbyFixture.h"
#include "tests/unit/net/NetTestUtil.h"
#include "tools/matchserver/MatchServer.h"

namespace ch {
namespace {

using test::SceneGame;

struct OneDuel {
    Log serverLog, rawLog;
    Random serverRandom{3};
    int64_t serverNow = 0;
    std::unique_ptr<MatchServer> server;
    SceneGame a{"android"};
    ClientLib rawLib{rawLog};
    std::shared_ptr<Connection> raw;
    std::vector<std::string> rawGot;

    OneDuel() {
        serverLog.setEcho(false);
        rawLog.setEcho(false);
        MatchServerSettings s;
        s.port = 0;
        s.clock = [this] { return serverNow; };
        server = std::make_unique<MatchServer>(serverLog, serverRandom, s);
        EXPECT_TRUE(server->listen());
        a.game->clientLib.settings().host = "127.0.0.1";
        a.game->clientLib.settings().port = server->port();
        a.game->clientLib.settings().connectTimeoutMs = 2000;
        a.game->multiplayer_obj.rating = "1600";
        a.boot();
        a.open("ScreenMultiplayer");
        raw = rawLib.newConnection("127.0.0.1", server->port(), [this](const std::string& m) { rawGot.push_back(m); });
        EXPECT_TRUE(raw->start());
        for (const char* m : {"v1", "i700000000000000555", "nraw"}) raw->send(m);
    }
    // Server, game and raw client take turns until the condition holds (a few seconds at most).
    template <class Pred>
    bool pump(Pred done, int rounds = 4000) {
        for (int i = 0; i < rounds && !done(); ++i) {
            if (server) server->step(0);
            a.frames(1);
            rawLib.poll();
            if (i % 10 == 0) nettest::nap(1);
        }
        return done();
    }
    ScreenGame* battle() const { return a.scene<ScreenGame>(); }
    int rawCount(char letter) const {
        return int(std::count_if(rawGot.begin(), rawGot.end(), [&](const std::string& m) { return m[0] == letter; }));
    }
    // The game searches first (side "l"), the raw client pairs with it; the game's battle starts
    // and sends its army.
    void meet() {
        ASSERT_TRUE(pump([&] { return a.engine->log.contains("response:\ti"); }));
        a.scene<ScreenMultiplayer>()->requestBattle();
        ASSERT_TRUE(pump([&] { return a.scene<ScreenMultiplayer>() && a.scene<ScreenMultiplayer>()->searching(); }));
        raw->send("c3");
        ASSERT_TRUE(pump([&] { return rawCount('u') == 5; }));
        ASSERT_TRUE(battle());
    }
    // The raw client plays side "r" as a fair game would until the turn order.
    void rawArmy() {
        std::set<std::string> taken;
        for (const std::string& m : rawGot)
            if (m[0] == 'd') {
                const auto f = splitBattleMessage(m)->fields;
                taken.insert(f[1] + "_" + f[2]);
            }
        raw->send("z");
        int slot = 0;
        for (int row = 1; row <= 9 && slot < 5; ++row) {
            const std::string cell = "11_" + std::to_string(row);
            if (taken.count(cell)) continue;
            raw->send("u" + std::to_string(++slot) + ":r2_5:3:" + cell);
        }
        raw->send("p");
    }
    std::string reasonShown() const {
        if (!battle() || !battle()->resultWindow()) return "";
        auto t = std::dynamic_pointer_cast<Text>(battle()->resultWindow()->find("resultPlayerLeft"));
        return t ? t->text : "";
    }
    void nextToTheLobby() {
        WindowResult* w = battle()->resultWindow();
        ASSERT_TRUE(w);
        a.waitMs(1500);  // the window slides down and its button comes up
        auto next = w->button("next");
        ASSERT_TRUE(next);
        a.tap(*next->body);
        ASSERT_TRUE(pump([&] { return a.game->director.currentName() == "ScreenMultiplayer"; }));
    }
};

TEST(DuelEnd, TheServerGoneEndsTheBattleAndNextLeadsToTheLobby) {
    OneDuel d;
    d.meet();
    d.rawArmy();
    ASSERT_TRUE(d.pump([&] { return d.battle()->battle()->armiesComplete(); }));
    d.server.reset();  // the server process is gone: every socket closed
    ASSERT_TRUE(d.pump([&] { return d.battle()->resultWindow() != nullptr; }, 400));
    EXPECT_EQ(d.reasonShown(), d.a.game->get_txt("connection_lost"));
    EXPECT_FALSE(d.battle()->resultWindow()->ratingValue());  // no rating can come
    EXPECT_FALSE(d.battle()->battle()->result()->win);
    EXPECT_TRUE(d.a.engine->log.contains("the connection to the server was lost"));
    d.nextToTheLobby();
    // The lobby finds no server and says so.
    ASSERT_TRUE(d.pump([&] { return d.a.engine->log.contains("COULDN'T CONNECT TO SERVER"); }, 600));
}

TEST(DuelEnd, AnArmyThatNeverComesEndsTheStartWithoutALoss) {
    OneDuel d;
    d.meet();
    d.raw->send("z");  // and then nothing
    // Half a minute of the game's clock, the server's clock standing still.
    for (int i = 0; i < 40 && !d.battle()->resultWindow(); ++i) {
        d.a.waitMs(1000);
        d.pump([] { return false; }, 5);
    }
    ASSERT_TRUE(d.battle()->resultWindow());
    EXPECT_EQ(d.reasonShown(), d.a.game->get_txt("sync_failed"));
    d.nextToTheLobby();
    // Back in the lobby the game's hello leaves the match: nobody is rated.
    ASSERT_TRUE(d.pump([&] { return d.rawCount('q') == 1 && d.rawGot.back()[0] == 'x'; }));
    EXPECT_EQ(d.rawGot.back(), "x1600");
    EXPECT_TRUE(d.serverLog.contains("abandoned before it began"));
}

TEST(DuelEnd, AGameThatFellSilentHearsTheServerEndTheMatch) {
    OneDuel d;
    d.meet();
    d.rawArmy();
    ASSERT_TRUE(d.pump([&] { return d.battle()->battle()->armiesComplete() && d.rawCount('o') == 1; }));
    // The game stands still (no frames) while the server's clock runs past a turn and the grace;
    // the raw opponent keeps saying it runs.
    for (int s = 0; s < 70; s += 2) {
        d.serverNow += 2000;
        d.raw->send("z");
        for (int i = 0; i < 5; ++i) {
            d.server->step(0);
            d.rawLib.poll();
        }
    }
    ASSERT_TRUE(d.pump([&] { return d.rawCount('q') == 1; }, 50));
    EXPECT_TRUE(d.serverLog.contains("stopped sending"));
    // The game's battle hears its rating while it still plays: the server ended the match.
    ASSERT_TRUE(d.pump([&] { return d.battle()->resultWindow() != nullptr; }, 1000));
    EXPECT_EQ(d.reasonShown(), d.a.game->get_txt("match_ended"));
    EXPECT_FALSE(d.battle()->battle()->result()->win);
    d.nextToTheLobby();
}

}  // namespace
}  // namespace ch
