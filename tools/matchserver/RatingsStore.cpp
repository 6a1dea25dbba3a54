/*
 * Stores player rows in a SQLite file, reading on the caller's thread through rd_ and writing
 * through db_, which belongs to the writer thread once start has run. The order is open, then
 * importRows if needed, then start; push queues a batch and run writes each batch as one
 * transaction. When a write fails, failing_ turns on and rows gather in held_, one per player, to
 * be tried again together. mu_ guards the queue, held_, the flags and notes_, and is released
 * while SQLite writes. The writer leaves its log lines in notes_ for report to print from a
 * caller's thread.
 */
#include "tools/matchserver/RatingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/Log.h"

namespace ch {

namespace fs = std::filesystem;

namespace {

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xFF is 11, SQLITE_CORRUPT.
bool isDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string describe(sqlite3* db, int code) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return msg ? std::string(msg) : std::string(sqlite3_errstr(code));
}

}  // namespace

RatingsStore::RatingsStore(Log& log, std::string path, int64_t retryMs)
    : log_(log), path_(std::move(path)), retryMs_(retryMs) {}

RatingsStore::~RatingsStore() {
    // stop_ is set under mu_ so the writer cannot miss it between checking its condition and going
    // to sleep. The join comes before closeFile because the writer uses db_ until it ends, and
    // before report so that its last notes are still printed.
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lk(mu_);
            stop_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
    report();
    {
        std::lock_guard<std::mutex> lk(mu_);
        const size_t left = held_.size() + queue_.size();
        if (left) log_.line("ratings: " + std::to_string(left) + " changes could not be written to " + path_);
    }
    closeReader();
    closeFile();
}

bool RatingsStore::exec(const char* sql, std::string* error, int* code) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error) *error = msg ? msg : sqlite3_errstr(rc);
        if (code) *code = sqlite3_extended_errcode(db_);
    }
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

void RatingsStore::closeFile() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool RatingsStore::openFile(std::string* error, int* code) {
    closeFile();
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *error = describe(db_, rc);
        *code = rc;
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same.
        closeFile();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // WAL: a result is a short append, not a rewrite; NORMAL: no sync per result, the file stays
    // whole after a crash and loses at most the last moments.
    if (!exec("PRAGMA journal_mode=WAL", error, code) || !exec("PRAGMA synchronous=NORMAL", error, code) ||
        !exec("CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY NOT NULL, nick TEXT NOT NULL, "
              "rating INTEGER NOT NULL, games INTEGER NOT NULL) WITHOUT ROWID",
              error, code) ||
        !exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
              error, code) ||
        // The players best first, all in the index: the start reads them in the top list's order.
        !exec("CREATE INDEX IF NOT EXISTS ranked ON players(rating DESC, nick, id, games)", error, code)) {
        closeFile();
        return false;
    }
    return true;
}

// Reads the import note and counts the players: a walk over every page of the table, which is
// where a damaged file shows.
bool RatingsStore::probe(std::string* error, int* code) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = 'imported'", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        imported_ = rc == SQLITE_ROW;
        // Both a row and no row are good answers here; other codes are errors and skip the count
        // below.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM players", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            count_ = static_cast<size_t>(sqlite3_column_int64(st, 0));
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        *error = describe(db_, rc);
        *code = sqlite3_extended_errcode(db_);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

// Leaves rd_ and find_ either both set or both null, so a failed try can simply be repeated by the
// next find or best. Read-only mode does not create a missing file, and preparing the query fails
// while there is no players table.
void RatingsStore::openReader() {
    if (rd_) return;
    if (sqlite3_open_v2(path_.c_str(), &rd_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(rd_, "SELECT nick, rating, games FROM players WHERE id = ?", -1, &find_, nullptr) !=
            SQLITE_OK) {
        if (find_) sqlite3_finalize(find_);
        find_ = nullptr;
        sqlite3_close(rd_);
        rd_ = nullptr;
    }
}

void RatingsStore::closeReader() {
    if (find_) sqlite3_finalize(find_);
    find_ = nullptr;
    if (rd_) sqlite3_close(rd_);
    rd_ = nullptr;
}

// Sees committed rows only; one still queued or held is not found here, and Ratings has it in
// memory. False also covers a database that cannot be read.
bool RatingsStore::find(const std::string& id, Row* out) {
    if (!find_) openReader();
    if (!find_) return false;
    sqlite3_bind_text(find_, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(find_) == SQLITE_ROW;
    if (found) {
        out->id = id;
        const auto* nick = reinterpret_cast<const char*>(sqlite3_column_text(find_, 0));
        out->nick = nick ? std::string(nick, static_cast<size_t>(sqlite3_column_bytes(find_, 0))) : std::string();
        out->rating = sqlite3_column_int(find_, 1);
        out->games = sqlite3_column_int(find_, 2);
    }
    // Ends the read, so the next call sees newer commits and the log is not held back by an old
    // snapshot.
    sqlite3_reset(find_);
    return found;
}

// Hands over players with at least one game, best first, until the callback returns false. INDEXED
// BY makes the query fail rather than sort the whole table should the index not fit, and the order
// matches Ratings::Rank, which top relies on to merge.
void RatingsStore::best(const std::function<bool(Row&&)>& each) {
    if (!rd_) openReader();
    if (!rd_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(rd_,
                           "SELECT id, nick, rating, games FROM players INDEXED BY ranked WHERE games > 0 "
                           "ORDER BY rating DESC, nick, id",
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r;
            const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto* nick = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (id) r.id.assign(id, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            if (nick) r.nick.assign(nick, static_cast<size_t>(sqlite3_column_bytes(st, 1)));
            r.rating = sqlite3_column_int(st, 2);
            r.games = sqlite3_column_int(st, 3);
            if (!each(std::move(r))) break;
        }
    }
    sqlite3_finalize(st);
}

RatingsStore::Opened RatingsStore::open() {
    std::error_code ec;
    if (fs::is_directory(path_, ec)) {
        folder_ = true;
        log_.line("ratings: " + path_ + " is a folder, not a ratings database; ratings are kept in memory only");
        return Opened::folder;
    }
    // An empty file counts as new, as SQLite would fill it like a missing one.
    const bool existed = fs::exists(path_, ec) && fs::file_size(path_, ec) > 0;
    std::string error;
    int code = 0;
    if (openFile(&error, &code) && probe(&error, &code)) {
        openReader();
        return existed ? Opened::ok : Opened::fresh;
    }
    if (isDamage(code)) {
        closeFile();
        if (keepAside(error) && openFile(&error, &code)) {
            count_ = 0;
            openReader();
            return Opened::keptAside;
        }
    }
    // Not damaged as far as anyone can tell, only out of reach now: what can be read is read as
    // it is asked for, and writing is tried again later.
    closeFile();
    if (existed) openReader();
    log_.line("ratings: cannot open " + path_ + " (" + error +
              "); ratings are kept in memory and written there once it can be");
    std::lock_guard<std::mutex> lk(mu_);
    // The writer therefore begins with a retry, and push puts rows into held_ from the start.
    failing_ = true;
    return Opened::memoryOnly;
}

// The damaged file and its log, for a human to look at; the server goes on with a new one.
bool RatingsStore::keepAside(const std::string& why) {
    for (int k = 1; k <= 9; ++k) {
        const std::string name = path_ + ".bad" + (k > 1 ? std::to_string(k) : "");
        std::error_code ec;
        // Names already taken are passed over, so an earlier damaged file is not overwritten: .bad
        // first, then .bad2 up to .bad9.
        if (fs::exists(name, ec)) continue;
        fs::rename(path_, name, ec);
        if (ec) {
            log_.line("ratings: " + path_ + " is damaged (" + why + ") and could not be kept aside (" +
                      ec.message() + ")");
            return false;
        }
        std::error_code ignored;
        // The write-ahead log belongs to the damaged file and moves with it, so the fresh database
        // does not start beside a foreign log. The -shm file is only an index of that log, which
        // SQLite can rebuild.
        if (fs::exists(path_ + "-wal", ignored)) fs::rename(path_ + "-wal", name + "-wal", ignored);
        fs::remove(path_ + "-shm", ignored);
        log_.line("ratings: " + path_ + " is damaged (" + why + "), kept as " + name +
                  "; starting on a fresh database");
        return true;
    }
    log_.line("ratings: " + path_ + " is damaged (" + why + ") and " + path_ +
              ".bad to .bad9 are all taken; it is left as it is");
    return false;
}

// Rows and note go in as one transaction, so the note is never there without the rows. The note is
// written even for an empty list, which keeps the same file from being taken in again. Uses db_
// without a lock, so it must run before start.
bool RatingsStore::importRows(const std::vector<Row>& rows, const std::string& note) {
    if (!db_) return false;
    std::string error;
    bool ok = exec("BEGIN IMMEDIATE", &error);
    if (ok) {
        sqlite3_stmt* st = nullptr;
        // The database's own rows win over an older file's.
        ok = sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO players(id, nick, rating, games) VALUES(?, ?, ?, ?)",
                                -1, &st, nullptr) == SQLITE_OK;
        for (size_t i = 0; ok && i < rows.size(); ++i) {
            const Row& r = rows[i];
            sqlite3_bind_text(st, 1, r.id.data(), static_cast<int>(r.id.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, r.nick.data(), static_cast<int>(r.nick.size()), SQLITE_STATIC);
            sqlite3_bind_int(st, 3, r.rating);
            sqlite3_bind_int(st, 4, r.games);
            ok = sqlite3_step(st) == SQLITE_DONE;
            if (ok) count_ += static_cast<size_t>(sqlite3_changes(db_));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (ok) {
            ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES('imported', ?)", -1, &st,
                                    nullptr) == SQLITE_OK;
            if (ok) {
                sqlite3_bind_text(st, 1, note.data(), static_cast<int>(note.size()), SQLITE_STATIC);
                ok = sqlite3_step(st) == SQLITE_DONE;
            }
            sqlite3_finalize(st);
        }
        if (!ok) error = sqlite3_errmsg(db_);
        ok = ok && exec("COMMIT", &error);
        if (!ok) exec("ROLLBACK");
    }
    if (!ok) log_.line("ratings: the import into " + path_ + " failed (" + error + ")");
    imported_ = ok;
    return ok;
}

// Writes all rows or none. Each row sets the player's full values rather than a difference, so
// writing the same batch again after a failure does no harm. A null db_ is opened here, which is
// how a database that was out of reach at the start is picked up later.
bool RatingsStore::writeRows(const std::vector<Row>& rows, std::string* error) {
    int code = 0;
    if (!db_ && !openFile(error, &code)) return false;
    // exchange takes the request once and leaves 0, meaning none. With 12 pages in the file a cap
    // of 3 sets the limit to 15; a negative cap sets the large constant instead. The limit belongs
    // to a connection, so it has to be set on db_ itself.
    if (const int cap = pageCap_.exchange(0); cap != 0) {
        sqlite3_stmt* st = nullptr;
        int pages = 0;
        if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            pages = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        const std::string sql = "PRAGMA max_page_count=" +
                                std::to_string(cap > 0 ? pages + cap : 1073741823);
        exec(sql.c_str());
    }
    if (!upsert_ && sqlite3_prepare_v2(db_,
                                       "INSERT INTO players(id, nick, rating, games) VALUES(?, ?, ?, ?) "
                                       "ON CONFLICT(id) DO UPDATE SET nick = excluded.nick, "
                                       "rating = excluded.rating, games = excluded.games",
                                       -1, &upsert_, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        upsert_ = nullptr;
        closeFile();  // opened again on the next try
        return false;
    }
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    for (const Row& r : rows) {
        sqlite3_bind_text(upsert_, 1, r.id.data(), static_cast<int>(r.id.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, r.nick.data(), static_cast<int>(r.nick.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, r.rating);
        sqlite3_bind_int(upsert_, 4, r.games);
        const int rc = sqlite3_step(upsert_);
        // Reset before the result is checked, so the statement is idle for the ROLLBACK and ready
        // for the next row.
        sqlite3_reset(upsert_);
        if (rc != SQLITE_DONE) {
            *error = sqlite3_errmsg(db_);
            exec("ROLLBACK");
            return false;
        }
    }
    if (!exec("COMMIT", error)) {
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
        exec("ROLLBACK");
        return false;
    }
    return true;
}

void RatingsStore::start() {
    if (folder_ || writer_.joinable()) return;
    writer_ = std::thread([this] { run(); });
}

// Never waits for the disk. During an outage a newer row replaces the player's older one in held_,
// so memory grows with the number of players and not of games. The wake-up does not shorten the
// wait between retries, which ends early only for stop_ or retryNow_.
void RatingsStore::push(std::vector<Row> rows) {
    if (folder_ || rows.empty()) return;
    {
        std::lock_guard<std::mutex> lk(mu_);
        if (failing_) {
            for (Row& r : rows) held_[r.id] = std::move(r);
        } else {
            queue_.push_back(std::move(rows));
        }
    }
    wake_.notify_all();
    report();
}

void RatingsStore::note(std::string line) {
    notes_.push_back(std::move(line));  // mu_ held
}

void RatingsStore::report() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lk(mu_);
        // Swapped out under the lock and printed after it, so slow logging does not hold up the
        // writer.
        lines.swap(notes_);
    }
    for (const auto& l : lines) log_.line(l);
}

// Works in two states. Normally it sleeps until a batch arrives and writes it; while failing_ it
// sleeps up to retryMs_ and then writes all of held_ as one batch. Stopping while failing still
// gets one last try.
void RatingsStore::run() {
    std::unique_lock<std::mutex> lk(mu_);
    for (;;) {
        if (failing_) {
            wake_.wait_for(lk, std::chrono::milliseconds(retryMs_), [&] { return stop_ || retryNow_; });
            retryNow_ = false;
            for (auto& rows : queue_)
                for (Row& r : rows) held_[r.id] = std::move(r);
            queue_.clear();
            std::vector<Row> all;
            all.reserve(held_.size());
            for (const auto& [id, r] : held_) all.push_back(r);
            busy_ = true;
            lk.unlock();
            std::string error;
            const bool ok = all.empty() || writeRows(all, &error);
            lk.lock();
            busy_ = false;
            tried_ = true;
            if (ok) {
                failing_ = false;
                held_.clear();
                note("ratings: " + path_ + " written again, " + std::to_string(all.size()) + " players caught up");
            }
            done_.notify_all();
            if (stop_) return;
            continue;
        }
        wake_.wait(lk, [&] { return stop_ || !queue_.empty(); });
        // Tests the queue and not stop_, so batches still waiting at shutdown are written first.
        if (queue_.empty()) return;  // stopping with nothing left
        std::vector<Row> rows = std::move(queue_.front());
        queue_.pop_front();
        // Tells flush that a batch is under way, since it is no longer in queue_ while the lock is
        // released.
        busy_ = true;
        lk.unlock();
        std::string error;
        const bool ok = writeRows(rows, &error);
        lk.lock();
        busy_ = false;
        tried_ = true;
        if (!ok) {
            failing_ = true;
            // The failed batch goes in first and the later ones in their order, so the newest row
            // wins: 1616 in this batch and 1631 in a later one leave 1631 in held_.
            for (Row& r : rows) held_[r.id] = std::move(r);
            for (auto& later : queue_)
                for (Row& r : later) held_[r.id] = std::move(r);
            queue_.clear();
            // Noted when an outage begins, not at each retry. For 5000 ms the text is 5.000000 cut
            // to 5.0.
            note("ratings: cannot write " + path_ + " (" + error + "); ratings are kept in memory, tried again every " +
                 std::to_string(retryMs_ / 1000.0).substr(0, 3) + " s");
        }
        done_.notify_all();
    }
}

// Waits until the queue is empty and no write is under way, or until writing fails, so a broken
// disk cannot block it for good. In an outage it first wakes the writer for a retry and waits for
// tried_. Without a writer thread it answers from the present state.
bool RatingsStore::flush() {
    bool ok = true;
    {
        std::unique_lock<std::mutex> lk(mu_);
        if (!writer_.joinable()) {
            ok = !failing_ && queue_.empty();
        } else {
            if (failing_) {
                // One more try at once rather than at the next retry.
                tried_ = false;
                retryNow_ = true;
                wake_.notify_all();
                done_.wait(lk, [&] { return tried_ && !busy_; });
            }
            done_.wait(lk, [&] { return (queue_.empty() && !busy_) || failing_; });
            ok = !failing_;
        }
    }
    // report locks mu_ itself, so the block above has to end first or this thread would block on
    // its own lock.
    report();
    return ok;
}

// Adds queued batches, not their rows, to held players: two batches of three rows count as 2. A
// batch the writer has already taken is in neither.
size_t RatingsStore::waiting() const {
    std::lock_guard<std::mutex> lk(mu_);
    return queue_.size() + held_.size();
}

// Only leaves the request; the next writeRows applies it on the writer's connection, and 0 changes
// nothing.
void RatingsStore::capPagesForTest(int pages) {
    pageCap_ = pages;
}

}  // namespace ch
