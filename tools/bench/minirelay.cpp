// The least a match server can do with a battle's messages: pair two players and pass each
// one's bytes to the other unread. The bench runs the same load through it and through the
// match server, on the same machine and the same sockets, so the server's rate is held against
// what forwarding alone costs here.
//
//   minirelay [--port 0 --state FILE]   listens on a free 127.0.0.1 port and prints
//                                       "listening on 127.0.0.1:PORT"; the server's options are
//                                       taken and let be, so the bench starts either alike
//
// A player's first four messages (version, id, name, mode) are its hello; the first of a pair
// hears "g;", then both hear their sides ("s3:l;" and "s3:r;"), as from the server.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

struct Player {
    int fd = -1;
    int peer = -1;
    int helloLeft = 4;  // messages of the hello still to come
    std::string out;    // bytes the socket did not take yet
    bool watchOut = false;
};

std::unordered_map<int, Player> players;
int ep = -1;
int waiting = -1;

void watch(Player& p, bool out) {
    if (p.watchOut == out) return;
    epoll_event ev{};
    ev.events = EPOLLIN | (out ? EPOLLOUT : 0u);
    ev.data.fd = p.fd;
    ::epoll_ctl(ep, EPOLL_CTL_MOD, p.fd, &ev);
    p.watchOut = out;
}

void sendTo(Player& p, const char* data, size_t n) {
    if (p.out.empty()) {
        const ssize_t k = ::send(p.fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k > 0) {
            data += k;
            n -= size_t(k);
        }
    }
    if (n == 0) return;
    p.out.append(data, n);
    watch(p, true);
}

void drop(int fd) {
    auto it = players.find(fd);
    if (it == players.end()) return;
    if (waiting == fd) waiting = -1;
    ::epoll_ctl(ep, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    players.erase(it);
}

void readFrom(Player& p) {
    char buf[1 << 16];
    const ssize_t n = ::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) {
        drop(p.fd);
        return;
    }
    size_t from = 0;
    while (p.helloLeft > 0 && from < size_t(n)) {
        if (buf[from++] != ';' || --p.helloLeft > 0) continue;
        if (waiting < 0) {
            waiting = p.fd;
            sendTo(p, "g;", 2);
        } else {
            Player& first = players[waiting];
            first.peer = p.fd;
            p.peer = first.fd;
            waiting = -1;
            sendTo(p, "s3:r;", 5);
            sendTo(first, "s3:l;", 5);
        }
    }
    auto peer = players.find(p.peer);
    if (from < size_t(n) && peer != players.end()) sendTo(peer->second, buf + from, size_t(n) - from);
}

}  // namespace

int main() {
    const int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lfd, 512) != 0 ||
        ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        std::perror("minirelay");
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", ntohs(a.sin_port));
    std::fflush(stdout);
    ep = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event lev{};
    lev.events = EPOLLIN;
    lev.data.fd = lfd;
    ::epoll_ctl(ep, EPOLL_CTL_ADD, lfd, &lev);
    epoll_event events[256];
    for (;;) {
        const int n = ::epoll_wait(ep, events, 256, -1);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == lfd) {
                const int c = ::accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK);
                if (c < 0) continue;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.fd = c;
                ::epoll_ctl(ep, EPOLL_CTL_ADD, c, &ev);
                players[c].fd = c;
                continue;
            }
            auto it = players.find(fd);
            if (it == players.end()) continue;
            Player& p = it->second;
            if (events[i].events & EPOLLOUT) {
                const ssize_t k = ::send(fd, p.out.data(), p.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (k > 0) p.out.erase(0, size_t(k));
                if (p.out.empty()) watch(p, false);
            }
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) readFrom(p);
        }
    }
}
