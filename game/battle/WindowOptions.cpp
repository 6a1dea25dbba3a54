/*
 * Builds and drives a battle's pause window: a picture with menu buttons, three pairs of on/off
 * pictures outside the consoles, and the listeners. Keys reach it through onKey on a console and
 * touches through onTouch elsewhere, and both end in the same resume, quit and restart. resume
 * leaves the window intact and only asks the host to unpause. quit and restart are one-way: they
 * set left_, clear the listeners, let the host take the battle down, and only then change the
 * scene. The switches keep no setting themselves; toggle writes it to Main and redraws them from
 * there.
 */
#include "game/battle/WindowOptions.h"

#include "game/shell/Main.h"

namespace ch {

namespace {
// Window units: the picture is 600 x 640, the origin at its centre.
constexpr double kTitleY = -250;
// The rows fall at -165, -100 and -35, clear of the first button at 60.
constexpr double kSwitchTop = -165;
constexpr double kSwitchStep = 65;
constexpr double kButtonScale = 0.8;
// The plain picture comes first and the selected one second, because refreshSwitches asks for them
// as states 1 and 2.
const char* const kOnPictures[] = {"image/buttons/btnBoxOk.png", "image/buttons/btnBoxOkS.png"};
const char* const kOffPictures[] = {"image/buttons/btnBoxCancel.png", "image/buttons/btnBoxCancelS.png"};
}  // namespace

std::shared_ptr<WindowOptions> WindowOptions::create(Main& m, OptionsHost& scene, const BattleSetup& setup,
                                                     const OptionsConfig& cfg) {
    auto w = std::make_shared<WindowOptions>(m, scene, setup, cfg);
    // build passes this on as the parent of new pictures and texts, so it waits until the window
    // is fully constructed and owned.
    w->build();
    return w;
}

// setup and cfg are copied, but m and scene are kept as references and must outlive the window.
WindowOptions::WindowOptions(Main& m, OptionsHost& scene, const BattleSetup& setup, const OptionsConfig& cfg)
    : m_(m), scene_(scene), setup_(setup), cfg_(cfg), input_(m.engine), buttons_(m, HintRule::IfAct) {
    name = "WindowOptions";
    buttons_.clickSound = "click_approve";
}

WindowOptions::~WindowOptions() {
    // The listeners capture this, so they have to go before the members they use.
    removeAllListener();
}

void WindowOptions::removeAllListener() {
    input_.clear();
}

void WindowOptions::build() {
    Engine& e = m_.engine;
    const bool console = m_.options_console;
    auto bg = e.newImage("image/windows/wndOptions.png", this);
    // Without a usable width the defaults of 600 x 640 stay, so the positions worked out from
    // bgWidth_ still make sense.
    if (bg->width() > 0) {
        bgWidth_ = bg->width();
        bgHeight_ = bg->height();
    }
    auto title = e.newText(m_.get_txt("pause"), 0, kTitleY, m_.fontMain, 50, this);
    title->color = Color::rgb(252, 227, 141);
    title->name = "optionsTitle";

    if (!console) {
        addSwitchRow("grid", "btnGridOn", "btnGridOff", kSwitchTop);
        addSwitchRow("sound", "btnSoundOn", "btnSoundOff", kSwitchTop + kSwitchStep);
        addSwitchRow("music", "btnMusicOn", "btnMusicOff", kSwitchTop + 2 * kSwitchStep);
        // Runs after the three rows exist, since it finds each switch by name.
        refreshSwitches();
    }

    const bool withRestart = console || !network();
    const std::string lang = m_.language ? m_.language->current_id() : "";
    struct Row {
        const char* act;
        const char* pad;
        std::function<void()> action;
        double labelSize;
    };
    std::vector<Row> rows = {{"resume", "_btnA", [this] { resume(); }, 28},
                             {"quit", "_btnO", [this] { quit(); }, 28}};
    if (withRestart) rows.push_back({"restart", "_btnY", [this] { restart(); }, lang == "nl" ? 18.0 : 28.0});
    // Below the switches, or from higher up where there are none.
    const double top = console ? -130 : 60;
    // Three rows below the switches stand at 60, 145 and 230, two at 60 and 160. On a console,
    // with no switches above, they stand at -130, -30 and 70.
    const double step = console ? 100 : (withRestart ? 85 : 100);
    for (size_t i = 0; i < rows.size(); ++i) {
        // On a console the buttons get no action of their own, as onKey does the work there.
        auto b = newMenuButton(m_,
                               MenuButtonSpec{.act = rows[i].act,
                                              .x = 0,
                                              .y = top + step * double(i),
                                              .picture = "image/buttons/btnText.png",
                                              .onRelease = console ? std::function<void()>() : rows[i].action,
                                              .labelSize = rows[i].labelSize,
                                              .padIcon = rows[i].pad,
                                              .scale = kButtonScale},
                               this);
        buttons_.add(b);
    }

    // The empty check matters: without it, a build whose publisher is empty as well would match
    // and lose the button.
    if (!console && (cfg_.siteHiddenFor.empty() || m_.optionsPublisher != cfg_.siteHiddenFor)) {
        auto site = newMenuButton(m_,
                                  MenuButtonSpec{.act = "site",
                                                 .x = bgWidth_ / 2 - 110,
                                                 .y = kTitleY,
                                                 .picture = "image/gui/logoGame.png",
                                                 .onRelease = [this] { openSite(); },
                                                 .scale = 0.2},
                                  this);
        site->act = "";  // a picture, no hint of its own
        buttons_.add(site);
    }

    if (console)
        input_.onKey([this](const KeyEvent& ev) { onKey(ev); });
    else
        input_.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
    if (m_.optionsBuild == "windows")
        input_.onMouse([this](const MouseEvent& ev) {
            // The window also exists while parked out of sight, so pointer moves count only while
            // it is shown.
            if (!left_ && scene_.getShowOptions()) buttons_.hover(ev.x, ev.y);
        });
}

// With the 600 wide picture the label starts at -210 and the two switches stand at 110 and 190.
// The names given here must keep the "btn" + setting + "On" or "Off" form that refreshSwitches and
// toggle rely on.
void WindowOptions::addSwitchRow(const std::string& label, const std::string& on, const std::string& off,
                                 double y) {
    Engine& e = m_.engine;
    auto t = e.newText(m_.get_txt(label), -bgWidth_ / 2 + 90, y, m_.fontMain, 26, this);
    t->anchorX = 0;
    t->color = Color::rgb(255, 255, 255);
    t->name = "label_" + label;
    auto make = [&](const std::string& n, const char* const(&pics)[2], double x) {
        auto s = MultiStateImage::create(e, {pics[0], pics[1]}, this);
        s->name = n;
        s->x = x;
        s->y = y;
        switches_.push_back(s);
    };
    make(on, kOnPictures, bgWidth_ / 2 - 190);
    make(off, kOffPictures, bgWidth_ / 2 - 110);
}

// Unknown names, and every name on a console, give the null noSwitch_, which lets the method
// return a reference. Test the result before use.
const std::shared_ptr<MultiStateImage>& WindowOptions::switchImage(const std::string& n) const {
    for (const auto& s : switches_)
        if (s->name == n) return s;
    return noSwitch_;
}

void WindowOptions::refreshSwitches() {
    const std::pair<const char*, bool> settings[] = {
        {"Grid", m_.options_grid}, {"Sound", m_.getSoundBol()}, {"Music", m_.getMusicBol()}};
    for (const auto& [what, on] : settings) {
        if (const auto& s = switchImage(std::string("btn") + what + "On")) s->setState(on ? 2 : 1);
        if (const auto& s = switchImage(std::string("btn") + what + "Off")) s->setState(on ? 1 : 2);
    }
}

// Sets the value the name asks for rather than flipping it: "btnGridOff" gives false however often
// it is pressed.
void WindowOptions::toggle(const std::string& n) {
    const bool on = n.size() > 2 && n.compare(n.size() - 2, 2, "On") == 0;
    if (n.rfind("btnGrid", 0) == 0) {
        m_.setGrid(on);
        // Must follow setGrid, because the scene draws its cells from the stored option.
        scene_.showGrid();
    } else if (n.rfind("btnMusic", 0) == 0) {
        m_.setMusic(on);
    } else if (n.rfind("btnSound", 0) == 0) {
        m_.setSound(on);
    }
    refreshSwitches();
}

void WindowOptions::onTouch(const TouchEvent& e) {
    if (left_) return;
    if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) {
        buttons_.hover(e.x, e.y);
        return;
    }
    // The action may have left the battle by now, so nothing more may run after it.
    if (buttons_.release()) return;  // its action ran, with the click
    if (!scene_.getShowOptions()) return;
    for (const auto& s : switches_) {
        if (!s->effectivelyVisible()) continue;
        // A state below 1 is tested against the first picture, so the switch can still be hit.
        const DisplayPtr& pic = s->picture(std::max(1, s->state()));
        if (pic && pic->contentBounds().contains(e.x, e.y)) {
            m_.playSound("click_approve");
            toggle(s->name);
            return;
        }
    }
}

void WindowOptions::onKey(const KeyEvent& e) {
    if (left_ || e.phase != KeyEvent::Phase::Down) return;
    // Read before armed_ is raised, so the first press received is swallowed even when the window
    // is already open.
    const bool act = armed_ && scene_.getShowOptions();
    armed_ = true;  // the press that opened the window never acts in it
    if (!act) return;
    const std::string& k = e.keyName;
    if (k == "buttonA" || k == "space") {
        m_.playSound("click_approve");
        quit();
    } else if (k == "buttonB" || k == "escape") {
        m_.playSound("click_approve");
        resume();
    } else if (k == "buttonX" || k == "buttonY" || k == "y") {
        m_.playSound("click_approve");
        restart(true);
    }
}

void WindowOptions::resume() {
    if (left_ || !scene_.getShowOptions()) return;
    scene_.setPause(false);
}

void WindowOptions::quit() {
    if (left_) return;
    // Set before anything else, so that a second press cannot leave the battle twice.
    left_ = true;
    removeAllListener();
    scene_.leaveBattle();
    m_.musicPlay("music_theme");
    switch (setup_.kind) {
        case BattleKind::Hotseat:
            m_.showHotseat();
            break;
        case BattleKind::Survival:
            m_.showSurvival();
            break;
        case BattleKind::NetworkHuman:
        case BattleKind::NetworkComputer:
            // The server learns that this side gave up; the battle counts nothing here.
            if (m_.client)
                m_.client->send(setup_.kind == BattleKind::NetworkComputer || m_.multiplayer_obj.ai ? "b-"
                                                                                                    : "q");
            m_.showMultiplayer();
            break;
        case BattleKind::Campaign:
            m_.showMap();
            break;
    }
}

void WindowOptions::restart(bool byKey) {
    if (left_) return;
    left_ = true;
    removeAllListener();
    scene_.leaveBattle();
    // The pad's restart fades over the menu's tune, as its quit does.
    if (byKey) m_.musicPlay("music_theme");
    m_.showGame();
}

// left_ stays false and the window open, so the battle can still be resumed afterwards.
void WindowOptions::openSite() {
    m_.engine.device.openURL(cfg_.site);
}

}  // namespace ch
