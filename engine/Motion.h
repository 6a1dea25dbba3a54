#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Display.h"
#include "engine/Events.h"

namespace ch {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad };
double applyEase(Ease e, double t);

// Target values of a tween; unset members are left alone.
struct TweenProps {
    std::optional<double> x, y, xScale, yScale, alpha, rotation, width, height;
};

struct TweenOptions {
    double time = 500;
    double delay = 0;
    Ease ease = Ease::Linear;
    std::function<void()> onComplete;
};

// Cancel handle of a tween or timer. Copies share it; dropping it does not cancel.
class Cancel {
public:
    Cancel() = default;
    explicit Cancel(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    void cancel() {
        if (alive_) *alive_ = false;
    }
    bool pending() const { return alive_ && *alive_; }

private:
    std::shared_ptr<bool> alive_;
};

// Tweens and one-shot timers on the engine clock, updated once per frame.
class Motion {
public:
    Cancel tween(const DisplayPtr& target, const TweenProps& to, TweenOptions opts, int64_t now);
    Cancel after(double ms, std::function<void()> fn, int64_t now);
    // Cancels every tween of the target (its onComplete never runs).
    void cancelTweens(const DisplayObject* target);
    void update(int64_t now);
    size_t tweenCount() const { return tweens_.size(); }
    size_t timerCount() const { return timers_.size(); }

private:
    struct Tween {
        std::weak_ptr<DisplayObject> target;
        const DisplayObject* raw = nullptr;
        TweenProps to, from;
        TweenOptions opts;
        int64_t startAt = 0;
        bool started = false;
        std::shared_ptr<bool> alive;
    };
    struct Timer {
        int64_t due = 0;
        uint64_t seq = 0;
        std::function<void()> fn;
        std::shared_ptr<bool> alive;
    };
    static void applyProps(DisplayObject& o, const TweenProps& from, const TweenProps& to, double k);
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Timer>> timers_;
    uint64_t seq_ = 0;
};

}  // namespace ch
