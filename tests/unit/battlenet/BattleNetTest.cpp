// The online duel's messages: two battles with no display play each other through a relay that
// behaves as the match server does.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

#include "tests/unit/battlenet/DuelFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {
namespace {

TEST(BattleMessageFields, StrictNumbersAndCells) {
    struct Case {
        const char* text;
        std::optional<int> whole;
        bool cell;
    };
    const Case cases[] = {
        {"7", 7, false},
        {"007", 7, false},
        {"", std::nullopt, false},
        {"-3", std::nullopt, false},
        {"+3", std::nullopt, false},
        {" 3", std::nullopt, false},
        {"3.0", std::nullopt, false},
        {"1234567890", std::nullopt, false},  // more than nine digits
        {"1_1", std::nullopt, true},
        {"11_9", std::nullopt, true},
        {"12_1", std::nullopt, false},
        {"0_3", std::nullopt, false},
        {"3_10", std::nullopt, false},
        {"3_", std::nullopt, false},
        {"_3", std::nullopt, false},
        {"3_3_3", std::nullopt, false},
        {"a_b", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeField(c.text), c.whole) << c.text;
        EXPECT_EQ(cellField(c.text).has_value(), c.cell) << c.text;
    }
    auto m = splitBattleMessage("r3:4_5:RUN:1");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->letter, 'r');
    EXPECT_EQ(m->fields, (std::vector<std::string>{"3", "4_5", "RUN", "1"}));
    EXPECT_EQ(splitBattleMessage("y")->fields.size(), 0u);
    EXPECT_EQ(splitBattleMessage("o:")->fields, (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(splitBattleMessage(""));
}

TEST(DuelStart, ObstaclesArmiesAndTurnOrderAgree) {
    Duel d;
    d.start();
    // Side "l" lays and sends the obstacles before its army; side "r" lays none.
    EXPECT_EQ(d.r.sentCount('d'), 0);
    EXPECT_EQ(d.l.sentCount('d'), int(d.l.b().obstacles().size()));
    EXPECT_EQ(d.l.sentCount('u'), 5);
    EXPECT_EQ(d.r.sentCount('u'), 5);
    EXPECT_EQ(d.l.sent.back().substr(0, 1), "u");
    EXPECT_EQ(d.l.b().current(), nullptr);
    d.play = false;
    ASSERT_TRUE(d.until([&] { return d.l.b().armiesComplete() && d.r.b().armiesComplete(); }, 20));
    EXPECT_EQ(d.l.sentCount('p'), 1);
    EXPECT_EQ(d.r.sentCount('p'), 1);
    EXPECT_EQ(d.l.sentCount('o'), 1);
    EXPECT_EQ(d.r.sentCount('o'), 0);
    EXPECT_EQ(d.l.net->opponentNick(), "righty");
    EXPECT_EQ(d.r.net->opponentRating(), "1600");
    // Both devices show the same field: obstacles, cells, turn numbers, the first stack.
    ASSERT_EQ(d.l.b().obstacles().size(), d.r.b().obstacles().size());
    for (size_t i = 0; i < d.l.b().obstacles().size(); ++i) {
        EXPECT_EQ(d.l.b().obstacles()[i].cell, d.r.b().obstacles()[i].cell);
        EXPECT_EQ(d.l.b().obstacles()[i].frame, d.r.b().obstacles()[i].frame);
    }
    EXPECT_EQ(BattleNet::digest(d.l.b()), BattleNet::digest(d.r.b()));
    EXPECT_EQ(d.l.b().turnList().size(), 10u);
    std::set<int> turns;
    for (const UnitPtr& u : d.r.b().turnList()) turns.insert(u->idTurn);
    EXPECT_EQ(turns, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Side "l" stands in column 1 on both devices, and each device owns only its own.
    for (const UnitPtr& u : d.r.b().turnList()) EXPECT_EQ(u->xPos, u->ally ? MAP_W : 1) << u->cellID();
    EXPECT_EQ(d.l.b().round(), 1);
    EXPECT_EQ(d.l.f.hooks.banners, std::vector<int>{1});
    // The right side's armies mirror: the opponent's stacks face this device's edge.
    EXPECT_TRUE(d.r.b().unitAt(HexCell{1, 1})->facingRight());
    EXPECT_FALSE(d.r.b().unitAt(HexCell{MAP_W, 1})->facingRight());
}

TEST(DuelPlay, AWholeBattleStaysIdenticalOnBothDevices) {
    Duel d;
    d.start();
    ASSERT_TRUE(d.until([&] { return d.over(); })) << d.l.digests.size() << " hand-overs";
    d.deliver();
    ASSERT_GT(d.l.digests.size(), 10u);
    ASSERT_EQ(d.l.digests.size(), d.r.digests.size());
    for (size_t i = 0; i < d.l.digests.size(); ++i)
        ASSERT_EQ(d.l.digests[i], d.r.digests[i]) << "hand-over " << i;
    // One winner; it alone reports the result.
    ASSERT_TRUE(d.l.b().result() && d.r.b().result());
    EXPECT_NE(d.l.b().result()->win, d.r.b().result()->win);
    const std::string winner = d.l.b().result()->win ? "l" : "r";
    EXPECT_EQ(d.results, std::vector<std::string>{"w" + winner});
    // Nothing was refused on either side.
    EXPECT_FALSE(d.l.f.log.contains("refused"));
    EXPECT_FALSE(d.r.f.log.contains("refused"));
    // Blows went as messages both ways.
    for (NetDevice* dev : {&d.l, &d.r}) {
        EXPECT_GT(dev->sentCount('r'), 0);
        EXPECT_GT(dev->sentCount('a'), 0);
        EXPECT_GT(dev->sentCount('f'), 0);
        EXPECT_GT(dev->sentCount('y'), 0);
    }
    EXPECT_GT(d.l.sentCount('t') + d.r.sentCount('t'), 0);
}

TEST(DuelStart, WhatArrivesEarlyIsHeldNotLost) {
    // Side "r" hears all of side "l"'s start, and the server's "p", before its own battle starts.
    Duel d;
    d.l.start();
    d.l.net->response("p" + std::string("righty:1600"));  // before l has the opponent's army
    d.dropFromR = 'p';                                    // ... so the server's own one is not sent again
    EXPECT_FALSE(d.l.b().armiesComplete());
    for (const std::string& m : d.l.sent) EXPECT_EQ(d.r.net->response(m), NetVerdict::Held) << m;
    d.fromL = d.l.sent.size();
    d.r.start();
    d.play = false;
    ASSERT_TRUE(d.until([&] { return d.l.b().armiesComplete() && d.r.b().armiesComplete(); }, 20));
    EXPECT_EQ(BattleNet::digest(d.l.b()), BattleNet::digest(d.r.b()));
    EXPECT_EQ(d.r.b().obstacles().size(), d.l.b().obstacles().size());
    EXPECT_FALSE(d.l.f.log.contains("refused"));
    EXPECT_FALSE(d.r.f.log.contains("refused"));
}

// A duel brought to the first turn of side "l"'s opponent (side "r" acts there).
struct Started : Duel {
    explicit Started(std::string drop = "") {
        dropLetters = std::move(drop);
        play = false;
        start();
        until([&] { return l.b().armiesComplete() && r.b().armiesComplete(); }, 20);
    }
    // NetDevice that is waiting (its opponent acts) and the one acting.
    NetDevice& waiting() { return l.b().current()->ally ? r : l; }
    NetDevice& acting() { return l.b().current()->ally ? l : r; }
};

TEST(DuelBadInput, EveryMalformedMessageChangesNothingAndLogsOneLine) {
    Started d;
    NetDevice& w = d.waiting();
    const UnitPtr cur = w.b().current();
    ASSERT_TRUE(cur && !cur->ally);
    const std::string slot = std::get<std::string>(cur->multID);
    const std::string own = cur->cellID();
    std::string mine, free = "6_9";
    for (const UnitPtr& u : w.b().turnList())
        if (u->ally) mine = u->cellID();
    for (const Obstacle& o : w.b().obstacles()) ASSERT_NE(o.cell.id(), free);
    // A free cell beyond the current stack's reach: a tap could not send it there.
    std::string far;
    for (int x = 1; x <= MAP_W && far.empty(); ++x)
        for (int y = 1; y <= MAP_H && far.empty(); ++y) {
            const HexCell c{x, y};
            const bool blocked = std::any_of(w.b().obstacles().begin(), w.b().obstacles().end(),
                                             [&](const Obstacle& o) { return o.cell == c; });
            if (!blocked && !w.b().unitAt(c) &&
                std::find(cur->arPath.begin(), cur->arPath.end(), c) == cur->arPath.end())
                far = c.id();
        }
    ASSERT_FALSE(far.empty());
    const std::string bad[] = {
        "u1:r1_1:5:6_5",  // the army is complete
        "d3:5:5",         // obstacles come before the army
        "p"
        "x:1600",                                        // a second "p"
        "o1_1",                                          // a second "o" (or a side that fixes its own order)
        "r9:" + free + ":RUN:0",                         // no such slot
        "r" + slot + ":12_1:RUN:0",                      // off the field
        "r" + slot + ":" + mine + ":RUN:0",              // occupied
        "r" + slot + ":" + free + ":FLY:0",              // no such mode
        "r" + slot + ":" + far + ":" + (cur->type == UnitType::Teleport ? "TP" : "RUN") + ":0",  // out of reach
        "r" + slot + ":" + free + ":RUN:2",              // flag not 0/1
        "r" + slot + ":" + free,                         // fields missing
        "h" + std::to_string(cur->idTurn) + ":" + free,  // not where it was sent (no "r")
        "h11:" + own,                                    // turn out of range
        "h0:" + own,
        "hx:" + own,
        "a" + slot + ":" + free + ":ATTACK",  // nobody there
        "a" + slot + ":" + mine + ":BITE",    // no such action
        "a9:" + mine + ":ATTACK",             // not the current stack's slot
        "f-5:" + mine + ":0",                 // not a whole number
        "f5.5:" + mine + ":0",
        "f5:" + free + ":0",            // nobody there
        "f5:" + mine + ":2",            // flag not 0/1
        "f5:" + mine + ":1:1",          // a critical heal
        "f5:" + mine,                   // fields missing
        "f99999999999:" + mine + ":0",  // too long to be a number
        "t1:r9_9:" + mine,              // unit does not match
        "t12:r1_1:" + mine,             // turn out of range
        "t1:r1_1",                      // fields missing
        "t" + std::to_string(w.b().unitAt(*cellField(mine), true)->idTurn) + ":" +
            w.b().unitAt(*cellField(mine), true)->id + ":" + mine,  // a stack that still stands
        "f999999:" + mine + ":1",       // more than any blow of the acting stack
        "e" + std::to_string(cur->idTurn % 10 + 1),  // not the current stack's turn
        "e",                                           // no turn
        "z1",                                          // "z" carries nothing
        "y1",                           // "y" carries nothing
        "q1",
        "wz",
    };
    for (const std::string& m : bad) {
        const std::string before = BattleNet::digest(w.b());
        const size_t lines = w.f.log.lines().size();
        EXPECT_EQ(w.net->response(m), NetVerdict::Rejected) << m;
        EXPECT_EQ(BattleNet::digest(w.b()), before) << m;
        EXPECT_EQ(w.f.log.lines().size(), lines + 1) << m;
        EXPECT_FALSE(w.b().moving() || w.b().attacking() || w.b().battleOver()) << m;
    }
    // The acting device takes no opponent's move, blow, numbers or hand-over during its turn.
    NetDevice& a = d.acting();
    const std::vector<std::string> notNow = {"y",          "f5:" + own + ":0", "r1:" + free + ":RUN:0",
                                             "h1:" + free, "t1:r1_1:1_1",      "a1:" + own + ":ATTACK"};
    for (const std::string& m : notNow) {
        const std::string before = BattleNet::digest(a.b());
        EXPECT_EQ(a.net->response(m), NetVerdict::Rejected) << m;
        EXPECT_EQ(BattleNet::digest(a.b()), before) << m;
    }
    // The lobby's letters and unknown ones are not the battle's business.
    for (const char* m : {"i12", "g", "s3:l", "l", "jjj", "x1612"})
        EXPECT_EQ(w.net->response(m), NetVerdict::Ignored) << m;
    EXPECT_EQ(w.sent.size(), size_t(w.sentCount('z') + w.sentCount('d') + 5 + 1 + w.sentCount('o')));
}

TEST(DuelBadInput, TheArmyIsCheckedStackByStack) {
    NetDevice r("r", rightArmy(), 5);
    r.start();
    const std::pair<const char*, NetVerdict> cases[] = {
        {"u1:r1_9:5:1_1", NetVerdict::Rejected},   // no such unit in the data
        {"u1:r1_1:0:1_1", NetVerdict::Rejected},   // count not positive
        {"u1:r1_1:x:1_1", NetVerdict::Rejected},   // count not a number
        {"u6:r1_1:5:1_1", NetVerdict::Rejected},   // slot out of range
        {"u1:r1_1:5:11_1", NetVerdict::Rejected},  // own stack stands there
        {"u1:r1_1:5:0_1", NetVerdict::Rejected},   // off the field
        {"d999:5:5", NetVerdict::Rejected},        // no such obstacle picture
        {"d11:5:99", NetVerdict::Rejected},        // off the field
        {"d11:5:5", NetVerdict::Applied},
        {"d11:5:5", NetVerdict::Rejected},        // taken now
        {"u1:r1_1:5:5_5", NetVerdict::Rejected},  // the obstacle stands there
        {"u1:r1_1:5:1_1", NetVerdict::Stored},
        {"u1:r1_2:5:1_3", NetVerdict::Rejected},  // slot 1 again
        {"u2:r1_2:5:1_1", NetVerdict::Rejected},  // cell 1_1 again
        {"u2:r1_2:5:1_3", NetVerdict::Stored},
        {"o1_1:1_3", NetVerdict::Held},      // before the army: held, not lost
        {"o1_1:1_3", NetVerdict::Rejected},  // a second "o"
        {"u3:r1_3:5:1_5", NetVerdict::Stored},
        {"u4:r1_4:5:1_7", NetVerdict::Stored},
        {"u5:r1_5:5:1_9", NetVerdict::Stored},
        {"u5:r1_5:5:2_9", NetVerdict::Rejected},  // a sixth stack
    };
    for (const auto& [m, verdict] : cases) EXPECT_EQ(r.net->response(m), verdict) << m;
    r.frame();  // builds the army; the held "o" names two stacks of ten: refused
    EXPECT_TRUE(r.net->armyBuilt());
    EXPECT_TRUE(r.f.log.contains("refused: the order must name every stack once"));
    EXPECT_FALSE(r.b().armiesComplete());
    EXPECT_EQ(r.b().turnList().size(), 10u);
}

TEST(DuelTurns, TheEndTurnButtonSendsOnceASecondAndATimeOutSendsNothing) {
    Started d;
    NetDevice& a = d.acting();
    NetDevice& w = d.waiting();
    const int before = a.sentCount('y');
    // Nothing done yet this second: the button waits.
    EXPECT_FALSE(BattleProbe(a.b()).clickDefense());
    a.f.clock.advance(1000);
    a.frame();
    ASSERT_TRUE(a.b().current()->ally);
    const int handovers = a.b().handovers();
    EXPECT_TRUE(BattleProbe(a.b()).clickDefense());
    EXPECT_FALSE(BattleProbe(a.b()).clickDefense());  // the second press within a second
    EXPECT_EQ(a.sentCount('y'), before + 1);
    EXPECT_EQ(a.b().handovers(), handovers + 1);
    d.deliver();
    EXPECT_EQ(w.b().handovers(), handovers + 1);
    EXPECT_EQ(BattleNet::digest(a.b()), BattleNet::digest(w.b()));

    // A stack left alone loses its turn after 60 seconds on each device, and no "y" goes.
    NetDevice& now = d.acting();
    const int ys = now.sentCount('y');
    const int h = now.b().handovers();
    for (int i = 0; i < 60000 / FRAME_MS + 2; ++i) now.frame();
    EXPECT_EQ(now.b().handovers(), h + 1);
    EXPECT_EQ(now.sentCount('y'), ys);
}

// A device that waited long for its opponent starts the first turn with the whole minute: the
// wait is no time of the battle's, so both devices' timers run together from the start.
TEST(DuelTurns, TheWaitForTheOpponentTakesNothingOffTheFirstTurn) {
    Duel d;
    d.play = false;
    d.l.start();
    for (int i = 0; i < 50000 / FRAME_MS; ++i) d.l.frame();
    d.r.start();
    ASSERT_TRUE(d.until([&] { return d.l.b().current() && d.r.b().current(); }, 20));
    d.frame();
    EXPECT_GT(d.l.b().timeTurnUnit(), TIME_TURN_UNIT - 200);
    EXPECT_LT(std::abs(d.l.b().timeTurnUnit() - d.r.b().timeTurnUnit()), 200);
    EXPECT_EQ(d.l.b().current()->idTurn, d.r.b().current()->idTurn);
}

// The stack after the current one in the order of this round: the first that has not acted.
UnitPtr nextInRound(const BattleState& b) {
    std::vector<UnitPtr> order = b.turnList();
    std::stable_sort(order.begin(), order.end(),
                     [](const UnitPtr& x, const UnitPtr& y) { return x->idTurn < y->idTurn; });
    auto it = std::find(order.begin(), order.end(), b.current());
    if (it == order.end()) return nullptr;
    for (++it; it != order.end(); ++it)
        if (!(*it)->went && !(*it)->dead && !(*it)->blind) return *it;
    return nullptr;
}

TEST(DuelTurns, AMoveOfAStackAheadPassesTheTurnsTheOpponentsTimerPassed) {
    // Each device passes a stack by its own timer. The acting device began this turn when it
    // pressed the button, the other only when the "y" came: the acting device's timer runs out
    // first, and its next stack's move can reach a device that still waits for the passed one.
    // A walk sends "r" first, a shot "a".
    // An opponent that says when its timer passes ("e") is followed by that word instead.
    for (const char* drop : {"ze", ""})
    for (bool walk : {true, false}) {
        SCOPED_TRACE(std::string(walk ? "walk" : "shot") + (*drop ? ", the opponent never says \"e\"" : ""));
        Started d(drop);
        // Up to a turn whose stack and the next are the acting device's (the next a shooter).
        auto fits = [&](const UnitPtr& next) { return next && next->ally && (walk || next->arrow > 0); };
        for (int i = 0; i < 40 && !fits(nextInRound(d.acting().b())); ++i) {
            NetDevice& a = d.acting();
            a.f.clock.advance(1000);
            a.frame();
            ASSERT_TRUE(BattleProbe(a.b()).clickDefense());
            d.deliver();
            d.l.frame();
            d.r.frame();
        }
        NetDevice& a = d.acting();
        NetDevice& w = d.waiting();
        const UnitPtr next = nextInRound(a.b());
        ASSERT_TRUE(fits(next));
        const int h = a.b().handovers();
        ASSERT_EQ(w.b().handovers(), h);
        // The acting device alone sees its minute run out, then plays the next stack.
        for (int i = 0; i < 60000 / FRAME_MS + 2 && a.b().handovers() == h; ++i) a.frame();
        ASSERT_EQ(a.b().handovers(), h + 1);
        ASSERT_EQ(a.b().current(), next);
        const size_t quiet = a.sent.size();
        HexCell dest;
        if (walk) {
            for (const HexCell& c : next->arPath)
                if (c != BattleState::cellOf(*next) && !a.b().unitAt(c, true)) dest = c;
            ASSERT_TRUE(dest);
            ASSERT_TRUE(BattleProbe(a.b()).tapCell(dest));
        } else {
            for (const UnitPtr& u : a.b().turnList())
                if (!u->ally && !u->dead && BattleProbe(a.b()).tapCell(BattleState::cellOf(*u))) break;
        }
        for (int i = 0; i < 3000 &&
                        (a.sent.size() == quiet || a.b().moving() || a.b().attacking() || a.b().pendingEnd());
             ++i)
            a.frame();
        ASSERT_EQ(a.sent.at(quiet)[0], walk ? 'r' : 'a');
        a.f.clock.advance(1000);
        a.frame();
        ASSERT_TRUE(BattleProbe(a.b()).clickDefense());
        ASSERT_EQ(a.b().handovers(), h + 2);

        // The waiting device hears it all before its own minute is up.
        d.deliver();
        for (int i = 0; i < 300; ++i) w.frame();
        EXPECT_EQ(w.b().handovers(), h + 2);
        EXPECT_EQ(BattleNet::digest(w.b()), BattleNet::digest(a.b()));
        if (walk) {
            EXPECT_TRUE(w.b().unitAt(dest, true));
        }
        EXPECT_FALSE(w.f.log.contains("refused")) << w.f.log.lines().back();
    }
}

TEST(DuelEnd, TheOpponentLeavingIsAWinAndLaterMessagesDoNothing) {
    for (const char* leave : {"q", "w", "wl"}) {
        Started d;
        NetDevice& w = d.waiting();
        EXPECT_EQ(w.net->response(leave), NetVerdict::Applied) << leave;
        ASSERT_TRUE(w.b().result()) << leave;
        EXPECT_TRUE(w.b().result()->win);
        EXPECT_EQ(w.b().result()->reason, "q");
        // The win is reported; the rest is ignored.
        EXPECT_EQ(w.sent.back(), "w" + w.net->side());
        const std::string after = BattleNet::digest(w.b());
        for (const char* m : {"q", "y", "f5:1_1:0"}) EXPECT_EQ(w.net->response(m), NetVerdict::Ignored);
        EXPECT_EQ(BattleNet::digest(w.b()), after);
    }
}

TEST(DuelTurns, EitherGameHeldUpForLongerThanATurnStillAgrees) {
    Started d;
    ASSERT_TRUE(d.l.net->opponentSpeaksUp() && d.r.net->opponentSpeaksUp());
    for (int turn = 0; turn < 6 && !d.over(); ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        NetDevice& a = d.acting();
        NetDevice& w = d.waiting();
        const int h = w.b().handovers();
        const int es = a.sentCount('e');
        // The waiting game runs on alone past the acting stack's minute: it waits for the word.
        for (int i = 0; i < 70000 / FRAME_MS; ++i) w.frame();
        EXPECT_EQ(w.b().handovers(), h);
        EXPECT_EQ(w.b().timeTurnUnit(), 0);
        // The acting game, held up all that time, plays its minute out by its own timer.
        for (int i = 0; i < 61000 / FRAME_MS + 2 && a.b().handovers() == h; ++i) a.frame();
        ASSERT_EQ(a.b().handovers(), h + 1);
        EXPECT_EQ(a.sentCount('e'), es + 1);
        EXPECT_EQ(a.sentCount('y'), 0);
        d.deliver();
        w.frame();
        EXPECT_EQ(w.b().handovers(), h + 1);
        EXPECT_EQ(BattleNet::digest(w.b()), BattleNet::digest(a.b()));
    }
    EXPECT_FALSE(d.l.f.log.contains("refused"));
    EXPECT_FALSE(d.r.f.log.contains("refused"));
}

TEST(DuelTurns, AnOpponentThatNeverSaysItRunsIsPassedByThisGamesTimer) {
    Started d("ze");
    NetDevice& w = d.waiting();
    EXPECT_FALSE(w.net->opponentSpeaksUp());
    const int h = w.b().handovers();
    for (int i = 0; i < 61000 / FRAME_MS + 2; ++i) w.frame();
    EXPECT_EQ(w.b().handovers(), h + 1);
    // Said alive at the start and every two seconds of its own clock since.
    EXPECT_GE(w.sentCount('z'), 61000 / int(BattleNet::ALIVE_EVERY_MS));
    EXPECT_EQ(w.sent.front(), "z");
}

// A shooter the computer walks to a place to shoot from strikes from there: its second "r" names
// the cell it now stands on. Any other walk after the first is refused.
TEST(DuelTurns, AStackThatWalkedMayStillStrikeFromWhereItStands) {
    Started d;
    NetDevice& w = d.waiting();
    const UnitPtr cur = w.b().current();
    ASSERT_TRUE(cur && !cur->ally);
    const std::string slot = std::get<std::string>(cur->multID);
    std::vector<HexCell> free;
    for (const HexCell& c : cur->arPath) {
        const bool obstacle = std::any_of(w.b().obstacles().begin(), w.b().obstacles().end(),
                                          [&](const Obstacle& o) { return o.cell == c; });
        if (c != BattleState::cellOf(*cur) && !obstacle && !w.b().unitAt(c, true)) free.push_back(c);
    }
    ASSERT_GE(free.size(), 2u);
    const std::string to = free[0].id(), turn = std::to_string(cur->idTurn);
    EXPECT_EQ(w.net->response("r" + slot + ":" + to + ":RUN:0"), NetVerdict::Applied);
    EXPECT_EQ(w.net->response("h" + turn + ":" + to), NetVerdict::Applied);
    EXPECT_TRUE(cur->went);
    EXPECT_EQ(w.net->response("r" + slot + ":" + to + ":RUN:1"), NetVerdict::Applied);
    EXPECT_EQ(w.net->response("r" + slot + ":" + free[1].id() + ":RUN:0"), NetVerdict::Rejected);
    EXPECT_TRUE(w.f.log.contains("that stack has moved already"));
    EXPECT_EQ(BattleState::cellOf(*cur).id(), to);
}

TEST(DuelBlows, NumbersAndDeathsAreHeldToWhatTheBlowCanDo) {
    Started d;
    NetDevice& w = d.waiting();
    const UnitPtr cur = w.b().current();
    UnitPtr mine, theirs;
    for (const UnitPtr& u : w.b().turnList()) {
        if (u->ally && !mine) mine = u;
        if (!u->ally && u != cur && !theirs) theirs = u;
    }
    ASSERT_TRUE(cur && mine && theirs);
    const long long most = static_cast<long long>(maxBlow(*cur, *mine));
    ASSERT_GT(most, 0);
    const std::string at = ":" + mine->cellID() + ":";
    const std::pair<std::string, NetVerdict> cases[] = {
        {"f" + std::to_string(most + 1) + at + "1", NetVerdict::Rejected},  // past the heaviest blow
        {"f" + std::to_string(most / 2 + 1) + at + "0", NetVerdict::Rejected},  // ... when not critical
        {"f" + std::to_string(static_cast<long long>(maxBlow(*mine, *cur) / 2) + 1) + at + "0:1",
         NetVerdict::Rejected},  // an enemy's heal: at most a bat's from its retaliation
        {"f1:" + theirs->cellID() + ":0", NetVerdict::Rejected},                // a blow at its own side
        {"t" + std::to_string(mine->idTurn) + ":" + mine->id + ":" + mine->cellID(), NetVerdict::Rejected},
        {"f" + std::to_string(most) + at + "1", NetVerdict::Applied},  // the heaviest blow itself
    };
    for (const auto& [m, verdict] : cases) EXPECT_EQ(w.net->response(m), verdict) << m;
    // Blows until the stack is gone; then, and only then, its death.
    for (int i = 0; i < 100 && mine->count > 0; ++i)
        ASSERT_EQ(w.net->response("f" + std::to_string(most) + at + "1"), NetVerdict::Applied);
    ASSERT_EQ(mine->count, 0);
    const std::string death = "t" + std::to_string(mine->idTurn) + ":" + mine->id + ":" + mine->cellID();
    EXPECT_EQ(w.net->response(death), NetVerdict::Applied);
    EXPECT_TRUE(mine->dead);
    EXPECT_EQ(w.net->response(death), NetVerdict::Ignored);  // it fell already
    EXPECT_EQ(brokenInvariant(w.b()), "");
}

}  // namespace
}  // namespace ch
