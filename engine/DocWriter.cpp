/*
 * Queues whole-file writes by path and carries them out one at a time on a background thread.
 * write() puts the job in queued_ and its path in order_, both under m_; run() takes the oldest
 * path and leaves the matching callback in outcomes_. Those callbacks run on whichever thread
 * calls report(), wait() or the destructor.
 */
#include "engine/DocWriter.h"

namespace ch {

DocWriter::DocWriter(WriteFn write) : writeFn_(std::move(write)) {}

DocWriter::~DocWriter() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    work_.notify_all();
    // The thread empties the queue before it ends.
    if (thread_.joinable()) thread_.join();
    report();
}

void DocWriter::write(const std::string& path, std::string data, Failed onFail, Written onWritten) {
    {
        std::lock_guard<std::mutex> lock(m_);
        auto it = queued_.find(path);
        if (it != queued_.end()) {
            // The path keeps its old place in order_, so it stands there once and run() finds its
            // job with at().
            it->second = Job{std::move(data), std::move(onFail), std::move(onWritten)};
        } else {
            queued_.emplace(path, Job{std::move(data), std::move(onFail), std::move(onWritten)});
            order_.push_back(path);
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    work_.notify_one();
}

void DocWriter::run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        work_.wait(lock, [this] { return stop_ || !order_.empty(); });
        if (order_.empty()) return;  // stopping, and every write is done
        const std::string path = std::move(order_.front());
        order_.pop_front();
        Job job = std::move(queued_.at(path));
        queued_.erase(path);
        // Set before the lock goes, so idleLocked() stays false although the job has left queued_.
        // Unlocked, write() can queue more meanwhile, even for this path.
        writing_ = true;
        lock.unlock();
        std::string error;
        const bool ok = writeFn_(path, job.data, &error);
        lock.lock();
        writing_ = false;
        if (!ok && job.onFail)
            outcomes_.push_back([fn = std::move(job.onFail), error = std::move(error)] { fn(error); });
        if (ok && job.onWritten) outcomes_.push_back(std::move(job.onWritten));
        if (idleLocked()) done_.notify_all();
    }
}

void DocWriter::wait() {
    {
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [this] { return idleLocked(); });
    }
    report();
}

void DocWriter::report() {
    // Swapped out under the lock and run without it, so a callback may call write() again without
    // deadlock.
    std::vector<std::function<void()>> outcomes;
    {
        std::lock_guard<std::mutex> lock(m_);
        outcomes.swap(outcomes_);
    }
    for (auto& fn : outcomes) fn();
}

bool DocWriter::idle() {
    std::lock_guard<std::mutex> lock(m_);
    return idleLocked();
}

}  // namespace ch
