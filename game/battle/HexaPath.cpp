/*
 * Finds a route over a cost grid. setMap checks and keeps the grid; createPath then works outwards
 * from the start, moving the open step with the smallest f to the closed list until the goal
 * itself is moved. Both lists and goal_ are members reused by each search, so one object can run
 * only one search at a time.
 */
#include "game/battle/HexaPath.h"

#include <cmath>

#include "engine/Log.h"

namespace ch {

bool HexaPath::setMap(std::shared_ptr<const CostGrid> grid) {
    bool valid = grid && grid->width() >= 1 && grid->height() >= 1;
    if (valid) {
        for (const auto& col : grid->columns())
            if (static_cast<int>(col.size()) != grid->height()) valid = false;
    }
    if (!valid) {
        log_.line("HexaPath error");
        grid_.reset();
        // With no grid and size 0, createPath refuses each request until setMap is given a valid
        // grid.
        width_ = height_ = 0;
        return false;
    }
    grid_ = std::move(grid);
    width_ = grid_->width();
    height_ = grid_->height();
    return true;
}

double HexaPath::estimate(HexCell from, HexCell to) {
    const FieldPoint a = HexaGrid::getCellCenter(from);
    const FieldPoint b = HexaGrid::getCellCenter(to);
    return std::hypot(a.x - b.x, a.y - b.y) / HexaGrid::getLength();
}

PathStepPtr HexaPath::createStepObject(HexCell cell) const {
    auto step = std::make_shared<PathStep>();
    step->coords = cell;
    step->g = 0;
    step->h = estimate(cell, goal_);
    step->f = step->h;
    step->key = cell.pathKey();
    return step;
}

PathResult HexaPath::createPath(HexCell start, HexCell goal) {
    PathResult result;
    if (!grid_ || !start.inside(width_, height_) || !goal.inside(width_, height_)) return result;
    const CostGrid& grid = *grid_;
    if (grid.get(start) >= MAX_AVAILABLE || grid.get(goal) >= MAX_AVAILABLE) return result;

    openList_.clear();
    closeList_.clear();
    // Must be set before the first createStepObject call, which measures h toward goal_.
    goal_ = goal;
    openList_.addElement(createStepObject(start));

    PathStepPtr goalStep;
    while (openList_.numChildren() > 0) {
        PathStepPtr cur = openList_.getElementWithMinF();
        const HexNeighbors around = hexNeighbors(cur->coords, width_, height_);
        openList_.removeElement(cur);
        closeList_.addElement(cur);
        for (const HexCell& n : around) {
            const int cost = grid.get(n);
            if (cost >= MAX_AVAILABLE) continue;
            const std::string key = n.pathKey();
            // A closed cell is never reopened, even by a cheaper way in; as the estimate can
            // exceed the true cost, a longer route may be kept.
            if (closeList_.hasKey(key)) continue;
            // The cost is that of the cell entered, so the start's own is not counted: two steps
            // into cells of cost 1 give g = 2.
            const int g = cur->g + cost;
            if (PathStepPtr known = openList_.getByKey(key)) {
                // Only a strictly cheaper way in changes an open step's parent.
                if (known->g > g) {
                    known->parent = cur;
                    known->g = g;
                    known->h = estimate(n, goal);
                    known->f = known->g + known->h;
                    openList_.updateElement(known);
                }
            } else {
                PathStepPtr next = createStepObject(n);
                next->parent = cur;
                next->g = g;
                next->f = next->g + next->h;
                openList_.addElement(next);
            }
        }
        // The goal counts only once taken from the open list; until then a cheaper parent may
        // still replace its first one.
        if (cur->coords == goal) {
            goalStep = cur;
            break;
        }
    }

    result.status = PathResult::STATUS_OK;
    if (!goalStep) return result;  // walled off: an empty path
    std::vector<PathStepPtr> back;
    for (PathStepPtr s = goalStep; s; s = s->parent) back.push_back(s);
    result.path.assign(back.rbegin(), back.rend());
    return result;
}

}  // namespace ch
