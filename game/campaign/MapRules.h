#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/Profile.h"

namespace ch {

class Log;

// The local calendar as the daily reward reads it.
struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime localTimeNow();

// Where one mission marker stands and how it looks.
struct MarkerLook {
    bool open = false;
    bool visible = true;
    int state = 5;  // 1..3 won at that difficulty, 4 open, 5 locked, 6 open bonus
};

// The unlocking rule of one marker. listPos counts every child of the missions element from 1,
// the tutorial included; wins is 1 plus the race's won missions.
MarkerLook markerLook(const std::string& race, const std::string& id, int listPos, const MissionRecord& own,
                      const MissionRecord& parent, int wins, bool debug, bool classicMap);

// The countdown to midnight as the reward panel shows it: "HH MM".
std::string rewardCountdown(int hour, int minute);
// The stored claim's day of the month; 0 when there is none or it is a bare number.
int storedRewardDay(const nlohmann::json& dailyReward);
nlohmann::json rewardRecord(const LocalTime& t);
// One of the ten amounts 1000, 1100, ..., 1900.
int rewardAmount(double draw);

// One level-up's raise of the hero's stats.
struct StatRaise {
    int attack = 0, defense = 0, magic = 0, manaMax = 0;
};
// Draws come from draw() (uniform in [0, 1)), the second only where it is used.
using Draw = std::function<double()>;
StatRaise rollLevelUp(const std::string& race, int levelBefore, const Draw& draw);

// The offers of one kind on a level-up: up to two names from the game data's children.
struct OfferItem {
    std::string name;
    int level = 0;
};
std::vector<std::string> drawOffers(const std::vector<OfferItem>& children,
                                    const std::vector<std::string>& owned, int heroLevel, bool skills,
                                    const Draw& draw, Log& log);

// The groups of the owned skills in order of first appearance ("attack_" for "attack_2").
std::vector<std::string> skillGroups(const std::vector<std::string>& skills);

// Pad navigation: a neighbour with its direction d (length 100) from the mission.
struct PadLink {
    std::string id;
    double dx = 0, dy = 0;
};
// The neighbour a key vector (kx, ky) leads to, or "" when none lies close enough.
std::string padNeighbour(const std::vector<PadLink>& links, double kx, double ky,
                         const std::function<bool(const std::string&)>& isOpen);

}  // namespace ch
