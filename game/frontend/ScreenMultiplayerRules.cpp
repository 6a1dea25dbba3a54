/*
 * Holds the lobby's logic that needs no screen: army presets, random draws, parsing of server
 * messages and cleaning of text. The readers check a message's shape but not its leading letter,
 * so the caller must choose the right one. No state lives here; holdForBattle appends to the store
 * it is given.
 */
#include "game/frontend/ScreenMultiplayerRules.h"

#include <charconv>

#include "engine/Random.h"
#include "game/rules/Helpers.h"

namespace ch::lobby {

// storeAccount counts only together with storeIdentity; alone it adds nothing.
std::vector<std::string> lobbyPresets(bool storeIdentity, bool storeAccount) {
    std::vector<std::string> p = {"r1_4,33; r1_2,111; r1_5,20; r1_3,56; r1_4,33",
                                  "r2_5,23; r2_4,29; r2_3,50; r2_4,29; r2_5,23"};
    if (storeIdentity) {
        p.push_back("r1_5,20; r1_6,31; r1_4,33; r1_2,111; r1_3,56");
        p.push_back("r2_4,29; r2_5,23; r2_6,33; r2_5,23; r2_3,50");
        if (storeAccount) p.push_back("r3_2,40; r3_2,40; r3_1,1; r3_2,40; r3_2,40");
    }
    return p;
}

double drawFallbackThreshold(Random& random) {
    return kSearchBudgetMs - (60000 + 1000.0 * random.oneTo(25));
}

int drawOnlineExtra(Random& random) {
    return 5 + random.oneTo(4);
}

// Overshoot lands on the opposite end whatever the step: with count 5, both 5 + 1 and 4 + 3 give
// 1. An empty list also gives 1, which is no valid position in it.
int wrapIndex(int index, int by, int count) {
    if (count <= 0) return 1;
    index += by;
    if (index > count) return 1;
    if (index < 1) return count;
    return index;
}

std::optional<long long> readCount(const std::string& msg) {
    if (msg.size() < 2 || msg.size() > 19) return std::nullopt;
    long long n = 0;
    const char* first = msg.data() + 1;
    const char* last = msg.data() + msg.size();
    auto [end, ec] = std::from_chars(first, last, n);
    // Parsing stops at the first non-digit, so end must reach last: "i12x" is refused, not read as
    // 12.
    if (ec != std::errc{} || end != last || n < 0) return std::nullopt;
    return n;
}

std::optional<MatchStart> readMatch(const std::string& msg) {
    const std::vector<std::string> fields = split(msg, ":");
    if (msg.size() < 2 || fields.size() < 2) return std::nullopt;
    MatchStart m;
    m.side = fields[1];
    if (m.side != "l" && m.side != "r") return std::nullopt;
    const char b = msg[1];
    // Another arena character leaves bg empty but still makes a match, as with "s9:l".
    if (b >= '1' && b <= '6') m.bg = std::string(1, b);
    return m;
}

std::vector<TopRow> readTopList(const std::string& msg) {
    std::vector<TopRow> rows;
    if (msg.empty()) return rows;
    const std::vector<std::string> fields = split(msg.substr(1), ":");
    // Fields go in pairs: "lA:120x:B:95x" gives A with 120 and B with 95.
    for (size_t i = 0; i + 1 < fields.size() && rows.size() < kTopRows; i += 2) {
        std::string score = fields[i + 1];
        if (score.empty()) continue;
        score.pop_back();  // the platform mark
        rows.push_back(TopRow{fields[i], score});
    }
    return rows;
}

std::string topRowText(size_t n, const TopRow& row) {
    return std::to_string(n) + ". " + row.score + " - " + row.name;
}

std::string fitToWidth(const std::string& text, double maxWidth, const std::function<double(const std::string&)>& width) {
    if (width(text) <= maxWidth) return text;
    std::string cut = text;
    // When not even the dots fit, cut runs empty and "..." is returned alone.
    while (!cut.empty()) {
        // One character off the end: its continuation bytes, then its first byte.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (width(cut + "...") <= maxWidth) break;
    }
    return cut + "...";
}

std::string wireSafe(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, UTF-8 bytes are negative and would fail the 0x20 test without this
        // cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || c == ':' || u < 0x20 || u == 0x7f) continue;
        out += c;
    }
    return out;
}

bool holdForBattle(MultiplayerObj& mp, const std::string& msg) {
    constexpr size_t limit = 200;  // a start's worth of messages is under 20
    if (msg.empty() || mp.held.size() >= limit) return false;
    if (std::string("udporhaftywqx").find(msg[0]) == std::string::npos) return false;
    mp.held.push_back(msg);
    return true;
}

}  // namespace ch::lobby
