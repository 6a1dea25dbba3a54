/*
 * Writes battle orders as one-line text, reads them back, and decides whether the battle takes an
 * order. Text passes through orderText and orderFromText, where a plan travels as extra words
 * after the order's own. Checking and doing are separate: validate asks orderRefusal, which
 * changes nothing, while apply goes through carryOut, which asks the same question first and then
 * runs the taps, clicks and spells of BattleState. An empty optional means the order is allowed or
 * done; otherwise it holds the reason as text.
 */
#include "game/rules/BattleOrder.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/rules/BattleNet.h"
#include "game/rules/BattleState.h"

namespace ch {

namespace {

// Indexed by the numeric value of OrderKind, both when writing and when reading, so the words must
// stay in the enum's order. A new kind needs its word at the same position.
const char* const PLANNED_WORDS[] = {"move", "act", "defend", "cast", "end", "wave", "summon", "guard"};

// " plan path=3_5,4_5 shoot walk feint slow=1 calledoff rolls=1 noplace marked=6_5 grid=6_5:11,3_5:2"
std::string planText(const ComputerPlan& p) {
    // Starts with a blank because it is appended straight after the order's word or cell. A field
    // that is not written keeps ComputerPlan's default when read back.
    std::string t = " plan";
    auto cells = [](const std::vector<HexCell>& v) {
        std::string out;
        for (const HexCell& c : v) out += (out.empty() ? "" : ",") + c.id();
        return out;
    };
    if (!p.path.empty()) t += " path=" + cells(p.path);
    if (p.shoot) t += " shoot";
    // Written in the negative: the word appears when run is off, and reading it switches run off.
    if (!p.run) t += " walk";
    if (p.feint) t += " feint";
    if (p.slowdowns > 0) t += " slow=" + std::to_string(p.slowdowns);
    if (p.calledOff) t += " calledoff";
    if (p.rolls > 0) t += " rolls=" + std::to_string(p.rolls);
    if (p.noPlace) t += " noplace";
    if (p.marked) t += " marked=" + p.marked.id();
    if (!p.grid.empty()) {
        t += " grid=";
        for (size_t i = 0; i < p.grid.size(); ++i)
            t += (i ? "," : "") + p.grid[i].first.id() + ":" + std::to_string(p.grid[i].second);
    }
    return t;
}

// Keeps empty pieces, so "a,,b" gives three and "a," gives two. Empty text gives one empty piece,
// which is why callers may read the first element without checking.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> w;
    for (size_t at = 0; at <= text.size();) {
        const size_t sp = text.find(sep, at);
        w.push_back(text.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
        if (sp == std::string::npos) break;
        at = sp + 1;
    }
    return w;
}

// Four digits at most, so the range is 0 to 9999 and stoi can neither throw nor overflow. A sign,
// blank or fraction is refused.
std::optional<int> smallCount(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

// The order of a planned order's words ("act 6_5 plan ..."), or nullopt.
std::optional<BattleOrder> plannedFromWords(const std::vector<std::string>& w) {
    // Expects the kind's word, then an optional cell, then "plan" and its fields. One unknown word
    // or bad value refuses the whole order, so a half-read plan is never returned.
    size_t i = 0;
    std::optional<OrderKind> kind;
    for (size_t k = 0; k < std::size(PLANNED_WORDS); ++k)
        if (w[0] == PLANNED_WORDS[k]) kind = static_cast<OrderKind>(k);
    if (!kind) return std::nullopt;
    ++i;
    HexCell cell;
    if (i < w.size() && w[i] != "plan") {
        const std::optional<HexCell> c = cellField(w[i]);
        if (!c) return std::nullopt;
        cell = *c;
        ++i;
    }
    if (i >= w.size() || w[i] != "plan") return std::nullopt;
    ComputerPlan p;
    for (++i; i < w.size(); ++i) {
        const std::string& t = w[i];
        const size_t eq = t.find('=');
        // Without "=", eq is npos and the key is the whole word, which the flag branch compares.
        const std::string key = t.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : t.substr(eq + 1);
        if (eq == std::string::npos) {
            if (key == "shoot") p.shoot = true;
            else if (key == "walk") p.run = false;
            else if (key == "feint") p.feint = true;
            else if (key == "calledoff") p.calledOff = true;
            else if (key == "noplace") p.noPlace = true;
            else return std::nullopt;
        } else if (key == "path") {
            for (const std::string& c : split(value, ',')) {
                const std::optional<HexCell> step = cellField(c);
                if (!step) return std::nullopt;
                p.path.push_back(*step);
            }
        } else if (key == "slow" || key == "rolls") {
            const std::optional<int> n = smallCount(value);
            if (!n) return std::nullopt;
            (key == "slow" ? p.slowdowns : p.rolls) = *n;
        } else if (key == "marked") {
            const std::optional<HexCell> c = cellField(value);
            if (!c) return std::nullopt;
            p.marked = *c;
        } else if (key == "grid") {
            // "grid=6_5:11,3_5:2" splits at the commas, then at the colons, into cell 6_5 with 11
            // and cell 3_5 with 2. An entry without exactly one colon is refused, which covers an
            // empty value too.
            for (const std::string& entry : split(value, ',')) {
                const std::vector<std::string> kv = split(entry, ':');
                const std::optional<HexCell> c = kv.size() == 2 ? cellField(kv[0]) : std::nullopt;
                const std::optional<int> v = kv.size() == 2 ? smallCount(kv[1]) : std::nullopt;
                if (!c || !v) return std::nullopt;
                p.grid.emplace_back(*c, *v);
            }
        } else {
            return std::nullopt;
        }
    }
    return BattleOrder::planned(*kind, cell, std::move(p));
}

}  // namespace

// Wave, Summon and Guard have text only with a plan; without one the result is empty, and
// orderFromText reads that as no order.
std::string orderText(const BattleOrder& o) {
    if (o.plan) {
        const std::string cell = o.cell ? " " + o.cell.id() : "";
        return PLANNED_WORDS[static_cast<size_t>(o.kind)] + cell + planText(*o.plan);
    }
    switch (o.kind) {
        case OrderKind::Move: return "move " + o.cell.id();
        case OrderKind::Act: return "act " + o.cell.id() + (o.from ? " from " + o.from.id() : "");
        case OrderKind::Defend: return "defend";
        case OrderKind::Cast: return "cast " + o.cell.id();
        case OrderKind::EndTurn: return "end";
        case OrderKind::Wave:
        case OrderKind::Summon:
        case OrderKind::Guard: break;  // only planned
    }
    return "";
}

// The word "plan" anywhere sends the text to the planned reader. Plain orders need an exact word
// count, so "move 3_5 " with a trailing blank has three words and is refused.
std::optional<BattleOrder> orderFromText(const std::string& text) {
    const std::vector<std::string> w = split(text, ' ');
    if (std::find(w.begin(), w.end(), "plan") != w.end()) return plannedFromWords(w);
    auto cell = [&](size_t i) { return i < w.size() ? cellField(w[i]) : std::nullopt; };
    if (w.size() == 1 && w[0] == "defend") return BattleOrder::defend();
    if (w.size() == 1 && w[0] == "end") return BattleOrder::endTurn();
    if (w.size() == 2 && w[0] == "move" && cell(1)) return BattleOrder::move(*cell(1));
    if (w.size() == 2 && w[0] == "cast" && cell(1)) return BattleOrder::cast(*cell(1));
    if (w[0] == "act" && cell(1)) {
        if (w.size() == 2) return BattleOrder::act(*cell(1));
        if (w.size() == 4 && w[2] == "from" && cell(3)) return BattleOrder::act(*cell(1), *cell(3));
    }
    return std::nullopt;
}

std::optional<std::string> validate(const BattleOrder& order, const BattleView& view) {
    return view.orderRefusal(order);
}

std::optional<std::string> apply(const BattleOrder& order, BattleState& battle) {
    // Read before carrying out, because the order may pass the turn and current() would then be
    // another stack. orderApplied needs the side that gave the order.
    const bool left = battle.current() && battle.current()->ally;
    std::optional<std::string> why = battle.carryOut(order);
    if (!why) battle.orderApplied(order, left);
    return why;
}

BattleOrder tapOrder(const BattleView& view, HexCell cell, HexCell from) {
    // The current stack's own cell and any cell where unitAt finds a stack become an act; the rest
    // become a move, which drops from. With no current stack the result is a move, left for the
    // order check to refuse.
    const UnitPtr& u = view.current();
    if (u && (cell == BattleState::cellOf(*u) || view.unitAt(cell, true))) return BattleOrder::act(cell, from);
    return BattleOrder::move(cell);
}

std::optional<std::string> spellPriceRefusal(double price, double mana) {
    // Written as a negation so that a NaN price is refused along with zero and negative ones. A
    // price equal to the mana passes.
    if (!(price > 0)) return "the spell has no price";
    if (price > mana) return "not enough mana";
    return std::nullopt;
}

namespace {

// The move area's rule, as the flood of a selection works it out: cells within speed steps,
// walkers kept off every stack's and obstacle's cell, fliers and teleporters over them.
bool withinReach(const BattleState& b, const ItemUnit& u, HexCell goal) {
    const bool over = passesOver(u.type);
    CellMarks blocked;
    if (!over) {
        // If this marks the mover's own cell, no harm is done: the search starts from that cell
        // without testing it.
        for (const UnitPtr& s : b.turnList()) blocked.set(BattleState::cellOf(*s), CELL_BUSY);
        for (const Obstacle& o : b.obstacles()) blocked.set(o.cell, CELL_BUSY);
    }
    // Each entry holds a cell and the steps left there. The speed loses its fraction, so 3.7 gives
    // three steps.
    std::vector<std::pair<HexCell, int>> queue{{BattleState::cellOf(u), static_cast<int>(u.speed)}};
    CellMarks seen;
    seen.set(queue.front().first, CELL_BUSY);
    // Goes by index because the queue grows inside the loop, and the entry is copied since
    // push_back may move the storage. With speed 2 the start has 2 steps left, its neighbours 1
    // and theirs 0; those last cells can still be the goal but spread no further.
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto [cell, radius] = queue[head];
        if (cell == goal) return true;
        if (radius <= 0) continue;
        for (const HexCell& n : hexNeighbors(cell, MAP_W, MAP_H)) {
            if (seen.has(n) || blocked.has(n)) continue;
            // Marked when queued, not when visited. Breadth-first order means the first arrival
            // has the most steps left, so later ones can be skipped.
            seen.set(n, CELL_BUSY);
            queue.push_back({n, radius - 1});
        }
    }
    return false;
}

}  // namespace

// The obstacle and stack checks must come before the reach test, since the search lets fliers and
// teleporters enter occupied cells. With fresh the reach is worked out from the present field;
// otherwise the stack's stored arPath decides.
std::optional<std::string> BattleState::reachRefusal(const ItemUnit& u, HexCell cell, bool fresh) const {
    if (!cell.onField()) return "the cell is not on the field";
    if (u.went) return "the stack has moved already";
    if (cell == cellOf(u)) return "the stack stands there";
    if (obstacleAt(cell)) return "an obstacle stands there";
    if (unitAt(cell, true)) return "a stack stands there";
    const bool reached = fresh ? withinReach(*this, u, cell)
                               : std::find(u.arPath.begin(), u.arPath.end(), cell) != u.arPath.end();
    if (!reached) return "out of reach";
    return std::nullopt;
}

// Changes nothing, and the first rule broken gives the reason, so the order of checks decides
// which text is reported.
std::optional<std::string> BattleState::orderRefusal(const BattleOrder& order) const {
    if (order.plan) return planRefusal(order);
    if (battleOver_) return "the battle is over";
    if (!current_) return "no stack has the turn";
    const ItemUnit& u = *current_;
    if (!playerCommands(u)) return "the stack is not this side's";
    switch (order.kind) {
        case OrderKind::Move:
        case OrderKind::Act: {
            if (pause_ || pauseDelay_ > 0) return "the battle is paused";
            if (spellArmed_) return "a spell is armed";
            if (moving_ || attacking_) return "the stack is acting";
            if (order.kind == OrderKind::Move) return reachRefusal(u, order.cell);
            if (!order.cell.onField()) return "the cell is not on the field";
            // The one act allowed on the stack's own cell is a wounded Priest's with arrow above
            // zero.
            if (order.cell == cellOf(u)) {
                if (u.type == UnitType::Priest && isWounded(&u) && u.arrow > 0) return std::nullopt;
                return "nothing to do on its own cell";
            }
            if (obstacleAt(order.cell)) return "an obstacle stands there";
            const UnitPtr other = unitAt(order.cell, true);
            if (!other) return "no stack stands there";
            // Applies to friends and foes alike. After it, a hostile stack is accepted, and a
            // friend only when the actor is a Priest and the friend is wounded. Whether the target
            // can be reached is not tested here; carryOut learns that from tapCell.
            if (u.actAttack) return "the stack has struck already";
            if (!hostile(u, *other) && u.type != UnitType::Priest) return "a friend stands there";
            if (!hostile(u, *other) && !isWounded(other.get())) return "that friend is not wounded";
            return std::nullopt;
        }
        case OrderKind::Defend:
        case OrderKind::EndTurn:
            if (moving_ || attacking_) return "the stack is acting";
            // Online only EndTurn passes and offline only Defend, though both lead to the same
            // clickDefense call.
            if (isNetwork() != (order.kind == OrderKind::EndTurn))
                return isNetwork() ? "an online duel's button ends the turn" : "only an online duel ends a turn";
            // A pause blocks the offline button only. Online the counter decides: 999 is refused,
            // 1000 passes.
            if (isNetwork()) {
                if (timeEnableDefense_ < 1000) return "the end-turn button waits a second";
            } else if (pause_) {
                return "the battle is paused";
            }
            return std::nullopt;
        case OrderKind::Cast:
            if (!spellArmed_) return "no spell is armed";
            if (!order.cell.onField()) return "the cell is not on the field";
            if (pause_ || pauseDelay_ > 0) return "the battle is paused";
            return std::nullopt;
        case OrderKind::Wave:
        case OrderKind::Summon:
        case OrderKind::Guard: return "only the computer orders that";
    }
    return "unknown order";
}

std::optional<std::string> BattleState::carryOut(const BattleOrder& order) {
    if (order.plan) return carryOutPlan(order);
    // Worked out before anything runs, because tapCell changes the state these checks read.
    const std::optional<std::string> why = orderRefusal(order);
    switch (order.kind) {
        case OrderKind::Move:
        case OrderKind::Act: {
            if (!mayTap()) return why;
            // A tap the stack may make does its bookkeeping (the grid, the target) even when the
            // cell gives it nothing to do, so the field shows the same either way.
            const bool done = tapCell(order.cell, order.from);
            // The rule's reason takes precedence over the tap's own result; "no way there" is left
            // for an order that passed the checks but whose tap did nothing.
            if (why) return why;
            if (!done) return "no way there";
            return std::nullopt;
        }
        case OrderKind::Defend:
        case OrderKind::EndTurn:
            if (why) return why;
            if (!clickDefense()) return "the turn did not end";
            return std::nullopt;
        case OrderKind::Cast:
            if (why) return why;
            // The earlier check covers only an armed spell, a cell on the field and no pause;
            // whether the spell suits the cell is known from castSpell's result.
            if (!castSpell(order.cell)) return "the spell does not take that cell";
            return std::nullopt;
        case OrderKind::Wave:
        case OrderKind::Summon:
        case OrderKind::Guard: return why;
    }
    return "unknown order";
}

}  // namespace ch
