#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "game/rules/BattleTypes.h"

namespace ch {

class Main;
class Profile;

// The battle's ties to the hub and the profile, kept apart from the rules so they run without
// either. The battle scene calls these around the rules' own state.

// The set-up of the battle the hub hands over: kind from the mode flags, mission number, race,
// background, the hero's numbers and skills, the plague's value, the unit lookups.
// versusComputer: a network battle against the computer.
BattleSetup battleSetupFrom(Main& main, bool versusComputer = false);

// The hero's mana pool is full at the start of every battle.
void refillMana(Profile& profile);

// A unit record as the profile keeps a stack.
nlohmann::json unitRecordJson(const UnitRecord& record);

// What the end of a battle writes into the profile: a won campaign battle keeps its survivors
// as the hero's army; a campaign mission other than the tutorial stores its record (only a win
// is kept), and the overlord's first win of a mission grows his mana pool by 10. Returns the
// achievement ids the profile's counters have earned (campaign and survival battles). Call it
// after the result window is made: the window shows the record as it was before this battle.
std::vector<int> recordBattleEnd(Profile& profile, const BattleSetup& setup, const BattleResult& result);

}  // namespace ch
