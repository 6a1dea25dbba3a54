#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/shell/ClientLib.h"
#include "tests/unit/net/MatchServerFixture.h"
#include "tests/unit/net/NetTestUtil.h"
#include "tools/matchserver/MatchServer.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

TEST_F(MatchServerTest, LobbyOpeningIsAnswered) {
    startServer();
    Player& a = join("alice");
    a.conn->send("v1");
    ASSERT_TRUE(pumpUntil([&] { return a.got.size() == 1; }));
    EXPECT_EQ(a.got[0], "i1");
    a.conn->send("i76561190000000001");
    a.conn->send("l");
    ASSERT_TRUE(pumpUntil([&] { return a.got.size() == 4; }));
    // A newcomer's rating, the nick request, and an empty top list.
    EXPECT_EQ(a.got, (std::vector<std::string>{"i1", "x1600", "n", "l"}));
    EXPECT_TRUE(log.contains("connection #1 from 127.0.0.1:"));

    Player& b = join("bob");
    b.conn->send("v1");
    ASSERT_TRUE(pumpUntil([&] { return !b.got.empty(); }));
    EXPECT_EQ(b.got[0], "i2");
}

TEST_F(MatchServerTest, PairsSearchersAndRelaysBattleMessagesInOrder) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    a.conn->send("c3");
    ASSERT_TRUE(pumpUntil([&] { return a.has("g"); }));
    EXPECT_EQ(a.got, (std::vector<std::string>{"g"}));  // nobody to meet yet
    b.conn->send("c5");
    // The first to wait plays left, in the arena it drew.
    ASSERT_TRUE(pumpUntil([&] { return a.has("s3:l") && b.has("s3:r"); }));
    EXPECT_EQ(b.got, (std::vector<std::string>{"g", "s3:r"}));
    EXPECT_EQ(server->matchCount(), 1u);
    a.got.clear();
    b.got.clear();

    std::vector<std::string> fromA, toA;
    char last = 'l';
    for (const auto& [side, m] : nettest::fairStart()) {
        if (side != last) {
            ASSERT_TRUE(pumpUntil([&] { return b.got.size() == fromA.size() && a.got.size() == toA.size(); }));
        }
        last = side;
        if (side == 'l') fromA.push_back(m);
        if (side == 'r') toA.push_back(m == "p" ? "pbob:1600" : m);
        (side == 'l' ? a : b).conn->send(m);
    }
    for (const char* m : {"r1:3_2:RUN:0", "h1:3_2", "a1:4_2:ATTACK", "f12:4_2:1", "t2:r2_5:11_1", "e1", "z"}) {
        fromA.push_back(m);
        a.conn->send(m);
    }
    b.conn->send("y");
    toA.push_back("y");
    ASSERT_TRUE(pumpUntil([&] { return b.got.size() == fromA.size() && a.got.size() == toA.size(); }));
    std::vector<std::string> wantB = fromA;
    std::replace(wantB.begin(), wantB.end(), std::string("p"), std::string("palice:1600"));  // nick and rating
    EXPECT_EQ(b.got, wantB);
    EXPECT_EQ(a.got, toA);
    EXPECT_FALSE(log.contains("refused"));
}

// K = 32 and both at 1600: each expected half a win, so the winner gains 32 * 0.5 = 16.
TEST_F(MatchServerTest, ResultIsKeptAndAnsweredWithNewRatings) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    pair(a, b);
    beginBattle(a, b);
    winBattle(a, b, 'l');
    ASSERT_TRUE(pumpUntil([&] { return !a.got.empty() && !b.got.empty(); }));
    pumpIdle();
    EXPECT_EQ(a.got, (std::vector<std::string>{"x1616"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"x1584"}));  // the "w" itself never reaches bob
    EXPECT_EQ(server->matchCount(), 0u);

    a.got.clear();
    a.conn->send("l");
    ASSERT_TRUE(pumpUntil([&] { return !a.got.empty(); }));
    EXPECT_EQ(a.got[0], "lalice:1616*:bob:1584*");

    // The ratings outlive the server.
    server.reset();
    startServer();
    Player& again = enterLobby("alice2", "111");
    again.conn->send("i111");
    ASSERT_TRUE(pumpUntil([&] { return again.has("x1616"); }));
}

// A "w" for the other side, or from someone in no match, changes nothing.
TEST_F(MatchServerTest, StrayResultsAreIgnored) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    a.conn->send("wl");
    a.conn->send("b+");  // no search before it: not a game against the computer
    pumpIdle();
    pair(a, b);
    a.conn->send("wl");  // at once after the pairing: no battle, no win
    a.conn->send("u1:r1_4:33:1_2");
    pumpIdle();
    a.conn->send("wl");  // only one side has played
    a.conn->send("wr");
    pumpIdle();
    b.got.clear();
    EXPECT_TRUE(a.got.empty());
    EXPECT_TRUE(b.got.empty());
    // The battle under way: a win claimed while nobody fell, or four of five, is no win.
    players.clear();
    server.reset();
    startServer();
    Player& l = enterLobby("alice", "111");
    Player& r = enterLobby("bob", "222");
    pair(l, r);
    beginBattle(l, r);
    l.conn->send("wl");
    for (const std::string& t : nettest::fallOfAll('l'))
        if (t != nettest::fallOfAll('l').back()) l.conn->send(t);
    l.conn->send("wl");
    pumpIdle();
    EXPECT_FALSE(std::any_of(l.got.begin(), l.got.end(), [](const std::string& m) { return m[0] == 'x'; }));
    EXPECT_EQ(server->matchCount(), 1u);
    EXPECT_EQ(server->ratings().size(), 0u);
    EXPECT_TRUE(log.contains("its battle has not ended with that side's win"));
}

// Leaving a battle loses it; so does sending what a fair game could not (it is not relayed), and
// falling silent for a turn and the grace after saying it runs.
TEST_F(MatchServerTest, OpponentIsToldWhenAPlayerLeaves) {
    fakeClock();
    struct Case {
        const char* name;
        std::function<void(Player& leaver, Player& stayer)> leave;
    };
    const std::vector<Case> cases = {
        {"quit from the pause window", [](Player& p, Player&) { p.conn->send("q"); }},
        {"back to the menu", [](Player& p, Player&) { p.conn->send("k"); }},
        {"connection dropped", [](Player& p, Player&) { p.conn->close(); }},
        {"a death of a stack that does not exist", [](Player& p, Player&) { p.conn->send("t3:r9_9:1_3"); }},
        {"a sixth stack", [](Player& p, Player&) { p.conn->send("u6:r1_1:500:2_2"); }},
        {"silent past a turn and the grace",
         [&](Player&, Player& stayer) {
             nowMs += 40000;
             stayer.conn->send("z");
             pumpIdle(5);
             nowMs += 26000;  // 66 s since the leaver's last word, 26 s since the stayer's
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        players.clear();
        startServer();
        Player& a = enterLobby("alice", "111");
        Player& b = enterLobby("bob", "222");
        pair(a, b);
        beginBattle(a, b);
        tc.leave(a, b);
        ASSERT_TRUE(pumpUntil([&] { return b.got.size() >= 2; }));
        // Leaving counts as a loss: the one who stays wins 16 (both at 1600, K = 32).
        EXPECT_EQ(b.got, (std::vector<std::string>{"q", "x1616"}));
        EXPECT_EQ(server->matchCount(), 0u);
        server.reset();
        fs::remove(statePath);
    }
}

// The lobby's search ran out and started its game against the computer just as the server paired
// it: its "k" crosses the "s". That match never began, so it costs nobody rating, and the game
// against the computer is still rated when it ends.
TEST_F(MatchServerTest, MatchLeftBeforeItBeganIsNotRated) {
    fakeClock();
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    a.conn->send("c3");
    ASSERT_TRUE(pumpUntil([&] { return a.has("g"); }));
    nowMs += 61000;  // alice's lobby gave up on the search
    b.conn->send("c5");
    ASSERT_TRUE(pumpUntil([&] { return a.has("s3:l") && b.has("s3:r"); }));
    a.got.clear();
    b.got.clear();
    b.conn->send("u1:r2_5:23:11_1");  // bob's battle has begun
    a.conn->send("k");
    ASSERT_TRUE(pumpUntil([&] { return b.got.size() >= 2; }));
    pumpIdle();
    EXPECT_EQ(b.got, (std::vector<std::string>{"q", "x1600"}));
    EXPECT_EQ(server->matchCount(), 0u);
    EXPECT_EQ(server->ratings().size(), 0u);
    a.got.clear();
    a.conn->send("b+");  // both at 1600: a win against the computer is worth 16
    ASSERT_TRUE(pumpUntil([&] { return a.has("x1616"); }));
}

// A game whose opponent never sent its whole army gives up waiting; leaving then costs nobody.
TEST_F(MatchServerTest, LeavingAStartThatNeverCameIsNotRated) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    pair(a, b);
    for (const auto& [side, m] : nettest::fairStart())
        if (side == 'l' && m[0] != 'p' && m[0] != 'o') a.conn->send(m);
    b.conn->send("z");
    b.conn->send("u1:r2_5:23:11_1");  // one stack of five, then nothing
    ASSERT_TRUE(pumpUntil([&] { return a.got.size() == 2; }));
    a.conn->send("k");
    ASSERT_TRUE(pumpUntil([&] { return b.has("x1600"); }));
    EXPECT_EQ(server->matchCount(), 0u);
    EXPECT_EQ(server->ratings().size(), 0u);
}

// Both players gone in one round: nobody stayed to win, so nobody is rated.
TEST_F(MatchServerTest, MatchLeftByBothAtOnceIsAbandonedUnrated) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    pair(a, b);
    a.conn->close();
    b.conn->close();
    nettest::nap(20);  // both ends' closes reach the server before its next round
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 0; }));
    EXPECT_EQ(server->matchCount(), 0u);
    EXPECT_TRUE(log.contains("match #1 abandoned"));
    EXPECT_EQ(server->ratings().size(), 0u);
}

TEST_F(MatchServerTest, GuestsShareAnIdButAreNeitherPairedAsOneNorRated) {
    startServer();
    Player& a = enterLobby("a", MatchServer::kGuestId, "guest");
    Player& b = enterLobby("b", MatchServer::kGuestId, "guest");
    pair(a, b);
    beginBattle(a, b);
    winBattle(a, b, 'r');
    ASSERT_TRUE(pumpUntil([&] { return !a.got.empty() && !b.got.empty(); }));
    EXPECT_EQ(a.got, (std::vector<std::string>{"x1600"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"x1600"}));
    EXPECT_EQ(server->ratings().size(), 0u);
}

// One account in two windows would only trade rating with itself, and a second search of one
// player would only pair others with a window nobody plays in: it is answered, never paired.
TEST_F(MatchServerTest, SameAccountIsNotPairedWithItself) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& a2 = enterLobby("alice2", "111", "alice");
    Player& b = enterLobby("bob", "222");
    a.conn->send("c1");
    ASSERT_TRUE(pumpUntil([&] { return a.has("g"); }));
    a2.conn->send("c2");
    ASSERT_TRUE(pumpUntil([&] { return a2.has("g"); }));
    pumpIdle();
    EXPECT_EQ(server->matchCount(), 0u);
    b.conn->send("c4");
    ASSERT_TRUE(pumpUntil([&] { return b.has("s1:r"); }));
    EXPECT_TRUE(a.has("s1:l"));
    EXPECT_EQ(a2.got, (std::vector<std::string>{"g"}));
    EXPECT_TRUE(log.contains("its id searches on #1"));
    Player& c = enterLobby("carol", "333");
    c.conn->send("c4");
    ASSERT_TRUE(pumpUntil([&] { return c.has("g"); }));
    pumpIdle();
    EXPECT_EQ(server->matchCount(), 1u);  // carol waits: alice's second window is not searching
}

TEST_F(MatchServerTest, CancelledSearchIsNotPaired) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    a.conn->send("c1");
    a.conn->send("k");
    pumpIdle();
    b.conn->send("c2");
    ASSERT_TRUE(pumpUntil([&] { return b.has("g"); }));
    pumpIdle();
    EXPECT_EQ(server->matchCount(), 0u);
    EXPECT_EQ(b.got, (std::vector<std::string>{"g"}));
}

// A search that found nobody ends in a game against the computer, rated as if against 1600.
// The lobby plays the computer only after a search of a minute or more, so that is what "b+" and
// "b-" need; a quick search and cancel earns nothing.
TEST_F(MatchServerTest, GameAgainstComputerIsRatedOncePerSearch) {
    fakeClock();
    startServer();
    Player& a = enterLobby("alice", "111");
    struct Case {
        int64_t searchMs;
        std::vector<std::string> reports;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {0, {"b+"}, {"g"}},                                // "c1;k;b+" in one breath
        {59000, {"b+"}, {"g"}},                            // shorter than any lobby waits
        {60000, {"b-", "b-"}, {"g", "x1584"}},             // the second report of one game is ignored
        {85000, {"b+", "b+", "b+"}, {"g", "x1601"}},       // 1584 beating a newcomer of 1600
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.searchMs);
        a.got.clear();
        a.conn->send("c6");
        ASSERT_TRUE(pumpUntil([&] { return a.has("g"); }));
        nowMs += tc.searchMs;
        a.conn->send("k");
        for (const auto& r : tc.reports) a.conn->send(r);
        pumpIdle();
        EXPECT_EQ(a.got, tc.want);
    }
}

// The arena field must be one digit 1 to 6; anything else gets one of the server's draws.
TEST_F(MatchServerTest, BadArenaFieldGetsADrawnArena) {
    startServer();
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    a.conn->send("c9x");
    b.conn->send("c1");
    ASSERT_TRUE(pumpUntil([&] { return a.got.size() >= 2 && b.got.size() >= 2; }));
    ASSERT_EQ(a.got[1].size(), 4u);
    EXPECT_EQ(a.got[1][0], 's');
    EXPECT_GE(a.got[1][1], '1');
    EXPECT_LE(a.got[1][1], '6');
    EXPECT_EQ(a.got[1].substr(2), ":l");
}

TEST_F(MatchServerTest, NickIsCleanedBeforeItTravels) {
    startServer();
    Player& a = enterLobby("x", "111");
    Player& b = enterLobby("bob", "222");
    a.conn->send("nEv:il\x01 One");
    pair(a, b);
    a.conn->send("p");
    ASSERT_TRUE(pumpUntil([&] { return !b.got.empty(); }));
    EXPECT_EQ(b.got[0], "pEvil One:1600");
}

TEST(MatchServerNames, CleanNick) {
    struct Case {
        std::string raw, want;
        size_t maxBytes = 48;
    };
    const std::vector<Case> cases = {
        {"alice", "alice"},
        {"a:b;c", "abc"},
        {"  spaced  ", "spaced"},
        {"", ""},  // blank: refused by the caller
        {":::", ""},
        {"\xe3\x80\x80 \xc2\xa0\xe2\x80\x8b", ""},  // ideographic, no-break and zero-width spaces
        {std::string("tab\there\x7f"), "tabhere"},
        {std::string(40, 'n'), std::string(16, 'n')},  // 16 columns
        // Wide glyphs take two columns: eight of them fill the sixteen.
        {"\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b",
         "\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b"},
        // 15 ASCII bytes and a two-byte letter at a cap of 16 bytes: the letter would be cut, so it goes.
        {std::string(15, 'n') + "\xc3\xa9x", std::string(15, 'n'), 16},
        // Invalid UTF-8: a stray continuation byte, a cut sequence, an overlong "/" and a surrogate.
        {"a\x80" "b", "a?b"},
        {"ab\xe3\x80", "ab??"},
        {"\xc0\xafx", "??x"},
        {"\xed\xa0\x80y", "???y"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"a\xe2\x80\xae" "b", "ab"},  // no right-to-left override to turn the list around
    };
    for (const Case& c : cases) EXPECT_EQ(MatchServer::cleanNick(c.raw, c.maxBytes, 16), c.want) << c.raw;
    EXPECT_EQ(MatchServer::cleanUserId("12:34;x y", 64), "1234xy");
}

// expected = 1 / (1 + 10^((opponent - own) / 400)), new = own + 32 * (score - expected), rounded.
TEST(MatchServerRatings, EloUpdate) {
    struct Case {
        int own, opponent;
        double score;
        int want;
    };
    const std::vector<Case> cases = {
        {1600, 1600, 1.0, 1616},                           // expected 0.5: +16
        {1600, 1600, 0.0, 1584}, {2000, 1600, 1.0, 2003},  // expected 0.909: +2.9
        {1600, 2000, 1.0, 1629},                           // expected 0.091: +29.1
        {1600, 2000, 0.0, 1597},                           // -2.9
        {10, 2000, 0.0, 10},                               // expected ~0: nothing to lose
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ratings::eloUpdate(c.own, c.opponent, c.score), c.want) << c.own << " " << c.opponent;
    }
}

// A damaged database is kept aside, the server starts on a fresh one and keeps what is played.
TEST_F(MatchServerTest, UnreadableRatingsFileIsKeptAsideAndServerStarts) {
    ASSERT_TRUE(Files::writeFileAtomic(statePath, std::string("SQLite format 3") + '\0' + std::string(4000, 'x')));
    startServer();
    EXPECT_TRUE(log.contains("is damaged"));
    EXPECT_TRUE(log.contains("kept as " + statePath + ".bad; starting on a fresh database"));
    EXPECT_TRUE(Files::exists(statePath + ".bad"));
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    pair(a, b);
    beginBattle(a, b);
    winBattle(a, b, 'l');
    ASSERT_TRUE(pumpUntil([&] { return a.has("x1616"); }));
    server.reset();
    log.clear();
    startServer();
    EXPECT_TRUE(log.contains("ratings: 2 players from " + statePath));
    EXPECT_EQ(server->ratings().rating("111"), 1616);
}

// The JSON file of an older server is taken in, its broken entries left out.
TEST_F(MatchServerTest, BrokenEntriesAreSkipped) {
    ASSERT_TRUE(Files::writeFileAtomic(
        jsonPath,
        R"({"players":{"111":{"nick":"alice","rating":1700,"games":3},"222":{"rating":"lots"},"333":7}})"));
    startServer();
    EXPECT_TRUE(log.contains("ratings: imported 1 players from " + jsonPath + " into " + statePath +
                             ", 2 broken entries skipped"));
    EXPECT_EQ(server->ratings().rating("111"), 1700);
    EXPECT_EQ(server->ratings().rating("222"), 1600);
}

TEST_F(MatchServerTest, NamesFromTheRatingsFileCannotBreakTheTopList) {
    ASSERT_TRUE(Files::writeFileAtomic(jsonPath,
                                       R"({"players":{"111":{"nick":"ev;il:x","rating":1700,"games":3}}})"));
    startServer();
    Player& b = enterLobby("bob", "222");
    b.conn->send("l");
    ASSERT_TRUE(pumpUntil([&] { return !b.got.empty(); }));
    EXPECT_EQ(b.got, (std::vector<std::string>{"levilx:1700*"}));
}

// A peer that never ends its message is cut off instead of filling the server's memory.
TEST_F(MatchServerTest, EndlessMessageClosesThatClientOnly) {
    startServer();
    Player& b = enterLobby("bob", "222");
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = nettest::loopback(server->port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string flood(8192, 'u');
    ::send(fd, flood.data(), flood.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(pumpUntil([&] { return log.contains("message over 4096 bytes"); }));
    ::close(fd);
    b.conn->send("v1");
    ASSERT_TRUE(pumpUntil([&] { return !b.got.empty(); }));
    EXPECT_EQ(b.got[0], "i1");  // bob is the only one left
}

// However a message is cut on the way or padded with line ends, the server reads the same
// message; the size cap itself passes, one byte over it closes the connection.
TEST_F(MatchServerTest, AMessageReadsTheSameHoweverItArrives) {
    settings.maxMessageBytes = 8;
    startServer();
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"whole", {"v1;"}, false},
        {"cut inside", {"v", "1;"}, false},
        {"cut before its end", {"v1", ";"}, false},
        {"line ends inside", {"v\r\n1;"}, false},
        {"empty messages around it", {";;v1;;"}, false},
        {"after one of the cap's size", {"xxxxxxxx;v1;"}, false},
        {"after one of the cap's size with line ends, cut", {"xxxx\r\n", "xxxx;v1;"}, false},
        {"after one a byte over the cap", {"xxxxxxxxx;v1;"}, true},
        {"after one a byte over the cap, cut", {"xxxxx", "xxxx;v1;"}, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        {
            RawClient c(server->port());
            for (const std::string& chunk : tc.chunks) {
                c.send(chunk);
                pumpIdle(3);
            }
            if (tc.closed) {
                EXPECT_TRUE(pumpUntil([&] { return !c.drain(); }));
                EXPECT_TRUE(log.contains("message over 8 bytes"));
                EXPECT_EQ(c.got, "");
            } else {
                EXPECT_TRUE(pumpUntil([&] {
                    c.drain();
                    return c.got == "i1;";
                })) << c.got;
            }
        }
        ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 0; }));
    }
}

// Asking for the top list costs only the list's length, however many players there are, and a
// flood of requests is served a slice per round so a newcomer's hello is answered at once.
TEST_F(MatchServerTest, TopListFloodLeavesRoomForANewcomer) {
    constexpr int kPlayers = 20000;
    constexpr size_t kRequests = 4000;
    {
        Log quiet;
        quiet.setEcho(false);
        Ratings seed(quiet, statePath);
        seed.load();
        for (int i = 0; i < kPlayers; ++i)
            seed.put("p" + std::to_string(i), "n" + std::to_string(i), i % 3000, 1);
        ASSERT_TRUE(seed.save());
    }
    startServer();
    RawClient flooder(server->port());
    ASSERT_TRUE(flooder.connected());
    std::string flood = "v1;";
    for (size_t i = 0; i < kRequests; ++i) flood += "l;";
    flooder.send(flood);
    ASSERT_TRUE(pumpUntil([&] {
        flooder.drain();
        return flooder.count('l') > 0;
    }));
    Player& b = join("bob");
    b.conn->send("v1");
    ASSERT_TRUE(pumpUntil([&] {
        flooder.drain();
        return !b.got.empty();
    }));
    EXPECT_EQ(b.got[0], "i2");
    EXPECT_LT(flooder.count('l'), kRequests);  // the flood was still going when bob was answered
    ASSERT_TRUE(pumpUntil([&] {
        flooder.drain();
        return flooder.count('l') == kRequests;
    }));
    EXPECT_EQ(flooder.got.substr(0, 4), "i1;l");
    EXPECT_NE(flooder.got.find(";ln11999:2999*:n14999:2999*:n17999:2999*:n2999:2999*:"), std::string::npos);
}

// The top list stays in order through every kind of change, as a full sort would give it.
TEST(MatchServerRatings, TopListFollowsEveryChange) {
    Log log;
    log.setEcho(false);
    Ratings r(log, "");
    Random draw(11);
    auto sorted = [&](const std::map<std::string, std::tuple<std::string, int, int>>& all) {
        std::vector<std::tuple<int, std::string, std::string>> v;
        for (const auto& [id, p] : all)
            if (std::get<2>(p) > 0) v.emplace_back(-std::get<1>(p), std::get<0>(p), id);
        std::sort(v.begin(), v.end());
        std::vector<std::pair<std::string, int>> out;
        for (size_t i = 0; i < v.size() && i < 10; ++i)
            out.emplace_back(std::get<1>(v[i]), -std::get<0>(v[i]));
        return out;
    };
    std::map<std::string, std::tuple<std::string, int, int>> mirror;  // id: nick, rating, games
    for (int step = 0; step < 3000; ++step) {
        const std::string id = "u" + std::to_string(draw.oneTo(40));
        const std::string nick = "n" + std::to_string(draw.oneTo(8));
        auto& m = mirror.try_emplace(id, "", Ratings::kStart, 0).first->second;
        switch (draw.oneTo(3)) {
            case 1: {
                const double score = draw.oneTo(2) == 1 ? 1.0 : 0.0;
                const int opponent = 1400 + draw.oneTo(400);
                std::get<0>(m) = nick;
                std::get<1>(m) = Ratings::eloUpdate(std::get<1>(m), opponent, score);
                ++std::get<2>(m);
                EXPECT_EQ(r.record(id, nick, opponent, score), std::get<1>(m));
                break;
            }
            case 2:
                if (r.known(id)) std::get<0>(m) = nick;
                r.setNick(id, nick);
                break;
            default: {
                const int rating = draw.oneTo(3000), games = draw.oneTo(3) - 1;
                m = {nick, rating, games};
                r.put(id, nick, rating, games);
            }
        }
        ASSERT_EQ(r.top(10), sorted(mirror)) << "step " << step;
    }
}

// A connection that never says hello, or goes quiet, gives its place back.
TEST_F(MatchServerTest, SilentConnectionsAreClosed) {
    int64_t nowMs = 1000;
    settings.clock = [&] { return nowMs; };
    settings.helloTimeoutMs = 5000;
    settings.idleTimeoutMs = 60000;
    settings.maxClients = 3;
    startServer();
    RawClient s1(server->port()), s2(server->port());
    Player& a = enterLobby("alice", "111");
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 3; }));
    RawClient full(server->port());
    ASSERT_TRUE(pumpUntil([&] { return log.contains("server full"); }));

    nowMs += 4900;
    pumpIdle();
    EXPECT_EQ(server->clientCount(), 3u);
    nowMs += 100;
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 1; }));
    EXPECT_TRUE(log.contains("closed: no hello within 5000 ms"));
    // Their places are free again.
    enterLobby("bob", "222");
    EXPECT_EQ(server->clientCount(), 2u);

    // Alice speaks now and then; bob never again.
    a.conn->send("l");
    ASSERT_TRUE(pumpUntil([&] { return !a.got.empty(); }));
    nowMs += 59000;
    pumpIdle();
    EXPECT_EQ(server->clientCount(), 2u);
    a.conn->send("l");
    ASSERT_TRUE(pumpUntil([&] { return a.got.size() == 2; }));
    nowMs += 2000;
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 1; }));
    EXPECT_TRUE(log.contains("closed: silent for 60 s"));
    a.got.clear();
    a.conn->send("v1");
    ASSERT_TRUE(pumpUntil([&] { return !a.got.empty(); }));
    EXPECT_EQ(a.got[0], "i1");
}

// Many silent sockets at once do not keep a player out.
TEST_F(MatchServerTest, ANewcomerIsServedWithThreeHundredSilentSocketsOpen) {
    settings.maxPerAddress = 0;  // all from one address here
    settings.connectsPerMinute = 0;
    startServer();
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 300; ++i) silent.push_back(std::make_unique<RawClient>(server->port()));
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 300; }));
    Player& a = join("alice");
    a.conn->send("v1");
    ASSERT_TRUE(pumpUntil([&] { return !a.got.empty(); }));
    EXPECT_EQ(a.got[0], "i1");
    EXPECT_FALSE(log.contains("server full"));
}

// What the server writes it reads back, however many players: compact, within the read limit.
TEST(MatchServerRatings, ManyPlayersSurviveASaveAndALoad) {
    const fs::path dir = fs::temp_directory_path() / ("chratings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "ratings.db").string();
    Log log;
    log.setEcho(false);
    constexpr int kPlayers = 265000;
    {
        Ratings r(log, path);
        r.load();
        for (int i = 0; i < kPlayers; ++i)
            r.put("7656119" + std::to_string(1000000000 + i), "player number " + std::to_string(i), 1000 + i % 999,
                  1 + i % 3);
        ASSERT_TRUE(r.save());
    }
    Ratings back(log, path);
    back.load();
    EXPECT_EQ(back.size(), size_t(kPlayers));
    EXPECT_EQ(back.rating("76561191000264999"), 1000 + 264999 % 999);
    EXPECT_EQ(back.games("76561191000264999"), 1 + 264999 % 3);
    EXPECT_EQ(back.top(1), (std::vector<std::pair<std::string, int>>{{"player number 100898", 1998}}));
    EXPECT_FALSE(log.contains("damaged"));
    fs::remove_all(dir);
}

// Every damaged database is kept, each under its own name; a folder in the database's place is
// named as such and never claimed to be kept.
TEST_F(MatchServerTest, DamagedRatingsFilesAreAllKept) {
    const std::vector<std::string> damaged = {"{ not a database", std::string(8192, '\xff')};
    for (size_t i = 0; i < damaged.size(); ++i) {
        ASSERT_TRUE(Files::writeFileAtomic(statePath, damaged[i]));
        startServer();
        const std::string kept = statePath + ".bad" + (i ? std::to_string(i + 1) : "");
        EXPECT_TRUE(log.contains("kept as " + kept + "; starting on a fresh database")) << kept;
        server.reset();
        EXPECT_EQ(Files::readFile(kept).value_or(""), damaged[i]);
    }
    log.clear();
    startServer();  // the fresh one is fine
    EXPECT_FALSE(log.contains("damaged"));
    EXPECT_FALSE(Files::exists(statePath + ".bad3"));
    server.reset();

    log.clear();
    statePath = (dir / "folder").string();
    fs::create_directories(statePath);
    startServer();
    EXPECT_TRUE(log.contains("is a folder"));
    EXPECT_FALSE(log.contains(".bad"));
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    pair(a, b);
    beginBattle(a, b);
    winBattle(a, b, 'l');
    ASSERT_TRUE(pumpUntil([&] { return !a.got.empty(); }));
    EXPECT_EQ(a.got[0], "x1616");  // played and rated, kept in memory
    EXPECT_TRUE(fs::is_directory(statePath));
}

// Counts and ratings from the file are brought into range; the game count stops at its top.
TEST(MatchServerRatings, NumbersFromTheFileAreBounded) {
    Log log;
    log.setEcho(false);
    Ratings r(log, "");
    ASSERT_TRUE(r.loadText(
        R"({"players":{"a":{"rating":1000000000000,"games":99999999999},"b":{"rating":-5,"games":-2},)"
        R"("c":{"rating":18446744073709551615,"games":2147483647},"d":{"rating":1.5}}})"));
    EXPECT_EQ(r.rating("a"), Ratings::kMaxRating);
    EXPECT_EQ(r.games("a"), 2147483647);
    EXPECT_EQ(r.rating("b"), 0);
    EXPECT_EQ(r.games("b"), 0);
    EXPECT_EQ(r.rating("c"), Ratings::kMaxRating);
    EXPECT_FALSE(r.known("d"));
    r.record("c", "c", 1600, 1.0);
    EXPECT_EQ(r.games("c"), 2147483647);
}

}  // namespace
}  // namespace ch
