/*
 * Drives the pause window of a battle with taps, pad keys and counted frames, and checks its
 * effect on the battle, the scene shown, the settings, the audio and the network. A test builds a
 * game for a touch or console build, opens a battle of one kind, brings up the window and then
 * presses its buttons. Sound, grid and mode settings belong to the game, while the battle and its
 * window belong to the scene. A restart or quit replaces what the scene holds, so tests copy the
 * values they need beforehand and ask for the scene again afterwards.
 */
#include <gtest/gtest.h>

#include "game/battle/ScreenGame.h"
#include "game/battle/WindowOptions.h"
#include "game/shell/Main.h"
#include "tests/unit/net/NetTestUtil.h"
#include "tests/unit/screengame/BattleSceneGame.h"
#include "game/rules/BattleProbe.h"

namespace ch::test {
namespace {

// A booted game that opens a battle of one kind: lions against snakes.
struct PauseGame : BattleSceneGame {
    explicit PauseGame(const std::string& build = "android") : BattleSceneGame(build) {
        game->profile->setFlag("tutor_3", true);
        game->profile->setFlag("tutor_6", true);
    }
    // Writes all three mode flags on every call, so nothing is left from an earlier kind.
    // "campaign" is simply the case where none of them is set, and any unknown string gives the
    // same. The flags, mission and armies are in place before the scene opens.
    void open(const std::string& kind, const std::string& mission = "1") {
        game->setMissionId(mission);
        game->setHotseat(kind == "hotseat");
        game->setSurvival(kind == "survival");
        game->setMultiplayer(kind == "network");
        army({{"r1_1", 5}}, {{"r2_1", 5}});
        BattleSceneGame::open();
    }
    // Dereferences the pointer unchecked, so it must not be called in a battle without the window,
    // such as mission "0", where optionsWindow() is null.
    WindowOptions& window() const { return *scene()->optionsWindow(); }
    // A failed ASSERT in this helper returns from the helper alone: the test is marked as failed,
    // but its next lines still run.
    void press(const std::string& act) {
        auto b = window().button(act);
        ASSERT_TRUE(b) << act;
        tap(*b->body);
    }
    void openWindow() {
        auto b = scene()->button("options");
        ASSERT_TRUE(b);
        tap(*b->body);
        frames(40);  // slid in
    }
};

TEST(PauseWindow, TheBattleStandsStillUntilResumedAndTheFieldWaitsFiveFrames) {
    PauseGame t;
    t.open("campaign");
    BattleState& b = *t.scene()->battle();
    t.openWindow();
    EXPECT_TRUE(b.paused());
    EXPECT_TRUE(t.scene()->getShowOptions());
    // The window comes to rest at mid-height. The tolerance of 20 is multiplied by the graphics
    // scale so that it fits the screen size in use.
    EXPECT_NEAR(t.window().y, t.game->_H / 2, 20 * t.game->scaleGraphics);
    // Nothing moves behind the window: neither side's turn passes.
    const UnitPtr cur = b.current();
    const int round = b.round();
    t.waitMs(5000);
    EXPECT_EQ(b.current(), cur);
    EXPECT_EQ(b.round(), round);
    t.press("resume");
    EXPECT_FALSE(b.paused());
    EXPECT_FALSE(t.scene()->getShowOptions());
    // Resuming clears the pause at once, but a countdown in frames remains; it must have run out
    // after PAUSE_DELAY_FRAMES.
    EXPECT_GT(b.pauseDelay(), 0);
    t.frames(PAUSE_DELAY_FRAMES);
    EXPECT_EQ(b.pauseDelay(), 0);
    t.frames(40);
    EXPECT_LT(t.window().y, 0);  // parked again above the screen
}

TEST(PauseWindow, QuitGoesBackWhereTheBattleCameFromAndCountsNothing) {
    struct Case {
        const char* kind;
        const char* scene;
        bool restart;  // a touch build offers no restart in a network battle
    };
    for (const Case c :
         {Case{"campaign", "ScreenMap", true}, Case{"hotseat", "ScreenHotseat", true},
          Case{"survival", "ScreenSurvival", true}, Case{"network", "ScreenMultiplayer", false}}) {
        // Each kind gets a fresh game, so neither the mode nor the profile carries over to the
        // next case.
        PauseGame t;
        t.open(c.kind);
        EXPECT_EQ(bool(t.window().button("restart")), c.restart) << c.kind;
        t.openWindow();
        t.press("quit");
        t.waitMs(900);
        EXPECT_EQ(t.game->director.currentName(), c.scene) << c.kind;
        // open() used its default mission "1", so this is the record a victory would have marked.
        EXPECT_FALSE(t.game->profile->login_obj_get_lvl("1").win) << c.kind;
    }
}

TEST(PauseWindow, RestartStartsTheSameBattleAgain) {
    PauseGame t;
    t.open("survival");
    // Kept as a number, since the battle it came from is not the one examined after the restart.
    const int64_t firstStart = t.scene()->battle()->startTime();
    t.openWindow();
    t.press("restart");
    t.waitMs(1400);
    ASSERT_NE(t.scene(), nullptr);
    EXPECT_GT(t.scene()->battle()->startTime(), firstStart);
    EXPECT_FALSE(t.scene()->battle()->paused());
    // One stack on each side, as open() set them up, gives two entries.
    EXPECT_EQ(t.scene()->battle()->turnList().size(), 2u);
}

TEST(PauseWindow, SwitchesForGridSoundAndMusic) {
    PauseGame t;
    t.open("hotseat");
    t.openWindow();
    ASSERT_TRUE(t.window().switchImage("btnGridOn"));
    // State 2 marks the chosen half of a switch pair and state 1 the other; a tap on one half must
    // change both.
    EXPECT_EQ(t.window().switchImage("btnGridOn")->state(), 2);
    EXPECT_EQ(t.window().switchImage("btnGridOff")->state(), 1);
    t.tap(*t.window().switchImage("btnGridOff"));
    EXPECT_FALSE(t.game->options_grid);
    EXPECT_FALSE(t.scene()->cellSprite(HexCell{5, 5})->isVisible);
    EXPECT_EQ(t.window().switchImage("btnGridOn")->state(), 1);
    EXPECT_EQ(t.window().switchImage("btnGridOff")->state(), 2);

    t.tap(*t.window().switchImage("btnMusicOff"));
    EXPECT_FALSE(t.game->getMusicBol());
    EXPECT_EQ(t.window().switchImage("btnMusicOff")->state(), 2);
    t.tap(*t.window().switchImage("btnSoundOff"));
    EXPECT_FALSE(t.game->getSoundBol());
    EXPECT_TRUE(t.engine->log.contains("): ok!"));  // the settings file was written

    // The grid stays off for the next battle of the run.
    t.press("restart");
    t.waitMs(1400);
    ASSERT_NE(t.scene(), nullptr);
    EXPECT_FALSE(t.scene()->cellSprite(HexCell{5, 5})->isVisible);
}

TEST(PauseWindow, ConsoleKeysAndTheFirstPressThatNeverActs) {
    PauseGame t("ouya");
    t.open("campaign");
    BattleState& b = *t.scene()->battle();
    EXPECT_FALSE(t.window().armed());
    EXPECT_FALSE(t.window().button("site"));
    EXPECT_FALSE(t.window().switchImage("btnGridOn"));
    // The press that opens the window is not taken as "resume" in it.
    t.key("buttonB");
    EXPECT_TRUE(t.scene()->getShowOptions());
    EXPECT_TRUE(b.paused());
    t.frames(20);
    t.key("buttonB");
    EXPECT_FALSE(t.scene()->getShowOptions());
    EXPECT_FALSE(b.paused());
    // Open again, and restart with the pad.
    t.frames(10);
    // The same key opens the window when it is closed and resumes when it is open, so this third
    // press opens it again.
    t.key("buttonB");
    ASSERT_TRUE(t.scene()->getShowOptions());
    const int64_t firstStart = b.startTime();
    t.key("buttonX");
    t.waitMs(1400);
    ASSERT_NE(t.scene(), nullptr);
    EXPECT_GT(t.scene()->battle()->startTime(), firstStart);
}

// Restart by the pad starts the menu's tune over the fade, as quit does; the touch button does not.
TEST(PauseWindow, ThePadsRestartStartsTheMenuTune) {
    for (const std::string build : {"ouya", "android"}) {
        PauseGame t(build);
        t.open("survival");
        // Counts every start of the tune since the game was built, so only the difference from the
        // earlier count says what the restart did.
        auto themes = [&] {
            int n = 0;
            for (const auto& call : t.engine->audio.calls())
                if (call.what == "play" && call.name == "music_theme") ++n;
            return n;
        };
        if (build == "ouya") {
            t.key("buttonB");
            t.frames(20);
        } else {
            t.openWindow();
        }
        ASSERT_TRUE(t.scene()->getShowOptions()) << build;
        const int before = themes();
        if (build == "ouya")
            t.key("buttonX");
        else
            t.press("restart");
        // Read straight after the press with no wait, so a tune started later by the next scene is
        // not counted.
        EXPECT_EQ(themes() - before, build == "ouya" ? 1 : 0) << build;
    }
}

// A network battle goes on under its pause window; when it ends there, the window's buttons are
// dead under the result window, and a tap where "quit" lay does not leave the battle.
TEST(PauseWindow, ABattleThatEndsUnderTheWindowLeavesItDeaf) {
    PauseGame t;
    t.game->multiplayer_obj.ai = true;
    t.open("network");
    t.openWindow();
    auto quit = t.window().button("quit");
    ASSERT_TRUE(quit);
    // The position is taken while the window is still open, because the tap comes after the battle
    // has ended.
    const auto [x, y] = TestGame::centreOf(*quit->body);
    BattleProbe(*t.scene()->battle()).endBattle(true);
    t.frames(2);
    t.tapAt(x, y);
    // The same wait is long enough for a working quit to change the scene in the other tests, so
    // still being in ScreenGame shows that the tap did nothing.
    t.waitMs(900);
    EXPECT_EQ(t.game->director.currentName(), "ScreenGame");
}

TEST(PauseWindow, TheTutorialBattlePausesWithoutTheWindow) {
    PauseGame t;
    t.open("campaign", "0");
    // Mission "0" has no options window or button; its own pause button switches the pause both on
    // and off.
    EXPECT_EQ(t.scene()->optionsWindow(), nullptr);
    EXPECT_FALSE(t.scene()->button("options"));
    auto pause = t.scene()->button("pause");
    ASSERT_TRUE(pause);
    t.tap(*pause->body);
    EXPECT_TRUE(t.scene()->battle()->paused());
    EXPECT_TRUE(t.scene()->view->find("pauseText", true));
    t.tap(*pause->body);
    EXPECT_FALSE(t.scene()->battle()->paused());
}

TEST(PauseWindow, QuittingANetworkBattleTellsTheServerOnce) {
    struct Case {
        bool versusComputer;
        const char* sent;
    };
    for (const Case c : {Case{false, "q;"}, Case{true, "b-;"}}) {
        PauseGame t;
        nettest::RawServer server;
        t.game->client = std::make_shared<Connection>(t.engine->log, ClientSettings{}, "127.0.0.1",
                                                      server.port(), [](const std::string&) {});
        ASSERT_TRUE(t.game->client->start());
        ASSERT_TRUE(server.accept());
        t.game->multiplayer_obj.ai = c.versusComputer;
        t.open("network");
        // Empties the stream, so that the next read holds only what quitting sent.
        server.read();  // whatever the battle itself sent on its way in
        t.openWindow();
        EXPECT_FALSE(t.window().button("restart"));
        t.press("quit");
        t.game->client->poll();
        // The whole text is compared, so a message sent twice, such as "q;q;", would fail too.
        EXPECT_EQ(server.read(), c.sent) << c.sent;
        t.waitMs(900);
        EXPECT_EQ(t.game->director.currentName(), "ScreenMultiplayer");
    }
}

}  // namespace
}  // namespace ch::test
