/*
 * Drives client connections against a bare socket server on the loopback address and checks both
 * the bytes on the wire and the log lines that report trouble. The fixture owns one library
 * object, its log and the list of received messages, and each test sets up its own peer. Received
 * messages, the rest of large writes and the outcome of background connects surface while the test
 * calls lib.poll(), so waiting is done in loops that poll and nap. Those loops have a round limit,
 * which turns an event that never comes into a failed check instead of a hang.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/shell/ClientLib.h"
#include "tests/unit/net/NetTestUtil.h"

namespace ch {
namespace {

using nettest::DeadPort;
using nettest::nap;
using nettest::RawServer;

class ClientLibTest : public ::testing::Test {
  protected:
    ClientLibTest() { log.setEcho(false); }

    // Returns with both ends up: start() has finished connecting and the server has accepted, so a
    // test can write from either side at once. What arrives is appended to got through the
    // captured this.
    std::shared_ptr<Connection> connectTo(RawServer& server) {
        auto c =
            lib.newConnection("127.0.0.1", server.port(), [this](const std::string& m) { got.push_back(m); });
        EXPECT_TRUE(c->start());
        EXPECT_TRUE(server.accept());
        return c;
    }
    // Polls until something is delivered (bounded); returns what that one poll delivered.
    int pollUntilDelivered(int rounds = 500) {
        // With the default 500 rounds and a 1 ms nap this gives up after roughly half a second and
        // returns 0. It stops at the first poll that delivers, so messages that arrive later need
        // another call.
        for (int i = 0; i < rounds; ++i) {
            if (int n = lib.poll()) return n;
            nap(1);
        }
        return 0;
    }

    Log log;
    ClientSettings settings;
    // Declared after log and settings because members are built in declaration order and this one
    // is constructed from both.
    ClientLib lib{log, settings};
    std::vector<std::string> got;
};

TEST_F(ClientLibTest, MessageTravelsWithExactlyOneTerminator) {
    RawServer server;
    auto c = connectTo(server);
    EXPECT_TRUE(log.contains("Connected."));
    EXPECT_TRUE(c->isActive());
    EXPECT_TRUE(c->send("hi"));
    EXPECT_EQ(server.read(), "hi;");
}

TEST_F(ClientLibTest, TwoMessagesInOneReadGiveTwoCallbacksInOnePoll) {
    RawServer server;
    auto c = connectTo(server);
    ASSERT_TRUE(server.write("x1600;s3:l;"));
    EXPECT_EQ(pollUntilDelivered(), 2);
    EXPECT_EQ(got, (std::vector<std::string>{"x1600", "s3:l"}));
}

TEST_F(ClientLibTest, MessageSplitAcrossWritesArrivesOnceAndWhole) {
    RawServer server;
    auto c = connectTo(server);
    ASSERT_TRUE(server.write("x16"));
    // About 20 ms of polling gives the fragment time to arrive, so the empty list below shows that
    // the reader held "x16" back, not that it had not come yet.
    for (int i = 0; i < 20; ++i, nap(1)) lib.poll();
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(server.write("00;"));
    EXPECT_EQ(pollUntilDelivered(), 1);
    EXPECT_EQ(got, (std::vector<std::string>{"x1600"}));
}

// What the reader makes of the bytes a server sends, the last delivered message ending each case.
TEST_F(ClientLibTest, FramingOfHostileAndOddInput) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> want;
        bool dropsOverlong = false;
    };
    const std::string overlong(100, 'z');  // over the 64 bytes set below
    const std::vector<Case> cases = {
        {"leading and doubled terminators give no empty message", ";;a;;;end;", {"a", "end"}},
        {"line feeds are dropped, not the bytes around them", "ab\ncd;\r\nend;", {"abcd", "end"}},
        {"an overlong message is dropped up to its terminator", overlong + ";end;", {"end"}, true},
        {"binary bytes pass through",
         std::string("b\0\xff:", 4) + ";end;",
         {std::string("b\0\xff:", 4), "end"}},
        {"wrong field counts are the receiver's concern", "s:::::;end;", {"s:::::", "end"}},
    };
    // The 100 bytes of overlong exceed this, while the other cases stay far below it.
    lib.settings().maxMessageBytes = 64;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The cases share one library object, log and list, so leftovers from the case before
        // would satisfy the wait or the log check below.
        got.clear();
        log.clear();
        RawServer server;
        auto c = connectTo(server);
        ASSERT_TRUE(server.write(tc.bytes));
        // The number of messages differs by case and dropped ones give no sign, so the closing
        // "end" tells when all input before it has been handled.
        for (int i = 0; i < 500 && (got.empty() || got.back() != "end"); ++i, nap(1)) lib.poll();
        EXPECT_EQ(got, tc.want);
        EXPECT_EQ(log.contains("DROPPED AN OVERLONG MESSAGE FROM SERVER"), tc.dropsOverlong);
    }
}

// A server that never sends ";" must not grow the client's memory: the buffer stays capped
// and the connection still works once a terminator comes.
TEST_F(ClientLibTest, EndlessMessageIsCappedAndReadingRecovers) {
    lib.settings().maxMessageBytes = 1024;
    RawServer server;
    auto c = connectTo(server);
    // 16 writes of 64 KiB make 1 MiB without a terminator, 1024 times the limit set above.
    const std::string flood(64 * 1024, 'A');
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(server.write(flood));
        for (int j = 0; j < 5; ++j) lib.poll();
    }
    // The first ";" only ends the flood, which is discarded, so "x1600" must be the first message
    // delivered.
    ASSERT_TRUE(server.write(";x1600;"));
    for (int i = 0; i < 500 && got.empty(); ++i, nap(1)) lib.poll();
    EXPECT_EQ(got, (std::vector<std::string>{"x1600"}));
    EXPECT_TRUE(log.contains("DROPPED AN OVERLONG MESSAGE FROM SERVER"));
}

TEST_F(ClientLibTest, RefusedPortLogsAndHoldsNoSocket) {
    DeadPort dead;
    auto c = lib.newConnection("127.0.0.1", dead.port(), [](const std::string&) {});
    EXPECT_FALSE(c->start());
    EXPECT_FALSE(c->isActive());
    // Only the text up to the tab is checked; the reason that follows it is left open here.
    EXPECT_TRUE(log.contains("COULDN'T CONNECT TO SERVER (self:start): \t"));
    EXPECT_FALSE(log.contains("Connected."));
}

TEST_F(ClientLibTest, MissingServerOrPortGivesNoConnection) {
    EXPECT_EQ(lib.newConnection("127.0.0.1", 0), nullptr);
    EXPECT_EQ(lib.newConnection("", 32200), nullptr);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"SERVER OR PORT NOT SPECIFIED", "SERVER OR PORT NOT SPECIFIED"}));
    EXPECT_EQ(lib.connectionCount(), 0u);
}

// The message is lost, a new connection is tried over the next frames, and nothing is sent late.
TEST_F(ClientLibTest, SendBeforeStartReconnectsButDropsTheMessage) {
    RawServer server;
    auto c = lib.newConnection("127.0.0.1", server.port(), [](const std::string&) {});
    EXPECT_FALSE(c->send("v1"));
    EXPECT_TRUE(log.contains("SERVER CONNECTION LOST"));
    EXPECT_TRUE(log.contains("RECONNECTING TO SERVER"));
    // start() is never called: the failed send itself began the connect, and polling completes it.
    // The listening socket can complete the handshake before accept() runs, so the client may turn
    // active first.
    for (int i = 0; i < 500 && !c->isActive(); ++i, nap(1)) lib.poll();
    ASSERT_TRUE(c->isActive());
    ASSERT_TRUE(server.accept());
    // Reading nothing on the new connection shows that "v1" was not queued for it.
    EXPECT_EQ(server.read(), "");
}

TEST_F(ClientLibTest, ReconnectWithoutCallbackRefuses) {
    // Nothing needs to listen on port 1, since the attempt is refused for lack of a callback and
    // isConnecting() stays false.
    auto c = lib.newConnection("127.0.0.1", 1, [](const std::string&) {});
    c->setCallback({});
    EXPECT_FALSE(c->reconnect());
    EXPECT_TRUE(log.contains("NO CALLBACK FUNCTION ON RECONNECT ATTEMPT"));
    EXPECT_FALSE(c->isConnecting());
}

TEST_F(ClientLibTest, DefaultCallbackLogsNoCallback) {
    RawServer server;
    auto c = lib.newConnection("127.0.0.1", server.port());
    ASSERT_TRUE(c->start());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.write("i3;"));
    pollUntilDelivered();
    EXPECT_TRUE(log.contains("no callback"));
}

TEST_F(ClientLibTest, PeerThatClosedCountsAsClosed) {
    RawServer server;
    auto c = connectTo(server);
    ASSERT_TRUE(server.write("i2;"));
    server.closePeer();
    // Waits for the close to be noticed rather than for the message, so the check on got also
    // proves that closing did not discard "i2".
    for (int i = 0; i < 500 && c->isActive(); ++i, nap(1)) lib.poll();
    EXPECT_FALSE(c->isActive());
    EXPECT_EQ(got, (std::vector<std::string>{"i2"}));  // what came before the close still counts
    EXPECT_TRUE(log.contains("SERVER CLOSED THE CONNECTION"));
    EXPECT_FALSE(c->send("v1"));
    EXPECT_TRUE(log.contains("SERVER CONNECTION LOST"));
}

// Without MSG_NOSIGNAL the write after a reset would kill the whole test binary.
TEST_F(ClientLibTest, SendToResetPeerReportsClosedAndSurvives) {
    RawServer server;
    auto c = connectTo(server);
    server.resetPeer();
    bool failed = false;
    // A send can still succeed before the reset has reached this side, so it is repeated up to 100
    // times until one reports failure.
    for (int i = 0; i < 100 && !failed; ++i, nap(2)) failed = !c->send("f12:3_4:0");
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.contains("ERROR TRYING TO SEND MESSAGE TO SERVER: closed  SENT "));
    EXPECT_TRUE(log.contains("RECONNECTING TO SERVER"));
}

// Far more than the socket buffers take at once: the rest goes out over later polls, in order.
TEST_F(ClientLibTest, PartialWriteIsCompletedOverPolls) {
    // 64 MiB leaves room for the 16 MiB message below to wait in the send queue.
    lib.settings().maxPendingSendBytes = 64u << 20;
    RawServer server;
    auto c = connectTo(server);
    const std::string big(16u << 20, 'a');
    ASSERT_TRUE(c->send(big));
    // Accepted while the first message is probably still going out; it has to queue behind it, or
    // its bytes would land inside the run of 'a'.
    ASSERT_TRUE(c->send("y"));
    std::string received;
    // The 3 extra bytes are the terminator of the big message, then "y" and its own terminator.
    // Polling and reading alternate because the client can write more only after the server has
    // emptied the socket buffers.
    for (int i = 0; i < 5000 && received.size() < big.size() + 3; ++i) {
        lib.poll();
        received += server.read(8u << 20, 1);
    }
    ASSERT_EQ(received.size(), big.size() + 3);
    EXPECT_EQ(received.compare(0, big.size(), big), 0);
    EXPECT_EQ(received.substr(big.size()), ";y;");
    EXPECT_FALSE(log.contains("ERROR"));
}

TEST_F(ClientLibTest, MessageHoldingTerminatorIsRefused) {
    RawServer server;
    auto c = connectTo(server);
    // On the wire this would read as two messages, "nbob" and "c3". It is refused whole, and
    // unlike a failed write it leaves the connection up.
    EXPECT_FALSE(c->send("nbob;c3"));
    EXPECT_TRUE(c->isActive());
    EXPECT_EQ(server.read(), "");
}

// The game keeps drawing while it connects: the outcome comes from a later poll.
TEST_F(ClientLibTest, AsyncStartSettlesInPoll) {
    RawServer server;
    DeadPort dead;
    auto good = lib.newConnection("127.0.0.1", server.port(), [](const std::string&) {});
    auto bad = lib.newConnection("127.0.0.1", dead.port(), [](const std::string&) {});
    std::vector<std::pair<std::string, bool>> outcomes;
    good->startAsync([&](bool ok) { outcomes.emplace_back("good", ok); });
    bad->startAsync([&](bool ok) { outcomes.emplace_back("bad", ok); });
    for (int i = 0; i < 500 && outcomes.size() < 2; ++i, nap(1)) lib.poll();
    ASSERT_EQ(outcomes.size(), 2u);
    // The two connects may settle in either order, so each outcome is matched by name and not by
    // position.
    for (auto& [name, ok] : outcomes) EXPECT_EQ(ok, name == "good") << name;
    EXPECT_TRUE(good->isActive());
    EXPECT_FALSE(bad->isActive());
}

// A listener whose accept queue is full drops new handshakes; the connect must give up in time.
TEST_F(ClientLibTest, ConnectGivesUpAfterTimeout) {
    RawServer server(0);
    std::vector<int> fillers;
    // These connects take up the accept queue, which the test never empties. They are non-blocking
    // so that one the kernel leaves hanging cannot stall the test here.
    for (int i = 0; i < 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a = nettest::loopback(server.port());
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    nap(20);
    lib.settings().connectTimeoutMs = 300;
    auto c = lib.newConnection("127.0.0.1", server.port(), [](const std::string&) {});
    const bool ok = c->start();
    // Closed before the skip, which returns from the test, so the descriptors are released on both
    // paths.
    for (int fd : fillers) ::close(fd);
    if (ok) GTEST_SKIP() << "this kernel accepted the handshake anyway";
    EXPECT_TRUE(log.contains("COULDN'T CONNECT TO SERVER (self:start): \ttimeout"));
}

// A receiver may leave the connection from inside the callback; nothing more arrives then.
TEST_F(ClientLibTest, CallbackThatClosesStopsDelivery) {
    RawServer server;
    // Declared before it is assigned so that the callback can capture it by reference and close
    // the very connection that is calling it.
    std::shared_ptr<Connection> c;
    c = lib.newConnection("127.0.0.1", server.port(), [&](const std::string& m) {
        got.push_back(m);
        c->close();
    });
    ASSERT_TRUE(c->start());
    ASSERT_TRUE(server.accept());
    // All three messages go out in one write, so "b" and "c" may already be in the client's buffer
    // when "a" closes the connection; they must still not be delivered.
    ASSERT_TRUE(server.write("a;b;c;"));
    pollUntilDelivered();
    EXPECT_EQ(got, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.contains("Closing server connection"));
    EXPECT_FALSE(c->isActive());
}

}  // namespace
}  // namespace ch
