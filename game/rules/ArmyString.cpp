/*
 * Turns army strings into unit records. The text is cut into pieces, each piece's id is looked up
 * in the game data, and a written count passes through an adjust step that either keeps it or
 * scales it by difficulty. Bad input is logged and never stops the parse: a bad count falls back
 * to the unit's default, an unknown unit drops its stack. The resulting list order decides the
 * cells.
 */
#include "game/rules/ArmyString.h"

#include <charconv>

#include "engine/Log.h"

namespace ch {

namespace {

constexpr int kMaxCount = 999999;  // far above any army the data writes; keeps the scaling in int

std::optional<int> readCount(const std::string& field) {
    // Six characters are enough for kMaxCount.
    if (field.empty() || field.size() > 6) return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), n);
    // from_chars stops at the first non-digit, so "12x" leaves end short of the field and is
    // refused.
    if (ec != std::errc{} || end != field.data() + field.size() || n < 1 || n > kMaxCount)
        return std::nullopt;
    return n;
}

// Always gives at least one element, even for empty text, so fields[0] below exists.
std::vector<std::string> cutAt(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(sep, from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + sep.size();
    }
    return out;
}

}  // namespace

std::vector<ArmyPiece> splitArmyString(const std::string& text, Log& log) {
    std::vector<ArmyPiece> pieces;
    for (const std::string& piece : cutAt(text, "; ")) {
        if (piece.empty()) continue;  // a leading, doubled or trailing separator
        // Counts pieces before the unit lookup, so an unknown unit still uses up one of the five
        // places.
        if (pieces.size() == kMaxArmyStacks) break;
        const std::vector<std::string> fields = cutAt(piece, ",");
        ArmyPiece p{fields[0], std::nullopt};
        if (fields.size() > 1 && !fields[1].empty()) {
            p.count = readCount(fields[1]);
            if (!p.count)
                log.line("army: bad count \"" + fields[1] + "\" for " + p.unitId + ", default count used");
        }
        pieces.push_back(std::move(p));
    }
    return pieces;
}

namespace {

// The records of the pieces; adjust turns a written count into the one the stack gets.
template <typename Adjust>
std::vector<UnitRecord> recordsOf(const GameData& data, Log& log, const std::string& text, Adjust adjust) {
    std::vector<UnitRecord> army;
    for (const ArmyPiece& p : splitArmyString(text, log)) {
        std::optional<UnitRecord> u = data.getUnit(p.unitId);
        if (!u) {
            log.line("army: no unit \"" + p.unitId + "\" in the game data, stack left out");
            continue;
        }
        if (p.count) u->count = adjust(*p.count, *u);
        army.push_back(std::move(*u));
    }
    return army;
}

}  // namespace

std::vector<UnitRecord> parseArmyString(const GameData& data, Log& log, const std::string& text) {
    return recordsOf(data, log, text, [](int count, const UnitRecord&) { return count; });
}

// For 23: hard gives 165 / 5 = 33, easy 318 / 20 = 15. A count of 1 stays 1 on easy, so no stack
// scales to nothing.
int scaleByDifficulty(int count, int diff) {
    // Integer ceilings: ceil(1.4 n) = ceil(7n / 5), ceil(0.65 n) = ceil(13n / 20).
    if (diff > 2) return (7 * count + 4) / 5;
    if (diff < 2) return (13 * count + 19) / 20;
    return count;
}

std::vector<UnitRecord> enemyArmyFrom(const GameData& data, Log& log, const std::string& text, int diff) {
    // Runs for written counts only; a piece without one keeps the unit's default, unscaled.
    return recordsOf(data, log, text, [diff](int count, const UnitRecord& u) {
        const int scaled = scaleByDifficulty(count, diff);
        return u.type == "boss" ? 1 : scaled;
    });
}

std::vector<UnitRecord> overlordAllyArmy(const GameData& data, Log& log, const std::string& missionId) {
    const char* text = "r3_1,1";
    if (missionId == "4")
        text = "r3_1,1; r3_2,10";
    else if (missionId == "5")
        text = "r3_2,20; r3_1,1; r3_2,20";
    else if (missionId == "6")
        text = "r3_2,15; r3_2,15; r3_1,1; r3_2,15; r3_2,15";
    return parseArmyString(data, log, text);
}

// Cells start at 1 with no gaps, so a stack left out earlier moves the later ones up a cell.
Army armyByCell(const std::vector<UnitRecord>& list) {
    Army army;
    for (size_t i = 0; i < list.size(); ++i) army[int(i) + 1] = list[i];
    return army;
}

}  // namespace ch
