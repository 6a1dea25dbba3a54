// Dead stacks leaving the field, the end of the battle and the armies it hands on.
#include <algorithm>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/rules/BattleState.h"

namespace ch {

void BattleState::removeUnit(ItemUnit& unit) {
    UnitPtr self = unit.shared_from_this();
    const HexCell cell = cellOf(unit);
    if (current_ && cellOf(*current_) == cell) {
        // The current stack itself has fallen: its turn passes after the usual wait.
        current_->went = true;
        pendingEnd_ = true;
    }
    costGridMut().set(cell, CELL_EMPTY);
    turnList_.erase(std::remove(turnList_.begin(), turnList_.end(), self), turnList_.end());
    ++removals_;
    targetList_.erase(std::remove(targetList_.begin(), targetList_.end(), self), targetList_.end());
    unit.setParent(nullptr);
    unit.sprite.anim.setClock(nullptr);
    hooks_.stackRemoved(unit);

    int allies = 0, enemies = 0;
    for (auto& u : turnList_) (u->ally ? allies : enemies)++;
    if (allies == 0 || enemies == 0) endBattle(enemies < allies || isHotseat());
}

const std::optional<UnitRecord>& BattleState::record(const std::string& id) const {
    auto it = records_.find(id);
    if (it == records_.end()) it = records_.emplace(id, setup_.getUnit ? setup_.getUnit(id) : std::nullopt).first;
    return it->second;
}

ArmyTally BattleState::tallyArmy(bool ally) const {
    // joinArmy(saveArmy(ally)) without copying the records: an entry has the id and nick of the
    // first record of its id and the counts of its stacks.
    ArmyTally tally;
    for (auto& u : turnList_) {
        if (u->ally != ally) continue;
        const std::optional<UnitRecord>& rec = record(u->id);
        const std::string& id = rec ? rec->id : u->id;
        auto [it, fresh] = tally.try_emplace(id, TallyEntry{id, rec ? rec->nick : u->nick, 0});
        it->second.count += u->count;
    }
    return tally;
}

std::vector<UnitRecord> BattleState::saveArmy(bool ally) const {
    std::vector<UnitRecord> out;
    for (auto& u : turnList_) {
        if (u->ally != ally) continue;
        std::optional<UnitRecord> rec = record(u->id);
        if (!rec) {
            // A unit the data no longer knows still counts with what the stack carries.
            rec = UnitRecord{};
            rec->nick = u->nick;
            rec->id = u->id;
            rec->type = unitTypeName(u->type);
        }
        rec->count = u->count;
        out.push_back(std::move(*rec));
    }
    return out;
}

void BattleState::endBattle(bool win, const std::string& reason) {
    if (battleOver_) return;
    battleOver_ = true;
    BattleResult r;
    r.win = win;
    r.reason = reason;
    for (UnitRecord& rec : saveArmy(true))
        if (rec.count > 0) r.survivors.push_back(std::move(rec));
    timeGame_ = services_.clock.now() - startTime_;
    r.timeGame = timeGame_;
    r.ownLosses = getArmy(startAlly_, tallyArmy(true));
    r.enemyLosses = getArmy(startEnemy_, tallyArmy(false));
    result_ = r;
    // The match server rates the result: the winner of a duel reports it, a game against the
    // computer reports either way.
    if (netSend_ && setup_.kind == BattleKind::NetworkHuman && win) netSend_("w" + setup_.side);
    if (netSend_ && setup_.kind == BattleKind::NetworkComputer) netSend_(win ? "b+" : "b-");
    hooks_.battleEnded(*result_);
}

}  // namespace ch
