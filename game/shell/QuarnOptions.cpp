/*
 * Runs a pop-out menu: a toggle button at the group's origin, a column of buttons that fades in
 * and out with it, and a row beside it that stays shown. ini() must come first, because place()
 * uses its direction, base and toggle radius to position later buttons. The buttons go into list_,
 * which touch() searches for the one under the pointer; on release it runs that button's callback,
 * and the toggle's callback is switchOpen(). opened_ ties the parts together: it decides which way
 * the column fades and whether a newly added column button starts visible.
 */
#include "game/shell/QuarnOptions.h"

#include <algorithm>

#include "game/rules/Helpers.h"
#include "game/shell/Main.h"

namespace ch {

QuarnOptions::QuarnOptions(Main& m) : m_(m), scope_(m.engine) {}

std::shared_ptr<QuarnOptions> QuarnOptions::create(Main& m) {
    m.log.line("quarnOptions 1.6");
    auto q = std::make_shared<QuarnOptions>(m);
    q->name = "quarnOptions";
    q->bgLayer_ = m.engine.newGroup(q.get());
    // The dimming sits on the layer because fade() drives the bar's own alpha up to 1.
    q->bgLayer_->alpha = 0.3;
    q->start();
    return q;
}

QuarnOptions::ButtonPtr QuarnOptions::make(const std::string& caption, const std::string& def,
                                           const std::string& over) {
    auto b = std::make_shared<Button>();
    b->caption = caption;
    b->name = caption;
    b->def = m_.engine.newImage(def, b.get());
    b->over = m_.engine.newImage(over.empty() ? def : over, b.get());
    b->over->additive = true;
    b->over->alpha = 0.3;
    b->over->isVisible = false;
    // The touch area is the largest circle inside the picture: 80 by 60 gives r = 30 and rr = 900,
    // the square that touch() compares against without taking a root.
    b->r = std::min(b->def->width() / 2, b->def->height() / 2);
    b->rr = b->r * b->r;
    return b;
}

void QuarnOptions::place(const ButtonPtr& b, bool ext) {
    // Read before the push, n counts the earlier entries of both kinds and the toggle. The first
    // button after ini() has n = 1, so with base 0 and direction 1 it lands at y = -86 in the
    // column.
    const int n = int(list_.size());
    insert(b);
    list_.push_back(b);
    if (ext) {
        b->super = true;
        // ext_ rises before use, leaving the origin to the toggle: with a toggle radius of 40 the
        // first button lands at x = 80, the second at 160.
        b->x = 2 * (toggle_ ? toggle_->r : b->r) * (++ext_);
        b->y = 0;
    } else {
        b->x = 0;
        b->y = (-base_ - n * 86.0) * direction_;
        b->isVisible = opened_;
    }
}

void QuarnOptions::ini(const std::string& caption, const std::string& closedPicture, const std::string& openPicture,
                       int direction, double base) {
    direction_ = direction;
    base_ = base;
    toggle_ = make(caption, closedPicture, closedPicture);
    toggle_->isToggle = true;
    // Keeps the toggle out of the fades, so it can still be pressed while the menu is closed.
    toggle_->super = true;
    toggle_->def2 = m_.engine.newImage(openPicture, toggle_.get());
    toggle_->over2 = m_.engine.newImage(openPicture, toggle_.get());
    toggle_->over2->additive = true;
    toggle_->over2->alpha = 0.3;
    toggle_->def2->isVisible = toggle_->over2->isVisible = false;
    toggle_->callback = [this] { switchOpen(); };
    insert(toggle_);
    list_.push_back(toggle_);
}

QuarnOptions::ButtonPtr QuarnOptions::addButton(const std::string& caption, const std::string& picture,
                                                const std::string&, std::function<void()> callback) {
    auto b = make(caption, picture, picture);
    b->callback = std::move(callback);
    place(b, false);
    return b;
}

void QuarnOptions::showSwitchState(Button& b) {
    // state counts from 1 and is clamped to the pictures: state 5 with two pictures gives i = 1,
    // the last. Without pictures i is 0 and the present images stay.
    const int i = std::clamp(b.state, 1, int(std::max<size_t>(1, b.pictures.size()))) - 1;
    if (i < int(b.pictures.size())) {
        auto def = m_.engine.newImage(b.pictures[i].first);
        auto over = m_.engine.newImage(b.pictures[i].second);
        over->additive = true;
        over->alpha = 0.3;
        // Carries the highlight over, so a switch pressed under the pointer stays lit when its
        // pictures change.
        over->isVisible = b.over && b.over->isVisible;
        if (b.def) b.def->removeSelf();
        if (b.over) b.over->removeSelf();
        b.def = def;
        b.over = over;
        b.insert(def);
        b.insert(over);
    }
    if (i < int(b.captions.size())) b.caption = b.captions[i];
}

QuarnOptions::ButtonPtr QuarnOptions::makeSwitch(const std::vector<std::string>& captions,
                                                 const std::vector<std::pair<std::string, std::string>>& pictures,
                                                 std::function<void()> callbackAfter, std::function<int()> valuecheck) {
    const int state = (valuecheck ? valuecheck() : 0) + 1;
    const int i = std::clamp(state, 1, int(std::max<size_t>(1, pictures.size()))) - 1;
    auto b = make(i < int(captions.size()) ? captions[i] : "", pictures.empty() ? "" : pictures[i].first,
                  pictures.empty() ? "" : pictures[i].second);
    b->captions = captions;
    b->pictures = pictures;
    b->state = state;
    b->valuecheck = std::move(valuecheck);
    b->after = std::move(callbackAfter);
    // The callback is stored in the button itself; capturing the shared pointer there would form a
    // cycle and the button would never be freed.
    Button* raw = b.get();
    b->callback = [this, raw] {
        // Runs before valuecheck() so that a value it changes is the one read back. A result of 1
        // then gives state 2, the second picture.
        if (raw->after) raw->after();
        raw->state = (raw->valuecheck ? raw->valuecheck() : 0) + 1;
        showSwitchState(*raw);
    };
    return b;
}

QuarnOptions::ButtonPtr QuarnOptions::addSwitch(const std::vector<std::string>& captions,
                                                const std::vector<std::pair<std::string, std::string>>& pictures,
                                                std::function<void()> callbackAfter, std::function<int()> valuecheck) {
    auto b = makeSwitch(captions, pictures, std::move(callbackAfter), std::move(valuecheck));
    place(b, false);
    return b;
}

QuarnOptions::ButtonPtr QuarnOptions::addExtButton(const std::string& caption, const std::string& picture1,
                                                   const std::string& picture2, std::function<void()> callback) {
    auto b = make(caption, picture1, picture2);
    b->callback = std::move(callback);
    place(b, true);
    return b;
}

QuarnOptions::ButtonPtr QuarnOptions::addExtSwitch(const std::vector<std::string>& captions,
                                                   const std::vector<std::pair<std::string, std::string>>& pictures,
                                                   std::function<void()> callbackAfter,
                                                   std::function<int()> valuecheck) {
    auto b = makeSwitch(captions, pictures, std::move(callbackAfter), std::move(valuecheck));
    place(b, true);
    return b;
}

void QuarnOptions::fade(const DisplayPtr& o, bool in) {
    // A fade still running the other way would fight over alpha, and a late fade-out could hide an
    // object just shown.
    m_.engine.motion.cancelTweens(o.get());
    if (in) {
        o->isVisible = true;
        o->alpha = 0;
        scope_.tween(o, TweenProps{.alpha = 1}, TweenOptions{.time = kFade});
    } else {
        o->alpha = 1;
        // Held weakly so a pending fade doesn't keep a removed object alive.
        std::weak_ptr<DisplayObject> w = o;
        scope_.tween(o, TweenProps{.alpha = 0}, TweenOptions{.time = kFade, .onComplete = [w] {
                                                                  if (auto p = w.lock()) p->isVisible = false;
                                                              }});
    }
}

void QuarnOptions::switchOpen() {
    opened_ = !opened_;
    for (auto& b : list_)
        if (!b->super) fade(b, opened_);
    if (act_) act_(opened_);
    // Made at the first opening and then kept, so its length reflects the column buttons present
    // at that moment.
    if (!bg_ && opened_) {
        // Spans the toggle and every column button.
        int n = 0;
        for (auto& b : list_)
            if (!b->super) ++n;
        const double span = base_ + n * 86.0 + 100;
        // With base 0, direction 1 and three column buttons, span is 358 and the centre -129: the
        // bar runs from y = 50 to -308, 50 past a last button at -258.
        bg_ = m_.engine.newRoundedRect(0, -direction_ * (span / 2 - 50), 100, span, 49, bgLayer_.get());
        bg_->setFillColor(0, 0, 0);
    }
    if (bg_) fade(bg_, opened_);
    if (toggle_) {
        toggle_->def->isVisible = !opened_;
        toggle_->def2->isVisible = opened_;
    }
}

void QuarnOptions::close() {
    if (opened_) switchOpen();
}

// A radius, not a full width; 50 stands in when no button currently has that caption.
double QuarnOptions::get_size() const {
    for (auto& b : list_)
        if (b->caption == "options") return b->r;
    return 50;
}

void QuarnOptions::start() {
    touch_ = m_.engine.touches.add([this](const TouchEvent& e) { touch(e); });
}

void QuarnOptions::stop() { touch_.remove(); }

void QuarnOptions::touch(const TouchEvent& e) {
    double lx, ly;
    if (!contentToLocal(e.x, e.y, lx, ly)) return;
    ButtonPtr hit;
    for (auto& b : list_) {
        if (!b->isVisible || b->alpha <= 0) continue;
        if (getDD(b->x, b->y, lx, ly) < b->rr) hit = b;  // the last in list order wins
    }
    auto showOver = [&](Button& b, bool on) {
        if (b.isToggle && opened_) {
            if (b.over2) b.over2->isVisible = on;
            if (b.over) b.over->isVisible = false;
        } else if (b.over) {
            b.over->isVisible = on;
        }
    };
    if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) {
        for (auto& b : list_) showOver(*b, b == hit);
        // Moving off a button adds nothing and leaves its hint up until the touch ends.
        if (hit) m_.addHint(hit->caption);
        return;
    }
    // The button under the pointer at release acts, even if the touch began elsewhere.
    if (hit && hit->callback) {
        m_.playSound("pack_click");
        auto keep = hit;
        keep->callback();
    }
    m_.removeHint();
    for (auto& b : list_) showOver(*b, false);
}

}  // namespace ch
