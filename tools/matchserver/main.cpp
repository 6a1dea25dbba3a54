// The match server's command line; --help lists the options (README.md beside this file says more).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "tools/matchserver/MatchServer.h"

namespace {

// A signal handler can only set a flag; the loop reads it between rounds.
volatile std::sig_atomic_t g_stop = 0;

// Writing a sig_atomic_t is among the few things a handler may do; logging or closing sockets here
// would not be.
void onSignal(int) {
    g_stop = 1;
}

// The defaults in brackets are plain text that nothing ties to the settings, so a changed default
// has to be changed here as well.
const char* const kUsage =
    "usage: matchserver [options]\n"
    "  --host HOST          address to listen on (127.0.0.1)\n"
    "  --port PORT          port, 0 for any free one (32200)\n"
    "  --state FILE         the ratings database (matchserver-ratings.db); a JSON ratings file\n"
    "                       beside it with the same name and .json is imported once\n"
    "  --idle SECONDS       a greeted connection neither searching nor playing is closed after\n"
    "                       this long since its hello, search or match (120; 0: never)\n"
    "  --silence SECONDS    any connection that sends no whole message for this long (1800)\n"
    "  --per-address N      connections open at once from one address (16; 0: no cap)\n"
    "  --connect-rate N     connections a minute from one address, after a burst of 32 (60)\n"
    "  --new-ids N          ids never rated before, a minute from one address (10)\n"
    "  --relay-rate N       battle messages a second relayed for one player, after a burst of\n"
    "                       twice as many (200)\n"
    "  --computer-wait SECONDS  the shortest search before a game against the computer (60)\n"
    "  --max-clients N      connections in all (10000)\n"
    "  --res DIR            the game's resources, whose data/data.xml the referee plays every\n"
    "                       duel by (res beside this program; none: the old rules)\n";

// A folder beside this program's own file (the build puts the game's res there).
std::string besideProgram(const std::string& name) {
    // On Linux this link names the running binary, so the folder is found whatever the working
    // directory is. Where the link cannot be read, the bare name is used, relative to the working
    // directory.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? name : (self.parent_path() / name).string();
}

// Exit status 2 marks a bad command line, apart from the 1 that main returns when listening fails.
int usage(const char* why) {
    std::fprintf(stderr, "%s\n%s", why, kUsage);
    return 2;
}

// Takes the value only if strtol consumed all of it: "12x" stops at the x and fails. The empty
// string needs its own test, because there the end is also a terminator. A number too big for long
// comes back clamped to the type's limit, which the range test then refuses. On failure *out is
// left alone.
bool wholeNumber(const std::string& value, long lo, long hi, long* out) {
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ch::MatchServerSettings settings;
    settings.statePath = "matchserver-ratings.db";
    settings.resDir = besideProgram("res");
    // One numeric option: its accepted range, both ends included, and a setter that converts the
    // value to the field's unit and type. A new numeric option needs only a row here and a usage
    // line.
    struct Number {
        const char* option;
        long lo, hi;
        std::function<void(long)> set;
    };
    // In seconds, 604800. Times 1000 that is 604800000, which fits even a 32-bit long, so the
    // millisecond setters cannot overflow.
    constexpr long kWeek = 7 * 24 * 3600;
    const std::vector<Number> numbers = {
        {"--port", 0, 65535, [&](long v) { settings.port = static_cast<int>(v); }},
        {"--idle", 0, kWeek, [&](long v) { settings.lobbyIdleMs = v * 1000; }},
        {"--silence", 0, kWeek, [&](long v) { settings.idleTimeoutMs = v * 1000; }},
        {"--per-address", 0, 1000000, [&](long v) { settings.maxPerAddress = static_cast<size_t>(v); }},
        {"--connect-rate", 0, 10000000, [&](long v) { settings.connectsPerMinute = static_cast<double>(v); }},
        {"--new-ids", 0, 1000000, [&](long v) { settings.newIdsPerMinute = static_cast<size_t>(v); }},
        {"--relay-rate", 0, 10000000,
         [&](long v) {
             // One option sets two fields so that the burst stays at twice the rate: 300 gives a
             // burst of 600.
             settings.relayPerSecond = static_cast<double>(v);
             settings.relayBurst = 2.0 * static_cast<double>(v);
         }},
        {"--computer-wait", 0, 3600, [&](long v) { settings.computerWaitMs = v * 1000; }},
        {"--max-clients", 1, 1000000, [&](long v) { settings.maxClients = static_cast<size_t>(v); }},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tested before the value is fetched, since help is the one option that takes none.
        if (arg == "--help" || arg == "-h") {
            std::fprintf(stdout, "the match server of the online mode\n%s", kUsage);
            return 0;
        }
        // Runs before the name is looked up, so an unknown option at the very end is reported as
        // missing its value.
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        // Steps over the value, so a value that looks like an option is still taken as a value. A
        // repeated option overwrites the earlier one.
        const std::string value = argv[++i];
        if (arg == "--host") {
            settings.host = value;
            continue;
        }
        if (arg == "--state") {
            settings.statePath = value;
            continue;
        }
        if (arg == "--res") {
            settings.resDir = value;
            continue;
        }
        bool known = false;
        for (const Number& n : numbers) {
            if (arg != n.option) continue;
            known = true;
            long v = 0;
            if (!wholeNumber(value, n.lo, n.hi, &v)) return usage(("bad value for " + arg).c_str());
            n.set(v);
        }
        if (!known) return usage(("unknown option " + arg).c_str());
    }

    // Installed before the server exists, so a signal during start-up already sets the flag and
    // the loop sees it.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll returns at once on a signal
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Writing to a connection the peer has closed would otherwise kill the whole process; ignored,
    // the write fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);

    ch::Log log;
    log.setKeep(false);  // stdout has them; memory must not grow with every connection
    // Has to come before the server is built, which is handed these settings with the cap that
    // raiseFileLimit() returned.
    settings.maxClients = ch::raiseFileLimit(log, settings.maxClients);
    ch::Random random(static_cast<uint64_t>(std::time(nullptr)));
    ch::MatchServer server(log, random, settings);
    if (!server.listen()) return 1;
    server.run([] { return g_stop == 0; });
    log.line("stopped");
    return 0;
}
