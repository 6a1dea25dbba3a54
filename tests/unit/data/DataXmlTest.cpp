#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/rules/GameData.h"
#include "game/rules/Helpers.h"
#include "game/rules/QuarnXml.h"

// The shipped game data, read with the real reader, against every rule the game relies on.
namespace ch {

namespace {

const std::string kPath = std::string(CROWNHEX_SOURCE_DIR) + "/data/data.xml";

bool isWhole(const std::string& text, double min) {
    auto v = toNumber(text);
    return v && std::floor(*v) == *v && *v >= min;
}

// The unit ids, nicks and kinds the art and the rules are built around.
const std::map<std::string, std::pair<std::string, std::string>> kUnits = {
    {"r1_1", {"lion", "warrior"}},      {"r1_2", {"bull", "archer"}},     {"r1_3", {"parrot", "fly"}},
    {"r1_4", {"elephant", "teleport"}}, {"r1_5", {"cat", "priest"}},      {"r1_6", {"treant", "warrior"}},
    {"r2_1", {"snake", "warrior"}},     {"r2_2", {"venom", "archer"}},    {"r2_3", {"bat", "fly"}},
    {"r2_4", {"turtle", "warrior"}},    {"r2_5", {"gorrila", "warrior"}}, {"r2_6", {"pumpkin", "mage"}},
    {"r3_1", {"overlord", "boss"}},     {"r3_2", {"onhanger", "archer"}},
};

const char* kUnitAttrs[] = {"r",       "name",   "type",  "health", "attack",
                            "defense", "damage", "arrow", "speed",  "countCounterAttack",
                            "count",   "price"};

}  // namespace

class DataXml : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        auto text = Files::readFile(kPath);
        ASSERT_TRUE(text) << kPath;
        raw_ = *text;
        XmlParseResult r = XmlParser::parseXmlText(raw_);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_TRUE(r.node);
        ASSERT_EQ(r.node->name, "data");
        root_ = r.node;
        data_.setRoot(root_);
    }

    // Every piece of an army string names a unit of the data and a whole count of at least 1.
    void expectArmy(const std::string& army, const std::string& where) {
        auto pieces = split(army, "; ");
        EXPECT_GE(pieces.size(), 1u) << where;
        EXPECT_LE(pieces.size(), 5u) << where << ": only five stacks are used";
        EXPECT_EQ(army.find(";;"), std::string::npos) << where;
        EXPECT_NE(army.substr(army.size() >= 2 ? army.size() - 2 : 0), "; ") << where;
        for (const auto& p : pieces) {
            auto f = split(p, ",");
            ASSERT_EQ(f.size(), 2u) << where << ": " << p;
            EXPECT_TRUE(data_.getUnit(f[0])) << where << ": " << p;
            EXPECT_TRUE(isWhole(f[1], 1)) << where << ": " << p;
        }
    }

    std::string raw_;
    XmlNodePtr root_;
    Log log_;
    GameData data_{log_};
};

namespace {
size_t countElements(const XmlNode& n, size_t& containers) {
    size_t total = 1;
    if (!n.child.empty()) ++containers;
    for (const auto& c : n.child) total += countElements(*c, containers);
    return total;
}
void collectValues(const XmlNode& n, std::vector<std::string>& out) {
    for (const auto& [k, v] : n.properties) out.push_back(v);
    for (const auto& c : n.child) collectValues(*c, out);
}
}  // namespace

TEST_F(DataXml, ReadsBackExactly) {
    // Every "<" of the file starts a tag the reader took: a self-closing one per leaf element,
    // an opening and a closing one per element with children. So nothing hid in text or in the
    // note at the top, which stands before the root and is dropped.
    size_t containers = 0;
    size_t elements = countElements(*root_, containers);
    size_t lt = std::count(raw_.begin(), raw_.end(), '<');
    EXPECT_EQ(lt, elements + containers);
    EXPECT_FALSE(root_->value.has_value());
    // No references and no ">" in values: the text in the file is the value read.
    EXPECT_EQ(raw_.find('&'), std::string::npos);
    std::vector<std::string> values;
    collectValues(*root_, values);
    for (const auto& v : values) EXPECT_EQ(v.find('>'), std::string::npos) << v;
}

TEST_F(DataXml, RacesHoldTheAgreedUnits) {
    std::set<std::string> seen;
    for (const char* race : {"1", "2", "3"}) {
        auto section = data_.getRaceXml(race);
        ASSERT_TRUE(section) << race;
        const size_t want = std::string(race) == "3" ? 2 : 6;
        ASSERT_EQ(section->child.size(), want) << race;
        for (size_t i = 0; i < want; ++i) {
            const auto& u = *section->child[i];
            const std::string id = "r" + std::string(race) + "_" + std::to_string(i + 1);
            SCOPED_TRACE(id);
            for (const char* a : kUnitAttrs) EXPECT_TRUE(u.properties.has(a)) << a;
            EXPECT_EQ(u.attr("r"), id);  // document order is the shop's unlock order
            ASSERT_TRUE(kUnits.count(id));
            EXPECT_EQ(u.attr("name"), kUnits.at(id).first);
            EXPECT_EQ(u.attr("type"), kUnits.at(id).second);
            EXPECT_TRUE(seen.insert(u.attr("name")).second) << "nick used twice";
            for (const char* a : {"health", "price", "speed"}) EXPECT_TRUE(isWhole(u.attr(a), 1)) << a;
            for (const char* a : {"attack", "defense", "arrow", "countCounterAttack"})
                EXPECT_TRUE(isWhole(u.attr(a), 0)) << a;
            EXPECT_TRUE(isWhole(u.attr("count"), 1));
            auto dmg = split(u.attr("damage"), ",");
            ASSERT_EQ(dmg.size(), 2u) << "damage is min,max";
            EXPECT_TRUE(isWhole(dmg[0], 1));
            EXPECT_TRUE(isWhole(dmg[1], 1));
            EXPECT_LE(*toNumber(dmg[0]), *toNumber(dmg[1]));
            // The four throwers launch a weapon only as an archer or a priest, and need shots.
            const std::string nick = u.attr("name");
            if (nick == "bull" || nick == "venom" || nick == "cat" || nick == "onhanger") {
                EXPECT_TRUE(u.attr("type") == "archer" || u.attr("type") == "priest");
                EXPECT_TRUE(isWhole(u.attr("arrow"), 1));
            }
            // The pumpkin's wave is started by the computer only while it has shots.
            if (nick == "pumpkin") {
                EXPECT_TRUE(isWhole(u.attr("arrow"), 1));
            }
        }
    }
    EXPECT_EQ(seen.size(), kUnits.size());
}

TEST_F(DataXml, GetUnitReadsItsOwnRace) {
    auto bat = data_.getUnit("r2_3");
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->nick, "bat");
    EXPECT_EQ(bat->type, "fly");
    EXPECT_EQ(bat->damage.size(), 2u);
    // The tutorial armies and the summoned minions.
    EXPECT_TRUE(data_.getUnit("r1_1"));
    EXPECT_TRUE(data_.getUnit("r2_1"));
    ASSERT_TRUE(data_.getUnit("r3_2"));
    EXPECT_EQ(data_.getUnit("r3_2")->nick, "onhanger");
}

TEST_F(DataXml, CampaignMissions) {
    // Marker positions must fall on the map pictures. In marker units (screen / 1.5 s) the box
    // is 1.1 x (1374 x 984) = 1511 x 1082 s; the classic picture (1186 x 694 at s, centred,
    // 70 s low) spans x 163..1349 s and y 264..958 s, i.e. 108..899 and 176..639; the desktop
    // picture (1800 x 1000 at 0.7 s) spans x 126..1386 s, y 261..961 s, i.e. 84..924, 174..641.
    struct Range {
        double x0, x1, y0, y1;
    };
    const Range classic{108, 899, 176, 639}, desktop{84, 924, 174, 641};
    for (const char* race : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("race ") + race);
        auto missions = data_.get_missions_xml(race);
        ASSERT_TRUE(missions);
        const bool overlord = std::string(race) == "3";
        const int first = overlord ? 1 : 0;
        ASSERT_GE(missions->child.size(), overlord ? 6u : 16u);
        if (overlord) {
            EXPECT_EQ(missions->child.size(), 6u);  // missions 1 to 6, no 14
        }
        std::map<int, int> parent;
        for (size_t i = 0; i < missions->child.size(); ++i) {
            const auto& m = *missions->child[i];
            SCOPED_TRACE("mission " + m.attr("id"));
            for (const char* a : {"id", "parent", "x", "y", "xS", "yS", "army", "name", "frame", "frameUnit"})
                EXPECT_TRUE(m.properties.has(a)) << a;
            EXPECT_EQ(m.attr("id"), std::to_string(first + static_cast<int>(i)));  // in id order
            EXPECT_TRUE(isWhole(m.attr("frame"), 1));
            EXPECT_LE(toNumber(m.attr("frame")).value_or(99), 6);
            EXPECT_TRUE(data_.getUnit(m.attr("frameUnit")));
            EXPECT_FALSE(m.attr("name").empty());
            expectArmy(m.attr("army"), "mission " + m.attr("id"));
            double x = toNumber(m.attr("x")).value_or(-1), y = toNumber(m.attr("y")).value_or(-1);
            double xs = toNumber(m.attr("xS")).value_or(-1), ys = toNumber(m.attr("yS")).value_or(-1);
            EXPECT_TRUE(x >= classic.x0 && x <= classic.x1 && y >= classic.y0 && y <= classic.y1);
            EXPECT_TRUE(xs >= desktop.x0 && xs <= desktop.x1 && ys >= desktop.y0 && ys <= desktop.y1);
            int id = static_cast<int>(toNumber(m.attr("id")).value_or(-1));
            auto p = toNumber(m.attr("parent"));
            ASSERT_TRUE(p);
            if (id >= 1) parent[id] = static_cast<int>(*p);
        }
        // The tutorial battle and the battles of every mission need their background.
        for (const auto& m : missions->child)
            EXPECT_EQ(data_.battleBackground(race, m->attr("id")), toNumber(m->attr("frame")).value_or(0));
        // Parents form a tree rooted at 1, mission 1 being its own parent.
        EXPECT_EQ(parent[1], 1);
        for (const auto& [id, p] : parent) {
            int at = id, steps = 0;
            while (at != 1 && steps++ < 100) {
                ASSERT_TRUE(parent.count(parent[at])) << id << " has a parent outside the list";
                at = parent[at];
            }
            EXPECT_EQ(at, 1) << "mission " << id << " never reaches mission 1";
        }
        if (!overlord) {
            EXPECT_TRUE(parent.count(14));
            EXPECT_TRUE(parent.count(15)) << "at least one bonus mission";
        } else {
            EXPECT_FALSE(parent.count(14));
        }
    }
}

TEST_F(DataXml, Spells) {
    // The fifteen spell pictures of the skills atlas.
    const std::set<std::string> atlas = {"acceleration", "blessing",  "blindness",    "bolt",
                                         "counterblow",  "curse",     "deceleration", "fireball",
                                         "healing",      "onhanger_", "plague",       "resurrection",
                                         "rust",         "shield",    "wave_of_death"};
    auto magic = GameData::get_xml_by_cname(data_.root(), "magic");
    ASSERT_TRUE(magic);
    ASSERT_EQ(magic->child.size(), 15u);
    std::set<std::string> names;
    for (const auto& s : magic->child) {
        const std::string name = s->attr("name");
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second);
        const std::string type = s->attr("type");
        EXPECT_TRUE(type == "buff" || type == "attack" || type == "curse");
        EXPECT_TRUE(isWhole(s->attr("price"), 1));
        EXPECT_TRUE(toNumber(s->attr("value")));
        EXPECT_FALSE(s->attr("descript").empty());
        EXPECT_TRUE(isWhole(s->attr("level"), 1));
        // The magician starts with 10 mana and bolt; the overlord gains 10 per first win.
        if (name == "bolt" || name == "onhanger_") {
            EXPECT_LE(*toNumber(s->attr("price")), 10);
        }
    }
    EXPECT_EQ(names, atlas);
    // Level-ups never offer the last candidate: only the overlord's summoning may stand there.
    EXPECT_EQ(magic->child.back()->attr("name"), "onhanger_");
}

TEST_F(DataXml, Skills) {
    auto skills = GameData::get_xml_by_cname(data_.root(), "skills");
    ASSERT_TRUE(skills);
    std::set<std::string> want, got;
    for (const char* g : {"armor", "attack", "education", "gold", "health", "leadership", "magic"})
        for (int lv = 1; lv <= 3; ++lv) want.insert(std::string(g) + "_" + std::to_string(lv));
    for (const auto& s : skills->child) {
        SCOPED_TRACE(s->attr("name"));
        EXPECT_TRUE(got.insert(s->attr("name")).second);
        for (const char* a : {"level", "price", "value"}) EXPECT_TRUE(toNumber(s->attr(a))) << a;
        EXPECT_FALSE(s->attr("descript").empty());
    }
    EXPECT_EQ(got, want);
}

TEST_F(DataXml, HotseatAndSurvivalPresets) {
    for (const char* section : {"hotseat", "survival"}) {
        SCOPED_TRACE(section);
        auto s = GameData::get_xml_by_cname(data_.root(), section);
        ASSERT_TRUE(s);
        std::set<int> sides;
        for (const auto& p : s->child) {
            auto race = toNumber(p->attr("race"));
            ASSERT_TRUE(race);
            sides.insert(static_cast<int>(*race));
            expectArmy(p->attr("army"), section);
        }
        EXPECT_TRUE(sides.count(1));
        EXPECT_TRUE(sides.count(2));
    }
}

TEST_F(DataXml, GoldAndBalanceUnits) {
    auto gold = GameData::get_xml_by_cname(data_.root(), "gold");
    ASSERT_TRUE(gold);
    for (const char* a : {"addGoldFirst", "addGoldSecond", "addMission"})
        EXPECT_TRUE(isWhole(gold->attr(a), 1)) << a;

    auto units = GameData::get_xml_by_cname(data_.root(), "units");
    ASSERT_TRUE(units);
    for (const char* name : {"overlord", "quarn"}) {
        SCOPED_TRACE(name);
        auto u = GameData::get_xml_by_attr(units, "name", name);
        ASSERT_TRUE(u);
        for (const char* a : {"arrow", "speed", "health", "countCounterAttack", "attack", "defense", "price"})
            EXPECT_TRUE(toNumber(u->attr(a))) << a;
        EXPECT_GE(toNumber(u->attr("health")).value_or(0), 1);
        EXPECT_FALSE(u->attr("type").empty());
        EXPECT_EQ(split(u->attr("damage"), ",").size(), 2u);
    }
    // The simulation buys floor(100000 / price) overlords: at least one.
    auto overlord = GameData::get_xml_by_attr(units, "name", "overlord");
    EXPECT_LE(toNumber(overlord->attr("price")).value_or(1e9), 100000);
    EXPECT_GE(toNumber(overlord->attr("price")).value_or(0), 1);
}

}  // namespace ch
