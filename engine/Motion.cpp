/*
 * Runs tweens and one-shot timers from a clock value passed in by the caller. tween and after only
 * queue work and return a handle that shares an alive flag with the entry; update does the rest.
 * Cancelling clears the flag, and update removes the entry later, so cancelling from inside a
 * callback is possible. Timers fire before tweens, so a tween started by a timer can take its
 * first step in the same update.
 */
#include "engine/Motion.h"

#include <algorithm>

namespace ch {

// Halfway, OutQuad gives 0.75 and InQuad 0.25. The two halves of InOutQuad meet at 0.5, so there
// is no jump.
double applyEase(Ease e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

Cancel Motion::tween(const DisplayPtr& target, const TweenProps& to, TweenOptions opts, int64_t now) {
    auto tw = std::make_shared<Tween>();
    // The weak pointer lets the object die during its tween; the raw address beside it serves only
    // for comparison in cancelTweens.
    tw->target = target;
    tw->raw = target.get();
    tw->to = to;
    tw->opts = std::move(opts);
    tw->startAt = now + int64_t(tw->opts.delay);
    tw->alive = std::make_shared<bool>(true);
    tweens_.push_back(tw);
    return Cancel(tw->alive);
}

Cancel Motion::after(double ms, std::function<void()> fn, int64_t now) {
    auto t = std::make_shared<Timer>();
    // A negative delay counts as 0, and the fraction of a millisecond is cut off.
    t->due = now + int64_t(std::max(0.0, ms));
    t->seq = seq_++;
    t->fn = std::move(fn);
    t->alive = std::make_shared<bool>(true);
    timers_.push_back(t);
    return Cancel(t->alive);
}

// Clears the flags without erasing, so tweenCount still includes these tweens until the next
// update.
void Motion::cancelTweens(const DisplayObject* target) {
    for (auto& t : tweens_)
        if (t->raw == target) *t->alive = false;
}

// from must hold each member that to holds, because it is read without a test; update fills all
// eight.
void Motion::applyProps(DisplayObject& o, const TweenProps& from, const TweenProps& to, double k) {
    auto lerp = [k](double a, double b) { return a + (b - a) * k; };
    if (to.x) o.x = lerp(*from.x, *to.x);
    if (to.y) o.y = lerp(*from.y, *to.y);
    if (to.xScale) o.xScale = lerp(*from.xScale, *to.xScale);
    if (to.yScale) o.yScale = lerp(*from.yScale, *to.yScale);
    if (to.alpha) o.alpha = lerp(*from.alpha, *to.alpha);
    if (to.rotation) o.rotation = lerp(*from.rotation, *to.rotation);
    if (to.width || to.height) {
        // Width and height act on rectangles and images; on other objects they change nothing.
        if (auto* r = dynamic_cast<Rect*>(&o)) {
            if (to.width) r->w = lerp(*from.width, *to.width);
            if (to.height) r->h = lerp(*from.height, *to.height);
        } else if (auto* im = dynamic_cast<Image*>(&o)) {
            if (to.width) im->w = lerp(*from.width, *to.width);
            if (to.height) im->h = lerp(*from.height, *to.height);
        }
    }
}

void Motion::update(int64_t now) {
    // Timers first, due order, then creation order; ones added while firing wait for a later frame.
    {
        // Callbacks may add timers, which can move the vector's storage, so the due ones are
        // collected first.
        std::vector<std::shared_ptr<Timer>> due;
        for (auto& t : timers_)
            if (*t->alive && t->due <= now) due.push_back(t);
        std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
            return a->due != b->due ? a->due < b->due : a->seq < b->seq;
        });
        for (auto& t : due) {
            // A callback earlier in this loop may have cancelled this timer.
            if (!*t->alive) continue;
            *t->alive = false;
            auto fn = std::move(t->fn);
            if (fn) fn();
        }
        std::erase_if(timers_, [](auto& t) { return !*t->alive; });
    }
    // Tweens in creation order; completions run after the final value is set.
    auto snapshot = tweens_;
    // The copied list lets a completion start new tweens during the loop; those wait for the next
    // update.
    for (auto& tw : snapshot) {
        if (!*tw->alive) continue;
        auto target = tw->target.lock();
        if (!target) {  // the object is gone: end quietly
            *tw->alive = false;
            continue;
        }
        if (now < tw->startAt) continue;
        // Start values are read after the delay, not in tween(). An object moved from 0 to 50
        // during the delay starts from 50.
        if (!tw->started) {
            tw->started = true;
            DisplayObject& o = *target;
            double w = 0, h = 0;
            if (auto* r = dynamic_cast<Rect*>(&o)) { w = r->w; h = r->h; }
            else if (auto* im = dynamic_cast<Image*>(&o)) { w = im->w; h = im->h; }
            tw->from = TweenProps{o.x, o.y, o.xScale, o.yScale, o.alpha, o.rotation, w, h};
        }
        // With time 500 and startAt 1000, now 1125 gives 0.25. A time of 0 or less jumps straight
        // to the end.
        const double t = tw->opts.time <= 0 ? 1.0 : double(now - tw->startAt) / tw->opts.time;
        applyProps(*target, tw->from, tw->to, applyEase(tw->opts.ease, std::min(1.0, t)));
        if (t >= 1.0) {
            *tw->alive = false;
            auto done = std::move(tw->opts.onComplete);
            if (done) done();
        }
    }
    std::erase_if(tweens_, [](auto& t) { return !*t->alive; });
}

}  // namespace ch
