/*
 * Brings the game past its loader to a running state, gives the current race a known hero and adds
 * shortcuts for working the shop scene. Tests alter hero() first and then call open(); the other
 * shop helpers need the shop as the current scene.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/campaign/ScreenShop.h"
#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {

// A booted headless game with a warrior hero, ready to open the shop.
struct ShopGame : TestGame {
    explicit ShopGame(const std::string& build = "android", int w = 1280, int h = 720, bool debug = false)
        : TestGame(build, w, h, debug) {
        registerScenes(game->director);
        game->start();
        // Covers the boot frames and the 400 ms fade after them.
        waitMs(800);
        hero() = nlohmann::json{{"money", 1000}, {"leadership", 100}, {"level", 3}};
    }
    nlohmann::json& hero() { return game->profile->login_obj()[game->race]; }
    Profile& profile() { return *game->profile; }

    void open() {
        game->showShop();
        waitMs(800);
        // ASSERT returns from this helper alone, not from the calling test.
        ASSERT_NE(shop(), nullptr);
    }
    ScreenShop* shop() const { return dynamic_cast<ScreenShop*>(game->director.getCurrHandler()); }

    void tapButton(const std::string& act) {
        auto b = shop()->button(act);
        ASSERT_TRUE(b) << act;
        tap(*b->body);
    }
    // Drags the stack of one cell onto another.
    void drag(int from, int to) {
        // The source cell must hold a stack; the target may be empty.
        auto [x1, y1] = centreOf(*shop()->hiredIn(from)->head);
        auto [x2, y2] = centreOf(*shop()->cellPicture(to));
        touch(TouchEvent::Phase::Began, x1, y1);
        touch(TouchEvent::Phase::Moved, x2, y2);
        touch(TouchEvent::Phase::Ended, x2, y2);
    }
    int cellCount(int cell) const {
        auto u = shop()->hiredIn(cell);
        return u ? u->_count : 0;
    }
    double money() { return profile().login_obj_get_item_count("money"); }
};

}  // namespace ch::test
