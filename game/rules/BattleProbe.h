#pragma once
#include <optional>
#include <string>

#include "game/rules/BattleState.h"

namespace ch {

// What tests and benchmarks drive in a battle directly, that a side reaches only through its
// orders or that only the frame loop does: a tap with its bookkeeping, a round begun, a blow
// dealt, a stack placed. The scene, the online session and the tools that play battles act
// through validate and apply and never include this.
class BattleProbe {
  public:
    explicit BattleProbe(BattleState& battle) : b_(battle) {}

    bool tapCell(HexCell cell, HexCell attackFrom = HexCell::none()) { return b_.tapCell(cell, attackFrom); }
    bool clickDefense() { return b_.clickDefense(); }
    void endMultTurn(bool timeout) { b_.endMultTurn(timeout); }
    void defendStack() { b_.defendStack(); }
    void startMove(PathResult path, HexCell target = HexCell::none(), bool run = true) {
        b_.startMove(std::move(path), target, run);
    }
    void aimShot(HexCell target) { b_.aimShot(target); }
    void summonMinions(std::optional<HexCell> cell = std::nullopt) { b_.summonMinions(cell); }
    bool castSpell(HexCell cell) { return b_.castSpell(cell); }
    void selectedUnit(int index, UnitPtr stack = nullptr) { b_.selectedUnit(index, std::move(stack)); }
    void endTurn() { b_.endTurn(); }
    void nextUnit() { b_.nextUnit(); }
    void newRound() { b_.newRound(); }
    void refreshMoveArea() { b_.refreshMoveArea(); }
    void applyDamage(ItemUnit& unit, double amount, bool critical = false) { b_.applyDamage(unit, amount, critical); }
    bool tryHeal(double amount, ItemUnit& unit) { return b_.tryHeal(amount, unit); }
    void killUnit(ItemUnit& unit) { b_.killUnit(unit); }
    void blockOccupiedCells() { b_.blockOccupiedCells(); }
    void endBattle(bool win, const std::string& reason = "") { b_.endBattle(win, reason); }
    void addObstacle(int index, int column, int row) { b_.addObstacle(index, column, row); }
    void addCrystal(HexCell cell, CrystalColor color) { b_.addCrystal(cell, color); }
    CostGrid& costGridMut() { return b_.costGridMut(); }

  private:
    BattleState& b_;
};

}  // namespace ch
