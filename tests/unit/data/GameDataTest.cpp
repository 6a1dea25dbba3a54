/*
 * Parses a small XML tree and checks the unit, section, mission and battle-background lookups of
 * GameData against it, then the reading of numbers from text, which needs no tree. SetUp runs
 * before each fixture test and hands the parsed root to a fresh GameData, so no test sees
 * another's state. The tree is full of near misses, so a lookup that settles for the first
 * look-alike returns a visibly different value.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/rules/GameData.h"

namespace ch {

namespace {
// A small tree with the traps the lookups must not fall into: a "r2_3" placed in race 1,
// a mission id written "01", two magic sections.
const char* kFixture = R"(<data>
  <race type="1">
    <unit r="r1_1" name="lion" type="warrior" health="12" attack="5" defense="4" damage="2,4"
          arrow="0" speed="5" countCounterAttack="1" count="10" price="15"/>
    <unit r="r2_3" name="impostor" type="fly" health="1" attack="1" defense="1" damage="1,1"
          arrow="0" speed="1" countCounterAttack="1" count="1" price="1"/>
  </race>
  <race type="2">
    <unit r="r2_1" name="snake" type="warrior" health="11" damage="10"/>
    <unit r="r2_3" name="bat" type="fly" health="20" attack="7" defense="5" damage="3,5"
          arrow="0" speed="8" countCounterAttack="1" count="8" price="30"/>
  </race>
  <missions type="1">
    <mission id="01" frame="4"/>
    <mission id="1" frame="2"/>
    <mission id="2" frame="9"/>
  </missions>
  <missions type="3"><mission id="1" frame="5"/></missions>
  <magic><spell name="bolt"/></magic>
  <magic><spell name="fireball"/></magic>
</data>)";
}  // namespace

class GameDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        auto r = XmlParser::parseXmlText(kFixture);
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs against a tree
        // that did not parse.
        ASSERT_TRUE(r.ok()) << r.error;
        data_.setRoot(r.node);
    }
    // Has to stand before data_, which is constructed from it: members are built in declaration
    // order.
    Log log_;
    GameData data_{log_};
};

TEST_F(GameDataTest, GetUnitReadsOnlyItsOwnRace) {
    // A search through the whole tree would meet the "r2_3" of race 1 first and return the nick
    // "impostor" with health 1.
    auto bat = data_.getUnit("r2_3");
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->nick, "bat");
    EXPECT_EQ(bat->id, "r2_3");
    EXPECT_EQ(bat->type, "fly");
    EXPECT_EQ(bat->health, 20);
    EXPECT_EQ(bat->attack, 7);
    EXPECT_EQ(bat->defense, 5);
    EXPECT_EQ(bat->speed, 8);
    EXPECT_EQ(bat->countCounterAttack, 1);
    EXPECT_EQ(bat->count, 8);
    EXPECT_EQ(bat->price, 30);
    EXPECT_EQ(bat->damage, (std::vector<std::string>{"3", "5"}));
}

TEST_F(GameDataTest, GetUnitMissesGiveNothing) {
    EXPECT_FALSE(data_.getUnit("r1_9"));  // not in its race
    EXPECT_FALSE(data_.getUnit("r3_1"));  // race section missing
    EXPECT_FALSE(data_.getUnit("x"));
    EXPECT_FALSE(data_.getUnit(""));
}

TEST_F(GameDataTest, DamageAloneGivesOneText) {
    auto snake = data_.getUnit("r2_1");
    ASSERT_TRUE(snake);
    // Without a comma there is one piece, so code that takes damage[1] has to check the size
    // first.
    EXPECT_EQ(snake->damage, (std::vector<std::string>{"10"}));
    EXPECT_EQ(snake->attack, 0);  // absent attributes read as 0
}

TEST_F(GameDataTest, Sections) {
    EXPECT_EQ(data_.getRaceXml("2")->child.size(), 2u);
    EXPECT_FALSE(data_.getRaceXml("3"));
    EXPECT_TRUE(data_.get_missions_xml("1"));
    // Race 2 has units but no missions, and race 3 has missions but no units: finding one section
    // says nothing about the other.
    EXPECT_FALSE(data_.get_missions_xml("2"));
    // Only the first magic section is ever seen.
    auto magic = GameData::get_xml_by_cname(data_.root(), "magic");
    ASSERT_TRUE(magic);
    EXPECT_EQ(magic->child[0]->attr("name"), "bolt");
    // A null parent gives null, so the result of a failed section lookup can be passed on
    // unchecked.
    EXPECT_FALSE(GameData::get_xml_by_cname(nullptr, "magic"));
}

TEST_F(GameDataTest, AttributeLookupComparesText) {
    auto missions = data_.get_missions_xml("1");
    auto m = GameData::get_xml_by_attr(missions, "id", "1");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->attr("frame"), "2");  // not the "01" entry before it
    EXPECT_FALSE(GameData::get_xml_by_attr(missions, "id", "7"));
}

TEST_F(GameDataTest, BattleBackgroundFallsBackTo1) {
    struct Case {
        const char* race;
        const char* mission;
        int want;
    };
    for (Case c :
         {Case{"1", "1", 2}, Case{"3", "1", 5}, Case{"3", "0", 1},  // the overlord has no tutorial mission
          Case{"1", "2", 1},                                        // frame out of range
          Case{"2", "1", 1}}) {                                     // race without missions
        EXPECT_EQ(data_.battleBackground(c.race, c.mission), c.want) << c.race << "/" << c.mission;
    }
    // The log is shared by all the cases above, so this shows that a fallback was reported, not
    // which one.
    EXPECT_TRUE(log_.contains("using 1"));
}

TEST(GameDataNumbers, ToNumber) {
    EXPECT_EQ(toNumber("12"), 12);
    EXPECT_EQ(toNumber("007"), 7);
    EXPECT_EQ(toNumber("999999999"), 999999999);    // the longest read digit by digit
    // Too large for a 32-bit int, so the result has to be a floating-point value.
    EXPECT_EQ(toNumber("9999999999"), 9999999999.0);  // past it
    // Blanks around the digits are accepted; a blank between them makes the text no number.
    EXPECT_EQ(toNumber("12 "), 12);
    EXPECT_FALSE(toNumber("1 2"));
    EXPECT_EQ(toNumber(" 2.5 "), 2.5);
    EXPECT_FALSE(toNumber(""));
    EXPECT_FALSE(toNumber("12a"));
    EXPECT_FALSE(toNumber("abc"));
}

}  // namespace ch
