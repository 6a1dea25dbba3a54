// sfxgen: synthesises every sound and music track the game plays into <resdir>/sounds/<stem>.ogg.
// Deterministic: the same build writes the same bytes on every run.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "tools/sfxgen/Dsp.h"
#include "tools/sfxgen/Music.h"
#include "tools/sfxgen/OggWriter.h"
#include "tools/sfxgen/Sounds.h"

namespace {

using namespace ch::sfx;

constexpr double kPeakDb = -3.0;

struct Result {
    std::string stem;
    double seconds = 0;
    double peakDb = 0;
    double loudDb = 0;    // RMS of the loudest tenth of a second
    double lowShare = 0;  // share of the energy below 200 Hz, where a blow's weight sits
    std::string error;
};

// How heavy a sound is, for the build log: its loudest 100 ms and how much of it is low.
void weigh(const Buffer& b, Result& res) {
    const size_t win = samplesFor(0.1);
    double sum = 0, best = 0, all = 0, low = 0, y = 0;
    const double a = 1 - std::exp(-kTwoPi * 200.0 / kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        sum += double(b[i]) * b[i];
        if (i >= win) sum -= double(b[i - win]) * b[i - win];
        best = std::max(best, sum);
        y += a * (b[i] - y);
        all += double(b[i]) * b[i];
        low += y * y;
    }
    res.loudDb =
        10.0 * std::log10(std::max(best / double(std::min(win, std::max<size_t>(b.size(), 1))), 1e-12));
    res.lowShare = all > 0 ? low / all : 0;
}

std::string dbText(double db) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", db);
    return buf;
}

bool writeOgg(const std::string& path, const std::vector<const Buffer*>& channels, float quality,
              std::string& error) {
    std::string bytes;
    if (!encodeOggVorbis(channels, quality, bytes, error)) return false;
    return ch::Files::writeFileAtomic(path, bytes, &error);
}

Result makeSound(const SoundRecipe& recipe, const std::string& dir) {
    Result res;
    res.stem = recipe.stem;
    Buffer b = recipe.render();
    giveBody(recipe.stem, b);
    dcBlock(b);
    // Long decays and reverb tails end where they drop out of hearing (-50 dB under the peak).
    trimTail(b, -50.0, 0.01);
    // Every recipe ramps its own onsets; these fades only guard the very ends.
    fadeEdges(b, 0.0005, 0.01);
    normalizePeak(b, kPeakDb);
    res.seconds = static_cast<double>(b.size()) / kRate;
    res.peakDb = 20.0 * std::log10(std::max(peakOf(b), 1e-9f));
    weigh(b, res);
    if (!writeOgg(dir + "/" + recipe.stem + ".ogg", {&b}, 0.6f, res.error))
        res.error = recipe.stem + ": " + res.error;
    return res;
}

Result makeMusic(const MusicRecipe& recipe, const std::string& dir) {
    Result res;
    res.stem = recipe.stem;
    Stereo s = recipe.render();
    // No fades here: the loop's ends already join.
    normalizePeak(s.l, s.r, kPeakDb);
    res.seconds = static_cast<double>(s.l.size()) / kRate;
    res.peakDb = 20.0 * std::log10(std::max(std::max(peakOf(s.l), peakOf(s.r)), 1e-9f));
    if (!writeOgg(dir + "/" + recipe.stem + ".ogg", {&s.l, &s.r}, 0.45f, res.error))
        res.error = recipe.stem + ": " + res.error;
    return res;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <resdir>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/sounds";
    if (!ch::Files::makeDirs(dir)) {
        std::fprintf(stderr, "sfxgen: cannot create %s\n", dir.c_str());
        return 1;
    }

    // The music first: it takes longest, so it starts while the short sounds fill the other threads.
    std::vector<std::function<Result()>> jobs;
    for (const auto& m : musicRecipes()) jobs.push_back([&m, &dir] { return makeMusic(m, dir); });
    for (const auto& s : soundRecipes()) jobs.push_back([&s, &dir] { return makeSound(s, dir); });

    std::vector<Result> results(jobs.size());
    std::atomic<size_t> next{0};
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const size_t nThreads = std::min<size_t>({jobs.size(), hw, 8});
    std::vector<std::thread> pool;
    for (size_t t = 0; t < nThreads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) results[i] = jobs[i]();
        });
    for (auto& th : pool) th.join();

    int failures = 0;
    for (const Result& r : results) {
        if (!r.error.empty()) {
            std::fprintf(stderr, "sfxgen: %s\n", r.error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-20s %7.3f s  peak %s dBFS", (r.stem + ".ogg").c_str(), r.seconds,
                    dbText(r.peakDb).c_str());
        if (r.loudDb != 0)
            std::printf("  loudest 100 ms %s dBFS  below 200 Hz %2.0f%%", dbText(r.loudDb).c_str(),
                        100 * r.lowShare);
        std::printf("\n");
    }
    return failures == 0 ? 0 : 1;
}
