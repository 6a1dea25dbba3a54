#pragma once
#include "game/rules/BattleState.h"

namespace ch {

// Hooks for a battle in which the computer decides for its stacks at once and nothing is shown:
// tests, the arena and the benchmarks. The decision itself is BattleState::computerTurn.
struct ComputerHooks : BattleHooks {
    void computerTurn(BattleState& battle) override { battle.computerTurn(); }
};

}  // namespace ch
