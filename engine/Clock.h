#pragma once
#include <cstdint>

namespace ch {

// Milliseconds since the application started. The window advances it from the real clock,
// the headless backend by a fixed step per frame.
class Clock {
public:
    int64_t now() const { return now_; }
    void set(int64_t ms) { now_ = ms; }
    void advance(int64_t ms) { now_ += ms; }

private:
    int64_t now_ = 0;
};

}  // namespace ch
