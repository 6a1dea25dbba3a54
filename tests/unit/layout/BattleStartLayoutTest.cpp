// The first look at every battle the game can start: each preset army and each mission's army on
// the field at the three screen sizes. The layout check reads the screen, and the stacks must be
// told apart: no count badge lies on another stack's creature, and every creature shows most of
// itself under the creatures, pictures and badges drawn after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/ScreenGame.h"
#include "game/frontend/ScreenMultiplayerRules.h"
#include "game/rules/ArmyString.h"
#include "game/shell/Main.h"
#include "tests/unit/layout/LayoutCheck.h"
#include "tests/unit/layout/LayoutGame.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {
void registerScenes(Director& d);
}

namespace ch::test {
namespace {

// The left side's armies (race 1's presets and the overlord's) and the right side's (race 2's
// presets and every mission's enemy).
struct Armies {
    std::vector<std::string> left, right;
};

Armies everyArmy(Main& m) {
    Armies a;
    for (const char* tag : {"hotseat", "survival"})
        if (XmlNodePtr section = GameData::get_xml_by_cname(m.gameData.root(), tag))
            for (const XmlNodePtr& c : section->child) (c->attr("race") == "2" ? a.right : a.left).push_back(c->attr("army"));
    const auto lobby = lobby::lobbyPresets(true, true);
    for (size_t i = 0; i < lobby.size(); ++i) (i % 2 ? a.right : a.left).push_back(lobby[i]);
    for (const char* race : {"1", "2", "3"})
        if (XmlNodePtr missions = m.gameData.get_missions_xml(race))
            for (const XmlNodePtr& c : missions->child)
                if (!c->attr("army").empty()) a.right.push_back(c->attr("army"));
    return a;
}

// How much of r is not under any of the covers, sampled on a grid.
double uncovered(const Bounds& r, const std::vector<Bounds>& covers) {
    const int n = 16;
    int free = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = r.xMin + (i + 0.5) * (r.xMax - r.xMin) / n;
            const double y = r.yMin + (j + 0.5) * (r.yMax - r.yMin) / n;
            free += std::none_of(covers.begin(), covers.end(), [&](const Bounds& c) { return c.contains(x, y); });
        }
    return double(free) / (n * n);
}

bool meet(const Bounds& a, const Bounds& b, double slack) {
    return a.xMin + slack < b.xMax && b.xMin + slack < a.xMax && a.yMin + slack < b.yMax && b.yMin + slack < a.yMax;
}

class BattleStart : public ::testing::TestWithParam<Screen> {};

TEST_P(BattleStart, EveryArmyStandsApartAndFits) {
    const Screen sc = GetParam();
    TestGame t(sc.build, sc.w, sc.h);
    registerScenes(t.game->director);
    t.game->start();
    t.waitMs(800);
    Main& m = *t.game;
    m.setLoginObj(veteranProfile());
    m.setRace("1");
    m.setHotseat(true);  // no lesson, no campaign marks; both sides as they stand
    const Armies armies = everyArmy(m);
    ASSERT_FALSE(armies.left.empty());
    ASSERT_GT(armies.right.size(), 20u);
    LayoutOptions opt;
    opt.screenW = sc.w;
    opt.screenH = sc.h;
    opt.minTextPx = sc.h <= 480 ? 11 : 0;
    const size_t battles = std::max(armies.left.size(), armies.right.size());
    for (size_t k = 0; k < battles; ++k) {
        const std::string left = armies.left[k % armies.left.size()], right = armies.right[k % armies.right.size()];
        const std::string tag = std::to_string(sc.w) + "x" + std::to_string(sc.h) + " " + left + " | " + right;
        ArmyPair pair;
        int slot = 1;
        for (const UnitRecord& r : parseArmyString(m.gameData, m.log, left)) pair.ally[slot++] = r;
        slot = 1;
        for (const UnitRecord& r : parseArmyString(m.gameData, m.log, right)) pair.enemy[slot++] = r;
        m.setArLevels({pair});
        const Scene* before = m.director.getCurrHandler();
        m.showGame();
        auto scene = [&] { return dynamic_cast<ScreenGame*>(m.director.getCurrHandler()); };
        for (int i = 0; i < 600 && (m.director.getCurrHandler() == before || !scene() || scene()->loading()); ++i)
            t.frames(1);
        ASSERT_TRUE(scene() && !scene()->loading()) << tag;
        t.waitMs(400);
        for (const auto& p : checkLayout(*t.engine->stage, opt)) ADD_FAILURE() << tag << ": " << p;

        ScreenGame& s = *scene();
        const auto& list = s.battle()->turnList();
        std::vector<Bounds> badges;
        for (const UnitPtr& u : list)
            if (ItemUnitView* v = s.viewOf(*u)) badges.push_back(v->badgeBounds());
        for (const UnitPtr& u : list) {
            ItemUnitView* v = s.viewOf(*u);
            ASSERT_TRUE(v) << tag;
            const Bounds body = v->creatureBounds();
            std::vector<Bounds> covers;
            for (size_t i = 0; i < list.size(); ++i) {
                ItemUnitView* w = s.viewOf(*list[i]);
                if (w == v) continue;
                EXPECT_FALSE(meet(w->badgeBounds(), body, 1.5))
                    << tag << ": the badge of " << list[i]->nick << " lies on " << u->nick;
                covers.push_back(w->badgeBounds());
            }
            // What the stack layer draws after this stack lies over it.
            const Group& layer = *s.stackLayer();
            bool after = false;
            for (int i = 1; i <= layer.numChildren(); ++i) {
                const DisplayPtr& c = layer.child(i);
                if (c == v->group()) {
                    after = true;
                    continue;
                }
                if (!after || !c->isVisible) continue;
                bool isStack = false;
                for (const UnitPtr& o : list)
                    if (ItemUnitView* w = s.viewOf(*o); w && w->group() == c) {
                        covers.push_back(w->creatureBounds());
                        isStack = true;
                    }
                if (!isStack) covers.push_back(c->contentBounds());
            }
            covers.push_back(v->badgeBounds());  // its own badge hides a little of it too
            EXPECT_GT(uncovered(body, covers), 0.5) << tag << ": " << u->nick << " at " << u->cellID() << " is hidden";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BattleStart,
                         ::testing::Values(Screen{"android", 1280, 720}, Screen{"android", 1024, 768},
                                           Screen{"android", 800, 480}),
                         screenName);

}  // namespace
}  // namespace ch::test
