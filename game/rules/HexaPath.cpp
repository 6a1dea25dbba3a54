#include "game/rules/HexaPath.h"

#include <array>
#include <cmath>

#include "engine/Log.h"

namespace ch {

namespace {

// Cells the search opens before it asks whether the goal is walled off.
constexpr int WALLED_OFF_CHECK = 24;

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
    g_.assign(n, 0);
    f_.assign(n, 0);
    h_.assign(n, 0);
    parent_.assign(n, -1);
    state_.assign(n, 0);
    open_.clear();
    open_.reserve(n);
    passRows_.assign(size_t(height_), 0);
    reach_.assign(size_t(height_), 0);
    // Neighbours of every cell by index, in the fixed order, -1 past the last.
    neighbors_.assign(n * HEX_DIRS, -1);
    for (int x = 1; x <= width_; ++x) {
        for (int y = 1; y <= height_; ++y) {
            int k = 0;
            for (const HexCell& c : hexNeighbors(HexCell{x, y}, width_, height_))
                neighbors_[size_t(indexOf(HexCell{x, y})) * HEX_DIRS + size_t(k++)] = indexOf(c);
        }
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

bool HexaPath::connected(HexCell start, HexCell goal) {
    // Too wide for a word a row: the search itself finds out.
    if (width_ > 64) return true;
    std::vector<uint64_t>& reach = reach_;
    std::fill(reach.begin(), reach.end(), 0);
    reach[size_t(start.y - 1)] = uint64_t(1) << (start.x - 1);
    const uint64_t goalBit = uint64_t(1) << (goal.x - 1);
    const size_t goalRow = size_t(goal.y - 1);
    // One row grows by its own cells' sideways neighbours and by the cells of the rows above and
    // below: an even row's cell x touches x and x + 1 there, an odd row's x - 1 and x. Sweeps
    // down and up until nothing grows.
    auto grow = [&](size_t r) {
        const uint64_t own = reach[r];
        uint64_t next = own | (own << 1) | (own >> 1);
        uint64_t across = 0;
        if (r > 0) across |= reach[r - 1];
        if (r + 1 < reach.size()) across |= reach[r + 1];
        next |= HexCell::evenRow(int(r) + 1) ? across | (across >> 1) : across | (across << 1);
        next &= passRows_[r];
        reach[r] = next;
        return next != own;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t r = 0; r < reach.size(); ++r) grew |= grow(r);
        for (size_t r = reach.size(); r-- > 0;) grew |= grow(r);
        if (reach[goalRow] & goalBit) return true;
    }
    return false;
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

    // The costs by cell index are the grid's own.
    const int* cost = grid.cells().data();
    std::fill(state_.begin(), state_.end(), 0);
    open_.clear();

    // The open steps stay in the order they were first added and the scan for the smallest f
    // keeps the first of equals: the tie-break of the keyed set this replaces.
    const int from = indexOf(start);
    const int to = indexOf(goal);
    // The estimates toward this goal: on the battlefield the goal's row of the table.
    const double* toGoal = nullptr;
    if (width_ == MAP_W && height_ == MAP_H) {
        toGoal = fieldEstimates().h.data() + size_t(to) * FieldEstimates::N;
    } else {
        for (size_t i = 0; i < h_.size(); ++i) h_[i] = estimateIndex(int(i), to);
        toGoal = h_.data();
    }
    auto estimateTo = [toGoal](int cell) { return toGoal[cell]; };
    g_[size_t(from)] = 0;
    f_[size_t(from)] = estimateTo(from);
    parent_[size_t(from)] = -1;
    state_[size_t(from)] = OPEN;
    open_.push_back(from);

    bool reached = false;
    // The search runs nearly straight to a goal it can reach. One that takes longer may be
    // walled off: the flood over rows of bits tells at once, instead of the search opening the
    // whole region around the start to find that out. Either way the answer is the same.
    int pops = 0;
    while (!open_.empty()) {
        if (++pops == WALLED_OFF_CHECK) {
            std::fill(passRows_.begin(), passRows_.end(), 0);
            for (int x = 0, i = 0; x < width_; ++x)
                for (int y = 0; y < height_; ++y, ++i)
                    if (cost[i] < MAX_AVAILABLE && x < 64) passRows_[size_t(y)] |= uint64_t(1) << x;
            if (!connected(start, goal)) break;
        }
        size_t pick = 0;
        double best = 2147483647.0;
        for (size_t i = 0; i < open_.size(); ++i) {
            const double f = f_[size_t(open_[i])];
            if (f < best) {
                best = f;
                pick = i;
            }
        }
        const int cur = open_[pick];
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(pick));
        state_[size_t(cur)] = CLOSED;
        const int* around = &neighbors_[size_t(cur) * HEX_DIRS];
        for (int k = 0; k < HEX_DIRS && around[k] >= 0; ++k) {
            const int n = around[k];
            const int stepCost = cost[n];
            if (stepCost >= MAX_AVAILABLE || state_[size_t(n)] == CLOSED) continue;
            const int g = g_[size_t(cur)] + stepCost;
            if (state_[size_t(n)] == OPEN) {
                // Only a strictly cheaper way in changes an open step's parent.
                if (g_[size_t(n)] > g) {
                    parent_[size_t(n)] = cur;
                    g_[size_t(n)] = g;
                    f_[size_t(n)] = g + estimateTo(n);
                }
            } else {
                parent_[size_t(n)] = cur;
                g_[size_t(n)] = g;
                f_[size_t(n)] = g + estimateTo(n);
                state_[size_t(n)] = OPEN;
                open_.push_back(n);
            }
        }
        if (cur == to) {
            reached = true;
            break;
        }
    }

    result.status = PathResult::STATUS_OK;
    if (!reached) return result;  // walled off: an empty path
    int length = 0;
    for (int c = to; c >= 0; c = parent_[size_t(c)]) ++length;
    result.path.resize(size_t(length));
    for (int c = to, i = length - 1; c >= 0; c = parent_[size_t(c)], --i) result.path[size_t(i)] = cellAt(c);
    return result;
}

}  // namespace ch
