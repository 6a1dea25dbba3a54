#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ch {

class Log;
class RatingsStore;

// Elo ratings by user id, kept in a SQLite database (RatingsStore): a player is read when first
// asked for and kept in memory from then on; changes are written on a thread of its own. Without
// a database everything is in memory. The JSON ratings file of older servers is taken in once.
class Ratings {
  public:
    static constexpr int kStart = 1600;
    static constexpr int kFactor = 32;  // K: the most one game can move a rating
    static constexpr int kMaxRating = 100000;
    static constexpr size_t kMaxFileBytes = size_t(1) << 30;  // the largest JSON file taken in

    // path: the database; empty keeps the ratings in memory only. A path ending in ".json" names
    // an old ratings file: the database is then the same name with ".db". retryMs: how often a
    // database that cannot be written is tried again.
    Ratings(Log& log, std::string path, int64_t retryMs = 5000);
    ~Ratings();  // everything recorded is written before it goes
    Ratings(const Ratings&) = delete;
    Ratings& operator=(const Ratings&) = delete;

    // Opens the database; nobody is read yet, so the start costs the same for any number of
    // players. A damaged one is kept aside (FILE.bad, .bad2 ...) and
    // a fresh one begins; the JSON file beside it (same name, ".json") is imported into a
    // database that has not taken it in yet, and left as it is.
    void load();
    const std::string& databasePath() const { return dbPath_; }
    const std::string& jsonPath() const { return jsonPath_; }
    // Reads ratings from a JSON ratings file's text; false when it is not one at all. *skipped
    // counts entries left out.
    bool loadText(const std::string& text, size_t* skipped = nullptr);
    std::string text() const;  // the ratings as a JSON ratings file
    // Hands what changed since the last commit to the writer as one transaction; never waits.
    void commit();
    // commit, then waits until it is written; false when the database cannot be written now.
    bool save();
    // Says in the log what the writer has to say.
    void poll();

    int rating(const std::string& userId) const;
    int games(const std::string& userId) const;
    std::string nick(const std::string& userId) const;
    bool known(const std::string& userId) const;
    size_t size() const;
    void setNick(const std::string& userId, const std::string& nick);
    // Records one game (score 1 won, 0 lost) against an opponent of the given rating and
    // returns the new rating. Does not save.
    int record(const std::string& userId, const std::string& nick, int opponentRating, double score);
    // Sets a player outright (loading, tests and tools). Does not save.
    void put(const std::string& userId, const std::string& nick, int rating, int games);
    // Best first: (nick, rating), ties by nick then id, so the list is stable. Kept in order as
    // ratings change, so asking costs only the count asked for.
    std::vector<std::pair<std::string, int>> top(size_t count) const;
    // Grows on every change that can move the top list.
    uint64_t version() const { return version_; }
    // The store, for tests that make its disk full.
    RatingsStore* store() { return store_.get(); }

    static int eloUpdate(int own, int opponent, double score);

  private:
    struct Player {
        std::string nick;
        int rating = kStart;
        int games = 0;
    };
    using Entry = std::pair<const std::string, Player>;
    // Rating descending, then nick, then id. Entries of the map never move, so the order can
    // point at them; an entry leaves the order before it changes and comes back after.
    struct Rank {
        bool operator()(const Entry* a, const Entry* b) const {
            if (a->second.rating != b->second.rating) return a->second.rating > b->second.rating;
            if (a->second.nick != b->second.nick) return a->second.nick < b->second.nick;
            return a->first < b->first;
        }
    };
    void unrank(const Entry& e) const;
    void rank(const Entry& e) const;
    Entry* lookup(const std::string& userId) const;
    Entry& entry(const std::string& userId);
    void changed(const std::string& userId);
    void importJson();
    void clear();

    Log& log_;
    std::string dbPath_, jsonPath_;
    int64_t retryMs_;
    // Those read or changed so far (everyone without a database). Nodes of an unordered_map never
    // move, so the order can point at them. Reading one in is no change, hence mutable.
    mutable std::unordered_map<std::string, Player> players_;
    mutable std::set<const Entry*, Rank> ranked_;  // those of players_ with at least one game
    size_t added_ = 0;  // players the database did not have
    std::unordered_set<std::string> changed_;  // since the last commit
    std::unique_ptr<RatingsStore> store_;
    mutable uint64_t version_ = 0;
};

}  // namespace ch
