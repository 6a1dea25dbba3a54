// The orders that act on the current stack: taps, moves, strikes, defending. The player's input,
// the computer and network messages all come through here.
#include <algorithm>

#include "engine/Log.h"
#include "game/rules/BattleState.h"

namespace ch {

namespace {

}  // namespace

// `current_` is tested before playerCommands reads it, so that order has to stay.
bool BattleState::mayTap() const {
    return !battleOver_ && !pause_ && pauseDelay_ <= 0 && !spellArmed_ && !moving_ && current_ &&
           !attacking_ && playerCommands(*current_);
}

// Returns true when the tap became an order. Past the gate, even a refused tap has already
// prepared the grid again and cleared targetCell_.
bool BattleState::tapCell(HexCell cell, HexCell attackFrom) {
    if (!mayTap()) return false;
    ItemUnit& u = *current_;
    const HexCell from = cellOf(u);
    prepareGrid();
    costGridMut().set(from, CELL_EMPTY);
    targetCell_ = HexCell::none();
    if (!cell.onField()) return false;

    if (cell == from) {
        // A wounded priest heals itself with a shot, wherever the enemies stand.
        if (u.type == UnitType::Priest && isWounded(&u) && u.arrow > 0) {
            // No attack is started here: the tap only leaves the target and the shoot flag set.
            targetCell_ = from;
            targetList_ = {current_};
            u.shoot = true;
            return true;
        }
        return false;
    }
    if (obstacleAt(cell))
        return false;
    // With actAttack set, an occupied cell falls through to orderMove, which takes only cells
    // listed in arPath.
    if (UnitPtr other = unitAt(cell, true); other && !u.actAttack) {
        if (hostile(u, *other) || u.type == UnitType::Priest) return orderAttack(cell, attackFrom);
        return false;
    }
    return orderMove(cell);
}

// Tries the ways to act in a fixed order: a shot, a blow after the stack has walked, a blow from
// the given cell, and last the touch rule. The first that applies settles the result.
bool BattleState::orderAttack(HexCell cell, HexCell attackFrom) {
    ItemUnit& u = *current_;
    const HexCell from = cellOf(u);
    UnitPtr target = unitAt(cell, true);
    if (!target || attacking_) return false;
    const bool friendly = !hostile(u, *target);
    if (friendly && !isWounded(target.get())) return false;  // a priest never treats the unhurt
    if (u.arrow > 0 && !enemyNextTo(u, true)) {
        targetCell_ = cell;  // the frame loop fires
        return true;
    }
    if (u.went) {
        // A stack that already went can't walk again, so only a neighbouring target will do and
        // attackFrom is ignored.
        if (!hexAdjacent(from, cell)) return false;
        targetCell_ = cell;
        startAttack();
        return true;
    }
    if (attackFrom.onField()) {
        if (attackFrom == from) {
            targetCell_ = cell;
            startAttack();
            return true;
        }
        const bool blockedCell =
            unitAt(attackFrom) || obstacleAt(attackFrom);
        if (blockedCell) return false;
        PathResult p = services_.paths.createPath(from, attackFrom);
        // The path counts the stack's own cell, hence + 1: speed 4 allows 5 cells, which is 4
        // steps.
        if (!p.found() || static_cast<double>(p.path.size()) > u.speed + 1) return false;
        targetCell_ = cell;
        if (u.type == UnitType::Teleport) {
            PathResult hop = teleportPath(p, true);
            if (hop.path.size() <= 1)
                startAttack();
            else
                startMove(std::move(hop), cell);
        } else {
            startMove(std::move(p), cell);
        }
        return true;
    }
    // The touch rule: walk to the cell before the target.
    costGridMut().set(cell, CELL_EMPTY);
    // The target's cell was just opened so that the search can end on it. The path now holds both
    // the stack's cell and the target's, hence + 2 below: with speed 4, 6 cells are the start, 4
    // steps and the target.
    PathResult p = services_.paths.createPath(from, cell);
    if (!p.found() || static_cast<double>(p.path.size()) > u.speed + 2) return false;
    if (p.path.size() > 2) {
        // The way round a taken cell before the target is held to the same reach.
        replanPath(p, from, cell);
        if (!p.found() || static_cast<double>(p.path.size()) > u.speed + 2) return false;
    }
    targetCell_ = cell;
    if (u.type == UnitType::Teleport) {
        if (p.path.size() > 2)
            startMove(teleportPath(p, true), cell);
        else
            startAttack();
        return true;
    }
    // The target's cell comes off, so the walk stops beside it; for a neighbour only the stack's
    // own cell is left.
    p.path.pop_back();
    startMove(std::move(p), cell);
    return true;
}

bool BattleState::orderMove(HexCell cell) {
    ItemUnit& u = *current_;
    if (moving_ || u.went) return false;
    // arPath alone decides the reach: unlike orderAttack, no path length is compared with speed
    // here.
    if (std::find(u.arPath.begin(), u.arPath.end(), cell) == u.arPath.end()) return false;
    PathResult p = services_.paths.createPath(cellOf(u), cell);
    if (!p.found()) return false;
    if (u.type == UnitType::Teleport)
        startMove(teleportPath(p, false));
    else
        startMove(std::move(p));
    return true;
}

// Marks a taken cell before the goal busy and searches again, until that cell is free, the path
// fails or it has fewer than 3 cells. With 2 cells, the one before the goal is the stack's own.
void BattleState::replanPath(PathResult& path, HexCell start, HexCell goal) {
    for (int guard = 0; guard < MAP_W * MAP_H && path.ok() && path.path.size() >= 3; ++guard) {
        const HexCell before = path.path[path.path.size() - 2];
        const bool taken = unitAt(before) || obstacleAt(before);
        if (!taken) return;
        costGridMut().set(before, CELL_BUSY);
        path = services_.paths.createPath(start, goal);
    }
}

// Cuts a path down to its start and one landing cell. Off the desktop an attack lands one cell
// short: of 4 cells, indexes 0 and 2 stay. On the desktop a player's stack does so only when the
// last cell is taken.
PathResult BattleState::teleportPath(const PathResult& path, bool attack) const {
    PathResult out;
    out.status = PathResult::STATUS_OK;
    if (path.path.empty()) return out;
    const size_t n = path.path.size();
    size_t dest = n - 1;
    if (!setup_.desktop) {
        if (attack && n >= 2) dest = n - 2;
    } else if (!(current_ && computerControls(*current_)) && n >= 2) {
        const HexCell last = path.path[n - 1];
        const bool taken = unitAt(last) || obstacleAt(last);
        if (taken) dest = n - 2;
    }
    out.path.push_back(path.path.front());
    if (dest > 0) out.path.push_back(path.path[dest]);
    return out;
}

void BattleState::startMove(PathResult path, HexCell target, bool run) {
    if (!current_) return;
    targetCell_ = target;
    // Set before the message is built, which reads the last cell from path_.
    path_ = std::move(path);
    moving_ = true;
    if (!path_->path.empty()) {
        const ItemUnit& u = *current_;
        const int* slot = std::get_if<int>(&u.multID);
        netSend([&] {
            return "r" + std::to_string(slot ? *slot : 0) + ":" + path_->path.back().id() + ":" +
                   (u.type == UnitType::Teleport ? "TP" : "RUN") + ":" + (target ? "1" : "0");
        });
    }
    setCurrentCell(HEX_MOVE);
    if (current_->type == UnitType::Teleport) {
        current_->setAct(Anim::Tp);
        hooks_.playSound("teleport", 0);
    } else if (run) {
        current_->setAct(Anim::Run);
    }
}

void BattleState::aimShot(HexCell target) {
    targetCell_ = target;
}

bool BattleState::clickDefense() {
    if (moving_ || attacking_ || battleOver_) return false;
    if (!current_ || !playerCommands(*current_)) return false;
    if (isNetwork()) {
        // The end-turn button: one press a second at most, and only on this device's turn.
        if (timeEnableDefense_ < 1000) return false;
        // Zeroed before the ally check, so a press refused there starts the wait over too.
        timeEnableDefense_ = 0;
        if (!current_->ally) return false;
        endMultTurn(false);
        return true;
    }
    if (pause_) return false;
    current_->defense += 2;
    hooks_.showEffect("shield", *current_);
    hooks_.playSound("click_approve", 0);
    endTurn();
    return true;
}

}  // namespace ch
