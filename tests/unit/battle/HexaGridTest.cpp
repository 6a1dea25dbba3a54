#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Random.h"
#include "game/rules/GridBits.h"
#include "game/rules/Helpers.h"
#include "game/rules/HexaGrid.h"
#include "tests/unit/battle/BattlePrint.h"

namespace ch {

TEST(HexaGrid, InitMakesAFreshGridOfOnes) {
    HexaGrid hex;
    EXPECT_EQ(hex.grid(), nullptr);
    EXPECT_EQ(hex.getNeighbors(5, 5).size(), 0);  // size 0 x 0 before init
    hex.init(MAP_W, MAP_H);
    ASSERT_NE(hex.grid(), nullptr);
    EXPECT_EQ(hex.grid()->width(), 11);
    EXPECT_EQ(hex.grid()->height(), 9);
    for (int x = 1; x <= 11; ++x)
        for (int y = 1; y <= 9; ++y) EXPECT_EQ(hex.grid()->get(x, y), 1);
    EXPECT_DOUBLE_EQ(HexaGrid::getLength(), 30.6);
}

TEST(HexaGrid, CellCentres) {
    struct Case {
        const char* name;
        int x, y;
        double px, py;
    };
    // Odd rows at (72 x, 35 y); even rows half a cell (36) further right.
    const Case cases[] = {
        {"first cell", 1, 1, 72, 35},          {"even row", 1, 2, 108, 70},
        {"last cell", 11, 9, 792, 315},        {"border origin", 0, 0, 36, 0},  // row 0 counts as even
        {"border right", 12, 11, 864, 385},    {"border bottom even", 0, 10, 36, 350},
        {"negative odd row", 2, -1, 144, -35},
    };
    // Cell (1, 2) lies at 72 * 1 + 36 = 108 across and 35 * 2 = 70 down. Cells off the field go
    // through the same formula and aren't rejected.
    for (const Case& c : cases) {
        EXPECT_EQ(HexaGrid::getCellCenter(c.x, c.y), (FieldPoint{c.px, c.py})) << c.name;
    }
}

TEST(HexaGrid, EveryCentreMapsBackToItsCell) {
    for (int x = 1; x <= MAP_W; ++x)
        for (int y = 1; y <= MAP_H; ++y) {
            // For example, (11, 2) has its centre at (828, 70), and (828 - 36) / 72 leads back to
            // column 11.
            const FieldPoint p = HexaGrid::getCellCenter(x, y);
            EXPECT_EQ(HexaGrid::getCellByCoords(p.x, p.y), (HexCell{x, y})) << x << "," << y;
        }
}

TEST(HexaGrid, PointToCellAtTheEdges) {
    struct Case {
        const char* name;
        double px, py;
        HexCell want;
    };
    const HexCell none = HexCell::none();
    const Case cases[] = {
        {"half a column rounds up", 36, 35, {1, 1}},  // 36 / 72 = 0.5 -> 1
        {"just left of the field", 35, 35, none},     // 35 / 72 = 0.486 -> 0
        {"row rounds to 0", 100, 17, none},           // 17 / 35 = 0.486 -> 0
        {"half a row rounds up", 100, 17.5, {1, 1}},  // 0.5 -> row 1
        {"last row", 100, 332, {1, 9}},               // 9.486 -> 9
        {"row rounds to 10", 100, 332.5, none},       // 9.5 -> 10
        {"column rounds to 12", 828, 35, none},       // 11.5 -> 12
        {"column 11", 827, 35, {11, 1}},              // 11.49 -> 11
        {"even row left edge", 72, 70, {1, 2}},       // (72 - 36) / 72 = 0.5 -> 1
        {"even row left of edge", 71, 70, none},      // 0.486 -> 0
        {"even row column 12", 864, 70, none},        // (864 - 36) / 72 = 11.5 -> 12
        {"even row column 11", 863, 70, {11, 2}},
        {"negative point", -10, -10, none},
        {"not a number", std::nan(""), 35, none},
    };
    // The row has to be known before the column, since its parity decides whether 36 comes off:
    // (71, 70) is in row 2, so the column is 35 / 72 = 0.486, rounded to 0. A row or column
    // rounded to a value off the field gives none, not the nearest cell.
    for (const Case& c : cases) {
        EXPECT_EQ(HexaGrid::getCellByCoords(c.px, c.py), c.want) << c.name;
    }
    EXPECT_FALSE(HexaGrid::getCellByCoords(35, 35));  // "nothing" tests false
}

// The cell under a point skips the division where it can; it must still give what rounding the
// quotients gives, for points across the field and its border, a few units in the last place
// either side of every half a row or column, and far off.
TEST(HexaGrid, PointToCellAgreesWithTheRoundedQuotients) {
    auto byQuotients = [](double px, double py) {
        if (!std::isfinite(px) || !std::isfinite(py)) return HexCell::none();
        const double row = mathRound(py / HEX_ROW_STEP);
        if (row < 1 || row > MAP_H) return HexCell::none();
        const int y = static_cast<int>(row);
        const double col = HexCell::evenRow(y) ? mathRound((px - HEX_HALF_WIDTH) / HEX_CELL_WIDTH)
                                               : mathRound(px / HEX_CELL_WIDTH);
        if (col < 1 || col > MAP_W) return HexCell::none();
        return HexCell{static_cast<int>(col), y};
    };
    int differ = 0;
    auto check = [&](double px, double py) {
        if (HexaGrid::getCellByCoords(px, py) != byQuotients(px, py) && ++differ <= 5)
            ADD_FAILURE() << "point " << px << ", " << py;
    };
    for (double py = -50; py < 420; py += 0.25)
        for (double px = -50; px < 950; px += 0.25) check(px, py);
    const double halves[] = {HEX_ROW_STEP / 2, HEX_CELL_WIDTH / 2, HEX_CELL_WIDTH / 2 + HEX_HALF_WIDTH};
    for (int k = -2; k <= 13; ++k) {
        for (const double half : halves) {
            double v = half * (2 * k + 1);
            for (int i = 0; i < 8; ++i) v = std::nextafter(v, -HUGE_VAL);
            for (int i = 0; i < 16; ++i, v = std::nextafter(v, HUGE_VAL)) {
                for (const double other : {35.0, 70.0, 72.0, 108.0, 315.0}) {
                    check(v, other);
                    check(other, v);
                }
            }
        }
    }
    for (const double far : {1e9, -1e9, 1e18, -1e300, 4503599627370496.0, HUGE_VAL})
        for (const double other : {35.0, 72.0}) {
            check(far, other);
            check(other, far);
        }
    EXPECT_EQ(differ, 0);
}

TEST(HexaGrid, NeighboursInOrderAtTheBorders) {
    HexaGrid hex;
    hex.init(MAP_W, MAP_H);
    struct Case {
        const char* name;
        HexCell c;
        std::vector<HexCell> want;
    };
    // Neighbours off the field are left out and the rest close up, so at a border the place in the
    // list is no longer a direction: for (11, 2) entry 0 is upper left but entry 1 is already
    // lower left.
    const Case cases[] = {
        {"top left corner", {1, 1}, {{2, 1}, {1, 2}}},                   // right, lower right
        {"right edge, even row", {11, 2}, {{11, 1}, {11, 3}, {10, 2}}},  // upper left, lower left, left
        {"bottom right corner", {11, 9}, {{10, 8}, {11, 8}, {10, 9}}},
        {"left edge, even row", {1, 8}, {{1, 7}, {2, 7}, {2, 8}, {2, 9}, {1, 9}}},
        {"inside, even row", {5, 4}, {{5, 3}, {6, 3}, {6, 4}, {6, 5}, {5, 5}, {4, 4}}},
        {"inside, odd row", {5, 5}, {{4, 4}, {5, 4}, {6, 5}, {5, 6}, {4, 6}, {4, 5}}},
    };
    for (const Case& c : cases) {
        const HexNeighbors got = hex.getNeighbors(c.c);
        EXPECT_EQ(std::vector<HexCell>(got.begin(), got.end()), c.want) << c.name;
    }
}

TEST(HexaGrid, NeighboursFollowTheGridSizeGivenToInit) {
    HexaGrid hex;
    // On the full field (3, 1) would also have (4, 1) on its right; here column 3 is the last, so
    // three neighbours remain.
    hex.init(3, 2);
    const HexNeighbors got = hex.getNeighbors(3, 1);  // odd row: left (2, 1), lower left (2, 2)
    EXPECT_EQ(std::vector<HexCell>(got.begin(), got.end()), (std::vector<HexCell>{{3, 2}, {2, 2}, {2, 1}}));
}

TEST(HexaGrid, NeighbourRelationIsSymmetric) {
    HexaGrid hex;
    hex.init(MAP_W, MAP_H);
    for (int x = 1; x <= MAP_W; ++x)
        for (int y = 1; y <= MAP_H; ++y)
            for (const HexCell& n : hex.getNeighbors(x, y)) {
                // A wrong shift for one row parity would show here: (5, 5) lists (4, 4) as upper
                // left, so (4, 4), in an even row, must list (5, 5) as lower right.
                const HexNeighbors back = hex.getNeighbors(n);
                EXPECT_NE(std::find(back.begin(), back.end(), HexCell{x, y}), back.end())
                    << x << "," << y << " -> " << n.x << "," << n.y;
            }
}

// Pins the order to the picture: from a pixel to its cell, then each neighbour's centre must lie
// in the named direction: 36 px across and 35 px up or down for the slanted ones, 72 px across
// for left and right, on either row parity.
TEST(HexaGrid, PixelToCellToNeighbourDirections) {
    // Indexed by the HexDir value, so the order here must stay that of the neighbour list.
    const FieldPoint dirs[HEX_DIRS] = {{-36, -35}, {36, -35}, {72, 0}, {36, 35}, {-36, 35}, {-72, 0}};
    HexaGrid hex;
    hex.init(MAP_W, MAP_H);
    // (400, 140): row 140 / 35 = 4 (even), column (400 - 36) / 72 = 5.06 -> 5.
    // (370, 175): row 5 (odd), column 370 / 72 = 5.14 -> 5.
    for (FieldPoint p : {FieldPoint{400, 140}, FieldPoint{370, 175}}) {
        const HexCell c = HexaGrid::getCellByCoords(p.x, p.y);
        ASSERT_EQ(c.x, 5);
        const FieldPoint centre = HexaGrid::getCellCenter(c);
        const HexNeighbors around = hex.getNeighbors(c);
        // Must hold before around is indexed up to 5. With all six present, the index is also the
        // direction.
        ASSERT_EQ(around.size(), 6);
        for (int i = 0; i < HEX_DIRS; ++i) {
            const FieldPoint n = HexaGrid::getCellCenter(around[i]);
            // From (5, 4) at (396, 140), direction 0 leads to (5, 3) at (360, 105), a difference
            // of (-36, -35).
            EXPECT_EQ((FieldPoint{n.x - centre.x, n.y - centre.y}), dirs[i]) << "row " << c.y << " dir " << i;
            // hexStep works from a cell alone, without the grid, and must agree with the list for
            // each direction.
            EXPECT_EQ(hexStep(c, static_cast<HexDir>(i)), around[i]);
        }
    }
}

// The distance is the breadth-first count of steps over the open field, from every cell to every
// cell; a neighbour is one step away.
TEST(HexCell, DistanceIsTheStepsOverAnOpenField) {
    for (int sx = 1; sx <= MAP_W; ++sx)
        for (int sy = 1; sy <= MAP_H; ++sy) {
            const HexCell start{sx, sy};
            CellMarks steps;  // steps + 1, 0 unseen
            std::vector<HexCell> queue{start};
            steps.set(start, 1);
            for (size_t head = 0; head < queue.size(); ++head)
                for (const HexCell& n : hexNeighbors(queue[head], MAP_W, MAP_H))
                    if (!steps.has(n)) {
                        steps.set(n, steps.get(queue[head]) + 1);
                        queue.push_back(n);
                    }
            for (const HexCell& c : queue) {
                ASSERT_EQ(hexDistance(start, c), steps.get(c) - 1) << start.id() << " to " << c.id();
                EXPECT_EQ(hexAdjacent(start, c), hexDistance(start, c) == 1) << start.id() << " to " << c.id();
            }
        }
    // Off the field too, where the border pictures stand.
    EXPECT_EQ(hexDistance(HexCell{0, 0}, HexCell{1, 1}), 1);
    EXPECT_EQ(hexDistance(HexCell{0, -1}, HexCell{0, 1}), 2);
}

// From anywhere, also off the field and on rows below zero (whose parity is the plain one), a
// field cell is adjacent exactly when one of the six steps reaches it.
TEST(HexCell, AdjacentIsOneOfTheSixStepsFromAnywhere) {
    for (int ax = -3; ax <= MAP_W + 3; ++ax)
        for (int ay = -3; ay <= MAP_H + 3; ++ay)
            for (int bx = 0; bx <= MAP_W + 1; ++bx)
                for (int by = 0; by <= MAP_H + 1; ++by) {
                    const HexCell a{ax, ay}, b{bx, by};
                    bool stepped = false;
                    for (int d = 0; d < HEX_DIRS; ++d) stepped = stepped || hexStep(a, static_cast<HexDir>(d)) == b;
                    EXPECT_EQ(hexAdjacent(a, b), stepped && b.onField()) << a.id() << " to " << b.id();
                }
}

TEST(HexCell, NamesAndValidity) {
    // id and pathKey differ in their separator, so one can't be used to look up a key made by the
    // other.
    EXPECT_EQ((HexCell{3, 7}).id(), "3_7");
    EXPECT_EQ((HexCell{3, 7}).pathKey(), "3;7");
    EXPECT_TRUE((HexCell{11, 9}).onField());
    EXPECT_FALSE((HexCell{12, 9}).onField());
    EXPECT_FALSE((HexCell{0, 1}).onField());
    EXPECT_FALSE(HexCell::none());
    EXPECT_TRUE(HexCell::evenRow(0));
    // In C++ -1 % 2 is -1, so a parity test that compares the remainder with 1 would take row -1
    // for even.
    EXPECT_FALSE(HexCell::evenRow(-1));
}

// The rows of passable bits must say what the values say after every kind of write, up to the
// widest and tallest grid that keeps them; past that, and for a ragged grid, there are none.
TEST(CostGrid, PassableRowsFollowEveryWrite) {
    auto expectRowsMatch = [](const CostGrid& g, const std::string& where) {
        const uint64_t* rows = g.rowBits();
        ASSERT_NE(rows, nullptr) << where;
        for (int y = 1; y <= g.height(); ++y) {
            uint64_t want = 0;
            for (int x = 1; x <= g.width(); ++x)
                if (g.get(x, y) < MAX_AVAILABLE) want |= uint64_t(1) << (x - 1);
            EXPECT_EQ(rows[y - 1], want) << where << " row " << y;
        }
    };
    Random rnd(7);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{MAP_W, MAP_H}, Size{64, 16}, Size{1, 1}, Size{3, 2}}) {
        const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h);
        CostGrid g(size.w, size.h, MAX_AVAILABLE);
        expectRowsMatch(g, name + " made blocked");
        for (int write = 0; write < 400; ++write) {
            // Values on both sides of the limit, and cells just off the grid, which change nothing.
            const int value = rnd.oneTo(MAX_AVAILABLE + 2) - 1;
            if (write % 97 == 0)
                g.fill(value);
            else
                g.set(rnd.oneTo(size.w + 2) - 1, rnd.oneTo(size.h + 2) - 1, value);
        }
        expectRowsMatch(g, name + " after writes");
        const CostGrid copy = g;
        expectRowsMatch(copy, name + " copied");
        expectRowsMatch(CostGrid(g.columns()), name + " from its columns");
    }
    EXPECT_EQ(CostGrid(65, 3, 1).rowBits(), nullptr);
    EXPECT_EQ(CostGrid(3, 17, 1).rowBits(), nullptr);
    EXPECT_EQ(CostGrid(std::vector<std::vector<int>>{{1, 1}, {1}}).rowBits(), nullptr);
}

// Writing one value to a run of cells at once leaves the grid as writing them one by one does:
// its values, its rows of passable bits and its change count, also for cells off the grid, cells
// given twice and a ragged grid.
TEST(CostGrid, WritesOfARunAreTheWritesOneByOne) {
    constexpr int far = std::numeric_limits<int>::max();
    Random rnd(11);
    const CostGrid grids[] = {CostGrid(MAP_W, MAP_H, 1), CostGrid(64, 16, 11), CostGrid(3, 2, 1),
                              CostGrid(std::vector<std::vector<int>>{{1, 1, 1}, {1}, {11, 1}})};
    for (const CostGrid& start : grids) {
        const std::string name = std::to_string(start.width()) + "x" + std::to_string(start.height());
        CostGrid one = start, run = start;
        for (int round = 0; round < 50; ++round) {
            std::vector<HexCell> cells;
            for (int i = rnd.oneTo(12); i > 0; --i)
                cells.push_back({rnd.oneTo(start.width() + 2) - 1, rnd.oneTo(start.height() + 2) - 1});
            cells.push_back({far, 1});
            cells.push_back(cells.front());
            const int value = rnd.oneTo(MAX_AVAILABLE + 2) - 1;
            for (const HexCell c : cells) one.set(c, value);
            run.setEach(cells.begin(), cells.end(), [](HexCell c) { return c; }, value);
            ASSERT_EQ(run, one) << name << " round " << round;
            ASSERT_EQ(run.changes(), one.changes()) << name << " round " << round;
            if (one.rowBits()) {
                for (int y = 0; y < start.height(); ++y)
                    ASSERT_EQ(run.rowBits()[y], one.rowBits()[y]) << name << " round " << round << " row " << y;
            }
        }
    }
}

// A cell off the grid, however far, reads as impassable and takes no write; a ragged grid's
// short column ends where its data ends.
TEST(CostGrid, CellsOffTheGridReadBlockedAndTakeNoWrites) {
    constexpr int far = std::numeric_limits<int>::max(), farNeg = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        CostGrid grid;
        std::vector<HexCell> inside, outside;
    };
    const Case cases[] = {
        {"11 x 9", CostGrid(MAP_W, MAP_H, 1), {{1, 1}, {11, 1}, {1, 9}, {11, 9}},
         {{0, 1}, {1, 0}, {12, 1}, {1, 10}, {-1, -1}, {farNeg, 1}, {1, farNeg}, {far, 1}, {1, far}, {farNeg, farNeg}}},
        {"ragged", CostGrid(std::vector<std::vector<int>>{{1, 1, 1}, {1}, {1, 1}}), {{1, 3}, {2, 1}, {3, 2}},
         {{2, 2}, {2, 3}, {3, 3}, {4, 1}, {0, 1}, {1, 0}, {far, 1}, {2, farNeg}}},
        {"empty", CostGrid(0, 0, 1), {}, {{1, 1}, {0, 0}, {far, far}}},
    };
    for (const Case& c : cases) {
        CostGrid g = c.grid;
        for (const HexCell cell : c.inside) {
            EXPECT_TRUE(g.has(cell)) << c.name << " " << cell.x << "," << cell.y;
            EXPECT_EQ(g.get(cell), 1) << c.name << " " << cell.x << "," << cell.y;
        }
        for (const HexCell cell : c.outside) {
            EXPECT_FALSE(g.has(cell)) << c.name << " " << cell.x << "," << cell.y;
            EXPECT_EQ(g.get(cell), MAX_AVAILABLE + 1) << c.name << " " << cell.x << "," << cell.y;
            g.set(cell, 7);
        }
        EXPECT_EQ(g, c.grid) << c.name << ": a write off the grid changed it";
    }
}

// The grid's values compared many at a time must give what a plain loop gives: for every length
// up to the most (the block sizes, their remainders and the word boundary at 64), with the
// differences at the first and last place, on both sides of a block's edge and everywhere.
TEST(GridBits, ComparisonsAgreeWithAPlainLoop) {
    auto plain = [](const int* a, const int* b, int bStep, int n, bool same) {
        IndexBits bits{};
        for (int i = 0; i < n; ++i)
            if ((a[i] == b[i * bStep]) == same) bits[size_t(i / 64)] |= uint64_t(1) << (i % 64);
        return bits;
    };
    Random rnd(11);
    std::vector<int> a(128), b(128);
    for (int n = 0; n <= 128; ++n) {
        for (int pattern = 0; pattern < 6; ++pattern) {
            for (int i = 0; i < 128; ++i) a[size_t(i)] = b[size_t(i)] = rnd.oneTo(3) == 1 ? MAX_AVAILABLE + 1 : 1;
            const std::vector<int> marks = pattern == 0   ? std::vector<int>{}
                                           : pattern == 1 ? std::vector<int>{0, n - 1}
                                           : pattern == 2 ? std::vector<int>{15, 16, 63, 64, 95, 96}
                                           : pattern == 3 ? std::vector<int>{3, 4, 11, 12, 111, 112}
                                                          : std::vector<int>{};
            for (int m : marks)
                if (m >= 0 && m < n) b[size_t(m)] = -b[size_t(m)];
            if (pattern >= 4)  // half the places or every place
                for (int i = 0; i < n; ++i)
                    if (pattern == 5 || rnd.oneTo(2) == 1) b[size_t(i)] += 1;
            const std::string where = "length " + std::to_string(n) + " pattern " + std::to_string(pattern);
            EXPECT_EQ(valuesDiffer(a.data(), b.data(), n), plain(a.data(), b.data(), 1, n, false)) << where;
            for (const int value : {MAX_AVAILABLE + 1, 1, -(MAX_AVAILABLE + 1)})
                EXPECT_EQ(valuesEqual(b.data(), n, value), plain(b.data(), &value, 0, n, true))
                    << where << " value " << value;
        }
    }
}

}  // namespace ch
