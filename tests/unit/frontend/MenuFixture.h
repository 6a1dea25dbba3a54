#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/MenuScene.h"
#include "game/frontend/ScreenMenu.h"
#include "game/frontend/ScreenMenuSteam.h"
#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {

// A booted headless game showing its main menu, with pointer and key helpers.
struct MenuGame : TestGame {
    explicit MenuGame(const std::string& build = "android", int w = 1280, int h = 720)
        : TestGame(build, w, h) {}

    // Documents files the game will find; call before boot().
    void writeDoc(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine->files.writeDoc(name, text));
    }

    void boot() {
        // The menu alone: the scenes it opens stay unbuilt, so asked() sees each request.
        game->director.registerScene("ScreenMenu",
                                     [](Main& m, const SceneParams& p) { return ScreenMenu::create(m, p); });
        game->director.registerScene(
            "ScreenMenuSteam", [](Main& m, const SceneParams& p) { return ScreenMenuSteam::create(m, p); });
        game->start();
        waitMs(800);  // six boot frames, then the 400 ms fade to the menu
        ASSERT_NE(menu(), nullptr);
    }
    MenuScene* menu() const { return dynamic_cast<MenuScene*>(game->director.getCurrHandler()); }
    MenuButtonPtr button(const std::string& act) const { return menu()->button(act); }

    static std::pair<double, double> centreOf(const DisplayObject& o) {
        Bounds b = o.contentBounds();
        return {b.cx(), b.cy()};
    }
    void tapAt(double x, double y) {
        engine->queueMouse(x, y);
        engine->queueTouch(TouchEvent::Phase::Began, x, y);
        frames(1);
        engine->queueTouch(TouchEvent::Phase::Ended, x, y);
        frames(1);
    }
    void tap(const DisplayObject& o) {
        auto [x, y] = centreOf(o);
        tapAt(x, y);
    }
    void tap(const std::string& act) {
        auto b = button(act);
        ASSERT_TRUE(b) << act;
        tap(*b->body);
    }
    // Taps a button of the open question ("ok" or "cancel").
    void answer(const std::string& a) {
        auto d = menu()->dialog();
        ASSERT_TRUE(d);
        auto b = d->buttons.find(a);
        ASSERT_TRUE(b);
        tap(*b->body);
    }
    bool asked(const std::string& scene) const {
        return engine->log.contains("director: no scene \"" + scene + "\"");
    }
};

}  // namespace ch::test
