#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ch {

// Writes whole files on one thread of its own, so a save that waits for the disk never holds up
// a frame. A write queued for a file that already has one waiting replaces it: the file ends up
// with the last data given. Whoever reads a file it writes waits first (wait()), so nothing is
// read stale; the destructor waits too, so no write is lost at shutdown.
class DocWriter {
  public:
    // Called on the thread that calls report() or wait(), never on the writer's own.
    using Failed = std::function<void(const std::string& error)>;
    using Written = std::function<void()>;  // the data is on the disk
    // The write itself: false with the reason in *error. Tests give a fake.
    using WriteFn = std::function<bool(const std::string& path, const std::string& data, std::string* error)>;

    explicit DocWriter(WriteFn write);
    ~DocWriter();
    DocWriter(const DocWriter&) = delete;
    DocWriter& operator=(const DocWriter&) = delete;

    // A write replaced by a newer one before it started reports neither way.
    void write(const std::string& path, std::string data, Failed onFail = {}, Written onWritten = {});
    // Until nothing is queued or being written; then reports the failures.
    void wait();
    // The outcomes of finished writes, reported now; never waits for the disk.
    void report();
    // Nothing queued or being written.
    bool idle();

  private:
    struct Job {
        std::string data;
        Failed onFail;
        Written onWritten;
    };
    void run();
    bool idleLocked() const { return queued_.empty() && !writing_; }

    WriteFn writeFn_;
    std::mutex m_;
    std::condition_variable work_, done_;
    std::deque<std::string> order_;  // paths, oldest first
    std::unordered_map<std::string, Job> queued_;
    bool writing_ = false;
    bool stop_ = false;
    std::vector<std::function<void()>> outcomes_;  // reports of finished writes, in order
    std::thread thread_;  // started by the first write
};

}  // namespace ch
