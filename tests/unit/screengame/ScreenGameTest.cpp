#include <gtest/gtest.h>

#include "tests/unit/screengame/BattleSceneGame.h"
#include "game/rules/BattleProbe.h"

namespace ch::test {
namespace {

// The battle with the touch helpers of these tests.
struct BattleGame : BattleSceneGame {
    using BattleSceneGame::BattleSceneGame;
    void tapCell(HexCell c) {
        const FieldPoint p = scene()->screenOf(c);
        engine->queueTouch(TouchEvent::Phase::Began, p.x, p.y);
        frames(1);
        engine->queueTouch(TouchEvent::Phase::Ended, p.x, p.y);
        frames(1);
    }
    // A free cell of the current stack's move area, as far right as it reaches.
    HexCell reachable() const {
        HexCell best;
        for (int y = 1; y <= MAP_H; ++y)
            for (int x = 1; x <= MAP_W; ++x)
                if (battle().cellFrame(HexCell{x, y}) == HEX_MOVE && !battle().unitAt(HexCell{x, y}) &&
                    (!best || x > best.x))
                    best = HexCell{x, y};
        return best;
    }
};

TEST(ScreenGame, HotseatBattleWalksShootsAndReturnsToTheMenu) {
    BattleGame t;
    t.game->setHotseat(true);
    // The bulls shoot from anywhere; one volley of fifty is more than a single snake's health.
    t.army({{"r1_2", 50}}, {{"r2_1", 1}});
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_EQ(b.turnList().size(), 2u);
    UnitPtr bull = b.unitAt(HexCell{1, 1});
    UnitPtr snake = b.unitAt(HexCell{MAP_W, 1});
    ASSERT_TRUE(bull && snake);
    ASSERT_NE(s.viewOf(*bull), nullptr);
    ASSERT_NE(s.viewOf(*snake), nullptr);
    EXPECT_EQ(s.viewOf(*snake)->countText()->text, "1");
    EXPECT_TRUE(s.button("options"));
    EXPECT_TRUE(s.button("descript_defense"));
    EXPECT_TRUE(s.cellSprite(HexCell{5, 5}));
    // Only the portrait of the side whose stack is up shows; there is no campaign panel.
    EXPECT_EQ(bool(s.view->find("heroLeft", true)), b.current()->ally);
    EXPECT_EQ(bool(s.view->find("heroRight", true)), !b.current()->ally);
    EXPECT_FALSE(s.view->find("hero_stat_1"));

    // Whoever is first walks to the farthest cell it can reach; the view follows the stack.
    UnitPtr first = b.current();
    ASSERT_TRUE(first);
    const HexCell to = t.reachable();
    ASSERT_TRUE(to);
    t.tapCell(to);
    ASSERT_TRUE(t.until([&] { return BattleState::cellOf(*first) == to && !b.moving(); }));
    EXPECT_EQ(s.viewOf(*first)->group()->x, first->x);

    // The turn passes; once the bulls are up, a tap on the snake is a volley.
    ASSERT_TRUE(t.until([&] { return b.current() == bull && !b.pendingEnd(); }, 3000));
    t.tapCell(BattleState::cellOf(*snake));
    ASSERT_TRUE(t.until([&] { return !b.battleLog().empty(); }));
    EXPECT_EQ(s.logText()->text.empty(), false);
    ASSERT_TRUE(t.until([&] { return b.battleOver(); }));
    EXPECT_TRUE(t.engine->log.contains("ScreenGame: battle over, won"));
    // The result window comes down; "next" goes back to the hot-seat set-up.
    ASSERT_TRUE(s.resultWindow());
    ASSERT_TRUE(t.until([&] { return s.resultWindow()->arrived(); }, 200));
    auto next = s.resultWindow()->button("next");
    ASSERT_TRUE(next);
    t.tap(*next->body);
    t.waitMs(900);
    EXPECT_EQ(t.game->director.currentName(), "ScreenHotseat");
}

TEST(ScreenGame, WonCampaignBattleKeepsTheSurvivorsAndGoesBackToTheMap) {
    BattleGame t;
    t.game->setMissionId("1");
    t.army({{"r1_2", 50}}, {{"r2_1", 1}});
    t.open();
    BattleState& b = t.battle();
    UnitPtr bull = b.unitAt(HexCell{1, 1});
    UnitPtr snake = b.unitAt(HexCell{MAP_W, 1});
    ASSERT_TRUE(bull && snake);
    // The computer's snake holds its ground; the bulls shoot when their turn comes.
    ASSERT_TRUE(t.until([&] { return b.current() == bull && !b.pendingEnd(); }, 3000));
    t.tapCell(BattleState::cellOf(*snake));
    ASSERT_TRUE(t.until([&] { return b.battleOver(); }));
    ASSERT_TRUE(b.result() && b.result()->win);
    const int n = int(b.battleLog().size());
    ASSERT_GE(n, 1);
    EXPECT_EQ(t.scene()->logText()->text.empty(), false);
    // The window pays the first win before the battle stores its record.
    WindowResult* w = t.scene()->resultWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ledger().firstWin);
    EXPECT_GT(w->ledger().goldPaid, 0);
    ASSERT_TRUE(t.until([&] { return w->done(); }, 600));
    t.tap(*w->button("next")->body);
    t.waitMs(900);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMap");
    const nlohmann::json& army = t.game->profile->login_obj()["1"]["army"];
    ASSERT_TRUE(army.is_array() || army.is_object());
    EXPECT_FALSE(army.empty());
    EXPECT_EQ(t.game->profile->login_obj_get_lvl("1").win, std::optional<bool>(true));
}

TEST(ScreenGame, TapsThatCannotActChangeNothing) {
    BattleGame t;
    t.game->setHotseat(true);
    t.army({{"r1_1", 5}}, {{"r2_1", 5}});
    t.open();
    BattleState& b = t.battle();
    UnitPtr cur = b.current();
    ASSERT_TRUE(cur);
    const HexCell from = BattleState::cellOf(*cur);
    // A cell outside the move area, and a point off the field.
    HexCell far;
    for (int x = MAP_W; x >= 1 && !far; --x)
        if (b.cellFrame(HexCell{x, 5}) != HEX_MOVE && !b.unitAt(HexCell{x, 5})) far = HexCell{x, 5};
    ASSERT_TRUE(far);
    t.tapCell(far);
    t.engine->queueTouch(TouchEvent::Phase::Began, 2, 2);
    t.frames(1);
    t.engine->queueTouch(TouchEvent::Phase::Ended, 2, 2);
    t.frames(10);
    EXPECT_FALSE(b.moving());
    EXPECT_FALSE(b.path());
    EXPECT_TRUE(BattleState::cellOf(*cur) == from);
    EXPECT_EQ(b.current(), cur);
}

TEST(ScreenGame, CampaignBattleAgainstTheComputerAndItsButtons) {
    struct Case {
        const char* mission;
        bool pauseButton;  // the tutorial battle pauses instead of opening the options
        bool obstacles;
    };
    for (const Case c : {Case{"0", true, false}, Case{"3", false, true}}) {
        BattleGame t("windows");
        t.game->setMissionId(c.mission);
        t.game->profile->setFlag("tutor_6", true);  // the defense lesson would hold the battle
        t.army({{"r1_1", 5}}, {{"r2_1", 5}, {"r2_2", 3}});
        t.open();
        ScreenGame& s = *t.scene();
        EXPECT_EQ(bool(s.button("pause")), c.pauseButton) << c.mission;
        EXPECT_EQ(bool(s.button("options")), !c.pauseButton) << c.mission;
        EXPECT_EQ(!t.battle().obstacles().empty(), c.obstacles) << c.mission;
        EXPECT_TRUE(s.cursorPicture()) << c.mission;  // the desktop build's cursor
        EXPECT_FALSE(s.turnQueue()->numChildren() == 0) << c.mission;
        // The computer's stacks take their turns: the field keeps going without the player.
        const int round = t.battle().round();
        ASSERT_TRUE(t.until(
            [&] {
                const UnitPtr& u = t.battle().current();
                return u && u->ally;
            },
            4000))
            << c.mission;
        EXPECT_GE(t.battle().round(), round);
    }
}

TEST(ScreenGame, DesktopCursorFollowsWhatATapWouldDo) {
    BattleGame t("windows");
    t.game->setHotseat(true);
    t.army({{"r1_2", 5}}, {{"r2_1", 5}});
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    // The bulls first, whoever is fastest: pass the snakes' turn with the defend button.
    ASSERT_TRUE(t.until(
        [&] {
            if (b.current() && !b.current()->ally && !b.pendingEnd() && !b.moving()) BattleProbe(b).clickDefense();
            return b.current() && b.current()->ally && !b.pendingEnd();
        },
        3000));
    const UnitPtr snake = b.unitAt(HexCell{MAP_W, 1});
    ASSERT_TRUE(snake);
    auto pointAt = [&](HexCell c) {
        const FieldPoint p = s.screenOf(c);
        t.engine->queueMouse(p.x, p.y, false, false);
        t.frames(1);
        return s.cursorPicture()->state();
    };
    EXPECT_EQ(pointAt(t.reachable()), CURSOR_MOVE);
    EXPECT_EQ(pointAt(BattleState::cellOf(*snake)), CURSOR_ARROW);  // shots left, nobody beside it
    EXPECT_TRUE(s.statsPanel()->isVisible);                         // the snake's figures
    EXPECT_EQ(pointAt(HexCell{1, 1}), CURSOR_BLOCK);                // its own cell, not a priest
    t.engine->queueMouse(3, 3, false, false);
    t.frames(1);
    EXPECT_FALSE(s.cursorPicture()->isVisible);  // off the field the system's pointer is back
    EXPECT_FALSE(s.statsPanel()->isVisible);
}

TEST(ScreenGame, TutorialPauseAndTheButtonsWithoutWindows) {
    BattleGame t;
    t.game->setMissionId("0");
    t.army({{"r1_1", 5}}, {{"r2_1", 1}});
    t.open();
    ScreenGame& s = *t.scene();
    auto press = [&](const std::string& act) {
        auto btn = s.button(act);
        ASSERT_TRUE(btn) << act;
        const Bounds bb = btn->contentBounds();
        t.engine->queueTouch(TouchEvent::Phase::Began, bb.cx(), bb.cy());
        t.frames(1);
        t.engine->queueTouch(TouchEvent::Phase::Ended, bb.cx(), bb.cy());
        t.frames(1);
    };
    press("pause");
    EXPECT_TRUE(t.battle().paused());
    // Any tap off the buttons ends the tutorial's pause, and that tap moves nothing.
    const UnitPtr cur = t.battle().current();
    t.tapCell(HexCell{6, 5});
    EXPECT_FALSE(t.battle().paused());
    EXPECT_FALSE(t.battle().moving());
    // The tutorial battle has no spells: the dimmed magic button does nothing.
    press("descript_magic_no");
    EXPECT_FALSE(t.engine->log.contains("ScreenGame: the spell book is not built yet"));
}

TEST(ScreenGame, DefenseLessonHoldsTheBattleUntilItIsAnswered) {
    BattleGame t;
    t.game->setMissionId("3");
    t.army({{"r1_1", 5}}, {{"r2_4", 1}});  // the lions, the faster, have the first turn
    t.open();
    ScreenGame& s = *t.scene();
    EXPECT_TRUE(t.battle().paused());
    EXPECT_TRUE(t.game->profile->getFlag("tutor_6"));
    auto window = s.view->find("tutorialWindow");
    ASSERT_TRUE(window);
    // A tap on the field while the lesson is up moves nothing.
    t.tapCell(HexCell{3, 3});
    EXPECT_FALSE(t.battle().moving());
    auto ok = std::dynamic_pointer_cast<WindowInfo>(window)->buttons.find("ok");
    ASSERT_TRUE(ok);
    const Bounds b = ok->contentBounds();
    t.engine->queueTouch(TouchEvent::Phase::Began, b.cx(), b.cy());
    t.frames(1);
    t.engine->queueTouch(TouchEvent::Phase::Ended, b.cx(), b.cy());
    t.frames(2);
    EXPECT_FALSE(s.view->find("tutorialWindow"));
    EXPECT_FALSE(t.battle().paused());
    EXPECT_FALSE(t.battle().tutorialOpen());
}

TEST(ScreenGame, EscapeOpensThePauseWindowAndTheSpellBookWaitsForIt) {
    BattleGame t;
    t.game->setMissionId("2");
    t.game->profile->login_obj_set_item_count("manaMax", 30);
    t.game->profile->setFlag("tutor_3", true);  // no crystal lesson in the way
    t.army({{"r1_1", 5}}, {{"r2_4", 1}});  // the lions, the faster, have the first turn
    t.open();
    t.engine->queueKey("escape", KeyEvent::Phase::Down);
    t.frames(1);
    t.engine->queueKey("escape", KeyEvent::Phase::Up);
    t.frames(1);
    EXPECT_TRUE(t.battle().paused());
    EXPECT_TRUE(t.scene()->getShowOptions());
    // The window is up: the spell book's key does nothing until it is resumed.
    t.engine->queueKey("y", KeyEvent::Phase::Down);
    t.frames(1);
    EXPECT_FALSE(t.scene()->getShowMagicBook());
    t.frames(30);
    auto resume = t.scene()->optionsWindow()->button("resume");
    ASSERT_TRUE(resume);
    t.tap(*resume->body);
    EXPECT_FALSE(t.battle().paused());
    ASSERT_TRUE(t.scene()->button("descript_magic"));
    t.engine->queueKey("y", KeyEvent::Phase::Down);
    t.frames(1);
    EXPECT_TRUE(t.scene()->getShowMagicBook());
}

}  // namespace
}  // namespace ch::test
