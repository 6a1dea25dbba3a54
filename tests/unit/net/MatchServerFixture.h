#pragma once
// The match server in process with real game clients and raw sockets, for the server's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/shell/ClientLib.h"
#include "tests/unit/net/DuelScript.h"
#include "tests/unit/net/NetTestUtil.h"
#include "tools/matchserver/MatchServer.h"

namespace ch {

namespace fs = std::filesystem;

// One game client as the server sees it: a real connection and everything it received.
struct Player {
    std::shared_ptr<Connection> conn;
    std::vector<std::string> got;
    bool has(const std::string& msg) const { return std::find(got.begin(), got.end(), msg) != got.end(); }
};

class MatchServerTest : public ::testing::Test {
  protected:
    MatchServerTest() {
        log.setEcho(std::getenv("CH_ECHO") != nullptr);
        clientLog.setEcho(false);
        dir = fs::temp_directory_path() / ("chmatch-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        statePath = (dir / "ratings.db").string();
        jsonPath = (dir / "ratings.json").string();
    }
    ~MatchServerTest() override {
        server.reset();  // its last writes go before the folder
        fs::remove_all(dir);
    }

    void startServer() {
        MatchServerSettings s = settings;
        s.port = 0;
        s.statePath = statePath;
        server = std::make_unique<MatchServer>(log, random, s);
        ASSERT_TRUE(server->listen());
    }
    Player& join(const std::string& name) {
        Player& p = players[name];
        p.conn = lib.newConnection("127.0.0.1", server->port(),
                                   [&p](const std::string& m) { p.got.push_back(m); });
        EXPECT_TRUE(p.conn->start());
        return p;
    }
    // Server and clients take turns until the condition holds; false when it never does.
    template <class Pred>
    bool pumpUntil(Pred done, int rounds = 1000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            server->step(1);
            lib.poll();
        }
        return done();
    }
    void pumpIdle(int rounds = 30) {
        for (int i = 0; i < rounds; ++i) {
            server->step(1);
            lib.poll();
        }
    }
    // The lobby's opening: hello, id, top list request, nick.
    Player& enterLobby(const std::string& name, const std::string& userId, std::string nick = "") {
        Player& p = join(name);
        p.conn->send("v1");
        EXPECT_TRUE(pumpUntil([&] { return !p.got.empty(); }));
        p.conn->send("i" + userId);
        p.conn->send("l");
        EXPECT_TRUE(pumpUntil([&] { return p.has("n"); }));
        p.conn->send("n" + (nick.empty() ? name : nick));
        pumpUntil([&] { return p.got.size() >= 4; });
        p.got.clear();
        return p;
    }
    // Two players in a match, a on the left.
    void pair(Player& a, Player& b) {
        a.conn->send("c3");
        ASSERT_TRUE(pumpUntil([&] { return a.has("g"); }));
        b.conn->send("c5");
        ASSERT_TRUE(pumpUntil([&] { return a.has("s3:l") && b.has("s3:r"); }));
        a.got.clear();
        b.got.clear();
    }
    // A fair start of the duel (a on the left) has crossed: the battle is being played.
    void beginBattle(Player& a, Player& b,
                     const std::vector<std::pair<char, std::string>>& start = nettest::fairStart()) {
        size_t toA = 0, toB = 0;
        char last = 'l';
        for (const auto& [side, m] : start) {
            // Two sockets keep no order between them: each side's messages are in before the other's.
            if (side != last) {
                ASSERT_TRUE(pumpUntil([&] { return a.got.size() == toA && b.got.size() == toB; }));
            }
            last = side;
            (side == 'l' ? a : b).conn->send(m);
            ++(side == 'l' ? toB : toA);
        }
        ASSERT_TRUE(pumpUntil([&] { return a.got.size() == toA && b.got.size() == toB; }));
        a.got.clear();
        b.got.clear();
    }
    // After beginBattle: every stack of the loser falls, then the winner claims its win. What the
    // loser heard of the deaths is cleared.
    void winBattle(Player& l, Player& r, char winner) {
        Player& w = winner == 'l' ? l : r;
        Player& other = winner == 'l' ? r : l;
        for (const std::string& t : nettest::fallOfAll(winner)) w.conn->send(t);
        ASSERT_TRUE(pumpUntil([&] {
            return std::count_if(other.got.begin(), other.got.end(), [](const std::string& m) { return m[0] == 't'; }) == 5;
        }));
        other.got.clear();
        w.conn->send(std::string("w") + winner);
    }
    // The server's clock from here on is nowMs, moved by the test.
    void fakeClock() {
        settings.clock = [this] { return nowMs; };
    }

    MatchServerSettings settings;
    Log log, clientLog;
    Random random{7};
    ClientLib lib{clientLog};
    std::unique_ptr<MatchServer> server;
    std::map<std::string, Player> players;
    fs::path dir;
    std::string statePath, jsonPath;  // the database, and an older server's file beside it
    int64_t nowMs = 1000;
};

// A connection driven byte by byte from the test, never through the game's client.
class RawClient {
  public:
    // from: the local address to connect from, another one of 127.0.0.0/8 for "another address".
    // window: a receive buffer this small (bytes), 0 for the system's.
    explicit RawClient(int port, const char* from = nullptr, int window = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (window > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in addr = nettest::loopback(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool connected() const { return connected_; }
    void send(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    // Sends what the socket takes now, without waiting.
    void sendSome(const std::string& data) { ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT); }
    // Takes what has arrived, without waiting; false once the server has closed.
    bool drain() {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                got.append(buf, static_cast<size_t>(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    size_t count(char letter) const {
        size_t n = 0;
        bool start = true;
        for (char c : got) {
            if (start && c == letter) ++n;
            start = c == ';';
        }
        return n;
    }
    std::string got;

  private:
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace ch
