/*
 * Checks the hand-over between profile and battle in both directions: battleSetupFrom turns the
 * hub's and profile's values into a BattleSetup, and recordBattleEnd writes a BattleResult back
 * into the profile. The fixture boots a new game for each test and each table row, so no stored
 * value carries over between them. No battle is played here: setups and results are filled in by
 * hand and the profile is read back through its login_obj calls.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleLink.h"
#include "game/shell/Profile.h"
#include "tests/unit/battlerules/BattleFixture.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {

namespace {

struct LinkFixture : test::TestGame {
    LinkFixture() {
        game->start();
        waitMs(800);
    }
    Profile& profile() { return *game->profile; }
};

TEST(BattleLink, SetUpFromTheHubAndTheProfile) {
    LinkFixture f;
    Main& m = *f.game;
    m.setRace("1");
    m.setMissionId("3");
    f.profile().login_obj_set_item_count("userAttack", 3);
    f.profile().login_obj_set_item_count("userDefense", 2);
    f.profile().login_obj_set_item_count("manaMax", 40);
    f.profile().login_obj()["optionsDiff"] = 3;
    // Army maps are keyed by slot, counted from 1, so the five units put in here are read back
    // below as ally.at(1).
    m.setArLevels({ArmyPair{{{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_1", 4)}}}});
    const BattleSetup s = battleSetupFrom(m);
    EXPECT_EQ(s.kind, BattleKind::Campaign);
    EXPECT_EQ(s.missionNumber, 3);
    EXPECT_EQ(s.background, m.gameData.battleBackground("1", "3"));
    EXPECT_EQ(s.hero.userAttack, 3);
    EXPECT_EQ(s.hero.userDefense, 2);
    EXPECT_EQ(s.hero.manaMax, 40);
    EXPECT_EQ(s.optionsDiff, 3);
    EXPECT_EQ(s.plagueValue, 10);  // data/data.xml
    EXPECT_TRUE(s.desktop);
    ASSERT_TRUE(s.getUnit);
    // r3_2 stands in neither army, so this record can only come from the lookup the setup carries,
    // not from arLevels.
    const std::optional<UnitRecord> minion = s.getUnit("r3_2");
    ASSERT_TRUE(minion);
    EXPECT_EQ(minion->nick, "onhanger");
    EXPECT_EQ(s.arLevels.front().ally.at(1).count, 5);

    m.setHotseat(true);
    const BattleSetup h = battleSetupFrom(m);
    EXPECT_EQ(h.kind, BattleKind::Hotseat);
    // The hot-seat background is not one fixed picture, so a number from 1 to 6 passes.
    EXPECT_GE(h.background, 1);
    EXPECT_LE(h.background, 6);
    EXPECT_EQ(h.missionNumber, 3);  // kept from the last campaign battle
}

TEST(BattleLink, RecordsTheCampaignResult) {
    struct Case {
        const char* name;
        const char* race;
        int mission;
        bool win;
        bool storedBefore;  // the mission was won before, at difficulty 3
        int diffPlayed;
        bool armySaved;
        std::optional<int> diffAfter;
        double manaMaxAfter;
    };
    // A record keeps the best difficulty: stored 3, replayed at 1, stays 3. A first win at 2
    // stores 2. Race 3 gains 10 manaMax on the first win only.
    const Case cases[] = {
        {"first win", "1", 4, true, false, 2, true, 2, 0},
        {"replayed at 1 keeps 3", "1", 4, true, true, 1, true, 3, 0},
        {"lost: no record, army kept", "1", 4, false, false, 2, false, std::nullopt, 0},
        {"tutorial: army kept, no record", "1", 0, true, false, 2, true, std::nullopt, 0},
        {"overlord's first win", "3", 4, true, false, 1, true, 1, 10},
        {"overlord again", "3", 4, true, true, 1, true, 3, 0},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        Main& m = *f.game;
        m.setRace(c.race);
        Profile& p = f.profile();
        p.login_obj_get_units();  // the hero exists once chosen
        p.login_obj_set_army(nlohmann::json::array({unitRecordJson(stackOf("r1_1", 9))}));
        // The earlier win is written straight into the profile without its mana bonus, so a
        // manaMax of 0 after "overlord again" shows that a replay grants none.
        if (c.storedBefore) p.login_obj_add_lvl(std::to_string(c.mission), MissionRecord{true, 3});
        BattleSetup s = BattleFixture::setupOf(BattleKind::Campaign, {}, {}, c.mission);
        s.race = c.race;
        s.optionsDiff = c.diffPlayed;
        BattleResult r;
        r.win = c.win;
        // The survivors have another id than the stored army, so army[0] tells whether the army
        // was overwritten.
        r.survivors = {stackOf("r1_2", 7)};
        recordBattleEnd(p, s, r);
        const nlohmann::json& army = p.login_obj_get_army();
        ASSERT_TRUE(army.is_array()) << c.name;
        EXPECT_EQ(army[0]["id"], c.armySaved ? "r1_2" : "r1_1") << c.name;
        EXPECT_EQ(p.login_obj_get_lvl(std::to_string(c.mission)).diff, c.diffAfter) << c.name;
        EXPECT_EQ(p.login_obj_get_item_count("manaMax"), c.manaMaxAfter) << c.name;
    }
}

TEST(BattleLink, AchievementsOfTheCountersInCampaignAndSurvivalOnly) {
    LinkFixture f;
    Profile& p = f.profile();
    p.login_obj_add_global_item_ex("dmg_enemy_physic", 15000);
    BattleResult r;
    // The list is compared whole, so an extra, missing or reordered number fails.
    EXPECT_EQ(recordBattleEnd(p, BattleFixture::setupOf(BattleKind::Survival, {}, {}), r),
              (std::vector<int>{6, 7}));
    EXPECT_TRUE(recordBattleEnd(p, BattleFixture::setupOf(BattleKind::Hotseat, {}, {}), r).empty());
}

TEST(BattleLink, ManaIsFullAtTheStart) {
    LinkFixture f;
    Profile& p = f.profile();
    p.login_obj_set_item_count("manaMax", 50);
    // Starts well below the maximum, so the refill from 5 to 50 shows.
    p.login_obj_set_item_count("mana", 5);
    refillMana(p);
    EXPECT_EQ(p.login_obj_get_item_count("mana"), 50);
}

}  // namespace

}  // namespace ch
