// A battle record comes from a file anyone may have cut, edited or made by hand.
#include <memory>

#include "engine/Log.h"
#include "game/rules/BattleRecord.h"
#include "tests/fuzz/Targets.h"
#include "tools/arena/Arena.h"

namespace ch::fuzz {

// A record the reader takes is written back to the same text it reads again; its first battle,
// played back on the shipped data for a few rounds, ends or stops at a fault, never anything worse.
void battleRecords(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const RecordReading reading = readRecord(text);
    if (reading.fault) {
        check(!reading.fault->why.empty(), "a fault without a reason");
        return;
    }
    const std::string written = writeRecord(reading.record);
    const RecordReading again = readRecord(written);
    check(!again.fault, "a record read back from its own writing has a fault: " +
                              (again.fault ? again.fault->text() : std::string()));
    check(writeRecord(again.record) == written, "a record does not write back as it reads");
    if (reading.record.battles.empty()) return;

    static const arena::World world = [] {
        arena::World w;
        Log log;
        log.setEcho(false);
        w.resDir = resDir();
        std::string error;
        w.data = arena::loadData(w.resDir + "/data/data.xml", log, &error, &w.dataVersion);
        check(w.data != nullptr, "no game data for the record target: " + error);
        return w;
    }();
    RecordedBattle first = reading.record.battles.front();
    first.roundCap = std::min(first.roundCap, 3);
    const arena::Replayed r = arena::replayBattle(world, first, 1);
    if (r.fault) check(!r.fault->why.empty(), "a replay fault without a reason");
}

}  // namespace ch::fuzz
