// Every screen of the game, built as a player reaches it, in every language at the three screen
// sizes we ship for, read by the layout check: no text off its panel, over another text or under a
// button, no button on a window's frame, and no text too small to read on the small screen.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/battle/WindowEncyclopedia.h"
#include "game/shell/Main.h"
#include "game/shell/QuarnLang.h"
#include "tests/unit/layout/LayoutCheck.h"
#include "tests/unit/layout/LayoutGame.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {
void registerScenes(Director& d);
}

namespace ch::test {
namespace {

// A port on 127.0.0.1 that nothing listens on, so the lobby's connection fails at once.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

struct Shot {
    std::string name;
    std::function<void(TestGame&)> open;
    bool touchOnly = false;  // reached by a tap, which the console builds don't take
};

const std::vector<Shot>& shots() {
    static const std::vector<Shot> list = {
        {"menu", [](TestGame& t) { t.game->showMenu(), t.waitMs(800); }},
        // The console's pad reaches them from "start": right to the language, down to the credits.
        {"credits",
         [](TestGame& t) {
             t.game->showMenu(), t.waitMs(800);
             if (t.game->options_console)
                 key(t, "right"), key(t, "down"), key(t, "buttonA");
             else
                 tapNamed(t, "credits");
             t.waitMs(900);
             EXPECT_TRUE(t.engine->stage->find("creditsClose", true)) << "the credits did not open";
         }},
        {"slots", [](TestGame& t) { t.game->showMenu(), t.waitMs(800), tapNamed(t, "start"), t.waitMs(900); },
         true},
        {"heroes", [](TestGame& t) { show(t, "ScreenHeroes"); }},
        {"levelUp",
         [](TestGame& t) {
             auto p = veteranProfile();
             p["1"]["newLevelHero"] = 1;
             t.game->setLoginObj(p);
             show(t, "ScreenMap", 1200);
         }},
        // The saved banner has come down and not yet faded.
        {"map", [](TestGame& t) { show(t, "ScreenMap", 2200); }},
        // The saved banner on its way down: where it meets the star counter, if it ever does.
        {"mapSaving",
         [](TestGame& t) {
             show(t, "ScreenMap", 900);
             auto banner = t.engine->stage->find("savedBanner", true);
             auto stars = t.engine->stage->find("mapStars", true);
             if (!banner || !stars) return;
             for (int i = 0; i < 120; ++i) {
                 const Bounds b = banner->contentBounds(), c = stars->contentBounds();
                 if (banner->alpha > 0.02 && b.yMax > c.yMin && b.yMin < c.yMax) return;
                 t.frames(1);
             }
         }},
        {"briefing",
         [](TestGame& t) {
             show(t, "ScreenMap", 2200);
             if (t.game->options_console)
                 key(t, "buttonA");
             else
                 tapNamed(t, "marker3");
             t.waitMs(900);
         }},
        {"shop",
         [](TestGame& t) {
             t.game->setMissionId("7");
             show(t, "ScreenShop");
         }},
        {"heroSheet",
         [](TestGame& t) {
             t.game->setMissionId("7");
             show(t, "ScreenShop");
             if (t.game->options_console)
                 key(t, "buttonX");
             else
                 tapNamed(t, "hero");
             t.waitMs(900);
         }},
        {"achievements", [](TestGame& t) { show(t, "ScreenAchievements"); }},
        {"end", [](TestGame& t) { show(t, "ScreenEnd"); }},
        {"hotseat", [](TestGame& t) { show(t, "ScreenHotseat"); }},
        {"survival", [](TestGame& t) { show(t, "ScreenSurvival"); }},
        // Long enough for the refused connection to show its "retry".
        {"lobby", [](TestGame& t) { show(t, "ScreenMultiplayer", 2500); }},
    };
    return list;
}

// The bestiary as the battle shows it: over the dimmed field, at the middle, at minScale. Every
// kind is met, and each is looked at in turn (their descriptions differ in length).
struct StillBattle : EncyclopediaHost {
    void closeEncyclopedia() override {}
    bool getShowEncyc() const override { return true; }
};
void checkBestiary(TestGame& t, const LayoutOptions& opt, const std::string& where) {
    StillBattle host;
    auto book = WindowEncyclopedia::create(*t.game, host);
    book->x = t.game->_W / 2;
    book->y = t.game->_H / 2;
    book->xScale = book->yScale = t.game->minScale;
    t.game->mainGroup->insert(book);
    t.frames(1);
    for (size_t k = 0; k < book->cells().size(); ++k) {
        book->selectCell(k);
        for (const auto& p : checkLayout(*t.engine->stage, opt))
            ADD_FAILURE() << where << " bestiary " << book->cells()[k].skin << ": " << p;
    }
    if (const char* dir = std::getenv("CROWNHEX_LAYOUT_SHOTS"))
        t.engine->screenshot(std::string(dir) + "/" + where + "_bestiary.png");
    book->removeAllListener();
    book->removeSelf();
}

class ScreensLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreensLayout, EveryScreenInEveryLanguage) {
    const Screen sc = GetParam();
    TestGame t(sc.build, sc.w, sc.h);
    registerScenes(t.game->director);
    t.game->clientLib.settings().host = "127.0.0.1";
    t.game->clientLib.settings().port = closedPort();
    t.game->start();
    t.waitMs(800);
    LayoutOptions opt;
    opt.screenW = sc.w;
    opt.screenH = sc.h;
    opt.minTextPx = sc.h <= 480 ? 11 : 0;
    for (auto lang : kGameLanguages) {
        ASSERT_TRUE(t.game->language->setLanguage(std::string(lang)));
        for (const Shot& s : shots()) {
            if (s.touchOnly && t.game->options_console) continue;
            t.game->setLoginObj(veteranProfile());
            t.game->setRace("1");
            s.open(t);
            t.game->removeHint();
            t.frames(1);
            // For a developer's eyes: CROWNHEX_LAYOUT_SHOTS=DIR keeps a picture of each screen.
            if (const char* dir = std::getenv("CROWNHEX_LAYOUT_SHOTS"))
                t.engine->screenshot(std::string(dir) + "/" + sc.build + "_" + std::to_string(sc.w) + "x" +
                                     std::to_string(sc.h) + "_" + std::string(lang) + "_" + s.name + ".png");
            for (const auto& p : checkLayout(*t.engine->stage, opt))
                ADD_FAILURE() << sc.build << " " << sc.w << "x" << sc.h << " " << lang << " " << s.name
                              << ": " << p;
        }
        t.game->setLoginObj(veteranProfile());
        show(t, "ScreenHotseat");
        checkBestiary(
            t, opt,
            sc.build + "_" + std::to_string(sc.w) + "x" + std::to_string(sc.h) + "_" + std::string(lang));
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ScreensLayout, allScreens(), screenName);

}  // namespace
}  // namespace ch::test
