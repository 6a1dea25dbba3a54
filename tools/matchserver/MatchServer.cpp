#include "tools/matchserver/MatchServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "engine/Log.h"
#include "engine/Random.h"

namespace ch {

namespace {

// Battle messages go to the opponent exactly as they came. A NUL counts as one, as far as the
// referee is concerned, which refuses it.
constexpr auto kRelayed = [] {
    std::array<bool, 256> letters{};
    for (char ch : std::string_view("udorhaftyez\0", 12)) letters[static_cast<unsigned char>(ch)] = true;
    return letters;
}();

bool isRelayed(char letter) {
    return kRelayed[static_cast<unsigned char>(letter)];
}

// A message as a log line shows it: printable ASCII, at most 40 characters.
std::string shownMessage(std::string_view msg) {
    std::string out;
    for (char ch : msg.substr(0, 40)) out += (ch >= 32 && ch < 127) ? ch : '?';
    return msg.size() > 40 ? out + "..." : out;
}

}  // namespace

std::unique_ptr<DuelRules> loadDuelRules(Log& log, const std::string& resDir) {
    std::string why;
    std::unique_ptr<DuelRules> rules = DuelRules::load(resDir, &why);
    if (rules)
        log.line("referee: every duel played by the rules of " + resDir + "/data/data.xml");
    else
        log.line("referee: " + why + ": duels are followed by the old rules");
    return rules;
}

size_t raiseFileLimit(Log& log, size_t clients) {
    // A connection is one descriptor; the listener, the poller, the ratings file and the
    // standard streams need a few more.
    constexpr rlim_t kSpare = 32;
    const rlim_t want = static_cast<rlim_t>(clients) + kSpare;
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) {
        log.line(std::string("open files: cannot read the limit: ") + std::strerror(errno));
        return clients;
    }
    if (lim.rlim_cur >= want) return clients;
    const rlim_t before = lim.rlim_cur;
    rlimit raised = lim;
    raised.rlim_cur = lim.rlim_max == RLIM_INFINITY ? want : std::min(want, lim.rlim_max);
    if (raised.rlim_cur > before && ::setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
    if (lim.rlim_cur >= want) {
        log.line("open files: limit raised from " + std::to_string(before) + " to " +
                 std::to_string(lim.rlim_cur));
        return clients;
    }
    const size_t allowed = lim.rlim_cur > kSpare ? static_cast<size_t>(lim.rlim_cur - kSpare) : 1;
    log.line("open files: limited to " + std::to_string(lim.rlim_cur) + " (hard limit " +
             (lim.rlim_max == RLIM_INFINITY ? std::string("none") : std::to_string(lim.rlim_max)) +
             "), so at most " + std::to_string(allowed) + " connections instead of " +
             std::to_string(clients));
    return allowed;
}

MatchServer::MatchServer(Log& log, Random& random, MatchServerSettings settings)
    : log_(log),
      random_(random),
      settings_(std::move(settings)),
      ratings_(log, settings_.statePath, settings_.ratingsRetryMs),
      connectionLog_(log, "connections", settings_.connectionLinesPerSecond, 100),
      refusalLog_(log, "refusals", settings_.connectionLinesPerSecond, 100),
      duelRules_(loadDuelRules(log, settings_.resDir)),
      referee_(settings_.duel, duelRules_.get()) {
    ratings_.load();
    lastSweepMs_ = readClock();
}

MatchServer::~MatchServer() {
    ratings_.save();
    for (auto& [id, c] : clients_) {
        if (c.fd >= 0) ::close(c.fd);
    }
    if (listenFd_ >= 0) ::close(listenFd_);
    if (pollFd_ >= 0) ::close(pollFd_);
}

int64_t MatchServer::readClock() {
    if (settings_.clock) return nowMs_ = settings_.clock();
    using namespace std::chrono;
    return nowMs_ = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string MatchServer::cleanNick(const std::string& raw, size_t maxBytes, size_t maxColumns) {
    return cleanNickText(raw, maxBytes, maxColumns);
}

std::string MatchServer::cleanUserId(const std::string& raw, size_t maxBytes) {
    std::string out;
    for (char ch : raw) {
        const auto u = static_cast<unsigned char>(ch);
        if (std::isalnum(u) || ch == '-' || ch == '_' || ch == '.' || ch == '@') out += ch;
    }
    if (out.size() > maxBytes) out.resize(maxBytes);
    return out;
}

bool MatchServer::listen() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(settings_.port);
    const int rc = getaddrinfo(settings_.host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        log_.line("cannot resolve " + settings_.host + ": " + gai_strerror(rc));
        return false;
    }
    std::string error = "no address";
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // A burst of connects waits in the kernel, not refused: the kernel caps this at its maximum.
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd, INT_MAX) != 0) {
            error = std::strerror(errno);
            ::close(fd);
            continue;
        }
        sockaddr_storage bound{};
        socklen_t len = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
        port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        listenFd_ = fd;
        break;
    }
    freeaddrinfo(list);
    if (listenFd_ < 0) {
        log_.line("cannot listen on " + settings_.host + ":" + service + ": " + error);
        return false;
    }
    pollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;  // client ids start at 1
    if (pollFd_ < 0 || ::epoll_ctl(pollFd_, EPOLL_CTL_ADD, listenFd_, &ev) != 0) {
        log_.line(std::string("cannot listen: ") + std::strerror(errno));
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    log_.line("listening on " + settings_.host + ":" + std::to_string(port_));
    return true;
}

void MatchServer::run(const std::function<bool()>& keepGoing, int stepMs) {
    while (keepGoing()) step(stepMs);
    shutdown();
}

void MatchServer::shutdown() {
    ratings_.save();
    if (listenFd_ < 0 && clients_.empty()) return;
    log_.line("stopping: " + std::to_string(clients_.size()) + " connections, " +
              std::to_string(matches_.size()) + " matches open");
    // Unfinished matches are dropped unrated: nobody left them.
    matches_.clear();
    referee_ = Referee(settings_.duel, duelRules_.get());
    queue_.clear();
    for (auto& [id, c] : clients_) {
        if (c.fd >= 0) ::close(c.fd);
    }
    clients_.clear();
    dirty_.clear();
    backlog_.clear();
    closing_.clear();
    throttled_.clear();
    live_.clear();
    greeted_ = 0;
    readClock();
    connectionLog_.flush(now(), true);
    refusalLog_.flush(now(), true);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    if (pollFd_ >= 0) ::close(pollFd_);
    pollFd_ = -1;
}

void MatchServer::step(int timeoutMs) {
    if (listenFd_ < 0) return;
    // Input left from the last round is served before waiting again.
    std::vector<uint64_t> leftover;
    leftover.swap(backlog_);
    // Battle messages held back by the relay cap go on as soon as the cap lets them.
    const int wait = !leftover.empty() ? 0 : throttled_.empty() ? timeoutMs : std::min(timeoutMs, 5);
    epoll_event events[256];
    const int n = ::epoll_wait(pollFd_, events, 256, wait);
    // One reading of the clock serves the whole round: it costs more than a message does.
    readClock();
    // Clients in the order they came, as the poller's order is its own: who searched first
    // within one round still waited longest.
    std::sort(events, events + std::max(n, 0),
              [](const epoll_event& x, const epoll_event& y) { return x.data.u64 < y.data.u64; });
    bool accept = false;
    for (int i = 0; i < n; ++i) {
        const uint64_t id = events[i].data.u64;
        if (id == 0) {
            accept = true;
            continue;
        }
        auto it = clients_.find(id);
        if (it == clients_.end()) continue;
        Client& c = it->second;
        const uint32_t rev = events[i].events;
        if (!c.closing && (rev & EPOLLOUT)) flushTo(c);
        if (!c.closing && (rev & (EPOLLIN | EPOLLHUP | EPOLLERR))) readFrom(c);
    }
    for (uint64_t id : leftover) {
        auto it = clients_.find(id);
        if (it == clients_.end() || !it->second.backlog) continue;
        it->second.backlog = false;
        if (!it->second.closing) handleInput(it->second);
    }
    if (!throttled_.empty()) {
        std::vector<uint64_t> held;
        held.swap(throttled_);
        for (uint64_t id : held) {
            auto it = clients_.find(id);
            if (it == clients_.end() || !it->second.throttled) continue;
            Client& c = it->second;
            c.throttled = false;
            if (c.closing) continue;
            handleInput(c);
            watch(c, c.watchOut);
        }
    }
    if (accept) acceptAll();
    sweepIdle();
    sweepStalls();
    // Everything said to one client this round leaves in one write. Closing one may tell its
    // opponent, and a failed write closes one: repeat until calm.
    while (!dirty_.empty() || !closing_.empty()) {
        std::vector<uint64_t> dirty;
        dirty.swap(dirty_);
        for (uint64_t id : dirty) {
            auto it = clients_.find(id);
            if (it == clients_.end()) continue;
            it->second.dirty = false;
            if (!it->second.closing) flushTo(it->second);
        }
        reap();
    }
    ratings_.poll();
}

void MatchServer::sweepIdle() {
    const int64_t t = now();
    // Often enough for timeouts of seconds, rare enough to cost nothing with many connections.
    if (t - lastSweepMs_ < 100) return;
    lastSweepMs_ = t;
    for (auto& [id, c] : clients_) {
        if (c.closing) continue;
        if (!c.greeted && !c.spoke && settings_.helloTimeoutMs > 0 && t - c.connectedMs >= settings_.helloTimeoutMs)
            kill(c, "no hello within " + std::to_string(settings_.helloTimeoutMs) + " ms");
        else if (settings_.idleTimeoutMs > 0 && t - c.heardMs >= settings_.idleTimeoutMs)
            kill(c, "silent for " + std::to_string(settings_.idleTimeoutMs / 1000) + " s");
        else if ((c.greeted || c.spoke) && !c.searching && !c.matchId && settings_.lobbyIdleMs > 0 &&
                 t - c.lobbyMs >= settings_.lobbyIdleMs)
            kill(c, "idle in the lobby for " + std::to_string(settings_.lobbyIdleMs / 1000) + " s");
    }
    addresses_.forgetOld(t);
    connectionLog_.flush(t);
    refusalLog_.flush(t);
}

void MatchServer::watch(Client& c, bool out) {
    // A client held back by the relay cap is not read: its socket fills and TCP slows it down.
    const bool in = !c.throttled;
    if (c.watchOut == out && c.watchIn == in) return;
    epoll_event ev{};
    ev.events = (in ? EPOLLIN : 0u) | (out ? EPOLLOUT : 0u);
    ev.data.u64 = c.id;
    if (::epoll_ctl(pollFd_, EPOLL_CTL_MOD, c.fd, &ev) == 0) {
        c.watchOut = out;
        c.watchIn = in;
    }
}

void MatchServer::acceptAll() {
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        const int fd =
            ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                log_.line(std::string("accept failed: ") + std::strerror(errno));
            return;
        }
        char host[NI_MAXHOST] = "?";
        char serv[NI_MAXSERV] = "?";
        getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                    NI_NUMERICHOST | NI_NUMERICSERV);
        const std::string address = std::string(host) + ":" + serv;
        const int64_t t = now();
        AddressBook::Entry& from = addresses_.at(host, t);
        std::string refusal;
        if (clients_.size() >= settings_.maxClients)
            refusal = "server full";
        else if (settings_.maxPerAddress > 0 && from.connections >= settings_.maxPerAddress)
            refusal = std::to_string(from.connections) + " connections open from this address";
        else if (!from.connects.take(t, settings_.connectsPerMinute / 60.0, settings_.connectBurst))
            refusal = "connecting too often from this address";
        if (!refusal.empty()) {
            connectionLine("refused connection from " + address + ": " + refusal);
            ::close(fd);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        Client c;
        c.id = nextClientId_++;
        c.fd = fd;
        c.address = address;
        c.host = host;
        c.connectedMs = c.heardMs = c.lobbyMs = t;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = c.id;
        if (::epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
            log_.line("refused connection from " + address + ": " + std::strerror(errno));
            ::close(fd);
            continue;
        }
        ++from.connections;
        connectionLine("connection #" + std::to_string(c.id) + " from " + address);
        clients_.emplace(c.id, std::move(c));
    }
}

void MatchServer::readFrom(Client& c) {
    // A client whose input waits unhandled gets no more until it is: its socket then fills and
    // TCP slows the sender down.
    while (!c.closing && c.raw.size() - c.rawOff < settings_.maxReadBytesPerStep) {
        char chunk[16384];
        const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            kill(c, std::strerror(errno));
            return;
        }
        if (n == 0) {
            // Whatever came before the close is still handled, all of it.
            handleInput(c, true);
            kill(c, "closed by peer");
            return;
        }
        c.raw.append(chunk, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof chunk) break;
    }
    handleInput(c);
}

// False when the message must wait for a later round: the round's share of this client is
// used up, or its battle messages come faster than the relay cap.
inline bool MatchServer::admit(Client& c, std::string_view msg, bool all, size_t handled) {
    if (all) return true;
    if (handled == settings_.maxMessagesPerStep) return false;
    if (!c.matchId || !(isRelayed(msg[0]) || msg == "p") ||
        c.relayed.take(now(), settings_.relayPerSecond, settings_.relayBurst))
        return true;
    holdBack(c);
    return false;
}

// Battle messages faster than a battle sends: the rest waits, and the socket behind it fills.
void MatchServer::holdBack(Client& c) {
    if (!c.throttled) {
        c.throttled = true;
        throttled_.push_back(c.id);
        watch(c, c.watchOut);
    }
    if (!c.throttleLogged) {
        c.throttleLogged = true;
        log_.line("match #" + std::to_string(c.matchId) + ": " + label(c) +
                  " sends faster than a battle does; its messages wait");
    }
}

void MatchServer::handleInput(Client& c, bool all) {
    size_t handled = 0;
    size_t i = c.rawOff;
    const size_t size = c.raw.size();
    while (i < size && !c.closing) {
        if (c.in.empty()) {
            // A whole message in the buffer, without line ends and within the size cap, is handled
            // where it lies; anything else goes byte by byte below.
            const char* data = c.raw.data();
            const size_t limit =
                size - i <= settings_.maxMessageBytes ? size : i + settings_.maxMessageBytes + 1;
            size_t end = i;
            while (end < limit && data[end] != ';' && data[end] != '\n' && data[end] != '\r') ++end;
            if (end < limit && data[end] == ';') {
                if (end > i) {
                    const std::string_view msg(data + i, end - i);
                    if (!admit(c, msg, all, handled)) break;  // the rest waits for the next round
                    ++handled;
                    handle(c, msg);
                }
                i = end + 1;
                continue;
            }
        }
        const char ch = c.raw[i];
        if (ch == ';') {
            if (!c.in.empty()) {
                if (!admit(c, c.in, all, handled)) break;
                std::string msg;
                msg.swap(c.in);
                ++handled;
                handle(c, msg);
            }
        } else if (ch == '\n' || ch == '\r') {
            // Not part of the protocol; a hand-typed session sends them.
        } else if (c.in.size() >= settings_.maxMessageBytes) {
            kill(c, "message over " + std::to_string(settings_.maxMessageBytes) + " bytes");
        } else {
            c.in += ch;
        }
        ++i;
    }
    if (i >= c.raw.size()) {
        c.raw.clear();
        c.rawOff = 0;
    } else {
        c.rawOff = i;
        if (c.rawOff > c.raw.size() / 2) {
            c.raw.erase(0, c.rawOff);
            c.rawOff = 0;
        }
        if (!c.closing && !c.backlog && !c.throttled) {
            c.backlog = true;
            backlog_.push_back(c.id);
        }
    }
}

void MatchServer::flushTo(Client& c) {
    while (c.outOff < c.out.size()) {
        const ssize_t n =
            ::send(c.fd, c.out.data() + c.outOff, c.out.size() - c.outOff, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.outOff += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        kill(c, n == 0 ? std::string("write failed") : std::string(std::strerror(errno)));
        return;
    }
    if (c.outOff == c.out.size()) {
        c.out.clear();
        c.outOff = 0;
    } else if (c.outOff > c.out.size() / 2) {
        c.out.erase(0, c.outOff);
        c.outOff = 0;
    }
    watch(c, c.outOff < c.out.size());
}

void MatchServer::sendTo(Client& c, std::string_view msg) {
    if (c.closing) return;
    if (c.out.size() - c.outOff + msg.size() + 1 > settings_.maxPendingBytes) {
        kill(c, "not reading its messages");
        return;
    }
    appendOut(c, msg);
}

// Said to the client at the end of the round, or when its socket has room again.
inline void MatchServer::appendOut(Client& c, std::string_view msg) {
    c.out.append(msg.data(), msg.size());
    c.out.push_back(';');
    if (!c.dirty && !c.watchOut) {
        c.dirty = true;
        dirty_.push_back(c.id);
    }
}

void MatchServer::kill(Client& c, const std::string& reason) {
    if (c.closing) return;
    c.closing = true;
    c.closeReason = reason;
    if (c.greeted) --greeted_;
    closing_.push_back(c.id);
}

void MatchServer::reap() {
    // Leaving a match tells the opponent, which may fail and close it too: repeat until calm.
    while (!closing_.empty()) {
        const uint64_t id = closing_.back();
        closing_.pop_back();
        auto it = clients_.find(id);
        if (it == clients_.end()) continue;
        Client& c = it->second;
        if (c.searching) stopSearch(c);
        if (c.matchId) leaveMatch(c, "dropped");
        claimId(c, "");
        addresses_.closed(c.host);
        connectionLine("connection #" + std::to_string(c.id) + " closed: " + c.closeReason);
        ::close(c.fd);  // leaves the poller with it
        clients_.erase(it);
    }
}

bool MatchServer::isGuest(const Client& c) const {
    return c.userId.empty() || c.userId == kGuestId;
}

int MatchServer::ratingOf(const Client& c) const {
    return isGuest(c) ? Ratings::kStart : ratings_.rating(c.userId);
}

std::string MatchServer::label(const Client& c) const {
    return c.nick + " (#" + std::to_string(c.id) + ")";
}

const std::string& MatchServer::topList() {
    // Asked for on every lobby visit: built again only when a rating or a name changed.
    if (topVersion_ == ratings_.version()) return topCache_;
    topVersion_ = ratings_.version();
    // Each score ends with the platform mark the lobby drops; this server speaks for the desktop.
    std::string& msg = topCache_;
    msg = "l";
    bool first = true;
    for (const auto& [nick, rating] : ratings_.top(settings_.topCount)) {
        msg += first ? "" : ":";
        // The ratings file may have been edited by hand: a name must not cut the list or the message.
        const std::string name = cleanNick(nick, settings_.maxNickBytes, settings_.maxNickColumns);
        msg += (name.empty() ? std::string("guest") : name) + ":" + std::to_string(rating) + "*";
        first = false;
    }
    return msg;
}

void MatchServer::connectionLine(const std::string& text) {
    connectionLog_.line(text, now());
}

// A refused message is logged once, but a flood of them must not flood the log.
void MatchServer::refusal(const std::string& text) {
    refusalLog_.line(text, now());
}

// Keeps the table of which connections hold which id in step with c.userId.
void MatchServer::claimId(Client& c, const std::string& id) {
    if (!c.userId.empty()) {
        auto it = live_.find(c.userId);
        if (it != live_.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), c.id), v.end());
            if (v.empty()) live_.erase(it);
        }
    }
    c.userId = id;
    if (!id.empty() && id != kGuestId) live_[id].push_back(c.id);
}

void MatchServer::handle(Client& c, std::string_view msg) {
    const char letter = msg[0];
    c.heardMs = now();
    // A game whose connection was made anew sends no hello until its next lobby: its first search
    // or result tells it speaks our language as well.
    if (!c.spoke && (std::strchr("vinlckqwbp", letter) != nullptr || isRelayed(letter))) c.spoke = true;
    auto rest = [&] { return std::string(msg.substr(1)); };
    switch (letter) {
        case 'v':
            if (msg != "v1") break;
            // A hello comes from the lobby: whoever sends it has left any battle.
            if (c.matchId) leaveMatch(c, "went back to the lobby");
            if (!c.greeted) ++greeted_;
            c.greeted = true;
            if (!c.searching) c.lobbyMs = now();
            sendTo(c, "i" + std::to_string(onlineCount()));
            break;
        case 'i':
            identify(c, rest());
            break;
        case 'n':
            rename(c, rest());
            break;
        case 'l':
            if (msg == "l") sendTo(c, topList());
            break;
        case 'c':
            search(c, rest());
            break;
        case 'k':
            if (msg != "k") break;
            if (c.searching) {
                stopSearch(c);
                searchEnded(c, now());
            }
            if (c.matchId) leaveMatch(c, "left for the menu");
            break;
        case 'q':
            if (msg == "q" && c.matchId) leaveMatch(c, "quit");
            break;
        case 'w':
            claimWin(c, rest());
            break;
        case 'b':
            if (msg != "b+" && msg != "b-") break;
            // Only after a search as long as the lobby's before its game against the computer, and once.
            if (c.matchId || !c.computerGameDue) {
                refusal("ignored \"" + std::string(msg) + "\" from " + label(c) +
                        ": no search long enough before it");
                break;
            }
            rateVsComputer(c, msg == "b+");
            break;
        case 'p':
            if (msg != "p") break;
            if (Client* other = opponentOf(c); other && refereed(c, msg))
                relay(c, *other, "p" + c.nick + ":" + std::to_string(ratingOf(c)));
            break;
        default:
            if (!isRelayed(letter)) break;
            if (Client* other = opponentOf(c); other && refereed(c, msg)) relay(c, *other, msg);
            break;
    }
    // Anything else is not ours to answer.
}

void MatchServer::identify(Client& c, const std::string& idField) {
    const std::string id = cleanUserId(idField, settings_.maxUserIdBytes);
    std::string why;
    if (c.searching || c.matchId) {
        // The id that searched is the one paired and rated.
        why = c.searching ? "while searching" : "during a match";
    } else if (!id.empty() && id != kGuestId && id != c.userId) {
        auto holders = live_.find(id);
        if (holders != live_.end()) {
            // Two windows of one player share an address; another address may not borrow a live
            // player's rating.
            for (uint64_t other : holders->second) {
                auto it = clients_.find(other);
                if (it != clients_.end() && it->second.host != c.host) why = "in use from another address";
            }
        } else if (!ratings_.known(id) &&
                   !addresses_.takeNewId(c.host, id, now(), settings_.newIdsPerMinute)) {
            why = "more than " + std::to_string(settings_.newIdsPerMinute) +
                      " new ids a minute from this address";
        }
    }
    if (!why.empty()) {
        refusal("refused id \"" + id + "\" from " + label(c) + ": " + why);
        if (!c.searching && !c.matchId) claimId(c, "");  // played as a guest
    } else {
        claimId(c, id);
        // Until its "n" comes, a known player is shown by the name it was rated under.
        if (!isGuest(c) && ratings_.known(id)) {
            const std::string stored = ratings_.nick(id);
            if (!stored.empty()) c.nick = stored;
        }
    }
    sendTo(c, "x" + std::to_string(ratingOf(c)));
    sendTo(c, "n");
}

void MatchServer::rename(Client& c, const std::string& nickField) {
    const std::string nick = cleanNick(nickField, settings_.maxNickBytes, settings_.maxNickColumns);
    if (nick.empty()) {
        refusal("refused a blank nick from " + label(c));
        return;
    }
    c.nick = nick;
    if (!isGuest(c) && !c.matchId) {
        ratings_.setNick(c.userId, c.nick);
        ratings_.commit();
    }
}

void MatchServer::relay(Client& from, Client& to, std::string_view msg) {
    from.begun = true;
    if (to.out.size() - to.outOff + msg.size() + 1 > settings_.maxPendingBytes) {
        // The one who sends more than its opponent can take is the one who goes, and the flood
        // waiting for the opponent goes with it: only the message being written is finished.
        const size_t end = to.out.find(';', to.outOff);
        if (end != std::string::npos) to.out.resize(end + 1);
        kill(from, "flooding: its opponent's buffer is full");
        return;
    }
    if (!to.closing) appendOut(to, msg);
}

void MatchServer::claimWin(Client& c, const std::string& sideField) {
    Client* other = opponentOf(c);
    if (!other) return;
    const std::string match = "match #" + std::to_string(c.matchId);
    if (sideField.size() != 1 || sideField[0] != c.side) {
        refusal(match + ": ignored \"w\" from " + label(c) + " for side \"" +
                  cleanNick(sideField, 8, 8) + "\"");
        return;
    }
    // The referee's account of the battle must show it: every stack of the other side fallen.
    if (!referee_.winStands(c.matchId, c.side)) {
        refusal(match + ": ignored \"w\" from " + label(c) + ": its battle has not ended with that side's win");
        return;
    }
    endMatch(c, *other, "lost");
}

void MatchServer::search(Client& c, const std::string& arenaField) {
    if (c.matchId) leaveMatch(c, "searched again");
    if (c.searching) {
        sendTo(c, "g");
        return;
    }
    c.computerGameDue = false;
    // The arena the client drew, when it is one; else one of ours.
    c.arena = (arenaField.size() == 1 && arenaField[0] >= '1' && arenaField[0] <= '6')
                  ? arenaField[0]
                  : static_cast<char>('0' + random_.oneTo(6));
    sendTo(c, "g");
    if (!isGuest(c)) {
        // One search per player: more would only pair others with windows nobody plays in.
        for (uint64_t other : live_[c.userId]) {
            auto it = clients_.find(other);
            if (other != c.id && it != clients_.end() && it->second.searching) {
                refusal("refused a search from " + label(c) + ": its id searches on #" + std::to_string(other));
                return;
            }
        }
    }
    c.searching = true;
    c.searchMs = now();
    queue_.push_back(c.id);
    tryPair();
}

void MatchServer::stopSearch(Client& c) {
    c.searching = false;
    queue_.erase(std::remove(queue_.begin(), queue_.end(), c.id), queue_.end());
}

// A search ended (cancelled, or paired): one that lasted as long as the lobby waits may be
// followed by its game against the computer.
void MatchServer::searchEnded(Client& c, int64_t t) {
    c.computerGameDue = t - c.searchMs >= settings_.computerWaitMs;
    c.lobbyMs = t;
}

void MatchServer::tryPair() {
    // Nobody in the queue could play anybody else before the newest searcher came, so only it
    // needs a partner: the one who waited longest.
    if (queue_.size() < 2) return;
    Client& b = clients_.at(queue_.back());
    if (b.closing) return;
    for (size_t i = 0; i + 1 < queue_.size(); ++i) {
        Client& a = clients_.at(queue_[i]);
        if (a.closing) continue;
        // Two windows of one account would only trade rating with themselves.
        if (!isGuest(a) && a.userId == b.userId) continue;
        stopSearch(a);
        stopSearch(b);
        const int64_t t = now();
        searchEnded(a, t);
        searchEnded(b, t);
        Match m{nextMatchId_++, a.id, b.id, isGuest(a) ? "" : a.userId, isGuest(b) ? "" : b.userId};
        a.matchId = b.matchId = m.id;
        a.opponent = &b;
        b.opponent = &a;
        a.begun = b.begun = false;
        a.throttleLogged = b.throttleLogged = false;
        a.side = 'l';
        b.side = 'r';
        matches_[m.id] = m;
        const bool followed = referee_.open(m.id, now());
        const std::string arena(1, a.arena);
        log_.line("match #" + std::to_string(m.id) + ": " + label(a) + " vs " + label(b) + ", arena " +
                  arena);
        if (!followed)
            log_.line("match #" + std::to_string(m.id) +
                      ": the referee cannot follow this duel without the game data: the old rules rate it");
        sendTo(a, "s" + arena + ":l");
        sendTo(b, "s" + arena + ":r");
        return;
    }
}

MatchServer::Client* MatchServer::opponentOf(const Client& c) {
    return c.matchId ? c.opponent : nullptr;
}

void MatchServer::forgetMatch(Client& a, Client* b) {
    matches_.erase(a.matchId);
    referee_.close(a.matchId);
    const int64_t t = now();
    for (Client* c : {&a, b}) {
        if (!c) continue;
        c->matchId = 0;
        c->opponent = nullptr;
        c->lobbyMs = t;
    }
}

void MatchServer::endMatch(Client& winner, Client& loser, const std::string& how) {
    const uint64_t matchId = winner.matchId;
    auto m = matches_.find(matchId);
    std::string winnerId, loserId;
    if (m != matches_.end()) {
        winnerId = m->second.left == winner.id ? m->second.leftId : m->second.rightId;
        loserId = m->second.left == winner.id ? m->second.rightId : m->second.leftId;
    }
    forgetMatch(winner, &loser);
    winner.computerGameDue = loser.computerGameDue = false;
    auto rated = [&](const std::string& id) { return id.empty() ? Ratings::kStart : ratings_.rating(id); };
    const int before[2] = {rated(winnerId), rated(loserId)};
    int after[2] = {before[0], before[1]};
    if (!winnerId.empty()) after[0] = ratings_.record(winnerId, winner.nick, before[1], 1.0);
    if (!loserId.empty()) after[1] = ratings_.record(loserId, loser.nick, before[0], 0.0);
    ratings_.commit();  // one transaction for the result
    log_.line("match #" + std::to_string(matchId) + " ended: " + label(winner) + " won " +
              std::to_string(before[0]) + "->" + std::to_string(after[0]) + ", " + label(loser) + " " + how +
              " " + std::to_string(before[1]) + "->" + std::to_string(after[1]));
    sendTo(winner, "x" + std::to_string(after[0]));
    sendTo(loser, "x" + std::to_string(after[1]));
}

void MatchServer::leaveMatch(Client& c, const std::string& how) {
    Client* other = opponentOf(c);
    if (!other || other->closing) {
        // Both gone at once: nobody stayed to win.
        log_.line("match #" + std::to_string(c.matchId) + " abandoned: " + label(c) + " " + how);
        forgetMatch(c, other);
        return;
    }
    // Nor is one who gave up waiting for an opponent whose army never came.
    if (!c.begun || (!referee_.playing(c.matchId) && !referee_.armySent(c.matchId, other->side))) {
        // Gone before its battle began: a lobby whose search had just run out and started its game
        // against the computer, or a device that never got to the battle. Nobody played, so
        // nobody is rated; the one who stays is told and hears his unchanged rating.
        log_.line("match #" + std::to_string(c.matchId) + " abandoned before it began: " + label(c) + " " +
                  how);
        forgetMatch(c, other);
        other->computerGameDue = false;
        sendTo(*other, "q");
        sendTo(*other, "x" + std::to_string(ratingOf(*other)));
        return;
    }
    // The one who stays is told first, then both hear their new rating: leaving is a loss.
    sendTo(*other, "q");
    endMatch(*other, c, how);
}

bool MatchServer::refereed(Client& c, std::string_view msg) {
    const Referee::Verdict v = referee_.message(c.matchId, c.side, msg, now());
    if (v.relay) return true;
    log_.line("match #" + std::to_string(c.matchId) + ": refused \"" + shownMessage(msg) + "\" from " + label(c) +
              ": " + v.why);
    // A refusal is a loss whenever it comes, also before the battle began.
    if (Client* other = opponentOf(c)) {
        sendTo(*other, "q");
        endMatch(*other, c, "sent what a fair game could not");
    }
    return false;
}

void MatchServer::sweepStalls() {
    // A side is heard as of this round's time whenever it speaks, and a round ends every stall it
    // finds, so a round on the same millisecond as the last sweep's could find none: the duels
    // are not gone through again until the clock moves.
    if (now() == lastStallSweepMs_ && settings_.duel.turnMs + settings_.duel.graceMs >= 0) return;
    lastStallSweepMs_ = now();
    for (const Referee::Stall& s : referee_.stalled(now())) {
        auto m = matches_.find(s.match);
        if (m == matches_.end()) {
            referee_.close(s.match);
            continue;
        }
        auto it = clients_.find(s.side == 'l' ? m->second.left : m->second.right);
        if (it == clients_.end() || it->second.closing) continue;
        leaveMatch(it->second, "stopped sending for " +
                                   std::to_string((settings_.duel.turnMs + settings_.duel.graceMs) / 1000) + " s");
    }
}

void MatchServer::rateVsComputer(Client& c, bool won) {
    c.computerGameDue = false;
    const int before = ratingOf(c);
    int after = before;
    if (!isGuest(c)) {
        // The computer plays as a newcomer would.
        after = ratings_.record(c.userId, c.nick, Ratings::kStart, won ? 1.0 : 0.0);
        ratings_.commit();
    }
    log_.line(label(c) + (won ? " beat" : " lost to") + " the computer " + std::to_string(before) + "->" +
              std::to_string(after));
    sendTo(c, "x" + std::to_string(after));
}

}  // namespace ch
