/*
 * Passes jobs through a mutex-guarded queue to one worker and gives each caller a future; the
 * worker ends only when stop_ is set and the queue is empty.
 */
#include "engine/JobThread.h"

namespace ch {

JobThread::~JobThread() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
}

std::shared_future<void> JobThread::run(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::shared_future<void> done = task.get_future().share();
    {
        std::lock_guard<std::mutex> lock(m_);
        jobs_.push_back(std::move(task));
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    }
    cv_.notify_one();
    return done;
}

void JobThread::work() {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, with every job done
            task = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so a job may queue another; what it throws goes into its
        // future.
        task();
    }
}

}  // namespace ch
