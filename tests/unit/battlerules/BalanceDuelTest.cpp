#include <gtest/gtest.h>

#include "game/rules/BattleTest.h"
#include "game/rules/QuarnXml.h"

namespace ch {

namespace {

// A units table of the two kinds the duel reads.
XmlNodePtr units(const std::string& overlord, const std::string& quarn) {
    const std::string text =
        "<units><unit name=\"overlord\" " + overlord + "/><unit name=\"quarn\" " + quarn + "/></units>";
    XmlParseResult r = XmlParser::parseXmlText(text);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.node;
}

const char* kOverlord =
    "arrow=\"0\" speed=\"6\" health=\"100\" countCounterAttack=\"1\" damage=\"10,20\" attack=\"5\" "
    "defense=\"5\" price=\"50000\"";
const char* kQuarn =
    "arrow=\"0\" speed=\"4\" health=\"100\" countCounterAttack=\"1\" damage=\"30,30\" attack=\"5\" "
    "defense=\"5\" price=\"100000\"";

TEST(BalanceDuel, BudgetBuysWholeCreatures) {
    struct Case {
        const char* name;
        const char* price;
        DuelEnd end;
        const char* firstLine;
    };
    const Case cases[] = {
        {"a third of the budget buys 3", "33333.33", DuelEnd::Dead, "unitAlly: overlord 3"},
        {"a hair above a third buys 2", "33333.34", DuelEnd::Dead, "unitAlly: overlord 2"},
        {"just below half buys 2", "49999", DuelEnd::Dead, "unitAlly: overlord 2"},
        {"the whole budget buys 1", "100000", DuelEnd::Dead, "unitAlly: overlord 1"},
        {"dearer than the budget buys none", "100001", DuelEnd::NoCreature,
         "balance: a budget of 100000 buys no overlord (price 100001)"},
    };
    for (const Case& c : cases) {
        const std::string overlord =
            std::string(
                "speed=\"6\" health=\"100\" countCounterAttack=\"1\" damage=\"10,20\" "
                "attack=\"5\" defense=\"5\" price=\"") +
            c.price + "\"";
        BattleTest duel(units(overlord, kQuarn));
        const DuelOutcome out = duel.run();
        EXPECT_EQ(out.end, c.end) << c.name;
        ASSERT_FALSE(out.lines.empty()) << c.name;
        EXPECT_EQ(out.lines.front(), c.firstLine) << c.name;
    }
}

TEST(BalanceDuel, WholeDuelWorkedByHand) {
    // Two overlords (100 health, mean 15 each) against one quarn (100 health, 30 a blow), no
    // attack or defense advantage, one retaliation each a round; the overlords are faster.
    // Round 1: overlords 30 -> quarn 70; quarn strikes back 30 -> overlords 170 (2, top 70);
    //          quarn 30 -> overlords 140 (2, top 40); overlords strike back 30 -> quarn 40.
    // Round 2: overlords 30 -> quarn 10; quarn back 30 -> overlords 110 (2, top 10);
    //          quarn 30 -> overlords 80 (1, top 80); one overlord strikes back 15 -> quarn dead.
    BattleTest duel(units(kOverlord, kQuarn));
    const DuelOutcome out = duel.run();
    EXPECT_EQ(out.end, DuelEnd::Dead);
    EXPECT_EQ(out.rounds, 2);
    EXPECT_EQ(out.blows, 8);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0], "unitAlly: overlord 2");
    // A dead quarn has lost all of its top creature's health.
    EXPECT_EQ(out.lines[1], "END BATTLE: quarn dead 100%");
}

TEST(BalanceDuel, BlowCountsCreaturesAndHealthAsTheBattleDoes) {
    BattleTest duel(units(kOverlord, kQuarn));
    DuelFighter a, t;
    ASSERT_TRUE(duel.makeFighter("quarn", 1, a));
    ASSERT_TRUE(duel.makeFighter("overlord", 3, t));  // 300 health in all
    struct Case {
        const char* name;
        double attack, defense;
        double count, health;  // the target afterwards
    };
    const Case cases[] = {
        // 300 - 30 = 270: three creatures, top at 70.
        {"plain blow", 5, 5, 3, 70},
        // 30 + round(30 x 0.05 x 10) = 45 -> 255.
        {"attack ahead by 10", 15, 5, 3, 55},
        // 30 - round(30 x 0.025 x 4) = 27 -> 273.
        {"defense ahead by 4", 5, 9, 3, 73},
    };
    for (const Case& c : cases) {
        DuelFighter striker = a;
        DuelFighter target = t;
        striker.attack = c.attack;
        target.defense = c.defense;
        EXPECT_FALSE(BattleTest::strike(striker, target)) << c.name;
        EXPECT_EQ(target.count, c.count) << c.name;
        EXPECT_EQ(target.health, c.health) << c.name;
    }
    // 300 - 100 = 200, an exact multiple: two creatures, the top one whole.
    DuelFighter striker = a;
    striker.damage[0] = striker.damage[1] = "100";
    DuelFighter target = t;
    EXPECT_FALSE(BattleTest::strike(striker, target));
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.health, 100);
    // Mean damage rounds up: 10.5 x 1 -> 11.
    striker.damage[0] = "10";
    striker.damage[1] = "11";
    EXPECT_EQ(BattleTest::blowDamage(striker, target), 11);
}

TEST(BalanceDuel, ARetaliationDrawsNoRetaliation) {
    // Plenty of retaliations on both sides, and blows too weak to kill in one round: each of the
    // two turns of a round is one blow and one retaliation, four blows a round.
    const std::string weak =
        "speed=\"6\" health=\"1000\" countCounterAttack=\"5\" damage=\"1,1\" attack=\"5\" defense=\"5\" "
        "price=\"100000\"";
    const std::string strong =
        "speed=\"4\" health=\"10\" countCounterAttack=\"5\" damage=\"1,1\" attack=\"5\" defense=\"5\" "
        "price=\"100000\"";
    BattleTest duel(units(weak, strong));
    const DuelOutcome out = duel.run();
    // The quarn (10 health) loses 1 a blow, 2 a round: its 10th loss is the overlord's
    // retaliation closing round 5, the 20th blow. A retaliation answered would add blows.
    EXPECT_EQ(out.end, DuelEnd::Dead);
    EXPECT_EQ(out.rounds, 5);
    EXPECT_EQ(out.blows, 4 * 5);
}

TEST(BalanceDuel, DataThatCannotMakeADuelEndsWithALine) {
    struct Case {
        const char* name;
        std::string overlord, quarn;
        DuelEnd end;
        const char* lastLine;
    };
    const std::string harmless =
        "speed=\"6\" health=\"100\" countCounterAttack=\"1\" damage=\"0,0\" attack=\"5\" defense=\"5\" "
        "price=\"50000\"";
    const std::string harmlessQuarn =
        "speed=\"4\" health=\"100\" countCounterAttack=\"1\" damage=\"0,0\" attack=\"5\" defense=\"5\" "
        "price=\"1\"";
    const Case cases[] = {
        {"neither side can hurt the other", harmless, harmlessQuarn, DuelEnd::Stalemate,
         "END BATTLE: stalemate, neither overlord nor quarn can lower the other's creatures"},
        {"no health", "speed=\"6\" health=\"0\" damage=\"1,2\" price=\"10\"", kQuarn, DuelEnd::BadData,
         "balance: the units table has no usable \"overlord\" (name and a positive health)"},
        {"no price", "speed=\"6\" health=\"10\" damage=\"1,2\"", kQuarn, DuelEnd::BadData,
         "balance: \"overlord\" has no positive price"},
    };
    for (const Case& c : cases) {
        BattleTest duel(units(c.overlord, c.quarn));
        const DuelOutcome out = duel.run();
        EXPECT_EQ(out.end, c.end) << c.name;
        ASSERT_FALSE(out.lines.empty()) << c.name;
        EXPECT_EQ(out.lines.back(), c.lastLine) << c.name;
    }
    // A table without the opponent.
    XmlParseResult r =
        XmlParser::parseXmlText("<units><unit name=\"overlord\" health=\"5\" price=\"1\"/></units>");
    BattleTest duel(r.node);
    EXPECT_EQ(duel.run().end, DuelEnd::BadData);
}

}  // namespace

}  // namespace ch
