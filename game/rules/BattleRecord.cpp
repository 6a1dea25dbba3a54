/*
 * Turns recorded battles into a text of lines and back. writeRecord puts out a header, the game
 * data version and the battles; readRecord walks the same layout line by line, splitting lines
 * into words and checking each number's range, and stops at the first fault. The layout is spelled
 * out in both, so a change to one needs the same change in the other, and a new kVersion keeps
 * older records from being misread. The checks are short hashes of a battle's digest; reading only
 * parses them and compares them with no battle.
 */
#include "game/rules/BattleRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "game/rules/BattleNet.h"

namespace ch {

namespace {

// 15 characters; with the space after it that makes the 16 that readRecord skips to quote a
// foreign version.
constexpr const char* kMagic = "crownhex-record";
constexpr int kVersion = 1;
// Far above what the arena writes (a battle at the round cap gives a few thousand orders), low
// enough that a damaged count asks for no unreasonable memory.
constexpr size_t kMaxLine = 4096;
constexpr uint64_t kMaxBattles = 1000000;
// Counted per battle. Like the other limits it binds readRecord only: writeRecord does not test
// it.
constexpr size_t kMaxOrders = 100000;
constexpr int kMaxRounds = 1000000;
constexpr int kMaxMission = 99;
constexpr int kBackgrounds = 6;

// FNV-1a: each byte is xored in before the multiply, and the unsigned overflow is part of the
// hash. Reading bytes as unsigned char keeps those above 127 from being sign-extended.
uint64_t fnv64(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

uint32_t fnv32(const std::string& text) {
    uint32_t h = 0x811c9dc5u;
    for (const unsigned char c : text) h = (h ^ c) * 0x01000193u;
    return h;
}

// Lower case, padded with zeros: 42 with 8 digits gives "0000002a". The buffer holds the 16 digits
// of a full 64-bit value and the terminator.
std::string hex(uint64_t v, int digits) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

// Splits at every single space, so "a  b" gives "a", an empty word and "b". An empty line gives
// one empty word, which is why callers may read w[0] without a test.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= line.size()) {
        const size_t sp = line.find(' ', at);
        out.push_back(line.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
        if (sp == std::string::npos) break;
        at = sp + 1;
    }
    return out;
}

// A whole number in [lo, hi] written plainly: digits only, nothing around them.
template <typename T>
std::optional<T> number(const std::string& s, T lo, T hi, int base = 10) {
    // 20 characters are enough for the largest 64-bit value in decimal.
    if (s.empty() || s.size() > 20) return std::nullopt;
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    // from_chars takes a minus sign for signed types, so "-0" would otherwise pass as 0.
    if (s[0] == '-' || s[0] == '+') return std::nullopt;
    return v;
}

std::optional<uint32_t> checkField(const std::string& s) {
    if (s.size() != 9 || s[0] != '#') return std::nullopt;
    // from_chars would also accept capital hex digits; this loop admits only the form checkText
    // writes.
    for (size_t i = 1; i < s.size(); ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return std::nullopt;
    return number<uint32_t>(s.substr(1), 0, UINT32_MAX, 16);
}

std::string checkText(uint32_t v) {
    return "#" + hex(v, 8);
}

// The lines of a text, read one at a time; a last line without its newline counts.
struct Lines {
    // A reference, so the text must outlive the reader.
    const std::string& text;
    size_t at = 0;
    int number = 0;
    bool next(std::string& line) {
        if (at >= text.size()) return false;
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        // Copies one character more than the limit at most: enough for the caller to see that the
        // line is too long without copying all of it.
        line = text.substr(at, std::min(nl - at, kMaxLine + 1));
        at = nl + 1;
        ++number;
        // Lets a text with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
};

}  // namespace

std::string RecordFault::text() const {
    if (battle > 0 && order > 0) return "battle " + std::to_string(battle) + ", order " + std::to_string(order) + ": " + why;
    if (battle > 0) return "battle " + std::to_string(battle) + ": " + why;
    return why;
}

// The hash covers the exact text, so even a changed space gives another version.
std::string dataVersion(const std::string& dataText) {
    return hex(fnv64(dataText), 16);
}

// Has to use the same hash as digestCheck, so that a check made from a battle equals one made from
// its digest.
uint32_t battleCheck(const BattleState& battle) {
    return fnv32(BattleNet::digest(battle));
}

uint32_t digestCheck(const std::string& digest) {
    return fnv32(digest);
}

// Counts are rounded to whole numbers, 14.6 to 15, and the slots are not written. An empty army
// gives an empty string, which readRecord refuses as a side.
std::string armyText(const Army& army) {
    std::string out;
    for (const auto& [slot, unit] : army)
        out += (out.empty() ? "" : "; ") + unit.id + "," + std::to_string(std::lround(unit.count));
    return out;
}

std::string writeRecord(const BattleRecord& record) {
    std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    out += "data " + record.data + "\n";
    out += "battles " + std::to_string(record.battles.size()) + "\n";
    int n = 0;
    for (const RecordedBattle& b : record.battles) {
        // Battles are numbered from 1 without gaps; the reader compares the number with its own
        // count.
        out += "battle " + std::to_string(++n) + " seed " + std::to_string(b.seed) + " mission " +
               std::to_string(b.mission) + " background " + std::to_string(b.background) + " rounds " +
               std::to_string(b.roundCap) + "\n";
        out += "left " + b.left + "\n";
        out += "right " + b.right + "\n";
        for (const RecordedOrder& o : b.orders)
            out += std::string(o.left ? "l " : "r ") + orderText(o.order) + " " + checkText(o.check) + "\n";
        // The std::string is needed: adding the winner's char to a bare literal would move a
        // pointer instead of appending a letter.
        out += std::string("end ") + b.end.winner + " rounds " + std::to_string(b.end.rounds) + " frames " +
               std::to_string(b.end.frames) + " " + checkText(b.end.check) + "\n";
    }
    return out;
}

// Battles read before a fault stay in the returned record, so look at `fault` before using it.
RecordReading readRecord(const std::string& text) {
    RecordReading r;
    Lines lines{text};
    std::string line;
    const auto fail = [&](int battle, int order, const std::string& why) {
        // The number is that of the last line read; when the text has run out, it names the final
        // line.
        r.fault = RecordFault{battle, order, why + (lines.number > 0 ? " (line " + std::to_string(lines.number) + ")" : "")};
        return r;
    };
    const auto tooLong = [&] { return line.size() > kMaxLine; };

    if (!lines.next(line) || tooLong()) return fail(0, 0, "not a battle record");
    if (line != std::string(kMagic) + " " + std::to_string(kVersion)) {
        if (line.rfind(std::string(kMagic) + " ", 0) == 0)
            return fail(0, 0, "a record of version \"" + line.substr(16) + "\"; this arena reads version " +
                                  std::to_string(kVersion));
        return fail(0, 0, "not a battle record");
    }
    if (!lines.next(line) || tooLong()) return fail(0, 0, "the record is cut short before its game data");
    std::vector<std::string> w = words(line);
    // The length is tested apart from the value because number would accept fewer digits, and
    // capitals are refused because it would accept them too.
    if (w.size() != 2 || w[0] != "data" || w[1].size() != 16 || !number<uint64_t>(w[1], 0, UINT64_MAX, 16) ||
        w[1].find_first_of("ABCDEF") != std::string::npos)
        return fail(0, 0, "no game data version (\"data\" and 16 hex digits)");
    r.record.data = w[1];
    if (!lines.next(line) || tooLong()) return fail(0, 0, "the record is cut short before its count of battles");
    w = words(line);
    std::optional<uint64_t> count;
    // The count is parsed only after the tests before it pass, so beyond this check it is certain
    // to hold a value.
    if (w.size() != 2 || w[0] != "battles" || !(count = number<uint64_t>(w[1], 0, kMaxBattles)))
        return fail(0, 0, "no count of battles (\"battles\" and at most " + std::to_string(kMaxBattles) + ")");

    for (uint64_t n = 1; n <= *count; ++n) {
        const int bn = static_cast<int>(n);
        if (!lines.next(line)) return fail(bn, 0, "the record is cut short: the battle is missing");
        if (tooLong()) return fail(bn, 0, "a line is too long");
        w = words(line);
        RecordedBattle b;
        std::optional<uint64_t> seed;
        std::optional<int> mission, background, rounds;
        // The labels and values alternate, which puts the four values at words 3, 5, 7 and 9. The
        // battle number is compared as text, so "01" is refused.
        if (w.size() != 10 || w[0] != "battle" || w[1] != std::to_string(n) || w[2] != "seed" || w[4] != "mission" ||
            w[6] != "background" || w[8] != "rounds")
            return fail(bn, 0, "expected \"battle " + std::to_string(n) + " seed S mission M background B rounds R\"");
        if (!(seed = number<uint64_t>(w[3], 0, UINT64_MAX))) return fail(bn, 0, "bad seed \"" + w[3] + "\"");
        if (!(mission = number<int>(w[5], 0, kMaxMission))) return fail(bn, 0, "bad mission \"" + w[5] + "\"");
        if (!(background = number<int>(w[7], 1, kBackgrounds)))
            return fail(bn, 0, "bad background \"" + w[7] + "\"");
        if (!(rounds = number<int>(w[9], 1, kMaxRounds))) return fail(bn, 0, "bad round cap \"" + w[9] + "\"");
        b.seed = *seed;
        b.mission = *mission;
        b.background = *background;
        b.roundCap = *rounds;
        for (const char* side : {"left ", "right "}) {
            if (!lines.next(line)) return fail(bn, 0, "the record is cut short before the armies");
            if (tooLong()) return fail(bn, 0, "a line is too long");
            const std::string tag(side);
            // The tag includes its space, so this also refuses a side with no army after it. The
            // army text itself is kept as it stands, unparsed.
            if (line.rfind(tag, 0) != 0 || line.size() == tag.size())
                return fail(bn, 0, "expected \"" + tag + "ARMY\"");
            (tag == "left " ? b.left : b.right) = line.substr(tag.size());
        }
        for (;;) {
            // The order about to be read, counted from 1; for a bad end line it is one past the
            // last order.
            const int on = static_cast<int>(b.orders.size()) + 1;
            if (!lines.next(line))
                return fail(bn, on, "the record is cut short after " + std::to_string(b.orders.size()) + " orders");
            if (tooLong()) return fail(bn, on, "a line is too long");
            w = words(line);
            // Tested before the order limit, so a battle with exactly kMaxOrders orders can still
            // end.
            if (w[0] == "end") {
                std::optional<int> endRounds;
                std::optional<int64_t> frames;
                std::optional<uint32_t> check;
                if (w.size() != 7 || w[1].size() != 1 || std::string("lrd").find(w[1][0]) == std::string::npos ||
                    w[2] != "rounds" || w[4] != "frames" || !(endRounds = number<int>(w[3], 0, kMaxRounds + 1)) ||
                    !(frames = number<int64_t>(w[5], 0, INT64_MAX / 2)) || !(check = checkField(w[6])))
                    return fail(bn, on, "expected \"end l|r|d rounds R frames F #CHECK\"");
                b.end = RecordedEnd{w[1][0], *endRounds, *frames, *check};
                break;
            }
            if (b.orders.size() >= kMaxOrders)
                return fail(bn, on, "more than " + std::to_string(kMaxOrders) + " orders");
            std::optional<uint32_t> check;
            if (w.size() < 3 || (w[0] != "l" && w[0] != "r") || !(check = checkField(w.back())))
                return fail(bn, on, "expected \"l|r ORDER #CHECK\", got \"" + line.substr(0, 80) + "\"");
            // Cuts off the side with its space and the check with the space before it. "l move 4_5
            // #1a2b3c4d" has 20 characters: 20 - 2 - 9 - 1 leaves the 8 of "move 4_5". The three
            // words required above keep the subtraction from going below zero.
            const std::string body = line.substr(2, line.size() - 2 - w.back().size() - 1);
            const std::optional<BattleOrder> order = orderFromText(body);
            if (!order) return fail(bn, on, "\"" + body.substr(0, 80) + "\" is not an order");
            b.orders.push_back(RecordedOrder{w[0] == "l", *order, *check});
        }
        // Reached only through a good end line, so a battle cut short is never added.
        r.record.battles.push_back(std::move(b));
    }
    // Blank lines at the end are let through.
    while (lines.next(line))
        if (!line.empty()) return fail(static_cast<int>(*count), 0, "more follows the last battle's end");
    return r;
}

}  // namespace ch
