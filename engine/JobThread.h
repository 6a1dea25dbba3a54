#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace ch {

// One thread that runs jobs in turn beside the frames, started with the first job; the
// destructor waits for those given.
class JobThread {
  public:
    JobThread() = default;
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;
    std::shared_future<void> run(std::function<void()> job);

  private:
    void work();
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::packaged_task<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace ch
