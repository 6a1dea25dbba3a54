/*
 * Checks the text form of battle records and the replaying of recorded battles. The first half
 * needs no game data: it reads a record written by hand, writes it back, and reads damaged copies
 * of it to see which battle and order the fault names. The second half loads the game data, plays
 * battles from seeds, sends their records through text and back, and replays them against the
 * outcome that was played. Edited copies must then stop at the edited place. Faults count battles
 * and orders from 1, while the vectors holding them count from 0.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/rules/BattleRecord.h"
#include "game/rules/GameData.h"
#include "tools/arena/Arena.h"

namespace ch {

namespace {

// The text is compared byte for byte with what the writer gives, so spacing and the padding of
// numbers matter. Battle 1 has three orders; battle 2 has none and ends as a draw in round 51
// where 50 are allowed, just as a battle cut by the arena's round cap of 2 reports 3 rounds. It is
// only read and written here, never replayed, so its checks need not fit a real battle.
const char* const HAND_MADE =
    "crownhex-record 1\n"
    "data 00000000000000aa\n"
    "battles 2\n"
    "battle 1 seed 17 mission 1 background 3 rounds 200\n"
    "left r1_1,20; r1_2,15\n"
    "right r2_1,20\n"
    "l move 4_5 #1a2b3c4d\n"
    "r act 4_5 from 5_5 #0b91fe20\n"
    "l defend #00000001\n"
    "end l rounds 7 frames 5230 #77aa0c13\n"
    "battle 2 seed 18 mission 9 background 1 rounds 50\n"
    "left r1_3,1\n"
    "right r2_3,1\n"
    "end d rounds 51 frames 99 #00000000\n";

// Changes the first occurrence only, so the text searched for must be long enough to hit the
// intended battle. Text that isn't found fails the test, because a damage case that damages
// nothing would prove nothing. The check is an EXPECT since an ASSERT can't be used in a function
// that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BattleRecords, AReadRecordWritesBackAsItWasWritten) {
    const RecordReading r = readRecord(HAND_MADE);
    // The message after << is evaluated only when the assertion fails, so the fault is read only
    // where there is one.
    ASSERT_FALSE(r.fault) << r.fault->text();
    ASSERT_EQ(r.record.battles.size(), 2u);
    const RecordedBattle& b = r.record.battles[0];
    EXPECT_EQ(b.seed, 17u);
    EXPECT_EQ(b.left, "r1_1,20; r1_2,15");
    ASSERT_EQ(b.orders.size(), 3u);
    EXPECT_EQ(b.orders[1].order, BattleOrder::act({4, 5}, {5, 5}));
    EXPECT_FALSE(b.orders[1].left);
    // The leading zero is deliberate: the number alone has seven hex digits, and writing it back
    // must give eight again.
    EXPECT_EQ(b.orders[1].check, 0x0b91fe20u);
    EXPECT_EQ(b.end, (RecordedEnd{'l', 7, 5230, 0x77aa0c13u}));
    EXPECT_EQ(writeRecord(r.record), HAND_MADE);
    // Written on another system, a record's line ends may carry a carriage return.
    std::string crlf;
    for (const char c : std::string(HAND_MADE)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(writeRecord(readRecord(crlf).record), HAND_MADE);
}

// A record that is cut short or edited names the battle and the order it goes wrong at.
TEST(BattleRecords, ADamagedRecordSaysWhereItIsDamaged) {
    const std::string good = HAND_MADE;
    // Battle 0 means the fault lies in the record's head, before a battle begins. Order 0 means it
    // lies in a battle but not at an order: in its head line, its armies, or after its end. The
    // end line counts as the order after the last, so a broken end after three orders is reported
    // at order 4.
    struct Case {
        const char* name;
        std::string text;
        int battle, order;
        const char* why;
    };
    const Case cases[] = {
        {"nothing", "", 0, 0, "not a battle record"},
        {"another file", "<data>\n", 0, 0, "not a battle record"},
        {"a later version", replaced(good, "record 1", "record 2"), 0, 0, "version \"2\""},
        {"no data version", replaced(good, "data 00000000000000aa", "data 12"), 0, 0, "game data version"},
        {"a count far too large", replaced(good, "battles 2", "battles 99999999999"), 0, 0, "count of battles"},
        {"cut in the orders", good.substr(0, good.find("l defend")), 1, 3, "cut short after 2 orders"},
        {"cut in a line", good.substr(0, good.find("l defend") + 4), 1, 3, "l|r ORDER #CHECK"},
        {"cut before battle 2", good.substr(0, good.find("battle 2")), 2, 0, "battle is missing"},
        {"cut before the armies", good.substr(0, good.find("left r1_3")), 2, 0, "before the armies"},
        {"a battle out of turn", replaced(good, "battle 2 seed", "battle 3 seed"), 2, 0, "expected \"battle 2"},
        {"no such background", replaced(good, "background 3", "background 7"), 1, 0, "bad background"},
        {"a negative seed", replaced(good, "seed 17", "seed -17"), 1, 0, "bad seed"},
        {"a misspelt order", replaced(good, "l move 4_5", "l mvoe 4_5"), 1, 1, "\"mvoe 4_5\" is not an order"},
        {"a cell off the grid", replaced(good, "move 4_5", "move 4_95"), 1, 1, "is not an order"},
        {"an unknown side", replaced(good, "r act", "x act"), 1, 2, "l|r ORDER #CHECK"},
        {"a broken check", replaced(good, "#1a2b3c4d", "#1a2b3c4"), 1, 1, "l|r ORDER #CHECK"},
        {"a broken end", replaced(good, "end l rounds 7", "end q rounds 7"), 1, 4, "end l|r|d"},
        {"an empty army", replaced(good, "right r2_1,20", "right "), 1, 0, "\"right ARMY\""},
        {"more after the end", good + "l defend #00000000\n", 2, 0, "more follows"},
        {"a line too long", replaced(good, "r1_2,15", std::string(5000, 'x')), 1, 0, "too long"},
    };
    for (const Case& c : cases) {
        const RecordReading r = readRecord(c.text);
        // Fatal, because the lines below read the fault.
        ASSERT_TRUE(r.fault) << c.name;
        EXPECT_EQ(r.fault->battle, c.battle) << c.name << ": " << r.fault->text();
        EXPECT_EQ(r.fault->order, c.order) << c.name << ": " << r.fault->text();
        EXPECT_NE(r.fault->why.find(c.why), std::string::npos) << c.name << ": " << r.fault->text();
    }
    // Blank lines after the last battle are no damage.
    EXPECT_FALSE(readRecord(good + "\n\n").fault);
}

struct ReplayFixture : ::testing::Test {
    Log log;
    arena::World world;
    void SetUp() override {
        log.setEcho(false);
        std::string error;
        // The version filled in here goes into the records made from this world and is compared
        // again on replay.
        world.data = arena::loadData(std::string(CROWNHEX_SOURCE_DIR) + "/data/data.xml", log, &error,
                                     &world.dataVersion);
        ASSERT_TRUE(world.data) << error;
        world.resDir = CROWNHEX_RES_DIR;
        use(arena::DEFAULT_ARMIES);
    }
    // A failed ASSERT leaves only this function: a test calling it would go on with the armies set
    // before.
    void use(const char* armies) {
        std::string error;
        auto pair = arena::armiesFrom(*world.data, armies, &error);
        ASSERT_TRUE(pair) << error;
        world.armies = *pair;
    }
    // A battle's record as it reads back from its file.
    RecordedBattle recorded(uint64_t seed, arena::Outcome* outcome = nullptr) {
        RecordedBattle b;
        const arena::Outcome o = arena::recordBattle(world, seed, b);
        if (outcome) *outcome = o;
        const RecordReading r = readRecord(writeRecord(arena::recordOf(world, {b})));
        EXPECT_FALSE(r.fault) << r.fault->text();
        // After a failed reading the list of battles may be empty, so the battle as played is
        // returned instead of taking the front.
        return r.fault ? b : r.record.battles.front();
    }
};

TEST_F(ReplayFixture, ARecordedBattleReplaysToTheSameEnd) {
    const char* const armies[] = {
        arena::DEFAULT_ARMIES,
        "r1_3,12; r1_2,10; r1_5,6|r2_3,12; r2_2,10; r2_5,6",  // fliers, shooters, a priest
        "r3_1,1; r3_2,10|r1_1,20; r1_4,6",                      // the overlord's minions, a teleporter
        "r2_6,8; r2_1,10|r1_2,15; r1_1,12",                     // the pumpkin's wave
    };
    for (const char* a : armies) {
        use(a);
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            arena::Outcome played;
            const RecordedBattle b = recorded(seed, &played);
            EXPECT_FALSE(b.orders.empty()) << a << " seed " << seed;
            const arena::Replayed r = arena::replayBattle(world, b, 1);
            EXPECT_FALSE(r.fault) << a << " seed " << seed << ": " << r.fault->text();
            EXPECT_EQ(r.outcome, played) << a << " seed " << seed << "\n" << r.outcome.digest << "\n" << played.digest;
        }
    }
}

// An order the record's battle refuses at its turn is reported with the rules' reason.
TEST_F(ReplayFixture, AnOrderTheBattleRefusesIsReportedWithTheReason) {
    RecordedBattle b = recorded(3);
    // The edit below touches index 3, which a fault reports as order 4.
    ASSERT_GE(b.orders.size(), 4u);
    // The fourth order's stack is sent onto the field's edge, off its reach or onto a stack.
    RecordedBattle edited = b;
    edited.orders[3].order = BattleOrder::move({0, 0});
    // The 7 is just the number the caller gives the battle; it has to come back in the fault.
    arena::Replayed r = arena::replayBattle(world, edited, 7);
    ASSERT_TRUE(r.fault);
    EXPECT_EQ(r.fault->battle, 7);
    EXPECT_EQ(r.fault->order, 4);
    EXPECT_NE(r.fault->why.find("is refused: "), std::string::npos) << r.fault->text();

    // The other side's order where this side has the turn.
    edited = b;
    edited.orders[0].left = !edited.orders[0].left;
    r = arena::replayBattle(world, edited, 1);
    ASSERT_TRUE(r.fault);
    EXPECT_EQ(r.fault->order, 1);
    EXPECT_NE(r.fault->why.find("not for the side"), std::string::npos) << r.fault->text();
}

TEST_F(ReplayFixture, ACutOrEditedRecordStopsAtTheOrderItCannotReplay) {
    const RecordedBattle b = recorded(2);
    // Cutting to five orders must really remove one. With six, the sixth turn finds no order and
    // the fault names order 6; with fewer than five, resize would add orders instead.
    ASSERT_GE(b.orders.size(), 6u);
    struct Case {
        const char* name;
        std::function<void(RecordedBattle&)> edit;
        int order;
        const char* why;
    };
    const size_t n = b.orders.size();
    // Flipping the lowest bit of a check changes it whatever its value, and index 2 is reported as
    // order 3. An order appended to n orders is found at n + 1. A differing end and an unknown
    // unit belong to no order and give 0.
    const Case cases[] = {
        {"cut short", [](RecordedBattle& e) { e.orders.resize(5); }, 6, "no order for this turn"},
        {"a check edited", [](RecordedBattle& e) { e.orders[2].check ^= 1; }, 3, "not the recorded one"},
        {"an order more", [](RecordedBattle& e) { e.orders.push_back(e.orders.back()); }, int(n) + 1,
         "was over before this order"},
        {"another end", [](RecordedBattle& e) { e.end.frames += 1; }, 0, "ends otherwise than recorded"},
        {"an unknown unit", [](RecordedBattle& e) { e.left = "r9_9,3"; }, 0, "unknown unit"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the edits from adding up.
        RecordedBattle e = b;
        c.edit(e);
        const arena::Replayed r = arena::replayBattle(world, e, 2);
        ASSERT_TRUE(r.fault) << c.name;
        EXPECT_EQ(r.fault->battle, 2) << c.name;
        EXPECT_EQ(r.fault->order, c.order) << c.name << ": " << r.fault->text();
        EXPECT_NE(r.fault->why.find(c.why), std::string::npos) << c.name << ": " << r.fault->text();
    }
}

TEST_F(ReplayFixture, ARunReplaysWholeAndARecordOfOtherDataIsRefused) {
    std::vector<RecordedBattle> battles;
    const arena::Summary played = arena::run(world, 6, 11, 2, &battles);
    const BattleRecord record = arena::recordOf(world, battles);
    const arena::ReplaySummary again = arena::replay(world, record, 3);
    ASSERT_FALSE(again.fault) << again.fault->text();
    EXPECT_EQ(again.summary.outcomes, played.outcomes);
    EXPECT_EQ(again.summary.leftWins, played.leftWins);

    // Only the version string differs from the world that has just replayed this record, so the
    // refusal can come from nothing else.
    arena::World other = world;
    other.dataVersion = "0123456789abcdef";
    const arena::ReplaySummary refused = arena::replay(other, record, 1);
    ASSERT_TRUE(refused.fault);
    // rfind from position 0 matches at the start or nowhere, which makes this a test of the
    // prefix. The refusal concerns the whole record, yet it is reported at the first order of the
    // first battle.
    EXPECT_EQ(refused.fault->text().rfind("battle 1, order 1: ", 0), 0u) << refused.fault->text();
    EXPECT_NE(refused.fault->why.find("game data"), std::string::npos);
}

}  // namespace

}  // namespace ch
