#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Log.h"
#include "game/rules/HexaPath.h"
#include "tests/unit/battle/PathList.h"
#include "tests/unit/battle/BattlePrint.h"

namespace ch {

namespace {

constexpr int BUSY = 11;  // a stack or an obstacle

// The battle's set-up: one grid shared by the geometry and the search.
struct Field {
    Log log;
    HexaGrid hex;
    HexaPath path{log};
    Field() {
        log.setEcho(false);
        hex.init(MAP_W, MAP_H);
        EXPECT_TRUE(path.setMap(hex.grid()));
    }
    void block(std::initializer_list<HexCell> cells) {
        for (HexCell c : cells) hex.grid()->set(c, BUSY);
    }
};

const std::vector<HexCell>& cells(const PathResult& r) {
    return r.path;
}

// Every returned path must be a chain of neighbouring, passable cells.
void expectWellFormed(const Field& f, const PathResult& r, HexCell start, HexCell goal) {
    ASSERT_TRUE(r.found());
    EXPECT_EQ(r.path.front(), start);
    EXPECT_EQ(r.path.back(), goal);
    for (size_t i = 1; i < r.path.size(); ++i) {
        EXPECT_LT(f.hex.grid()->get(r.path[i]), MAX_AVAILABLE);
        const HexNeighbors n = f.hex.getNeighbors(r.path[i - 1]);
        EXPECT_NE(std::find(n.begin(), n.end(), r.path[i]), n.end()) << "step " << i;
    }
}

}  // namespace

TEST(HexaPath, ShortSearches) {
    Field f;
    const PathResult self = f.path.createPath({4, 4}, {4, 4});
    EXPECT_EQ(self.status, PathResult::STATUS_OK);
    EXPECT_EQ(cells(self), (std::vector<HexCell>{{4, 4}}));

    const PathResult next = f.path.createPath({4, 4}, {5, 4});
    EXPECT_EQ(cells(next), (std::vector<HexCell>{{4, 4}, {5, 4}}));
}

TEST(HexaPath, RefusedSearches) {
    Field f;
    f.block({{6, 6}, {2, 2}});
    f.hex.grid()->set(7, 7, MAX_AVAILABLE);  // 10 already blocks
    struct Case {
        const char* name;
        HexCell start, goal;
    };
    const Case cases[] = {
        {"goal held by a stack", {1, 1}, {6, 6}}, {"start impassable", {2, 2}, {5, 5}},
        {"goal at exactly 10", {1, 1}, {7, 7}},   {"start off the field", {0, 1}, {5, 5}},
        {"goal off the field", {1, 1}, {12, 9}},  {"goal below the field", {1, 1}, {1, 10}},
    };
    for (const Case& c : cases) {
        const PathResult r = f.path.createPath(c.start, c.goal);
        EXPECT_EQ(r.status, PathResult::STATUS_REFUSED) << c.name;
        EXPECT_TRUE(r.path.empty()) << c.name;
    }
    HexaPath noMap(f.log);
    EXPECT_EQ(noMap.createPath({1, 1}, {2, 1}).status, PathResult::STATUS_REFUSED);
}

TEST(HexaPath, WalledOffGoalGivesAnEmptyPath) {
    Field f;
    // The six neighbours of (6, 5) (odd row), all blocked.
    f.block({{5, 4}, {6, 4}, {7, 5}, {6, 6}, {5, 6}, {5, 5}});
    const PathResult r = f.path.createPath({1, 1}, {6, 5});
    EXPECT_EQ(r.status, PathResult::STATUS_OK);
    EXPECT_TRUE(r.path.empty());
    EXPECT_FALSE(r.found());
}

// One search object through a battle: the field's cells close and open between searches, and
// each answer holds for the field as it stands then, not as the last search saw it.
TEST(HexaPath, AnswersFollowTheFieldAsItChanges) {
    Field f;
    const std::vector<HexCell> ring = {{5, 4}, {6, 4}, {7, 5}, {6, 6}, {5, 6}, {5, 5}};  // round (6, 5)
    struct Step {
        const char* what;
        std::function<void()> change;
        bool found;
    };
    const Step steps[] = {
        {"open field", [] {}, true},
        {"the goal walled in", [&] { for (HexCell c : ring) f.hex.grid()->set(c, BUSY); }, false},
        {"a dear cell in the wall is still a wall", [&] { f.hex.grid()->set(5, 5, MAX_AVAILABLE); }, false},
        {"one stack of the wall moves off", [&] { f.hex.grid()->set(5, 5, 1); }, true},
        {"it comes back", [&] { f.hex.grid()->set(5, 5, BUSY); }, false},
        {"the field is cleared", [&] { f.hex.grid()->fill(1); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const PathResult r = f.path.createPath({1, 1}, {6, 5});
        EXPECT_EQ(r.status, PathResult::STATUS_OK);
        if (s.found)
            expectWellFormed(f, r, {1, 1}, {6, 5});
        else
            EXPECT_TRUE(r.path.empty());
    }
}

// The estimate overweighs free steps, so the search heads straight for the goal: with (9, 2)
// blocked it runs along row 1 and drops down at column 10 (five cells), not the four-cell way
// through (8, 2) and (9, 3).
TEST(HexaPath, GreedyDetourAroundAnObstacle) {
    Field f;
    f.block({{9, 2}});
    const PathResult r = f.path.createPath({8, 1}, {10, 3});
    EXPECT_EQ(cells(r), (std::vector<HexCell>{{8, 1}, {9, 1}, {10, 1}, {10, 2}, {10, 3}}));
    expectWellFormed(f, r, {8, 1}, {10, 3});
}

TEST(HexaPath, AroundAWallThroughItsOnlyGap) {
    Field f;
    for (int y = 1; y <= 8; ++y) f.block({{6, y}});
    const PathResult r = f.path.createPath({1, 5}, {11, 5});
    expectWellFormed(f, r, {1, 5}, {11, 5});
    const std::vector<HexCell> got = cells(r);
    EXPECT_NE(std::find(got.begin(), got.end(), HexCell{6, 9}), got.end());
}

TEST(HexaPath, DearCellsAreWalkedAround) {
    Field f;
    // A band of cost 5 across column 6 except row 1: the way round through (6, 1) is cheaper.
    for (int y = 2; y <= 9; ++y) f.hex.grid()->set(6, y, 5);
    const PathResult r = f.path.createPath({5, 2}, {7, 2});
    expectWellFormed(f, r, {5, 2}, {7, 2});
    for (const HexCell& c : r.path) EXPECT_NE(f.hex.grid()->get(c), 5);
}

// The current stack's own cell holds a marker value below 10; no search may count it.
TEST(HexaPath, StartCellValueDoesNotChangeThePath) {
    Field f;
    f.block({{5, 5}, {6, 4}});
    const std::vector<HexCell> free = cells(f.path.createPath({3, 5}, {9, 5}));
    f.hex.grid()->set(3, 5, 6);
    EXPECT_EQ(cells(f.path.createPath({3, 5}, {9, 5})), free);
}

TEST(HexaPath, ResultsOutliveLaterSearchesAndGrids) {
    Field f;
    const PathResult first = f.path.createPath({1, 1}, {4, 3});
    const std::vector<HexCell> want = cells(first);
    f.path.createPath({11, 9}, {1, 9});
    EXPECT_EQ(cells(first), want);

    // A new battle: init replaces the grid; the searcher keeps the old table until setMap.
    std::weak_ptr<CostGrid> old = f.hex.grid();
    f.hex.init(MAP_W, MAP_H);
    EXPECT_FALSE(old.expired());
    EXPECT_EQ(f.path.createPath({1, 1}, {2, 1}).path.size(), 2u);
    f.hex.grid()->set(2, 1, BUSY);  // only the new grid knows this stack
    ASSERT_TRUE(f.path.setMap(f.hex.grid()));
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(f.path.createPath({1, 1}, {2, 1}).status, PathResult::STATUS_REFUSED);
}

TEST(HexaPath, SetMapRefusesBadGrids) {
    Log log;
    log.setEcho(false);
    HexaPath path(log);
    struct Case {
        const char* name;
        std::shared_ptr<const CostGrid> grid;
    };
    const Case cases[] = {
        {"no grid", nullptr},
        {"no columns", std::make_shared<CostGrid>()},
        {"empty first column", std::make_shared<CostGrid>(std::vector<std::vector<int>>{{}, {}})},
        {"ragged", std::make_shared<CostGrid>(std::vector<std::vector<int>>{{1, 1}, {1}})},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_FALSE(path.setMap(c.grid)) << c.name;
        EXPECT_TRUE(log.contains("HexaPath error")) << c.name;
    }
    EXPECT_TRUE(path.setMap(std::make_shared<CostGrid>(3, 2, 1)));
    EXPECT_EQ(path.width(), 3);
    EXPECT_EQ(path.height(), 2);
    EXPECT_EQ(path.createPath({1, 1}, {3, 2}).status, PathResult::STATUS_OK);
    EXPECT_EQ(path.createPath({1, 1}, {4, 1}).status, PathResult::STATUS_REFUSED);  // beyond its 3 columns
}

TEST(PathList, KeyedSetWithFirstAddedWinningTies) {
    PathList list;
    auto step = [](int x, int y, double f) {
        auto s = std::make_shared<PathStep>();
        s->coords = {x, y};
        s->key = s->coords.pathKey();
        s->f = f;
        return s;
    };
    EXPECT_EQ(list.getElementWithMinF(), nullptr);
    auto a = step(1, 1, 3.0), b = step(2, 1, 2.0), c = step(3, 1, 2.0);
    list.addElement(a);
    list.addElement(b);
    list.addElement(c);
    EXPECT_EQ(list.numChildren(), 3);
    EXPECT_EQ(list.getElementWithMinF(), b);  // b and c tie; b came first
    b->f = 5.0;
    list.updateElement(b);
    EXPECT_EQ(list.numChildren(), 3);
    EXPECT_EQ(list.getElementWithMinF(), c);
    EXPECT_TRUE(list.hasElement(*step(2, 1, 0)));
    EXPECT_EQ(list.getElement(*step(2, 1, 0)), b);
    list.removeElement(c);
    EXPECT_EQ(list.numChildren(), 2);
    EXPECT_FALSE(list.hasElement(*c));
    EXPECT_EQ(list.getElementWithMinF(), a);
    list.clear();
    EXPECT_EQ(list.numChildren(), 0);
}

}  // namespace ch
