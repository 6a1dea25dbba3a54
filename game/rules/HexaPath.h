#pragma once
#include <array>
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
    static constexpr uint32_t EDGE = 0xffffffffu;
    // Cells by index, column by column as the grid holds them.
    int indexOf(HexCell c) const { return (c.x - 1) * height_ + (c.y - 1); }
    HexCell cellAt(int i) const { return HexCell{i / height_ + 1, i % height_ + 1}; }
    double estimateIndex(int cell, int goal) const;
    // Whether goal lies in start's walkable region: a flood over the grid's rows of bits.
    bool connected(const uint64_t* pass, HexCell start, HexCell goal);

    Log& log_;
    std::shared_ptr<const CostGrid> grid_;
    int width_ = 0;
    int height_ = 0;
    // The search's working sets by cell index, made by setMap and refilled by each search.
    struct Step {
        int g;
        int parent;
    };
    struct OpenStep {
        double f;
        int cell;
    };
    std::vector<Step> steps_;
    std::vector<double> h_;  // the estimates toward the goal, off the battlefield's table
    std::vector<uint32_t> visits_;  // each search's open and closed marks; one past the last cell: the edge
    uint32_t openMark_ = 0;
    const double* fieldTable_ = nullptr;  // the battlefield's table of estimates, when the grid is its size
    std::vector<OpenStep> open_;        // open cells in the order they were first added, n places
    // Six neighbours per cell (the edge past the last) and each index's cell: the battlefield's
    // shared tables, or this search's own for a grid of another size.
    const int* neighbors_ = nullptr;
    const HexCell* cells_ = nullptr;
    std::vector<int> ownNeighbors_;
    std::vector<HexCell> ownCells_;
    std::array<uint64_t, CostGrid::ROW_BITS_HEIGHT> reach_{};
};

}  // namespace ch
