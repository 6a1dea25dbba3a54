#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace ch {

// A rectangle of ARGB pixels at another size (sw x sh to dw x dh), mirrored by `flip`
// (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), pixel for pixel as the software renderer's nearest
// scaling gives it: each pixel's centre, in 16.16 steps, picks its source pixel. `src` is the
// rectangle's first pixel; pitches are in bytes.
void scaleNearest(const uint32_t* src, int srcPitch, int sw, int sh, uint32_t* dst, int dstPitch, int dw, int dh,
                  int flip);

// One thread that makes the big scaled copies beside the frames, so a frame only takes them
// when they are done. Jobs run in turn; the destructor waits for those given.
class CopyWorker {
  public:
    CopyWorker() = default;
    ~CopyWorker();
    CopyWorker(const CopyWorker&) = delete;
    CopyWorker& operator=(const CopyWorker&) = delete;
    std::shared_future<void> run(std::function<void()> job);

  private:
    void work();
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::packaged_task<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;  // started with the first job
};

}  // namespace ch
