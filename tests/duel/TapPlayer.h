#pragma once
#include <string>
#include <vector>

#include "game/rules/BattleState.h"
#include "game/rules/BattleProbe.h"

namespace ch::test {

// A plain player for this device's stacks: strike the nearest enemy, else walk toward it, then
// press the end-turn button. Acts through the player's taps, as a person would.
struct TapPlayer {
    int lastHandover = -1;
    int idle = 0;
    void act(BattleState& b) {
        const UnitPtr& cur = b.current();
        if (!cur || !cur->ally || b.battleOver() || !b.armiesComplete()) return;
        if (b.handovers() != lastHandover) {
            lastHandover = b.handovers();
            idle = 0;
        }
        if (b.moving() || b.attacking() || b.pendingEnd()) return;
        if (b.turnDone() || ++idle > 3) {
            BattleProbe(b).endMultTurn(false);  // the end-turn button
            return;
        }
        UnitPtr enemy;
        int best = 1000;
        for (const UnitPtr& u : b.turnList()) {
            if (u->ally || u->dead || u->count < 1) continue;
            const int d = hexDistance(BattleState::cellOf(*cur), BattleState::cellOf(*u));
            if (d < best) best = d, enemy = u;
        }
        if (!enemy) return;
        if (!apply(tapOrder(b, BattleState::cellOf(*enemy)), b)) return;
        if (cur->went) return;
        HexCell step;
        int near = 1000;
        for (const HexCell& c : cur->arPath) {
            if (b.unitAt(c, true) || c == BattleState::cellOf(*cur)) continue;
            bool blocked = false;
            for (const Obstacle& o : b.obstacles()) blocked |= o.cell == c;
            if (blocked) continue;
            const int d = hexDistance(c, BattleState::cellOf(*enemy));
            if (d < near) near = d, step = c;
        }
        if (step) apply(BattleOrder::move(step), b);
    }
};

}  // namespace ch::test
