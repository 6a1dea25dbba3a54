/*
 * Works out the small numbers of a battle: a thrown weapon's flight, the damage of a blow, decor
 * frames, losses and what a finished battle earns. Apart from flyWeapon, which moves its weapon in
 * place, the functions only return results. Damage takes two steps, combatRoll's total going
 * through combatModified, and getArmy compares two tallies of the kind joinArmy builds.
 */
#include "game/rules/BattleTypes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/rules/Helpers.h"

namespace ch {

namespace {

// Five obstacle frames and five border frames per background, backgrounds 1..6 in order.
constexpr std::array<std::array<int, 10>, 6> DECOR_FRAMES{{
    {1, 2, 3, 3, 2, 31, 32, 33, 31, 33},
    {6, 7, 7, 7, 6, 36, 37, 38, 38, 36},
    {11, 12, 13, 13, 11, 41, 42, 42, 41, 41},
    {1, 2, 3, 3, 2, 31, 32, 33, 31, 33},
    {11, 12, 13, 13, 11, 31, 32, 33, 31, 33},
    {16, 17, 16, 17, 12, 46, 47, 48, 47, 48},
}};

}  // namespace

// The distance is measured before the step, and the step is never shortened. From 40 pixels away
// on a level line the weapon moves to 10 and returns true; the next call carries it 20 past the
// target and returns false.
bool flyWeapon(Weapon& w) {
    const double dx = w.targetX - w.x;
    const double dy = w.targetY - w.y;
    const double a = std::atan2(dy, dx);
    w.rotation += 25;
    w.x += WEAPON_PIXELS * std::cos(a);
    w.y += WEAPON_PIXELS * std::sin(a);
    return !(std::fabs(dx) < 25 && std::fabs(dy) < 25);
}

double combatRoll(double minimum, double maximum, double r, int count) {
    return (std::ceil(minimum) + mathRound(r * (maximum - minimum))) * count;
}

// Damage 50 with attack 10 against defense 5 gains 12.5, rounded to 13, so 63.
double combatModified(double damage, double attack, double defense) {
    if (attack > defense) return damage + mathRound(damage * (0.05 * std::min(attack - defense, 60.0)));
    if (attack < defense) return damage - mathRound(damage * (0.025 * std::min(defense - attack, 28.0)));
    return damage;
}

int decorFrame(int index) {
    if (index < 1 || index > 60) return 0;
    const bool border = index > 30;
    // Index 40 is a border picture: i is 9, so row 1, column 4 + 5, frame 36.
    const int i = (border ? index - 30 : index) - 1;  // 0..29
    return DECOR_FRAMES[size_t(i / 5)][size_t(i % 5 + (border ? 5 : 0))];
}

ArmyTally joinArmy(const std::vector<UnitRecord>& list) {
    ArmyTally tally;
    for (const UnitRecord& r : list) {
        auto [it, fresh] = tally.try_emplace(r.id, TallyEntry{r.id, r.nick, 0});
        it->second.count += static_cast<int>(r.count);
    }
    return tally;
}

std::vector<TallyEntry> getArmy(const ArmyTally& start, const ArmyTally& end) {
    std::vector<TallyEntry> losses;
    // Ids present only in end are ignored, and a unit without losses stays listed with count 0.
    for (const auto& [id, entry] : start) {
        TallyEntry lost = entry;
        auto it = end.find(id);
        if (it != end.end()) lost.count = entry.count - it->second.count;
        losses.push_back(lost);
    }
    return losses;
}

MissionOutcome missionOutcome(const MissionRecord& stored, int optionsDiff, bool win) {
    MissionOutcome out;
    out.record.win = win;
    if (stored.diff) {
        out.record.diff = std::max(*stored.diff, optionsDiff);
    } else {
        out.record.diff = optionsDiff;
        out.firstWin = win;
    }
    return out;
}

std::vector<int> battleAchievements(double dmgAlly, double dmgEnemyPhysic, double dmgMagic,
                                    double spentMana) {
    // The tests are independent, so 15000 physical damage yields both 6 and 7. Earlier awards are
    // not known here, so the same ids come back on each call with such totals.
    std::vector<int> ids;
    if (dmgAlly >= 2000) ids.push_back(5);
    if (dmgEnemyPhysic >= 5000) ids.push_back(6);
    if (dmgEnemyPhysic >= 15000) ids.push_back(7);
    if (dmgMagic >= 2000) ids.push_back(8);
    if (spentMana >= 200) ids.push_back(9);
    return ids;
}

}  // namespace ch
