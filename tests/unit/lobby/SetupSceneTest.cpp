/*
 * Drives the hot-seat and survival set-up scenes in a headless game, from the presets in the game
 * data to the army pair left in arLevels and the scene that follows. Each test boots its own game,
 * so flags, click counts and edited data do not carry over. Edits to the presets go between boot
 * and open: they need the loaded data, and the scene takes its presets when it is built. Side 1
 * becomes the ally army and side 2 the enemy.
 */
#include <gtest/gtest.h>

#include "game/frontend/ScreenHotseat.h"
#include "game/frontend/ScreenSurvival.h"
#include "tests/unit/lobby/LobbyFixture.h"

namespace ch {

using test::SceneGame;

namespace {

// The presets of a set-up in the game data, for tests that rewrite them before the scene is built.
XmlNodePtr section(SceneGame& t, const char* tag) { return GameData::get_xml_by_cname(t.game->gameData.root(), tag); }

// Turns each stack into "id,count" in army order, so one vector comparison checks units, counts
// and order together. The cast drops any fraction of a count.
std::vector<std::string> ids(const std::vector<UnitRecord>& army) {
    std::vector<std::string> out;
    for (auto& u : army) out.push_back(u.id + "," + std::to_string(int(u.count)));
    return out;
}

// A stand-in battle scene, so the hand-over runs as it will once the battle exists.
struct StubBattle : Scene {
    using Scene::Scene;
};

}  // namespace

TEST(HotseatSetup, ShowsTheFirstPresetOfEachSideAndSteps) {
    SceneGame t("android");
    t.boot();
    t.open("ScreenHotseat");
    auto* s = t.scene<ScreenHotseat>();
    ASSERT_TRUE(s);
    // data/data.xml: three presets a side, in document order.
    ASSERT_EQ(s->presets(1).size(), 3u);
    ASSERT_EQ(s->presets(2).size(), 3u);
    EXPECT_EQ(ids(s->army(1)), (std::vector<std::string>{"r1_4,33", "r1_2,111", "r1_5,20", "r1_3,56", "r1_4,33"}));
    auto count = as<Text>(s->view->find("army2_count1"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text, "23");

    // "previous" of side 1 wraps to its last preset; side 2 is not touched.
    t.tap(*s->buttons().find("btnPrev1")->body);
    // Sides and shown indexes both count from 1, so stepping back from 1 of 3 shows 3.
    EXPECT_EQ(s->shownIndex(1), 3);
    EXPECT_EQ(s->shownIndex(2), 1);
    EXPECT_EQ(ids(s->army(1))[0], "r1_1,55");
    t.tap(*s->buttons().find("btnNext1")->body);
    EXPECT_EQ(s->shownIndex(1), 1);
    t.tap(*s->buttons().find("btnNext2")->body);
    EXPECT_EQ(s->shownIndex(2), 2);
    EXPECT_EQ(as<Text>(s->view->find("army2_count3"))->text, "33");
    // Three taps on the step buttons give three click sounds, the wrapping one included.
    EXPECT_EQ(t.clicks(), 3);
}

// One preset a side steps onto itself; seven pieces give five stacks; a piece without a count
// keeps the unit's default count; a race other than 1 or 2 is not used.
TEST(HotseatSetup, PresetEdgeCases) {
    SceneGame t("ios");
    t.boot();
    auto hs = section(t, "hotseat");
    ASSERT_TRUE(hs);
    // Keeps the first child alone, which leaves side 2 without a preset until one is added below.
    hs->child.resize(1);  // one race-1 preset
    hs->child[0]->properties.set("army", "r1_1,1; r1_2,2; r1_3,3; r1_4,4; r1_5,5; r1_6,6; r1_1,7");
    auto other = std::make_shared<XmlNode>();
    other->name = "preset";
    other->properties.set("race", "2");
    other->properties.set("army", "r2_1; r2_3,9");
    hs->child.push_back(other);
    // Copies the node, not the pointer, so changing the race here leaves the race-2 preset as it
    // was.
    auto stray = std::make_shared<XmlNode>(*other);
    stray->properties.set("race", "3");
    hs->child.push_back(stray);
    // Taken from the loaded data rather than written as a number, so the check follows the unit's
    // own default.
    const double defaultCount = t.game->gameData.getUnit("r2_1")->count;

    t.open("ScreenHotseat");
    auto* s = t.scene<ScreenHotseat>();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->presets(2).size(), 1u);
    EXPECT_EQ(s->army(1).size(), 5u);
    EXPECT_EQ(s->army(2)[0].count, defaultCount);
    EXPECT_EQ(s->army(2)[1].count, 9);
    const auto before = ids(s->army(1));
    // With one preset both directions wrap: 1 + 1 of 1 and 1 - 1 of 1 both give 1, and the army
    // must come out the same.
    s->step(1, +1);
    s->step(1, -1);
    EXPECT_EQ(s->shownIndex(1), 1);
    EXPECT_EQ(ids(s->army(1)), before);

    s->startBattle();
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    // Side 1 listed seven pieces and hands over five stacks; side 2 listed two and hands over two,
    // so short armies are not padded.
    EXPECT_EQ(t.game->arLevels[0].ally.size(), 5u);
    EXPECT_EQ(t.game->arLevels[0].enemy.size(), 2u);
}

TEST(HotseatSetup, BattleHandsOverTheShownPresets) {
    SceneGame t("windows");
    t.game->director.registerScene("ScreenGame",
                                   [](Main& m, const SceneParams&) { return std::make_shared<StubBattle>(m); });
    t.boot();
    t.open("ScreenHotseat");
    auto* s = t.scene<ScreenHotseat>();
    ASSERT_TRUE(s);
    // Moves side 2 off its first preset, so a hand-over that ignored the shown index would fail
    // below.
    s->step(2, +1);
    // Copied before the tap, because starting the battle replaces the scene that s points to.
    const std::vector<UnitRecord> left = s->army(1), right = s->army(2);
    t.tap(*s->buttons().find("battle")->body);
    EXPECT_TRUE(t.game->options_hotseat);
    EXPECT_TRUE(t.game->getHotseatPlay());
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    const ArmyPair& pair = t.game->arLevels[0];
    ASSERT_EQ(pair.ally.size(), left.size());
    ASSERT_EQ(pair.enemy.size(), right.size());
    for (size_t i = 0; i < right.size(); ++i) {
        // The stacks in a pair are keyed from 1 while the vectors start at 0, hence the + 1.
        EXPECT_EQ(pair.ally.at(int(i) + 1).id, left[i].id);
        EXPECT_EQ(pair.enemy.at(int(i) + 1).id, right[i].id);
    }
    EXPECT_EQ(pair.enemy.at(3).id, "r2_6");  // the second race-2 preset
    t.waitMs(800);
    EXPECT_EQ(t.game->director.currentName(), "ScreenGame");

    // The next visit starts again from the first presets.
    t.open("ScreenHotseat");
    EXPECT_EQ(t.scene<ScreenHotseat>()->shownIndex(2), 1);
}

TEST(HotseatSetup, KeysLeaveForTheMenu) {
    struct Case {
        const char* build;
        const char* key;
        bool down;  // on key-down, else on release
        int clicks;
        bool leaves;
    };
    // "escape" and "buttonB" leave on the press with one click sound. "back" acts on release
    // without a sound, and on "ouya" it does nothing.
    for (Case c : {Case{"android", "escape", true, 1, true}, Case{"android", "back", false, 0, true},
                   Case{"windows", "buttonB", true, 1, true}, Case{"ouya", "buttonB", true, 1, true},
                   Case{"ouya", "back", false, 0, false}}) {
        SceneGame t(c.build);
        t.boot();
        t.open("ScreenHotseat");
        // Counted after the scene is open, so that only sounds caused by the key enter the
        // difference.
        const int before = t.clicks();
        if (c.down)
            t.keyDown(c.key);
        else
            t.keyUp(c.key);
        // Long enough for the fade and the scene change. The case that stays waits too, so a late
        // change would be noticed.
        t.waitMs(800);
        const std::string menu = std::string(c.build) == "windows" ? "ScreenMenuSteam" : "ScreenMenu";
        EXPECT_EQ(t.game->director.currentName(), c.leaves ? menu : "ScreenHotseat") << c.build << " " << c.key;
        EXPECT_EQ(t.clicks() - before, c.clicks) << c.build << " " << c.key;
    }
}

TEST(HotseatSetup, ConsoleHasNoSteppingAndStartsByPad) {
    SceneGame t("gamestick");
    t.boot();
    t.open("ScreenHotseat");
    auto* s = t.scene<ScreenHotseat>();
    ASSERT_TRUE(s);
    // This build steps by no button, so the lookup must find nothing at all, not a hidden button.
    EXPECT_FALSE(s->buttons().find("btnPrev1"));
    auto battle = s->buttons().find("battle");
    ASSERT_TRUE(battle->ico);
    EXPECT_EQ(battle->ico->source, "image/buttons/gamestick_btnO.png");
    // The pad starts the battle directly, without a tap on the button.
    t.keyDown("buttonA");
    EXPECT_TRUE(t.game->options_hotseat);
    t.waitMs(500);
    EXPECT_EQ(t.game->director.currentName(), "ScreenGame");
}

TEST(SurvivalSetup, AlwaysTheFirstPresetOfEachSide) {
    SceneGame t("android");
    t.boot();
    t.open("ScreenSurvival");
    auto* s = t.scene<ScreenSurvival>();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->buttons().find("btnNext1"));
    EXPECT_FALSE(s->view->find("description"));
    t.keyDown("space");
    EXPECT_TRUE(t.game->options_survival);
    // The two modes have separate flags, and starting survival must not set the hot-seat one.
    EXPECT_FALSE(t.game->options_hotseat);
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    EXPECT_EQ(t.game->arLevels[0].ally.at(1).id, "r1_1");
    EXPECT_EQ(t.game->arLevels[0].enemy.at(1).id, "r2_5");
    // The enemy's first stack comes from the first race-2 preset, with the count given there.
    EXPECT_EQ(t.game->arLevels[0].enemy.at(1).count, 22);
}

// Without a preset for a side the set-up offers only the way back, with a log line.
TEST(SurvivalSetup, MissingPresetsOfferOnlyBack) {
    SceneGame t("android");
    t.boot();
    // One remaining preset can serve only one side, which is enough to make the whole set-up not
    // ready.
    section(t, "survival")->child.resize(1);
    t.open("ScreenSurvival");
    auto* s = t.scene<ScreenSurvival>();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->ready());
    EXPECT_TRUE(t.engine->log.contains("ScreenSurvival: the game data has no <survival> preset for each side"));
    // Here the button exists but is hidden, unlike the step buttons that are missing altogether.
    EXPECT_FALSE(s->buttons().find("battle")->isVisible);
    // A key does not pass through the hidden button, so the start itself has to refuse: no army
    // pair and no survival flag may be left behind.
    t.keyDown("space");
    EXPECT_TRUE(t.game->arLevels.empty());
    EXPECT_FALSE(t.game->options_survival);
    t.tap(*s->buttons().find("back")->body);
    t.waitMs(800);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMenu");
}

}  // namespace ch
