// The computer opponent: one decision for the current stack, made at once from what the field
// shows. It only sets the target cell and the path and starts an animation; the frame loop and
// the combat rules carry the decision out.
#include "game/rules/BattleAI.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Random.h"
#include "game/rules/BattleState.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

namespace {

constexpr size_t LONGEST_PATH = 99;   // 11 x 9 cells: no path is longer
constexpr double SUMMON_ABOVE = 0.3;  // the overlord summons with chance 0.7

bool fliesOrHops(const ItemUnit& u) {
    return u.type == "fly"sv || u.type == "teleport"sv;
}

size_t cellsOf(double speed) {
    return speed > 0 ? static_cast<size_t>(speed) : 0;
}

}  // namespace

bool BattleState::obstacleAt(HexCell cell) const {
    return std::any_of(obstacles_.begin(), obstacles_.end(),
                       [&](const Obstacle& o) { return o.cell == cell; });
}

void BattleState::computerTurn() {
    // A walk that ends on a friend lowers speed and decides again; speed stops at 2, so this ends.
    while (computerDecide()) {
    }
}

bool BattleState::computerDecide() {
    if (!current_ || battleOver_) return false;
    const UnitPtr self = current_;
    ItemUnit& c = *self;
    HexCell from = HexaGrid::getCellByCoords(c.x, c.y);
    if (!from) from = cellOf(c);
    CostGrid& grid = costGridMut();

    c.shoot = false;
    if (c.count == 0 || !computerControls(c)) {
        endTurn();
        return false;
    }

    // ---- a shooter
    if (c.arrow > 0) {
        std::vector<UnitPtr> foes;
        for (const UnitPtr& u : turnList_)
            if (!u->dead && hostile(*u, c)) foes.push_back(u);
        if (c.nick == "pumpkin"sv && !foes.empty()) {
            // Its blow is a wave over every foe; it spends no shot.
            attacking_ = true;
            c.setAct("ATTACK");
            return false;
        }
        c.shoot = !enemyNextTo(c, true);
        UnitPtr priestChoice, mageChoice, shooterChoice, fallback;
        bool flierSeen = false;
        if (c.shoot) {
            // A later stack of the list, the slower, replaces an earlier one of the same choice.
            for (const UnitPtr& e : foes) {
                if (e->arrow > 0) {
                    if (e->type == "priest"sv && c.type == "archer"sv)
                        priestChoice = e;
                    else if (e->type == "mage"sv && c.type == "mage"sv)
                        mageChoice = e;
                    else
                        shooterChoice = e;
                }
                if (e->type == "fly"sv) flierSeen = true;
                if (!flierSeen || e->type == "fly"sv) fallback = e;
            }
        }
        if (c.type == "priest"sv) {
            UnitPtr wounded;
            int lacking = 0;
            for (const UnitPtr& u : turnList_) {
                if (u->dead || hostile(*u, c) || !isWounded(u.get())) continue;
                const int lack = u->countMax - u->count;
                if (!wounded || lack > lacking) {
                    wounded = u;
                    lacking = lack;
                }
            }
            if (wounded) {
                // Heals even with an enemy beside it; the frame loop fires the heal.
                targetCell_ = cellOf(*wounded);
                c.shoot = true;
                return false;
            }
        }
        if (c.shoot) {
            const UnitPtr aim = priestChoice    ? priestChoice
                                : mageChoice    ? mageChoice
                                : shooterChoice ? shooterChoice
                                                : fallback;
            if (aim) {
                targetCell_ = cellOf(*aim);
                return false;
            }
            c.shoot = false;  // nobody left to shoot at
        }
        targetCell_ = HexCell::none();
    }

    // ---- a shooter with an enemy beside it first looks for a place to shoot from
    if (c.arrow > 0 && !c.shoot && c.findArcher) {
        if (std::optional<PathResult> walk = findArcherPath()) {
            startMove(std::move(*walk), HexCell::none(), false);
            return false;
        }
    }

    // ---- the overlord calls its minions
    if (c.nick == "overlord"sv) {
        const double r = services_.random.next();
        if (r > SUMMON_ABOVE && c.countSummoning > 0) {
            --c.countSummoning;
            c.setAct("SUMMONING");
            return false;
        }
    }

    // ---- the enemy to strike: the shortest path, the earlier in the list on a tie; a
    // teleporter takes the last it can reach unless one with shots comes first
    const bool teleporter = c.type == "teleport"sv;
    size_t best = LONGEST_PATH;
    UnitPtr target;
    UnitPtr looked;
    std::optional<PathResult> plan;
    const std::vector<UnitPtr> list = turnList_;
    for (const UnitPtr& e : list) {
        if (e->dead || !hostile(*e, c) || e->count <= 0) continue;
        looked = e;
        prepareGrid();
        grid.set(from, CELL_EMPTY);
        grid.set(cellOf(*e), CELL_EMPTY);
        PathResult p = services_.paths.createPath(from, cellOf(*e));
        if (!p.found() || p.path.size() >= best) continue;
        plan = std::move(p);
        target = e;
        if (teleporter) {
            if (e->arrow > 0) break;
        } else {
            best = plan->path.size();
        }
    }
    markedCell_ = HexCell::none();
    if (!teleporter && target)
        markedCell_ = cellOf(*target);
    else if (looked)
        markedCell_ = cellOf(*looked);
    if (markedCell_) grid.set(markedCell_, CELL_BUSY);

    if (!plan || !target) {
        defendStack();
        return false;
    }
    PathResult path = std::move(*plan);
    const HexCell aim = cellOf(*target);

    // ---- out of reach
    if (static_cast<double>(path.path.size()) > c.speed + 2) {
        if (teleporter) {
            c.setAct("STAY");
            grid.set(markedCell_, CELL_EMPTY);
            markedCell_ = HexCell::none();
            path_.reset();
            targetCell_ = HexCell::none();
            c.defense += 2;
            hooks_.showEffect("shield", c);
            pendingEnd_ = true;
            return false;
        }
        path.path.resize(std::min(path.path.size(), cellsOf(c.speed) + 1));
        startMove(std::move(path));
        return computerWalkEnd(c);
    }

    // ---- in reach
    targetCell_ = aim;
    if (fliesOrHops(c)) {
        std::optional<PathResult> hop;
        if (path.path.size() > 2) {
            for (const HexCell& n : hexNeighbors(aim, MAP_W, MAP_H)) {
                const int frame = cellFrame(n);
                if (frame != HEX_EMPTY && frame != HEX_MOVE) continue;
                PathResult q = services_.paths.createPath(from, n);
                if (q.found() && static_cast<double>(q.path.size()) < c.speed) {
                    hop = teleporter ? teleportPath(q, false) : std::move(q);
                    break;
                }
            }
            if (!hop) {
                path.path.pop_back();
                PathResult q = services_.paths.createPath(from, path.path.back()->coords);
                if (!teleporter) {
                    if (q.found()) hop = std::move(q);
                } else if (q.found() && q.path.size() > 2) {
                    hop = teleportPath(q, false);
                } else {
                    // It turns and raises its weapon, but with nowhere to go it defends instead.
                    startAttack();
                }
            }
        } else {
            path.path.pop_back();
            if (teleporter) {
                startAttack();
                return false;
            }
            hop = std::move(path);
        }
        if (hop && hop->path.size() > 1) {
            startMove(std::move(*hop), aim);
        } else if (hop && hop->path.size() == 1) {
            startAttack();
        } else {
            grid.set(markedCell_, CELL_EMPTY);
            defendStack();
        }
        return false;
    }
    // A walker stops on the cell before its target; a neighbour gives a walk of no steps.
    path.path.pop_back();
    startMove(std::move(path), aim);
    return computerWalkEnd(c);
}

bool BattleState::computerWalkEnd(ItemUnit& c) {
    if (!path_ || path_->path.empty()) {
        defendStack();
        return false;
    }
    const HexCell last = path_->path.back()->coords;
    const UnitPtr there = unitAt(last);
    const bool friendThere = there && there.get() != &c && !hostile(*there, c);
    if (!friendThere && !obstacleAt(last)) return false;
    if (friendThere) c.setAct("STAY");
    if (c.speed > 2) {
        // Lowered until the next round restores it.
        c.speed -= 1;
        targetCell_ = HexCell::none();
        path_.reset();
        moving_ = false;
        return true;
    }
    costGridMut().set(markedCell_, CELL_EMPTY);
    defendStack();
    return false;
}

std::optional<PathResult> BattleState::findArcherPath() {
    if (!current_) return std::nullopt;
    ItemUnit& c = *current_;
    HexCell from = HexaGrid::getCellByCoords(c.x, c.y);
    if (!from) from = cellOf(c);
    CostGrid& grid = costGridMut();
    std::optional<PathResult> result;
    UnitPtr looked;
    const std::vector<UnitPtr> list = turnList_;
    for (const UnitPtr& e : list) {
        if (e->dead || !hostile(*e, c)) continue;
        blockOccupiedCells();
        grid.set(from, CELL_EMPTY);
        grid.set(cellOf(*e), CELL_EMPTY);
        looked = e;
        if (e->count <= 0) continue;
        PathResult p = services_.paths.createPath(from, cellOf(*e));
        if (!p.found()) continue;
        const size_t n = p.path.size();
        if (n > 5) {
            p.path.resize(c.speed > 2 ? 4 : 3);
            result = std::move(p);
            break;
        }
        if (n >= 3) p.path.resize(2);
        result = std::move(p);
    }
    if (!looked) return std::nullopt;
    // Without a path the last enemy looked at decides, and its cell is always taken.
    const HexCell end = result ? result->path.back()->coords : cellOf(*looked);
    if (obstacleAt(end) || unitAt(end)) {
        c.findArcher = false;
        return std::nullopt;
    }
    grid.set(end, CELL_BUSY);
    markedCell_ = end;
    return result;
}

}  // namespace ch
