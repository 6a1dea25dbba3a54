// Load for the match server, on 127.0.0.1 only:
//   serverload conns PORT N            N connections that each say hello, held until stdin closes
//   serverload relay PORT PAIRS SECS   paired players trading battle messages; prints messages/s
//   serverload flood PORT SECS         one client floods "l" while newcomers say hello; prints
//                                      the slowest hello answer in ms
//   serverload silent PORT N           N silent sockets, then a newcomer's hello; prints its ms
//   serverload game PORT ID1 ID2       one rated game between two ids; prints both results
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time in the middle of a run can't distort a
// result.
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Blocking connect on the loopback address. A failure ends the whole program with exit code 1, so
// callers use the descriptor without checking it, and they own it from then on.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    // Without this the kernel may hold a short message back to merge it with the next, and that
    // wait would show up in the measured times.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// A send may take only part of the text, so it goes on from where the last one stopped.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a signal that kills the
// process.
void sendAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            std::perror("send");
            std::exit(1);
        }
        done += static_cast<size_t>(n);
    }
}

// Reads until the text holds `want` (or the time runs out); returns everything read.
std::string readUntil(int fd, const std::string& want, int timeoutMs = 10000) {
    std::string got;
    const auto start = Clock::now();
    char buf[65536];
    // The search runs over everything read so far, so a marker split between two reads is still
    // found. Text that arrived behind the marker is returned as well and is gone for the next
    // call.
    while (got.find(want) == std::string::npos) {
        // The limit covers the whole wait, not each read: a server that trickles out other text
        // can't extend it.
        const int left = timeoutMs - static_cast<int>(msSince(start));
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) != 1) {
            std::fprintf(stderr, "timed out waiting for \"%s\"\n", want.c_str());
            std::exit(1);
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            std::fprintf(stderr, "server closed while waiting for \"%s\"\n", want.c_str());
            std::exit(1);
        }
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

// The 64 spare descriptors cover the standard streams and a few extra sockets: 1000 connections
// ask for 1064. The hard limit caps the request silently; if that is too few, connectTo ends the
// run later.
void raiseLimit(size_t fds) {
    rlimit l{};
    ::getrlimit(RLIMIT_NOFILE, &l);
    if (l.rlim_cur < fds + 64) {
        l.rlim_cur = std::min<rlim_t>(l.rlim_max, fds + 64);
        ::setrlimit(RLIMIT_NOFILE, &l);
    }
}

// The time covers connecting, the hello and the first complete answer; closing the socket is left
// out.
double helloMs(int port) {
    const auto t = Clock::now();
    const int fd = connectTo(port);
    sendAll(fd, "v1;");
    readUntil(fd, ";");
    const double ms = msSince(t);
    ::close(fd);
    return ms;
}

int conns(int port, int n) {
    raiseLimit(static_cast<size_t>(n));
    std::vector<int> fds;
    for (int i = 0; i < n; ++i) {
        fds.push_back(connectTo(port));
        sendAll(fds.back(), "v1;");
    }
    // Answers are read only after every hello is out, so the server has many newcomers to deal
    // with at once.
    for (int fd : fds) readUntil(fd, ";");
    std::printf("ready %d\n", n);
    // Into a pipe stdout is buffered, and whoever waits there for "ready" would not see it while
    // this process blocks on stdin.
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    for (int fd : fds) ::close(fd);
    return 0;
}

// Two players in the lobby, paired in one match.
std::pair<int, int> pairUp(int port, int index) {
    // Only once the first player hears "g" does the second start searching, so the first is always
    // the left side and its arena 3 is the one played. The ids differ within a pair (index 5 gives
    // 1000010 and 1000011) because the server never pairs an account with itself.
    const int a = connectTo(port), b = connectTo(port);
    sendAll(a, "v1;i" + std::to_string(1000000 + 2 * index) + ";na" + std::to_string(index) + ";c3;");
    readUntil(a, "g;");
    sendAll(b, "v1;i" + std::to_string(1000001 + 2 * index) + ";nb" + std::to_string(index) + ";c3;");
    readUntil(b, "s3:r;");
    return {a, b};
}

int relay(int port, int pairs, double seconds) {
    raiseLimit(static_cast<size_t>(2 * pairs));
    struct Side {
        int fd;
        long sent = 0, got = 0;
    };
    std::vector<Side> sides;
    for (int i = 0; i < pairs; ++i) {
        auto [a, b] = pairUp(port, i);
        readUntil(a, "s3:l;");
        sides.push_back({a});
        sides.push_back({b});
    }
    // Each side keeps a window of messages in flight towards its opponent: the game's word that
    // it still runs, which a fair game may send at any time, so the referee relays every one.
    const std::string msg = "z;";
    constexpr long kWindow = 4000, kBurst = 200;
    std::string burst;
    for (long i = 0; i < kBurst; ++i) burst += msg;
    std::vector<pollfd> p(sides.size());
    const auto start = Clock::now();
    long total = 0;
    char buf[1 << 16];
    while (msSince(start) < seconds * 1000) {
        for (size_t i = 0; i < sides.size(); ++i) {
            const Side& other = sides[i ^ 1];
            const bool room = sides[i].sent - other.got < kWindow;
            p[i] = {sides[i].fd, static_cast<short>(POLLIN | (room ? POLLOUT : 0)), 0};
        }
        if (::poll(p.data(), p.size(), 100) <= 0) continue;
        for (size_t i = 0; i < sides.size(); ++i) {
            if (p[i].revents & POLLIN) {
                const ssize_t n = ::recv(sides[i].fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n <= 0) {
                    std::fprintf(stderr, "server closed a player\n");
                    return 1;
                }
                const long k = std::count(buf, buf + n, ';');
                sides[i].got += k;
                total += k;
            }
            if (p[i].revents & POLLOUT) {
                const ssize_t n =
                    ::send(sides[i].fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    // Whole messages only: a partial burst is finished at once.
                    const size_t rest = (burst.size() - static_cast<size_t>(n)) % msg.size();
                    if (rest) sendAll(sides[i].fd, msg.substr(msg.size() - rest));
                    sides[i].sent +=
                        (static_cast<long>(n) + static_cast<long>(rest)) / static_cast<long>(msg.size());
                }
            }
        }
    }
    const double secs = msSince(start) / 1000;
    std::printf("%.0f\n", static_cast<double>(total) / secs);
    for (const Side& s : sides) ::close(s.fd);
    return 0;
}

// One thread does both jobs: while a hello is being timed nothing new is flooded, and the server
// works through what it already has.
int flood(int port, double seconds) {
    const int f = connectTo(port);
    sendAll(f, "v1;");
    readUntil(f, ";");
    std::string lots;
    for (int i = 0; i < 2000; ++i) lots += "l;";
    double worst = 0;
    int hellos = 0;
    const auto start = Clock::now();
    char buf[1 << 16];
    auto lastHello = Clock::now();
    while (msSince(start) < seconds * 1000) {
        // Keep the flood going and read its answers, so the server never gets to drop it.
        ::send(f, lots.data(), lots.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        while (::recv(f, buf, sizeof buf, MSG_DONTWAIT) > 0) {
        }
        // The pause counts from the end of the last hello, so slow answers make for fewer samples.
        if (msSince(lastHello) >= 50) {
            worst = std::max(worst, helloMs(port));
            ++hellos;
            lastHello = Clock::now();
        }
    }
    std::printf("%.1f ms slowest of %d hellos\n", worst, hellos);
    ::close(f);
    return 0;
}

int silent(int port, int n) {
    raiseLimit(static_cast<size_t>(n));
    std::vector<int> fds;
    for (int i = 0; i < n; ++i) fds.push_back(connectTo(port));
    ::usleep(200000);
    // The newcomer is timed while the silent sockets are still open; its own descriptor comes out
    // of the spare ones in raiseLimit.
    std::printf("%.1f ms for a hello with %d silent sockets open\n", helloMs(port), n);
    for (int fd : fds) ::close(fd);
    return 0;
}

int game(int port, const char* id1, const char* id2) {
    const int a = connectTo(port), b = connectTo(port);
    sendAll(a, std::string("v1;i") + id1 + ";nleft;c2;");
    readUntil(a, "g;");
    sendAll(b, std::string("v1;i") + id2 + ";nright;c2;");
    readUntil(b, "s2:r;");
    readUntil(a, "s2:l;");
    // Both armies come before the win: the server takes no win in a battle that never began.
    sendAll(b, "u1:r2_5:23:11_1;");
    readUntil(a, "u1:r2_5:23:11_1;");
    sendAll(a, "u1:r1_4:33:1_2;wl;");
    // The new ratings: "x" + rating, the last message each gets.
    auto result = [](int fd) {
        std::string got = readUntil(fd, "x");
        while (got.find(';', got.rfind('x')) == std::string::npos) got += readUntil(fd, ";");
        const size_t x = got.rfind('x');
        return got.substr(x, got.find(';', x) - x);
    };
    const std::string ra = result(a), rb = result(b);
    std::printf("played: %s %s\n", ra.c_str(), rb.c_str());
    ::close(a);
    ::close(b);
    return 0;
}

}  // namespace

// The argument count must match the mode exactly; anything else prints the usage and exits with 2,
// while a run that fails exits with 1.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int port = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "conns" && argc == 4) return conns(port, std::atoi(argv[3]));
    if (mode == "relay" && argc == 5) return relay(port, std::atoi(argv[3]), std::atof(argv[4]));
    if (mode == "flood" && argc == 4) return flood(port, std::atof(argv[3]));
    if (mode == "silent" && argc == 4) return silent(port, std::atoi(argv[3]));
    if (mode == "game" && argc == 5) return game(port, argv[3], argv[4]);
    std::fprintf(stderr, "usage: serverload conns|relay|flood|silent|game PORT ...\n");
    return 2;
}
