/*
 * Builds picture buttons and runs the pointer handling that a scene's ButtonSet shares between
 * them. newMenuButton assembles the picture, its highlight copy and, where the spec asks for them,
 * a label and a pad icon. hover works out which buttons lie under the pointer and records that in
 * _selected; release acts on that flag and not on a position, so a hover has to come first. Both
 * fade the highlight through overTween.
 */
#include "game/shell/MenuButton.h"

#include <algorithm>
#include <cmath>

#include "game/shell/Main.h"

namespace ch {

MenuButtonPtr newMenuButton(Main& m, const MenuButtonSpec& s, Group* parent) {
    auto b = std::make_shared<MenuButton>();
    b->act = s.act;
    b->name = s.act;
    b->x = s.x;
    b->y = s.y;
    b->onRelease = s.onRelease;
    b->body = m.engine.newImage(s.picture, b.get());
    b->body->xScale = b->body->yScale = s.scale;
    b->_over = m.engine.newImage(s.picture, b.get());
    b->_over->xScale = b->_over->yScale = s.scale;
    b->_over->additive = true;
    b->_over->alpha = 0;
    b->_over->name = "_over";
    b->r = b->body->width() / 2 * s.scale;
    b->rr = b->r * b->r;
    if (s.labelSize > 0) {
        b->tf = m.engine.newText(m.get_txt(s.act), 0, m.options_txt_offset, m.fontMain, s.labelSize, b.get());
        b->tf->color = s.labelColor.value_or(kLabelColor);
        b->tf->name = "tf";
        fitBesideMedal(*b, s.picture, s.scale);
    }
    if (m.options_console && !s.padIcon.empty()) {
        // A leading underscore asks for the build's own icon: "_btnA" on the "windows" build loads
        // image/buttons/windows_btnA.png.
        const std::string icon = s.padIcon[0] == '_' ? m.optionsBuild + s.padIcon : s.padIcon;
        b->ico = m.engine.newImage("image/buttons/" + icon + ".png", b.get());
        b->ico->x = -b->body->width() * s.scale / 2;  // at the button's left edge
        b->ico->xScale = b->ico->yScale = s.scale;
        b->ico->name = "ico";
    }
    if (parent) parent->insert(b);
    return b;
}

void fitBesideMedal(MenuButton& b, const std::string& picture, double scale) {
    // The "ok" and "reset" plaques carry a medal at their left end (up to 76 of their 280 px);
    // the label fills the rest, up to the rivet at the right end, shrinking to fit.
    const bool medal = (picture.ends_with("/btnOk.png") || picture.ends_with("/btnReset.png"));
    if (!medal || !b.tf || !b.body || b.body->width() <= 0) return;
    const double k = b.body->width() / 280 * scale;
    const double from = 80 * k, to = 266 * k;  // from the plaque's left edge
    const double half = b.body->width() * scale / 2;
    // x counts from the button's middle, so half the width comes off: a 280 px plaque at scale 1
    // gives 173 - 140 = 33.
    b.tf->x = (from + to) / 2 - half;
    const double w = b.tf->width(), room = to - from;
    // Only shrinks, and rounds down so the text stays within the room: size 32 at 248 px wide in
    // 186 px of room becomes 24.
    if (w > room && w > 0) b.tf->fontSize = std::floor(b.tf->fontSize * room / w);
}

void overTween(Main& m, const MenuButtonPtr& b, bool on) {
    if (!b || !b->_over) return;
    // A fade still running the other way would go on writing alpha against the new one.
    m.engine.motion.cancelTweens(b->_over.get());
    m.engine.tween(b->_over, TweenProps{.alpha = on ? 0.3 : 0.0}, TweenOptions{.time = on ? 180.0 : 300.0});
}

bool ButtonSet::isOver(const MenuButton& b, double x, double y) {
    // The picture's rectangle on screen: its size times every scale above it.
    const DisplayObject& pic = b.body ? static_cast<const DisplayObject&>(*b.body) : b;
    Bounds bb = pic.contentBounds();
    const double hw = (bb.xMax - bb.xMin) / 2, hh = (bb.yMax - bb.yMin) / 2;
    return std::abs(x - bb.cx()) < hw && std::abs(y - bb.cy()) < hh;
}

void ButtonSet::showHint(const MenuButton& b) {
    const bool show = rule_ == HintRule::Always || (rule_ == HintRule::IfAct && !b.act.empty()) ||
                      (rule_ == HintRule::NotOnWindows && !b.act.empty() && m_.optionsBuild != "windows");
    if (show) m_.addHint(b.act);
}

void ButtonSet::hover(double x, double y) {
    std::vector<MenuButtonPtr> over;
    for (auto& b : list) {
        const bool visible = b->effectivelyVisible() && b->onStage();
        // A dimmed button stays out of over, so if it was selected the leaving pass below also
        // clears its highlight.
        if (requireOpaque && b->alpha < 1) continue;
        if ((!requireVisible || visible) && isOver(*b, x, y)) over.push_back(b);
    }
    auto isOverNow = [&](const MenuButtonPtr& b) { return std::find(over.begin(), over.end(), b) != over.end(); };
    // Leaving first, so moving straight onto an earlier button keeps that button's hint.
    for (auto& b : list) {
        if (b->_selected && !isOverNow(b)) {
            m_.removeHint();
            b->_selected = false;
            overTween(m_, b, false);
        }
    }
    for (auto& b : over) {
        // Runs on each hover call, not just on entry, because the leaving pass may have removed
        // the hint of a button still under the pointer.
        showHint(*b);
        if (!b->_selected) {
            b->_selected = true;
            overTween(m_, b, true);
        }
    }
}

// With runAction false this only clears the highlight and hint and returns the button, without
// sound or action.
MenuButtonPtr ButtonSet::release(bool runAction) {
    m_.removeHint();
    for (auto& b : list) {
        if (!b->_selected) continue;
        // Cleared before the action runs, so a nested release cannot fire the same button again.
        b->_selected = false;
        overTween(m_, b, false);
        auto keep = b;  // the action may tear the scene (and this list) down
        if (runAction && !clickSound.empty()) m_.playSound(clickSound);
        if (runAction && keep->onRelease) keep->onRelease();
        return keep;
    }
    return nullptr;
}

// Leaves _selected alone, so a button picked by pad is not one that release would fire.
void ButtonSet::setSelectedLook(const MenuButtonPtr& b, bool selected) {
    if (!b) return;
    if (b->tf) b->tf->color = selected ? Color::rgb(255, 255, 255) : kLabelColor;
    overTween(m_, b, selected);
}

MenuButtonPtr ButtonSet::find(const std::string& n) const {
    for (auto& b : list)
        if (b->name == n) return b;
    return nullptr;
}

}  // namespace ch
