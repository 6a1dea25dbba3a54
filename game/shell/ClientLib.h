#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ch {

class Log;

// Where the match server lives and how patient the client is with it.
struct ClientSettings {
    std::string host = "localhost";
    int port = 32200;
    int connectTimeoutMs = 5000;               // a dead server must not hold the game for minutes
    size_t maxMessageBytes = 64 * 1024;        // a peer that never sends ";" can't grow the buffer further
    size_t maxReadBytesPerPoll = 256 * 1024;   // a flooding server can't starve the frame
    size_t maxPendingSendBytes = 1024 * 1024;  // unsent bytes held for a slow peer before giving up
};

// One text connection to the match server: messages are a letter and ":"-separated fields,
// each ended by ";". Connecting aside, nothing waits: the owner polls it once per frame.
class Connection {
  public:
    using Callback = std::function<void(const std::string&)>;

    Connection(Log& log, const ClientSettings& settings, std::string server, int port, Callback callback);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects and waits for the outcome, at most connectTimeoutMs.
    bool start();
    // Connects over the following polls, so the game keeps drawing; done(ok) runs from the
    // poll that settles it (or at once when the outcome is known at once).
    void startAsync(std::function<void(bool)> done = {});
    // Writes msg + ";"; what the socket can't take now follows in later polls, in order.
    bool send(const std::string& msg);
    bool reconnect();
    void close();
    bool isActive() const { return sock_ >= 0; }
    bool isConnecting() const { return pendingSock_ >= 0; }
    bool isOpen() const { return isOpen_; }
    // Changes whenever the socket does: one lost, closed or made anew.
    uint64_t generation() const { return generation_; }

    const std::string& server() const { return server_; }
    int port() const { return port_; }
    bool hasCallback() const { return static_cast<bool>(callback_); }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // One frame's work: settle a pending connect, flush unsent bytes, deliver every whole
    // message that has arrived. Returns the number of messages delivered.
    int poll();

  private:
    struct Attempt;
    enum class Step { pending, connected, failed };
    Step beginConnect();
    Step advanceConnect(bool wait);
    Step tryNextAddress();
    void finishConnect(int fd);
    bool conclude(Step step);
    void dropPending();
    bool flush(std::string& error, size_t& written);
    void dropSocket();
    int receive();

    Log& log_;
    ClientSettings settings_;
    std::string server_;
    int port_;
    Callback callback_;
    bool isOpen_ = false;
    int sock_ = -1;
    uint64_t generation_ = 0;  // bumped whenever the socket changes, so a stale delivery stops

    std::string inBuf_;
    bool skipping_ = false;  // inside an oversized message: drop bytes up to its ";"
    std::string outBuf_;
    size_t outOff_ = 0;  // bytes of outBuf_ already written

    // A non-blocking connect in progress.
    int pendingSock_ = -1;
    std::unique_ptr<Attempt> attempt_;
    std::chrono::steady_clock::time_point deadline_{};
    std::function<void(bool)> onConnected_;
};

// The client side of the online mode: makes connections and polls every one of them each frame.
class ClientLib {
  public:
    explicit ClientLib(Log& log, ClientSettings settings = {});
    ClientLib(const ClientLib&) = delete;
    ClientLib& operator=(const ClientLib&) = delete;

    // Nothing (and a log line) when the server or the port is missing. The connection is polled
    // by poll() for the rest of the run; it does not connect yet.
    std::shared_ptr<Connection> newConnection(const std::string& server, int port,
                                              Connection::Callback callback = {});
    // The match server of the settings.
    std::shared_ptr<Connection> newServerConnection(Connection::Callback callback = {}) {
        return newConnection(settings_.host, settings_.port, std::move(callback));
    }

    // Called once per frame by the game loop. Returns the number of messages delivered.
    int poll();

    // A change applies to connections made after it.
    const ClientSettings& settings() const { return settings_; }
    ClientSettings& settings() { return settings_; }
    size_t connectionCount() const { return connections_.size(); }

  private:
    Log& log_;
    ClientSettings settings_;
    std::vector<std::shared_ptr<Connection>> connections_;
};

}  // namespace ch
