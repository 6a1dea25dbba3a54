#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ch {

class Log;

// Elo ratings by user id, kept in a compact JSON file written atomically.
class Ratings {
  public:
    static constexpr int kStart = 1600;
    static constexpr int kFactor = 32;  // K: the most one game can move a rating
    static constexpr int kMaxRating = 100000;
    // The reader takes whatever the writer may write; a save that would pass it is refused.
    static constexpr size_t kMaxFileBytes = size_t(1) << 30;
    static constexpr int kMaxKeptCopies = 9;

    // path empty: kept in memory only.
    Ratings(Log& log, std::string path);

    // Reads the file; a missing one starts empty. A file that could not be read whole is kept
    // aside as FILE.bad (then .bad2, .bad3...) before anything is written over it.
    void load();
    // Reads ratings from a file's text; false when it is not a ratings file at all. *skipped counts
    // entries left out.
    bool loadText(const std::string& text, size_t* skipped = nullptr);
    bool save();
    std::string text() const;  // the file as save writes it

    int rating(const std::string& userId) const;
    int games(const std::string& userId) const;
    std::string nick(const std::string& userId) const;
    bool known(const std::string& userId) const { return players_.count(userId) != 0; }
    size_t size() const { return players_.size(); }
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
    // True when the file must not be written over (kept aside failed, or the path is a folder).
    bool guarded() const { return guarded_; }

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
    void unrank(const Entry& e);
    void rank(const Entry& e);
    void keepAside(const std::string& why);

    Log& log_;
    std::string path_;
    std::map<std::string, Player> players_;
    std::set<const Entry*, Rank> ranked_;  // players with at least one game
    uint64_t version_ = 0;
    bool guarded_ = false;
};

}  // namespace ch
