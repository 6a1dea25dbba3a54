#pragma once
// Small raw-socket helpers for the online tests: everything on 127.0.0.1, ports chosen by the
// kernel, every wait bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace ch::nettest {

inline sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

inline int boundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// A socket bound to a free port but not listening: connecting to it is refused.
class DeadPort {
  public:
    DeadPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        port_ = boundPort(fd_);
    }
    ~DeadPort() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A listening socket with one accepted peer, driven by hand from the test.
class RawServer {
  public:
    explicit RawServer(int backlog = 8) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(0);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, backlog);
        port_ = boundPort(listen_);
    }
    ~RawServer() {
        if (peer_ >= 0) ::close(peer_);
        ::close(listen_);
    }
    int port() const { return port_; }
    int listenFd() const { return listen_; }

    bool accept(int timeoutMs = 2000) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return false;
        peer_ = ::accept(listen_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // Whatever arrives within timeoutMs, up to max bytes.
    std::string read(size_t max = 1 << 20, int timeoutMs = 50) {
        std::string out;
        char buf[65536];
        while (out.size() < max) {
            pollfd p{peer_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) != 1) break;
            const ssize_t n = ::recv(peer_, buf, std::min(sizeof buf, max - out.size()), 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    bool write(const std::string& data) {
        return ::send(peer_, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    void closePeer() {
        ::close(peer_);
        peer_ = -1;
    }
    // An abortive close: the client's next write meets a reset.
    void resetPeer() {
        linger l{1, 0};
        ::setsockopt(peer_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        closePeer();
    }

  private:
    int listen_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

inline void nap(int ms = 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace ch::nettest
