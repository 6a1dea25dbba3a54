/*
 * Turns the mission currently set in Main into a battle. One function finds the mission by race
 * and id and stores the enemy built from its army attribute. The other runs it first, then pairs
 * that stored enemy with the overlord's own army and opens the game.
 */
#include "game/campaign/EnemyArmy.h"

#include "engine/Log.h"
#include "game/rules/ArmyString.h"
#include "game/shell/Main.h"

namespace ch {

bool buildEnemyArmy(Main& m, ArmyCaller caller) {
    XmlNodePtr missions = m.gameData.get_missions_xml(m.race);
    if (!missions) {
        m.log.line(caller == ArmyCaller::Shop ? "ERROR Shop: missions_xml = nil"
                                              : "ERROR Map: missions_xml = nil");
        return false;
    }
    XmlNodePtr mission = GameData::get_xml_by_attr(missions, "id", m.missionId);
    if (!mission) {
        // Handing over an empty army would give a battle won before it starts.
        m.log.line("army: race " + m.race + " has no mission \"" + m.missionId + "\", no enemy handed over");
        return false;
    }
    // With no profile loaded the difficulty passed on is 1.
    const int diff = m.profile ? int(m.profile->login_obj_get_global_item_count("optionsDiff")) : 1;
    m.setArLevelEnemy(enemyArmyFrom(m.gameData, m.log, mission->attr("army"), diff));
    return true;
}

void startOverlordMission(Main& m) {
    if (!buildEnemyArmy(m, ArmyCaller::Map)) return;
    const std::vector<UnitRecord> ally = overlordAllyArmy(m.gameData, m.log, m.missionId);
    // The enemy is read back from Main, so this has to follow the successful build above.
    m.setArLevels({ArmyPair{armyByCell(ally), armyByCell(m.arLevelEnemy)}});
    m.showGame();
}

}  // namespace ch
