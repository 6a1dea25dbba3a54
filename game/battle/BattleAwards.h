#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/BattleTypes.h"

namespace ch {

class GameData;
class Profile;

// The campaign's pay for a battle, as numbers only: no window, no profile. The result window
// shows these and writes them; the tests check them without a display.

// The gold element of the game data: first win, repeated win, the mission's weight.
struct GoldRates {
    double addGoldFirst = 0;
    double addGoldSecond = 0;
    double addMission = 0;
};
GoldRates goldRatesFrom(const GameData& data);

// Experience at which a level starts: floor(L x (L - 1) / 2 x 250); 0 for level 1 and below.
long long levelThreshold(int level);

// Gold for a won campaign mission m (above 0): the first-win or repeat base, the warrior's
// bonus, then the gold skill's per cent, rounded up. 0 for the tutorial battle.
long long goldForWin(const GoldRates& rates, int mission, bool firstWin, const std::string& race,
                     int goldSkill);

// An artifact a race earns by winning a mission: the hero's flag and the picture on its slot.
struct ArtifactAward {
    std::string flag;
    std::string picture;
};
std::optional<ArtifactAward> artifactFor(const std::string& race, int mission);

// Experience from the enemy's losses: the health of each lost creature summed, then the
// education skill's per cent; 0 at the highest level. healthOf gives a unit's health (0 when
// the data doesn't know it).
long long experienceFor(const std::vector<TallyEntry>& enemyLosses,
                        const std::function<double(const std::string& id)>& healthOf, int startLevel,
                        int educationSkill);

// The level bar of the result window, one frame at a time. It grows from the experience before
// the battle towards the experience now and raises the level each time it passes the next
// threshold; the caller counts those levels as the ones still to be played on the map.
// A lost battle fills the bar the same way: its experience is earned and counts at once.
class LevelBar {
  public:
    LevelBar(int level, long long startExp, long long exp);

    // One frame: the bar grows by 0.02 of its length; at its target it raises a level (true)
    // or, with nothing more to raise, is done.
    bool step();
    bool done() const { return done_; }
    int level() const { return level_; }
    int levelsGained() const { return gained_; }
    double fill() const { return fill_; }
    double targetFill() const { return target_; }
    long long lower() const { return lower_; }
    long long upper() const { return upper_; }
    // "exp/upper" as the window shows it; at the highest level "upper/upper".
    std::string expText() const;

    static constexpr double GROWTH = 0.02;

  private:
    void refresh();

    int level_;
    long long startExp_, exp_;
    long long lower_ = 0, upper_ = 0;
    double fill_ = 0.01, target_ = 0.01;
    int gained_ = 0;
    bool done_ = false;
};

// What a result window paid into the hero's profile, so "repeat" can take it back.
struct AwardLedger {
    int startLevel = 1;
    long long startExp = 0;
    long long goldPaid = 0;
    long long expGained = 0;
    bool firstWin = false;
    std::optional<ArtifactAward> artifact;  // newly set by this battle
};

// The gold and the artifact of a won campaign battle, written into the current hero. The
// mission's stored record tells a first win from a repeat, so call it before the battle's own
// record is stored.
AwardLedger payWin(Profile& profile, const GoldRates& rates, int mission, const std::string& race);
// The experience of the enemy's losses, in every kind of battle.
long long payExperience(Profile& profile, AwardLedger& ledger, const std::vector<TallyEntry>& enemyLosses,
                        const std::function<double(const std::string& id)>& healthOf);
// "repeat": the gold, experience and level back as they were before the battle.
void takeBack(Profile& profile, const AwardLedger& ledger);

// The rating line of a network battle's result: "1600" for a guest; else the new rating and its
// change, as "1612 (+12)" or "1590 (-10)". A rating that is no number is shown as it came.
std::string ratingText(const std::string& nick, const std::string& oldRating, const std::string& newRating);

}  // namespace ch
