/*
 * Builds the credits panel and turns input into a request to close it. The build lays out the
 * texts once and then picks one kind of input: keys on console, touch elsewhere. Both paths end in
 * close(), which moves nothing itself but calls the menu's showCredits(). The parent is held as a
 * plain pointer, so it must outlive the panel or be cleared first.
 */
#include "game/frontend/WindowCredits.h"

#include <algorithm>

#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kWhite = Color::rgb(255, 255, 255);
const Color kYellow = Color::rgb(249, 230, 57);
// Panel units: the background is 600 x 440 around the origin.
constexpr double kLeft = -180;
constexpr double kStudioY = -120, kFirstRoleY = -55, kRoleStep = 40, kLocStep = 20;
constexpr double kNameGap = 10;
}  // namespace

std::shared_ptr<WindowCredits> WindowCredits::create(Main& m, MenuHost& parent, const CreditsConfig& names) {
    auto w = std::make_shared<WindowCredits>(m, parent);
    w->build(names);
    return w;
}

WindowCredits::WindowCredits(Main& m, MenuHost& parent)
    : _parent(&parent), buttons(m, HintRule::IfAct), m_(m), scope_(m.engine) {
    name = "WindowCredits";
}

WindowCredits::~WindowCredits() {
    scope_.clear();
}

void WindowCredits::build(const CreditsConfig& names) {
    auto bg = m_.engine.newImage("image/windows/wndSave.png", this);
    bg->name = "creditsBackground";
    // A placeholder says nothing about the real picture's size, so the 600 x 440 defaults stay.
    if (!bg->placeholder) {
        bgWidth_ = bg->width();
        bgHeight_ = bg->height();
    }
    // Shifts every text line, but neither the background nor the close button.
    const double off = m_.options_txt_offset;
    auto studio = m_.engine.newText(names.studio, 0, kStudioY + off, m_.fontMain, 30, this);
    studio->color = kWhite;
    studio->name = "creditsStudio";

    struct Spec {
        const char* key;
        const char* person;
        double size;
        double gap;
    };
    const Spec specs[] = {{"programming", names.programming, 24, 0},
                          {"art", names.art, 24, 0},
                          {"music_m", names.music, 24, kNameGap},
                          {"localization", names.localization[0], 16, kNameGap}};
    // The four roles land at -55, -15, 25 and 65, before the text offset.
    double y = kFirstRoleY;
    for (const Spec& s : specs) {
        RoleRow row;
        row.key = s.key;
        row.gap = s.gap;
        row.label = m_.engine.newText("", kLeft, y + off, m_.fontMain, s.size, this);
        // Anchored at its left edge, so x plus width is the label's right end, which refresh()
        // relies on.
        row.label->anchorX = 0;
        row.label->color = kWhite;
        row.label->name = std::string("credits_") + s.key;
        row.person = m_.engine.newText(s.person, kLeft, y + off, m_.fontMain, s.size, this);
        row.person->anchorX = 0;
        row.person->color = kYellow;
        row.person->name = std::string("credits_") + s.key + "_name";
        roles_.push_back(row);
        y += kRoleStep;
    }
    // The first line of localization names follows its label; the others start at the labels'
    // left edge, under it.
    y -= kRoleStep;
    // Starts at the second name, since the first already stands in the role row at 65; this one
    // goes to 85 and is named with a 2.
    for (size_t i = 1; i < names.localization.size(); ++i) {
        y += kLocStep;
        auto line = m_.engine.newText(names.localization[i], kLeft, y + off, m_.fontMain, 16, this);
        line->anchorX = 0;
        line->color = kYellow;
        line->name = "credits_localization_" + std::to_string(i + 1);
    }
    // The labels are still empty and the names sit on top of them until this call fills and spaces
    // them.
    refresh();

    const bool console = m_.options_console;
    // Inside the top right corner piece, not on it.
    MenuButtonSpec cs{.act = "close", .x = 222, .y = -134, .scale = 0.7};
    // On console the picture has no release action; onKey does the closing.
    if (console) {
        cs.picture = "image/buttons/" + m_.optionsBuild + "_btnA.png";
        cs.scale = 1;
    } else {
        cs.picture = "image/buttons/btnCancel.png";
        cs.onRelease = [this] { close(); };
    }
    closeButton = newMenuButton(m_, cs, this);
    closeButton->name = "creditsClose";
    buttons.add(closeButton);

    if (console) {
        scope_.onKey([this](const KeyEvent& e) { onKey(e); });
        scope_.onAxis([](const AxisEvent&) {});
    } else {
        scope_.onTouch([this](const TouchEvent& e) { onTouch(e); });
    }
}

void WindowCredits::refresh() {
    // Each name begins where its label ends, however long the label is in this language.
    for (auto& r : roles_) {
        r.label->text = m_.get_txt(r.key) + ": ";
        // Measured after the new text is set: a label at -180 that is 90 wide, with a gap of 10,
        // puts the name at -80.
        r.person->x = r.label->x + r.label->width() + r.gap;
    }
}

void WindowCredits::removeAllListeners() {
    m_.removeHint();
    scope_.clear();
}

bool WindowCredits::takeHandledRelease() {
    const bool h = handledRelease_;
    handledRelease_ = false;
    return h;
}

void WindowCredits::close() {
    if (_parent) _parent->showCredits();
}

void WindowCredits::onTouch(const TouchEvent& e) {
    // Cleared on every touch event, even under a dialog, so the flag speaks only for the latest
    // one.
    handledRelease_ = false;
    if (_parent && _parent->dialogOpen()) return;
    if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) {
        buttons.hover(e.x, e.y);
        return;
    }
    m_.removeHint();
    // The button's selected flag decides, not the position of the release.
    if (!closeButton->_selected) return;
    closeButton->_selected = false;
    overTween(m_, closeButton, false);
    // Set before close(), so the menu already finds it true if it asks during that call.
    handledRelease_ = true;
    m_.playSound("click_approve");
    close();
}

void WindowCredits::onKey(const KeyEvent& e) {
    // The first key after the panel came in only arms it: that press belongs to the menu.
    if (!pressDown_) {
        // This comes before the phase check, so a key release arms the panel too.
        pressDown_ = true;
        return;
    }
    if (e.phase != KeyEvent::Phase::Down) return;
    const std::string& k = e.keyName;
    if (k != "buttonA" && k != "space" && k != "buttonB" && k != "escape") return;
    // Ignored while a dialog is open or the menu reports no window shown.
    if (_parent && _parent->getWindowShow() && !_parent->dialogOpen()) close();
}

}  // namespace ch
