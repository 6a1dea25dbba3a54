#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ch {

class Log;

// Elo ratings by user id, kept in a small JSON file written atomically after every change.
class Ratings {
  public:
    static constexpr int kStart = 1600;
    static constexpr int kFactor = 32;  // K: the most one game can move a rating

    // path empty: kept in memory only.
    Ratings(Log& log, std::string path);

    // Reads the file; a missing one starts empty, an unreadable one is kept aside as FILE.bad.
    void load();
    bool save();

    int rating(const std::string& userId) const;
    bool known(const std::string& userId) const { return players_.count(userId) != 0; }
    void setNick(const std::string& userId, const std::string& nick);
    // Records one game (score 1 won, 0 lost) against an opponent of the given rating and
    // returns the new rating. Does not save.
    int record(const std::string& userId, const std::string& nick, int opponentRating, double score);
    // Best first: (nick, rating), ties by nick then id, so the list is stable.
    std::vector<std::pair<std::string, int>> top(size_t count) const;

    static int eloUpdate(int own, int opponent, double score);

  private:
    struct Player {
        std::string nick;
        int rating = kStart;
        int games = 0;
    };
    Log& log_;
    std::string path_;
    std::map<std::string, Player> players_;
};

}  // namespace ch
