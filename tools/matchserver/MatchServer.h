#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/matchserver/Ratings.h"

namespace ch {

class Log;
class Random;

struct MatchServerSettings {
    std::string host = "127.0.0.1";
    int port = 32200;       // 0: any free port, read back with port()
    std::string statePath;  // the ratings file; empty keeps them in memory
    size_t maxClients = 10000;
    size_t maxMessageBytes = 4096;           // the longest the game sends is far shorter
    size_t maxPendingBytes = 256 * 1024;     // unsent bytes for a client that stopped reading
    size_t maxReadBytesPerStep = 64 * 1024;  // buffered per client: past it the socket waits
    size_t maxMessagesPerStep = 256;         // per client, so one flood can't starve the rest
    size_t maxNickBytes = 24;
    size_t maxUserIdBytes = 64;
    size_t topCount = 10;
    int64_t helloTimeoutMs = 5000;           // a connection that never says "v1" is closed
    int64_t idleTimeoutMs = 30 * 60 * 1000;  // one that says nothing for this long; 0: never
    int64_t saveDelayMs = 1000;              // results in this span share one write of the file
    // Milliseconds on any steady scale; empty: the system's steady clock. Tests drive their own.
    std::function<int64_t()> clock;
};

// Raises this process's open-file limit towards what `clients` connections need, as far as the
// hard limit allows, and says in the log what it got. Returns the connections it allows.
size_t raiseFileLimit(Log& log, size_t clients);

// The match server: one thread, non-blocking sockets, many clients. Pairs searching players,
// relays their battle messages and keeps the ratings.
class MatchServer {
  public:
    // Every guest shares this id, so nothing is kept per id for it.
    static constexpr const char* kGuestId = "100000000000000000001";

    MatchServer(Log& log, Random& random, MatchServerSettings settings);
    ~MatchServer();
    MatchServer(const MatchServer&) = delete;
    MatchServer& operator=(const MatchServer&) = delete;

    bool listen();  // false with a log line
    int port() const { return port_; }
    // One round: waits up to timeoutMs for sockets, then serves what is ready.
    void step(int timeoutMs);
    // Steps until keepGoing() turns false, then shuts down.
    void run(const std::function<bool()>& keepGoing, int stepMs = 200);
    void shutdown();

    size_t clientCount() const { return clients_.size(); }
    size_t onlineCount() const { return greeted_; }
    size_t matchCount() const { return matches_.size(); }
    const Ratings& ratings() const { return ratings_; }

    // ":" and ";" would split fields and messages; control bytes have no place in a name.
    static std::string cleanNick(const std::string& raw, size_t maxBytes);
    static std::string cleanUserId(const std::string& raw, size_t maxBytes);

  private:
    struct Client {
        uint64_t id = 0;
        int fd = -1;
        std::string address;
        std::string raw;  // received, not yet handled
        size_t rawOff = 0;
        std::string in;  // the message being gathered
        std::string out;
        size_t outOff = 0;
        bool dirty = false;     // has output to send at the end of this round
        bool watchOut = false;  // the poller waits for room to write
        bool backlog = false;   // input left over for the next round
        int64_t connectedMs = 0;
        int64_t heardMs = 0;
        bool greeted = false;
        std::string userId;  // empty until the client names itself: a guest
        std::string nick = "guest";
        bool searching = false;
        char arena = '1';
        bool searchedSinceResult = false;  // a game against the computer follows a search
        uint64_t matchId = 0;
        bool begun = false;  // has sent a battle message in its current match
        char side = 0;
        bool closing = false;
        std::string closeReason;
    };
    struct Match {
        uint64_t id = 0;
        uint64_t left = 0;
        uint64_t right = 0;
    };

    void acceptAll();
    void readFrom(Client& c);
    void handleInput(Client& c, bool all = false);
    void flushTo(Client& c);
    void watch(Client& c, bool out);
    void sweepIdle();
    int64_t now() const;
    void handle(Client& c, const std::string& msg);
    void sendTo(Client& c, const std::string& msg);
    void kill(Client& c, const std::string& reason);
    void reap();

    void search(Client& c, const std::string& arenaField);
    void stopSearch(Client& c);
    void tryPair();
    Client* opponentOf(const Client& c);
    void endMatch(Client& winner, Client& loser, const std::string& how);
    void leaveMatch(Client& c, const std::string& how);
    void rateVsComputer(Client& c, bool won);
    void saveSoon();
    void saveNow();

    bool isGuest(const Client& c) const;
    int ratingOf(const Client& c) const;
    std::string label(const Client& c) const;
    const std::string& topList();

    Log& log_;
    Random& random_;
    MatchServerSettings settings_;
    Ratings ratings_;
    int listenFd_ = -1;
    int pollFd_ = -1;
    int port_ = 0;
    size_t greeted_ = 0;
    std::vector<uint64_t> dirty_;    // clients with output this round
    std::vector<uint64_t> backlog_;  // clients with input left over
    std::vector<uint64_t> closing_;
    int64_t lastSweepMs_ = 0;
    bool unsaved_ = false;
    int64_t lastSaveMs_ = INT64_MIN / 2;  // the first result is written at once
    std::string topCache_;
    uint64_t topVersion_ = ~uint64_t(0);
    uint64_t nextClientId_ = 1;
    uint64_t nextMatchId_ = 1;
    std::unordered_map<uint64_t, Client> clients_;
    std::map<uint64_t, Match> matches_;
    std::deque<uint64_t> queue_;  // searching clients, longest waiting first
};

}  // namespace ch
