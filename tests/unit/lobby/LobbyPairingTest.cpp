// Two headless games meet through the lobby on the real match server, in this process, on a
// free port of 127.0.0.1, every wait bounded.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "game/frontend/ScreenMultiplayer.h"
#include "tests/unit/lobby/LobbyFixture.h"
#include "tests/unit/net/NetTestUtil.h"
#include "tools/matchserver/MatchServer.h"

namespace ch {

using test::SceneGame;

TEST(LobbyPairing, TwoPlayersMeetThroughTheServer) {
    Log serverLog;
    serverLog.setEcho(false);
    Random serverRandom(3);
    MatchServerSettings settings;
    settings.port = 0;  // any free port
    MatchServer server(serverLog, serverRandom, settings);
    ASSERT_TRUE(server.listen());

    SceneGame a("android"), b("ios");
    for (SceneGame* g : {&a, &b}) {
        g->game->clientLib.settings().host = "127.0.0.1";
        g->game->clientLib.settings().port = server.port();
        g->game->clientLib.settings().connectTimeoutMs = 2000;
        g->boot();
        g->open("ScreenMultiplayer");
    }
    auto lobby = [](SceneGame& g) { return g.scene<ScreenMultiplayer>(); };
    // Server and games take turns until the condition holds (at most about two seconds).
    auto pumpUntil = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            server.step(0);
            a.frames(1);
            b.frames(1);
            if (i % 10 == 0) nettest::nap(1);
        }
        return done();
    };
    // The hello is answered with the count; both may then ask for a battle.
    ASSERT_TRUE(pumpUntil([&] {
        return a.engine->log.contains("response:\ti") && b.engine->log.contains("response:\ti");
    }));
    ASSERT_TRUE(lobby(a)->button("battle")->isVisible);
    a.tap(*lobby(a)->button("battle")->body);
    ASSERT_TRUE(pumpUntil([&] { return lobby(a)->searching(); }));
    b.keyDown("space");
    ASSERT_TRUE(pumpUntil([&] { return b.game->options_multiplayer && a.game->options_multiplayer; }));

    // Who waited first plays from the left; both play in the same arena.
    const MultiplayerObj &ma = a.game->multiplayer_obj, &mb = b.game->multiplayer_obj;
    EXPECT_EQ(ma.side, "l");
    EXPECT_EQ(mb.side, "r");
    EXPECT_EQ(ma.bg, mb.bg);
    ASSERT_EQ(ma.bg.size(), 1u);
    EXPECT_FALSE(ma.ai);
    EXPECT_FALSE(mb.ai);
    EXPECT_TRUE(a.engine->log.contains("response:\ts" + ma.bg + ":l"));
    EXPECT_TRUE(b.engine->log.contains("response:\ts" + mb.bg + ":r"));
    EXPECT_EQ(server.matchCount(), 1u);
    for (SceneGame* g : {&a, &b}) {
        g->waitMs(500);
        EXPECT_EQ(g->game->director.currentName(), "ScreenGame");
        ASSERT_EQ(g->game->arLevels.size(), 1u);
        EXPECT_EQ(g->game->arLevels[0].ally.size(), 5u);
        EXPECT_TRUE(g->game->arLevels[0].enemy.empty());
    }
}

}  // namespace ch
