/*
 * Runs text connections over non-blocking TCP sockets. A connect goes from beginConnect through
 * tryNextAddress and advanceConnect to conclude, which reports the outcome; start loops over these
 * steps itself, startAsync leaves them to poll. Once connected, send appends to outBuf_ and flush
 * writes what the socket takes, while poll writes the rest and lets receive cut the incoming bytes
 * at ";" for the callback. A failed read or write drops the socket and both buffers, so nothing
 * half sent or half read passes to the next one.
 */
#include "game/shell/ClientLib.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace ch {

namespace {

// Errors that mean the peer or the link is gone; flush turns them into "closed", the one error
// after which send reconnects.
bool isClosedError(int err) {
    return err == EPIPE || err == ECONNRESET || err == ENOTCONN || err == ESHUTDOWN;
}

}  // namespace

// The addresses a host name resolved to, tried one after the other.
struct Connection::Attempt {
    // Head of the resolver's list, owned here; next only points into it, so the list must live
    // until the last address was tried.
    addrinfo* list = nullptr;
    addrinfo* next = nullptr;
    std::string lastError = "no address";
    ~Attempt() {
        if (list) freeaddrinfo(list);
    }
};

Connection::Connection(Log& log, const ClientSettings& settings, std::string server, int port,
                       Callback callback)
    : log_(log),
      settings_(settings),
      server_(std::move(server)),
      port_(port),
      callback_(std::move(callback)) {}

// Closes the sockets only: a waiting onConnected_ is not run.
Connection::~Connection() {
    if (pendingSock_ >= 0) ::close(pendingSock_);
    if (sock_ >= 0) ::close(sock_);
}

bool Connection::start() {
    // An outcome known at once, such as a failed lookup, skips the loop and goes straight to
    // conclude.
    Step step = beginConnect();
    while (step == Step::pending) step = advanceConnect(true);
    return conclude(step);
}

void Connection::startAsync(std::function<void(bool)> done) {
    // Stored before connecting, since conclude takes it from here and may run within this very
    // call.
    onConnected_ = std::move(done);
    Step step = beginConnect();
    if (step != Step::pending) conclude(step);
}

Connection::Step Connection::beginConnect() {
    dropPending();
    // A failed start holds no socket afterwards, so the old one goes now.
    dropSocket();
    attempt_ = std::make_unique<Attempt>();
    // Set once for the whole attempt, so all addresses of the host share the same time budget.
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.connectTimeoutMs);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const std::string service = std::to_string(port_);
    const int rc = getaddrinfo(server_.c_str(), service.c_str(), &hints, &attempt_->list);
    if (rc != 0) {
        // The destructor of Attempt frees a non-null list, and after a failed lookup there is none
        // to free.
        attempt_->list = nullptr;
        attempt_->lastError = gai_strerror(rc);
        return Step::failed;
    }
    attempt_->next = attempt_->list;
    return tryNextAddress();
}

// Opens the next usable address. An address that fails at once is closed and the loop moves on;
// failed means the list is used up, with lastError from the last one tried.
Connection::Step Connection::tryNextAddress() {
    while (attempt_->next) {
        addrinfo* ai = attempt_->next;
        attempt_->next = ai->ai_next;
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            attempt_->lastError = std::strerror(errno);
            continue;
        }
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
            finishConnect(fd);
            return Step::connected;
        }
        // An interrupted connect carries on in the background just like EINPROGRESS, so both are
        // waited for with poll.
        if (errno == EINPROGRESS || errno == EINTR) {
            pendingSock_ = fd;
            return Step::pending;
        }
        attempt_->lastError = std::strerror(errno);
        ::close(fd);
    }
    return Step::failed;
}

// Needs a pending socket. With wait it loops until the connect is settled; without, it looks once
// and returns, so a frame isn't held up.
Connection::Step Connection::advanceConnect(bool wait) {
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline_) {
            dropPending();
            attempt_->lastError = "timeout";
            return Step::failed;
        }
        int waitMs = 0;
        if (wait) {
            // The cast cuts off fractions, so 1 is added: with 0.4 ms left the wait is 1 ms and
            // not 0, which would spin until the deadline.
            waitMs = static_cast<int>(
                         std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now).count()) +
                     1;
        }
        pollfd p{pendingSock_, POLLOUT, 0};
        const int rc = ::poll(&p, 1, waitMs);
        if (rc < 0 && errno == EINTR) continue;
        if (rc == 0) {
            if (!wait) return Step::pending;
            continue;  // the deadline check ends it
        }
        // Writable means settled, not connected: SO_ERROR holds the result, 0 for success. If poll
        // or getsockopt itself fails, its errno stands in.
        int err = 0;
        socklen_t len = sizeof err;
        if (rc < 0 || ::getsockopt(pendingSock_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        // Taken out of pendingSock_ first, so the descriptor has one owner: finishConnect moves it
        // to sock_, a failure closes it here.
        const int fd = pendingSock_;
        pendingSock_ = -1;
        if (err == 0) {
            finishConnect(fd);
            return Step::connected;
        }
        ::close(fd);
        attempt_->lastError = std::strerror(err);
        const Step next = tryNextAddress();
        // A polled connect returns with the next address pending; a waiting one goes round again
        // for it.
        if (next != Step::pending || !wait) return next;
    }
}

// Takes ownership of fd. The new generation and the empty buffers make the stream start clean,
// with no bytes of an earlier socket.
void Connection::finishConnect(int fd) {
    sock_ = fd;
    ++generation_;
    inBuf_.clear();
    skipping_ = false;
    outBuf_.clear();
    outOff_ = 0;
    const int on = 1;
    // Short messages leave at once; keep-alive notices a peer that vanished without a word.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

bool Connection::conclude(Step step) {
    const bool ok = step == Step::connected;
    if (ok) {
        isOpen_ = true;
        log_.line("Connected.");
    } else {
        log_.line("COULDN'T CONNECT TO SERVER (self:start): \t" +
                  (attempt_ ? attempt_->lastError : std::string("unknown error")));
    }
    // Attempt and handler are cleared before done runs, so done may start another connect without
    // its state being wiped afterwards.
    attempt_.reset();
    auto done = std::move(onConnected_);
    onConnected_ = {};
    if (done) done(ok);
    return ok;
}

void Connection::dropPending() {
    if (pendingSock_ >= 0) ::close(pendingSock_);
    pendingSock_ = -1;
}

void Connection::dropSocket() {
    if (sock_ >= 0) ::close(sock_);
    sock_ = -1;
    // Tells a receive loop further up the stack that its socket is gone.
    ++generation_;
    inBuf_.clear();
    skipping_ = false;
    outBuf_.clear();
    outOff_ = 0;
}

// True means accepted, not yet written: the rest may wait in outBuf_. On false the message is not
// kept for later, so the caller has to send it again.
bool Connection::send(const std::string& msg) {
    // The terminator inside a message would cut it in two at the other end: another command.
    if (msg.find(';') != std::string::npos) {
        log_.line("ERROR TRYING TO SEND MESSAGE TO SERVER: message holds \";\"  SENT 0 BYTES");
        return false;
    }
    if (sock_ < 0) {
        log_.line("SERVER CONNECTION LOST");
        reconnect();
        return false;
    }
    // Bytes of earlier messages still unsent. With 1048570 of them and the default limit of
    // 1048576, a 5-byte message plus its ";" just fits and a 6-byte one is refused.
    const size_t before = outBuf_.size() - outOff_;
    if (before + msg.size() + 1 > settings_.maxPendingSendBytes) {
        log_.line("ERROR TRYING TO SEND MESSAGE TO SERVER: send buffer full  SENT 0 BYTES");
        return false;
    }
    outBuf_ += msg;
    outBuf_ += ';';
    std::string error;
    size_t written = 0;
    if (flush(error, written)) return true;
    // Older bytes leave first, so only what exceeds them belongs to this message: before 100 and
    // written 130 gives 30, written 60 gives 0.
    const size_t mine = written > before ? written - before : 0;
    log_.line("ERROR TRYING TO SEND MESSAGE TO SERVER: " + error + "  SENT " + std::to_string(mine) +
              " BYTES");
    // Half a message on the wire would garble every one after it, so the socket goes.
    dropSocket();
    if (error == "closed") reconnect();
    return false;
}

// Returns true also when the socket is full and bytes remain; false only on a real error, named in
// error. Either way, written counts the bytes that left in this call.
bool Connection::flush(std::string& error, size_t& written) {
    written = 0;
    while (outOff_ < outBuf_.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer return EPIPE instead of raising SIGPIPE,
        // which by default ends the process.
        const ssize_t n =
            ::send(sock_, outBuf_.data() + outOff_, outBuf_.size() - outOff_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outOff_ += static_cast<size_t>(n);
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        error = (n == 0 || isClosedError(errno)) ? std::string("closed") : std::string(std::strerror(errno));
        return false;
    }
    if (outOff_ == outBuf_.size()) {
        outBuf_.clear();
        // The sent part is cut off only once it is over half the buffer, which saves moving the
        // rest after each write: of 100 bytes, 60 sent leaves 40 at the front, 40 sent stays as it
        // is.
        outOff_ = 0;
    } else if (outOff_ > outBuf_.size() / 2) {
        outBuf_.erase(0, outOff_);
        outOff_ = 0;
    }
    return true;
}

// True says that an attempt was made or is already running, not that it succeeded.
bool Connection::reconnect() {
    if (!callback_) {
        log_.line("NO CALLBACK FUNCTION ON RECONNECT ATTEMPT");
        return false;
    }
    log_.line("RECONNECTING TO SERVER");
    // Over the next frames, so a send never freezes the game; one attempt at a time.
    if (!isConnecting()) startAsync();
    return true;
}

void Connection::close() {
    log_.line("Closing server connection");
    const bool wasConnecting = isConnecting();
    dropPending();
    dropSocket();
    // A connect cut short still reports to its handler, after the state is cleared, so the handler
    // may connect again.
    if (wasConnecting) {
        attempt_.reset();
        auto done = std::move(onConnected_);
        onConnected_ = {};
        if (done) done(false);
    }
}

int Connection::poll() {
    if (pendingSock_ >= 0) {
        const Step step = advanceConnect(false);
        if (step != Step::pending) conclude(step);
    }
    // Checked after conclude, whose handler may have closed the connection again.
    if (sock_ < 0) return 0;
    if (outOff_ < outBuf_.size()) {
        std::string error;
        size_t written = 0;
        if (!flush(error, written)) {
            log_.line("ERROR TRYING TO SEND MESSAGE TO SERVER: " + error + "  SENT " +
                      std::to_string(written) + " BYTES");
            dropSocket();
            return 0;
        }
    }
    // Without a callback nothing is read, so the bytes wait in the system's socket buffer.
    if (!callback_) return 0;
    return receive();
}

// Reads first and delivers afterwards, so no callback can change the socket in mid-read. An
// unfinished message stays in inBuf_: "a:1;b" and later ":2;" give "a:1", then "b:2".
int Connection::receive() {
    std::vector<std::string> ready;
    bool closed = false;
    std::string closeReason;
    size_t total = 0;
    char chunk[16384];
    // Tested before each read, so the last chunk may overshoot the limit by up to 16383 bytes.
    while (total < settings_.maxReadBytesPerPoll) {
        const ssize_t n = ::recv(sock_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            closed = true;
            closeReason = std::strerror(errno);
            break;
        }
        if (n == 0) {
            closed = true;
            break;
        }
        total += static_cast<size_t>(n);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == ';') {
                if (!skipping_ && !inBuf_.empty()) ready.push_back(std::move(inBuf_));
                // Needed after the move too, which leaves the string in an unspecified state.
                // Empty messages, as in ";;", are dropped.
                inBuf_.clear();
                skipping_ = false;
            } else if (c == '\n' || c == '\r') {
                // Never part of the protocol; dropping it keeps the message around it intact.
            } else if (skipping_) {
            } else if (inBuf_.size() >= settings_.maxMessageBytes) {
                log_.line("DROPPED AN OVERLONG MESSAGE FROM SERVER (over " +
                          std::to_string(settings_.maxMessageBytes) + " BYTES)");
                inBuf_.clear();
                skipping_ = true;
            } else {
                inBuf_ += c;
            }
        }
    }

    // The callback may close or replace this connection; what came on the old socket then stops.
    const uint64_t generation = generation_;
    int delivered = 0;
    for (const std::string& msg : ready) {
        // A copy, so that the running function survives a callback that calls setCallback.
        Callback cb = callback_;
        if (!cb) break;
        cb(msg);
        ++delivered;
        // Leaves before the closed check, which would otherwise drop the new socket for the old
        // one's end.
        if (generation_ != generation) return delivered;
    }
    // Handled last, so messages that came before the close are still delivered.
    if (closed) {
        log_.line(closeReason.empty() ? std::string("SERVER CLOSED THE CONNECTION")
                                      : "SERVER CONNECTION ERROR: " + closeReason);
        dropSocket();
    }
    return delivered;
}

ClientLib::ClientLib(Log& log, ClientSettings settings) : log_(log), settings_(std::move(settings)) {}

std::shared_ptr<Connection> ClientLib::newConnection(const std::string& server, int port,
                                                     Connection::Callback callback) {
    if (server.empty() || port <= 0 || port > 65535) {
        log_.line("SERVER OR PORT NOT SPECIFIED");
        return nullptr;
    }
    if (!callback) {
        // Captures the log itself and not this object, which a connection held elsewhere could
        // outlive.
        Log& log = log_;
        callback = [&log](const std::string&) { log.line("no callback"); };
    }
    auto connection = std::make_shared<Connection>(log_, settings_, server, port, std::move(callback));
    connections_.push_back(connection);
    return connection;
}

int ClientLib::poll() {
    int delivered = 0;
    // A callback may make a new connection; it is polled from the next frame on.
    const size_t count = connections_.size();
    for (size_t i = 0; i < count; ++i) {
        // The copy stays valid when a callback adds a connection and the vector moves its
        // elements.
        std::shared_ptr<Connection> connection = connections_[i];
        delivered += connection->poll();
    }
    return delivered;
}

}  // namespace ch
