/*
 * Builds a modal question and funnels its inputs into a single answer. Both buttons, and on
 * console the keys, end in the same method, which shuts the listeners down before it calls back.
 * Without console, touch and mouse events only drive the buttons' hover state.
 */
#include "game/shell/WindowInfo.h"

#include "game/shell/Main.h"

namespace ch {

WindowInfo::WindowInfo(Main& m) : buttons(m, HintRule::Always), m_(m), scope_(m.engine) {}

std::shared_ptr<WindowInfo> WindowInfo::create(Main& m, const std::string& text,
                                               std::function<void(const std::string&)> callback) {
    auto w = std::make_shared<WindowInfo>(m);
    w->name = "WindowInfo";
    w->callback_ = std::move(callback);
    const double sg = m.scaleGraphics;
    const double cx = m._W / 2, cy = m._H / 2;
    auto dim = m.engine.newRect(cx, cy, m._W, m._H, w.get());
    dim->setFillColor(0, 0, 0);
    dim->alpha = 0.6;
    auto frame = m.engine.newImage("windows/image/window.png", w.get());
    frame->x = cx;
    frame->y = cy;
    frame->xScale = frame->yScale = 0.5 * sg;
    if (m.quarnText) {
        // The paragraph's origin is its top-left corner, so half its width of 190, that is 95, is
        // subtracted to centre it.
        auto para = m.quarnText->newText(text, 190 * sg, 11 * sg, false, true);
        para->x = cx - 95 * sg;
        para->y = cy - 40 * sg;
        para->name = "infoText";
        w->insert(para);
    }
    const bool console = m.options_console;
    const std::string cancelPic = console ? "windows/image/" + m.optionsBuild + "_btnA.png" : "windows/image/btnCancel.png";
    const std::string okPic = console ? "windows/image/" + m.optionsBuild + "_btnO.png" : "windows/image/btnOk.png";
    // The buttons' handlers hold the window weakly, so they do not keep it alive and do nothing
    // once it is gone.
    std::weak_ptr<WindowInfo> weak = w;
    auto cancel = newMenuButton(m, MenuButtonSpec{.act = "cancel", .x = cx - 65 * sg, .y = cy + 25 * sg,
                                                  .picture = cancelPic, .scale = 0.5 * sg},
                                w.get());
    auto ok = newMenuButton(m, MenuButtonSpec{.act = "ok", .x = cx + 65 * sg, .y = cy + 25 * sg, .picture = okPic,
                                              .scale = 0.5 * sg},
                            w.get());
    cancel->onRelease = [weak] {
        if (auto s = weak.lock()) s->answer("cancel");
    };
    ok->onRelease = [weak] {
        if (auto s = weak.lock()) s->answer("ok");
    };
    w->buttons.add(cancel);
    w->buttons.add(ok);
    // A raw pointer is enough for the listeners below: scope_ owns them and is itself a member of
    // the window.
    WindowInfo* self = w.get();
    if (!console) {
        w->scope_.onTouch([self](const TouchEvent& e) {
            if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) self->buttons.hover(e.x, e.y);
            else self->buttons.release();
        });
        if (m.optionsBuild == "windows")
            w->scope_.onMouse([self](const MouseEvent& e) { self->buttons.hover(e.x, e.y); });
    } else {
        w->scope_.onKey([self](const KeyEvent& e) {
            if (e.phase != KeyEvent::Phase::Down) return;
            // The first key press of any kind only sets pressDown; "ok" and "cancel" are accepted
            // from the second one on. A press that arrives as the window opens therefore cannot
            // answer it.
            if (self->pressDown) {
                if (e.keyName == "buttonA" || e.keyName == "space") return self->answer("ok");
                if (e.keyName == "buttonB" || e.keyName == "escape") return self->answer("cancel");
            }
            self->pressDown = true;
        });
        w->scope_.onAxis([](const AxisEvent&) {});
    }
    return w;
}

void WindowInfo::removeAllListeners() {
    m_.removeHint();
    scope_.clear();
}

// answered_ is set before anything else runs, so a second release or a call from within the
// callback is ignored. keep holds the window alive while the callback removes it from the screen;
// shared_from_this needs a window owned by a shared_ptr, as create makes it.
void WindowInfo::answer(const std::string& a) {
    if (answered_) return;
    answered_ = true;
    removeAllListeners();
    auto keep = std::static_pointer_cast<WindowInfo>(shared_from_this());
    if (callback_) callback_(a);
}

}  // namespace ch
