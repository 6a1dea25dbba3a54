#include "game/rules/HexaPath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/Log.h"

namespace ch {

namespace {

// Cells the search takes before it asks whether the goal is walled off. Most battle searches
// that reach their goal take fewer, so they seldom pay for the flood.
constexpr int WALLED_OFF_CHECK = 16;

// The estimate between every two cells of the battlefield, worked out once: the search asks for
// it at every step it opens. A goal's estimates lie together (h[goal * N + cell]), so a search
// reads one row. Cells off this table are worked out on the spot.
struct FieldEstimates {
    static constexpr int N = MAP_W * MAP_H;
    std::array<double, size_t(N) * N> h{};
    FieldEstimates() {
        for (int goal = 0; goal < N; ++goal)
            for (int cell = 0; cell < N; ++cell)
                h[size_t(goal) * N + size_t(cell)] = HexaPath::estimate(
                    HexCell{cell / MAP_H + 1, cell % MAP_H + 1}, HexCell{goal / MAP_H + 1, goal % MAP_H + 1});
    }
};

const FieldEstimates& fieldEstimates() {
    static const FieldEstimates table;
    return table;
}

// Neighbours of every cell by index, in the fixed order; past the last, the closed edge (index
// width * height), so a step looks at six without a count. Also each index's cell.
struct Tables {
    std::vector<int> neighbors;
    std::vector<HexCell> cells;
};

void makeTables(int width, int height, std::vector<int>& neighbors, std::vector<HexCell>& cells) {
    const int n = width * height;
    neighbors.assign(size_t(n) * HEX_DIRS, n);
    cells.resize(size_t(n));
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            const size_t i = size_t((x - 1) * height + (y - 1));
            cells[i] = HexCell{x, y};
            int k = 0;
            for (const HexCell& c : hexNeighbors(HexCell{x, y}, width, height))
                neighbors[i * HEX_DIRS + size_t(k++)] = (c.x - 1) * height + (c.y - 1);
        }
    }
}

// The battlefield's, made once: every battle searches it.
const Tables& fieldTables() {
    static const Tables tables = [] {
        Tables t;
        makeTables(MAP_W, MAP_H, t.neighbors, t.cells);
        return t;
    }();
    return tables;
}

// The runs of pass that hold a bit of seeds (seeds lie within pass): what a row reaches from
// seeds by sideways steps.
uint64_t runsHolding(uint64_t pass, uint64_t seeds, int width) {
    // Adding a run's lowest seed carries through to the run's top, clearing the bits between.
    uint64_t reach = (pass & ~(pass + seeds)) | seeds;
    // Then down to each run's bottom, doubling the stride.
    uint64_t through = pass;
    for (int s = 1; s < width; s <<= 1) {
        reach |= through & (reach >> s);
        through &= through >> s;
    }
    return reach;
}

}  // namespace

bool HexaPath::setMap(std::shared_ptr<const CostGrid> grid) {
    const bool valid = grid && grid->width() >= 1 && grid->height() >= 1 && !grid->ragged();
    if (!valid) {
        log_.line("HexaPath error");
        grid_.reset();
        width_ = height_ = 0;
        return false;
    }
    grid_ = std::move(grid);
    width_ = grid_->width();
    height_ = grid_->height();
    const size_t n = size_t(width_) * size_t(height_);
    steps_.assign(n, Step{0, -1});
    h_.assign(n, 0);
    // Every mark below a search's own reads as unseen; the edge past the last cell is closed for
    // good.
    visits_.assign(n + 1, 0);
    visits_[n] = EDGE;
    openMark_ = 0;
    fieldTable_ = width_ == MAP_W && height_ == MAP_H ? fieldEstimates().h.data() : nullptr;
    open_.assign(n, OpenStep{0, 0});
    ownNeighbors_.clear();
    ownCells_.clear();
    if (fieldTable_) {
        neighbors_ = fieldTables().neighbors.data();
        cells_ = fieldTables().cells.data();
    } else {
        makeTables(width_, height_, ownNeighbors_, ownCells_);
        neighbors_ = ownNeighbors_.data();
        cells_ = ownCells_.data();
    }
    return true;
}

double HexaPath::estimate(HexCell from, HexCell to) {
    const FieldPoint a = HexaGrid::getCellCenter(from);
    const FieldPoint b = HexaGrid::getCellCenter(to);
    return std::hypot(a.x - b.x, a.y - b.y) / HexaGrid::getLength();
}

double HexaPath::estimateIndex(int cell, int goal) const {
    if (width_ == MAP_W && height_ == MAP_H)
        return fieldEstimates().h[size_t(goal) * FieldEstimates::N + size_t(cell)];
    return estimate(cellAt(cell), cellAt(goal));
}

bool HexaPath::connected(const uint64_t* pass, HexCell start, HexCell goal) {
    const int rows = height_;
    uint64_t* reach = reach_.data();
    std::fill(reach, reach + rows, 0);
    const uint64_t goalBit = uint64_t(1) << (goal.x - 1);
    const int goalRow = goal.y - 1;
    // The rows next to one that grew, one bit a row: each takes what its neighbours reach into it
    // (an even row's cell x touches x and x + 1 there, an odd row's x - 1 and x), then its whole
    // runs that hold that, until no row grows.
    const uint32_t allRows = uint32_t((uint64_t(1) << rows) - 1);
    auto around = [allRows](int r) { return ((1u << r) << 1 | (1u << r) >> 1) & allRows; };
    const int startRow = start.y - 1;
    reach[startRow] = runsHolding(pass[startRow], uint64_t(1) << (start.x - 1), width_);
    uint32_t due = around(startRow);
    while (due) {
        const int r = std::countr_zero(due);
        due &= due - 1;
        uint64_t across = (r > 0 ? reach[r - 1] : 0) | (r + 1 < rows ? reach[r + 1] : 0);
        across = HexCell::evenRow(r + 1) ? across | (across >> 1) : across | (across << 1);
        const uint64_t seeds = (reach[r] | across) & pass[r];
        if (seeds == reach[r]) continue;
        reach[r] = runsHolding(pass[r], seeds, width_);
        due |= around(r);
    }
    return (reach[goalRow] & goalBit) != 0;
}

PathResult HexaPath::createPath(HexCell start, HexCell goal) {
    if (!grid_) return PathResult{};
    return createPath(*grid_, start, goal);
}

PathResult HexaPath::createPath(const CostGrid& grid, HexCell start, HexCell goal) {
    PathResult result;
    if (width_ == 0 || grid.width() != width_ || grid.height() != height_) return result;
    if (!start.inside(width_, height_) || !goal.inside(width_, height_)) return result;
    if (grid.ragged()) return result;
    if (grid.get(start) >= MAX_AVAILABLE || grid.get(goal) >= MAX_AVAILABLE) return result;
    result.status = PathResult::STATUS_OK;

    // Rows of bits only for a grid that keeps them; otherwise the search itself finds out.
    const uint64_t* pass = grid.rowBits();

    // The costs by cell index are the grid's own. This search's marks: open, and one above it
    // closed; whatever earlier searches left is lower and reads as unseen.
    const int* cost = grid.cells().data();
    uint32_t* visit = visits_.data();
    if (openMark_ >= EDGE - 4) {
        std::fill(visits_.begin(), visits_.end() - 1, 0);
        openMark_ = 0;
    }
    openMark_ += 2;
    const uint32_t openMark = openMark_;
    const uint32_t closedMark = openMark + 1;
    // The open steps, at most one a cell (open_ holds as many).
    OpenStep* open = open_.data();
    size_t openCount = 0;

    // The open steps stay in the order they were first added and the scan for the smallest f
    // keeps the first of equals: the tie-break of the keyed set this replaces.
    const int from = indexOf(start);
    const int to = indexOf(goal);
    // The estimates toward this goal: on the battlefield the goal's row of the table.
    const double* toGoal = nullptr;
    if (fieldTable_) {
        toGoal = fieldTable_ + size_t(to) * FieldEstimates::N;
    } else {
        for (size_t i = 0; i < h_.size(); ++i) h_[i] = estimateIndex(int(i), to);
        toGoal = h_.data();
    }
    Step* steps = steps_.data();
    const int* neighbors = neighbors_;
    steps[from] = Step{0, -1};
    visit[from] = openMark;
    open[openCount++] = OpenStep{toGoal[from], from};

    bool reached = false;
    // The search runs nearly straight to a goal it can reach. One that takes longer may be
    // walled off: the flood over rows of bits tells at once, instead of the search opening the
    // whole region around the start to find that out. Either way the answer is the same.
    int pops = 0;
    while (openCount > 0) {
        if (++pops == WALLED_OFF_CHECK && pass && !connected(pass, start, goal)) break;
        size_t pick = 0;
        double best = 2147483647.0;
        for (size_t i = 0; i < openCount; ++i) {
            if (open[i].f < best) {
                best = open[i].f;
                pick = i;
            }
        }
        const int cur = open[pick].cell;
        // A handful of steps at most: moved down here rather than through a library call.
        for (size_t i = pick + 1; i < openCount; ++i) open[i - 1] = open[i];
        --openCount;
        visit[cur] = closedMark;
        // The goal's way back runs through closed steps only, which opening around it would not
        // change: done.
        if (cur == to) {
            reached = true;
            break;
        }
        const int gCur = steps[cur].g;
        const int* around = neighbors + size_t(cur) * HEX_DIRS;
        for (int k = 0; k < HEX_DIRS; ++k) {
            const int n = around[k];
            const uint32_t seen = visit[n];
            if (seen > openMark) continue;  // closed, or the edge
            const int stepCost = cost[n];
            if (stepCost >= MAX_AVAILABLE) continue;
            const int g = gCur + stepCost;
            Step& s = steps[n];
            if (seen == openMark) {
                // Only a strictly cheaper way in changes an open step's parent; it keeps its place.
                if (s.g > g) {
                    s = Step{g, cur};
                    const double f = g + toGoal[n];
                    for (size_t i = 0; i < openCount; ++i)
                        if (open[i].cell == n) open[i].f = f;
                }
            } else {
                s = Step{g, cur};
                visit[n] = openMark;
                open[openCount++] = OpenStep{g + toGoal[n], n};
            }
        }
    }

    if (!reached) return result;  // walled off: an empty path
    int length = 0;
    for (int c = to; c >= 0; c = steps[c].parent) ++length;
    result.path.resize(size_t(length));
    HexCell* out = result.path.data();
    for (int c = to, i = length - 1; c >= 0; c = steps[c].parent, --i) out[i] = cells_[c];
    return result;
}

}  // namespace ch
