#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// The plain records the battle rules share with the shell and the campaign.
namespace ch {

// One unit type of the game data, a fresh copy per lookup: the caller sets its own count and may
// keep it in an army.
struct UnitRecord {
    std::string nick;  // from "name": animation set, hit sound and texts
    std::string id;    // from "r", as "r1_4"
    double arrow = 0;
    double speed = 0;
    double health = 0;  // per creature
    double countCounterAttack = 0;
    std::string type;                 // warrior, archer, mage, priest, fly, teleport, boss
    std::vector<std::string> damage;  // minimum then maximum, as written
    double attack = 0;
    double defense = 0;
    double count = 0;
    double price = 0;
};

// {win, diff} of one mission; both absent in a record made by the first lookup.
struct MissionRecord {
    std::optional<bool> win;
    std::optional<int> diff;
    bool operator==(const MissionRecord&) const = default;
};

// A battle army: stacks by cell number 1..5 (the shop leaves gaps; other screens fill 1..n).
using Army = std::map<int, UnitRecord>;
// The battle set-up handed to the battle: its first entry is {ally army, enemy army}.
struct ArmyPair {
    Army ally;
    Army enemy;
};

}  // namespace ch
