/*
 * Checks what a won battle pays the hero and how the result window shows it. The formulas for
 * gold, artifacts and experience are tested alone, as tables of cases that print their name or
 * inputs on failure. The level bar is then stepped by hand, with no screen or frame loop. The
 * payment tests join these on an in-memory profile: payWin returns a ledger, payExperience and
 * takeBack work with that same ledger, and the mission is marked won only afterwards, by the test
 * itself. Rating texts come last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/battle/BattleAwards.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"

namespace ch {
namespace {

const GoldRates kRates{250, 100, 300};  // as the shipped game data has them

// A profile in memory with one hero per race, as a campaign would leave it.
struct HeroProfile {
    // Members are initialised in the order they are declared, and the profile's initialiser uses
    // everything above it, so it has to stay last. Moved up, it would read strings and flags not
    // yet built.
    Log log;
    Files files{"", "/nonexistent-crownhex-res"};
    std::string race = "1", save = "user01";
    bool hotseat = false, survival = false, multiplayer = false;
    Profile profile{files, log, ProfileState{race, save, hotseat, survival, multiplayer}};

    explicit HeroProfile(const std::string& r = "1", int level = 1, double exp = 0, double money = 1000) {
        log.setEcho(false);
        race = r;
        // Assigning replaces the whole record for this race, so a test starts with these three
        // values and nothing else in it.
        profile.login_obj()[r] = nlohmann::json{{"level", level}, {"exp", exp}, {"money", money}};
    }
    // Amounts come back as double. The tests compare them exactly, which works because whole
    // numbers of this size have no rounding error.
    double get(const std::string& key) const { return profile.login_obj_get_item_count(key); }
    // Paying does not mark the mission won, so a test calls this between two payments to make the
    // second a repeat.
    void won(int mission) { profile.login_obj_add_lvl(std::to_string(mission), MissionRecord{true, 1}); }
};

// An unlisted id has health 0, so losing such a unit adds no experience however many fell.
double health(const std::string& id) {
    if (id == "r2_1") return 10;
    if (id == "r2_4") return 25;
    return 0;
}

TEST(Awards, LevelThresholds) {
    struct Case {
        int level;
        long long exp;
    };
    // The values fit 125 x level x (level - 1): level 4 gives 125 x 4 x 3 = 1500. Level 0 and
    // level 1 both begin at 0.
    for (const Case c :
         {Case{0, 0}, Case{1, 0}, Case{2, 250}, Case{3, 750}, Case{4, 1500}, Case{5, 2500}, Case{22, 57750}})
        EXPECT_EQ(levelThreshold(c.level), c.exp) << c.level;
}

// The extra 100 is race "1" only: mission 3 pays race "2" 250 + 900 = 1150. The skill's per cent
// applies to the sum with that 100 already in it. Mission 0 pays nothing at all, not even the base
// or the extra.
TEST(Awards, GoldForFirstAndRepeatedWinsByRaceAndSkill) {
    struct Case {
        const char* name;
        int mission;
        bool first;
        const char* race;
        int goldSkill;
        long long gold;
    };
    const Case cases[] = {
        // Warrior, first win of mission 3: 250 + 3 x 300 + the warrior's 100.
        {"warrior first", 3, true, "1", 0, 1250},
        // Again: 100 + 3 x 100 + 100.
        {"warrior repeat", 3, false, "1", 0, 500},
        {"magician first", 3, true, "2", 0, 1150},
        {"magician repeat", 3, false, "2", 0, 400},
        {"overlord first", 5, true, "3", 0, 1750},
        {"overlord repeat", 5, false, "3", 0, 600},
        // The gold skill's per cent, rounded up: 1250 x 1.15 = 1437.5.
        {"warrior first, gold 15 %", 3, true, "1", 15, 1438},
        {"magician repeat, gold 5 %", 1, false, "2", 5, 210},
        {"mission 14 first", 14, true, "2", 10, std::llround(std::ceil((250 + 14 * 300) * 1.1))},
        {"the tutorial pays nothing", 0, true, "1", 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goldForWin(kRates, c.mission, c.first, c.race, c.goldSkill), c.gold) << c.name;
}

TEST(Awards, ArtifactsOfTheTable) {
    struct Case {
        const char* race;
        int mission;
        const char* flag;  // "" for none
        const char* picture;
    };
    // An artifact's number does not follow mission order: race "1" gets number 3 first, at mission
    // 6. The flag leaves the race out while the picture carries it, so both are checked.
    const Case cases[] = {
        {"1", 6, "artifact3", "artifact1_3"},
        {"1", 8, "artifact1", "artifact1_1"},
        {"1", 13, "artifact2", "artifact1_2"},
        {"2", 6, "artifact1", "artifact2_1"},
        {"2", 9, "artifact3", "artifact2_3"},
        {"2", 12, "artifact2", "artifact2_2"},
        {"1", 9, "", ""},
        {"2", 8, "", ""},
        {"3", 6, "", ""},
        {"1", 0, "", ""},
    };
    for (const Case& c : cases) {
        auto a = artifactFor(c.race, c.mission);
        EXPECT_EQ(bool(a), *c.flag != 0) << c.race << " " << c.mission;
        // A failed EXPECT lets the test go on, so this guard keeps a missing artifact from being
        // dereferenced.
        if (a) {
            EXPECT_EQ(a->flag, c.flag);
            EXPECT_EQ(a->picture, c.picture);
        }
    }
}

TEST(Awards, ExperienceFromTheEnemysLosses) {
    struct Case {
        const char* name;
        std::vector<TallyEntry> losses;
        int level;
        int education;
        long long exp;
    };
    // First case: 5 x 10 + 2 x 25 = 100. Experience rounds down, 60.5 to 60, where gold rounds up.
    const Case cases[] = {
        {"health times creatures", {{"r2_1", "snake", 5}, {"r2_4", "turtle", 2}}, 1, 0, 100},
        {"a unit with nothing lost", {{"r2_1", "snake", 0}}, 3, 0, 0},
        {"education 10 %, floored", {{"r2_1", "snake", 3}, {"r2_4", "turtle", 1}}, 4, 10, 60},  // 55 x 1.1
        {"unknown unit counts nothing", {{"zz", "ghost", 9}}, 1, 0, 0},
        {"the highest level gains nothing", {{"r2_4", "turtle", 100}}, Main::MAX_LEVEL, 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(experienceFor(c.losses, health, c.level, c.education), c.exp) << c.name;
}

// Frames until the bar is done, the levels it raised on the way.
int runBar(LevelBar& bar, int limit = 2000) {
    int levels = 0;
    // The limit makes a bar that never finishes return instead of hanging; the caller's done()
    // check then fails.
    for (int i = 0; i < limit && !bar.done(); ++i) levels += bar.step();
    return levels;
}

TEST(LevelBarTest, GrowsToTheExperienceAndRaisesLevelsOneByOne) {
    struct Case {
        const char* name;
        int level;
        long long startExp, exp;
        int levelAfter;
        std::string text;
    };
    // Only passing the threshold raises the level, so 250 of 250 stays at level 1 and 251 moves
    // on. From 100 to 900 the bar passes 250 and 750 and ends in level 3, whose upper end is 1500.
    const Case cases[] = {
        {"within the level", 1, 0, 100, 1, "100/250"},
        {"exactly at the threshold stays", 1, 0, 250, 1, "250/250"},
        {"one past it rises", 1, 0, 251, 2, "251/750"},
        {"two levels", 1, 100, 900, 3, "900/1500"},
        {"the highest level is full", Main::MAX_LEVEL, 60000, 60000, Main::MAX_LEVEL, "57750/57750"},
        {"it stops at the highest level", 21, 52500, 99999, Main::MAX_LEVEL, "57750/57750"},
    };
    for (const Case& c : cases) {
        LevelBar bar(c.level, c.startExp, c.exp);
        const int raised = runBar(bar);
        EXPECT_TRUE(bar.done()) << c.name;
        EXPECT_EQ(bar.level(), c.levelAfter) << c.name;
        // Two separate counts must agree: the sum of what step() returned and the bar's own total.
        EXPECT_EQ(raised, c.levelAfter - c.level) << c.name;
        EXPECT_EQ(bar.levelsGained(), c.levelAfter - c.level) << c.name;
        EXPECT_EQ(bar.expText(), c.text) << c.name;
    }
}

TEST(LevelBarTest, FillStartsAtTheOldExperienceAndGrowsByASmallStep) {
    LevelBar bar(2, 500, 625);  // level 2 spans 250..750
    // (500 - 250) / 500 = 0.5, and the target is (625 - 250) / 500 = 0.75.
    EXPECT_DOUBLE_EQ(bar.fill(), 0.5);
    EXPECT_DOUBLE_EQ(bar.targetFill(), 0.75);
    bar.step();
    EXPECT_NEAR(bar.fill(), 0.52, 1e-9);
    runBar(bar);
    // Steps of 0.02 do not divide the 0.25 to go, so the last one must be cut short to land on the
    // target.
    EXPECT_DOUBLE_EQ(bar.fill(), 0.75);

    // Nothing gained: the bar never moves back, and a level just begun shows a sliver.
    LevelBar fresh(3, 750, 750);
    EXPECT_DOUBLE_EQ(fresh.fill(), 0.01);
    fresh.step();
    EXPECT_TRUE(fresh.done());

    // After a level-up the bar starts over from its bottom.
    LevelBar up(1, 200, 300);
    EXPECT_DOUBLE_EQ(up.fill(), 0.8);
    // 300 lies beyond this level's 250, so the target is the full bar, not 1.2.
    EXPECT_DOUBLE_EQ(up.targetFill(), 1);
    // step() returns non-zero when a level is raised. No limit guards this loop, so the experience
    // given above must stay past the threshold.
    while (!up.step()) {
    }
    EXPECT_EQ(up.level(), 2);
    EXPECT_DOUBLE_EQ(up.fill(), 0.01);
    // Level 2 spans 250 to 750, so 300 is 50 / 500.
    EXPECT_DOUBLE_EQ(up.targetFill(), 0.1);
}

TEST(PayWin, FirstWinThenRepeatWithArtifactOnce) {
    HeroProfile h("2", 3, 800, 1000);
    AwardLedger first = payWin(h.profile, kRates, 6, "2");
    EXPECT_TRUE(first.firstWin);
    EXPECT_EQ(first.goldPaid, 250 + 6 * 300);
    EXPECT_EQ(h.get("money"), 1000 + 250 + 6 * 300);
    ASSERT_TRUE(first.artifact);
    EXPECT_EQ(first.artifact->flag, "artifact1");
    EXPECT_TRUE(h.profile.getHeroFlag("artifact1"));
    h.won(6);  // the battle's own record follows the window

    AwardLedger again = payWin(h.profile, kRates, 6, "2");
    EXPECT_FALSE(again.firstWin);
    EXPECT_EQ(again.goldPaid, 100 + 6 * 100);
    EXPECT_FALSE(again.artifact);
}

TEST(PayWin, RepeatAfterAFirstWinTakesItBackAndThenPaysTheRepeatRate) {
    HeroProfile h("1", 2, 300, 500);
    AwardLedger l = payWin(h.profile, kRates, 3, "1");
    payExperience(h.profile, l, {{"r2_4", "turtle", 40}}, health);  // 1000 experience
    EXPECT_EQ(h.get("exp"), 1300);
    h.won(3);
    // The ledger still holds the level and experience from before the payment, so the bar runs
    // from 300 to 1300 and passes 750 once.
    LevelBar bar(l.startLevel, l.startExp, 1300);
    runBar(bar);
    // The new level is stored here by the test, and takeBack must undo it along with the money and
    // experience.
    h.profile.login_obj_set_item_count("level", bar.level());
    EXPECT_EQ(bar.level(), 3);
    takeBack(h.profile, l);
    EXPECT_EQ(h.get("money"), 500);
    EXPECT_EQ(h.get("exp"), 300);
    EXPECT_EQ(h.get("level"), 2);
    // The replay finds the mission won: the repeat rate.
    AwardLedger replay = payWin(h.profile, kRates, 3, "1");
    EXPECT_FALSE(replay.firstWin);
    // The repeat pays 100 + 3 x 100 + 100 = 500 on top of the restored 500.
    EXPECT_EQ(h.get("money"), 500 + 500);
}

TEST(PayWin, TheTutorialAndTheHighestLevel) {
    HeroProfile h("1", Main::MAX_LEVEL, 60000, 0);
    AwardLedger l = payWin(h.profile, kRates, 0, "1");
    EXPECT_EQ(l.goldPaid, 0);
    EXPECT_EQ(h.get("money"), 0);
    // The losses are worth 40 x 25 = 1000, yet at the highest level none of it is paid.
    EXPECT_EQ(payExperience(h.profile, l, {{"r2_4", "turtle", 40}}, health), 0);
    EXPECT_EQ(h.get("exp"), 60000);
}

TEST(Rating, TextOfTheNewRating) {
    struct Case {
        const char* nick;
        const char* before;
        const char* after;
        const char* text;
    };
    // A guest sees 1600 whatever the new rating. An empty old rating counts as no change, and a
    // new one that is not a number is shown as it came.
    const Case cases[] = {
        {"guest", "0", "1612", "1600"},        {"ann", "1600", "1612", "1612 (+12)"},
        {"ann", "1600", "1590", "1590 (-10)"}, {"ann", "1600", "1600", "1600 (+0)"},
        {"ann", "", "1612", "1612 (+0)"},      {"ann", "1600", "oops", "oops"},
    };
    for (const Case& c : cases) EXPECT_EQ(ratingText(c.nick, c.before, c.after), c.text) << c.after;
}

}  // namespace
}  // namespace ch
