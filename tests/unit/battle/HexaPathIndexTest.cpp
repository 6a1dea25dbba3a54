#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/HexaPath.h"
#include "tests/unit/battle/PathList.h"

namespace ch {

namespace {

// The search as first written, over the keyed sets of steps: the reference the search by cell
// index must match step for step, ties included.
PathResult keyedSearch(const CostGrid& grid, HexCell start, HexCell goal) {
    PathResult result;
    const int w = grid.width(), h = grid.height();
    if (!start.inside(w, h) || !goal.inside(w, h)) return result;
    if (grid.get(start) >= MAX_AVAILABLE || grid.get(goal) >= MAX_AVAILABLE) return result;
    PathList open, closed;
    auto stepOf = [&](HexCell c) {
        auto s = std::make_shared<PathStep>();
        s->coords = c;
        s->h = HexaPath::estimate(c, goal);
        s->f = s->h;
        s->key = c.pathKey();
        return s;
    };
    open.addElement(stepOf(start));
    PathStepPtr goalStep;
    while (open.numChildren() > 0) {
        PathStepPtr cur = open.getElementWithMinF();
        const HexNeighbors around = hexNeighbors(cur->coords, w, h);
        open.removeElement(cur);
        closed.addElement(cur);
        for (const HexCell& n : around) {
            const int cost = grid.get(n);
            if (cost >= MAX_AVAILABLE || closed.hasKey(n.pathKey())) continue;
            const int g = cur->g + cost;
            if (PathStepPtr known = open.getByKey(n.pathKey())) {
                if (known->g > g) {
                    known->parent = cur;
                    known->g = g;
                    known->h = HexaPath::estimate(n, goal);
                    known->f = known->g + known->h;
                    open.updateElement(known);
                }
            } else {
                PathStepPtr next = stepOf(n);
                next->parent = cur;
                next->g = g;
                next->f = next->g + next->h;
                open.addElement(next);
            }
        }
        if (cur->coords == goal) {
            goalStep = cur;
            break;
        }
    }
    result.status = PathResult::STATUS_OK;
    std::vector<HexCell> back;
    for (PathStepPtr s = goalStep; s; s = s->parent) back.push_back(s->coords);
    result.path.assign(back.rbegin(), back.rend());
    return result;
}

void expectSame(const PathResult& got, const PathResult& want, const std::string& where) {
    ASSERT_EQ(got.status, want.status) << where;
    ASSERT_EQ(got.path.size(), want.path.size()) << where;
    for (size_t i = 0; i < got.path.size(); ++i) EXPECT_EQ(got.path[i], want.path[i]) << where << " step " << i;
}

// Fields of every density, with dear cells (values 2..9) among the free ones, searched between
// random cells, also off the field and onto blocked ones.
TEST(HexaPathByIndex, GivesTheKeyedSearchsPathsStepForStep) {
    Log log;
    log.setEcho(false);
    Random rnd(2026);
    struct Size {
        int w, h;
    };
    // Also the widest and tallest grids the walled-off flood takes, and one past each, which the
    // search itself must tell.
    for (const Size size : {Size{MAP_W, MAP_H}, Size{5, 4}, Size{1, 1}, Size{64, 3}, Size{65, 2}, Size{3, 16},
                            Size{2, 17}}) {
        HexaGrid hex;
        hex.init(size.w, size.h);
        HexaPath path(log);
        ASSERT_TRUE(path.setMap(hex.grid()));
        for (int field = 0; field < 150; ++field) {
            const double blocked = (field % 10) / 12.0;
            for (int x = 1; x <= size.w; ++x) {
                for (int y = 1; y <= size.h; ++y) {
                    const double r = rnd.next();
                    hex.grid()->set(x, y, r < blocked ? 11 : (r > 0.9 ? rnd.oneTo(9) : 1));
                }
            }
            for (int search = 0; search < 20; ++search) {
                const HexCell a{rnd.oneTo(size.w + 1) - (search == 3), rnd.oneTo(size.h)};
                const HexCell b{rnd.oneTo(size.w), rnd.oneTo(size.h + 1)};
                const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + " field " +
                                          std::to_string(field) + " " + a.id() + " to " + b.id();
                expectSame(path.createPath(a, b), keyedSearch(*hex.grid(), a, b), where);
            }
        }
    }
}

// Walls that cut the field in parts, searched on the field's grid and on copies changed a cell at
// a time, in turn with the same searcher: each search must tell walled-off goals by the grid it
// was given, and give the reference's path.
TEST(HexaPathByIndex, TellsWalledOffGoalsByTheGridItSearches) {
    Log log;
    log.setEcho(false);
    Random rnd(28);
    HexaGrid hex;
    hex.init(MAP_W, MAP_H);
    HexaPath path(log);
    ASSERT_TRUE(path.setMap(hex.grid()));
    auto randomCell = [&] { return HexCell{rnd.oneTo(MAP_W), rnd.oneTo(MAP_H)}; };
    for (int field = 0; field < 100; ++field) {
        // Walls that cut the field in parts, with few gaps.
        hex.grid()->fill(1);
        const int wallX = rnd.oneTo(MAP_W), wallY = rnd.oneTo(MAP_H);
        for (int y = 1; y <= MAP_H; ++y) hex.grid()->set(wallX, y, rnd.next() < 0.9 ? 11 : 1);
        for (int x = 1; x <= MAP_W; ++x) hex.grid()->set(x, wallY, rnd.next() < 0.9 ? 11 : 1);
        CostGrid copy = *hex.grid();
        for (int search = 0; search < 30; ++search) {
            const HexCell a = randomCell(), b = randomCell();
            const std::string where = "field " + std::to_string(field) + " search " + std::to_string(search) +
                                      " " + a.id() + " to " + b.id();
            if (search % 3 == 0) {
                // Open or close one cell of the copy, so its regions join or part.
                const HexCell c = randomCell();
                copy.set(c, copy.get(c) >= MAX_AVAILABLE ? 1 : 11);
            }
            if (search % 2 == 0)
                expectSame(path.createPath(a, b), keyedSearch(*hex.grid(), a, b), where + " on the field");
            else
                expectSame(path.createPath(copy, a, b), keyedSearch(copy, a, b), where + " on the copy");
        }
    }
}

}  // namespace

}  // namespace ch
