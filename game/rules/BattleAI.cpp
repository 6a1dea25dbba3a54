// The computer opponent's choosers. Each looks at the stack's situation and either makes the
// order or leaves the decision to the next; the order says everything apply needs.
#include "game/rules/BattleAI.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "engine/Random.h"
#include "game/rules/GridBits.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

namespace {

constexpr size_t LONGEST_PATH = 99;   // 11 x 9 cells: no path is longer
constexpr double SUMMON_ABOVE = 0.3;  // the overlord summons with chance 0.7

size_t cellsOf(double speed) {
    return speed > 0 ? static_cast<size_t>(speed) : 0;
}

// An enemy the computer may go for, and the fewest cells a path to it can have.
struct Candidate {
    const ItemUnit* unit;
    size_t order;  // place among the enemies looked at
    int steps;     // no path is shorter than steps + 1 cells
    size_t grid;   // a flier's or teleporter's: the kept grid it is searched on
};

// The enemies looked at, in list order: a handful, kept without allocating.
class Candidates {
  public:
    void add(const Candidate& c) {
        if (count_ < few_.size())
            few_[count_++] = c;
        else
            addMany(c);
    }
    size_t size() const { return count_; }
    Candidate* list() { return many_.empty() ? few_.data() : many_.data(); }

  private:
    // Past the handful: kept apart, so the common add stays a store.
    [[gnu::noinline]] void addMany(const Candidate& c) {
        if (many_.empty()) many_.assign(few_.begin(), few_.end());
        many_.push_back(c);
        ++count_;
    }
    std::array<Candidate, 64> few_;
    std::vector<Candidate> many_;
    size_t count_ = 0;
};

// The enemy with the shortest path, the earlier in the list on a tie, and that path; null when
// none is reached. The enemies are searched nearest first (sorting them in place), so the search
// stops once none left can be nearer.
template <class Search>
const ItemUnit* nearestReached(Candidates& enemies, std::optional<PathResult>& plan, Search&& search) {
    Candidate* list = enemies.list();
    const size_t count = enemies.size();
    for (size_t i = 1; i < count; ++i) {
        const Candidate c = list[i];
        size_t j = i;
        for (; j > 0 && c.steps < list[j - 1].steps; --j) list[j] = list[j - 1];
        list[j] = c;
    }
    const ItemUnit* target = nullptr;
    size_t best = LONGEST_PATH;
    size_t bestOrder = 0;
    for (size_t i = 0; i < count; ++i) {
        const Candidate& c = list[i];
        const size_t least = size_t(c.steps) + 1;
        if (least > best || (least == best && c.order > bestOrder)) break;  // sorted: none after beats it
        PathResult p = search(c);
        if (!p.found()) continue;
        const size_t n = p.path.size();
        const bool better = n < best || (target && n == best && c.order < bestOrder);
        if (!better) continue;
        best = n;
        bestOrder = c.order;
        plan = std::move(p);
        target = c.unit;
    }
    return target;
}

}  // namespace

// The decision under way: the view, and the copies its searches and draws change.
struct BattleAI::Turn {
    const BattleView& view;
    const ItemUnit& self;
    HexCell from;     // where the stack stands, by its picture
    CostGrid& grid;   // the searches' copy of the field's cost grid
    Random random;    // a copy of the battle's source, drawn ahead
    double speed;     // lowered by each walk given up
    bool findPlace;   // a blocked shooter still looks for a place to shoot from
    HexCell marked;   // BattleState::markedCell as the searches leave it
    // What the choosers leave for the plan on the way; the order takes it when it is made.
    struct Left {
        int slowdowns = 0;
        bool calledOff = false;
        int rolls = 0;
        bool noPlace = false;
    } plan;
    bool gridCopied = false;

    // The field's grid is copied once a chooser needs it: a shot or a heal changes no cell.
    void copyGrid() {
        if (gridCopied) return;
        grid = view.costGrid();
        gridCopied = true;
    }

    // Whether a cell's frame is free or in reach; a walk called off left the move mark on the
    // stack's cell.
    bool frameOpen(HexCell c) const {
        return (plan.calledOff && c == BattleState::cellOf(self)) || view.cellFrameOpen(c);
    }
    // The order of a kind; decide adds what the choosers left.
    BattleOrder order(OrderKind kind, HexCell cell = HexCell::none()) const {
        return BattleOrder::planned(kind, cell, {});
    }
    // The same with a walk: its steps are moved into the order.
    BattleOrder order(OrderKind kind, HexCell cell, PathResult&& path) const {
        BattleOrder o = order(kind, cell);
        o.plan->path = std::move(path.path);
        return o;
    }
};

PathResult BattleAI::search(const Turn& t, HexCell to) {
    return search_.createPath(t.grid, t.from, to);
}

BattleOrder BattleAI::decide(const BattleView& view) {
    if (!view.current()) return BattleOrder::planned(OrderKind::EndTurn, HexCell::none(), {});
    const ItemUnit& c = *view.current();
    Turn t{view, c, standingCell(c), grid_, view.randomSource(), c.speed, c.findArcher, view.markedCell(), {}};
    if (c.count == 0 || !view.computerControls(c)) return t.order(OrderKind::EndTurn);
    // A walk that ends on a friend lowers speed and decides again; speed stops at 2, so this ends.
    std::optional<BattleOrder> o;
    while (!(o = decideOnce(t))) {
    }
    // What the searches left: the marked cell, and every grid cell they changed.
    ComputerPlan& p = *o->plan;
    p.slowdowns = t.plan.slowdowns;
    p.calledOff = t.plan.calledOff;
    p.rolls = t.plan.rolls;
    p.noPlace = t.plan.noPlace;
    p.marked = t.marked;
    if (!t.gridCopied) return std::move(*o);
    p.grid = std::move(marks_);
    p.grid.clear();
    const std::vector<int>& before = view.costGrid().cells();
    const std::vector<int>& after = t.grid.cells();
    const int h = t.grid.height();
    const int* was = before.data();
    const int* now = after.data();
    const size_t n = std::min(after.size(), before.size());
    // Column by column, as the grid keeps its values; on the field the changed cells are found
    // first, so the list is made at its size, and the cells come in order, so each one's column
    // is counted on from the last one's instead of divided out.
    if (n <= 128) {
        IndexBits changed = valuesDiffer(was, now, int(n));
        p.grid.resize(size_t(std::popcount(changed[0]) + std::popcount(changed[1])));
        auto* out = p.grid.data();
        int x = 1;
        int columnStart = 0;
        for (size_t w = 0; w < changed.size(); ++w) {
            for (; changed[w]; changed[w] &= changed[w] - 1) {
                const int i = int(w * 64) + std::countr_zero(changed[w]);
                while (i >= columnStart + h) {
                    columnStart += h;
                    ++x;
                }
                *out++ = {HexCell{x, i - columnStart + 1}, now[i]};
            }
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            if (now[i] != was[i]) p.grid.emplace_back(HexCell{int(i) / h + 1, int(i) % h + 1}, now[i]);
    }
    return std::move(*o);
}

std::optional<BattleOrder> BattleAI::decideOnce(Turn& t) {
    const ItemUnit& c = t.self;
    if (c.arrow > 0) {
        if (auto o = pumpkin(t)) return o;
        if (auto o = priest(t)) return o;
        if (auto o = shooter(t)) return o;
    }
    t.copyGrid();
    // A shooter with an enemy beside it first looks for a place to shoot from.
    if (c.arrow > 0 && t.findPlace)
        if (auto o = placeToShootFrom(t)) return o;
    if (auto o = overlord(t)) return o;

    PathResult path;
    HexCell aim;
    if (!chooseTarget(t, path, aim)) return t.order(OrderKind::Defend);

    // ---- out of reach
    if (static_cast<double>(path.path.size()) > t.speed + 2) {
        if (c.type == UnitType::Teleport) {
            t.grid.set(t.marked, CELL_EMPTY);
            t.marked = HexCell::none();
            return t.order(OrderKind::Guard);
        }
        path.path.resize(std::min(path.path.size(), cellsOf(t.speed) + 1));
        const HexCell end = path.path.back();
        return walkEnd(t, t.order(OrderKind::Move, end, std::move(path)));
    }
    // ---- in reach
    if (c.type == UnitType::Teleport) return teleporter(t, std::move(path), aim);
    if (c.type == UnitType::Fly) return flier(t, std::move(path), aim);
    return walker(t, std::move(path), aim);
}

std::optional<BattleOrder> BattleAI::pumpkin(Turn& t) {
    // Its blow is a wave over every foe; it spends no shot.
    if (t.self.nick != "pumpkin"sv) return std::nullopt;
    for (const UnitPtr& u : t.view.turnList())
        if (!u->dead && BattleState::hostile(*u, t.self)) return t.order(OrderKind::Wave);
    return std::nullopt;
}

std::optional<BattleOrder> BattleAI::priest(Turn& t) {
    // The most wounded friend, even with an enemy beside it; the frame loop fires the heal.
    if (t.self.type != UnitType::Priest) return std::nullopt;
    const ItemUnit* wounded = nullptr;
    int lacking = 0;
    for (const UnitPtr& u : t.view.turnList()) {
        if (u->dead || BattleState::hostile(*u, t.self) || !BattleState::isWounded(u.get())) continue;
        const int lack = u->countMax - u->count;
        if (!wounded || lack > lacking) {
            wounded = u.get();
            lacking = lack;
        }
    }
    if (!wounded) return std::nullopt;
    BattleOrder o = t.order(OrderKind::Act, BattleState::cellOf(*wounded));
    o.plan->shoot = true;
    return o;
}

std::optional<BattleOrder> BattleAI::shooter(Turn& t) {
    const ItemUnit& c = t.self;
    if (t.view.enemyNextTo(c, true)) return std::nullopt;
    // A later stack of the list, the slower, replaces an earlier one of the same choice.
    const ItemUnit *priestChoice = nullptr, *mageChoice = nullptr, *shooterChoice = nullptr, *fallback = nullptr;
    bool flierSeen = false;
    for (const UnitPtr& e : t.view.turnList()) {
        if (e->dead || !BattleState::hostile(*e, c)) continue;
        if (e->arrow > 0) {
            if (e->type == UnitType::Priest && c.type == UnitType::Archer)
                priestChoice = e.get();
            else if (e->type == UnitType::Mage && c.type == UnitType::Mage)
                mageChoice = e.get();
            else
                shooterChoice = e.get();
        }
        if (e->type == UnitType::Fly) flierSeen = true;
        if (!flierSeen || e->type == UnitType::Fly) fallback = e.get();
    }
    const ItemUnit* aim = priestChoice    ? priestChoice
                          : mageChoice    ? mageChoice
                          : shooterChoice ? shooterChoice
                                          : fallback;
    if (!aim) return std::nullopt;  // nobody left to shoot at
    BattleOrder o = t.order(OrderKind::Act, BattleState::cellOf(*aim));
    o.plan->shoot = true;
    return o;
}

std::optional<BattleOrder> BattleAI::placeToShootFrom(Turn& t) {
    const BattleView& v = t.view;
    std::optional<PathResult> result;
    const ItemUnit* looked = nullptr;
    for (const UnitPtr& e : v.turnList()) {
        if (e->dead || !BattleState::hostile(*e, t.self)) continue;
        v.blockOccupiedCells(t.grid);
        t.grid.set(t.from, CELL_EMPTY);
        t.grid.set(BattleState::cellOf(*e), CELL_EMPTY);
        looked = e.get();
        if (e->count <= 0) continue;
        PathResult p = search(t, BattleState::cellOf(*e));
        if (!p.found()) continue;
        const size_t n = p.path.size();
        if (n > 5) {
            p.path.resize(t.speed > 2 ? 4 : 3);
            result = std::move(p);
            break;
        }
        if (n >= 3) p.path.resize(2);
        result = std::move(p);
    }
    if (!looked) return std::nullopt;
    // Without a path the last enemy looked at decides, and its cell is always taken.
    const HexCell end = result ? result->path.back() : BattleState::cellOf(*looked);
    if (v.obstacleAt(end) || v.unitAt(end)) {
        t.findPlace = false;
        t.plan.noPlace = true;
        return std::nullopt;
    }
    t.grid.set(end, CELL_BUSY);
    t.marked = end;
    if (!result) return std::nullopt;
    BattleOrder o = t.order(OrderKind::Move, end, std::move(*result));
    o.plan->run = false;
    return o;
}

std::optional<BattleOrder> BattleAI::overlord(Turn& t) {
    // It calls its minions.
    if (t.self.nick != "overlord"sv) return std::nullopt;
    const double r = t.random.next();
    ++t.plan.rolls;
    if (r > SUMMON_ABOVE && t.self.countSummoning > 0) return t.order(OrderKind::Summon);
    return std::nullopt;
}

bool BattleAI::chooseTarget(Turn& t, PathResult& path, HexCell& aim) {
    // The shortest path, the earlier in the list on a tie; a teleporter takes the last it can
    // reach unless one with shots comes first.
    const BattleView& v = t.view;
    const ItemUnit* target = nullptr;
    const ItemUnit* looked = nullptr;
    std::optional<PathResult> plan;
    Candidates enemies;
    if (passesOver(t.self.type)) {
        // A flier's or teleporter's preparation of the grid depends on what the last one left:
        // the grid each enemy is searched on is kept, and the enemies searched in an order that
        // makes most searches needless.
        const bool teleporter = t.self.type == UnitType::Teleport;
        const IndexBits foes = v.foeCells();
        // Once the preparations clear nothing more, each enemy's grid is the one before: the grid
        // tells by its change count, and the enemies share the copy.
        size_t kept = 0;
        uint64_t keptChanges = 0;
        for (const UnitPtr& e : v.turnList()) {
            if (e->dead || !BattleState::hostile(*e, t.self) || e->count <= 0) continue;
            looked = e.get();
            const HexCell cell = BattleState::cellOf(*e);
            v.prepareGridOver(t.grid, foes);
            t.grid.set(t.from, CELL_EMPTY);
            t.grid.set(cell, CELL_EMPTY);
            if (teleporter && e->arrow > 0) {
                // The first one with shots it can reach is its target, whatever came before.
                PathResult p = search(t, cell);
                if (!p.found() || p.path.size() >= LONGEST_PATH) continue;
                plan = std::move(p);
                target = e.get();
                break;
            }
            if (kept == 0 || t.grid.changes() != keptChanges) {
                if (grids_.size() <= kept) grids_.emplace_back();
                grids_[kept++] = t.grid;
                keptChanges = t.grid.changes();
            }
            enemies.add(Candidate{e.get(), enemies.size(), hexDistance(t.from, cell), kept - 1});
        }
        if (teleporter) {
            // Without one with shots: the last it can reach.
            for (size_t i = enemies.size(); !target && i-- > 0;) {
                const Candidate& c = enemies.list()[i];
                PathResult p = search_.createPath(grids_[c.grid], t.from, BattleState::cellOf(*c.unit));
                if (!p.found() || p.path.size() >= LONGEST_PATH) continue;
                plan = std::move(p);
                target = c.unit;
            }
        }
    } else {
        // A walker's grid is the same prepared grid for every enemy, with its own cell and the
        // enemy's freed: the enemies may be searched nearest first, which makes most searches
        // needless, and the grid left as the enemy last in the list leaves it.
        for (const UnitPtr& e : v.turnList()) {
            if (e->dead || !BattleState::hostile(*e, t.self) || e->count <= 0) continue;
            enemies.add(Candidate{e.get(), enemies.size(), hexDistance(t.from, BattleState::cellOf(*e)), 0});
            looked = e.get();
        }
        if (looked) {
            v.prepareGrid(t.grid);
            t.grid.set(t.from, CELL_EMPTY);
        }
    }
    if (t.self.type != UnitType::Teleport) {
        // Walkers and fliers share one search, which keeps the turn's code small.
        const bool flier = passesOver(t.self.type);
        target = nearestReached(enemies, plan, [&](const Candidate& c) {
            const HexCell cell = BattleState::cellOf(*c.unit);
            if (flier) return search_.createPath(grids_[c.grid], t.from, cell);
            const int kept = t.grid.get(cell);
            t.grid.set(cell, CELL_EMPTY);
            PathResult p = search(t, cell);
            t.grid.set(cell, kept);
            return p;
        });
        if (!flier && looked) t.grid.set(BattleState::cellOf(*looked), CELL_EMPTY);
    }
    t.marked = HexCell::none();
    if (t.self.type != UnitType::Teleport && target)
        t.marked = BattleState::cellOf(*target);
    else if (looked)
        t.marked = BattleState::cellOf(*looked);
    if (t.marked) t.grid.set(t.marked, CELL_BUSY);
    if (!plan || !target) return false;
    path = std::move(*plan);
    aim = BattleState::cellOf(*target);
    return true;
}

std::optional<BattleOrder> BattleAI::walker(Turn& t, PathResult path, HexCell aim) {
    // It stops on the cell before its target; a neighbour gives a walk of no steps.
    path.path.pop_back();
    return walkEnd(t, t.order(OrderKind::Act, aim, std::move(path)));
}

std::optional<PathResult> BattleAI::hopBeside(Turn& t, HexCell aim) {
    // The first free cell beside the target it reaches with speed to spare.
    for (const HexCell& n : hexNeighbors(aim, MAP_W, MAP_H)) {
        if (!t.frameOpen(n)) continue;
        // No path is shorter than the steps between the cells: one that can't be short enough
        // needs no search.
        if (static_cast<double>(hexDistance(t.from, n) + 1) >= t.speed) continue;
        PathResult q = search(t, n);
        if (q.found() && static_cast<double>(q.path.size()) < t.speed)
            return t.self.type == UnitType::Teleport ? t.view.teleportPath(q, false) : std::move(q);
    }
    return std::nullopt;
}

BattleOrder BattleAI::flier(Turn& t, PathResult path, HexCell aim) {
    std::optional<PathResult> hop;
    if (path.path.size() > 2) {
        hop = hopBeside(t, aim);
        if (!hop) {
            path.path.pop_back();
            PathResult q = search(t, path.path.back());
            if (q.found()) hop = std::move(q);
        }
    } else {
        path.path.pop_back();
        hop = std::move(path);
    }
    return strikeAfterHop(t, std::move(hop), aim, false);
}

BattleOrder BattleAI::teleporter(Turn& t, PathResult path, HexCell aim) {
    if (path.path.size() <= 2) return t.order(OrderKind::Act, aim);  // beside it: strikes
    std::optional<PathResult> hop = hopBeside(t, aim);
    bool feint = false;
    if (!hop) {
        path.path.pop_back();
        PathResult q = search(t, path.path.back());
        if (q.found() && q.path.size() > 2)
            hop = t.view.teleportPath(q, false);
        else
            feint = true;  // it turns and raises its weapon, but with nowhere to go it defends
    }
    return strikeAfterHop(t, std::move(hop), aim, feint);
}

BattleOrder BattleAI::strikeAfterHop(Turn& t, std::optional<PathResult> hop, HexCell aim, bool feint) {
    if (hop && hop->path.size() > 1) return t.order(OrderKind::Act, aim, std::move(*hop));
    if (hop && hop->path.size() == 1) return t.order(OrderKind::Act, aim);
    if (feint) {
        // The marked cell is freed after the raised weapon, as apply does it.
        BattleOrder o = t.order(OrderKind::Defend, aim);
        o.plan->feint = true;
        return o;
    }
    t.grid.set(t.marked, CELL_EMPTY);
    return t.order(OrderKind::Defend);
}

std::optional<BattleOrder> BattleAI::walkEnd(Turn& t, BattleOrder walk) {
    const std::vector<HexCell>& steps = walk.plan->path;
    if (!steps.empty()) {
        const HexCell last = steps.back();
        const UnitPtr there = t.view.unitAt(last);
        const bool friendThere = there && there.get() != &t.self && !BattleState::hostile(*there, t.self);
        if (!friendThere && !t.view.obstacleAt(last)) return walk;
    }
    // It had set out: the stack's cell took the move mark.
    t.plan.calledOff = true;
    t.grid.set(BattleState::cellOf(t.self), HEX_MOVE);
    if (steps.empty()) return t.order(OrderKind::Defend);
    if (t.speed > 2) {
        // Lowered until the next round restores it.
        t.speed -= 1;
        ++t.plan.slowdowns;
        return std::nullopt;
    }
    t.grid.set(t.marked, CELL_EMPTY);
    return t.order(OrderKind::Defend);
}

HexCell standingCell(const ItemUnit& u) {
    const HexCell at = BattleState::pictureCell(u);
    return at ? at : BattleState::cellOf(u);
}

void playComputerTurn(BattleState& battle) {
    if (!battle.current() || battle.battleOver()) return;
    BattleAI ai(battle.pathSearch(), battle.computerGrid(), battle.computerGrids(), battle.computerMarks());
    BattleOrder order = ai.decide(battle);
    if (apply(order, battle)) apply(BattleOrder::planned(OrderKind::Defend, HexCell::none(), {}), battle);
    if (order.plan && order.plan->grid.capacity() > 0) battle.computerMarks() = std::move(order.plan->grid);
}

}  // namespace ch
