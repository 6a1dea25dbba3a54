#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/campaign/ScreenAchievements.h"
#include "game/campaign/ScreenEnd.h"
#include "game/campaign/ScreenHeroes.h"
#include "game/frontend/ScreenMenu.h"
#include "game/frontend/ScreenMenuSteam.h"
#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {

// A booted headless game for the campaign screens, with pointer and key helpers.
struct CampaignGame : TestGame {
    explicit CampaignGame(const std::string& build = "android", int w = 1280, int h = 720)
        : TestGame(build, w, h) {}

    void boot() {
        // The menu and this team's screens; the map, shop and battle stay unbuilt, so a screen's
        // way out shows as the director's line for it (asked()).
        auto& d = game->director;
        d.registerScene("ScreenMenu", [](Main& m, const SceneParams& p) { return ScreenMenu::create(m, p); });
        d.registerScene("ScreenMenuSteam",
                        [](Main& m, const SceneParams& p) { return ScreenMenuSteam::create(m, p); });
        d.registerScene("ScreenHeroes",
                        [](Main& m, const SceneParams& p) { return ScreenHeroes::create(m, p); });
        d.registerScene("ScreenAchievements",
                        [](Main& m, const SceneParams& p) { return ScreenAchievements::create(m, p); });
        d.registerScene("ScreenEnd", [](Main& m, const SceneParams& p) { return ScreenEnd::create(m, p); });
        game->start();
        waitMs(800);  // the boot frames, then the fade to the menu
    }
    // Switches to a scene as the game does, through the fade.
    template <typename S>
    S* show(const std::string& name) {
        game->showScene(name);
        waitMs(450);
        engine->audio.clearCalls();
        return scene<S>();
    }
    template <typename S>
    S* scene() const {
        return dynamic_cast<S*>(game->director.getCurrHandler());
    }
    const std::string& sceneName() const { return game->director.currentName(); }
    // The scene a show asked for that is not built yet.
    bool asked(const std::string& name) const {
        return engine->log.contains("director: no scene \"" + name + "\"");
    }
    // The scene was shown, or asked for while not built yet.
    bool reached(const std::string& name) const { return sceneName() == name || asked(name); }
    int askedCount(const std::string& name) const {
        const std::string line = "director: no scene \"" + name + "\"";
        return int(std::count_if(engine->log.lines().begin(), engine->log.lines().end(),
                                 [&](const std::string& l) { return l.find(line) != std::string::npos; }));
    }

    void keyDown(const std::string& name) {
        engine->queueKey(name, KeyEvent::Phase::Down);
        frames(1);
    }
    void keyUp(const std::string& name) {
        engine->queueKey(name, KeyEvent::Phase::Up);
        frames(1);
    }
    void key(const std::string& name) {
        keyDown(name);
        keyUp(name);
    }
    std::vector<std::string> plays() const {
        std::vector<std::string> out;
        for (const auto& c : engine->audio.calls())
            if (c.what == "play") out.push_back(c.name);
        return out;
    }
    bool played(const std::string& name) const {
        auto p = plays();
        return std::find(p.begin(), p.end(), name) != p.end();
    }
};

}  // namespace ch::test
