// Path search costs: the battle searches in the middle of a frame, often several times per tap
// (re-planning) and per computer move, so a search must stay far below a frame's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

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

// What the unreachable goal costs at the least: a plain breadth-first flood of the same field
// from the same start, over a neighbour table made once, as the search's own is.
void BM_UnreachableBreadthFirst(benchmark::State& state) {
    Field f;
    for (HexCell c : {HexCell{10, 8}, HexCell{11, 8}, HexCell{10, 9}}) f.hex.grid()->set(c, 11);
    const ch::CostGrid& g = *f.hex.grid();
    const int w = g.width(), h = g.height();
    auto index = [h](HexCell c) { return (c.x - 1) * h + (c.y - 1); };
    std::vector<int> around(size_t(w * h) * ch::HEX_DIRS, -1);
    std::vector<char> open(size_t(w * h));
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            open[size_t(index({x, y}))] = g.get(x, y) < ch::MAX_AVAILABLE;
            int k = 0;
            for (HexCell c : ch::hexNeighbors(HexCell{x, y}, w, h))
                around[size_t(index({x, y})) * ch::HEX_DIRS + size_t(k++)] = index(c);
        }
    std::vector<int> queue(size_t(w * h));
    std::vector<char> seen(size_t(w * h));
    const int start = index({1, 1}), goal = index({11, 9});
    for (auto _ : state) {
        std::fill(seen.begin(), seen.end(), 0);
        size_t head = 0, tail = 0;
        queue[tail++] = start;
        seen[size_t(start)] = 1;
        bool found = false;
        while (head < tail && !found) {
            const int cur = queue[head++];
            const int* n = &around[size_t(cur) * ch::HEX_DIRS];
            for (int k = 0; k < ch::HEX_DIRS && n[k] >= 0; ++k) {
                const int c = n[k];
                if (seen[size_t(c)] || !open[size_t(c)]) continue;
                seen[size_t(c)] = 1;
                found = found || c == goal;
                queue[tail++] = c;
            }
        }
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(tail);
    }
}
BENCHMARK(BM_UnreachableBreadthFirst);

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
