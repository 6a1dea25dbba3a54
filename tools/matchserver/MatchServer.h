#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/matchserver/Limits.h"
#include "tools/matchserver/Ratings.h"
#include "tools/matchserver/Referee.h"

namespace ch {

class Log;
class Random;

struct MatchServerSettings {
    std::string host = "127.0.0.1";
    int port = 32200;       // 0: any free port, read back with port()
    std::string statePath;  // the ratings database; empty keeps them in memory
    // The game's resources: the referee plays every duel by their data/data.xml. Empty, or
    // without that file: duels are followed by the old rules.
    std::string resDir;
    int64_t ratingsRetryMs = 5000;  // a database that cannot be written is tried again this often
    size_t maxClients = 10000;
    size_t maxMessageBytes = 4096;           // the longest the game sends is far shorter
    size_t maxPendingBytes = 256 * 1024;     // unsent bytes for a client that stopped reading
    size_t maxReadBytesPerStep = 64 * 1024;  // buffered per client: past it the socket waits
    size_t maxMessagesPerStep = 256;         // per client, so one flood can't starve the rest
    size_t maxNickBytes = 48;
    size_t maxNickColumns = 16;  // a wide glyph takes two
    size_t maxUserIdBytes = 64;
    size_t topCount = 10;
    int64_t helloTimeoutMs = 5000;           // a connection that never says "v1" is closed
    int64_t idleTimeoutMs = 30 * 60 * 1000;  // one that sends no message for this long; 0: never
    // A greeted connection neither searching nor in a match is closed this long after its hello,
    // its last search or its last match; other messages do not count. 0: never.
    int64_t lobbyIdleMs = 120 * 1000;
    // Per address (the host, whatever the port): open connections and connects a minute (a burst
    // of connectBurst first), and ids the server has never rated brought in a minute. 0: no cap.
    size_t maxPerAddress = 16;
    double connectsPerMinute = 60;
    double connectBurst = 32;
    size_t newIdsPerMinute = 10;
    // Battle messages a player may have relayed: a battle sends a few dozen at its start and a
    // handful a turn. Past the burst the rest waits in the sender's socket. 0: no cap.
    double relayPerSecond = 200;
    double relayBurst = 400;
    // The lobby starts its game against the computer no sooner than this after its search began,
    // so only such a search may be followed by "b+" or "b-".
    int64_t computerWaitMs = 60 * 1000;
    // Lines of connections and of refused messages: past a burst of 100 each, summed up every
    // ten seconds.
    double connectionLinesPerSecond = 20;
    // A duel's game that said it runs and then says nothing for so long loses the match.
    Referee::Settings duel;
    // Milliseconds on any steady scale; empty: the system's steady clock. Tests drive their own.
    std::function<int64_t()> clock;
};

// Raises this process's open-file limit towards what `clients` connections need, as far as the
// hard limit allows, and says in the log what it got. Returns the connections it allows.
size_t raiseFileLimit(Log& log, size_t clients);
// The rules the referee plays every duel by (null, said in the log, when resDir has no game data).
std::unique_ptr<DuelRules> loadDuelRules(Log& log, const std::string& resDir);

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
    // "" when nothing visible is left.
    static std::string cleanNick(const std::string& raw, size_t maxBytes, size_t maxColumns = 16);
    static std::string cleanUserId(const std::string& raw, size_t maxBytes);

  private:
    struct Client {
        uint64_t id = 0;
        int fd = -1;
        std::string address;
        std::string host;  // the address without its port
        std::string raw;  // received, not yet handled
        size_t rawOff = 0;
        std::string in;  // the message being gathered
        std::string out;
        size_t outOff = 0;
        bool dirty = false;     // has output to send at the end of this round
        bool watchOut = false;  // the poller waits for room to write
        bool watchIn = true;    // and for input
        bool backlog = false;   // input left over for the next round
        int64_t connectedMs = 0;
        int64_t heardMs = 0;  // its last whole message
        int64_t lobbyMs = 0;  // its hello, or the end of its last search or match
        bool greeted = false;  // said "v1": counted online
        bool spoke = false;    // sent any message of ours (no hello time-out then)
        std::string userId;  // empty until the client names itself: a guest
        std::string nick = "guest";
        bool searching = false;
        int64_t searchMs = 0;  // when its search began
        char arena = '1';
        bool computerGameDue = false;  // a search ran long enough for the lobby's game against the computer
        uint64_t matchId = 0;
        Client* opponent = nullptr;  // while matchId is set: clients stay where they are until reaped,
                                     // and a match is forgotten before either of its clients
        bool begun = false;  // has sent a battle message in its current match
        char side = 0;
        TokenBucket relayed;
        bool throttled = false;  // battle messages wait for the relay cap
        bool throttleLogged = false;
        bool closing = false;
        std::string closeReason;
    };
    struct Match {
        uint64_t id = 0;
        uint64_t left = 0;
        uint64_t right = 0;
        std::string leftId, rightId;  // the ids rated: those of the pairing
    };

    void acceptAll();
    void readFrom(Client& c);
    void handleInput(Client& c, bool all = false);
    bool admit(Client& c, std::string_view msg, bool all, size_t handled);
    void holdBack(Client& c);
    void flushTo(Client& c);
    void watch(Client& c, bool out);
    void sweepIdle();
    // The time of this round, read once when the poller returns.
    int64_t now() const { return nowMs_; }
    int64_t readClock();
    void handle(Client& c, std::string_view msg);
    void identify(Client& c, const std::string& idField);
    void rename(Client& c, const std::string& nickField);
    void relay(Client& from, Client& to, std::string_view msg);
    void claimWin(Client& c, const std::string& sideField);
    void sendTo(Client& c, std::string_view msg);
    void appendOut(Client& c, std::string_view msg);
    void kill(Client& c, const std::string& reason);
    void reap();

    void search(Client& c, const std::string& arenaField);
    void searchEnded(Client& c, int64_t t);
    void stopSearch(Client& c);
    void tryPair();
    Client* opponentOf(const Client& c);
    void endMatch(Client& winner, Client& loser, const std::string& how);
    void forgetMatch(Client& a, Client* b);
    void leaveMatch(Client& c, const std::string& how);
    void rateVsComputer(Client& c, bool won);
    // The referee's side: a refused battle message loses its sender the match; so does silence.
    bool refereed(Client& c, std::string_view msg);
    void sweepStalls();

    void claimId(Client& c, const std::string& id);
    void connectionLine(const std::string& text);
    void refusal(const std::string& text);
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
    int64_t lastStallSweepMs_ = INT64_MIN;
    int64_t nowMs_ = 0;
    std::string topCache_;
    uint64_t topVersion_ = ~uint64_t(0);
    uint64_t nextClientId_ = 1;
    uint64_t nextMatchId_ = 1;
    std::unordered_map<uint64_t, Client> clients_;
    std::map<uint64_t, Match> matches_;
    std::deque<uint64_t> queue_;  // searching clients, longest waiting first
    std::vector<uint64_t> throttled_;                        // clients whose battle messages wait
    std::unordered_map<std::string, std::vector<uint64_t>> live_;  // user id: its connections
    AddressBook addresses_;
    LogLimiter connectionLog_;
    LogLimiter refusalLog_;
    std::unique_ptr<DuelRules> duelRules_;
    Referee referee_;  // after the settings and the rules it is made from
};

}  // namespace ch
