// Path search costs: the battle searches in the middle of a frame, often several times per tap
// (re-planning) and per computer move, so a search must stay far below a frame's budget.
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "game/rules/HexaPath.h"

namespace {

using ch::HexCell;

struct Field {
    ch::Log log;
    ch::HexaGrid hex;
    ch::HexaPath path{log};
    Field() {
        log.setEcho(false);
        hex.init(ch::MAP_W, ch::MAP_H);
        path.setMap(hex.grid());
    }
};

void BM_EmptyFieldCorner(benchmark::State& state) {
    Field f;
    for (auto _ : state) benchmark::DoNotOptimize(f.path.createPath({1, 1}, {11, 9}));
}
BENCHMARK(BM_EmptyFieldCorner);

void BM_EmptyFieldAcross(benchmark::State& state) {
    Field f;
    for (auto _ : state) benchmark::DoNotOptimize(f.path.createPath({1, 5}, {11, 5}));
}
BENCHMARK(BM_EmptyFieldAcross);

// A wall with one gap at the bottom: the search floods most of the field before it gets round.
void BM_AroundAWall(benchmark::State& state) {
    Field f;
    for (int y = 1; y <= 8; ++y) f.hex.grid()->set(6, y, 11);
    for (auto _ : state) benchmark::DoNotOptimize(f.path.createPath({1, 1}, {11, 1}));
}
BENCHMARK(BM_AroundAWall);

// Worst case: the goal is walled off, so every reachable cell is expanded.
void BM_Unreachable(benchmark::State& state) {
    Field f;
    for (HexCell c : {HexCell{10, 8}, HexCell{11, 8}, HexCell{10, 9}}) f.hex.grid()->set(c, 11);
    for (auto _ : state) benchmark::DoNotOptimize(f.path.createPath({1, 1}, {11, 9}));
}
BENCHMARK(BM_Unreachable);

// Scattered obstacles and stacks as in a mid-battle field.
void BM_ScatteredObstacles(benchmark::State& state) {
    Field f;
    for (HexCell c : {HexCell{3, 2}, HexCell{4, 5}, HexCell{5, 7}, HexCell{6, 3}, HexCell{7, 6},
                      HexCell{8, 4}, HexCell{9, 8}, HexCell{10, 2}, HexCell{2, 8}, HexCell{6, 9}})
        f.hex.grid()->set(c, 11);
    for (auto _ : state) benchmark::DoNotOptimize(f.path.createPath({1, 3}, {11, 7}));
}
BENCHMARK(BM_ScatteredObstacles);

}  // namespace

BENCHMARK_MAIN();
