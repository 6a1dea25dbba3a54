#include "game/battle/CursorRule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ch {

namespace {

constexpr double RAD_CELL = 50;  // field pixels from an enemy's centre to the attack-from point

bool adjacent(HexCell a, HexCell b) {
    for (const HexCell& n : hexNeighbors(a, MAP_W, MAP_H))
        if (n == b) return true;
    return false;
}

bool obstacleAt(const BattleState& b, HexCell c) {
    const auto& list = b.obstacles();
    return std::any_of(list.begin(), list.end(), [&](const Obstacle& o) { return o.cell == c; });
}

// The rules' test for a shot: no living enemy stands beside the shooter.
bool livingFoeNextTo(const BattleState& b, const ItemUnit& u) {
    const HexCell own = BattleState::cellOf(u);
    for (const UnitPtr& other : b.turnList())
        if (!other->dead && BattleState::hostile(*other, u) && adjacent(own, BattleState::cellOf(*other)))
            return true;
    return false;
}

// A cell beside the target the current stack can strike from without moving, or walk to now.
bool usableFrom(const BattleState& b, const ItemUnit& u, HexCell from, HexCell target) {
    if (!from.onField() || !adjacent(from, target)) return false;
    const HexCell own = BattleState::cellOf(u);
    if (from == own) return true;
    if (b.cellFrame(from) != HEX_MOVE || b.unitAt(from) || obstacleAt(b, from)) return false;
    return std::find(u.arPath.begin(), u.arPath.end(), from) != u.arPath.end();
}

}  // namespace

double angleCursor(HexCell from, FieldPoint to) {
    const FieldPoint c = HexaGrid::getCellCenter(from);
    return std::atan2(to.y - c.y, to.x - c.x) * 180.0 / M_PI;
}

CursorChoice cursorChoiceAt(const BattleState& b, HexCell cell, FieldPoint pointer) {
    CursorChoice c;
    if (!cell) return c;
    const UnitPtr& cur = b.current();
    if (!cur || b.battleOver() || !b.playerCommands(*cur)) return c;
    if (b.spellArmed()) {
        c.kind = CURSOR_MAGIC;
        c.acts = true;
        return c;
    }
    if (b.paused() || b.pauseDelay() > 0 || b.moving() || b.attacking()) return c;
    const ItemUnit& u = *cur;
    const HexCell own = BattleState::cellOf(u);
    const bool priest = u.type == UnitType::Priest;

    if (cell == own) {
        // Only a wounded priest with a shot left acts on itself: it heals itself.
        if (priest && BattleState::isWounded(&u) && u.arrow > 0) {
            c.kind = CURSOR_MAGIC;
            c.acts = true;
        }
        return c;
    }
    if (obstacleAt(b, cell)) return c;

    const UnitPtr there = b.unitAt(cell, true);
    if (there && !u.actAttack) {
        const bool foe = BattleState::hostile(*there, u);
        if (!foe && (!priest || !BattleState::isWounded(there.get()))) return c;
        const int blowKind = foe ? CURSOR_SWORD : CURSOR_MAGIC;
        if (u.arrow > 0 && !livingFoeNextTo(b, u)) {
            c.kind = foe ? CURSOR_ARROW : CURSOR_MAGIC;
            c.acts = true;
            return c;
        }
        const FieldPoint centre = HexaGrid::getCellCenter(cell);
        if (u.went) {
            // Moved already: only a blow from where it stands.
            if (!adjacent(own, cell)) return c;
            c.kind = blowKind;
            c.rotation = foe ? angleCursor(own, centre) : 0;
            c.acts = true;
            return c;
        }
        // The cell beside the target on the pointer's side; when the stack can't use it, the
        // usable cell beside the target nearest the pointer. None: the target is out of reach.
        const double ang = std::atan2(pointer.y - centre.y, pointer.x - centre.x);
        HexCell from = HexaGrid::getCellByCoords(centre.x + RAD_CELL * std::cos(ang),
                                                 centre.y + RAD_CELL * std::sin(ang));
        if (!usableFrom(b, u, from, cell)) {
            from = HexCell::none();
            double best = std::numeric_limits<double>::max();
            for (const HexCell& n : hexNeighbors(cell, MAP_W, MAP_H)) {
                if (!usableFrom(b, u, n, cell)) continue;
                const FieldPoint p = HexaGrid::getCellCenter(n);
                const double d = std::hypot(p.x - pointer.x, p.y - pointer.y);
                if (d < best) {
                    best = d;
                    from = n;
                }
            }
        }
        if (!from) return c;
        c.kind = blowKind;
        c.acts = true;
        if (!foe) return c;  // a friend is reached by the touch rule: no marked cell
        c.rotation = angleCursor(from, centre);
        if (from != own) c.attackFrom = from;
        return c;
    }
    if (there) return c;  // after its blow a stack picks no further target

    if (!u.went && b.cellFrame(cell) == HEX_MOVE &&
        std::find(u.arPath.begin(), u.arPath.end(), cell) != u.arPath.end()) {
        c.kind = CURSOR_MOVE;
        c.acts = true;
    }
    return c;
}

}  // namespace ch
