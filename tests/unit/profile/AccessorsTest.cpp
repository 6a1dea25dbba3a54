/*
 * Checks the accessors of Profile against the JSON record behind them. Tests seed state through
 * login_obj(), call an accessor, then compare its answer and what it left in the record. The
 * fixture supplies the shared settings: race picks the hero that the hero accessors work on,
 * missionIds holds the ids per race that the counters walk, and log collects messages. Order
 * matters within a test, because some lookups store an empty hero or record while others store
 * nothing.
 */
#include "tests/unit/profile/ProfileFixture.h"

namespace ch {

using nlohmann::json;

TEST_F(ProfileTest, NewProfileAnswersZeroAndEmptyListsWithoutStoringThem) {
    EXPECT_EQ(profile->login_obj_get_item_count("money"), 0);
    EXPECT_TRUE(profile->login_obj_get_magic().empty());
    EXPECT_TRUE(profile->login_obj_get_army().empty());
    EXPECT_TRUE(profile->login_obj_get_stock().empty());
    EXPECT_EQ(profile->login_obj(), json::object());  // nothing was created by asking

    // Unlike the getters above, asking for the units creates the hero and its unit map. The result
    // must stay a reference: a copy would take the later write to r1_3 and leave the record
    // unchanged.
    json& units = profile->login_obj_get_units();
    ASSERT_TRUE(profile->login_obj().contains("1"));
    EXPECT_EQ(units.size(), 12u);
    for (const char* id : {"r1_1", "r1_6", "r2_1", "r2_6"}) EXPECT_EQ(units[id], false) << id;
    // The map is the profile's own: marking a unit met shows in the record.
    units["r1_3"] = true;
    EXPECT_EQ(profile->login_obj()["1"]["units"]["r1_3"], true);
}

TEST_F(ProfileTest, CountersAddSetAndIgnoreAMissingAmount) {
    profile->login_obj()["1"] = json::object();
    profile->login_obj_add_item_ex("money", 100);
    profile->login_obj_add_item_ex("money", 100);
    EXPECT_EQ(profile->login_obj_get_item_count("money"), 200);
    // An empty amount means no change for adding and for setting alike, so 100 + 100 stays 200 and
    // isn't cleared to 0.
    profile->login_obj_add_item_ex("money", std::nullopt);
    profile->login_obj_set_item_count("money", std::nullopt);
    EXPECT_EQ(profile->login_obj_get_item_count("money"), 200);
    profile->login_obj_set_item_count("exp", 7);
    EXPECT_EQ(profile->login_obj_get_item_count("exp"), 7);

    profile->login_obj_add_global_item_ex("rich", 50);
    profile->login_obj_add_global_item_ex("rich", 25.5);
    EXPECT_EQ(profile->login_obj_get_global_item_count("rich"), 75.5);
    EXPECT_EQ(profile->login_obj_get_global_item_count("dmg_ally"), 0);
    // Whole numbers stay whole in the file.
    EXPECT_TRUE(profile->login_obj()["1"]["money"].is_number_integer());
}

TEST_F(ProfileTest, HeroAccessorsWithoutAHeroChangeNothing) {
    profile->login_obj_add_item_ex("money", 100);
    profile->login_obj_set_army(json::array({{{"id", "r1_1"}, {"count", 3}}}));
    profile->login_obj_set_magic({"bolt"});
    EXPECT_EQ(profile->login_obj(), json::object());
    EXPECT_TRUE(log.contains("Profile: no hero for race 1"));
    // Another race's hero is not the current one.
    profile->login_obj()["2"] = {{"money", 5}};
    EXPECT_EQ(profile->login_obj_get_item_count("money"), 0);
    // Changing race is enough to move the accessors to the other hero; the profile needs no
    // reload.
    race = "2";
    EXPECT_EQ(profile->login_obj_get_item_count("money"), 5);
}

TEST_F(ProfileTest, ListsAreSetAndReadBack) {
    profile->login_obj()["1"] = json::object();
    profile->login_obj_set_magic({"bolt", "heal"});
    profile->login_obj_set_skills({"attack_1"});
    profile->login_obj_set_stock(json::array({{{"count", 12}}, {{"count", 4}}}));
    EXPECT_EQ(profile->login_obj_get_magic(), (std::vector<std::string>{"bolt", "heal"}));
    EXPECT_EQ(profile->login_obj_get_skills(), (std::vector<std::string>{"attack_1"}));
    EXPECT_EQ(profile->login_obj_get_stock().size(), 2u);
}

TEST_F(ProfileTest, MissionRecordsAreCreatedByLookupAndKeepWins) {
    MissionRecord empty = profile->login_obj_get_lvl("4");
    // win is an optional, so this checks that it is absent; a stored false would fail here.
    EXPECT_FALSE(empty.win);
    EXPECT_FALSE(empty.diff);
    EXPECT_EQ(profile->login_obj()["1"]["4"], json::object());  // hero and record were stored

    profile->login_obj_add_lvl("4", {true, 2});
    profile->login_obj_add_lvl("4", {false, 3});  // a loss never replaces the record
    EXPECT_EQ(profile->login_obj_get_lvl("4"), (MissionRecord{true, 2}));
    profile->login_obj_add_lvl("5", {std::nullopt, 1});  // a record without win is stored
    EXPECT_EQ(profile->login_obj_get_lvl("5"), (MissionRecord{std::nullopt, 1}));
}

TEST_F(ProfileTest, FlagsAreTrueOnlyWhenStoredTrue) {
    profile->login_obj()["1"] = json::object();
    // Profile flags sit at the top level of the record, beside the heroes. The number 1 shows that
    // only a JSON true counts.
    profile->login_obj()["tutor_1"] = 1;  // not a flag
    EXPECT_FALSE(profile->getFlag("tutor_1"));
    profile->setFlag("tutor_1", true);
    EXPECT_TRUE(profile->getFlag("tutor_1"));
    EXPECT_FALSE(profile->getHeroFlag("artifact2"));
    profile->setHeroFlag("artifact2", true);
    EXPECT_TRUE(profile->getHeroFlag("artifact2"));
}

// ---- counters over the game data

TEST_F(ProfileTest, WinsCountCampaignMissionsOnlyAndLeaveEmptyRecords) {
    profile->login_obj()["1"] = json::object();
    for (const char* id : {"1", "2", "0"}) profile->login_obj_add_lvl(id, {true, 1});
    // 1 + the two wins with id >= 1; the tutorial "0" doesn't count.
    EXPECT_EQ(profile->login_obj_get_wins(), 3);
    EXPECT_EQ(profile->login_obj_get_global_wins(), 2);
    // The walk over all the races must leave the current race as it was, because hero accessors
    // called next depend on it.
    EXPECT_EQ(race, "1");
    // Every counted mission of every race now has a record, as the file will show.
    const json& p = profile->login_obj();
    EXPECT_EQ(p["1"]["14"], json::object());
    EXPECT_EQ(p["2"]["1"], json::object());
    EXPECT_EQ(p["3"]["6"], json::object());
    // Ids below 1 are skipped before the lookup that stores a record, so the tutorial leaves no
    // trace in race 2.
    EXPECT_FALSE(p["2"].contains("0"));
}

TEST_F(ProfileTest, GlobalWinsAndStarsAddUpOverTheRaces) {
    race = "2";
    json& p = profile->login_obj();
    p["1"] = {{"3", {{"win", true}, {"diff", 3}}}, {"0", {{"win", true}, {"diff", 2}}}};
    p["2"] = {{"1", {{"win", true}, {"diff", 1}}}, {"2", {{"diff", 3}}}};
    p["3"] = {{"6", {{"win", true}, {"diff", 2}}}};
    // Wins with id >= 1: race 1 "3", race 2 "1", race 3 "6".
    EXPECT_EQ(profile->login_obj_get_global_wins(), 3);
    EXPECT_EQ(profile->login_obj_get_wins(), 2);  // race 2: 1 + "1"
    // Stars count any id with win: 3 + 2 (the tutorial) + 1 + 2; "2" of race 2 was never won.
    EXPECT_EQ(profile->login_obj_get_stars(profile->login_obj()), 8);
    EXPECT_EQ(race, "2");

    // Any decoded profile, not only the one in play; it is only read.
    json other = {{"1", {{"5", {{"win", true}, {"diff", 3}}}}}};
    EXPECT_EQ(profile->login_obj_get_stars(other), 3);
    EXPECT_EQ(other, (json{{"1", {{"5", {{"win", true}, {"diff", 3}}}}}}));
    // An array has no heroes to walk, so the answer is 0 instead of an exception.
    EXPECT_EQ(profile->login_obj_get_stars(json::array()), 0);
}

TEST_F(ProfileTest, TotalStars) {
    // Race 3 gets a list without a tutorial, so all 14 of its ids count, while the lists of races
    // 1 and 2 lose their "0".
    missionIds["3"].clear();
    for (int i = 1; i <= 14; ++i) missionIds["3"].push_back(std::to_string(i));
    // 15 missions for races 1 and 2 less their tutorials, 14 for race 3: 3 x (14 + 14 + 14).
    EXPECT_EQ(profile->get_total_stars(), 126);
}

TEST_F(ProfileTest, CountersWithoutAMissionsSectionLogAndStopThere) {
    race = "3";
    profile->login_obj()["1"] = {{"1", {{"win", true}, {"diff", 3}}}};
    profile->login_obj()["2"] = {{"1", {{"win", true}, {"diff", 3}}}};
    missionIds.erase("2");
    // Race 1 counted, race 2 missing: the sums so far, the stars sum not yet tripled.
    EXPECT_EQ(profile->login_obj_get_global_wins(), 1);
    EXPECT_EQ(profile->get_total_stars(), 14);
    // Race 2's win is in the profile, yet the walk stops at its missing mission list: 3 stars,
    // where both races would give 6.
    EXPECT_EQ(profile->login_obj_get_stars(profile->login_obj()), 3);
    EXPECT_EQ(race, "3");
    missionIds.erase("3");
    // With the current race's own list gone there is no count at all, so the result is nullopt and
    // not the usual starting 1.
    EXPECT_EQ(profile->login_obj_get_wins(), std::nullopt);
    EXPECT_TRUE(log.contains("ERROR Main: missions_xml = nil"));
}

TEST_F(ProfileTest, MissionIdsAreReadAsNumbers) {
    missionIds["1"] = {"0", "00", "1", "02", " 3 ", "x", "0.5"};
    profile->login_obj()["1"] = json::object();
    for (const char* id : {"0", "00", "1", "02", " 3 ", "x", "0.5"})
        profile->login_obj_add_lvl(id, {true, 1});
    // "1", "02" and " 3 " are at least 1; "0", "00", "0.5" are below and "x" is no number.
    EXPECT_EQ(profile->login_obj_get_wins(), 4);
}

// ---- skill bonuses

struct SkillCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    std::string race;
    std::vector<std::string> skills;
    std::vector<std::string> artifacts;
    std::string group;
    int value;
};

class SkillValue : public ProfileTest, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(SkillValue, Matches) {
    const SkillCase& c = GetParam();
    // The race comes first: the skills and the artifact flags below go to the hero of the current
    // race.
    race = c.race;
    profile->login_obj()[race] = json::object();
    profile->login_obj_set_skills(c.skills);
    for (const auto& a : c.artifacts) profile->setHeroFlag(a, true);
    EXPECT_EQ(profile->getSkillValue(c.group), c.value);
}

const std::vector<std::string> kAttackMagic = {"attack_1", "attack_2", "magic_1"};

// The cases trace how a value is built. attack, magic and armor give 1 per skill. artifact1 adds
// to magic by race: 1 + 3 for race 1, 1 + 2 for race 2, 1 + 0 for race 3. An artifact counts
// without skills too, as artifact2's 4 for attack shows. gold and education give 5 per skill and
// leadership 10, so four gold entries, counted as 3, give 15. health has a base of 5 that applies
// only once there is a skill: none gives 0, one gives 10.
INSTANTIATE_TEST_SUITE_P(
    Profile, SkillValue,
    ::testing::Values(
        SkillCase{"attack_counts_two", "1", kAttackMagic, {}, "attack", 2},
        SkillCase{"no_health_skill", "1", kAttackMagic, {}, "health", 0},
        SkillCase{"warrior_artifact1_magic", "1", {"magic_1"}, {"artifact1"}, "magic", 4},
        SkillCase{"magician_artifact1_magic", "2", {"magic_1"}, {"artifact1"}, "magic", 3},
        SkillCase{"overlord_artifact1_magic", "3", {"magic_1"}, {"artifact1"}, "magic", 1},
        SkillCase{"artifact2_attack_any_race", "2", {}, {"artifact2"}, "attack", 4},
        SkillCase{"warrior_artifact3_armor", "1", {"armor_1"}, {"artifact3"}, "armor", 3},
        SkillCase{"magician_artifact3_armor", "2", {"armor_1"}, {"artifact3"}, "armor", 4},
        SkillCase{"count_stops_at_three", "1", {"gold_1", "gold_2", "gold_3", "gold_3"}, {}, "gold", 15},
        SkillCase{"health_one", "1", {"health_1"}, {}, "health", 10},  // 5 + 5 x 1
        SkillCase{"education_two", "1", {"education_1", "education_2"}, {}, "education", 10},
        SkillCase{
            "leadership_three", "1", {"leadership_1", "leadership_2", "leadership_3"}, {}, "leadership", 30},
        SkillCase{"unknown_group", "1", {"attack_1"}, {}, "speed", 0},
        SkillCase{"no_hero_skills", "2", {}, {}, "magic", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, SkillCountIsCapped) {
    profile->login_obj()["1"] = json::object();
    profile->login_obj_set_skills(kAttackMagic);
    EXPECT_EQ(profile->getSkillCount("attack"), 2);
    profile->login_obj_set_skills({"attack_1", "attack_2", "attack_3", "attack_3"});
    EXPECT_EQ(profile->getSkillCount("attack"), 3);
}

// ---- army shapes

TEST(ProfileArmy, CellsWithGapsAndPlainLists) {
    // Cell numbers are string keys in the record and ints in the result of armyCells, which leaves
    // out the empty cell 2. armyByCell must give back exactly the keyed form.
    json keyed = {{"1", {{"id", "r1_1"}, {"count", 4}}}, {"3", {{"id", "r1_2"}, {"count", 9}}}};
    auto cells = Profile::armyCells(keyed);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.at(1)["id"], "r1_1");
    EXPECT_EQ(cells.at(3)["count"], 9);
    EXPECT_EQ(Profile::armyByCell(cells), keyed);

    // A list after a won battle reads as cells 1 to n; a null is a gap.
    json list = json::array({{{"id", "r2_1"}}, nullptr, {{"id", "r2_3"}}});
    // The null still uses up position 2, so the third entry lands in cell 3 and not in 2.
    auto fromList = Profile::armyCells(list);
    ASSERT_EQ(fromList.size(), 2u);
    EXPECT_EQ(fromList.at(1)["id"], "r2_1");
    EXPECT_EQ(fromList.at(3)["id"], "r2_3");

    // Cells start at 1 and their keys must be numbers, so "x" and "0" are dropped; a plain number
    // in place of an army gives an empty map.
    EXPECT_TRUE(Profile::armyCells(json{{"x", {{"id", "r1_1"}}}, {"0", {{"id", "r1_1"}}}}).empty());
    EXPECT_TRUE(Profile::armyCells(json(5)).empty());
}

}  // namespace ch
