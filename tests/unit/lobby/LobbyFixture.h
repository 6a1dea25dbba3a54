#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {

// A booted headless game switched straight to one scene, with pointer and key helpers.
struct SceneGame : TestGame {
    explicit SceneGame(const std::string& build = "android", int w = 1280, int h = 720) : TestGame(build, w, h) {}

    void boot() {
        registerScenes(game->director);
        game->start();
        waitMs(800);  // the boot frames, then the fade to the menu
    }
    // As a show function does: a fade, the change, the fade back.
    void open(const std::string& scene) {
        game->show_fade_gfx([this, scene] { game->director.changeScene(scene); });
        waitMs(800);
        ASSERT_EQ(game->director.currentName(), scene);
    }
    template <class S>
    S* scene() const {
        return dynamic_cast<S*>(game->director.getCurrHandler());
    }
    void tapAt(double x, double y) {
        engine->queueTouch(TouchEvent::Phase::Began, x, y);
        frames(1);
        engine->queueTouch(TouchEvent::Phase::Ended, x, y);
        frames(1);
    }
    void tap(const DisplayObject& o) {
        Bounds b = o.contentBounds();
        tapAt(b.cx(), b.cy());
    }
    void keyDown(const std::string& name) {
        engine->queueKey(name, KeyEvent::Phase::Down);
        frames(1);
    }
    void keyUp(const std::string& name) {
        engine->queueKey(name, KeyEvent::Phase::Up);
        frames(1);
    }
    int clicks() const {
        const auto& calls = engine->audio.calls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const Audio::Call& c) { return c.what == "play" && c.name == "click_approve"; }));
    }
    bool asked(const std::string& scene) const {
        return engine->log.contains("director: no scene \"" + scene + "\"");
    }
};

}  // namespace ch::test
