#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/rules/HexaGrid.h"

namespace ch {

class Log;

// What a search returns. status STATUS_REFUSED: start or goal off the grid or impassable, no path.
// status STATUS_OK: the cells from start to goal, both included, each a neighbour of the next;
// empty when the goal can't be reached.
struct PathResult {
    static constexpr int STATUS_OK = 1;
    static constexpr int STATUS_REFUSED = -1;

    int status = STATUS_REFUSED;
    std::vector<HexCell> path;

    bool ok() const { return status == STATUS_OK; }
    bool found() const { return status == STATUS_OK && !path.empty(); }
};

// A* over the battle's cost grid. The estimate is the straight distance between cell centres in
// units of the hex side, which overestimates a free step (2.35 or 1.64 against a cost of 1): the
// search runs nearly greedy and may return a longer path than the shortest. The battle's move
// limits and the computer's comparisons count the path as it comes, so that is kept on purpose.
class HexaPath {
  public:
    explicit HexaPath(Log& log) : log_(log) {}
    virtual ~HexaPath() = default;

    // Keeps the grid for later searches when it is valid; otherwise logs "HexaPath error", keeps
    // no grid and returns false. Sharing the pointer keeps the table alive across HexaGrid::init.
    bool setMap(std::shared_ptr<const CostGrid> grid);

    // A search on the grid setMap kept.
    PathResult createPath(HexCell start, HexCell goal);
    // A search on another grid of the same size (the computer searches a copy of the field's).
    // Virtual so a test can hand the battle paths the field would never give.
    virtual PathResult createPath(const CostGrid& grid, HexCell start, HexCell goal);

    static double estimate(HexCell from, HexCell to);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::shared_ptr<const CostGrid>& grid() const { return grid_; }

  private:
    enum : unsigned char { UNSEEN = 0, OPEN = 1, CLOSED = 2 };
    // Cells by index, column by column as the grid holds them.
    int indexOf(HexCell c) const { return (c.x - 1) * height_ + (c.y - 1); }
    HexCell cellAt(int i) const { return HexCell{i / height_ + 1, i % height_ + 1}; }
    double estimateIndex(int cell, int goal) const;

    Log& log_;
    std::shared_ptr<const CostGrid> grid_;
    int width_ = 0;
    int height_ = 0;
    // The search's working sets by cell index, made by setMap and emptied by each search.
    std::vector<int> g_;
    std::vector<double> f_;
    std::vector<double> h_;  // the estimates toward the goal, off the battlefield's table
    std::vector<int> parent_;
    std::vector<unsigned char> state_;
    std::vector<int> open_;       // open cells in the order they were first added
    std::vector<int> neighbors_;  // six per cell, -1 past the last
    // Whether goal lies in start's walkable region: a flood over rows of bits, one bit a cell.
    bool connected(HexCell start, HexCell goal);
    std::vector<uint64_t> passRows_;  // walkable cells of each row (bit x - 1), for the costs as they stand
    std::vector<uint64_t> reach_;
};

}  // namespace ch
