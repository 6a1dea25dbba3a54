#pragma once
#include <memory>
#include <vector>

#include "game/battle/HexaGrid.h"
#include "game/battle/PathList.h"

namespace ch {

class Log;

// What a search returns. status STATUS_REFUSED: start or goal off the grid or impassable, no path.
// status STATUS_OK: path from start to goal, both included, each step the parent of the next;
// empty when the goal can't be reached.
struct PathResult {
    static constexpr int STATUS_OK = 1;
    static constexpr int STATUS_REFUSED = -1;

    int status = STATUS_REFUSED;
    std::vector<PathStepPtr> path;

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

    // Virtual so a test can hand the battle paths the field would never give.
    virtual PathResult createPath(HexCell start, HexCell goal);
    // A fresh step for a cell with h toward the goal of the search under way.
    PathStepPtr createStepObject(HexCell cell) const;

    static double estimate(HexCell from, HexCell to);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::shared_ptr<const CostGrid>& grid() const { return grid_; }

  private:
    Log& log_;
    std::shared_ptr<const CostGrid> grid_;
    int width_ = 0;
    int height_ = 0;
    HexCell goal_;
    PathList openList_;
    PathList closeList_;
};

}  // namespace ch
