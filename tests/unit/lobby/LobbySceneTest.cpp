#include <gtest/gtest.h>

#include "game/frontend/ScreenMultiplayer.h"
#include "game/frontend/ScreenMultiplayerRules.h"
#include "tests/unit/lobby/LobbyFixture.h"
#include "tests/unit/net/NetTestUtil.h"

namespace ch {

using test::SceneGame;

namespace {

// A game whose match server is a socket the test drives by hand, on 127.0.0.1.
struct LobbyGame : SceneGame {
    explicit LobbyGame(const std::string& build = "android", int port = 0) : SceneGame(build) {
        game->clientLib.settings().host = "127.0.0.1";
        game->clientLib.settings().port = port ? port : server.port();
        game->clientLib.settings().connectTimeoutMs = 2000;
    }
    ScreenMultiplayer* lobby() const { return scene<ScreenMultiplayer>(); }
    // Boots, opens the lobby and lets the connect step and its one-second timer run.
    void enter() {
        boot();
        open("ScreenMultiplayer");
        waitMs(1100);
        for (int i = 0; i < 50 && game->client && game->client->isConnecting(); ++i) {
            nettest::nap(1);
            frames(1);
        }
    }
    // Enters and takes the connection at the server's end; the hello is read.
    void enterConnected() {
        enter();
        ASSERT_TRUE(server.accept());
        ASSERT_EQ(sent(), "v1;");
    }
    // What the game sent since the last call.
    std::string sent() {
        frames(1);
        return server.read();
    }
    // The server's message(s), then frames until the lobby has had each (bounded).
    void say(const std::string& msgs) {
        ASSERT_TRUE(server.write(msgs));
        size_t want = responses();
        for (size_t i = 0; i < msgs.size(); ++i)
            if (msgs[i] == ';' && i > 0 && msgs[i - 1] != ';') ++want;
        for (int i = 0; i < 500 && responses() < want; ++i) {
            nettest::nap(1);
            frames(1);
        }
        ASSERT_EQ(responses(), want) << msgs;
    }
    size_t responses() const {
        size_t n = 0;
        for (const std::string& line : engine->log.lines()) n += line.rfind("response:", 0) == 0;
        return n;
    }
    std::string text(const std::string& name) const {
        auto t = as<Text>(lobby()->view->find(name));
        return t ? t->text : "<none>";
    }
    bool shown(const std::string& name) const {
        auto b = lobby()->button(name);
        return b && b->isVisible;
    }
    nettest::RawServer server;
};

}  // namespace

TEST(Lobby, GreetsAndAnswersTheServer) {
    LobbyGame t;
    t.enterConnected();
    auto* l = t.lobby();
    EXPECT_EQ(t.text("status"), t.game->get_txt("connected"));
    EXPECT_TRUE(t.game->multiplayer_obj.init);
    EXPECT_FALSE(t.lobby()->view->find("spinner", true));
    EXPECT_TRUE(t.shown("back"));
    EXPECT_FALSE(t.shown("battle"));
    EXPECT_FALSE(t.shown("refresh"));

    // Count 5 plus the drawn extra (6 to 9), then the id and the top-list request.
    t.say("i5;");
    EXPECT_EQ(t.text("online"), t.game->get_txt("online") + ": " + std::to_string(5 + l->onlineExtra()));
    EXPECT_EQ(t.sent(), "i100000000000000000001;l;");
    EXPECT_TRUE(t.shown("battle"));
    t.say("x1612;n;");
    EXPECT_EQ(t.text("rating"), "1612");
    EXPECT_EQ(t.game->multiplayer_obj.rating, "1612");
    EXPECT_EQ(t.sent(), "nguest;");
    EXPECT_TRUE(t.engine->log.contains("response:\tx1612"));

    // Twelve pairs: ten rows, the marks dropped. A second list replaces the first.
    std::string top = "l";
    for (int i = 1; i <= 12; ++i) top += (i > 1 ? ":" : "") + ("p" + std::to_string(i)) + (i % 2 ? ":1540*" : ":1540-");
    t.say(top + ";");
    EXPECT_EQ(t.text("topRow1"), "1. 1540 - p1");
    EXPECT_EQ(t.text("topRow10"), "10. 1540 - p10");
    EXPECT_EQ(t.text("topRow11"), "<none>");
    t.say("lzed:1700*;");
    ASSERT_TRUE(t.engine->log.contains("response:\tlzed:1700*"));
    EXPECT_EQ(t.text("topRow1"), "1. 1700 - zed");
    EXPECT_EQ(t.text("topRow2"), "<none>");
    // Other first characters are ignored.
    t.say("zq;;");
    EXPECT_EQ(t.game->director.currentName(), "ScreenMultiplayer");
}

TEST(Lobby, StepsThePresetsAndWraps) {
    LobbyGame t("ios");
    t.enterConnected();
    auto* l = t.lobby();
    ASSERT_EQ(l->presets().size(), 2u);
    EXPECT_EQ(t.text("presetIndex"), "1/2");
    EXPECT_EQ(l->army().at(1).id, "r1_2");
    EXPECT_EQ(t.text("armyCount2"), "111");
    t.tap(*l->button("btnNext1")->body);
    EXPECT_EQ(l->presetIndex(), 2);
    EXPECT_EQ(l->army().at(0).id, "r2_5");
    t.tap(*l->button("btnNext1")->body);
    EXPECT_EQ(l->presetIndex(), 1);
    t.tap(*l->button("btnPrev1")->body);
    EXPECT_EQ(t.text("presetIndex"), "2/2");
    EXPECT_EQ(t.clicks(), 3);
}

// The press of "buttonA" before the server's "i" asks for a battle although "battle" is hidden.
TEST(Lobby, PadRequestsABattleBeforeTheCount) {
    LobbyGame t("ouya");
    t.enterConnected();
    EXPECT_FALSE(t.shown("battle"));
    t.keyDown("buttonA");
    const std::string c = t.sent();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], 'c');
    EXPECT_GE(c[1], '1');
    EXPECT_LE(c[1], '6');
    EXPECT_EQ(c[2], ';');
}

TEST(Lobby, CancelRestartsTheClock) {
    LobbyGame t;
    t.enterConnected();
    auto* l = t.lobby();
    t.say("i3;");
    t.sent();
    t.tap(*l->button("battle")->body);
    EXPECT_EQ(t.sent()[0], 'c');
    EXPECT_FALSE(t.shown("battle"));
    t.say("g;");
    ASSERT_TRUE(l->searching());
    EXPECT_TRUE(t.shown("cancel"));
    t.waitMs(10000);
    // 90 s less about ten: the clock reads 01:20 (or 01:19 with a frame's rounding).
    const std::string status = t.text("status");
    EXPECT_TRUE(status == t.game->get_txt("search_arena") + " (01:20)" ||
                status == t.game->get_txt("search_arena") + " (01:19)")
        << status;
    const double before = l->fallbackThreshold();
    bool redrawn = false;
    for (int i = 0; i < 5 && !redrawn; ++i) {
        t.tap(*l->button("cancel")->body);
        EXPECT_EQ(t.sent(), "k;");
        EXPECT_FALSE(l->searching());
        EXPECT_EQ(l->searchBudget(), 90000);
        EXPECT_TRUE(t.shown("battle"));
        EXPECT_FALSE(t.shown("cancel"));
        EXPECT_EQ(t.text("status"), t.game->get_txt("connected"));
        redrawn = l->fallbackThreshold() != before;  // 1 in 25 draws may repeat the old one
        t.say("g;");
    }
    EXPECT_TRUE(redrawn);
    // The clock starts with "g": after its first frame it reads 01:30 (89983 ms, rounded).
    EXPECT_EQ(t.text("status"), t.game->get_txt("search_arena") + " (01:30)");
}

// A search left running starts a game against the computer after 90000 - threshold ms.
TEST(Lobby, LongSearchFallsBackToTheComputer) {
    LobbyGame t;
    t.enterConnected();
    auto* l = t.lobby();
    t.keyDown("space");
    t.sent();
    t.say("g;");
    ASSERT_TRUE(l->searching());
    const int64_t began = t.engine->getTimer();
    const double after = 90000 - l->fallbackThreshold();  // 61000 to 85000
    while (l->searching() && t.engine->getTimer() - began < 90000) t.frames(1);
    const double took = double(t.engine->getTimer() - began);
    EXPECT_GE(took, after - 20);  // within a frame of the threshold
    EXPECT_LE(took, after + 20);
    EXPECT_GE(took, 61000 - 20);
    EXPECT_LE(took, 85000 + 20);
    EXPECT_EQ(t.sent(), "k;");
    const MultiplayerObj& mp = t.game->multiplayer_obj;
    EXPECT_TRUE(mp.ai);
    EXPECT_EQ(mp.side, "l");
    ASSERT_EQ(mp.bg.size(), 1u);
    EXPECT_GE(mp.bg[0], '1');
    EXPECT_LE(mp.bg[0], '6');
    EXPECT_TRUE(t.game->options_multiplayer);
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    const std::string first = t.game->arLevels[0].enemy.at(1).id;
    EXPECT_TRUE(first == "r1_4" || first == "r2_5") << first;
    EXPECT_EQ(t.game->arLevels[0].enemy.size(), 5u);
    t.waitMs(500);
    EXPECT_EQ(t.game->director.currentName(), "ScreenGame");
}

TEST(Lobby, MatchStartsTheOnlineBattle) {
    LobbyGame t;
    t.enterConnected();
    t.say("i1;");
    t.sent();
    t.say("s35:r;");
    const MultiplayerObj& mp = t.game->multiplayer_obj;
    EXPECT_EQ(mp.bg, "3");
    EXPECT_EQ(mp.side, "r");
    EXPECT_FALSE(mp.ai);
    EXPECT_EQ(mp.nick, "guest");
    EXPECT_EQ(mp.userId, lobby::kGuestId);
    EXPECT_TRUE(t.game->options_multiplayer);
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    EXPECT_EQ(t.game->arLevels[0].ally.size(), 5u);
    EXPECT_TRUE(t.game->arLevels[0].enemy.empty());
    t.waitMs(500);
    EXPECT_EQ(t.game->director.currentName(), "ScreenGame");
}

// A match message without a usable side is dropped: the battle could not place the player.
TEST(Lobby, MalformedMatchIsIgnored) {
    LobbyGame t;
    t.enterConnected();
    t.say("s3;");
    EXPECT_FALSE(t.game->options_multiplayer);
    EXPECT_TRUE(t.engine->log.contains("ScreenMultiplayer: match message without a side, ignored"));
}

// Leaving by "escape" during a search says so and clears the online flag, so a later
// hot-seat battle is not taken for an online one.
TEST(Lobby, EscapeDuringSearchLeaves) {
    LobbyGame t;
    t.enterConnected();
    t.say("i1;");
    t.sent();
    t.keyDown("buttonA");
    t.sent();
    t.say("g;");
    t.game->options_multiplayer = true;  // as an earlier online battle left it
    const int before = t.clicks();
    t.keyDown("escape");
    EXPECT_EQ(t.sent(), "k;");
    EXPECT_FALSE(t.game->options_multiplayer);
    EXPECT_FALSE(t.game->multiplayer_obj.ai);
    EXPECT_EQ(t.clicks() - before, 1);
    t.keyUp("escape");
    t.waitMs(800);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMenu");
    EXPECT_EQ(t.sent(), "");  // the release sent nothing more
}

// A second visit finds the connection live: no new connection, the hello again.
TEST(Lobby, ReturnVisitGreetsOnTheLiveConnection) {
    LobbyGame t;
    t.enterConnected();
    t.keyUp("back");  // leaves without a sound
    EXPECT_EQ(t.sent(), "k;");
    t.waitMs(800);
    t.open("ScreenMultiplayer");
    EXPECT_EQ(t.sent(), "v1;");
    EXPECT_EQ(t.game->clientLib.connectionCount(), 1u);
    EXPECT_EQ(t.text("status"), t.game->get_txt("connected"));
    EXPECT_TRUE(t.shown("back"));
}

TEST(Lobby, UnreachableServerOffersRefresh) {
    nettest::DeadPort dead;
    LobbyGame t("android", dead.port());
    t.enter();
    EXPECT_EQ(t.text("status"), t.game->get_txt("could_connect"));
    EXPECT_TRUE(t.shown("refresh"));
    EXPECT_TRUE(t.shown("back"));
    EXPECT_FALSE(t.shown("battle"));
    EXPECT_FALSE(t.lobby()->view->find("spinner", true));
    EXPECT_FALSE(t.game->multiplayer_obj.init);
    EXPECT_TRUE(t.engine->log.contains("COULDN'T CONNECT TO SERVER (self:start)"));

    // "refresh" runs the connect step again: spinner, "connection", then the failure once more.
    t.tap(*t.lobby()->button("refresh")->body);
    EXPECT_TRUE(t.lobby()->view->find("spinner", true));
    EXPECT_EQ(t.text("status"), t.game->get_txt("connection"));
    t.waitMs(1100);
    for (int i = 0; i < 50 && t.game->client->isConnecting(); ++i) {
        nettest::nap(1);
        t.frames(1);
    }
    EXPECT_EQ(t.text("status"), t.game->get_txt("could_connect"));

    // Leaving still says "k": lost, with a log line and one more attempt.
    t.tap(*t.lobby()->button("back")->body);
    EXPECT_TRUE(t.engine->log.contains("SERVER CONNECTION LOST"));
    t.waitMs(800);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMenu");
}

TEST(Lobby, DesktopStoreIdentity) {
    struct Case {
        const char* nickname;
        bool account;  // the install's user is the configured store account
        const char* nick;
        size_t presets;
    };
    for (Case c : {Case{"Knight", false, "Knight", 4}, Case{"", false, "Squire", 4},
                   Case{"Knight", true, "Knight", 5}}) {
        LobbyGame t("windows");
        t.boot();
        auto* store = dynamic_cast<RecordingStoreClient*>(t.game->storeClient.get());
        ASSERT_TRUE(store);
        store->nickname = c.nickname;
        store->name = "Squire";
        if (c.account) t.game->lobbySettings.storeAccount = store->user;
        t.open("ScreenMultiplayer");
        auto* l = t.lobby();
        EXPECT_EQ(l->nick(), c.nick);
        EXPECT_EQ(l->userId(), store->user);
        EXPECT_NE(l->userId(), lobby::kGuestId);
        EXPECT_EQ(l->presets().size(), c.presets);
        EXPECT_EQ(t.text("nick"), c.nick);
        EXPECT_EQ(t.text("presetIndex"), "1/" + std::to_string(c.presets));
        l->stepPreset(-1);
        EXPECT_EQ(l->presetIndex(), int(c.presets));
        // No sign-in button on the desktop.
        EXPECT_FALSE(l->button("google"));
    }
}

// On "android" the sign-in button signs in; the next frame takes the phone identity.
TEST(Lobby, PhoneIdentityAfterSignIn) {
    LobbyGame t("android");
    t.enterConnected();
    auto* l = t.lobby();
    ASSERT_TRUE(t.shown("google"));
    EXPECT_EQ(t.text("nick"), t.game->get_txt("guest"));
    t.tap(*l->button("google")->body);
    for (int i = 0; i < 10 && !l->identityTaken(); ++i) t.frames(1);
    ASSERT_TRUE(l->identityTaken());
    EXPECT_EQ(l->nick(), "Player");  // the stand-in's alias and id
    EXPECT_EQ(l->userId(), "qzp-0001");
    EXPECT_EQ(t.text("nick"), "Player");
    EXPECT_FALSE(t.shown("google"));
    EXPECT_EQ(l->presets().size(), 2u);  // the phone identity adds none
    t.say("i2;");
    EXPECT_EQ(t.sent(), "iqzp-0001;l;");
}

}  // namespace ch
