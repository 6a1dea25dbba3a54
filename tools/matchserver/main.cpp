// The match server's command line: matchserver [--host H] [--port N] [--state FILE] [--idle SECONDS]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "tools/matchserver/MatchServer.h"

namespace {

// A signal handler can only set a flag; the loop reads it between rounds.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: matchserver [--host HOST] [--port PORT] [--state FILE] [--idle SECONDS]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ch::MatchServerSettings settings;
    settings.statePath = "matchserver-ratings.json";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage("the match server of the online mode");
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--host") {
            settings.host = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) return usage("bad port");
            settings.port = static_cast<int>(port);
        } else if (arg == "--idle") {
            char* end = nullptr;
            const long secs = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || secs < 0 || secs > 7 * 24 * 3600)
                return usage("bad idle time");
            settings.idleTimeoutMs = static_cast<int64_t>(secs) * 1000;
        } else if (arg == "--state") {
            settings.statePath = value;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll returns at once on a signal
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    ch::Log log;
    log.setKeep(false);  // stdout has them; memory must not grow with every connection
    settings.maxClients = ch::raiseFileLimit(log, settings.maxClients);
    ch::Random random(static_cast<uint64_t>(std::time(nullptr)));
    ch::MatchServer server(log, random, settings);
    if (!server.listen()) return 1;
    server.run([] { return g_stop == 0; });
    log.line("stopped");
    return 0;
}
