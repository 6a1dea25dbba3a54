/*
 * Checks how army text such as "r1_1,33; r2_1,4" becomes unit records, and how those records turn
 * into the enemy and ally armies of a mission. The first fixture parses against a small XML data
 * set with no game running, covering well-formed text, malformed text and difficulty scaling. The
 * second boots a test game, puts the same data set under it and follows the armies into the fields
 * of Main. Both reduce records to id and count pairs before comparing, so the order of stacks
 * matters in nearly every expectation.
 */
#include <gtest/gtest.h>

#include "game/campaign/EnemyArmy.h"
#include "game/rules/ArmyString.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {

namespace {

// Default counts 7 (lion), 9 (snake), 1 (overlord), 15 (minion); the overlord is the only boss.
const char* kData = R"(<data>
  <race type="1">
    <unit r="r1_1" name="lion" type="warrior" health="30" attack="5" defense="4" damage="2,4" arrow="0" speed="4" countCounterAttack="1" count="7" price="30"/>
  </race>
  <race type="2">
    <unit r="r2_1" name="snake" type="warrior" health="25" attack="4" defense="4" damage="2,3" arrow="0" speed="5" countCounterAttack="1" count="9" price="25"/>
  </race>
  <race type="3">
    <unit r="r3_1" name="overlord" type="boss" health="1500" attack="22" defense="18" damage="60,90" arrow="0" speed="6" countCounterAttack="3" count="1" price="5000"/>
    <unit r="r3_2" name="onhanger" type="archer" health="10" attack="6" defense="4" damage="2,4" arrow="6" speed="5" countCounterAttack="1" count="15" price="20"/>
  </race>
  <missions type="1">
    <mission id="1" army="r2_1,10; r3_1,3; r2_1"/>
  </missions>
  <missions type="3">
    <mission id="2" army="r1_1,20"/>
    <mission id="5" army="r1_1,5"/>
  </missions>
</data>)";

// An id and count pair, so that a case can be written as a short list. The count is a double
// compared exactly, which works because the expected counts are whole numbers.
struct Entry {
    std::string id;
    double count;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const std::vector<UnitRecord>& army) {
    std::vector<Entry> out;
    for (const auto& u : army) out.push_back({u.id, u.count});
    return out;
}

// gtest finds this by argument-dependent lookup, as it shares Entry's namespace. Without it a
// failed comparison would print the raw bytes of each entry.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << e.id << " x" << e.count;
}

class ArmyStringTest : public ::testing::Test {
  protected:
    // A failed ASSERT here also keeps gtest from running the test body, so no test works on a data
    // set that didn't parse.
    void SetUp() override {
        log_.setEcho(false);
        auto r = XmlParser::parseXmlText(kData);
        ASSERT_TRUE(r.ok()) << r.error;
        data_.setRoot(r.node);
    }
    std::vector<Entry> parse(const std::string& text) { return entries(parseArmyString(data_, log_, text)); }
    // Must stay declared before data_, which is constructed with a reference to it.
    Log log_;
    GameData data_{log_};
};

}  // namespace

TEST_F(ArmyStringTest, CutsPiecesByTheOneRule) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<Entry> want;
    };
    // A stack without a usable count takes the unit's own count from the data: "r1_1," gives 7 and
    // "r2_1" gives 9. Empty pieces at either end add no stack, and pieces past the fifth are
    // dropped.
    const Case cases[] = {
        {"plain", "r1_1,33; r2_1,4", {{"r1_1", 33}, {"r2_1", 4}}},
        {"six pieces keep five",
         "r1_1,1; r1_1,2; r1_1,3; r1_1,4; r1_1,5; r1_1,6",
         {{"r1_1", 1}, {"r1_1", 2}, {"r1_1", 3}, {"r1_1", 4}, {"r1_1", 5}}},
        {"trailing separator", "r1_1,3; ", {{"r1_1", 3}}},
        {"leading separator", "; r2_1,2", {{"r2_1", 2}}},
        {"id alone takes the default count", "r2_1", {{"r2_1", 9}}},
        {"comma with nothing after it", "r1_1,", {{"r1_1", 7}}},
        {"further fields ignored", "r1_1,4,99", {{"r1_1", 4}}},
        {"boss count as written outside the campaign", "r3_1,3", {{"r3_1", 3}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.want) << c.name;
}

TEST_F(ArmyStringTest, SameUnitTwiceGivesTwoOwnRecords) {
    auto army = parseArmyString(data_, log_, "r1_1,3; r1_1,8");
    ASSERT_EQ(army.size(), 2u);
    army[0].count = 100;  // each entry is its own record
    EXPECT_EQ(army[1].count, 8);
    EXPECT_EQ(army[1].nick, "lion");
    EXPECT_EQ(army[1].health, 30);
}

// Malformed pieces are logged and read safely, never a crash or a stack of nonsense.
TEST_F(ArmyStringTest, MalformedPiecesAreLoggedAndSafe) {
    // Two kinds of fault end differently: a bad count keeps the stack at the unit's default, an
    // unknown id loses the stack while its neighbours stay. A null "logged" means the log isn't
    // checked for that case.
    struct Case {
        const char* text;
        std::vector<Entry> want;
        const char* logged;
    };
    const Case cases[] = {
        {"r1_1,3; ; r2_1,2", {{"r1_1", 3}, {"r2_1", 2}}, nullptr},
        {"r1_1,abc", {{"r1_1", 7}}, "army: bad count \"abc\" for r1_1, default count used"},
        {"r1_1,-4", {{"r1_1", 7}}, "army: bad count \"-4\""},
        {"r1_1,0", {{"r1_1", 7}}, "army: bad count \"0\""},
        {"r1_1,2.5", {{"r1_1", 7}}, "army: bad count \"2.5\""},
        {"r1_1,99999999999", {{"r1_1", 7}}, "army: bad count \"99999999999\""},
        {"r9_1,5; r1_1,2", {{"r1_1", 2}}, "army: no unit \"r9_1\" in the game data, stack left out"},
        {"r1_9,5", {}, "army: no unit \"r1_9\""},
    };
    for (const Case& c : cases) {
        // Otherwise a message left by an earlier case could satisfy this one.
        log_.clear();
        EXPECT_EQ(parse(c.text), c.want) << c.text;
        if (c.logged) {
            EXPECT_TRUE(log_.contains(c.logged)) << c.text;
        }
    }
}

TEST(ArmyScaling, DifficultyRoundsUp) {
    struct Case {
        int written, easy, hard;
    };
    // easy ceil(0.65 n), hard ceil(1.4 n): 33 -> 21.45 / 46.2 -> 22 / 47; 111 -> 72.15 / 155.4 -> 73 / 156.
    const Case cases[] = {{1, 1, 2},    {2, 2, 3},    {5, 4, 7},     {10, 7, 14},
                          {20, 13, 28}, {33, 22, 47}, {111, 73, 156}};
    // 5, 10 and 20 come out whole at hard (7, 14, 28), so a product that drifted just above would
    // be rounded up one too far and show here.
    for (const Case& c : cases) {
        EXPECT_EQ(scaleByDifficulty(c.written, 1), c.easy) << c.written;
        EXPECT_EQ(scaleByDifficulty(c.written, 0), c.easy) << c.written;  // unset reads as easy
        EXPECT_EQ(scaleByDifficulty(c.written, 2), c.written) << c.written;
        EXPECT_EQ(scaleByDifficulty(c.written, 3), c.hard) << c.written;
    }
}

// Scaling alone would make the boss's 3 into 2 at easy and 5 at hard, so the 1 has to be set
// regardless of it. Scaling the default 9 would give 6 or 13.
TEST_F(ArmyStringTest, CampaignEnemyScalesThenSetsBossesToOne) {
    // "r2_1" alone keeps its default 9 at every difficulty; the boss reads 1 whatever was written.
    const std::string text = "r2_1,10; r3_1,3; r2_1";
    EXPECT_EQ(entries(enemyArmyFrom(data_, log_, text, 1)),
              (std::vector<Entry>{{"r2_1", 7}, {"r3_1", 1}, {"r2_1", 9}}));
    EXPECT_EQ(entries(enemyArmyFrom(data_, log_, text, 2)),
              (std::vector<Entry>{{"r2_1", 10}, {"r3_1", 1}, {"r2_1", 9}}));
    EXPECT_EQ(entries(enemyArmyFrom(data_, log_, text, 3)),
              (std::vector<Entry>{{"r2_1", 14}, {"r3_1", 1}, {"r2_1", 9}}));
}

// The hand-over through the hub: a booted game whose game data is the fixture.
class EnemyArmyTest : public ::testing::Test {
  protected:
    // The root is replaced after the start and the wait, so the tests see the fixture's units and
    // missions in place of whatever the boot put there.
    void SetUp() override {
        t_.game->start();
        t_.waitMs(200);
        auto r = XmlParser::parseXmlText(kData);
        ASSERT_TRUE(r.ok());
        m().gameData.setRoot(r.node);
    }
    Main& m() { return *t_.game; }
    test::TestGame t_{"android"};
};

TEST_F(EnemyArmyTest, BuildsTheMissionEnemyAtTheProfilesDifficulty) {
    m().setRace("1");
    m().setMissionId("1");
    m().profile->login_obj()["optionsDiff"] = 3;
    EXPECT_TRUE(buildEnemyArmy(m(), ArmyCaller::Shop));
    EXPECT_EQ(entries(m().arLevelEnemy), (std::vector<Entry>{{"r2_1", 14}, {"r3_1", 1}, {"r2_1", 9}}));
}

TEST_F(EnemyArmyTest, MissingMissionsOrMissionHandsNothingOver) {
    // A marker army: it must still be there after each refused call, showing that a failure leaves
    // the previous enemy untouched.
    m().setArLevelEnemy({UnitRecord{.id = "kept", .count = 1}});
    // The data has no missions block for race 2. Race 1 below has one, but without a mission 7,
    // which is the other way to fail.
    m().setRace("2");
    EXPECT_FALSE(buildEnemyArmy(m(), ArmyCaller::Map));
    EXPECT_TRUE(m().log.contains("ERROR Map: missions_xml = nil"));
    EXPECT_FALSE(buildEnemyArmy(m(), ArmyCaller::Shop));
    EXPECT_TRUE(m().log.contains("ERROR Shop: missions_xml = nil"));
    m().setRace("1");
    m().setMissionId("7");
    EXPECT_FALSE(buildEnemyArmy(m(), ArmyCaller::Shop));
    EXPECT_TRUE(m().log.contains("army: race 1 has no mission \"7\", no enemy handed over"));
    ASSERT_EQ(m().arLevelEnemy.size(), 1u);
    EXPECT_EQ(m().arLevelEnemy[0].id, "kept");
}

TEST_F(EnemyArmyTest, OverlordGoesInWithHisFixedArmy) {
    struct Case {
        const char* mission;
        std::vector<Entry> ally;
    };
    // Missions 4 and 6 don't exist in the data set, yet have allies: these armies come from a
    // fixed table, with only the units looked up in the data.
    const Case cases[] = {
        {"2", {{"r3_1", 1}}},
        {"4", {{"r3_1", 1}, {"r3_2", 10}}},
        {"5", {{"r3_2", 20}, {"r3_1", 1}, {"r3_2", 20}}},
        {"6", {{"r3_2", 15}, {"r3_2", 15}, {"r3_1", 1}, {"r3_2", 15}, {"r3_2", 15}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entries(overlordAllyArmy(m().gameData, m().log, c.mission)), c.ally) << c.mission;

    // At hard the enemy is scaled; his own stacks keep the table's counts.
    m().setRace("3");
    m().setMissionId("5");
    m().profile->login_obj()["optionsDiff"] = 3;
    startOverlordMission(m());
    ASSERT_EQ(m().arLevels.size(), 1u);
    // Both sides are keyed by slot from 1, so the list for mission 5 puts the overlord at 2,
    // between his two stacks.
    const ArmyPair& pair = m().arLevels[0];
    ASSERT_EQ(pair.ally.size(), 3u);
    EXPECT_EQ(pair.ally.at(2).id, "r3_1");
    EXPECT_EQ(pair.ally.at(1).count, 20);
    ASSERT_EQ(pair.enemy.size(), 1u);
    EXPECT_EQ(pair.enemy.at(1).count, 7);  // ceil(1.4 * 5)
    // Gives the requested scene change time to run. The test game has no such scene, so the
    // director's complaint is the evidence that the change was asked for.
    t_.waitMs(500);
    EXPECT_TRUE(m().log.contains("director: no scene \"ScreenGame\""));
}

}  // namespace ch
