// crownhex-arena: computer against computer, many seeded battles, outcome counts and speed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "tools/arena/Arena.h"

namespace {

// Prints the reason, if there is one, then the help, both to stderr. The 2 it returns becomes the
// exit code for bad arguments.
int usage(const char* why) {
    if (why) std::fprintf(stderr, "crownhex-arena: %s\n", why);
    std::fprintf(stderr,
                 "usage: crownhex-arena --battles N [--seed S] [--mission M | --armies \"LEFT|RIGHT\"]\n"
                 "                      [--left ARMY] [--jobs J] [--rounds CAP] [--res DIR] [--data FILE]\n"
                 "  --armies  two army strings, e.g. \"r1_1,20; r1_2,15|r2_1,20\"\n"
                 "  --mission the warrior's campaign mission M: its enemy (normal difficulty) on the right,\n"
                 "            against --left (default: the left half of the default armies)\n"
                 "  --rounds  a battle still going after CAP rounds is a draw (default %d)\n",
                 ch::arena::DEFAULT_ROUND_CAP);
    return 2;
}

// text must not be null, so callers test value() first. strtoll stops at the first character it
// can't use: "12x" leaves end on the x and is refused, as is an empty string. *out is written only
// on success.
bool wholeNumber(const char* text, long long min, long long* out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < min) return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long long battles = -1, seed = 1, jobs = 1, rounds = ch::arena::DEFAULT_ROUND_CAP;
    std::string mission, armies, left, res, dataPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the option's value, so the loop goes on after it. An option at the end of
        // the line yields null and leaves i alone.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        // The comma drops usage's 2, so asking for help exits with 0.
        if (a == "--help" || a == "-h") return usage(nullptr), 0;
        if (a == "--battles") {
            if (!(v = value()) || !wholeNumber(v, 0, &battles))
                return usage("--battles needs a whole number");
        } else if (a == "--seed") {
            if (!(v = value()) || !wholeNumber(v, 0, &seed)) return usage("--seed needs a whole number");
        } else if (a == "--jobs") {
            if (!(v = value()) || !wholeNumber(v, 1, &jobs))
                return usage("--jobs needs a number of at least 1");
        } else if (a == "--rounds") {
            if (!(v = value()) || !wholeNumber(v, 1, &rounds))
                return usage("--rounds needs a number of at least 1");
        } else if (a == "--mission") {
            if (!(v = value())) return usage("--mission needs a mission id");
            mission = v;
        } else if (a == "--armies") {
            if (!(v = value())) return usage("--armies needs \"LEFT|RIGHT\"");
            armies = v;
        } else if (a == "--left") {
            if (!(v = value())) return usage("--left needs an army string");
            left = v;
        } else if (a == "--res") {
            if (!(v = value())) return usage("--res needs a folder");
            res = v;
        } else if (a == "--data") {
            if (!(v = value())) return usage("--data needs a file");
            dataPath = v;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    // battles starts at -1 and wholeNumber takes nothing below 0 for it, so a negative number here
    // means the option wasn't given. 0 battles is allowed.
    if (battles < 0) return usage("--battles is required");
    if (!mission.empty() && !armies.empty()) return usage("--mission and --armies exclude each other");
    if (res.empty()) {
        // Beside the binary, as the build lays it out.
        std::error_code ec;
        // On Linux this link leads to the running program, so a binary at /opt/arena/run looks in
        // /opt/arena/res. If the link can't be resolved, the relative folder res is used.
        const auto self = std::filesystem::canonical("/proc/self/exe", ec);
        res = ec ? std::string("res") : (self.parent_path() / "res").string();
    }
    // Comes after res is settled, since the default path is built from it.
    if (dataPath.empty()) dataPath = res + "/data/data.xml";

    ch::Log log;
    log.setEcho(false);
    std::string error;
    ch::arena::World world;
    world.resDir = res;
    world.roundCap = static_cast<int>(rounds);
    world.data = ch::arena::loadData(dataPath, log, &error);
    if (!world.data) {
        std::fprintf(stderr, "crownhex-arena: %s\n", error.c_str());
        return 2;
    }
    const std::string defaults = ch::arena::DEFAULT_ARMIES;
    std::optional<ch::ArmyPair> pair;
    if (!mission.empty()) {
        pair = ch::arena::missionArmies(*world.data, mission,
                                        left.empty() ? defaults.substr(0, defaults.find('|')) : left, &error);
        // atoi reads the leading digits and gives 0 for an id without any. Without --mission the
        // World keeps its default of 1.
        world.missionNumber = std::atoi(mission.c_str());
    } else {
        pair = ch::arena::armiesFrom(*world.data, armies.empty() ? defaults : armies, &error);
    }
    // Both branches leave their reason in error when they return no pair.
    if (!pair) {
        std::fprintf(stderr, "crownhex-arena: %s\n", error.c_str());
        return 2;
    }
    world.armies = std::move(*pair);

    const ch::arena::Summary s =
        ch::arena::run(world, static_cast<int>(battles), uint64_t(seed), static_cast<int>(jobs));
    // Keeps the averages at 0 when no battle was played, since the sums are then divided by 1 and
    // not by 0.
    const double n = s.battles > 0 ? s.battles : 1;
    std::printf("battles %d seed %lld jobs %lld\n", s.battles, seed, jobs);
    std::printf("left wins %d\n", s.leftWins);
    std::printf("right wins %d\n", s.rightWins);
    std::printf("draws %d (round cap %lld)\n", s.draws, rounds);
    std::printf("rounds per battle %.2f (most %d)\n", double(s.rounds) / n, s.maxRounds);
    std::printf("frames per battle %.1f\n", double(s.frames) / n);
    // The time is wall time from run, so this is the rate of all threads together. A time of 0
    // prints 0.0 instead of dividing.
    std::printf("battles per second %.1f\n", s.seconds > 0 ? s.battles / s.seconds : 0.0);
    return 0;
}
