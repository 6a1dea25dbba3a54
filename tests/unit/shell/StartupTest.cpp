#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/unit/shell/TestGame.h"

namespace ch {

using test::TestGame;

TEST(Startup, ScreenMetrics) {
    struct Case { const char* build; int w, h; double scale, minScale, H; };
    for (Case c : {Case{"android", 800, 480, 1.6, 480.0 / 768, 480}, Case{"android", 2048, 1536, 4, 2, 1536},
                   Case{"android", 320, 480, 1, 320.0 / 1024, 480},
                   // amazon: scales from the full height, then 30 off an 800 high screen
                   Case{"amazon", 1280, 800, 2.5, 800.0 / 768, 770}, Case{"amazon", 1920, 1200, 3, 1.5625, 1160},
                   Case{"amazon", 1024, 600, 2, 0.78125, 580}}) {
        TestGame t(c.build, c.w, c.h);
        t.game->start();
        EXPECT_DOUBLE_EQ(t.game->scaleGraphics, c.scale) << c.build << " " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(t.game->minScale, c.minScale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(t.game->_H, c.H) << c.w << "x" << c.h;
    }
}

// ouya at 1920x1080: base scale 3, usable area 210 narrower and 120 lower, centred.
TEST(Startup, OuyaUsableArea) {
    TestGame t("ouya", 1920, 1080);
    t.game->start();
    auto& g = *t.game;
    EXPECT_DOUBLE_EQ(g._WB, 105);
    EXPECT_DOUBLE_EQ(g._HB, 60);
    EXPECT_DOUBLE_EQ(g._WE, 1920 - 105);
    EXPECT_DOUBLE_EQ(g._HE, 1080 - 60);
    EXPECT_DOUBLE_EQ(g.scaleOUYA, 1710.0 / 1920);
    EXPECT_DOUBLE_EQ(g.scaleGraphics, 3 * 1710.0 / 1920);
    EXPECT_TRUE(g.options_console);
    EXPECT_DOUBLE_EQ(g.options_save_border_w, 30);
}

TEST(Startup, DerivedFlags) {
    const std::filesystem::path docs =
        std::filesystem::path(::testing::TempDir()) / ("crownhex-flags-test-" + std::to_string(::getpid()));
    struct Case { const char* build; const char* publisher; bool console, gamecenter; };
    for (Case c : {Case{"android", "quarnstudio", false, true}, Case{"android", "other", false, false},
                   Case{"ios", "quarnstudio", false, false}, Case{"ouya", "quarnstudio", true, false},
                   Case{"gamestick", "x", true, false}, Case{"windows", "quarnstudio", false, false}}) {
        EngineConfig ec;
        ec.echoLog = false;
        ec.docsDir = docs.string();
        Engine e(ec);
        BuildConfig bc;
        bc.build = c.build;
        bc.publisher = c.publisher;
        Main m(e, bc);
        EXPECT_EQ(m.options_console, c.console) << c.build;
        EXPECT_EQ(m.options_gamecenter, c.gamecenter) << c.build << " " << c.publisher;
    }
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
}

// The loader shows "loading" alone, then 28, 42, 57, 71, 85, 100 per cent, and the load line comes
// one frame after 100.
TEST(Startup, BootQueueShowsEachStep) {
    TestGame t;
    t.game->start();
    auto text = as<Text>(t.engine->stage->find("loaderText"));
    ASSERT_TRUE(text);
    std::vector<std::string> seen{text->text};
    for (int i = 0; i < 6; ++i) {
        t.frames(1);
        seen.push_back(text->text);
        EXPECT_FALSE(t.engine->log.contains("mainHandler:game loaded in")) << i;
    }
    const std::string L = t.game->get_txt("loading");  // "Loading" in the English table
    EXPECT_EQ(L, "Loading");
    EXPECT_EQ(seen, (std::vector<std::string>{L, L + ": 28%", L + ": 42%", L + ": 57%", L + ": 71%",
                                              L + ": 85%", L + ": 100%"}));
    EXPECT_TRUE(t.game->loaderShown());
    t.frames(1);
    EXPECT_FALSE(t.game->loaderShown());
    EXPECT_TRUE(t.engine->log.contains("mainHandler:game loaded in "));
}

TEST(Startup, SecondLoaderShowDoesNothing) {
    TestGame t;
    t.game->start();
    EXPECT_FALSE(t.game->loaderShow());
}

namespace {
struct ProbeScene : Scene {
    ProbeScene(Main& m, std::vector<std::string>& events, const std::string& id, bool menu)
        : Scene(m), events_(events), id_(id), menu_(menu) {
        // Whoever is built must not see the old scene on screen.
        events_.push_back("build " + id + " children=" + std::to_string(m.mainGroup->numChildren()));
        scope.onFrame([this](const FrameEvent&) { ++frames; });
    }
    ~ProbeScene() override { events_.push_back("gone " + id_); }
    bool offersRemoveAllListeners() const override { return menu_; }
    void removeAllListeners() override {
        events_.push_back("removeAllListeners " + id_);
        scope.clear();
    }
    bool offersResponse() const override { return true; }
    void response(const std::string& msg) override { events_.push_back(id_ + " got " + msg); }
    std::vector<std::string>& events_;
    std::string id_;
    bool menu_;
    int frames = 0;
};
}  // namespace

TEST(Director, FadeSwitchesWithOldSceneGoneFirst) {
    // The record outlives the game: the scenes write to it while the game is torn down.
    std::vector<std::string> ev;
    TestGame t;
    t.game->director.registerScene("ScreenMenuSteam", [&](Main& m, const SceneParams&) {
        return std::make_shared<ProbeScene>(m, ev, "menu", true);
    });
    t.game->director.registerScene("ScreenMap", [&](Main& m, const SceneParams&) {
        return std::make_shared<ProbeScene>(m, ev, "map", false);
    });
    t.game->start();
    t.frames(7);  // boot; the last task starts the fade to the menu
    t.waitMs(400);
    ASSERT_EQ(t.game->director.currentName(), "ScreenMenuSteam");
    // The first switch has no old scene; the loader is already gone, so the group is empty.
    EXPECT_EQ(ev.front(), "build menu children=0");
    t.game->callbackServer("v1:5");
    t.game->showMap();
    t.waitMs(200);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMenuSteam");  // still darkening
    t.waitMs(250);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMap");
    EXPECT_EQ(ev, (std::vector<std::string>{"build menu children=0", "menu got v1:5", "removeAllListeners menu",
                                            "gone menu", "build map children=0"}));
    // Both rectangles are gone 400 + 300 ms after the call.
    t.waitMs(400);
    EXPECT_FALSE(t.engine->stage->find("fade"));
    // An unknown scene logs one line and keeps the current one.
    t.game->director.changeScene("ScreenNowhere");
    EXPECT_EQ(t.game->director.currentName(), "ScreenMap");
    EXPECT_TRUE(t.engine->log.contains("ScreenNowhere"));
}

// The scene change's full black lasts 100 ms and then lifts as it always has; frames drawn that
// leave the new scene unfinished hold it longer, at most 400 ms more, and it then lifts the
// same way. Without frames drawn (as in a script) nothing is held.
TEST(Director, TheFullBlackHoldsWhileTheNewSceneIsUnfinished) {
    struct Case {
        const char* what;
        bool drawn;
        int sceneStepMs;  // how long each frame of the new scene's step takes
        int64_t blackMs;  // how long the screen stays all black after the change
    };
    const Case cases[] = {
        {"no frames drawn", false, 0, 100},
        {"frames with no time left to draw the new scene", true, 5, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t("windows", 320, 200);
        t.game->start();
        t.frames(7);
        t.waitMs(1200);
        t.game->director.registerScene("ScreenSlow", [&](Main& m, const SceneParams&) {
            auto s = std::make_shared<Scene>(m);
            m.engine.newRect(160, 100, 300, 180, s->view.get())->setFillColor(0.3, 0.6, 0.2);
            s->scope.onFrame([&c](const FrameEvent&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.sceneStepMs));
            });
            return s;
        });
        t.engine->drawEachStep = c.drawn;
        t.game->showScene("ScreenSlow");
        ASSERT_TRUE(t.until([&] { return t.game->director.currentName() == "ScreenSlow"; }, 60));
        const int64_t changed = t.engine->getTimer();
        // The covers over everything, named "fade": all black while one of them is.
        auto coverAlpha = [&] {
            double most = 0;
            for (const auto& o : t.engine->stage->children())
                if (o->name == "fade") most = std::max(most, o->alpha);
            return most;
        };
        ASSERT_TRUE(t.until([&] { return coverAlpha() < 1; }, 60));
        EXPECT_EQ(t.engine->getTimer() - changed, c.blackMs);
        // The lifting black goes as it does 100 ms after a change: alpha 1 - (100/300)^2.
        EXPECT_NEAR(coverAlpha(), 8.0 / 9, 1e-9);
        t.waitMs(200);
        EXPECT_EQ(coverAlpha(), 0);
        t.engine->drawEachStep = false;
    }
}

// A desktop resize rebuilds the menu from any scene, and the replaced scene's handlers stop.
TEST(Director, ResizeReopensMenuAndSilencesOldScene) {
    std::vector<std::string> ev;
    ProbeScene* map = nullptr;
    TestGame t;
    t.game->director.registerScene("ScreenMenuSteam", [&](Main& m, const SceneParams&) {
        return std::make_shared<ProbeScene>(m, ev, "menu", true);
    });
    t.game->director.registerScene("ScreenMap", [&](Main& m, const SceneParams&) {
        auto s = std::make_shared<ProbeScene>(m, ev, "map", false);
        map = s.get();
        return s;
    });
    t.game->start();
    t.frames(7);
    t.waitMs(400);
    t.game->director.changeScene("ScreenMap");
    ASSERT_TRUE(map);
    t.engine->queueResize(1024, 768);
    t.frames(1);
    EXPECT_DOUBLE_EQ(t.game->_W, 1024);
    t.waitMs(450);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMenuSteam");
    EXPECT_EQ(ev.back(), "build menu children=0");
}

}  // namespace ch

namespace ch {

// The services announce themselves in the start-up order, then the screen size, then the load.
TEST(Startup, LogLinesInStartupOrder) {
    test::TestGame t;
    t.game->start();
    t.frames(8);
    const std::vector<std::string> want = {"quarnAchievement  2.0", "quarnSounds\t1.4", "quarnMsgs 1.6",
                                           "quarnLang 1.1",         "WxH:\t1280x720",   "mainHandler:game loaded in "};
    size_t at = 0;
    for (const auto& l : t.engine->log.lines())
        if (at < want.size() && l.rfind(want[at], 0) == 0) ++at;
    EXPECT_EQ(at, want.size()) << "missing or out of order: " << (at < want.size() ? want[at] : "");
    // Boot: 7 frames of 1000/60 ms after the start: round(7 * 16.67) - round(0) = 117.
    EXPECT_TRUE(t.engine->log.contains("mainHandler:game loaded in 117ms"));
}

}  // namespace ch
