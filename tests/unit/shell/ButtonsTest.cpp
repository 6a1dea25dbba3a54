/*
 * Drives the shell's menu buttons, hint bar, message rows, exit dialog and option column in a
 * started TestGame, whose build name selects the platform's behaviour. Button sets and option
 * columns are called directly with hover, release or touch, while the dialog gets touches and keys
 * queued in the engine, which take effect when a frame runs. Buttons show their hints through the
 * game's own hint bar, so a hint test reads the game and not the button. Fades and message lives
 * move on only when a test waits, so the waits have to outlast them.
 */
#include <gtest/gtest.h>

#include "game/shell/MenuButton.h"
#include "game/shell/QuarnOptions.h"
#include "game/shell/WindowInfo.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {

using test::TestGame;

namespace {
// Centre of a button on screen.
std::pair<double, double> centre(const MenuButtonPtr& b) {
    // The point comes from the body's bounds and not from the x and y of the spec, so a touch sent
    // there hits the button wherever its group has put it.
    Bounds bb = b->body->contentBounds();
    return {bb.cx(), bb.cy()};
}
// Gives an empty string when no hint is up, and also when the hintText object is not a Text, as
// happens once a long hint has been wrapped into a Group.
std::string hintText(Main& m) {
    auto t = as<Text>(m.hintGroup->find("hintText"));
    return t ? t->text : "";
}
}  // namespace

TEST(MenuButton, HoverHighlightsAndReleaseFiresOnce) {
    TestGame t("android");
    t.game->start();
    ButtonSet set(*t.game, HintRule::Always);
    int fired = 0;
    auto b = newMenuButton(*t.game, MenuButtonSpec{.act = "start", .x = 300, .y = 200,
                                                   .picture = "image/buttons/btnText.png",
                                                   .onRelease = [&] { ++fired; }, .labelSize = 20},
                           t.game->mainGroup.get());
    set.add(b);
    auto [x, y] = centre(b);
    set.hover(x, y);
    EXPECT_TRUE(b->_selected);
    EXPECT_EQ(hintText(*t.game), t.game->get_txt("start"));
    // The highlight is read after 200 ms, by when its alpha has settled at 0.3.
    t.waitMs(200);
    EXPECT_NEAR(b->_over->alpha, 0.3, 1e-9);
    EXPECT_TRUE(b->_over->additive);
    // Release returns the button it fired and drops the selection, so a second release without a
    // new hover returns null and the count stays at 1.
    EXPECT_EQ(set.release(), b);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(set.release());  // nothing selected: nothing fires
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t.game->hints.shown());
}

TEST(MenuButton, SlidingOffCancels) {
    TestGame t("android");
    t.game->start();
    ButtonSet set(*t.game);
    int fired = 0;
    auto b = newMenuButton(*t.game, MenuButtonSpec{.act = "start", .x = 300, .y = 200,
                                                   .picture = "image/buttons/btnText.png",
                                                   .onRelease = [&] { ++fired; }},
                           t.game->mainGroup.get());
    set.add(b);
    auto [x, y] = centre(b);
    set.hover(x, y);
    // The point 1000 to the right is over no button. Hovering there takes away both the selection
    // and the hint, which leaves the later release nothing to fire.
    set.hover(x + 1000, y);  // slid off
    EXPECT_FALSE(b->_selected);
    EXPECT_FALSE(t.game->hints.shown());
    set.release();
    EXPECT_EQ(fired, 0);
}

TEST(MenuButton, HintRuleByScene) {
    struct Case { const char* build; HintRule rule; const char* act; bool shown; };
    // The first two cases differ only in the build, so they show NotOnWindows at work. The last
    // two have an empty act: IfAct then shows no hint, while Always still puts the bar up.
    for (Case c : {Case{"windows", HintRule::NotOnWindows, "start", false}, Case{"android", HintRule::NotOnWindows, "start", true},
                   Case{"android", HintRule::IfAct, "", false}, Case{"windows", HintRule::Always, "", true}}) {
        TestGame t(c.build);
        t.game->start();
        ButtonSet set(*t.game, c.rule);
        auto b = newMenuButton(*t.game, MenuButtonSpec{.act = c.act, .x = 300, .y = 200,
                                                       .picture = "image/buttons/btnText.png"},
                               t.game->mainGroup.get());
        set.add(b);
        auto [x, y] = centre(b);
        set.hover(x, y);
        EXPECT_EQ(t.game->hints.shown(), c.shown) << c.build << " '" << c.act << "'";
    }
}

// On "windows" with scaleGraphics 2 a hint bar is 28 high and its text 20; elsewhere 40 and 32.
TEST(HintBar, SizesByBuild) {
    struct Case { const char* build; double bar, text; };
    for (Case c : {Case{"windows", 28, 20}, Case{"android", 40, 32}}) {
        TestGame t(c.build, 1280, 720);  // shorter side 720: scale 2
        t.game->start();
        t.game->addHint("ok");
        auto bar = as<Rect>(t.game->hintGroup->find("hintBar"));
        auto text = as<Text>(t.game->hintGroup->find("hintText"));
        ASSERT_TRUE(bar && text);
        EXPECT_DOUBLE_EQ(bar->h, c.bar) << c.build;
        EXPECT_DOUBLE_EQ(text->fontSize, c.text) << c.build;
        // The second hint takes the place of the first, so the group still holds one bar and one
        // text, not four objects. Removing the hint empties the group but leaves the group itself
        // in use.
        t.game->addHint("cancel");  // replaces
        EXPECT_EQ(t.game->hintGroup->numChildren(), 2);
        t.game->removeHint();
        EXPECT_EQ(t.game->hintGroup->numChildren(), 0);
    }
}

TEST(HintBar, TooWideBecomesParagraphOfTheText) {
    TestGame t("android", 480, 320);
    t.game->start();
    const std::string key = "a hint far too long to fit on one line of such a narrow screen, so it wraps";
    t.game->addHint(key);
    auto bar = as<Rect>(t.game->hintGroup->find("hintBar"));
    ASSERT_TRUE(bar);
    // scale 1 (shorter side 320): 36 + e, e = 6
    EXPECT_DOUBLE_EQ(bar->h, 42);
    // The wrapped hint keeps the name hintText but is now a Group with several children, so code
    // that looks the hint up by name must be ready for either type.
    auto para = as<Group>(t.game->hintGroup->find("hintText"));
    ASSERT_TRUE(para);
    EXPECT_GT(para->numChildren(), 1);
}

// Three rows at once: y 0, 30, 60 with lives 6000, 6500, 7000; the first is gone 7500 ms later.
TEST(Messages, RowsFadeAndMoveUp) {
    TestGame t("android");
    t.game->start();
    auto& msgs = *t.game->quarnMsgsIns;
    for (const char* s : {"one", "two", "three"}) t.game->show_msg(s);
    ASSERT_EQ(msgs.rows(), 3);
    EXPECT_DOUBLE_EQ(msgs.rowList()[1].g->y, 30);
    EXPECT_DOUBLE_EQ(msgs.rowList()[2].g->y, 60);
    EXPECT_DOUBLE_EQ(msgs.rowList()[2].ttl, 7000);
    // The waits stand on both sides of the first row's end: at 7450 ms it is still there, at 7550
    // ms it is gone and the other two have already moved up by 30. The first row outlasts its life
    // of 6000 by 1500 ms. By the same margin the others go at 8000 and 8500 ms, well before the
    // last check at 9550 ms.
    t.waitMs(7450);
    EXPECT_EQ(msgs.rows(), 3);
    t.waitMs(100);
    EXPECT_EQ(msgs.rows(), 2);
    EXPECT_DOUBLE_EQ(msgs.rowList()[0].g->y, 0);
    EXPECT_DOUBLE_EQ(msgs.rowList()[1].g->y, 30);
    t.waitMs(2000);
    EXPECT_EQ(msgs.rows(), 0);
    // The column goes on top of every layer when a row is added.
    t.game->show_msg("again");
    EXPECT_EQ(t.engine->stage->children().back(), msgs.group);
}

namespace {
// Puts an exit dialog on the stage and collects its answers in order. The game is declared before
// the dialog, so it is built first and destroyed last. The callback holds this, so a fixture must
// not be copied or moved.
struct DialogFixture {
    explicit DialogFixture(const char* build) : t(build) {
        t.game->start();
        dlg = WindowInfo::create(*t.game, "exit_game", [this](const std::string& a) { answers.push_back(a); });
        t.game->mainGroup->insert(dlg);
    }
    std::pair<double, double> at(const char* name) { return centre(dlg->buttons.find(name)); }
    TestGame t;
    std::shared_ptr<WindowInfo> dlg;
    std::vector<std::string> answers;
};
}  // namespace

// All three touches are handled within one frame. The answer depends on where the finger is
// lifted, not on where it went down.
TEST(WindowInfo, TouchSlideFromOkToCancelAnswersCancel) {
    DialogFixture f("android");
    auto [ox, oy] = f.at("ok");
    auto [cx, cy] = f.at("cancel");
    f.t.engine->queueTouch(TouchEvent::Phase::Began, ox, oy);
    f.t.engine->queueTouch(TouchEvent::Phase::Moved, cx, cy);
    f.t.engine->queueTouch(TouchEvent::Phase::Ended, cx, cy);
    f.t.frames(1);
    EXPECT_EQ(f.answers, std::vector<std::string>{"cancel"});
    // Answers once: its listeners are gone.
    f.t.engine->queueTouch(TouchEvent::Phase::Began, ox, oy);
    f.t.engine->queueTouch(TouchEvent::Phase::Ended, ox, oy);
    f.t.frames(1);
    EXPECT_EQ(f.answers.size(), 1u);
}

// A release away from both buttons must leave the dialog on the stage and still listening, which
// the second tap proves by answering "ok".
TEST(WindowInfo, SlidingOffBothAnswersNothing) {
    DialogFixture f("android");
    auto [ox, oy] = f.at("ok");
    f.t.engine->queueTouch(TouchEvent::Phase::Began, ox, oy);
    f.t.engine->queueTouch(TouchEvent::Phase::Moved, 5, 5);
    f.t.engine->queueTouch(TouchEvent::Phase::Ended, 5, 5);
    f.t.frames(1);
    EXPECT_TRUE(f.answers.empty());
    EXPECT_TRUE(f.dlg->onStage());
    f.t.engine->queueTouch(TouchEvent::Phase::Began, ox, oy);
    f.t.engine->queueTouch(TouchEvent::Phase::Ended, ox, oy);
    f.t.frames(1);
    EXPECT_EQ(f.answers, std::vector<std::string>{"ok"});
}

TEST(WindowInfo, ConsoleFirstKeyOnlyArms) {
    DialogFixture f("ouya");
    // The first key only sets pressDown. The second finds it set and answers with "ok", though no
    // button was chosen beforehand.
    f.t.engine->queueKey("space", KeyEvent::Phase::Down);
    f.t.frames(1);
    EXPECT_TRUE(f.answers.empty());
    EXPECT_TRUE(f.dlg->pressDown);
    f.t.engine->queueKey("space", KeyEvent::Phase::Down);
    f.t.frames(1);
    EXPECT_EQ(f.answers, std::vector<std::string>{"ok"});

    DialogFixture armed("gamestick");
    // Setting the flag by hand stands for that first key, so a single buttonB answers "cancel" at
    // once.
    armed.dlg->pressDown = true;
    armed.t.engine->queueKey("buttonB", KeyEvent::Phase::Down);
    armed.t.frames(1);
    EXPECT_EQ(armed.answers, std::vector<std::string>{"cancel"});
}

// Direction -1, base 50: the first three column buttons stand at y 136, 222 and 308.
TEST(QuarnOptions, ColumnPlacesAndLastAddedWins) {
    TestGame t("android");
    t.game->start();
    auto q = QuarnOptions::create(*t.game);
    t.game->mainGroup->insert(q);
    q->x = 200;
    q->y = 100;
    q->ini("options", "image/buttons/btnOptions.png", "image/buttons/btnOptions.png", -1, 50);
    std::string fired;
    auto a = q->addButton("a", "image/buttons/btnOptions.png", "", [&] { fired += "a"; });
    auto b = q->addButton("b", "image/buttons/btnOptions.png", "", [&] { fired += "b"; });
    auto c = q->addButton("c", "image/buttons/btnOptions.png", "", [&] { fired += "c"; });
    // Each button stands 86 further from the base than the one before: 50 + 86 = 136, 50 + 172 =
    // 222, 50 + 258 = 308.
    EXPECT_DOUBLE_EQ(a->y, 136);
    EXPECT_DOUBLE_EQ(b->y, 222);
    EXPECT_DOUBLE_EQ(c->y, 308);
    EXPECT_FALSE(a->isVisible);
    q->switchOpen();
    EXPECT_TRUE(q->getOpened());
    // The buttons fade in after opening and are hidden only once the fade out has ended, so both
    // checks wait 250 ms.
    t.waitMs(250);
    EXPECT_DOUBLE_EQ(a->alpha, 1);
    // Make b and c overlap and touch where both are: c, added last, fires.
    c->y = b->y + 1;
    // The column's place has to be added to the button's: 100 + 222 + 0.5 = 322.5, half a unit
    // from the centre of b at 322 and of c at 323. Had both fired, the string would hold two
    // letters.
    q->touch(TouchEvent{TouchEvent::Phase::Began, 200, 100 + b->y + 0.5});
    q->touch(TouchEvent{TouchEvent::Phase::Ended, 200, 100 + b->y + 0.5});
    EXPECT_EQ(fired, "c");
    q->close();
    t.waitMs(250);
    EXPECT_FALSE(a->isVisible);
    q->stop();
}

}  // namespace ch

namespace ch {

// Moving straight from a later button onto an earlier one keeps the earlier one's hint shown.
TEST(MenuButton, MovingOntoAnEarlierButtonKeepsItsHint) {
    test::TestGame t("android");
    t.game->start();
    ButtonSet set(*t.game);
    auto a = newMenuButton(*t.game, MenuButtonSpec{.act = "ok", .x = 200, .y = 200, .picture = "image/buttons/btnText.png"},
                           t.game->mainGroup.get());
    auto b = newMenuButton(*t.game, MenuButtonSpec{.act = "cancel", .x = 200, .y = 400, .picture = "image/buttons/btnText.png"},
                           t.game->mainGroup.get());
    set.add(a);
    set.add(b);
    set.hover(200, 400);
    // If the buttons are updated in the order they were added, a puts its hint up before b is
    // deselected, so deselecting b must not clear a hint that is no longer its own.
    set.hover(200, 200);
    EXPECT_TRUE(a->_selected);
    EXPECT_FALSE(b->_selected);
    EXPECT_TRUE(t.game->hints.shown());
}

TEST(QuarnOptions, SwitchJoinsTheColumnAndSteps) {
    test::TestGame t("android");
    t.game->start();
    auto q = QuarnOptions::create(*t.game);
    t.game->mainGroup->insert(q);
    q->ini("options", "image/buttons/btnOptions.png", "image/buttons/btnOptions.png", 1, 0);
    int value = 0;
    // The first callback changes the value and the second reports it. States count from 1: value 0
    // is state 1, and the tap below makes it 1, which gives state 2 with the second caption and
    // pictures.
    auto sw = q->addSwitch({"music", "music_off"},
                           {{"image/buttons/btnMusic.png", "image/buttons/btnMusic.png"},
                            {"image/buttons/btnMusicD.png", "image/buttons/btnMusicD.png"}},
                           [&] { value = 1 - value; }, [&] { return value; });
    ASSERT_EQ(q->buttons().size(), 2u);
    EXPECT_DOUBLE_EQ(sw->y, -86);  // one step above the toggle
    q->switchOpen();
    t.waitMs(250);
    // The column was left at its default place, so the switch's own y of -86 serves as the touch
    // point too.
    q->touch(TouchEvent{TouchEvent::Phase::Began, 0, -86});
    q->touch(TouchEvent{TouchEvent::Phase::Ended, 0, -86});
    EXPECT_EQ(sw->state, 2);
    EXPECT_EQ(sw->caption, "music_off");
    q->stop();
}

}  // namespace ch
