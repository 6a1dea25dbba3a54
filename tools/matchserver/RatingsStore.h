#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ch {

class Log;

// The ratings database: one SQLite file in WAL mode. The caller's thread reads players as it
// needs them (by id, or best first) through a connection of its own; after start() every write
// goes to a thread of its own, one small transaction per result, so the server never waits for
// the disk to write. When the file cannot be written (full disk, read-only, gone)
// the rows wait in memory, newest per player, and the writer tries again.
class RatingsStore {
  public:
    struct Row {
        std::string id, nick;
        int rating = 0;
        int games = 0;
    };
    enum class Opened {
        ok,          // read as it was
        fresh,       // there was none: a new, empty database
        keptAside,   // damaged: kept aside, a new, empty database in its place
        memoryOnly,  // cannot be opened: nothing read, writes are tried again later
        folder,      // the path is a folder: never written
    };

    RatingsStore(Log& log, std::string path, int64_t retryMs = 5000);
    ~RatingsStore();  // writes what waits (one more try when failing) and stops the writer
    RatingsStore(const RatingsStore&) = delete;
    RatingsStore& operator=(const RatingsStore&) = delete;

    // Opens the database and walks it once to tell a damaged one. Logs what it found.
    Opened open();
    // The players the database held when it was opened.
    size_t count() const { return count_; }
    // One player as last written; false when the database does not have it.
    bool find(const std::string& id, Row* out);
    // The players with games, best first (rating, then nick, then id), until `each` says stop.
    void best(const std::function<bool(Row&&)>& each);
    // Whether a JSON ratings file was taken in since this database was made.
    bool imported() const { return imported_; }
    // The rows of an imported JSON file, in one transaction, with a note that the import happened.
    bool importRows(const std::vector<Row>& rows, const std::string& note);

    void start();
    // One result: the rows written together.
    void push(std::vector<Row> rows);
    // Waits until everything pushed is written, or a write has failed; true when all is written.
    bool flush();
    size_t waiting() const;
    // The writer's log lines, said on the caller's thread (the log is not shared between threads).
    void report();

    // Tests: caps the database at its present size plus `pages`, as a full disk would; -1 lifts it.
    void capPagesForTest(int pages);

  private:
    bool openFile(std::string* error, int* code);
    void closeFile();
    bool probe(std::string* error, int* code);
    void openReader();
    void closeReader();
    bool exec(const char* sql, std::string* error = nullptr, int* code = nullptr);
    bool writeRows(const std::vector<Row>& rows, std::string* error);
    void run();
    bool keepAside(const std::string& why);
    void note(std::string line);

    Log& log_;
    std::string path_;
    int64_t retryMs_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3* rd_ = nullptr;  // the caller's thread reads through this one
    sqlite3_stmt* find_ = nullptr;
    bool imported_ = false;
    bool folder_ = false;
    size_t count_ = 0;

    mutable std::mutex mu_;
    std::condition_variable wake_, done_;
    std::deque<std::vector<Row>> queue_;
    std::map<std::string, Row> held_;  // after a failed write: the newest row of each player
    bool failing_ = false;
    bool busy_ = false;
    bool stop_ = false;
    bool tried_ = false;  // a write was tried since the last flush asked
    bool retryNow_ = false;
    std::vector<std::string> notes_;
    std::atomic<int> pageCap_{0};
    std::thread writer_;
};

}  // namespace ch
