// The ratings database with two million players: how long the server takes to open it at start,
// and what one result costs: the server's own part (reading both players, the new ratings, the
// hand-over to the writer) and until it is in the database, p50 and p99.
//   bench_ratings [PLAYERS] [RESULTS] [DIR]
// Prints one line per figure ending in "ratio R" (value / budget, R <= 1 within budget).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tools/matchserver/Ratings.h"
#include "tools/matchserver/RatingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

long residentKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    const int players = argc > 1 ? std::atoi(argv[1]) : 2000000;
    const int results = argc > 2 ? std::atoi(argv[2]) : 2000;
    namespace fs = std::filesystem;
    const fs::path dir = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / ("bench-ratings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "ratings.db").string();
    ch::Log log;
    log.setEcho(false);
    log.setKeep(false);

    if (!fs::exists(path)) {
        // Seeded straight through the store, as an import would.
        ch::RatingsStore seed(log, path);
        seed.open();
        std::vector<ch::RatingsStore::Row> rows;
        rows.reserve(static_cast<size_t>(players));
        for (int i = 0; i < players; ++i)
            rows.push_back({std::to_string(76561190000000000LL + i), "player " + std::to_string(i),
                            1000 + (i * 7919) % 1500, 1 + i % 9});
        seed.importRows(rows, "bench");
    }

    const auto t0 = Clock::now();
    ch::Ratings ratings(log, path);
    ratings.load();
    const double loadMs = msSince(t0);
    const auto t1 = Clock::now();
    const auto best = ratings.top(10);
    const double topMs = msSince(t1);
    const long rssKb = residentKb();

    std::vector<double> serverMs, diskMs;
    for (int i = 0; i < results; ++i) {
        const std::string a = std::to_string(76561190000000000LL + (i * 104729) % players);
        const std::string b = std::to_string(76561190000000000LL + (i * 130363 + 1) % players);
        const auto t = Clock::now();
        const int ra = ratings.rating(a), rb = ratings.rating(b);
        ratings.record(a, "winner", rb, 1.0);
        ratings.record(b, "loser", ra, 0.0);
        ratings.commit();
        serverMs.push_back(msSince(t));
        ratings.save();  // waits for the writer: the time until the result is in the database
        diskMs.push_back(msSince(t));
    }
    std::printf("ratings: %d players, start (reading the database): %.0f ms, budget 1000 ms, ratio %.2f\n", players,
                loadMs, loadMs / 1000);
    std::printf("ratings: the first top list: %.1f ms (%s first, %d)\n", topMs,
                best.empty() ? "nobody" : best[0].first.c_str(), best.empty() ? 0 : best[0].second);
    std::printf("ratings: one result, the server's part, p50 %.3f ms, p99: %.3f ms, budget 10 ms, ratio %.3f\n",
                percentile(serverMs, 0.5), percentile(serverMs, 0.99), percentile(serverMs, 0.99) / 10);
    std::printf("ratings: one result until written, p50 %.2f ms, p99: %.2f ms, budget 10 ms, ratio %.2f\n",
                percentile(diskMs, 0.5), percentile(diskMs, 0.99), percentile(diskMs, 0.99) / 10);
    std::printf("ratings: resident memory with %d players: %.0f MB\n", players, static_cast<double>(rssKb) / 1024);
    if (argc <= 3) fs::remove_all(dir);
    return 0;
}
