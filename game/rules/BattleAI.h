#pragma once
#include <optional>
#include <vector>

#include "game/rules/BattleOrder.h"
#include "game/rules/BattleState.h"

namespace ch {

// The computer opponent: one decision for the current stack, made at once from what the field
// shows, returned as an order that goes through validate and apply like a tap. It reads the
// battle and changes nothing: its searches run on a copy of the cost grid, its draws on a copy of
// the random source, and the order's plan carries what they left behind.
class BattleAI {
  public:
    // The search it searches with; only its working sets change. The grid its searches change,
    // the grids a flier or teleporter keeps for its enemies and the room the order's list of
    // changed cells is made in are its own or kept by the caller, so their room is reused turn
    // after turn (the caller hands the list's room back once the order is carried out).
    explicit BattleAI(HexaPath& search) : search_(search), grid_(ownGrid_), grids_(ownGrids_), marks_(ownMarks_) {}
    BattleAI(HexaPath& search, CostGrid& grid, std::vector<CostGrid>& grids,
             std::vector<std::pair<HexCell, int>>& marks)
        : search_(search), grid_(grid), grids_(grids), marks_(marks) {}
    BattleAI(const BattleAI&) = delete;
    BattleAI& operator=(const BattleAI&) = delete;
    BattleOrder decide(const BattleView& view);

  private:
    struct Turn;
    // One pass: the order, or nullopt when the stack gave up a walk, slowed, and decides again.
    std::optional<BattleOrder> decideOnce(Turn& t);
    std::optional<BattleOrder> pumpkin(Turn& t);
    std::optional<BattleOrder> priest(Turn& t);
    std::optional<BattleOrder> shooter(Turn& t);
    std::optional<BattleOrder> placeToShootFrom(Turn& t);
    std::optional<BattleOrder> overlord(Turn& t);
    // The enemy to strike and the path to it; false when none is reachable.
    bool chooseTarget(Turn& t, PathResult& path, HexCell& aim);
    std::optional<BattleOrder> walker(Turn& t, PathResult path, HexCell aim);
    BattleOrder flier(Turn& t, PathResult path, HexCell aim);
    BattleOrder teleporter(Turn& t, PathResult path, HexCell aim);
    std::optional<PathResult> hopBeside(Turn& t, HexCell aim);
    BattleOrder strikeAfterHop(Turn& t, std::optional<PathResult> hop, HexCell aim, bool feint);
    std::optional<BattleOrder> walkEnd(Turn& t, BattleOrder walk);
    PathResult search(const Turn& t, HexCell to);

    HexaPath& search_;
    CostGrid ownGrid_;
    CostGrid& grid_;
    std::vector<CostGrid> ownGrids_;
    std::vector<CostGrid>& grids_;  // the grids the enemies are searched on, in list order
    std::vector<std::pair<HexCell, int>> ownMarks_;
    std::vector<std::pair<HexCell, int>>& marks_;
};

// The cell a stack's picture stands on (its cell while it is off the field): where the computer's
// walks start.
HexCell standingCell(const ItemUnit& u);

// The computer's turn for the battle's current stack: it decides, and its order is applied. An
// order the rules refuse (which the computer never means to give) ends in a defend.
void playComputerTurn(BattleState& battle);

// Hooks for a battle in which the computer decides for its stacks at once and nothing is shown:
// tests, the arena and the benchmarks.
struct ComputerHooks : BattleHooks {
    bool presents() const override { return false; }
    void computerTurn(BattleState& battle) override { playComputerTurn(battle); }
};

}  // namespace ch
