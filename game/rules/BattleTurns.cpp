// Rounds, turn order, the move area and the grid preparations of the battle.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/BattleState.h"
#include "game/rules/GridBits.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

namespace {

// Selections passed on in a row (dead or blind stacks, new rounds) before the battle gives up
// selecting: only a field where nothing can ever act again gets there.
constexpr int PASS_LIMIT = 400;

}  // namespace

namespace {

// A stable sort in place: the list is short and nearly always sorted already (a hand-over changes
// little), so this moves almost nothing and, unlike std::stable_sort, takes no buffer.
template <class Before>
void stableSortStacks(std::vector<UnitPtr>& list, Before before) {
    for (size_t i = 1; i < list.size(); ++i) {
        if (!before(list[i], list[i - 1])) continue;
        UnitPtr moving = std::move(list[i]);
        size_t j = i;
        for (; j > 0 && before(moving, list[j - 1]); --j) list[j] = std::move(list[j - 1]);
        list[j] = std::move(moving);
    }
}

}  // namespace

void BattleState::sortTurnList() {
    if (setup_.kind == BattleKind::NetworkHuman) {
        stableSortStacks(turnList_, [](const UnitPtr& a, const UnitPtr& b) { return a->idTurn < b->idTurn; });
    } else {
        // Among equal speeds the side drawn for the round goes first; within a side the stable
        // sort keeps the previous order, so a seed replays.
        auto before = [this](const ItemUnit& a, const ItemUnit& b) {
            if (a.speed != b.speed) return a.speed > b.speed;
            return a.ally == leftFirst_ && b.ally != leftFirst_;
        };
        // A hand-over nearly always finds the list in order: each stack is looked at once to
        // tell, and only a list out of order is sorted.
        const ItemUnit* last = nullptr;
        for (const UnitPtr& u : turnList_) {
            if (last && before(*u, *last)) {
                stableSortStacks(turnList_, [&](const UnitPtr& a, const UnitPtr& b) { return before(*a, *b); });
                break;
            }
            last = u.get();
        }
    }
}

void BattleState::drawFirstSide() {
    // The tutorial battle's lessons are written for the player's stack going first.
    leftFirst_ = isTutorial() || services_.random.next() < 0.5;
}

void BattleState::selectedUnit(int index, UnitPtr stack) {
    if (selecting_) {
        queuedSelection_ = Selection{index, std::move(stack)};
        return;
    }
    selecting_ = true;
    roundsInChain_ = 0;
    actedInChain_ = false;
    std::optional<Selection> next = Selection{index, std::move(stack)};
    while (next) {
        queuedSelection_.reset();
        selectOnce(next->index, std::move(next->stack));
        next = std::move(queuedSelection_);
        queuedSelection_.reset();
    }
    selecting_ = false;
}

void BattleState::selectOnce(int index, UnitPtr stack) {
    CostGrid& grid = costGridMut();
    int playerLiving = 0;
    // Every picture's cell is taken, then a dead stack's freed (after all, as a living stack may
    // stand there too); most selections have no dead stack and go through the list once.
    bool anyDead = false;
    for (auto& u : turnList_) {
        grid.set(pictureCell(*u), CELL_BUSY);
        anyDead = anyDead || u->dead;
        playerLiving += !u->dead && u->ally;
    }
    if (anyDead)
        for (auto& u : turnList_)
            if (u->dead) grid.set(pictureCell(*u), CELL_EMPTY);
    path_.reset();
    if (!stack && index >= 1 && index <= static_cast<int>(turnList_.size()))
        stack = turnList_[size_t(index - 1)];
    current_ = stack;
    if (!stack) return;
    ItemUnit& u = *stack;

    if (isNetwork()) {
        timeTurnUnit_ = TIME_TURN_UNIT;
        turnDone_ = false;
        hooks_.showEffect("acceleration", u);
    }

    if (u.count < 1 || u.blind) {
        if (u.count < 1) killUnit(u);
        if (++passDepth_ > PASS_LIMIT) {
            services_.log.line("Battle: no stack can act any more");
            passDepth_ = 0;
            current_.reset();
            return;
        }
        UnitPtr next;
        auto it = std::find(turnList_.begin(), turnList_.end(), stack);
        if (it != turnList_.end()) {
            for (++it; it != turnList_.end(); ++it) {
                if (!(*it)->went && !(*it)->blind && !(*it)->dead) {
                    next = *it;
                    break;
                }
            }
        }
        if (next)
            selectedUnit(0, next);
        else
            newRound();
        return;
    }
    passDepth_ = 0;
    actedInChain_ = true;

    if (u.plague) {
        const double v = setup_.plagueValue;
        double amount = std::ceil(v + v * setup_.hero.skillMagic);
        if (magicianRace_) amount = std::floor(amount * 1.25);
        hooks_.showEffect("plague", u);
        logDealer_ = "plague";
        applyDamage(u, amount);
        logDealer_.clear();
        if (u.count < 1) {
            killUnit(u);
            endTurn();
            return;
        }
        hooks_.showEffect("plague", u);
    }

    if (u.arrow > 0) {
        u.shoot = !enemyNextTo(u, false);
    } else {
        u.shoot = false;
        u.findArcher = false;
    }

    refreshMoveArea();

    if (isHotseat()) currentHero_ = u.ally ? &leftHero_ : &rightHero_;
    if (computerControls(u) && current_ == stack) {
        if (setup_.kind == BattleKind::NetworkComputer) {
            // It seems to think; quicker when the player is down to one stack.
            const int64_t wait = playerLiving == 1
                                     ? 500
                                     : 1000 + static_cast<int64_t>(std::ceil(services_.random.next() * 2000));
            computerAt_ = services_.clock.now() + wait;
        } else {
            hooks_.computerTurn(*this);
        }
    }
    if (current_ == stack) setCurrentCell(HEX_CUR);
    if (tutorialOpen_)
        for (auto& s : turnList_) s->pauseSprite();
}

namespace {

// The field's cells by index, column by column, and each cell's neighbours in the fixed order
// (-1 past the last): worked out at compile time, so the grid's preparations do no bounds checks.
constexpr int FIELD_CELLS = MAP_W * MAP_H;
constexpr int fieldIndex(HexCell c) {
    return (c.x - 1) * MAP_H + (c.y - 1);
}
constexpr HexCell fieldCell(int i) {
    return HexCell{i / MAP_H + 1, i % MAP_H + 1};
}

constexpr std::array<HexCell, FIELD_CELLS> FIELD_CELL_AT = [] {
    std::array<HexCell, FIELD_CELLS> at{};
    for (int i = 0; i < FIELD_CELLS; ++i) at[size_t(i)] = fieldCell(i);
    return at;
}();

struct FieldNeighbors {
    std::array<std::array<signed char, HEX_DIRS>, FIELD_CELLS> of{};
    constexpr FieldNeighbors() {
        for (int i = 0; i < FIELD_CELLS; ++i) {
            int k = 0;
            for (auto& slot : of[size_t(i)]) slot = -1;
            for (const HexCell& n : hexNeighbors(fieldCell(i), MAP_W, MAP_H))
                of[size_t(i)][size_t(k++)] = static_cast<signed char>(fieldIndex(n));
        }
    }
};
constexpr FieldNeighbors FIELD_NEIGHBORS;

// Each cell's neighbours as bits by index, to tell at once whether any of them is in a set.
constexpr std::array<IndexBits, FIELD_CELLS> FIELD_AROUND = [] {
    std::array<IndexBits, FIELD_CELLS> around{};
    for (int i = 0; i < FIELD_CELLS; ++i)
        for (const signed char n : FIELD_NEIGHBORS.of[size_t(i)])
            if (n >= 0) around[size_t(i)][size_t(n >> 6)] |= uint64_t(1) << (n & 63);
    return around;
}();

}  // namespace

FieldBits BattleState::cellsHolding(const int* values, int value) {
    std::array<uint64_t, MAP_H> rows{};
    for (int x = 0; x < MAP_W; ++x)
        for (int y = 0; y < MAP_H; ++y) rows[size_t(y)] |= uint64_t(values[x * MAP_H + y] == value) << x;
    FieldBits bits;
    for (int r = 0; r < MAP_H; ++r) {
        if (r < FieldBits::LOW_ROWS)
            bits.lo |= rows[size_t(r)] << (r * FieldBits::ROW);
        else
            bits.hi |= rows[size_t(r)] << ((r - FieldBits::LOW_ROWS) * FieldBits::ROW);
    }
    return bits;
}

namespace {

// Each cell of a set, row by row.
template <class Each>
void forEachCell(FieldBits cells, Each each) {
    const std::array<uint64_t, 2> words{cells.lo, cells.hi};
    for (size_t w = 0; w < words.size(); ++w) {
        for (uint64_t bits = words[w]; bits; bits &= bits - 1) {
            const int i = std::countr_zero(bits);
            const int row = i / FieldBits::ROW + (w == 0 ? 0 : FieldBits::LOW_ROWS);
            each(HexCell{i % FieldBits::ROW + 1, row + 1});
        }
    }
}

}  // namespace

void BattleState::markBlocked() const {
    if (!blockedUnmarked_) return;
    blocked_.clear();
    forEachCell(blockedKept_, [this](HexCell c) { blocked_.set(c, CELL_BUSY); });
    for (const HexCell& c : blockedOff_) blocked_.set(c, CELL_BUSY);
    blockedUnmarked_ = false;
}

void BattleState::refreshMoveArea() {
    // The blocked cells are marked, and the area in reach flooded, when someone first asks for
    // them (the computer seldom does): from the cells and the flood's start kept here.
    blockedOff_.clear();
    blockedUnmarked_ = true;
    ItemUnit* u = current_.get();
    FieldBits blockedBits;
    if (u && !u->went && !passesOver(u->type)) {
        for (auto& s : turnList_) {
            const HexCell c = cellOf(*s);
            if (c.onField())
                blockedBits.set(c);
            else
                blockedOff_.push_back(c);
        }
        // Obstacles are only ever added: their cells are read again only when there are more.
        if (obstaclesRead_ != obstacles_.size()) {
            for (size_t i = obstaclesRead_; i < obstacles_.size(); ++i) {
                if (obstacles_[i].cell.onField())
                    obstacleBits_.set(obstacles_[i].cell);
                else
                    obstacleOff_.push_back(obstacles_[i].cell);
            }
            obstaclesRead_ = obstacles_.size();
        }
        blockedBits = blockedBits | obstacleBits_;
        blockedOff_.insert(blockedOff_.end(), obstacleOff_.begin(), obstacleOff_.end());
    }
    blockedKept_ = blockedBits;
    paintFrames(FieldBits{});
    if (u && !u->went) {
        flood_ = Flood{cellOf(*u), static_cast<int>(u->speed), blockedBits};
        floodUnread_ = true;
    }
    if (!u) return;
    if (u->went) {
        // Nothing left to do: no shots and no enemy to strike.
        if (!attacking_ && (playerCommands(*u) || isNetwork()) && u->arrow == 0 && hasNoAdjacentEnemy(cellOf(*u)))
            endTurn();
        return;
    }
    u->arPath.assign(cellOf(*u), static_cast<int>(u->speed), blockedBits);
}

void BattleState::paintFrames(FieldBits reach) {
    // Every cell's frame: taken, in reach, or free. The grid is kept as it is now when it changed
    // since the last time (by its change count, which is cheaper than comparing it); its taken cells are read off the copy when a frame is first asked for
    // (a battle without a window seldom asks).
    const std::shared_ptr<CostGrid>& live = services_.grid.grid();
    const CostGrid& grid = *live;
    if (grid.width() == MAP_W && grid.height() == MAP_H && !grid.ragged()) {
        const bool sameGrid = !framesFrom_.owner_before(live) && !live.owner_before(framesFrom_);
        if (!framesRead_ || !sameGrid || grid.changes() != framesChanges_) {
            const int* values = grid.cells().data();
            std::copy(values, values + framesGrid_.size(), framesGrid_.begin());
            framesFrom_ = live;
            framesChanges_ = grid.changes();
            framesRead_ = true;
            busyUnread_ = true;
        }
    } else {
        framesRead_ = busyUnread_ = false;
        FieldBits busy;
        for (int x = 1; x <= MAP_W; ++x)
            for (int y = 1; y <= MAP_H; ++y)
                if (grid.get(x, y) == CELL_BUSY) busy.set(HexCell{x, y});
        frameBusy_ = busy;
    }
    frameReach_ = reach;
    floodUnread_ = false;
    forEachCell(framesSet_, [this](HexCell c) { frameSet_[size_t(c.x)][size_t(c.y)] = 0; });
    framesSet_ = FieldBits{};
}

FieldBits BattleState::floodMoveArea(HexCell from, int radius, const FieldBits& blocked) {
    // Ring by ring: the cells within `radius` steps of the start over cells not blocked (the
    // start itself may be blocked, or off the field). MoveArea lists them in the flood's order.
    const FieldBits free = ~blocked & FieldBits::field();
    FieldBits reach;
    if (from.onField()) {
        reach.set(from);
    } else if (radius > 0) {
        for (const HexCell& n : hexNeighbors(from, MAP_W, MAP_H))
            if (free.has(n)) reach.set(n);
        --radius;
    }
    for (int step = 0; step < radius; ++step) {
        const FieldBits next = reach | (hexGrow(reach) & free);
        if (next == reach) break;
        reach = next;
    }
    return reach;
}

void BattleState::setCurrentCell(int value) {
    if (!current_) return;
    const HexCell c = cellOf(*current_);
    costGridMut().set(c, value);
    setCellFrame(c, value);
}

void BattleState::endTurn() {
    if (isNetwork()) {
        if (!current_) return;
        if (current_->ally) {
            // The player's stack has done its part; the turn passes by the button or the timer.
            turnDone_ = true;
            if (setup_.autoplay && setup_.kind == BattleKind::NetworkHuman) endMultTurn(false);
        } else if (setup_.kind == BattleKind::NetworkComputer && !moving_ && nextUnitAt_ < 0) {
            nextUnitAt_ = services_.clock.now() + 1000;
        }
        // The opponent's stack in a duel: its "y" or the timer passes the turn.
        return;
    }
    nextUnit();
}

void BattleState::endMultTurn(bool timeout) {
    if (battleOver_) return;
    if (!timeout && setup_.kind == BattleKind::NetworkHuman && current_ && current_->ally && netSend_)
        netSend_("y");
    nextUnit();
}

void BattleState::nextUnit() {
    if (current_) current_->went = true;
    current_.reset();
    targetCell_ = HexCell::none();
    targetList_.clear();
    moving_ = attacking_ = pendingEnd_ = false;
    // A pending end cut short must not shorten the next one.
    timeTurn_ = 0;
    timeTurnUnit_ = TIME_TURN_UNIT;
    turnDone_ = false;
    computerAt_ = nextUnitAt_ = -1;
    ++handovers_;
    sortTurnList();
    for (auto& u : turnList_) {
        if (!u->went && !u->blind) {
            selectedUnit(0, u);
            return;
        }
    }
    newRound();
}

void BattleState::newRound() {
    if (battleOver_) return;
    if (selecting_ && roundsInChain_ > 0 && actedInChain_) {
        // Stacks that only defend would start rounds for ever within one frame: one a frame.
        roundDue_ = true;
        return;
    }
    if (selecting_) ++roundsInChain_;
    if (isHotseat() || isNetwork()) leftHero_.castRound = rightHero_.castRound = false;
    for (auto& u : turnList_) {
        u->went = false;
        u->actAttack = false;
        u->countCounterAttack = u->maxCounterAttack;
        if (u->magicRound > 0) --u->magicRound;
    }
    ++round_;
    hooks_.roundBanner(round_);
    if (setup_.kind != BattleKind::NetworkHuman) {
        // The last hand-over sorted the list by speed; the new draw only reorders equal speeds.
        // Speeds the restore gives back count from the next hand-over, as they always have.
        drawFirstSide();
        sortTurnList();
    }
    restoreAllStats();
    selectedUnit(1);
}

namespace {

const UnitRecord* baseEntry(const BattleSetup& setup, const std::string& nick) {
    if (setup.arLevels.empty()) return nullptr;
    const ArmyPair& armies = setup.arLevels.front();
    for (const auto& [slot, r] : armies.ally)
        if (r.nick == nick) return &r;
    for (const auto& [slot, r] : armies.enemy)
        if (r.nick == nick) return &r;
    return nullptr;
}

}  // namespace

const UnitRecord* BattleState::baseOf(const ItemUnit& u) const {
    // The armies stay as the battle was set up with them: each nick is looked up once, known
    // by its art (a stack's nick is its art's).
    const UnitArt* art = &u.art();
    for (const auto& [known, base] : bases_)
        if (known == art) return base;
    return bases_.emplace_back(art, baseEntry(setup_, u.nick)).second;
}

DamageRange BattleState::baseDamage(const UnitRecord& base) const {
    for (const auto& [record, range] : baseDamages_)
        if (record == &base) return range;
    bool kept = false;
    const DamageRange range = damageOf(base, &kept);
    if (kept) baseDamages_.emplace_back(&base, range);
    return range;
}

void BattleState::restoreStats(ItemUnit& u) {
    if (const UnitRecord* base = baseOf(u)) restoreStats(u, *base);
}

void BattleState::restoreStats(ItemUnit& u, const UnitRecord& base) {
    u.blind = false;
    u.plague = false;
    u.speed = base.speed;
    u.damage = baseDamage(base);
    u.attack = base.attack + u.crAttack;
    u.defense = base.defense + u.crDefense;
    u.maxCounterAttack = static_cast<int>(base.countCounterAttack);
    if (u.ally && isCampaign()) {
        u.attack += setup_.hero.skillAttack + setup_.hero.userAttack;
        u.defense += setup_.hero.skillArmor + setup_.hero.userDefense;
    }
    u.icoCount = BADGE_PLAIN;
}

void BattleState::restoreAllStats() {
    for (auto& u : turnList_) {
        if (u->magicRound >= 1) continue;
        const UnitRecord* base = baseOf(*u);
        if (!base) {
            // A summoned unit of neither army keeps its numbers, but a spell on it still runs
            // out: blind or plagued for ever would skip or hurt it for the rest of the battle.
            u->blind = false;
            u->plague = false;
            u->icoCount = BADGE_PLAIN;
            continue;
        }
        restoreStats(*u, *base);
        u->findArcher = isShooter(u->type);
    }
}

void BattleState::blockOccupiedCells(CostGrid& grid) const {
    grid.setEach(obstacles_.begin(), obstacles_.end(), [](const Obstacle& o) { return o.cell; }, CELL_BUSY);
    grid.setEach(turnList_.begin(), turnList_.end(), [](const UnitPtr& u) { return cellOf(*u); }, CELL_BUSY);
}

bool BattleState::hasNoAdjacentEnemy(HexCell cell, CostGrid& grid) const {
    if (!current_) return true;
    for (const HexCell& n : hexNeighbors(cell, MAP_W, MAP_H)) {
        for (auto& u : turnList_) {
            if (cellOf(*u) == n && hostile(*u, *current_)) {
                grid.set(n, CELL_BUSY);
                return false;
            }
        }
    }
    return true;
}

IndexBits BattleState::foeCells() const {
    static_assert(FIELD_CELLS <= 128);
    IndexBits foes{};
    if (!current_) return foes;
    for (const UnitPtr& u : turnList_) {
        if (!hostile(*u, *current_) || !cellOf(*u).onField()) continue;
        const int i = fieldIndex(cellOf(*u));
        foes[size_t(i >> 6)] |= uint64_t(1) << (i & 63);
    }
    return foes;
}

void BattleState::prepareGrid(CostGrid& grid) const {
    if (!current_) return;
    if (passesOver(current_->type))
        prepareGridOver(grid, foeCells());
    else
        blockOccupiedCells(grid);
}

void BattleState::prepareGridOver(CostGrid& grid, const IndexBits& foes) const {
    // A foe's cell beside a taken cell stays blocked: the first such neighbour of each, as
    // hasNoAdjacentEnemy finds it.
    auto foeOn = [&foes](int i) { return (foes[size_t(i >> 6)] >> (i & 63) & 1) != 0; };
    if (grid.width() == MAP_W && grid.height() == MAP_H && !grid.ragged()) {
        // The same walk in index order over the taken cells only: a cell taken on the way
        // is visited when the walk gets there, as the walk over every cell would find it.
        IndexBits taken = valuesEqual(grid.cells().data(), FIELD_CELLS, CELL_BUSY);
        for (size_t w = 0; w < taken.size(); ++w) {
            while (taken[w]) {
                const int i = int(w * 64) + std::countr_zero(taken[w]);
                taken[w] &= taken[w] - 1;
                grid.set(FIELD_CELL_AT[size_t(i)], CELL_EMPTY);
                // Most taken cells have no foe beside them.
                const IndexBits& around = FIELD_AROUND[size_t(i)];
                if (((around[0] & foes[0]) | (around[1] & foes[1])) == 0) continue;
                for (const signed char n : FIELD_NEIGHBORS.of[size_t(i)]) {
                    if (n < 0) break;
                    if (foeOn(n)) {
                        grid.set(FIELD_CELL_AT[size_t(n)], CELL_BUSY);
                        if (n > i) taken[size_t(n >> 6)] |= uint64_t(1) << (n & 63);
                        break;
                    }
                }
            }
        }
        return;
    }
    for (int x = 1, i = 0; x <= MAP_W; ++x) {
        for (int y = 1; y <= MAP_H; ++y, ++i) {
            if (grid.get(x, y) != CELL_BUSY) continue;
            grid.set(x, y, CELL_EMPTY);
            for (const signed char n : FIELD_NEIGHBORS.of[size_t(i)]) {
                if (n < 0) break;
                if (foeOn(n)) {
                    grid.set(FIELD_CELL_AT[size_t(n)], CELL_BUSY);
                    break;
                }
            }
        }
    }
}

bool BattleState::obstacleAt(HexCell cell) const {
    return std::any_of(obstacles_.begin(), obstacles_.end(), [&](const Obstacle& o) { return o.cell == cell; });
}

bool BattleState::enemyNextTo(const ItemUnit& unit, bool livingOnly) const {
    // One pass over the stacks, each asked whether it stands beside: the same answer as going
    // round the six neighbours, each against every stack.
    const HexCell at = cellOf(unit);
    for (auto& u : turnList_)
        if (hostile(*u, unit) && !(livingOnly && u->dead) && hexAdjacent(at, cellOf(*u))) return true;
    return false;
}

void BattleState::checkShot() {
    if (!current_) return;
    if (current_->arrow > 0) current_->shoot = !enemyNextTo(*current_, true);
}

}  // namespace ch
