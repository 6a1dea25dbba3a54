/*
 * Checks the window shown after a battle: the experience, gold, levels and rating it works out,
 * what it writes to the hero's profile, and where its buttons lead. A test sets up the hero first,
 * since open() takes the race from the game, then opens the window with the enemy's losses, from
 * which the experience is counted. Campaign windows first fill a bar, which runBar() plays to its
 * end; in the other modes tested the window is done at once.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleAwards.h"
#include "game/battle/WindowResult.h"
#include "game/shell/Main.h"
#include "game/shell/Scene.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {
namespace {

// A booted game with a hero of the given race and the result window of a battle of that kind,
// standing in the middle of the screen as the battle leaves it.
struct ResultGame : TestGame {
    std::shared_ptr<WindowResult> window;
    BattleSetup setup;

    explicit ResultGame(const std::string& build = "android") : TestGame(build, 1280, 720) {
        registerScenes(game->director);
        game->start();
        waitMs(800);
        // The menu below stays deaf: the keys and taps here are the window's.
        if (Scene* menu = game->director.getCurrHandler(); menu && menu->offersRemoveAllListeners())
            menu->removeAllListeners();
    }
    // Replaces the race's whole record, so a newLevelHero left from earlier is gone too.
    void hero(const std::string& race, int level, double exp, double money) {
        game->setRace(race);
        game->profile->login_obj()[race] = nlohmann::json{{"level", level}, {"exp", exp}, {"money", money}};
    }
    double get(const std::string& key) const { return game->profile->login_obj_get_item_count(key); }
    void open(BattleKind kind, int mission, bool win, std::vector<TallyEntry> enemyLosses,
              const std::string& reason = "") {
        setup.kind = kind;
        setup.missionNumber = mission;
        setup.race = game->race;
        // The battle's length is in milliseconds: 83400 is 83.4 seconds, shown as 01:23 with the
        // fraction dropped.
        window = WindowResult::create(*game, setup, 83400, win, reason, [] {});
        game->mainGroup->insert(window);
        window->x = game->_W / 2;
        window->y = game->_H / 2;
        window->losses({{"r1_1", "lion", 2}}, std::move(enemyLosses));
    }
    // Frames of the window's own step until its buttons are up.
    void runBar() {
        // Steps the window alone, not the engine. The limit of 3000 keeps a bar that does not
        // finish from hanging the test; done() then stays false and the 200 steps still run.
        for (int i = 0; i < 3000 && !window->done(); ++i) window->update();
        for (int i = 0; i < 200; ++i) window->update();  // the counters roll to their ends
    }
    void press(const std::string& act) {
        auto b = window->button(act);
        ASSERT_TRUE(b) << act;
        tap(*b->body);
    }
    // Lions are worth 10 health each in the shipped data; snakes too.
    double health(const std::string& id) const {
        // An unknown id counts as 0, which is why a test that divides by the result asserts first
        // that it is positive.
        auto u = game->gameData.getUnit(id);
        return u ? u->health : 0;
    }
};

TEST(WindowResult, TwoLevelsAreCountedAndNextLeavesThemToTheMap) {
    ResultGame t;
    t.hero("1", 1, 100, 500);
    // Enough for two levels: past 750 experience.
    const double per = t.health("r2_4");
    ASSERT_GT(per, 0);
    // Rounded up so that the gain is at least 800. At 25 health each that is 32 creatures, and 100
    // + 800 = 900 is past the 750 needed for level 3.
    const int creatures = int(std::ceil(800 / per));
    t.open(BattleKind::Campaign, 2, true, {{"r2_4", "", creatures}});
    EXPECT_FALSE(t.window->done());
    EXPECT_FALSE(t.window->button("next"));  // the bar comes first
    t.runBar();
    ASSERT_TRUE(t.window->done());
    EXPECT_EQ(t.get("level"), 3);
    EXPECT_EQ(t.get("newLevelHero"), 2);
    EXPECT_EQ(t.window->levelText()->text, "3");
    // Two levels add 300 each to the other two amounts: 250 + 600 + 100 = 950 gold, which takes
    // the hero's money from 500 to 1450.
    EXPECT_EQ(t.window->goldText()->text, "+" + std::to_string(250 + 2 * 300 + 100));
    EXPECT_EQ(t.window->moneyText()->text, std::to_string(500 + 250 + 2 * 300 + 100));
    EXPECT_EQ(t.window->timeText()->text, t.game->get_txt("battle_time") + ": 01:23");
    t.press("next");
    // "next" puts the stored level back to 1 but keeps newLevelHero at 2, so the map still knows
    // how many levels are to be gained.
    EXPECT_EQ(t.get("level"), 1);
    EXPECT_EQ(t.get("newLevelHero"), 2);
    t.waitMs(900);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMap");
}

TEST(WindowResult, RepeatTakesBackWhatWasPaid) {
    ResultGame t;
    t.hero("2", 2, 300, 1000);
    t.open(BattleKind::Campaign, 6, true, {{"r2_1", "", 30}});
    // The artifact is already granted when the window opens, before the bar has run.
    EXPECT_TRUE(t.game->profile->getHeroFlag("artifact1"));
    EXPECT_TRUE(t.window->find("resultArtifact"));
    t.runBar();
    // Shows that experience really was paid, without which the checks after "repeat" would prove
    // nothing.
    EXPECT_GT(t.get("exp"), 300);
    t.press("repeat");
    EXPECT_EQ(t.get("money"), 1000);
    EXPECT_EQ(t.get("exp"), 300);
    EXPECT_EQ(t.get("level"), 2);
    // The artifact stays: only the gold, the experience and the level go back.
    EXPECT_TRUE(t.game->profile->getHeroFlag("artifact1"));
    t.waitMs(900);
    EXPECT_EQ(t.game->director.currentName(), "ScreenGame");
}

TEST(WindowResult, TheHighestLevelGainsNothingAndTheBarIsFull) {
    ResultGame t;
    // 60000 lies above the 57750 at which the display stops: the stored number is left alone,
    // while the text is capped and the bar full.
    t.hero("1", Main::MAX_LEVEL, 60000, 0);
    t.open(BattleKind::Campaign, 3, true, {{"r2_4", "", 50}});
    EXPECT_FALSE(t.window->expGainText()->isVisible);
    t.runBar();
    EXPECT_EQ(t.get("exp"), 60000);
    EXPECT_EQ(t.get("level"), Main::MAX_LEVEL);
    EXPECT_EQ(t.get("newLevelHero"), 0);
    EXPECT_EQ(t.window->expText()->text, t.game->get_txt("exp") + ": 57750/57750");
    ASSERT_TRUE(t.window->bar());
    EXPECT_DOUBLE_EQ(t.window->bar()->fill(), 1);
}

TEST(WindowResult, ALostCampaignBattleCountsItsExperienceAndPaysNoGold) {
    ResultGame t;
    t.hero("1", 1, 200, 400);
    t.open(BattleKind::Campaign, 4, false, {{"r2_1", "", 10}});  // past 250 experience
    t.runBar();
    EXPECT_EQ(t.get("money"), 400);
    // With 10 health each, 200 + 100 = 300 passes the 250 needed for level 2, hence one new level
    // below.
    EXPECT_EQ(t.get("exp"), 200 + 10 * t.health("r2_1"));
    // The experience is earned in a loss as in a win, and so is the level it reaches.
    EXPECT_EQ(t.get("newLevelHero"), 1);
    EXPECT_TRUE(t.window->button("repeat"));
}

TEST(WindowResult, OtherModesKeepTheExperienceWithoutShowingIt) {
    struct Case {
        BattleKind kind;
        const char* scene;
        bool repeat;
    };
    for (const Case c : {Case{BattleKind::Hotseat, "ScreenHotseat", true},
                         Case{BattleKind::Survival, "ScreenSurvival", true},
                         Case{BattleKind::NetworkComputer, "ScreenMultiplayer", false}}) {
        ResultGame t;
        t.hero("1", 1, 0, 100);
        t.open(c.kind, 0, true, {{"r2_1", "", 5}});
        // No runBar() here: without a bar the window is done as soon as it opens, and the
        // experience is already stored.
        EXPECT_TRUE(t.window->done()) << c.scene;
        EXPECT_EQ(t.get("exp"), 5 * t.health("r2_1")) << c.scene;
        EXPECT_EQ(t.get("money"), 100) << c.scene;
        EXPECT_FALSE(t.window->find("resultCampaign", true)) << c.scene;
        EXPECT_EQ(bool(t.window->button("repeat")), c.repeat) << c.scene;
        t.press("next");
        t.waitMs(900);
        EXPECT_EQ(t.game->director.currentName(), c.scene);
    }
}

TEST(WindowResult, NetworkRatingAndTheOpponentWhoLeft) {
    struct Case {
        const char* nick;
        const char* rating;
        const char* reason;
        const char* shown;
    };
    // The guest is shown 1600 although 1612 arrives; ann gets the new rating and its difference
    // from the old one, 1612 - 1600 = 12.
    for (const Case c : {Case{"guest", "0", "q", "1600"}, Case{"ann", "1600", "", "1612 (+12)"}}) {
        ResultGame t;
        t.game->setMultiplayer(true);
        t.game->multiplayer_obj.nick = c.nick;
        t.game->multiplayer_obj.rating = c.rating;
        t.open(BattleKind::NetworkHuman, 0, true, {}, c.reason);
        EXPECT_EQ(bool(t.window->find("resultPlayerLeft")), *c.reason != 0) << c.nick;
        ASSERT_TRUE(t.window->ratingValue());
        // The value stays blank until refreshRating() delivers the new rating.
        EXPECT_EQ(t.window->ratingValue()->text, "");
        t.window->refreshRating("1612");
        EXPECT_EQ(t.window->ratingValue()->text, c.shown) << c.nick;
    }
}

TEST(WindowResult, MissionFourteenUnlocksTheOverlordAndEndsTheCampaign) {
    ResultGame t;
    t.hero("2", 10, 20000, 0);
    t.open(BattleKind::Campaign, 14, true, {});
    t.runBar();
    t.press("next");
    // Looked at only after "next", so this does not pin down at which step the flag is set.
    EXPECT_TRUE(t.game->profile->getFlag("overlord"));
    t.waitMs(900);
    EXPECT_EQ(t.game->director.currentName(), "ScreenEnd");
}

TEST(WindowResult, ConsoleKeysActAtOnceAndCountEveryLevel) {
    ResultGame t("ouya");
    t.hero("1", 1, 0, 0);
    t.open(BattleKind::Campaign, 1, true, {{"r2_4", "", 40}});  // 1000 experience: level 3
    EXPECT_FALSE(t.window->done());
    // The key comes while the bar has not run, when a touch build has no "next" button yet. One
    // frame must still count both levels, past 250 and past 750, and set the stored level back to
    // 1.
    t.engine->queueKey("buttonA", KeyEvent::Phase::Down);
    t.frames(1);
    EXPECT_EQ(t.get("newLevelHero"), 2);
    EXPECT_EQ(t.get("level"), 1);
    t.waitMs(900);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMap");
}

}  // namespace
}  // namespace ch::test
