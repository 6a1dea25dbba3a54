#include "game/campaign/ScreenEnd.h"

#include <cmath>

#include "game/campaign/ScreenLook.h"
#include "game/shell/Main.h"

namespace ch {

ScenePtr ScreenEnd::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenEnd>(m);
    s->build();
    return s;
}

ScreenEnd::ScreenEnd(Main& m) : Scene(m), buttons_(m, HintRule::NotOnWindows), input_(m.engine) {
    view->name = "ScreenEnd";
}

ScreenEnd::~ScreenEnd() {
    input_.clear();
}

void ScreenEnd::build() {
    Main& m = main_;
    // The won campaign (and the unlocked overlord) is on disk before anything else can happen.
    if (m.profile) m.profile->saveData();

    const double s = m.minScale;
    addCoverBackground(m, *view);
    addCentredWindow(m, *view, "image/windows/wndEnd.png", s);
    // The victory text may run to two lines: it hangs inside the window's top edge.
    auto title = m.engine.newText(m.get_txt("victory"), m._W / 2, m._H / 2 - 250 * s + m.options_txt_offset,
                                  m.fontMain, std::ceil(40 * s), view.get());
    title->name = "victory";
    title->color = Color::rgb(192, 123, 46);
    title->anchorY = 0;
    title->wrapWidth = 680 * s;
    title->align = Align::Center;
    // The three heroes of the won campaign fill the window.
    for (int hero = 1; hero <= 3; ++hero) {
        auto p = m.engine.newImage("image/gui/avaHero_" + std::to_string(hero) + ".png", view.get());
        p->name = "hero" + std::to_string(hero);
        p->x = m._W / 2 + (hero - 2) * 250 * s;
        p->y = m._H / 2 + 50 * s;
        p->xScale = p->yScale = 0.9 * s;
    }

    // On the frame's lower edge, not hanging below it.
    back_ = addBackButton(m, *view, m._W / 2, m._H / 2 + 262 * s, [this] { leave(); });
    buttons_.add(back_);

    if (m.options_console) {
        input_.onKey([this](const KeyEvent& e) {
            if (e.phase == KeyEvent::Phase::Down && (e.keyName == "buttonB" || e.keyName == "escape"))
                leave();
        });
        return;
    }
    input_.onKey([this](const KeyEvent& e) {
        if (e.phase == KeyEvent::Phase::Up && (e.keyName == "back" || e.keyName == "escape")) leave();
    });
    input_.onTouch([this](const TouchEvent& e) {
        if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved)
            buttons_.hover(e.x, e.y);
        else
            buttons_.release();
    });
    if (m.optionsBuild == "windows")
        input_.onMouse([this](const MouseEvent& e) { buttons_.hover(e.x, e.y); });
}

void ScreenEnd::removeAllListeners() {
    main_.removeHint();
    input_.clear();
}

void ScreenEnd::leave() {
    if (leaving_) return;
    leaving_ = true;
    main_.playSound("click_approve");
    removeAllListeners();
    main_.showMap();
}

}  // namespace ch
