#include <gtest/gtest.h>

#include <algorithm>

#include "game/frontend/MenuConfig.h"
#include "game/shell/ItemAchievement.h"
#include "tests/unit/frontend/MenuFixture.h"

namespace ch {

using test::MenuGame;

namespace {
std::vector<std::string> acts(const MenuScene& m) {
    std::vector<std::string> out;
    for (auto& b : m.buttons()) out.push_back(b->act);
    return out;
}
bool shown(const MenuButtonPtr& b) {
    return b && b->effectivelyVisible();
}
}  // namespace

// The controls each build makes, in the order the hover walk sees them.
TEST(ScreenMenu, ControlsByBuild) {
    const std::vector<std::string> flags = {"en", "de", "zh_tw", "kr", "nl", "ru", "es", "pt", "ua"};
    auto touch = [&](bool google, bool exit, bool desktop) {
        std::vector<std::string> v = {"start", "hotseat", "survival", "multiplayer"};
        if (desktop) v.push_back("new_game");
        v.insert(v.end(), {"credits", "facebook", "twitter", "vkontakte"});
        if (google) v.push_back("google");
        v.insert(v.end(), flags.begin(), flags.end());
        v.insert(v.end(), {"music", "sound"});
        if (exit) v.push_back("exit");
        if (desktop) v.push_back("window");
        return v;
    };
    struct Case {
        const char* build;
        std::vector<std::string> want;
        bool googleShown;
    };
    const std::vector<std::string> console = {"music", "sound", "start",    "hotseat",
                                              "survival", "exit", "language", "credits"};
    for (const Case& c :
         {Case{"android", touch(true, true, false), true}, Case{"ios", touch(true, false, false), false},
          Case{"amazon", touch(true, true, false), false}, Case{"nook", touch(true, true, false), false},
          Case{"windows", touch(true, true, true), false}, Case{"ouya", console, false},
          Case{"gamestick", console, false}}) {
        MenuGame t(c.build);
        t.boot();
        EXPECT_EQ(t.game->director.currentName(),
                  std::string(c.build) == "windows" ? "ScreenMenuSteam" : "ScreenMenu");
        EXPECT_EQ(acts(*t.menu()), c.want) << c.build;
        EXPECT_EQ(shown(t.button("google")), c.googleShown) << c.build;
        const bool slots = c.want.size() > console.size() && std::string(c.build) != "windows";
        EXPECT_EQ(t.menu()->savePanel() != nullptr, slots) << c.build;
        EXPECT_FALSE(t.game->options_hotseat);
    }
}

// Survival has a door in every menu: a tap, a click on the desktop, the pad on the consoles; its
// hint is its label's text. The column of ways in stays on the screen at every size.
TEST(ScreenMenu, SurvivalFromEveryBuild) {
    struct Case {
        const char* build;
        int w, h;
    };
    for (Case c : {Case{"android", 1280, 720}, Case{"android", 800, 480}, Case{"windows", 800, 480},
                   Case{"windows", 1024, 768}, Case{"ouya", 800, 480}, Case{"gamestick", 1280, 720}}) {
        MenuGame t(c.build, c.w, c.h);
        t.boot();
        const std::string where = std::string(c.build) + " " + std::to_string(c.w) + "x" + std::to_string(c.h);
        auto b = t.button("survival");
        ASSERT_TRUE(b) << where;
        EXPECT_EQ(b->tf->text, t.game->get_txt("survival")) << where;
        double lowest = 0;
        for (auto& o : t.menu()->buttons())
            if (o->body && o->effectivelyVisible() && std::abs(o->x - c.w / 2.0) < 1)
                lowest = std::max(lowest, o->body->contentBounds().yMax);
        EXPECT_LE(lowest, c.h) << where << ": the column runs off the bottom";
        if (t.game->options_console) {
            t.key("down");
            t.key("down");
            EXPECT_EQ(t.menu()->selected(), b) << where;
            t.key("buttonA");
        } else {
            auto [x, y] = MenuGame::centreOf(*b->body);
            t.engine->queueMouse(x, y);
            t.engine->queueTouch(TouchEvent::Phase::Began, x, y);
            t.frames(1);
            EXPECT_EQ(t.game->hints.shown(), std::string(c.build) != "windows") << where << ": the menu's hint rule";
            t.engine->queueTouch(TouchEvent::Phase::Ended, x, y);
            t.frames(1);
        }
        t.waitMs(500);
        EXPECT_TRUE(t.asked("ScreenSurvival")) << where;
    }
}

// Backdrop at the cover scale k = max(W/1024, H/768), top-aligned; the version at the bottom right.
TEST(ScreenMenu, BackdropCoversTheScreen) {
    struct Case {
        int w, h;
        double k;
    };
    for (Case c : {Case{1280, 720, 1.25}, Case{1024, 768, 1.0}, Case{800, 480, 0.78125}}) {
        MenuGame t("android", c.w, c.h);
        t.boot();
        EXPECT_DOUBLE_EQ(t.menu()->coverScale(), c.k);
        auto bg = t.menu()->view->find("menuBackground");
        ASSERT_TRUE(bg);
        Bounds b = bg->contentBounds();
        EXPECT_NEAR(b.yMin, 0, 1e-9);
        EXPECT_LE(b.xMin, 0);
        EXPECT_GE(b.xMax, c.w);
        EXPECT_GE(b.yMax, c.h);
        auto v = as<Text>(t.menu()->view->find("version"));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->text, "v 1.17");
        // Every control stays on the screen.
        for (auto& btn : t.menu()->buttons()) {
            Bounds bb = btn->body->contentBounds();
            EXPECT_GE(bb.xMin, 0) << btn->act << " " << c.w << "x" << c.h;
            EXPECT_LE(bb.xMax, c.w) << btn->act;
            EXPECT_GE(bb.yMin, 0) << btn->act;
            EXPECT_LE(bb.yMax, c.h) << btn->act;
        }
    }
}

// The save-slot panel: in over 300 ms to 10k above the bottom; "start" and "hotseat" are dead
// under it while "multiplayer" still leaves.
TEST(ScreenMenu, SavePanelSlidesAndBlocksTheWaysIn) {
    MenuGame t("android");
    t.boot();
    auto& m = *t.menu();
    auto panel = m.savePanel();
    const double k = m.coverScale();
    const double d = panel->panelHeight() / 2 * k + 10 * k;  // 220k + 10k
    EXPECT_DOUBLE_EQ(panel->y, 720 + d);
    t.tap("start");
    EXPECT_TRUE(m.getWindowShow());
    t.waitMs(150);
    EXPECT_GT(panel->y, 720 - d);
    t.waitMs(200);
    EXPECT_DOUBLE_EQ(panel->y, 720 - d);
    EXPECT_NEAR(panel->contentBounds().yMax, 720 - 10 * k, 1e-6);

    t.tap("hotseat");
    t.tap("survival");
    t.waitMs(500);
    EXPECT_FALSE(t.asked("ScreenHotseat"));
    EXPECT_FALSE(t.asked("ScreenSurvival"));
    t.tap("start");  // dead too: the panel stays
    EXPECT_TRUE(m.getWindowShow());
    t.tap(*panel->buttons.find("saveClose")->body);
    EXPECT_FALSE(m.getWindowShow());
    t.waitMs(350);
    EXPECT_DOUBLE_EQ(panel->y, 720 + d);
    t.tap("start");
    t.tap("multiplayer");
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenMultiplayer"));
}

// A release on a panel's button is not also a release on the menu button under it.
TEST(ScreenMenu, PanelButtonDoesNotFireTheButtonBelow) {
    MenuGame t("android");
    t.boot();
    auto& m = *t.menu();
    t.tap("start");
    t.waitMs(350);
    auto multi = t.button("multiplayer");
    auto [x, y] = MenuGame::centreOf(*multi->body);
    // Find the slot under the multiplayer button's centre.
    MenuButtonPtr slot;
    for (auto& r : m.savePanel()->rows())
        if (ButtonSet::isOver(*r.slotButton, x, y)) slot = r.slotButton;
    ASSERT_TRUE(slot) << "layout: no slot row over the multiplayer button";
    t.tapAt(x, y);
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenHeroes"));
    EXPECT_FALSE(t.asked("ScreenMultiplayer"));
}

// A finger on a panel's button is on that button only: the menu button under it neither lights
// nor puts its hint in the bar.
TEST(ScreenMenu, PanelButtonHidesTheButtonBelowFromTheFinger) {
    MenuGame t("android");
    t.boot();
    t.tap("start");
    t.waitMs(350);
    auto [x, y] = MenuGame::centreOf(*t.button("multiplayer")->body);
    MenuButtonPtr slot;
    for (auto& r : t.menu()->savePanel()->rows())
        if (ButtonSet::isOver(*r.slotButton, x, y)) slot = r.slotButton;
    ASSERT_TRUE(slot) << "layout: no slot row over the multiplayer button";
    t.engine->queueTouch(TouchEvent::Phase::Began, x, y);
    t.frames(1);
    EXPECT_TRUE(slot->_selected);
    EXPECT_FALSE(t.button("multiplayer")->_selected);
    EXPECT_FALSE(t.game->hints.shown());  // the slot has no hint, and "multiplayer" shows none
}

// The panels are drawn at the cover scale k unless that would run them off a very wide or a
// tall screen: at 1280 x 540, k = 1.25 would make them 550 high, so they shrink to
// (540 - 2 * 10k) / 440 = 515 / 440 and keep 10k free above and below; at 768 x 1024,
// k = 4/3 would make them 800 wide, so they shrink to (768 - 2 * 10k) / 600.
TEST(ScreenMenu, PanelsFitAVeryWideScreen) {
    struct Case {
        const char* build;
        int w, h;
        double scale;
    };
    for (Case c : {Case{"android", 1280, 720, 1.25}, Case{"android", 1024, 768, 1.0},
                   Case{"android", 1280, 540, 515.0 / 440}, Case{"windows", 1280, 540, 515.0 / 440},
                   Case{"windows", 768, 1024, (768 - 20 * 4.0 / 3) / 600}}) {
        SCOPED_TRACE(std::string(c.build) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        MenuGame t(c.build, c.w, c.h);
        t.boot();
        auto& m = *t.menu();
        auto check = [&](const GroupPtr& p) {
            EXPECT_NEAR(p->yScale, c.scale, 1e-9);
            const Bounds b = p->contentBounds();
            EXPECT_GE(b.yMin, 10 * m.coverScale() - 1e-6);
            EXPECT_GE(b.xMin, 10 * m.coverScale() - 1e-6);
            EXPECT_LE(b.xMax, c.w - 10 * m.coverScale() + 1e-6);
            EXPECT_NEAR(b.yMax, c.h - 10 * m.coverScale(), 1e-6);
        };
        t.tap("credits");
        t.waitMs(350);
        check(m.creditsPanel());
        if (m.savePanel()) {
            t.tap(*m.creditsPanel()->closeButton->body);
            t.tap("start");
            t.waitMs(350);
            check(m.savePanel());
        }
    }
}

TEST(ScreenMenu, CreditsReplaceTheSavePanel) {
    MenuGame t("android");
    t.boot();
    auto& m = *t.menu();
    t.tap("start");
    t.waitMs(350);
    t.tap("credits");
    ASSERT_TRUE(m.creditsPanel());
    EXPECT_TRUE(m.getWindowShow());
    t.waitMs(350);
    EXPECT_LT(m.creditsPanel()->y, 720);
    EXPECT_GT(m.savePanel()->y, 720);  // parked again
    t.tap(*m.creditsPanel()->closeButton->body);
    EXPECT_FALSE(m.getWindowShow());
    t.waitMs(350);
    EXPECT_GT(m.creditsPanel()->y, 720);
    t.tap("start");  // live again
    EXPECT_TRUE(m.getWindowShow());
    auto made = m.creditsPanel();
    t.tap("credits");
    EXPECT_EQ(m.creditsPanel(), made);  // made once, kept
}

// The exit question freezes the menu; "cancel" closes it; "ok" asks the platform to end.
TEST(ScreenMenu, ExitQuestion) {
    for (const char* build : {"android", "windows"}) {
        MenuGame t(build);
        t.boot();
        auto& m = *t.menu();
        t.key("back");
        ASSERT_TRUE(m.dialog()) << build;
        auto first = m.dialog();
        t.key("escape");
        EXPECT_EQ(m.dialog(), first);  // no second question
        t.tap("multiplayer");
        t.tap("start");
        t.waitMs(500);
        EXPECT_FALSE(t.asked("ScreenMultiplayer"));
        EXPECT_FALSE(m.getWindowShow());
        t.answer("cancel");
        EXPECT_FALSE(m.dialog());
        EXPECT_FALSE(first->onStage());
        EXPECT_FALSE(t.engine->device.exitRequested());
        t.tap("exit");
        ASSERT_TRUE(m.dialog());
        t.answer("ok");
        EXPECT_TRUE(t.engine->device.exitRequested()) << build;
    }
}

TEST(ScreenMenu, NoExitButtonOnIosButTheKeyStillAsks) {
    MenuGame t("ios");
    t.boot();
    EXPECT_FALSE(t.button("exit"));
    t.key("back");
    EXPECT_TRUE(t.menu()->dialog());
}

// A flag relabels the ways in and the panels, marks itself, and shows "vkontakte" for ru and ua.
TEST(ScreenMenu, LanguageFlags) {
    MenuGame t("android");
    t.boot();
    auto& m = *t.menu();
    EXPECT_FALSE(shown(t.button("vkontakte")));
    t.tap("credits");
    t.waitMs(350);
    t.tap(*m.creditsPanel()->closeButton->body);
    struct Case {
        const char* id;
        bool vk;
    };
    for (Case c : {Case{"ua", true}, Case{"kr", false}, Case{"ru", true}, Case{"de", false}}) {
        t.tap(c.id);
        ASSERT_EQ(t.game->language->current_id(), c.id);
        EXPECT_EQ(shown(t.button("vkontakte")), c.vk) << c.id;
        for (auto& [id, b] :
             std::map<std::string, MenuButtonPtr>{{"en", t.button("en")}, {c.id, t.button(c.id)}})
            EXPECT_EQ(b->body_mc2->isVisible, id == c.id) << id;
        for (const char* act : {"start", "hotseat", "survival", "multiplayer"})
            EXPECT_EQ(t.button(act)->tf->text, t.game->get_txt(act)) << act;
        EXPECT_EQ(m.creditsPanel()->roles()[0].label->text, t.game->get_txt("programming") + ": ");
        for (auto& row : m.savePanel()->rows()) {
            if (row.newGame) {
                EXPECT_EQ(row.newGame->text, t.game->get_txt("new_game"));
            }
        }
    }
    // The choice is kept for the next run.
    EXPECT_NE(t.engine->files.readDoc("lang.settings").value_or("").find("\"de\""), std::string::npos);
}

// Labels that run long in a language shrink to stay on their plaque.
TEST(ScreenMenu, LongLabelsStayOnThePlaque) {
    MenuGame t("windows");
    t.boot();
    for (const auto& l : t.game->language->langs_list()) {
        t.tap(l.id);
        for (const char* act : {"start", "hotseat", "survival", "multiplayer", "new_game"}) {
            auto b = t.button(act);
            EXPECT_LE(b->tf->contentWidth(), b->body->contentWidth()) << act << " in " << l.id;
        }
    }
}

TEST(ScreenMenu, SocialButtonsOpenTheirPages) {
    MenuGame t("android");
    t.boot();
    t.tap("ru");  // vkontakte shows for ru
    t.tap("facebook");
    t.tap("twitter");
    t.tap("vkontakte");
    const MenuConfig cfg;
    EXPECT_EQ(t.engine->device.openedUrls(),
              (std::vector<std::string>{cfg.facebookPage, cfg.twitterPage, cfg.vkontaktePage}));
    for (const auto& url : t.engine->device.openedUrls()) EXPECT_TRUE(Device::isWebAddress(url)) << url;
}

// Hints show on every build but the desktop one.
TEST(ScreenMenu, HintsExceptOnTheDesktop) {
    for (const char* build : {"android", "windows"}) {
        MenuGame t(build);
        t.boot();
        auto [x, y] = MenuGame::centreOf(*t.button("credits")->body);
        t.engine->queueTouch(TouchEvent::Phase::Began, x, y);
        t.frames(1);
        EXPECT_TRUE(t.button("credits")->_selected);
        EXPECT_EQ(t.game->hints.shown(), std::string(build) != "windows") << build;
        t.engine->queueTouch(TouchEvent::Phase::Moved, x + 400, y);
        t.frames(1);
        EXPECT_FALSE(t.button("credits")->_selected);
        EXPECT_FALSE(t.game->hints.shown());
        t.engine->queueTouch(TouchEvent::Phase::Ended, x + 400, y);
        t.frames(1);
        EXPECT_FALSE(t.menu()->creditsPanel());  // slid off: nothing fired
    }
}

// A finger moved straight from a button onto one made before it keeps the new button's hint:
// the button left lets go of the bar before the one entered takes it.
TEST(ScreenMenu, HintFollowsTheFingerOntoAnEarlierButton) {
    MenuGame t("android");
    t.boot();
    auto [hx, hy] = MenuGame::centreOf(*t.button("hotseat")->body);
    auto [sx, sy] = MenuGame::centreOf(*t.button("start")->body);
    t.engine->queueTouch(TouchEvent::Phase::Began, hx, hy);
    t.frames(1);
    ASSERT_TRUE(t.button("hotseat")->_selected);
    t.engine->queueTouch(TouchEvent::Phase::Moved, sx, sy);
    t.frames(1);
    EXPECT_TRUE(t.button("start")->_selected);
    EXPECT_FALSE(t.button("hotseat")->_selected);
    ASSERT_TRUE(t.game->hints.shown());
    auto text = as<Text>(t.game->hintGroup->find("hintText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, t.game->get_txt("start"));
}

// The desktop menu follows the mouse without a press.
TEST(ScreenMenuSteam, MouseHover) {
    MenuGame t("windows");
    t.boot();
    auto [x, y] = MenuGame::centreOf(*t.button("start")->body);
    t.engine->queueMouse(x, y);
    t.frames(12);
    EXPECT_TRUE(t.button("start")->_selected);
    EXPECT_NEAR(t.button("start")->_over->alpha, 0.3, 1e-9);
}

// "new_game" only once a mission was won; confirming it plays on with an empty profile and
// leaves the file as it was until the next save.
TEST(ScreenMenuSteam, NewGame) {
    const std::string won = R"({"1":{"1":{"win":true,"diff":2}}})";
    {
        MenuGame t("windows");
        t.boot();
        EXPECT_FALSE(shown(t.button("new_game")));
    }
    MenuGame t("windows");
    t.writeDoc("user01", won);
    t.boot();
    ASSERT_TRUE(shown(t.button("new_game")));
    t.tap("new_game");
    ASSERT_TRUE(t.menu()->dialog());
    EXPECT_EQ(t.menu()->dialog()->name, "restartQuestion");
    t.answer("cancel");
    EXPECT_TRUE(t.game->profile->login_obj().contains("1"));
    t.tap("new_game");
    t.answer("ok");
    EXPECT_TRUE(t.game->profile->login_obj().empty());
    EXPECT_EQ(t.game->options_save_fname, "user01");
    EXPECT_EQ(t.engine->files.readDoc("user01").value_or(""), won);
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenHeroes"));
    // "start" reads the file again.
    t.tap("start");
    EXPECT_TRUE(t.game->profile->login_obj().contains("1"));
}

TEST(ScreenMenuSteam, WindowModeSwitch) {
    MenuGame t("windows");
    t.boot();
    EXPECT_EQ(t.engine->device.windowMode(), "normal");
    t.tap("window");
    EXPECT_EQ(t.engine->device.windowMode(), "fullscreen");
    t.tap("window");
    EXPECT_EQ(t.engine->device.windowMode(), "normal");
}

// A resize rebuilds the menu at the new size.
TEST(ScreenMenuSteam, ResizeRebuilds) {
    MenuGame t("windows");
    t.boot();
    EXPECT_DOUBLE_EQ(t.menu()->coverScale(), 1.25);
    t.engine->queueResize(1024, 768);
    t.waitMs(800);
    ASSERT_TRUE(t.menu());
    EXPECT_DOUBLE_EQ(t.menu()->coverScale(), 1.0);
    EXPECT_DOUBLE_EQ(t.button("exit")->body->contentBounds().xMax,
                     1008);  // centre 56 in from the right edge, half of 80 wide
}

}  // namespace ch

namespace ch {

// A switch toggles its setting (saved), shows its cross while off, and a new menu draws it so.
TEST(ScreenMenu, SwitchesShowAndPersist) {
    MenuGame t("android");
    t.boot();
    auto music = t.button("music"), sound = t.button("sound");
    EXPECT_FALSE(music->body_mc2->isVisible);
    EXPECT_FALSE(sound->body_mc2->isVisible);
    t.tap("music");
    EXPECT_FALSE(t.game->getMusicBol());
    EXPECT_TRUE(music->body_mc2->isVisible);
    EXPECT_FALSE(sound->body_mc2->isVisible);
    t.tap("sound");
    EXPECT_FALSE(t.game->getSoundBol());
    EXPECT_TRUE(sound->body_mc2->isVisible);
    auto settings = nlohmann::json::parse(t.engine->files.readDoc("settings").value_or(""), nullptr, false);
    EXPECT_EQ(settings, (nlohmann::json{{"_sounds_on", false}, {"_musics_on", false}}));
    t.game->showMenu();
    t.waitMs(600);
    EXPECT_TRUE(t.button("music")->body_mc2->isVisible);
    t.tap("music");
    EXPECT_TRUE(t.game->getMusicBol());
    EXPECT_FALSE(t.button("music")->body_mc2->isVisible);
}

TEST(ConsoleMenu, SwitchIconsFollowTheSettings) {
    MenuGame t("ouya");
    t.boot();
    auto icon = as<MultiStateImage>(t.menu()->view->find("musicIcon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->state(), 1);
    t.key("left");
    t.key("buttonA");
    EXPECT_FALSE(t.game->getMusicBol());
    EXPECT_EQ(icon->state(), 2);
    // The labels are read again after each step, each by its own key.
    t.key("right");
    t.key("right");
    t.key("buttonA");
    EXPECT_EQ(t.button("hotseat")->tf->text, t.game->get_txt("hotseat"));
}

// Once signed in to the phone game services, a new touch menu has no sign-in button.
TEST(ScreenMenu, SignInButtonGoesOnceSignedIn) {
    MenuGame t("android");
    t.boot();
    ASSERT_TRUE(t.button("google"));
    t.tap("google");
    t.frames(3);
    ASSERT_TRUE(t.game->itemAchievement->google_ok());
    t.game->showMenu();
    t.waitMs(600);
    ASSERT_TRUE(t.menu());
    EXPECT_FALSE(t.button("google"));
}

}  // namespace ch
