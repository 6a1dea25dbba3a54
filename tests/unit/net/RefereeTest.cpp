// The server's account of a duel: what it lets through, what it refuses, whose win stands and
// who has gone silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/net/DuelScript.h"
#include "tools/matchserver/Referee.h"

namespace ch {
namespace {

struct Refereed {
    Referee ref;
    int64_t now = 1000;
    Refereed() {
        ref.open(7, now);
        for (const auto& [side, m] : nettest::fairStart()) EXPECT_TRUE(ref.message(7, side, m, now).relay) << m;
    }
};

TEST(Referee, AFairStartAndBattleGoThroughAndOnlyARealWinStands) {
    Refereed d;
    EXPECT_TRUE(d.ref.playing(7));
    const std::vector<std::pair<char, std::string>> play = {
        {'l', "r1:3_1:TP:0"}, {'l', "h1:3_1"},        {'l', "a1:4_1:ATTACK"}, {'l', "f40:11_1:1"},
        {'l', "f5:11_3:0:1"}, {'l', "t2:r2_5:11_1"},  {'l', "y"},             {'r', "e3"},
        {'r', "t4:r2_4:11_3"}, {'r', "t6:r2_3:11_5"}, {'r', "t8:r2_4:11_7"},
    };
    for (const auto& [side, m] : play) EXPECT_TRUE(d.ref.message(7, side, m, d.now).relay) << m;
    // Four of five fallen: no win yet, for either side.
    EXPECT_FALSE(d.ref.winStands(7, 'l'));
    EXPECT_FALSE(d.ref.winStands(7, 'r'));
    EXPECT_TRUE(d.ref.message(7, 'l', "t10:r2_5:11_9", d.now).relay);
    EXPECT_TRUE(d.ref.winStands(7, 'l'));
    EXPECT_FALSE(d.ref.winStands(7, 'r'));
}

TEST(Referee, WhatAFairGameCouldNotSendIsRefused) {
    struct Case {
        char side;
        const char* msg;
    };
    // Each against a fresh fair start.
    const Case afterStart[] = {
        {'l', "u6:r1_4:3:2_2"},   // a sixth stack
        {'r', "o1_1:11_1"},       // a second order, and from side "r"
        {'l', "d11:3:3"},         // obstacles once the battle runs
        {'l', "t2:r1_4:11_1"},    // the unit does not match stack 2
        {'l', "t11:r2_5:11_1"},   // no stack 11
        {'l', "tx:r2_5:11_1"},
        {'l', "r1:12_1:RUN:0"},   // off the field
        {'l', "r1:3_1:FLY:0"},
        {'l', "h1"},
        {'l', "a1:4_1:BITE"},
        {'l', "f-4:11_1:0"},
        {'l', "f4:11_1:1:1"},     // a critical heal
        {'l', "y1"},
        {'l', "e0"},
        {'l', "z1"},
        {'l', "p"},               // "p" after the order
        {'l', "k12"},             // not a battle message
    };
    for (const Case& c : afterStart) {
        Refereed d;
        const Referee::Verdict v = d.ref.message(7, c.side, c.msg, d.now);
        EXPECT_FALSE(v.relay) << c.msg;
        EXPECT_FALSE(v.why.empty()) << c.msg;
    }
    // A death once only.
    Refereed d;
    EXPECT_TRUE(d.ref.message(7, 'l', "t2:r2_5:11_1", d.now).relay);
    EXPECT_FALSE(d.ref.message(7, 'l', "t2:r2_5:11_1", d.now).relay);

    // Before the order, nothing of the battle itself, and no order without both armies.
    const Case beforeOrder[] = {
        {'l', "y"},
        {'r', "t1:r1_4:1_1"},
        {'l', "o1_1:11_1:1_3:11_3:1_5:11_5:1_7:11_7:1_9:11_9"},  // side "r" has sent no army
        {'r', "d11:5:5"},                                       // side "r" lays no obstacles
        {'l', "u1:r1_4:0:1_1"},                                 // no creatures
        {'l', "u1:r1_4:3:0_1"},                                 // off the field
        {'l', "u1:;:3:1_1"},                                    // not a unit
    };
    for (const Case& c : beforeOrder) {
        Referee ref;
        ref.open(3, 0);
        EXPECT_FALSE(ref.message(3, c.side, c.msg, 0).relay) << c.msg;
    }
    Referee ref;
    ref.open(3, 0);
    EXPECT_TRUE(ref.message(3, 'l', "u1:r1_4:3:1_1", 0).relay);
    EXPECT_FALSE(ref.message(3, 'l', "u1:r1_4:3:1_3", 0).relay);  // slot 1 again
    EXPECT_FALSE(ref.message(3, 'l', "u2:r1_4:3:1_1", 0).relay);  // cell taken
    EXPECT_FALSE(ref.message(3, 'l', "d11:5:5", 0).relay);        // obstacles after the army
    // A win claimed before anything fell.
    EXPECT_FALSE(ref.winStands(3, 'l'));
}

TEST(Referee, AGameThatSaidItRunsAndFallsSilentStalls) {
    Referee::Settings s;
    s.turnMs = 60000;
    s.graceMs = 5000;
    Referee ref(s);
    ref.open(1, 0);
    ref.open(2, 0);
    EXPECT_TRUE(ref.message(1, 'l', "z", 0).relay);
    EXPECT_TRUE(ref.message(1, 'r', "z", 0).relay);
    ref.message(1, 'r', "z", 64000);
    // Match 2's games never said they run: silence is theirs to keep.
    const auto at65 = ref.stalled(65001);
    ASSERT_EQ(at65.size(), 1u);
    EXPECT_EQ(at65[0].match, 1u);
    EXPECT_EQ(at65[0].side, 'l');
    EXPECT_TRUE(ref.stalled(65000).empty());  // a turn and the grace, not more
    ref.close(1);
    EXPECT_TRUE(ref.stalled(1000000).empty());
    EXPECT_EQ(ref.openCount(), 1u);
}

}  // namespace
}  // namespace ch
