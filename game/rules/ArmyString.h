#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/rules/GameData.h"
#include "game/rules/Records.h"

namespace ch {

class Log;

// The most stacks an army string may give: a side has five starting places.
inline constexpr size_t kMaxArmyStacks = 5;

// One piece of an army string: a unit id and, when written, its count.
struct ArmyPiece {
    std::string unitId;
    std::optional<int> count;
};

// Cuts an army string ("r2_5,23; r2_4,29") into at most five pieces. Empty pieces are skipped;
// a count that is not a whole number of at least one creature is logged and read as absent.
std::vector<ArmyPiece> splitArmyString(const std::string& text, Log& log);

// The army list of an army string: a fresh game-data record per piece, with the piece's count
// or the unit's default one. A unit the game data lacks is logged and left out.
std::vector<UnitRecord> parseArmyString(const GameData& data, Log& log, const std::string& text);

// A written count scaled by the difficulty: hard (3) x1.4, easy (1 or unset) x0.65, both
// rounded up; normal (2) as written.
int scaleByDifficulty(int count, int diff);

// The campaign enemy of an army string: counts scaled by difficulty, then bosses set to 1.
std::vector<UnitRecord> enemyArmyFrom(const GameData& data, Log& log, const std::string& text, int diff);

// The overlord's fixed own army for a mission (never scaled).
std::vector<UnitRecord> overlordAllyArmy(const GameData& data, Log& log, const std::string& missionId);

// An army list as the battle takes it: stacks by cell 1..n.
Army armyByCell(const std::vector<UnitRecord>& list);

}  // namespace ch
