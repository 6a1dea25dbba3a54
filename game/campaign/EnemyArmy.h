#pragma once

namespace ch {

class Main;

// Who asks for the enemy army: it names the console line when the race has no missions.
enum class ArmyCaller { Map, Shop };

// Builds the enemy of the mission about to be played (race, missionId, the profile's
// optionsDiff) and hands it over with setArLevelEnemy. Nothing is handed over when the race has
// no missions section or the mission is not in it; then the result is false.
bool buildEnemyArmy(Main& m, ArmyCaller caller = ArmyCaller::Map);

// The overlord's start of a mission (missionId already set): the enemy, his fixed army, the
// hand-over, then the battle. Without an enemy the battle is not started.
void startOverlordMission(Main& m);

}  // namespace ch
