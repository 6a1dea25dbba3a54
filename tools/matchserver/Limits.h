#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

namespace ch {

class Log;

// So many events per second on average, with a burst of `burst` allowed after a quiet time.
struct TokenBucket {
    double tokens = -1;  // below zero: not started, full on first use
    int64_t lastMs = 0;
    // Asked once a relayed message: the uncapped case costs nothing.
    bool take(int64_t nowMs, double perSecond, double burst) {
        return perSecond <= 0 || refill(nowMs, perSecond, burst);
    }

  private:
    bool refill(int64_t nowMs, double perSecond, double burst);
};

// What the server remembers per address (host without port): its open connections, how fast it
// connects and which new ids it has brought lately. Forgotten once it has no connection and
// nothing recent, so the table stays as small as the set of live addresses.
class AddressBook {
  public:
    struct Entry {
        size_t connections = 0;
        TokenBucket connects;
        std::deque<std::pair<int64_t, std::string>> newIds;  // (when, id) within the last minute
        int64_t lastMs = 0;
    };
    Entry& at(const std::string& host, int64_t nowMs);
    void closed(const std::string& host);
    // True when `id` may be brought as a new id now (counted once per minute per address).
    bool takeNewId(const std::string& host, const std::string& id, int64_t nowMs, size_t perMinute);
    void forgetOld(int64_t nowMs);
    size_t size() const { return entries_.size(); }

  private:
    std::unordered_map<std::string, Entry> entries_;
};

// Lines of one kind that may come by the thousand a second (connections opened and closed): a
// few pass, the rest are counted and summed up in one line now and then.
class LogLimiter {
  public:
    LogLimiter(Log& log, std::string what, double perSecond, double burst)
        : log_(log), what_(std::move(what)), perSecond_(perSecond), burst_(burst) {}
    void line(const std::string& text, int64_t nowMs);
    // The summary of the lines left out, at most every ten seconds.
    void flush(int64_t nowMs, bool force = false);
    size_t leftOut() const { return leftOut_; }

  private:
    Log& log_;
    std::string what_;
    double perSecond_, burst_;
    TokenBucket bucket_;
    size_t leftOut_ = 0;
    int64_t lastSummaryMs_ = 0;
};

// Nicks come from clients: valid UTF-8 only (each invalid byte becomes "?"), no ":", ";" or control
// characters, trimmed, at most maxBytes and maxColumns wide (a wide glyph takes two columns).
// Returns "" when nothing visible is left: a blank nick.
std::string cleanNickText(const std::string& raw, size_t maxBytes, size_t maxColumns);
// The columns a code point takes on screen: 2 for the wide East Asian scripts, 0 for joiners and
// combining marks, else 1.
int codePointColumns(uint32_t cp);

}  // namespace ch
