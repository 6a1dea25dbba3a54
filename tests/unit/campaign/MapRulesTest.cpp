/*
 * Checks the campaign map's rules as plain function calls, without a game or a screen. Rules that
 * depend on chance or on which missions are open take a function as an argument, so the tests can
 * script the draws and lock chosen missions. Most of the larger checks are tables whose rows carry
 * the input and the expected result, and a failure prints the row's description or input.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/Log.h"
#include "game/campaign/MapRules.h"

namespace ch {

namespace {
MissionRecord won(int diff) {
    return MissionRecord{true, diff};
}
const MissionRecord none{};

// Scripted draws; running out fails the test rather than inventing a number.
struct Draws {
    std::deque<double> left;
    int used = 0;
    // The returned function refers back to this object, so the object must stay in place while the
    // function is in use. Calls made after the script has run out are counted as well.
    Draw fn() {
        return [this] {
            ++used;
            if (left.empty()) {
                ADD_FAILURE() << "more draws than scripted";
                return 0.0;
            }
            double d = left.front();
            left.pop_front();
            return d;
        };
    }
};
}  // namespace

TEST(MapRules, MarkerStatesAndUnlocking) {
    // The field wins is one more than the number of missions won, so a fresh hero has 1. In the
    // expected state, 1 to 3 is the difficulty of the win, 4 an open mission, 5 a locked one and 6
    // an open bonus mission.
    struct Case {
        const char* what;
        std::string race, id;
        int listPos;
        MissionRecord own, parent;
        int wins;
        bool debug, classic;
        bool open, visible;
        int state;
    };
    // For races "1" and "2" mission 6 needs wins of at least 5 besides its won parent: 4 keeps it
    // locked and 5 opens it. Debug lifts that only when classic is false. A bonus mission differs
    // from a normal one in being invisible while locked.
    const Case cases[] = {
        {"mission 1 is always open", "1", "1", 2, none, none, 1, false, true, true, true, 4},
        {"a locked mission", "1", "2", 3, none, none, 1, false, true, false, true, 5},
        {"parent won opens it", "1", "2", 3, none, won(1), 2, false, true, true, true, 4},
        {"won shows its difficulty", "1", "2", 3, won(2), won(1), 3, false, true, true, true, 2},
        {"won without a difficulty shows one star", "1", "2", 3, MissionRecord{true, {}}, won(1), 3, false,
         true, true, true, 1},
        // wins = 4: three missions won; mission 6 waits for the fourth.
        {"mission 6 waits for four wins", "1", "6", 7, none, won(1), 4, false, true, false, true, 5},
        {"mission 6 opens from the fourth win", "2", "6", 7, none, won(1), 5, false, true, true, true, 4},
        {"the overlord has no mission 6 rule", "3", "6", 6, none, won(1), 2, false, true, true, true, 4},
        {"debug opens everything", "1", "9", 10, none, none, 1, true, true, true, true, 4},
        {"debug keeps mission 6 on the classic map", "1", "6", 7, none, none, 1, true, true, false, true, 5},
        {"debug opens mission 6 on the desktop map", "1", "6", 7, none, none, 1, true, false, true, true, 4},
        {"locked bonus mission is not drawn", "1", "15", 16, none, none, 1, false, true, false, false, 5},
        {"open bonus mission shows state 6", "1", "15", 16, none, won(2), 15, false, true, true, true, 6},
        {"won bonus mission shows its difficulty", "1", "15", 16, won(3), won(2), 16, false, true, true, true,
         3},
    };
    for (const auto& c : cases) {
        MarkerLook l = markerLook(c.race, c.id, c.listPos, c.own, c.parent, c.wins, c.debug, c.classic);
        EXPECT_EQ(l.open, c.open) << c.what;
        EXPECT_EQ(l.visible, c.visible) << c.what;
        EXPECT_EQ(l.state, c.state) << c.what;
    }
}

TEST(MapRules, RewardCountdownAndClaimRecord) {
    // The real time left until midnight, in hours and minutes.
    const struct {
        int hour, minute;
        const char* shown;
    } countdowns[] = {{22, 59, "01 01"}, {23, 59, "00 01"}, {14, 0, "10 00"}, {0, 0, "24 00"},
                      {13, 45, "10 15"}, {23, 0, "01 00"},  {9, 5, "14 55"}};
    // The countdown is 1440 minutes less the minutes passed today. At 22:59 that is 1440 - 1379 =
    // 61, shown as "01 01"; at 0:00 the full day remains and shows as "24 00", not "00 00".
    for (const auto& c : countdowns)
        EXPECT_EQ(rewardCountdown(c.hour, c.minute), c.shown) << c.hour << ":" << c.minute;
    // Missing or malformed records all read as day 0, which matches no day of a month, so they
    // can't pass for a claim made today.
    EXPECT_EQ(storedRewardDay(nlohmann::json()), 0);
    EXPECT_EQ(storedRewardDay(nlohmann::json(17)), 0);
    EXPECT_EQ(storedRewardDay(nlohmann::json("17")), 0);
    EXPECT_EQ(storedRewardDay(nlohmann::json{{"day", "x"}}), 0);
    EXPECT_EQ(storedRewardDay(rewardRecord(LocalTime{2026, 11, 27, 9, 30, 0})), 27);
    // 1000 + 100 * floor(r * 10): the ten amounts 1000 .. 1900.
    EXPECT_EQ(rewardAmount(0.0), 1000);
    // Here 0.55 x 10 = 5.5 is floored to 5, giving 1500. Draws stay below 1, so the factor ends at
    // 9 and 2000 is never reached.
    EXPECT_EQ(rewardAmount(0.55), 1500);
    EXPECT_EQ(rewardAmount(0.999999), 1900);
}

TEST(MapRules, LevelUpRollUsesTheSecondDrawOnlyWhereNeeded) {
    struct Case {
        const char* what;
        std::string race;
        int level;
        std::deque<double> draws;
        StatRaise want;
        int used;
    };
    // Below level 10 the first draw decides whether magic rises, with race "2" favouring it, and
    // only otherwise does a second draw choose between attack and defense. From level 10 the first
    // draw decides on attack, and the second chooses between defense and magic. The rows at levels
    // 9 and 10 hold both sides of that border. The last number of the result depends on the race
    // alone: 10 for "2" and 5 for "1".
    const Case cases[] = {
        {"magician below 10: magic", "2", 9, {0.5}, {0, 0, 1, 10}, 1},
        {"magician below 10: attack", "2", 9, {0.95, 0.6}, {1, 0, 0, 10}, 2},
        {"magician below 10: defense", "2", 3, {0.95, 0.4}, {0, 1, 0, 10}, 2},
        {"warrior below 10: magic", "1", 1, {0.95}, {0, 0, 1, 5}, 1},
        {"warrior below 10: attack", "1", 1, {0.2, 0.7}, {1, 0, 0, 5}, 2},
        {"warrior below 10: defense", "1", 1, {0.2, 0.3}, {0, 1, 0, 5}, 2},
        {"from 10: attack", "1", 10, {0.1}, {1, 0, 0, 5}, 1},
        {"from 10: defense", "2", 12, {0.5, 0.5}, {0, 1, 0, 10}, 2},
        {"from 10: magic", "1", 15, {0.5, 0.7}, {0, 0, 1, 5}, 2},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh copy of its draws, since rolling uses them up.
        Draws d{c.draws};
        StatRaise up = rollLevelUp(c.race, c.level, d.fn());
        EXPECT_EQ(up.attack, c.want.attack) << c.what;
        EXPECT_EQ(up.defense, c.want.defense) << c.what;
        EXPECT_EQ(up.magic, c.want.magic) << c.what;
        EXPECT_EQ(up.manaMax, c.want.manaMax) << c.what;
        // The count catches a needless second draw even when the raised stat is right.
        EXPECT_EQ(d.used, c.used) << c.what;
    }
}

TEST(MapRules, PadNeighbourNeedsTheKeysDirection) {
    auto open = [](const std::string&) { return true; };
    // The only neighbour lies straight above: "right" is 90 degrees off and goes nowhere
    // (|k - d|^2 = 100^2 + 100^2 = 20000, not below 19600); "up" reaches it.
    const std::vector<PadLink> above = {{"2", 0, -100}};
    EXPECT_EQ(padNeighbour(above, 100, 0, open), "");
    EXPECT_EQ(padNeighbour(above, 0, -100, open), "2");
    // Two neighbours: the closer direction wins; a locked one stops the move.
    const std::vector<PadLink> two = {{"3", 100, 0}, {"4", 70.7, 70.7}};
    EXPECT_EQ(padNeighbour(two, 100, 0, open), "3");
    // Link "4" points 45 degrees between right and down. For the key (0, 100) its squared distance
    // is 70.7^2 + 29.3^2, about 5857, well below 19600, while "3" lies at 20000 and is out of
    // reach.
    EXPECT_EQ(padNeighbour(two, 0, 100, open), "4");
    EXPECT_EQ(padNeighbour(two, 0, 100, [](const std::string& id) { return id != "4"; }), "");
    EXPECT_EQ(padNeighbour({}, 0, 100, open), "");
}

TEST(MapRules, SkillGroupsInOrderOfFirstAppearance) {
    // A group name keeps its underscore, and "attack_2" adds nothing because "attack_" is already
    // listed.
    EXPECT_EQ(skillGroups({"attack_1", "gold_1", "attack_2"}),
              (std::vector<std::string>{"attack_", "gold_"}));
    // A name without an underscore ends the scan instead of being skipped, so "gold_1" after it
    // yields no group.
    EXPECT_EQ(skillGroups({"armor_1", "broken", "gold_1"}), (std::vector<std::string>{"armor_"}));
}

}  // namespace ch
