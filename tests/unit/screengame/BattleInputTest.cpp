// The battle's keyboard, pad and desktop cursors, the tutorial battle's arrows, the rising
// numbers and the drawing order of the field.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/screengame/BattleSceneGame.h"
#include "game/rules/BattleProbe.h"

namespace ch::test {
namespace {

struct Battle : BattleSceneGame {
    using BattleSceneGame::BattleSceneGame;
    void mouseAt(double x, double y) {
        engine->queueMouse(x, y, false, false);
        frames(1);
    }
    void clickAt(double x, double y) {
        mouseAt(x, y);
        engine->queueTouch(TouchEvent::Phase::Began, x, y);
        frames(1);
        engine->queueTouch(TouchEvent::Phase::Ended, x, y);
        frames(1);
    }
};

TEST(BattleInput, ConsolePadWalksDefendsAndFollowsEachSelection) {
    Battle t("ouya");
    t.game->setHotseat(true);
    t.army({{"r1_1", 5}}, {{"r2_4", 5}});  // the lions are the faster: theirs is every round's first turn
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_TRUE(t.turnOf(true));
    const UnitPtr lions = b.current();
    // The cursor starts on the current stack, drawn with the hover marker, its figures shown.
    EXPECT_EQ(s.fieldCursor().cell().id(), BattleState::cellOf(*lions).id());
    EXPECT_TRUE(s.hoverMarker()->isVisible);
    EXPECT_TRUE(s.statsPanel()->isVisible);
    // The defend key ends the turn with the bonus; the cursor jumps to the next stack.
    const double defense = lions->defense;
    t.key("buttonR1");
    EXPECT_EQ(lions->defense, defense + 2);
    ASSERT_TRUE(t.until([&] { return b.current() && b.current() != lions; }));
    t.frames(1);
    EXPECT_EQ(s.fieldCursor().cell().id(), BattleState::cellOf(*b.current()).id());
    t.key("buttonR1");  // the turtles too
    ASSERT_TRUE(t.turnOf(true));
    t.frames(1);
    EXPECT_EQ(s.fieldCursor().cell().id(), BattleState::cellOf(*lions).id());
    t.key("right");
    t.key("right");
    t.key("down");
    const HexCell goal{3, 2};
    EXPECT_EQ(s.fieldCursor().cell().id(), goal.id());
    const FieldPoint c = HexaGrid::getCellCenter(goal);
    EXPECT_EQ(s.hoverMarker()->x, c.x);
    EXPECT_EQ(s.hoverMarker()->y, c.y);
    EXPECT_FALSE(s.statsPanel()->isVisible);  // nobody stands there
    // The stick moves it too, one neighbour per push.
    t.engine->queueAxis(1, -1.0);
    t.frames(1);
    t.engine->queueAxis(1, 0);
    t.frames(1);
    EXPECT_EQ(s.fieldCursor().cell().id(), "2_2");
    t.key("right");
    // The confirm button walks there.
    t.key("buttonA");
    EXPECT_TRUE(b.moving());
    ASSERT_TRUE(t.until([&] { return !b.moving(); }));
    EXPECT_EQ(BattleState::cellOf(*lions).id(), goal.id());
    // The defend button carries the pad picture of that key.
    auto defendButton = s.button("descript_defense");
    ASSERT_TRUE(defendButton);
    ASSERT_TRUE(defendButton->ico);
    EXPECT_EQ(defendButton->ico->source, "image/buttons/ouya_btnR.png");
}

TEST(BattleInput, DesktopArrowsAndEnterThenTheMouseTakesOver) {
    Battle t("windows");
    t.game->setHotseat(true);
    t.army({{"r1_1", 5}}, {{"r2_4", 5}});  // the faster lions have the first turn
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_TRUE(t.turnOf(true));
    const UnitPtr lions = b.current();
    EXPECT_FALSE(s.keyCursorShown());
    t.key("right");
    EXPECT_TRUE(s.keyCursorShown());
    EXPECT_EQ(s.fieldCursor().cell().id(), "2_1");
    t.key("enter");
    EXPECT_TRUE(b.moving());
    ASSERT_TRUE(t.until([&] { return !b.moving(); }));
    EXPECT_EQ(BattleState::cellOf(*lions).id(), "2_1");
    // The mouse takes over: the hover marker goes back under the pointer.
    const FieldPoint p = s.screenOf(HexCell{6, 6});
    t.mouseAt(p.x, p.y);
    EXPECT_FALSE(s.keyCursorShown());
    EXPECT_EQ(s.hoverMarker()->x, HexaGrid::getCellCenter(6, 6).x);
}

TEST(BattleInput, DesktopClickDoesWhatTheCursorShows) {
    Battle t("windows");
    t.game->setHotseat(true);
    t.army({{"r1_3", 30}}, {{"r2_1", 1}});  // parrots fly over whatever the field holds
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_TRUE(t.turnOf(true));
    const UnitPtr parrots = b.current();
    const UnitPtr snake = b.unitAt(HexCell{MAP_W, 1});
    ASSERT_TRUE(snake);
    auto pointNear = [&](const ItemUnit& u, double dx, double dy) {
        const FieldPoint p = s.screenOf(BattleState::cellOf(u));
        t.mouseAt(p.x + dx * s.fieldScale(), p.y + dy * s.fieldScale());
        return FieldPoint{p.x + dx * s.fieldScale(), p.y + dy * s.fieldScale()};
    };
    // Out of reach: the block sign, and the click changes nothing.
    FieldPoint at = pointNear(*snake, -20, 0);
    EXPECT_EQ(s.cursorPicture()->state(), CURSOR_BLOCK);
    t.clickAt(at.x, at.y);
    EXPECT_FALSE(b.moving());
    EXPECT_FALSE(parrots->went);

    // Closer: the parrots fly to (5, 1) and the snake waits.
    const FieldPoint five = s.screenOf(HexCell{5, 1});
    t.mouseAt(five.x, five.y);
    EXPECT_EQ(s.cursorPicture()->state(), CURSOR_MOVE);
    t.clickAt(five.x, five.y);
    ASSERT_TRUE(t.until([&] { return !b.moving(); }));
    ASSERT_EQ(BattleState::cellOf(*parrots).id(), "5_1");
    ASSERT_TRUE(t.turnOf(false));
    BattleProbe(b).clickDefense();
    ASSERT_TRUE(t.turnOf(true));
    ASSERT_EQ(b.current(), parrots);
    // Pointed at from the field's edge, where no cell lies beside the snake, the sword still
    // shows with the cell the blow comes from marked, and the click strikes from there.
    at = pointNear(*snake, 30, 0);
    EXPECT_EQ(s.cursorPicture()->state(), CURSOR_SWORD);
    const HexCell from = s.attackFrom();
    ASSERT_TRUE(from);
    bool beside = false;
    for (const HexCell& n : hexNeighbors(BattleState::cellOf(*snake), MAP_W, MAP_H))
        beside = beside || n == from;
    EXPECT_TRUE(beside) << from.id();
    t.clickAt(at.x, at.y);
    EXPECT_TRUE(b.moving());
    EXPECT_EQ(b.targetCell().id(), BattleState::cellOf(*snake).id());
    ASSERT_TRUE(t.until([&] { return !b.moving(); }));
    EXPECT_EQ(BattleState::cellOf(*parrots).id(), from.id());
    // Once the blow is struck the cursor says so without the mouse moving.
    ASSERT_TRUE(t.until([&] { return parrots->actAttack || b.battleOver(); }));
    t.frames(2);
    if (!b.battleOver()) {
        EXPECT_NE(s.cursorPicture()->state(), CURSOR_SWORD);
        EXPECT_FALSE(s.attackFrom());
    }
}

// On the desktop the battle's cursor picture stands in for the system pointer over the field
// only: off the field, under a window and after the battle the system pointer is back.
TEST(BattleInput, TheSystemPointerHidesOnlyOverTheField) {
    Battle t("windows");
    t.game->setHotseat(true);
    t.army({{"r1_1", 5}}, {{"r2_1", 5}});
    t.open();
    ScreenGame& s = *t.scene();
    const Device& device = t.engine->device;
    ASSERT_TRUE(t.turnOf(true));
    const FieldPoint mid = s.screenOf(HexCell{6, 5});
    t.mouseAt(mid.x, mid.y);
    EXPECT_FALSE(device.cursorVisible());
    EXPECT_TRUE(s.cursorPicture()->isVisible);
    t.mouseAt(4, 4);
    EXPECT_TRUE(device.cursorVisible());
    EXPECT_FALSE(s.cursorPicture()->isVisible);
    t.mouseAt(mid.x, mid.y);
    ASSERT_FALSE(device.cursorVisible());
    auto options = s.button("options");
    ASSERT_TRUE(options);
    auto [ox, oy] = TestGame::centreOf(*options->body);
    t.clickAt(ox, oy);
    EXPECT_TRUE(device.cursorVisible());
    EXPECT_FALSE(s.cursorPicture()->isVisible);
}

TEST(BattleInput, TutorialBattleShowsItsThreeArrows) {
    for (const std::string build : {"android", "ouya"}) {
        SCOPED_TRACE(build);
        Battle t(build);
        t.game->setMissionId("0");
        t.army({{"r1_1", 5}}, {{"r2_1", 5}});
        t.open();
        ScreenGame& s = *t.scene();
        BattleState& b = t.battle();
        ASSERT_TRUE(
            t.until([&] { return b.current() && b.current()->ally && !b.moving() && b.pauseDelay() == 0; }));
        t.frames(1);
        // Step 1: at the edge of the first move area, on the field; a console adds its confirm button.
        ASSERT_TRUE(s.tutorArrow());
        EXPECT_EQ(s.tutorStepShown(), 1);
        auto arrow = std::dynamic_pointer_cast<Group>(s.tutorArrow());
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->numChildren(), build == "ouya" ? 2 : 1);
        const HexCell edge =
            HexaGrid::getCellByCoords(arrow->x + 25 * arrow->xScale, arrow->y + 25 * arrow->yScale);
        ASSERT_TRUE(edge);
        EXPECT_EQ(b.cellFrame(edge), HEX_MOVE) << edge.id();
        // Walking there takes the arrow away; the arrival shows step 2 at the defend button.
        const UnitPtr lions = b.current();
        ASSERT_TRUE(BattleProbe(b).tapCell(HexCell{3, 1}));
        t.frames(1);
        // The computer's snake sets off in the frame the lions arrive.
        ASSERT_TRUE(t.until([&] { return s.tutorStepShown() >= 2; }));
        EXPECT_EQ(s.tutorStepShown(), 2);
        ASSERT_TRUE(s.tutorArrow());
        auto defend = s.button("descript_defense");
        ASSERT_TRUE(defend);
        const Bounds db = defend->contentBounds();
        const Bounds ab = s.tutorArrow()->contentBounds();
        EXPECT_LT(std::abs(ab.cx() - db.cx()), 120.0);
        EXPECT_LT(std::abs(ab.cy() - db.cy()), 120.0);
        // The defend button is not the player's to press while the snake acts: the arrow waits
        // for the lions' next turn.
        EXPECT_FALSE(s.tutorArrow()->isVisible);
        auto lionsUp = [&] { return b.current() == lions && !b.pendingEnd() && !b.moving(); };
        ASSERT_TRUE(t.until([&] {
            if (b.current() && !b.current()->ally && s.tutorArrow()) EXPECT_FALSE(s.tutorArrow()->isVisible);
            return lionsUp();
        }, 4000));
        t.frames(1);
        EXPECT_EQ(s.tutorStepShown(), 2);
        ASSERT_TRUE(s.tutorArrow());
        EXPECT_TRUE(s.tutorArrow()->isVisible);
        if (build == "ouya")
            t.key("buttonR1");
        else
            t.tap(*defend);
        EXPECT_FALSE(s.tutorArrow());
        // The lions' turn after that points at the snake.
        ASSERT_TRUE(t.until([&] { return b.current() != lions; }, 4000));
        ASSERT_TRUE(t.until(lionsUp, 4000));
        t.frames(1);
        EXPECT_EQ(s.tutorStepShown(), 3);
        ASSERT_TRUE(s.tutorArrow());
        UnitPtr snake;
        for (const UnitPtr& u : b.turnList())
            if (!u->ally) snake = u;
        ASSERT_TRUE(snake);
        arrow = std::dynamic_pointer_cast<Group>(s.tutorArrow());
        EXPECT_NEAR(arrow->x + 25 * arrow->xScale, snake->x, 1e-6);
        EXPECT_NEAR(arrow->y + 25 * arrow->yScale, snake->y - 35, 1e-6);
        // Defending takes it away.
        if (build == "ouya")
            t.key("buttonR1");
        else
            t.tap(*defend);
        EXPECT_FALSE(s.tutorArrow());
    }
}

TEST(BattleInput, RisingNumbersMoveInTheFrameLoopAndStandStillWhilePaused) {
    Battle t("android");
    t.game->setHotseat(true);
    t.army({{"r1_2", 50}}, {{"r2_1", 3}});
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_TRUE(t.turnOf(true));
    ASSERT_TRUE(BattleProbe(b).tapCell(HexCell{MAP_W, 1}));  // the bulls shoot the snakes
    std::shared_ptr<Text> number;
    ASSERT_TRUE(t.until([&] {
        for (const DisplayPtr& o : s.floatingTexts().list())
            if (auto txt = std::dynamic_pointer_cast<Text>(o); txt && txt->text.substr(0, 1) == "-")
                number = txt;
        return number != nullptr;
    }));
    EXPECT_EQ(number->fontSize, 14 * t.game->scaleGraphics);
    const double y = number->y, alpha = number->alpha;
    t.frames(1);
    EXPECT_DOUBLE_EQ(number->y, y - 2);
    EXPECT_NEAR(number->alpha, alpha - 0.02, 1e-9);
    s.setPause(true);
    t.frames(5);
    EXPECT_DOUBLE_EQ(number->y, y - 2);
    s.setPause(false);
    // Faded out after fifty frames in all, and gone from the screen.
    t.frames(60);
    EXPECT_FALSE(number->parent());
}

TEST(BattleInput, DecorStandsInDepthOrderWithTheStacksAndBadgesFollowTheirStacks) {
    Battle t("windows");
    t.game->setMissionId("2");
    t.game->profile->setFlag("tutor_3", true);
    t.army({{"r1_1", 6}, {"r1_4", 6}, {"r1_1", 6}, {"r1_4", 6}, {"r1_1", 6}}, {{"r2_1", 1}});
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_FALSE(b.borderDecor().empty());
    t.frames(2);
    // Every picture of the field, decor and stacks alike, in one layer sorted by its place:
    // lower rows over higher ones, in a row right over left.
    const Group& layer = *s.stackLayer();
    ASSERT_EQ(s.decorPictures().size(), b.borderDecor().size() + b.obstacles().size());
    for (const DisplayPtr& d : s.decorPictures()) EXPECT_EQ(d->parent(), &layer);
    for (int i = 2; i <= layer.numChildren(); ++i) {
        const DisplayObject &a = *layer.child(i - 1), &c = *layer.child(i);
        EXPECT_LE(a.y * 100000 + a.x, c.y * 100000 + c.x) << a.name << " before " << c.name;
    }
    // Obstacles a cell end above their cell's centre; border pictures half a cell out and
    // standing on the cell's body.
    int obstacles = 0, borders = 0;
    for (const DisplayPtr& d : s.decorPictures()) {
        if (d->name == "obstacle") {
            const HexCell c = HexaGrid::getCellByCoords(d->x, d->y + CELL_END_HEIGHT);
            ASSERT_TRUE(c);
            EXPECT_EQ(HexaGrid::getCellCenter(c).y - CELL_END_HEIGHT, d->y);
            ++obstacles;
        } else {
            EXPECT_EQ(d->name, "borderDecor");
            ++borders;
        }
    }
    EXPECT_EQ(obstacles, int(b.obstacles().size()));
    EXPECT_EQ(borders, int(b.borderDecor().size()));
    for (size_t i = 0; i < b.borderDecor().size(); ++i) {
        const BorderDecor& d = b.borderDecor()[i];
        DisplayPtr pic;
        for (const DisplayPtr& p : s.decorPictures())
            if (p->name == "borderDecor" && !pic) {
                const FieldPoint c = HexaGrid::getCellCenter(d.cell);
                const double dx = d.cell.x == MAP_W + 1 ? 36 : -36;
                const double rim = (d.cell.y <= 1 || d.cell.y == MAP_H + 2) ? 11 : 0;
                if (std::abs(p->x - (c.x + dx)) < 1e-6 &&
                    std::abs(p->y - (c.y - p->height() / 2 - 12 - rim)) < 1e-6)
                    pic = p;
            }
        EXPECT_TRUE(pic) << "no picture placed for " << d.cell.x << "_" << d.cell.y;
    }
    // Each stack's badge follows it and shows its count.
    for (const UnitPtr& u : b.turnList()) {
        ItemUnitView* v = s.viewOf(*u);
        ASSERT_TRUE(v);
        ASSERT_TRUE(v->badgeGroup());
        EXPECT_EQ(v->badgeGroup()->parent(), s.badgeLayer().get());
        EXPECT_EQ(v->countText()->text, std::to_string(u->count));
    }
}

TEST(BattleInput, ConsoleDefenseLessonTextClearsItsPadButtons) {
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Battle t("ouya", w, h);
        t.game->setMissionId("3");
        t.army({{"r1_1", 5}}, {{"r2_1", 1}});
        t.open();
        auto window = std::dynamic_pointer_cast<WindowInfo>(t.scene()->view->find("tutorialWindow"));
        ASSERT_TRUE(window);
        auto text = window->find("infoText");
        ASSERT_TRUE(text);
        const Bounds tb = text->contentBounds();
        for (const char* act : {"ok", "cancel"}) {
            auto b = window->buttons.find(act);
            ASSERT_TRUE(b);
            EXPECT_LT(tb.yMax, b->contentBounds().yMin) << act;
        }
        EXPECT_TRUE(window->find("lessonPad"));  // the defend key's picture
    }
}

}  // namespace
}  // namespace ch::test

namespace ch::test {
namespace {

// One press, one click: the defend button by touch, by the desktop's mouse and by the pad's key,
// and the options button.
TEST(BattleInput, EachButtonPressClicksOnce) {
    struct Case {
        const char* build;
        const char* act;  // the button pressed, or a key
        bool byKey;
    };
    const Case cases[] = {{"android", "descript_defense", false},
                          {"windows", "descript_defense", false},
                          {"ouya", "buttonR1", true},
                          {"android", "options", false},
                          {"windows", "options", false}};
    for (const Case& c : cases) {
        Battle t(c.build);
        t.game->setHotseat(true);
        t.army({{"r1_1", 5}}, {{"r2_1", 5}});
        t.open();
        ASSERT_TRUE(t.turnOf(true)) << c.build;
        auto clicks = [&] {
            int n = 0;
            for (const auto& call : t.engine->audio.calls())
                if (call.what == "play" && call.name == "click_approve") ++n;
            return n;
        };
        const int before = clicks();
        if (c.byKey) {
            t.key(c.act);
        } else {
            auto b = t.scene()->button(c.act);
            ASSERT_TRUE(b) << c.build << " " << c.act;
            auto [x, y] = TestGame::centreOf(*b->body);
            t.clickAt(x, y);
        }
        EXPECT_EQ(clicks() - before, 1) << c.build << " " << c.act;
    }
}

}  // namespace
}  // namespace ch::test
