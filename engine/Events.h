#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ch {

struct TouchEvent {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;
    int id = 0;
};

struct KeyEvent {
    enum class Phase { Down, Up };
    std::string keyName;  // "buttonA", "escape", "space", "back", "up", "u", ...
    Phase phase = Phase::Down;
};

struct AxisEvent {
    int axis = 0;        // 1: left stick x, 2: left stick y, ...
    double value = 0;    // -1..1
};

struct MouseEvent {
    double x = 0, y = 0;
    bool isPrimaryButtonDown = false;
    bool isSecondaryButtonDown = false;
    double wheel = 0;  // wheel notches turned with this event: up (away from the player) positive
};

struct ResizeEvent {
    int width = 0, height = 0;
};

struct SystemEvent {
    enum class Type { ApplicationStart, ApplicationSuspend, ApplicationResume, ApplicationExit };
    Type type = Type::ApplicationStart;
};

struct FrameEvent {
    int64_t time = 0;  // ms of the engine clock
    int64_t frame = 0;
};

// RAII handle of one registered listener: when it goes (or remove() is called), the handler
// never runs again, even in the middle of a dispatch.
class Listener {
public:
    Listener() = default;
    explicit Listener(std::shared_ptr<bool> active) : active_(std::move(active)) {}
    Listener(Listener&& o) noexcept = default;
    Listener& operator=(Listener&& o) noexcept {
        if (this != &o) {
            remove();
            active_ = std::move(o.active_);
        }
        return *this;
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { remove(); }
    void remove() {
        if (active_) *active_ = false;
        active_.reset();
    }
    bool active() const { return active_ && *active_; }

private:
    std::shared_ptr<bool> active_;
};

// Handlers of one event type, in registration order.
template <class E>
class EventHub {
public:
    [[nodiscard]] Listener add(std::function<void(const E&)> fn) {
        auto flag = std::make_shared<bool>(true);
        slots_.push_back(Slot{flag, std::make_shared<std::function<void(const E&)>>(std::move(fn))});
        return Listener(flag);
    }
    void dispatch(const E& e) {
        // A snapshot: handlers added during dispatch wait for the next event, removed ones stop now.
        auto snapshot = slots_;
        for (auto& s : snapshot)
            if (*s.active) (*s.fn)(e);
        prune();
    }
    size_t size() {
        prune();
        return slots_.size();
    }

private:
    struct Slot {
        std::shared_ptr<bool> active;
        std::shared_ptr<std::function<void(const E&)>> fn;
    };
    void prune() {
        std::erase_if(slots_, [](const Slot& s) { return !*s.active; });
    }
    std::vector<Slot> slots_;
};

}  // namespace ch
