#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/battlenet/DuelFixture.h"
#include "tests/unit/net/DuelScript.h"
#include "tests/unit/net/MatchServerFixture.h"
#include "tools/matchserver/DuelCopy.h"

namespace ch {
namespace {

std::optional<UnitRecord> testUnit(const std::string& id) {
    auto it = testUnits().find(id);
    if (it == testUnits().end()) return std::nullopt;
    return it->second;
}

// Two games playing a duel and the server's copy of it beside them, seeing every message of both
// in the order the server relays them (the duel's relay passes side "l"'s first, then "r"'s).
struct Watched {
    DuelRules rules{testUnit};
    DuelCopy copy{rules};
    Duel d;
    size_t seen[2] = {0, 0};
    std::vector<std::string> refused;

    explicit Watched(uint64_t seed = 0, bool computer = false) : d(computer) {
        if (seed) {
            d.l.f.random.reseed(seed);
            d.r.f.random.reseed(seed * 7 + 1);
        }
    }
    void watch() {
        for (NetDevice* dev : {&d.l, &d.r}) {
            const char side = dev == &d.l ? 'l' : 'r';
            size_t& next = seen[side == 'r'];
            for (; next < dev->sent.size(); ++next) {
                const std::string& m = dev->sent[next];
                if (m[0] == 'w' || m[0] == 'b') continue;  // the server's, not the battle's
                if (auto why = copy.message(side, m)) {
                    refused.push_back(std::string(1, side) + " " + m + ": " + *why);
                    if (getenv("DBG") && copy.battle() && copy.battle()->current()) {
                        auto pr = [](const BattleState& b) {
                            std::string o = b.current()->cellID() + " sp" + std::to_string(b.current()->speed) + " went" + std::to_string(b.current()->went) + ":";
                            for (auto c : b.current()->arPath) o += " " + c.id();
                            o += " | stacks:";
                            for (auto& u : b.turnList()) o += " " + u->cellID() + (u->dead ? "D" : "");
                            o += " | obst:";
                            for (auto& ob : b.obstacles()) o += " " + ob.cell.id();
                            return o;
                        };
                        printf("COPY %s\nDEV  %s\n", pr(*copy.battle()).c_str(), pr(dev->b()).c_str());
                    }
                }
            }
        }
    }
    // The games' frames with the copy seeing what each is about to relay.
    template <class Pred>
    bool until(Pred pred) {
        return d.until([&] {
            watch();
            return pred();
        });
    }
    // The side whose stack has the turn, as both games see it.
    char acting() { return d.l.b().current() && d.l.b().current()->ally ? 'l' : 'r'; }
};

TEST(DuelCopy, FairDuelsAreFollowedToTheirEndWithoutARefusal) {
    // Some duels begin with turns no player takes: they pass by the acting game's timer ("e").
    // Others are played by the computer on both sides (it walks a blocked shooter to a place and
    // shoots from there).
    struct Case {
        uint64_t seed;
        int idle;
        bool computer;
    };
    for (const Case& c : std::vector<Case>{{0, 0, false}, {3, 0, false}, {5, 3, false}, {8, 0, false},
                                          {13, 2, false}, {22, 1, false}, {24, 3, false}, {29, 5, false},
                                          {38, 2, false}, {42, 6, false}, {1, 0, true}, {2, 0, true},
                                          {4, 0, true}, {6, 0, true}, {7, 0, true}, {11, 0, true}}) {
        const int idle = c.idle;
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.computer ? ", the computer" : ""));
        Watched w(c.seed, c.computer);
        w.d.start();
        const bool play = w.d.play;
        w.d.play = play && idle == 0;
        ASSERT_TRUE(w.until([&] { return w.d.l.b().handovers() >= idle; }));
        w.d.play = play;
        ASSERT_TRUE(w.until([&] { return w.d.over(); }));
        EXPECT_EQ(w.d.l.sentCount('e') + w.d.r.sentCount('e') >= idle, true);
        w.watch();
        EXPECT_EQ(w.refused, std::vector<std::string>{});
        for (auto* dev : {&w.d.l, &w.d.r})
            for (auto& line : dev->f.log.lines())
                if (line.find("refused") != std::string::npos) ADD_FAILURE() << (dev == &w.d.l ? "l: " : "r: ") << line;
        ASSERT_TRUE(w.d.l.b().result());
        const char won = w.d.l.b().result()->win ? 'l' : 'r';
        EXPECT_EQ(w.copy.winner(), won);
        // Every stack left stands as the games have it: count, health and cell.
        auto stacks = [](const std::string& digest) { return digest.substr(std::min(digest.find(" | "), digest.size())); };
        EXPECT_EQ(stacks(w.copy.digest()), stacks(BattleNet::digest(w.d.l.b())));
        EXPECT_EQ(stacks(w.copy.digest()), stacks(BattleNet::digest(w.d.r.b())));
    }
}

// What a fair game could not send on the first turn, from the side that acts or the other one.
TEST(DuelCopy, WhatAFairGameCouldNotSendIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        bool fromActing;
        std::function<std::string(Watched&, char acting)> msg;
        const char* why;
    };
    auto enemyOf = [](Watched& w, char acting) {
        for (const UnitPtr& u : w.d.l.b().turnList())
            if (u->ally != (acting == 'l')) return u;
        return UnitPtr();
    };
    auto currentSlot = [](Watched& w, char acting) {
        NetDevice& dev = acting == 'l' ? w.d.l : w.d.r;
        return std::to_string(std::get<int>(dev.b().current()->multID));
    };
    const std::vector<Case> cases = {
        {"a death of a stack that still stands", true,
         [&](Watched& w, char a) {
             UnitPtr e = enemyOf(w, a);
             return "t" + std::to_string(e->idTurn) + ":" + e->id + ":" + e->cellID();
         },
         "that stack still stands"},
        {"more than the blow can deal", true,
         [&](Watched& w, char a) { return "f99999:" + enemyOf(w, a)->cellID() + ":1"; }, "more than that blow can deal"},
        {"a walk out of reach", true,
         [&](Watched& w, char a) { return "r" + currentSlot(w, a) + ":" + (a == 'l' ? "10_6" : "2_6") + ":RUN:0"; },
         "out of reach"},
        {"the other side's hand-over", false, [](Watched&, char) { return std::string("y"); },
         "the stack that acts is not that side's"},
        {"a second turn order", true, [](Watched&, char) { return std::string("o1_1"); }, "the battle has begun"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Watched w;
        w.d.play = false;
        w.d.start();
        ASSERT_TRUE(w.until([&] { return w.copy.begun() && w.d.l.b().armiesComplete() && w.d.r.b().armiesComplete(); }));
        w.watch();
        const char a = w.acting();
        const std::string before = w.copy.digest();
        const auto why = w.copy.message(tc.fromActing ? a : (a == 'l' ? 'r' : 'l'), tc.msg(w, a));
        ASSERT_TRUE(why.has_value());
        EXPECT_NE(why->find(tc.why), std::string::npos) << *why;
        EXPECT_EQ(w.copy.digest(), before);
        EXPECT_EQ(w.copy.winner(), 0);
        EXPECT_EQ(w.refused, std::vector<std::string>{});
    }
}

TEST(DuelCopy, TheStartHoldsArmiesToTheirCellsTheDataAndTheOrderToTheirSpeeds) {
    DuelRules rules{testUnit};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"u1:r1_1:5:1_2", "not the cell a game stands that slot on"},
        {"u1:r1_1:5:11_1", "not the cell a game stands that slot on"},
        {"u1:r9_9:5:1_1", "unit is not in the game data"},
        {"u6:r1_1:5:1_11", "slot is not 1 to 5"},
        {"u1:r1_1:0:1_1", "count is not a positive whole number"},
    };
    for (const auto& [msg, why] : cases) {
        SCOPED_TRACE(msg);
        DuelCopy copy(rules);
        const auto got = copy.message('l', msg);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, why);
    }
    // A fair order goes by speed; one that lets a slow stack go first is refused.
    DuelCopy copy(rules);
    const std::vector<std::string> left = {"u1:r1_1:5:1_1", "u2:r1_2:5:1_3", "u3:r1_3:5:1_5", "u4:r1_4:5:1_7",
                                           "u5:r1_5:5:1_9"};
    const std::vector<std::string> right = {"u1:r2_1:5:11_1", "u2:r2_2:5:11_3", "u3:r2_3:5:11_5",
                                            "u4:r2_4:5:11_7", "u5:r2_5:5:11_9"};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_FALSE(copy.message('l', left[i]));
        ASSERT_FALSE(copy.message('r', right[i]));
    }
    // Speeds: r2_3 7, r1_3 6, r1_4 5, r2_1 5, r1_1 4, r2_2 4, r2_5 4, r1_2 3, r1_5 3, r2_4 2.
    const auto slowFirst = copy.message('l', "o11_7:1_5:1_7:11_1:1_1:11_3:11_9:1_3:1_9:11_5");
    ASSERT_TRUE(slowFirst.has_value());
    EXPECT_EQ(*slowFirst, "the order does not go by speed");
    EXPECT_FALSE(copy.begun());
    EXPECT_FALSE(copy.message('l', "o11_5:1_5:1_7:11_1:1_1:11_3:11_9:1_3:1_9:11_7"));
    EXPECT_TRUE(copy.begun());
}

// The server with the game's data plays every duel: a death no blow dealt loses its sender the
// match. Without the data it says it follows every duel by the old rules, which take that death.
TEST_F(MatchServerTest, TheRefereePlaysEveryDuelByTheGameData) {
    for (const bool withData : {true, false}) {
        SCOPED_TRACE(withData ? "with the game data" : "without it");
        players.clear();
        server.reset();
        log.clear();
        settings.resDir = withData ? CROWNHEX_RES_DIR : (dir / "no-res").string();
        startServer();
        EXPECT_EQ(log.contains("referee: every duel played by the rules of"), withData);
        EXPECT_EQ(log.contains("duels are followed by the old rules"), !withData);
        Player& l = enterLobby("alice", withData ? "111" : "333");
        Player& r = enterLobby("bob", withData ? "222" : "444");
        pair(l, r);
        EXPECT_EQ(log.contains("cannot follow this duel without the game data"), !withData);
        beginBattle(l, r, nettest::evenStart());
        l.conn->send("t2:r2_1:11_1");  // the first stack of side "r" falls, untouched
        pumpIdle();
        if (withData) {
            ASSERT_TRUE(pumpUntil([&] { return r.has("x1616"); }));
            EXPECT_FALSE(r.has("t2:r2_1:11_1"));
            EXPECT_TRUE(log.contains("refused \"t2:r2_1:11_1\" from alice"));
            EXPECT_TRUE(log.contains("that stack still stands"));
            EXPECT_EQ(server->ratings().rating("111"), 1584);
        } else {
            EXPECT_TRUE(r.has("t2:r2_1:11_1"));
            EXPECT_EQ(server->matchCount(), 1u);
        }
    }
}

}  // namespace
}  // namespace ch
