// The battle as a player meets it, in every language at the three screen sizes of every kind of
// build, read by the layout check: the field with its turn queue, hero plates, buttons and the
// figures of a stack, and the windows over it (the spell book, the pause window, the result of a
// won and of a lost battle).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/ScreenGame.h"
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

// Five stacks a side with long counts, so the queue is full and its numbers wide. The parrots
// are the fastest: the player acts first.
ArmyPair armies(Main& m) {
    const std::pair<const char*, int> ally[] = {
        {"r1_3", 1234}, {"r1_1", 26}, {"r1_2", 115}, {"r1_4", 9}, {"r1_5", 4}};
    const std::pair<const char*, int> enemy[] = {
        {"r2_1", 999}, {"r2_2", 240}, {"r2_4", 35}, {"r2_5", 12}, {"r2_6", 7}};
    ArmyPair pair;
    int slot = 1;
    for (auto [id, n] : ally)
        if (auto r = m.gameData.getUnit(id)) r->count = n, pair.ally[slot++] = *r;
    slot = 1;
    for (auto [id, n] : enemy)
        if (auto r = m.gameData.getUnit(id)) r->count = n, pair.enemy[slot++] = *r;
    return pair;
}

class BattleLayout : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        const Screen sc = GetParam();
        t = std::make_unique<TestGame>(sc.build, sc.w, sc.h);
        registerScenes(t->game->director);
        t->game->start();
        t->waitMs(800);
        opt.screenW = sc.w;
        opt.screenH = sc.h;
        opt.minTextPx = sc.h <= 480 ? 11 : 0;
    }
    ScreenGame* scene() const { return dynamic_cast<ScreenGame*>(t->game->director.getCurrHandler()); }

    // A campaign battle of the veteran with mana for a spell, or a hot-seat battle.
    void openBattle(bool hotseat) {
        Main& m = *t->game;
        auto p = veteranProfile();
        p["1"]["magic"] = {"bolt", "fireball", "healing", "shield", "plague", "curse"};
        p["1"]["mana"] = 30;
        m.setLoginObj(p);
        m.setRace("1");
        m.setMissionId("7");
        m.setHotseat(hotseat);
        m.setArLevels({armies(m)});
        const Scene* before = m.director.getCurrHandler();
        m.showGame();
        // Through the fade and the loading cover, then a few frames of the battle.
        auto ready = [&] {
            const Scene* now = m.director.getCurrHandler();
            return now && now != before && scene() && !scene()->loading() && scene()->battle()->current();
        };
        for (int i = 0; i < 600 && !ready(); ++i) t->frames(1);
        ASSERT_TRUE(scene());
        ASSERT_FALSE(scene()->loading());
        t->waitMs(400);
    }
    // The figures of the stack that acts, as each build shows them: under the finger, under the
    // mouse, under the pad's cursor.
    void pointAtCurrent() {
        ScreenGame& s = *scene();
        const UnitPtr& cur = s.battle()->current();
        ASSERT_TRUE(cur);
        const FieldPoint at = s.screenOf(HexCell{cur->xPos, cur->yPos});
        if (t->game->optionsBuild == "windows")
            t->engine->queueMouse(at.x, at.y);
        else if (!t->game->options_console)
            t->engine->queueTouch(TouchEvent::Phase::Began, at.x, at.y);
        t->frames(2);
    }
    void releaseTouch() {
        if (t->game->options_console || t->game->optionsBuild == "windows") return;
        ScreenGame& s = *scene();
        const UnitPtr& cur = s.battle()->current();
        const FieldPoint at = s.screenOf(HexCell{cur->xPos, cur->yPos});
        t->engine->queueTouch(TouchEvent::Phase::Ended, at.x, at.y);
        t->frames(2);
    }
    void check(const std::string& lang, const std::string& what) {
        const Screen sc = GetParam();
        const std::string tag =
            sc.build + "_" + std::to_string(sc.w) + "x" + std::to_string(sc.h) + "_" + lang;
        // For a developer's eyes: CROWNHEX_LAYOUT_SHOTS=DIR keeps a picture of each screen.
        if (const char* dir = std::getenv("CROWNHEX_LAYOUT_SHOTS"))
            t->engine->screenshot(std::string(dir) + "/" + tag + "_" + what + ".png");
        for (const auto& p : checkLayout(*t->engine->stage, opt))
            ADD_FAILURE() << tag << " " << what << ": " << p;
    }
    // The pictures the layout check doesn't read: the turn queue keeps clear of the hero plate,
    // the portraits and the options button, and the pictures beside the field stand whole on the
    // screen.
    void checkPictures(const std::string& lang, const std::string& what) {
        const Screen sc = GetParam();
        const std::string tag =
            sc.build + "_" + std::to_string(sc.w) + "x" + std::to_string(sc.h) + "_" + lang + " " + what;
        ScreenGame& s = *scene();
        const Bounds q = s.turnQueue()->contentBounds();
        for (const DisplayPtr& d : s.topCorners()) {
            const Bounds b = d->contentBounds();
            const bool apart =
                q.xMax <= b.xMin + 1 || q.xMin >= b.xMax - 1 || q.yMax <= b.yMin + 1 || q.yMin >= b.yMax - 1;
            EXPECT_TRUE(apart) << tag << ": the turn queue " << q.xMin << "-" << q.xMax << " meets "
                               << d->name << " " << b.xMin << "-" << b.xMax;
        }
        for (const DisplayPtr& d : s.decorPictures()) {
            const Bounds b = d->contentBounds();
            EXPECT_TRUE(b.xMin >= -1 && b.xMax <= sc.w + 1)
                << tag << ": a picture beside the field is cut at " << b.xMin << "-" << b.xMax;
        }
        // The round number stands clear of the heads' rings below it: the letters' box (the
        // line box less its leading) keeps out of every ring.
        const auto& round = s.roundText();
        const Bounds rb = round->contentBounds();
        const double lead = round->fontSize * 0.22;
        const double ry0 = rb.yMin + lead, ry1 = rb.yMax - lead;
        for (int i = 1; i <= s.turnQueue()->numChildren(); ++i) {
            const DisplayPtr& ring = s.turnQueue()->child(i);
            if (!std::dynamic_pointer_cast<Circle>(ring)) continue;
            const Bounds c = ring->contentBounds();
            const double r = (c.xMax - c.xMin) / 2;
            const double nx = std::clamp(c.cx(), rb.xMin, rb.xMax), ny = std::clamp(c.cy(), ry0, ry1);
            EXPECT_GE(std::hypot(nx - c.cx(), ny - c.cy()), r - 1)
                << tag << ": the round number " << ry0 << "-" << ry1 << " lies on the ring at " << c.cx() << ","
                << c.cy() << " (radius " << r << ")";
        }
    }
    // Every stack of one side falls; the result window comes down and its bar runs out.
    void endBattle(bool win) {
        for (const UnitPtr& u : scene()->battle()->turnList())
            if (u->ally != win) u->count = 0;
        for (int i = 0; i < 600 && !(scene()->resultWindow() && scene()->resultWindow()->done()); ++i)
            t->frames(1);
        ASSERT_TRUE(scene()->resultWindow());
        ASSERT_TRUE(scene()->resultWindow()->done());
        t->waitMs(800);  // down to the middle, the counters rolled
    }

    std::unique_ptr<TestGame> t;
    LayoutOptions opt;
};

TEST_P(BattleLayout, FieldAndWindowsInEveryLanguage) {
    Main& m = *t->game;
    for (auto lang : kGameLanguages) {
        const std::string l(lang);
        ASSERT_TRUE(m.language->setLanguage(l));

        openBattle(false);
        pointAtCurrent();
        EXPECT_TRUE(scene()->statsPanel()->isVisible) << l;
        check(l, "battle");
        checkPictures(l, "battle");
        releaseTouch();

        key(*t, "y");
        t->waitMs(700);
        ASSERT_TRUE(scene()->spellBook()) << l;
        check(l, "magic");
        scene()->closeMagic();
        t->waitMs(700);
        ASSERT_FALSE(scene()->getShowMagicBook()) << l;

        key(*t, "buttonB");
        t->waitMs(700);
        ASSERT_TRUE(scene()->getShowOptions()) << l;
        check(l, "options");
        scene()->setPause(false);
        t->waitMs(700);

        endBattle(true);
        check(l, "resultWin");

        openBattle(false);
        endBattle(false);
        check(l, "resultLose");

        openBattle(true);
        check(l, "hotseat");
        checkPictures(l, "hotseat");
        m.setHotseat(false);

        // The first battle of a new hero: the pause button instead of the options, the lesson's
        // arrow.
        {
            auto fresh = nlohmann::json{{"1", {{"level", 1}, {"mana", 0}, {"manaMax", 0}}}};
            m.setLoginObj(fresh);
            m.setMissionId("0");
            m.setArLevels({armies(m)});
            const Scene* before = m.director.getCurrHandler();
            m.showGame();
            for (int i = 0;
                 i < 600 && (m.director.getCurrHandler() == before || !scene() || scene()->loading()); ++i)
                t->frames(1);
            t->waitMs(600);
            check(l, "tutorial");
        }

        // Online against the computer: the nicks and ratings under the portraits, the timer,
        // and the rating in the result.
        m.setMultiplayer(true);
        m.multiplayer_obj = MultiplayerObj{};
        m.multiplayer_obj.ai = true;
        m.multiplayer_obj.side = "l";
        m.multiplayer_obj.nick = "Wilhelmina_the_Bold";
        m.multiplayer_obj.rating = "1612";
        openBattle(false);
        check(l, "network");
        checkPictures(l, "network");
        endBattle(true);
        check(l, "networkResult");
        m.setMultiplayer(false);
        m.multiplayer_obj = MultiplayerObj{};
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BattleLayout, allScreens(), screenName);

}  // namespace
}  // namespace ch::test
