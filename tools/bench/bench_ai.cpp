// The computer opponent's costs: one decision on a crowded field, and whole computer-against-
// computer battles with no display (the arena's unit of work; the goal is 1 ms a battle).
#include <benchmark/benchmark.h>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/BattleAI.h"
#include "game/rules/BattleState.h"
#include "game/rules/GameData.h"
#include "tools/arena/Arena.h"
#include "game/rules/BattleProbe.h"

namespace {

using namespace ch;

struct Data {
    Log log;
    arena::World world;
    Data() {
        log.setEcho(false);
        std::string error;
        world.data = arena::loadData(std::string(CROWNHEX_RES_DIR) + "/data/data.xml", log, &error);
        world.resDir = CROWNHEX_RES_DIR;
        if (world.data) world.armies = *arena::armiesFrom(*world.data, arena::DEFAULT_ARMIES, &error);
    }
};

const Data& data() {
    static const Data d;
    return d;
}

// Ten stacks and a mission's obstacles; the computer's slow walker at the far right decides
// which of five enemies to go for: a search per enemy.
void BM_ComputerDecisionCrowdedField(benchmark::State& state) {
    const Data& d = data();
    if (!d.world.data) return state.SkipWithError("no game data");
    Log log;
    log.setEcho(false);
    Clock clock;
    Random random(7), cosmetic(8);
    Files files("", d.world.resDir);
    ItemAnima art(files, log);
    HexaGrid grid;
    HexaPath paths(log);
    BattleHooks idle;
    BattleSetup s;
    s.kind = BattleKind::Campaign;
    s.missionNumber = 4;
    s.background = 2;
    s.tutor3Shown = s.tutor6Shown = s.tutor8Shown = true;
    s.arLevels.push_back(d.world.armies);
    const auto gameData = d.world.data;
    s.getUnit = [gameData](const std::string& id) { return gameData->getUnit(id); };
    BattleState battle(BattleServices{log, clock, random, cosmetic, art, grid, paths}, s, idle);
    battle.startBattle();
    UnitPtr walker;
    for (const UnitPtr& u : battle.turnList())
        if (!u->ally && u->type == UnitType::Warrior && (!walker || u->speed < walker->speed)) walker = u;
    if (!walker) return state.SkipWithError("no walker on the right");
    BattleProbe(battle).selectedUnit(0, walker);
    // The decision reads the battle only, so every iteration decides the same turn.
    BattleAI ai(paths);
    for (auto _ : state) benchmark::DoNotOptimize(ai.decide(battle));
}
BENCHMARK(BM_ComputerDecisionCrowdedField);

// One whole battle of the default five against five, computer on both sides, frame by frame.
void BM_WholeBattle5v5(benchmark::State& state) {
    const Data& d = data();
    if (!d.world.data) return state.SkipWithError("no game data");
    Log log;
    log.setEcho(false);
    Files files("", d.world.resDir);
    ItemAnima art(files, log);
    uint64_t seed = 1;
    int64_t frames = 0;
    for (auto _ : state) {
        const arena::Outcome o = arena::play(d.world, seed++, &art);
        frames += o.frames;
        benchmark::DoNotOptimize(o);
    }
    state.counters["battles_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames_per_battle"] = double(frames) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_WholeBattle5v5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
