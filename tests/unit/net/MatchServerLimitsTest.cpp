// The limits the match server keeps against one client who plays unfairly or floods.
#include <gtest/gtest.h>

#include "tests/unit/net/MatchServerFixture.h"

namespace ch {
namespace {

// Per address: so many connections open at once, and so many connects in a row before a pause.
TEST_F(MatchServerTest, OneAddressCannotTakeEveryPlace) {
    fakeClock();
    settings.maxPerAddress = 3;
    settings.connectsPerMinute = 60;  // one a second after the burst
    settings.connectBurst = 5;
    startServer();
    std::vector<std::unique_ptr<RawClient>> socks;
    for (int i = 0; i < 4; ++i) socks.push_back(std::make_unique<RawClient>(server->port()));
    ASSERT_TRUE(pumpUntil([&] { return log.contains("3 connections open from this address"); }));
    EXPECT_EQ(server->clientCount(), 3u);
    // Another address still gets in.
    RawClient other(server->port(), "127.0.0.2");
    other.send("v1;");
    ASSERT_TRUE(pumpUntil([&] {
        other.drain();
        return other.got == "i1;";
    }));
    // A place given back is free again, until the connects run out: three so far, five allowed.
    socks.clear();
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 1; }));
    for (int i = 0; i < 3; ++i) socks.push_back(std::make_unique<RawClient>(server->port()));
    ASSERT_TRUE(pumpUntil([&] { return log.contains("connecting too often from this address"); }));
    EXPECT_EQ(server->clientCount(), 3u);
    socks.clear();
    nowMs += 1000;  // one more connect earned
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 1; }));
    socks.push_back(std::make_unique<RawClient>(server->port()));
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 2; }));
}

// A greeted connection that neither searches nor plays gives its place back after the lobby's
// idle time, whatever bytes it trickles; searching and playing are not idle.
TEST_F(MatchServerTest, IdleLobbyConnectionsAreClosed) {
    fakeClock();
    settings.lobbyIdleMs = 120000;
    startServer();
    RawClient trickle(server->port());
    trickle.send("v1;");
    Player& a = enterLobby("alice", "111");
    Player& b = enterLobby("bob", "222");
    Player& c = enterLobby("carol", "333");
    pair(a, b);
    c.conn->send("c2");
    ASSERT_TRUE(pumpUntil([&] { return c.has("g"); }));
    for (int i = 0; i < 12; ++i) {
        nowMs += 10000;
        trickle.send(i % 2 ? "l" : ";");  // a whole top-list request now and then: still idle
        pumpIdle(5);
    }
    ASSERT_TRUE(pumpUntil([&] { return log.contains("closed: idle in the lobby for 120 s"); }));
    EXPECT_EQ(server->clientCount(), 3u);
    EXPECT_EQ(server->matchCount(), 1u);
    // A hello starts the lobby's time again.
    c.conn->send("k");
    pumpIdle();
    nowMs += 100000;
    c.conn->send("v1");
    pumpIdle();
    nowMs += 100000;
    pumpIdle();
    EXPECT_EQ(server->clientCount(), 3u);
    nowMs += 20000;
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 2; }));
}

// A game's connection made anew (the server had closed the old one) sends no hello until its next
// lobby: its search still stands, and the lobby's idle limit, not the hello's, applies to it.
TEST_F(MatchServerTest, AConnectionMadeAnewWithoutAHelloKeepsItsSearch) {
    fakeClock();
    startServer();
    RawClient again(server->port());
    again.send("c2;");
    Player& b = enterLobby("bob", "222");
    nowMs += 10000;  // past the hello's 5 s
    pumpIdle();
    b.conn->send("c4");
    ASSERT_TRUE(pumpUntil([&] {
        again.drain();
        return again.got == "g;s2:l;";
    }));
    EXPECT_FALSE(log.contains("no hello within"));
    RawClient quiet(server->port());
    quiet.send("l;");
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 3; }));
    nowMs += 121000;
    ASSERT_TRUE(pumpUntil([&] { return log.contains("closed: idle in the lobby for 120 s"); }));
}

// Relayed battle messages are capped per sender; past the burst the rest waits, in order. The
// word that a game runs, which comes in runs, is held back just as any other.
TEST_F(MatchServerTest, RelayIsCappedPerSender) {
    fakeClock();
    settings.relayPerSecond = 100;
    settings.relayBurst = 200;
    for (const char* msg : {"y", "z"}) {
        SCOPED_TRACE(msg);
        players.clear();
        server.reset();
        startServer();
        Player& a = enterLobby("alice", "111");
        Player& b = enterLobby("bob", "222");
        pair(a, b);
        beginBattle(a, b);
        nowMs += 5000;  // the start's own messages are long paid for
        for (int i = 0; i < 300; ++i) a.conn->send(msg);
        ASSERT_TRUE(pumpUntil([&] { return b.got.size() == 200; }));
        pumpIdle();
        EXPECT_EQ(b.got.size(), 200u);
        b.conn->send("e3");  // the other way is not held up
        ASSERT_TRUE(pumpUntil([&] { return a.has("e3"); }));
        nowMs += 500;
        ASSERT_TRUE(pumpUntil([&] { return b.got.size() == 250; }));
        nowMs += 2000;
        ASSERT_TRUE(pumpUntil([&] { return b.got.size() == 300; }));
        EXPECT_EQ(b.got, std::vector<std::string>(300, msg));
        EXPECT_EQ(server->matchCount(), 1u);
    }
}

// One who sends more than its opponent reads is closed, and loses; the one who did not read is not.
// A flood of hand-overs, and one of the word that a game runs, which is taken a run at a time.
TEST_F(MatchServerTest, FlooderIsClosedNotItsOpponent) {
    settings.relayPerSecond = 0;  // the flood reaches the opponent's buffer
    settings.maxPendingBytes = 64 * 1024;
    for (const char* msg : {"y;", "z;"}) {
        SCOPED_TRACE(msg);
        server.reset();
        statePath = (dir / (std::string("ratings-") + msg[0] + ".db")).string();  // both start unrated
        startServer();
        RawClient bob(server->port(), nullptr, 4096);  // a small window: the flood backs up soon
        bob.send("v1;i222;nbob;c1;");
        ASSERT_TRUE(pumpUntil([&] { return log.contains("from 127.0.0.1"); }));
        pumpIdle();
        RawClient alice(server->port());
        alice.send("v1;i111;nalice;c1;");
        ASSERT_TRUE(pumpUntil([&] {
            alice.drain();
            return alice.got.find("s1:r;") != std::string::npos;
        }));
        // A fair start: bob plays left; the order once both armies are in.
        std::string left, right;
        for (const auto& [side, m] : nettest::fairStart()) (side == 'l' ? left : right) += m + ";";
        const size_t order = left.rfind(";o") + 1;
        bob.send(left.substr(0, order));
        pumpIdle();
        alice.send(right);
        pumpIdle();
        bob.send(left.substr(order));
        pumpIdle();
        // Bob stops reading; alice floods him.
        std::string flood;
        for (int i = 0; i < 32768; ++i) flood += msg;
        log.clear();
        for (int round = 0; round < 2000 && !log.contains("flooding"); ++round) {
            alice.sendSome(flood);
            pumpIdle(2);
        }
        ASSERT_TRUE(pumpUntil([&] { return log.contains("flooding: its opponent's buffer is full"); }));
        pumpIdle();
        EXPECT_TRUE(log.contains("connection #2 closed: flooding"));
        // The flood waiting for bob is dropped: when he reads again he hears the end, and stays.
        for (int i = 0; i < 500 && bob.got.find(";x1616;") == std::string::npos; ++i) {
            bob.drain();
            pumpIdle(2);
        }
        EXPECT_NE(bob.got.find(";q;x1616;"), std::string::npos);
        EXPECT_FALSE(log.contains("not reading its messages"));
        EXPECT_EQ(server->ratings().rating("222"), 1616);
        EXPECT_EQ(server->ratings().rating("111"), 1584);
    }
}

// An id is the one player's: another address cannot borrow it while it is online, nobody can
// switch ids during a search or a match, and one address brings only a few new ids a minute.
TEST_F(MatchServerTest, IdsCannotBeTakenOverOrSwitched) {
    fakeClock();
    settings.newIdsPerMinute = 3;
    startServer();
    Player& a = enterLobby("alice", "111");
    RawClient thief(server->port(), "127.0.0.2");
    thief.send("v1;i111;nthief;l;");
    ASSERT_TRUE(pumpUntil([&] {
        thief.drain();
        return thief.count('l') == 1;
    }));
    EXPECT_NE(thief.got.find("x1600;n;"), std::string::npos);  // answered as a guest
    EXPECT_TRUE(log.contains("refused id \"111\""));
    // The same address may (a second window); it is just never paired with itself.
    Player& a2 = enterLobby("alice2", "111", "alice");
    EXPECT_EQ(server->ratings().nick("111"), "");

    // A switch after the pairing is refused: the ids that searched are the ones rated.
    Player& b = enterLobby("bob", "222");
    pair(a, b);
    beginBattle(a, b);
    b.conn->send("i333");
    winBattle(a, b, 'l');
    ASSERT_TRUE(pumpUntil([&] { return b.has("x1584"); }));
    EXPECT_EQ(server->ratings().rating("222"), 1584);
    EXPECT_FALSE(server->ratings().known("333"));
    (void)a2;

    // New ids: three a minute from one address, the same one again costs nothing.
    RawClient many(server->port(), "127.0.0.3");
    many.send("v1;in1;in2;in2;in3;in4;");
    ASSERT_TRUE(pumpUntil([&] { return log.contains("refused id \"n4\""); }));
    EXPECT_FALSE(log.contains("refused id \"n3\""));
    nowMs += 60000;
    many.send("in5;");
    pumpIdle();
    EXPECT_FALSE(log.contains("refused id \"n5\""));
}

// A blank nick is refused: the player keeps the name it had, also the one it was rated under.
TEST_F(MatchServerTest, BlankNickIsRefused) {
    startServer();
    Player& a = enterLobby("alice", "111", "Alice");
    Player& b = enterLobby("bob", "222");
    pair(a, b);
    beginBattle(a, b);
    winBattle(a, b, 'l');
    ASSERT_TRUE(pumpUntil([&] { return a.has("x1616"); }));
    Player& again = enterLobby("alice-again", "111", "\xe3\x80\x80  ");
    ASSERT_TRUE(pumpUntil([&] { return log.contains("refused a blank nick"); }));
    Player& c = enterLobby("carol", "333");
    again.conn->send("c1");
    c.conn->send("c1");
    ASSERT_TRUE(pumpUntil([&] { return again.has("s1:l"); }));
    c.conn->send("p");
    again.conn->send("p");
    ASSERT_TRUE(pumpUntil([&] { return c.has("pAlice:1616"); }));
    EXPECT_EQ(server->ratings().nick("111"), "Alice");
    // Invalid bytes never travel.
    c.conn->send("q");
    pumpIdle();
    c.conn->send("n\xff\xfe" "x");
    c.conn->send("l");
    ASSERT_TRUE(pumpUntil([&] { return !c.got.empty() && c.got.back()[0] == 'l'; }));
    EXPECT_EQ(c.got.back().find('\xff'), std::string::npos);
}

// Connections opened and closed in a loop add a few lines to the log, then one line now and then.
TEST_F(MatchServerTest, ConnectionLinesAreRateLimited) {
    fakeClock();
    settings.maxPerAddress = 0;
    settings.connectsPerMinute = 0;
    settings.connectionLinesPerSecond = 10;
    startServer();
    for (int i = 0; i < 300; ++i) {
        RawClient r(server->port());
        pumpIdle(1);
    }
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 0; }));
    size_t lines = 0;
    for (const auto& l : log.lines())
        if (l.find("connection #") != std::string::npos) ++lines;
    EXPECT_LE(lines, 110u);
    nowMs += 10000;
    ASSERT_TRUE(pumpUntil([&] { return log.contains("more lines left out of the log"); }));
}

}  // namespace
}  // namespace ch
