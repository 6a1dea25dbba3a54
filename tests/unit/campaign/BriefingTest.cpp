/*
 * Runs the campaign map's briefing panel inside a booted headless game. Each test opens the map
 * with a hand-built profile, reaches the panel by a marker, a key or a direct call, and then
 * compares the panel's fields with the game's texts and the stored profile. The difficulty lives
 * in the profile under one key shared by all heroes, so several tests check the label and the
 * stored number separately. Ways out of the panel are recognised by the scene that the director
 * was asked for.
 */
#include <gtest/gtest.h>

#include "tests/unit/campaign/MapFixture.h"

namespace ch {

using nlohmann::json;
using test::MapGame;
using test::wonMissions;

namespace {
// The get<int>() call throws when the key is missing or holds no number, so this is read only
// after open() has brought up the map, which stores a difficulty on arrival.
int storedDiff(MapGame& t) {
    return t.game->profile->login_obj()["optionsDiff"].get<int>();
}
}  // namespace

TEST(Briefing, StartsEasyWhateverTheProfileSays) {
    MapGame t;
    ASSERT_TRUE(t.open({{"optionsDiff", 3}, {"1", wonMissions(1)}}));
    EXPECT_EQ(storedDiff(t), 1);  // written at the first arrival
    t.tapMarker("1");
    EXPECT_EQ(t.map()->briefing()->diffText->text, t.game->get_txt("diff_1"));
}

TEST(Briefing, SwitchCyclesAndIsStoredAtOnce) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", wonMissions(1)}}));
    t.tapMarker("1");
    t.frames(60);
    auto& b = *t.map()->briefing();
    // Starting from 1, three taps give 2, 3 and then 1 again, which covers the whole cycle and its
    // wrap. The stored value is read right after each tap, with the panel still open.
    for (int want : {2, 3, 1}) {
        t.tap(*b.btnDiff->body);
        EXPECT_EQ(storedDiff(t), want);
        EXPECT_EQ(b.diffText->text, t.game->get_txt("diff_" + std::to_string(want)));
        EXPECT_EQ(b.btnDiff->act, "desc_diff_" + std::to_string(want));  // the hint follows
    }
}

TEST(Briefing, DifficultyOutlivesTheMapAndTheHero) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", wonMissions(1)}, {"2", wonMissions(1)}}));
    // No marker is tapped here: the panel object exists as soon as the map does, and two switches
    // take the difficulty from 1 through 2 to 3.
    t.map()->briefing()->switchDifficulty();
    t.map()->briefing()->switchDifficulty();  // hard
    t.game->setRace("2");
    auto* m = t.show<ScreenMap>("ScreenMap");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->briefing()->diffText->text, t.game->get_txt("diff_3"));
    EXPECT_EQ(storedDiff(t), 3);
}

TEST(Briefing, TitleDescriptionAndCompletedLine) {
    json h = wonMissions(1);
    h["2"] = {{"win", true}, {"diff", 3}};  // won at normal, later at hard: the best stays
    MapGame t;
    ASSERT_TRUE(t.open({{"1", h}}));
    t.tapMarker("3");
    auto& b = *t.map()->briefing();
    EXPECT_EQ(b.title->text, t.game->get_txt("level_name_w3"));
    EXPECT_EQ(b.completed->text, "");
    EXPECT_EQ(b.picture->state(), 1);  // mission 3's frame
    ASSERT_TRUE(b.unit);
    EXPECT_LT(b.unit->xScale, 0);  // mirrored
    // The count is taken after one refresh, so the second refresh is compared with a panel that
    // has already been refilled.
    b.refreshInfo();
    const int children = b.numChildren();
    b.refreshInfo();  // a second fill replaces, never piles up
    EXPECT_EQ(b.numChildren(), children);

    // The reference b is used again after going back, so this relies on the map keeping one panel
    // and refilling it for mission 2.
    t.tap(*b.btnBack->body);
    t.frames(60);
    t.tapMarker("2");
    EXPECT_EQ(b.completed->text, t.game->get_txt("completed") + ": " + t.game->get_txt("diff_3"));
    EXPECT_EQ(b.picture->state(), 2);
}

TEST(Briefing, BattleStartsTheShopOrTheOverlordsBattle) {
    {
        // Each block has a game of its own because asked() searches the whole log, where a line
        // from the other block would count too.
        MapGame t;
        ASSERT_TRUE(t.open({{"1", wonMissions(1)}}));
        t.tapMarker("2");
        t.frames(60);
        t.tap(*t.map()->briefing()->btnBattle->body);
        t.waitMs(500);
        EXPECT_TRUE(t.asked("ScreenShop"));
        EXPECT_EQ(t.game->missionId, "2");
    }
    {
        MapGame t;
        // Race "3" skips the shop: the battle is asked for directly, with one level already
        // prepared for both sides.
        ASSERT_TRUE(t.open({{"3", wonMissions(1)}}, "3"));
        t.tapMarker("2");
        t.frames(60);
        t.tap(*t.map()->briefing()->btnBattle->body);
        t.waitMs(500);
        EXPECT_TRUE(t.asked("ScreenGame"));
        ASSERT_EQ(t.game->arLevels.size(), 1u);
        EXPECT_FALSE(t.game->arLevels[0].ally.empty());
        EXPECT_FALSE(t.game->arLevels[0].enemy.empty());
    }
}

TEST(Briefing, ConsoleKeysActOnlyWhileShown) {
    MapGame t("ouya");
    ASSERT_TRUE(t.open({{"1", json::object()}}));
    auto& m = *t.map();
    t.key("down");     // the panel's first key-down only readies it
    t.key("buttonA");  // opens the panel; the panel itself does not act on it
    ASSERT_TRUE(m.briefingShown());
    // The same wait lets the shop request show up in the test above; without it the negative check
    // would pass before a request could be logged.
    t.waitMs(500);
    EXPECT_FALSE(t.asked("ScreenShop"));
    t.key("buttonX");
    EXPECT_EQ(storedDiff(t), 2);
    t.key("buttonB");
    EXPECT_TRUE(m.getWindowShow("map"));  // five more frames on consoles
    t.frames(5);
    EXPECT_FALSE(m.getWindowShow("map"));
    // A panel that still listened would move the difficulty from 2 to 3.
    t.key("buttonX");  // the panel is hidden: its keys rest
    EXPECT_EQ(storedDiff(t), 2);
}

}  // namespace ch
