// The computer's orders on the rules' side: their check, and how a planned order is carried out
// exactly as the computer's searches left the battle.
#include <string_view>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/BattleAI.h"

namespace ch {

using namespace std::literals;

namespace {

// The walk's steps: from where the stack stands, each on the field and beside the one before (a
// teleporter's hop is its start and its end).
std::optional<std::string> stepsRefusal(const ItemUnit& u, const std::vector<HexCell>& steps) {
    // Emptiness is tested first because front() here and back() in planRefusal both need at least
    // one cell.
    if (steps.empty()) return "the walk has no steps";
    if (steps.front() != standingCell(u)) return "the walk does not start where the stack stands";
    const bool hop = u.type == UnitType::Teleport;
    if (hop && steps.size() > 2) return "a teleporter's hop has two cells";
    // The loop starts at the second cell, as the first was just matched to the stack's own. A walk
    // of one cell therefore passes and means standing still.
    for (size_t i = 1; i < steps.size(); ++i) {
        if (!steps[i].onField()) return "the walk leaves the field";
        if (!hop && !hexAdjacent(steps[i - 1], steps[i])) return "the walk skips a cell";
    }
    return std::nullopt;
}

PathResult pathOf(const std::vector<HexCell>& steps) {
    PathResult p;
    p.status = PathResult::STATUS_OK;
    p.path = steps;
    return p;
}

}  // namespace

// Returns the first rule the order breaks, or nullopt when it may be carried out, and changes
// nothing. The order must carry a plan, because it is dereferenced as soon as the turn and the
// owner are known to be right.
std::optional<std::string> BattleState::planRefusal(const BattleOrder& order) const {
    if (battleOver_) return "the battle is over";
    if (!current_) return "no stack has the turn";
    const ItemUnit& u = *current_;
    if (!computerControls(u)) return "the stack is not the computer's";
    const ComputerPlan& p = *order.plan;
    if (p.rolls < 0 || p.slowdowns < 0) return "the plan counts below zero";
    // Slowing may not take the speed below 2: a stack of speed 5 can lose 3 but not 4. With no
    // slowdowns the speed is not looked at, so a stack that is slower already still passes.
    if (p.slowdowns > 0 && u.speed - p.slowdowns < 2) return "the stack cannot slow that much";
    if (p.marked && !p.marked.onField()) return "the marked cell is not on the field";
    for (const auto& [cell, value] : p.grid)
        if (!cell.onField() || value < CELL_EMPTY || value > CELL_BUSY) return "the plan marks the grid wrongly";
    switch (order.kind) {
        case OrderKind::Move:
            if (auto why = stepsRefusal(u, p.path)) return why;
            if (order.cell != p.path.back()) return "the walk does not end on its cell";
            return std::nullopt;
        case OrderKind::Act:
            if (!order.cell.onField()) return "the cell is not on the field";
            if (!unitAt(order.cell, true)) return "no stack stands there";
            if (p.shoot) {
                if (u.arrow <= 0) return "the stack has no shots";
                if (!p.path.empty()) return "a shot is fired from where the stack stands";
                return std::nullopt;
            }
            // No walk means a strike from where the stack stands, so there are no steps to check.
            if (p.path.empty()) return std::nullopt;
            if (auto why = stepsRefusal(u, p.path)) return why;
            if (!hexAdjacent(p.path.back(), order.cell)) return "the walk does not end beside its target";
            return std::nullopt;
        case OrderKind::Wave:
            if (u.nick != "pumpkin"sv || u.arrow <= 0) return "only the pumpkin strikes every foe";
            return std::nullopt;
        case OrderKind::Summon:
            if (u.nick != "overlord"sv) return "only the overlord calls minions";
            if (u.countSummoning <= 0) return "no minions are left to call";
            return std::nullopt;
        case OrderKind::Guard:
            if (u.type != UnitType::Teleport) return "only a teleporter stands guard";
            return std::nullopt;
        case OrderKind::Defend:
            if (p.feint && !order.cell.onField()) return "the cell is not on the field";
            return std::nullopt;
        case OrderKind::EndTurn: return std::nullopt;
        case OrderKind::Cast: return "the computer casts no spells";
    }
    return "unknown order";
}

// The whole check runs before the first change, so a refused order leaves the battle as it was.
// Then the traces of the searches are replayed, and after them the order itself. The p.rolls draws
// are thrown away so that the next damage roll gets the number that follows them.
std::optional<std::string> BattleState::carryOutPlan(const BattleOrder& order) {
    if (std::optional<std::string> why = planRefusal(order)) {
        services_.log.line("Battle: the computer's order \"" + orderText(order) + "\" is refused: " + *why);
        return why;
    }
    const ComputerPlan& p = *order.plan;
    // A copy of the pointer keeps this stack alive and reachable even if current_ changes in a
    // call below.
    const UnitPtr self = current_;
    ItemUnit& c = *self;
    // First what the searches left behind, as they left it.
    for (int i = 0; i < p.rolls; ++i) services_.random.next();
    CostGrid& grid = costGridMut();
    for (const auto& [cell, value] : p.grid) grid.set(cell, value);
    markedCell_ = p.marked;
    c.shoot = false;
    if (p.noPlace) c.findArcher = false;
    c.speed -= p.slowdowns;
    if (p.calledOff) {
        setCellFrame(cellOf(c), HEX_MOVE);
        path_.reset();
        moving_ = false;
        targetCell_ = HexCell::none();
    }
    // A stack with shots left starts its order without an old target. Act and a feint set their
    // own below, and a wave keeps the one it has.
    if (c.arrow > 0 && order.kind != OrderKind::Wave) targetCell_ = HexCell::none();

    switch (order.kind) {
        case OrderKind::Wave:
            // castWaveOfDeath does nothing unless attacking_ is set, so the flag goes up before
            // the animation begins.
            attacking_ = true;
            c.setAct(Anim::Attack);
            break;
        case OrderKind::Summon:
            // The frame loop calls them when the animation ends.
            --c.countSummoning;
            c.setAct(Anim::Summoning);
            break;
        case OrderKind::Guard:
            c.setAct(Anim::Stay);
            path_.reset();
            targetCell_ = HexCell::none();
            c.defense += 2;
            hooks_.showEffect("shield", c);
            pendingEnd_ = true;
            break;
        case OrderKind::Act:
            // Set here because the step above may have cleared it. A shot only raises a flag, a
            // blow without a walk starts at once, and a walk hands the target on to startMove.
            targetCell_ = order.cell;
            if (p.shoot)
                c.shoot = true;  // the frame loop fires
            else if (p.path.empty())
                startAttack();
            else
                startMove(pathOf(p.path), order.cell);
            break;
        case OrderKind::Move: startMove(pathOf(p.path), HexCell::none(), p.run); break;
        case OrderKind::Defend:
            // defendStack has to come last: it drops the target, puts the Stay animation in place
            // of the blow's and ends the turn.
            if (p.feint) {
                targetCell_ = order.cell;
                startAttack();
                costGridMut().set(markedCell_, CELL_EMPTY);
            }
            defendStack();
            break;
        case OrderKind::EndTurn: endTurn(); break;
        case OrderKind::Cast: break;
    }
    return std::nullopt;
}

}  // namespace ch
