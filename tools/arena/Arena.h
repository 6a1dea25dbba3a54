#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/BattleRecord.h"
#include "game/rules/BattleTypes.h"

namespace ch {

class BattleHooks;
class GameData;
class ItemAnima;
class Log;
namespace arena {
struct Field;
}

// Computer against computer: whole battles with the real rules, the computer on both sides and
// no display, on the same 16 ms frames and fake clock the headless game runs on.
namespace arena {

inline constexpr int FRAME_MS = 16;
inline constexpr int DEFAULT_ROUND_CAP = 200;
inline constexpr const char* DEFAULT_ARMIES =
    "r1_1,20; r1_2,15; r1_3,10; r1_4,6; r1_5,10|r2_1,20; r2_2,15; r2_3,12; r2_4,10; r2_5,8";

enum class Winner { Left, Right, Draw };

struct Outcome {
    Winner winner = Winner::Draw;
    int rounds = 0;
    int64_t frames = 0;
    std::string digest;  // the end state: round, current stack, every stack (BattleNet::digest)
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Unit records as the game data gave them, kept for the battles of a run: reading one out of the
// data takes longer than a battle's turn. Only for the data it was filled from.
struct UnitRecords {
    std::mutex lock;
    const GameData* data = nullptr;
    std::map<std::string, std::optional<UnitRecord>> byId;
};

// What every battle of a run shares: the game data and where the animation tables lie.
struct World {
    std::shared_ptr<GameData> data;
    std::shared_ptr<UnitRecords> units = std::make_shared<UnitRecords>();
    std::string dataVersion;  // of the data file, for records
    std::string resDir;
    int background = 0;  // 0: drawn per battle
    int missionNumber = 1;
    ArmyPair armies;
    int roundCap = DEFAULT_ROUND_CAP;
    // Every frame stepped, as a window does; otherwise frames in which only the sprites and the
    // turn timer run on pass at once.
    bool everyFrame = false;
};

// The game data of a file; null and *error set when it can't be read. *version: its dataVersion.
std::shared_ptr<GameData> loadData(const std::string& path, Log& log, std::string* error,
                                   std::string* version = nullptr);
// Both armies of "LEFT|RIGHT" army strings; an unknown unit or an empty side sets *error.
std::optional<ArmyPair> armiesFrom(const GameData& data, const std::string& text, std::string* error);
// The warrior's campaign mission: its enemy at normal difficulty on the right, against `left`.
std::optional<ArmyPair> missionArmies(const GameData& data, const std::string& mission,
                                      const std::string& left, std::string* error);

// One battle from its seed. A battle still going at the round cap is a draw. The animation
// tables can be shared by the battles of one thread (they are read once); without, a battle
// reads its own.
// field: a grid and path search a thread keeps for the battles it fights one after another.
Outcome play(const World& world, uint64_t seed, ItemAnima* art = nullptr, Field* field = nullptr);
// The same battle with other hooks deciding for the stacks; it stops early when stop says so.
// *background: the one the battle was fought on.
Outcome playWith(const World& world, uint64_t seed, ItemAnima* art, BattleHooks& hooks,
                 const std::function<bool()>& stop, int* background = nullptr, Field* field = nullptr);

struct Summary {
    int battles = 0;
    int leftWins = 0;
    int rightWins = 0;
    int draws = 0;
    int64_t rounds = 0;
    int64_t frames = 0;
    int maxRounds = 0;
    double seconds = 0;
    std::vector<Outcome> outcomes;  // in battle order, whatever the jobs
};

// Battles seed, seed + 1, ... spread over `jobs` threads; with record, each battle's record.
Summary run(const World& world, int battles, uint64_t seed, int jobs,
            std::vector<RecordedBattle>* record = nullptr);

// ---- records (Replay.cpp)
// One battle as play() fights it, its set-up and every order applied written into *out.
Outcome recordBattle(const World& world, uint64_t seed, RecordedBattle& out, ItemAnima* art = nullptr);
// The record of a run: the battles' records under the game data's version.
BattleRecord recordOf(const World& world, std::vector<RecordedBattle> battles);

struct Replayed {
    Outcome outcome;
    std::optional<RecordFault> fault;  // where the battle could not be played back
};
// One recorded battle played back: its orders through validate and apply at the turns the
// computer had, nothing decided. number: the battle's place in its record, for the fault.
Replayed replayBattle(const World& world, const RecordedBattle& battle, int number, ItemAnima* art = nullptr);

struct ReplaySummary {
    Summary summary;
    std::optional<RecordFault> fault;  // the first battle that could not be played back
};
// Every battle of a record on `world`'s game data and pictures; a record of other game data is
// refused at its first battle.
ReplaySummary replay(const World& world, const BattleRecord& record, int jobs);

}  // namespace arena

}  // namespace ch
