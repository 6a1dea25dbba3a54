// crownhex-arena: computer against computer, many seeded battles, outcome counts and speed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/rules/BattleRecord.h"
#include "tools/arena/Arena.h"

namespace {

// Returns the exit code 2, so a bad option can end main with one return. A null reason prints the
// usage text alone.
int usage(const char* why) {
    if (why) std::fprintf(stderr, "crownhex-arena: %s\n", why);
    std::fprintf(stderr,
                 "usage: crownhex-arena --battles N [--seed S] [--mission M | --armies \"LEFT|RIGHT\"]\n"
                 "                      [--left ARMY] [--jobs J] [--rounds CAP] [--res DIR] [--data FILE]\n"
                 "                      [--record FILE]\n"
                 "       crownhex-arena --replay FILE [--jobs J] [--res DIR] [--data FILE]\n"
                 "  --record  writes every battle's seed, armies and orders as applied to FILE\n"
                 "  --replay  plays FILE's battles back, order by order, and prints their summary\n"
                 "  --armies  two army strings, e.g. \"r1_1,20; r1_2,15|r2_1,20\"\n"
                 "  --mission the warrior's campaign mission M: its enemy (normal difficulty) on the right,\n"
                 "            against --left (default: the left half of the default armies)\n"
                 "  --rounds  a battle still going after CAP rounds is a draw (default %d)\n",
                 ch::arena::DEFAULT_ROUND_CAP);
    return 2;
}

// The whole text has to be the number: "12x" leaves end at the x and is refused. The empty text
// needs its own test, because end then stands on the closing zero just as after a good number.
// When refused, *out keeps its value.
bool wholeNumber(const char* text, long long min, long long* out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < min) return false;
    *out = v;
    return true;
}

void print(const ch::arena::Summary& s, long long seed, long long jobs, long long rounds) {
    // At least 1, because --battles 0 is accepted: the averages then print as 0 instead of
    // dividing by zero.
    const double n = s.battles > 0 ? s.battles : 1;
    std::printf("battles %d seed %lld jobs %lld\n", s.battles, seed, jobs);
    std::printf("left wins %d\n", s.leftWins);
    std::printf("right wins %d\n", s.rightWins);
    std::printf("draws %d (round cap %lld)\n", s.draws, rounds);
    std::printf("rounds per battle %.2f (most %d)\n", double(s.rounds) / n, s.maxRounds);
    std::printf("frames per battle %.1f\n", double(s.frames) / n);
    std::printf("battles per second %.1f\n", s.seconds > 0 ? s.battles / s.seconds : 0.0);
}

// Exit 2 with the battle and the order a record can't be played back from.
int replay(const ch::arena::World& world, const std::string& path, int jobs) {
    std::string error;
    // A record of many thousand battles runs to tens of megabytes.
    const std::optional<std::string> text = ch::Files::readFile(path, &error, size_t(1) << 30);
    if (!text) {
        std::fprintf(stderr, "crownhex-arena: cannot read the record %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    const ch::RecordReading reading = ch::readRecord(*text);
    // A fault from reading and one from playing end in the same message. No battle is played
    // unless the whole text was read without a fault.
    std::optional<ch::RecordFault> fault = reading.fault;
    ch::arena::ReplaySummary r;
    if (!fault) {
        r = ch::arena::replay(world, reading.record, jobs);
        fault = r.fault;
    }
    if (fault) {
        std::fprintf(stderr, "crownhex-arena: cannot replay %s: %s\n", path.c_str(), fault->text().c_str());
        return 2;
    }
    const auto& battles = reading.record.battles;
    // The seed and round cap shown are those of the first battle, though each battle is played
    // with its own. An empty record shows seed 0 and the default cap.
    print(r.summary, battles.empty() ? 0 : (long long)battles.front().seed, jobs,
          battles.empty() ? ch::arena::DEFAULT_ROUND_CAP : battles.front().roundCap);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // battles starts at -1 to tell a missing --battles from --battles 0; wholeNumber refuses
    // negative input, so the option itself can't produce it.
    long long battles = -1, seed = 1, jobs = 1, rounds = ch::arena::DEFAULT_ROUND_CAP;
    std::string mission, armies, left, res, dataPath, recordPath, replayPath;
    bool setUp = false;  // an option that sets up battles, which a replay takes from its record
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and advances i, so the loop doesn't read it again as an option.
        // It is null after the last argument, which each caller tests before using the text. The
        // text isn't examined: in "--left --jobs" the army string becomes "--jobs".
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        // The comma drops usage's 2 and returns 0, as asking for help is no error.
        if (a == "--help" || a == "-h") return usage(nullptr), 0;
        if (a == "--battles") {
            setUp = true;
            if (!(v = value()) || !wholeNumber(v, 0, &battles))
                return usage("--battles needs a whole number");
        } else if (a == "--seed") {
            setUp = true;
            if (!(v = value()) || !wholeNumber(v, 0, &seed)) return usage("--seed needs a whole number");
        } else if (a == "--jobs") {
            if (!(v = value()) || !wholeNumber(v, 1, &jobs))
                return usage("--jobs needs a number of at least 1");
        } else if (a == "--rounds") {
            setUp = true;
            if (!(v = value()) || !wholeNumber(v, 1, &rounds))
                return usage("--rounds needs a number of at least 1");
        } else if (a == "--mission") {
            setUp = true;
            if (!(v = value())) return usage("--mission needs a mission id");
            mission = v;
        } else if (a == "--armies") {
            setUp = true;
            if (!(v = value())) return usage("--armies needs \"LEFT|RIGHT\"");
            armies = v;
        } else if (a == "--left") {
            setUp = true;
            if (!(v = value())) return usage("--left needs an army string");
            left = v;
        } else if (a == "--res") {
            if (!(v = value())) return usage("--res needs a folder");
            res = v;
        } else if (a == "--record") {
            if (!(v = value())) return usage("--record needs a file");
            recordPath = v;
        } else if (a == "--replay") {
            if (!(v = value())) return usage("--replay needs a file");
            replayPath = v;
        } else if (a == "--data") {
            if (!(v = value())) return usage("--data needs a file");
            dataPath = v;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    // Checked after the loop, so the order of the options on the command line doesn't matter. From
    // here on a non-empty replayPath is what marks a replay.
    if (!replayPath.empty()) {
        if (setUp) return usage("--replay takes its battles from the record");
        if (!recordPath.empty()) return usage("--replay and --record exclude each other");
    } else if (battles < 0) {
        return usage("--battles is required");
    }
    if (!mission.empty() && !armies.empty()) return usage("--mission and --armies exclude each other");
    if (res.empty()) {
        // Beside the binary, as the build lays it out.
        std::error_code ec;
        // On Linux this link leads to the running binary. With the error code passed in, a failed
        // lookup doesn't throw, and the folder falls back to "res" under the working directory.
        const auto self = std::filesystem::canonical("/proc/self/exe", ec);
        res = ec ? std::string("res") : (self.parent_path() / "res").string();
    }
    // Has to follow the choice of res, because the default data file lies under it. Given --data,
    // the two are independent.
    if (dataPath.empty()) dataPath = res + "/data/data.xml";

    ch::Log log;
    log.setEcho(false);
    std::string error;
    ch::arena::World world;
    world.resDir = res;
    world.roundCap = static_cast<int>(rounds);
    // Also fills world.dataVersion, which recordOf stores in a record and replay() compares before
    // it plays one.
    world.data = ch::arena::loadData(dataPath, log, &error, &world.dataVersion);
    if (!world.data) {
        std::fprintf(stderr, "crownhex-arena: %s\n", error.c_str());
        return 2;
    }
    // Leaves before the armies are chosen, since every recorded battle brings its own.
    if (!replayPath.empty()) return replay(world, replayPath, static_cast<int>(jobs));
    const std::string defaults = ch::arena::DEFAULT_ARMIES;
    std::optional<ch::ArmyPair> pair;
    // For a mission the default left army is the text before the bar: "A|B" gives "A". Otherwise
    // one string holds both sides. Either way a failure leaves pair empty and the reason in error.
    if (!mission.empty()) {
        pair = ch::arena::missionArmies(*world.data, mission,
                                        left.empty() ? defaults.substr(0, defaults.find('|')) : left, &error);
        // Taken from the leading digits of the id; an id that doesn't start with a number gives 0.
        world.missionNumber = std::atoi(mission.c_str());
    } else {
        pair = ch::arena::armiesFrom(*world.data, armies.empty() ? defaults : armies, &error);
    }
    if (!pair) {
        std::fprintf(stderr, "crownhex-arena: %s\n", error.c_str());
        return 2;
    }
    world.armies = std::move(*pair);

    std::vector<ch::RecordedBattle> record;
    // A null pointer instead of the vector tells run that no record is wanted.
    const ch::arena::Summary s = ch::arena::run(world, static_cast<int>(battles), uint64_t(seed),
                                                static_cast<int>(jobs), recordPath.empty() ? nullptr : &record);
    if (!recordPath.empty()) {
        // The battles are moved out here, so the vector record is not to be used afterwards.
        const std::string text = ch::writeRecord(ch::arena::recordOf(world, std::move(record)));
        // Written before the summary is printed: if this fails, the program ends with 2 and prints
        // no counts.
        if (!ch::Files::writeFileAtomic(recordPath, text, &error)) {
            std::fprintf(stderr, "crownhex-arena: cannot write the record %s: %s\n", recordPath.c_str(),
                         error.c_str());
            return 2;
        }
    }
    print(s, seed, jobs, rounds);
    return 0;
}
