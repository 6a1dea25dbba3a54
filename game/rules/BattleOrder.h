#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/HexCell.h"

namespace ch {

class BattleState;

// What a side may ask of its current stack (or its hero), as a value: the field's input, the
// spell book and the online duel's messages each make one, and all go through one validate and
// one apply.
enum class OrderKind {
    Move,     // walk, fly or teleport onto cell
    Act,      // act on the stack standing on cell: strike it (from `from` when set), shoot it, or
              // heal it (a priest, its own cell included)
    Defend,   // the defend button: +2 defense and the turn ends
    Cast,     // the armed spell onto cell
    EndTurn,  // an online duel's end-turn button
    // Only the computer's, and only with a plan:
    Wave,    // the pumpkin's blow over every foe at once
    Summon,  // the overlord calls its minions
    Guard,   // a teleporter with no enemy in reach stands guard: +2 defense, the turn ends soon
};

// How the computer wants its order carried out. Its searches ran on a copy of the field's cost
// grid and a copy of the random source; what they left behind comes along, so apply searches
// nothing, and a record of the orders replays without the computer.
struct ComputerPlan {
    // Move, Act: the steps from the stack's cell; an Act without steps strikes from where it
    // stands, or shoots or heals when `shoot` is set.
    std::vector<HexCell> path;
    bool shoot = false;
    bool run = true;     // Move: shown running (a shooter stepping aside walks)
    bool feint = false;  // Defend: raises its weapon toward cell first, with nowhere to go
    // Walks it set out on and called off: each onto a friend or an obstacle, a point of speed
    // given up until the round ends (slowdowns), and the stack's cell shows the move mark.
    int slowdowns = 0;
    bool calledOff = false;
    int rolls = 0;         // draws of the battle's random source the decision took
    bool noPlace = false;  // a blocked shooter found no place to shoot from and stops looking
    HexCell marked;        // the cell the searches left blocked (BattleState::markedCell)
    std::vector<std::pair<HexCell, int>> grid;  // cost grid cells the searches changed: new values
    friend bool operator==(const ComputerPlan&, const ComputerPlan&) = default;
};

struct BattleOrder {
    OrderKind kind = OrderKind::Defend;
    HexCell cell;
    HexCell from;  // Act: the cell to strike from; none: the touch rule finds one
    std::optional<ComputerPlan> plan;  // the computer's order: carried out as planned

    static BattleOrder move(HexCell c) { return {OrderKind::Move, c, HexCell::none(), std::nullopt}; }
    static BattleOrder act(HexCell c, HexCell from = HexCell::none()) {
        return {OrderKind::Act, c, from, std::nullopt};
    }
    static BattleOrder defend() { return {OrderKind::Defend, HexCell::none(), HexCell::none(), std::nullopt}; }
    static BattleOrder cast(HexCell c) { return {OrderKind::Cast, c, HexCell::none(), std::nullopt}; }
    static BattleOrder endTurn() { return {OrderKind::EndTurn, HexCell::none(), HexCell::none(), std::nullopt}; }
    // The computer's order of a kind, on a cell, carried out as planned.
    static BattleOrder planned(OrderKind kind, HexCell c, ComputerPlan plan) {
        return {kind, c, HexCell::none(), std::move(plan)};
    }
    friend bool operator==(const BattleOrder&, const BattleOrder&) = default;
};

// "move 4_5", "act 6_5 from 5_5", "defend", "cast 3_3", "end": how records and logs write an order.
std::string orderText(const BattleOrder& order);
// The order of such a text; nullopt when it is not one.
std::optional<BattleOrder> orderFromText(const std::string& text);

// The battle as an order's check and the computer read it: queries only.
using BattleView = BattleState;

// The reason a side's order is refused now, or nullopt when it may be applied.
std::optional<std::string> validate(const BattleOrder& order, const BattleView& view);
// Carries the order out when validate lets it through. The reason when it was refused, or when
// the rules found no way to carry it out (no path); nullopt when it was applied.
std::optional<std::string> apply(const BattleOrder& order, BattleState& battle);

// The order of a tap on a cell (from: the desktop's marked cell to strike from): an act on a
// stack standing there or on the stack's own cell, else a move.
BattleOrder tapOrder(const BattleView& view, HexCell cell, HexCell from = HexCell::none());

// The price rule of the spell book: a spell with a price is castable with that much mana or more.
std::optional<std::string> spellPriceRefusal(double price, double mana);

}  // namespace ch
