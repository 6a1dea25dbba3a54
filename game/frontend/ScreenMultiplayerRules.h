#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/frontend/MultiplayerObj.h"

namespace ch {

class Random;

// The lobby's rules that need no screen: presets by identity, the draws, and reading the
// server's messages.
namespace lobby {

inline constexpr int kPort = 32200;
inline constexpr const char* kHello = "v1";
inline constexpr const char* kGuestNick = "guest";
inline constexpr const char* kGuestId = "100000000000000000001";
inline constexpr double kSearchBudgetMs = 90000;
inline constexpr size_t kTopRows = 10;

// The built-in preset armies for an identity: two for everyone, four with a desktop-store
// identity, five for the configured store account.
std::vector<std::string> lobbyPresets(bool storeIdentity, bool storeAccount);

// 90000 - (60000 + 1000 * (1..25)): the search clock's value at which the game against the
// computer starts, 5000 to 29000 ms.
double drawFallbackThreshold(Random& random);
// 5 + (1..4): what the lobby adds to the server's count of players online.
int drawOnlineExtra(Random& random);

// Steps a 1-based index by `by` within 1..count, wrapping at both ends.
int wrapIndex(int index, int by, int count);

// "i" + N: N when it is a whole number, else nothing.
std::optional<long long> readCount(const std::string& msg);

struct MatchStart {
    std::string bg;    // the arena character when it is "1".."6", else empty
    std::string side;  // "l" or "r"
};
// "s" + arena + ":" + side; nothing when the side is not "l" or "r".
std::optional<MatchStart> readMatch(const std::string& msg);

struct TopRow {
    std::string name;
    std::string score;  // the platform mark dropped
};
// "l" + name ":" score+mark ":" ...: at most ten rows; a name without a score is ignored.
std::vector<TopRow> readTopList(const std::string& msg);
// "n. score - name"
std::string topRowText(size_t n, const TopRow& row);

// The text as it fits in maxWidth by `width`: whole, or cut after a whole character and ended
// with "...". For names that come from players and must stay inside the lobby's frame.
std::string fitToWidth(const std::string& text, double maxWidth, const std::function<double(const std::string&)>& width);

// A nick or id as it may travel: no field or message separators, no control bytes.
std::string wireSafe(const std::string& text);

// Keeps a battle message that reaches the lobby after it handed over to the battle; false for
// the lobby's own letters and once the store is full.
bool holdForBattle(MultiplayerObj& mp, const std::string& msg);

}  // namespace lobby
}  // namespace ch
