#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/BattleOrder.h"
#include "game/rules/Records.h"

namespace ch {

class BattleState;

// A record of whole battles: for each its seed, set-up and armies, then every order as it was
// applied with a check of the battle right after it, and how it ended. The arena writes them and
// plays them back; a text of lines, so a record can be read and diffed by hand:
//
//   crownhex-record 1
//   data 8c1f0a77d2e4b913
//   battles 1
//   battle 1 seed 17 mission 1 background 3 rounds 200
//   left r1_1,20; r1_2,15
//   right r2_1,20
//   l move 4_5 #1a2b3c4d
//   r act 4_5 from 5_5 #0b91fe20
//   end l rounds 7 frames 5230 #77aa0c13
struct RecordedOrder {
    bool left = true;  // the side whose stack had the turn
    BattleOrder order;
    uint32_t check = 0;  // battleCheck right after it was applied
};

struct RecordedEnd {
    char winner = 'd';  // 'l', 'r', or 'd' for a battle stopped at the round cap
    int rounds = 0;
    int64_t frames = 0;
    uint32_t check = 0;  // battleCheck of the end state
    friend bool operator==(const RecordedEnd&, const RecordedEnd&) = default;
};

struct RecordedBattle {
    uint64_t seed = 0;
    int mission = 1;
    int background = 1;
    int roundCap = 200;
    std::string left;   // army strings, "r1_1,20; r1_2,15"
    std::string right;
    std::vector<RecordedOrder> orders;
    RecordedEnd end;
};

struct BattleRecord {
    std::string data;  // dataVersion of the game data the battles were played with
    std::vector<RecordedBattle> battles;
};

// Where a record can't be read or played back: battle and order counted from 1 (0: before the
// first battle, or the battle's set-up rather than an order).
struct RecordFault {
    int battle = 0;
    int order = 0;
    std::string why;
    // "battle 3, order 12: why", "battle 3: why" or "why".
    std::string text() const;
};

// The version a record names its game data by: a hash of the data file's text, 16 hex digits.
std::string dataVersion(const std::string& dataText);
// A short hash of the battle as the online duel compares it (BattleNet::digest).
uint32_t battleCheck(const BattleState& battle);
// The same of a digest already taken.
uint32_t digestCheck(const std::string& digest);
// An army as a string the arena reads back whole: "UNIT,COUNT" pieces joined by "; ".
std::string armyText(const Army& army);

std::string writeRecord(const BattleRecord& record);
// The record of a text, or the first fault in it. Limits keep a damaged file from asking for
// more than a real one: lines, battles and orders are bounded.
struct RecordReading {
    BattleRecord record;
    std::optional<RecordFault> fault;
};
RecordReading readRecord(const std::string& text);

}  // namespace ch
