/*
 * Builds the main menu and runs its input in three layouts: Touch and Desktop share one set of
 * freely placed buttons, Console has a grid of columns walked by pad or keys. The pointer only
 * marks the buttons under it and release() carries out the marked ones, while the console keeps
 * its one choice in selected_. The save and credits panels slide in from below the screen, and an
 * open question in dialog_ holds back most other input. The ways out go through leave(), which
 * drops the menu's listeners, then load the profile as the layout needs and hand over to Main. The
 * constructor just names the view; build() makes the rest.
 */
#include "game/frontend/MenuScene.h"

#include <algorithm>
#include <cmath>

#include "game/shell/ItemAchievement.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kWhite = Color::rgb(255, 255, 255);

// Picture name part of each language's flag.
std::string flagPart(const std::string& id) {
    // Has a branch of its own because raising the first letter, which turns "de" into "De", would
    // give "Zh_tw" here.
    if (id == "zh_tw") return "ZhTw";
    if (id.empty()) return "";
    std::string s = id;
    // The cast matters: toupper is undefined for a negative char.
    s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}
}  // namespace

MenuScene::MenuScene(Main& m, Layout layout, const MenuConfig& cfg)
    : Scene(m), layout_(layout), cfg_(cfg), input_(m.engine) {
    view->name = layout == Layout::Desktop ? "ScreenMenuSteam" : "ScreenMenu";
}

MenuScene::~MenuScene() {
    // Handlers in input_ capture a bare this, and the panels and the question were made with
    // references back to this menu, so all of them stop listening before it goes.
    input_.clear();
    if (save_) save_->removeAllListener();
    if (credits_) credits_->removeAllListeners();
    if (dialog_) dialog_->removeAllListeners();
}

// Finds a button by its act. Which buttons exist depends on the layout and the build, so callers
// have to expect null.
MenuButtonPtr MenuScene::button(const std::string& act) const {
    for (auto& b : buttons_)
        if (b->act == act) return b;
    return nullptr;
}

// ---- building

void MenuScene::build() {
    main_.setHotseat(false);
    // Must be set before buildControls(): fitLabel() compares the current frame with it to put off
    // measuring.
    builtFrame_ = main_.engine.frameNumber();
    const double W = main_._W, H = main_._H;
    // The larger ratio wins, so an area of 1024 x 768 covers the whole view. At 1920 x 1080 the
    // ratios are 1.875 and 1.406; with 1.875 the area is 1440 high and the surplus 360 falls below
    // the lower edge.
    k_ = std::max(W / 1024.0, H / 768.0);
    sc_ = main_.scaleGraphics / 2;
    const bool console = layout_ == Layout::Console;

    auto bg = main_.engine.newImage("image/gui/bgMenu.jpg", view.get());
    bg->name = "menuBackground";
    bg->anchorY = 0;  // top-aligned, so the castle's towers stay in view
    bg->x = W / 2;
    bg->y = 0;
    bg->xScale = bg->yScale = k_;

    auto logo = main_.engine.newImage("image/gui/logoGame.png", view.get());
    logo->name = "logo";
    logo->xScale = logo->yScale = 0.75 * sc_ * (console ? 0.7 : 1);
    logo->x = W / 2;
    // contentHeight() includes the scale, so the scale has to be set first. Half of it is added
    // because y is the logo's centre.
    logo->y = (console ? main_._HB : 0) + 14 * sc_ + logo->contentHeight() / 2;

    auto version = main_.engine.newText(cfg_.version, main_._WE - 8 * sc_,
                                        main_._HE - 4 * sc_ + main_.options_txt_offset, main_.fontMain,
                                        10 * main_.scaleGraphics, view.get());
    version->name = "version";
    version->color = kWhite;
    version->anchorX = 1;
    version->anchorY = 1;

    buildControls();

    // The console does the first two steps at the end of buildConsoleControls(), and has neither a
    // "google" nor a "new_game" button to hide.
    if (!console) {
        afterLanguageChange();
        refreshSwitches();
        if (auto g = button("google"))
            g->isVisible = layout_ == Layout::Touch && main_.optionsBuild == "android";
        // Starting over is offered only once the profile has a win to lose.
        if (auto n = button("new_game"))
            n->isVisible = main_.profile && main_.profile->login_obj_get_global_wins() > 0;
    }
    if (layout_ == Layout::Touch) {
        save_ = WindowSave::create(main_, *this);
        save_->xScale = save_->yScale = panelScale(save_->panelWidth(), save_->panelHeight());
        view->insert(save_);
        // The scale comes before park(), which works out the distance below the screen from it.
        park(save_, save_->panelHeight());
    }
    if (console) {
        // Puts every button into its unselected look, so that selectConsole() has one button to
        // raise.
        for (auto& b : buttons_) {
            if (b->tf) b->tf->color = kLabelColor;
            overTween(main_, b, false);
        }
        selectConsole(button("start"));
    }

    // What goes into input_ ends with leave(); the frame handler further down belongs to scope
    // instead and isn't touched by it.
    input_.onKey([this](const KeyEvent& e) { onKey(e); });
    if (console) {
        input_.onAxis([this](const AxisEvent& e) { onAxis(e); });
    } else {
        input_.onTouch([this](const TouchEvent& e) {
            if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved)
                pointer(e.x, e.y);
            else
                release();
        });
    }
    if (layout_ == Layout::Desktop) input_.onMouse([this](const MouseEvent& e) { pointer(e.x, e.y); });
    scope.onFrame([this](const FrameEvent&) {
        // Fits one waiting label per frame, starting after the frame that built the menu, so the
        // measuring is spread out: four labels take four frames.
        if (unfitted_.empty() || main_.engine.frameNumber() == builtFrame_) return;
        const MenuButtonPtr b = unfitted_.front();
        unfitted_.pop_front();
        fitLabel(b);
    });
}

void MenuScene::buildControls() {
    if (layout_ == Layout::Console)
        buildConsoleControls();
    else
        buildTouchControls();
}

MenuButtonPtr MenuScene::addButton(const MenuButtonSpec& spec) {
    auto b = newMenuButton(main_, spec, view.get());
    if (b->tf) {
        b->tf->name = spec.act + "Label";
        // The size asked for is recorded before fitLabel(), which does nothing for a button it
        // can't find here. Each later fit starts from this size and not from one already shrunk.
        labelSize_[b.get()] = spec.labelSize;
        fitLabel(b);
    }
    buttons_.push_back(b);
    return b;
}

// Sets the label to its full size, measures it and shrinks it in proportion if it is too wide.
// During the building frame it only hides and queues the label; the frame handler in build() calls
// again and shows it.
void MenuScene::fitLabel(const MenuButtonPtr& b) const {
    if (!b->tf || !b->body) return;
    auto it = labelSize_.find(b.get());
    if (it == labelSize_.end()) return;
    // Long translations shrink to stay on the plaque rather than run over its ends.
    b->tf->fontSize = it->second;
    if (main_.engine.frameNumber() == builtFrame_) {
        b->tf->isVisible = false;
        // A label may be fitted several times while the menu is built, for instance by
        // addButton(), withIcon() and relabel(), yet it needs only one place in the queue.
        if (std::find(unfitted_.begin(), unfitted_.end(), b) == unfitted_.end()) unfitted_.push_back(b);
        return;
    }
    // A label moved off the centre loses its offset on both sides, as its nearer end reaches the
    // edge first. A body 300 wide with the label at x = 28 leaves 252 - 56 = 196.
    const double room = b->body->contentWidth() * 0.84 - std::abs(b->tf->x) * 2;
    const double w = b->tf->width();
    // With size 30, width 250 and room 200 the size becomes 24. Rounding down keeps the result
    // within the room, and w > 0 guards the division when the room itself is negative.
    if (w > room && w > 0) b->tf->fontSize = std::floor(it->second * room / w);
    b->tf->isVisible = true;
}

// The act doubles as the text's key. A null button is accepted, so callers can pass on what
// button() returns without a test.
void MenuScene::relabel(const MenuButtonPtr& b) const {
    if (!b || !b->tf) return;
    b->tf->text = main_.get_txt(b->act);
    fitLabel(b);
}

// Needs the logo in the view already, as the column of buttons hangs from its lower edge. Music
// and sound, flags and the round buttons keep to the corners, measured from the screen's edges.
void MenuScene::buildTouchControls() {
    const double W = main_._W, H = main_._H, s = sc_, sg = main_.scaleGraphics;
    const bool desktop = layout_ == Layout::Desktop;
    const std::string pics = "image/buttons/";
    auto logo = view->find("logo");
    const double logoBottom = logo ? logo->contentBounds().yMax : 0;

    // The ways in: one column under the logo. The plaques under "start" are 72 high and 76 apart
    // at s; where the screen is too short for them all (the desktop's five on a small screen)
    // they shrink together to end a margin above the bottom edge.
    struct Way {
        const char* act;
        std::function<void()> fn;
    };
    std::vector<Way> ways = {{"hotseat", [this] { showHotSeat(); }},
                             {"survival", [this] { showSurvival(); }},
                             {"multiplayer", [this] { showMultiplayer(); }}};
    if (desktop) ways.push_back({"new_game", [this] { askRestart("user01", 1); }});
    double y = logoBottom + 72 * s;
    const double startBottom = y + 45 * s, wayStep = 76 * s;
    // The last plaque ends n * 76 - 2 below "start", at s = 1: 38 to the first centre, 76 for each
    // further one, 36 for the last half. With four ways that is 302; if only 275 are left above
    // the margin of 8, f is about 0.91. It never exceeds 1, so spare room doesn't enlarge the
    // column.
    const double f = std::min(1.0, (H - 8 * s - startBottom) / (double(ways.size()) * wayStep - 2 * s));
    // The desktop goes straight to the heroes; on touch screens "start" opens or closes the save
    // panel.
    addButton({.act = "start",
               .x = W / 2,
               .y = y,
               .picture = pics + "btnText.png",
               .onRelease = [this, desktop] { desktop ? showHeroes() : showSave(); },
               .labelSize = 18 * sg,
               .scale = s});
    y = startBottom + 38 * s * f;
    for (auto& w : ways) {
        addButton({.act = w.act,
                   .x = W / 2,
                   .y = y,
                   .picture = pics + "btnText.png",
                   .onRelease = std::move(w.fn),
                   .labelSize = 15 * sg,
                   .scale = 0.8 * s * f});
        y += wayStep * f;
    }

    // Round buttons: switches and credits at the lower left, pages at the upper left.
    const double edge = 56 * s, step = 90 * s;
    // Third place in the lower row: music and sound, added further down, take the first two. At s
    // = 1 the centres are 56, 146 and 236.
    addButton({.act = "credits",
               .x = edge + 2 * step,
               .y = H - edge,
               .picture = pics + "btnCredits.png",
               .onRelease = [this] { showCredits(); },
               .scale = s});
    // The button is left out once the achievements report google_ok(). It is visible on the
    // android build alone, and googleShown tells the last button of the row whether to move over
    // for it.
    const bool withGoogle = !desktop && !(main_.itemAchievement && main_.itemAchievement->google_ok());
    const bool googleShown = withGoogle && main_.optionsBuild == "android";
    addButton({.act = "facebook",
               .x = edge,
               .y = edge,
               .picture = pics + "btnFace.png",
               .onRelease = [this] { openPage(cfg_.facebookPage); },
               .scale = s});
    addButton({.act = "twitter",
               .x = edge + step,
               .y = edge,
               .picture = pics + "btnTwitter.png",
               .onRelease = [this] { openPage(cfg_.twitterPage); },
               .scale = s});
    // Last in the row, so hiding it leaves no gap.
    addButton({.act = "vkontakte",
               .x = edge + (googleShown ? 3 : 2) * step,
               .y = edge,
               .picture = pics + "btnVk.png",
               .onRelease = [this] { openPage(cfg_.vkontaktePage); },
               .scale = s});
    // On the desktop the button is made as well, but build() hides it there.
    if (withGoogle || desktop) {
        addButton({.act = "google",
                   .x = edge + 2 * step,
                   .y = edge,
                   .picture = pics + "btnGoogle.png",
                   .onRelease =
                       [this] {
                           if (main_.itemAchievement) main_.itemAchievement->iniGoogle();
                       },
                   .scale = s});
    }

    // Languages: a 3 x 3 block at the lower right, above the version.
    static const char* kFlags[3][3] = {{"en", "de", "zh_tw"}, {"kr", "nl", "ru"}, {"es", "pt", "ua"}};
    const double fx = 84 * s, fy = 62 * s;
    // Counted back from the lower right corner. At s = 1 the last column stands 58 from the right
    // edge and the first one 58 + 2 * 84 = 226.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::string id = kFlags[r][c];
            auto b = addButton({.act = id,
                                .x = W - 58 * s - (2 - c) * fx,
                                .y = H - 62 * s - (2 - r) * fy,
                                .picture = pics + "btnLang" + flagPart(id) + ".png",
                                .onRelease = [this, id] { chooseLanguage(id); },
                                .scale = s});
            // The mark lies over the flag and afterLanguageChange() shows it on the current
            // language only, which it finds through flags_.
            b->body_mc2 = main_.engine.newImage(pics + "btnLang" + flagPart(id) + "O.png", b.get());
            b->body_mc2->xScale = b->body_mc2->yScale = s;
            b->body_mc2->name = "flagMark";
            flags_[id] = b;
        }
    }

    for (const char* act : {"music", "sound"}) {
        const bool music = std::string(act) == "music";
        auto b = addButton({.act = act,
                            .x = edge + (music ? 0 : step),
                            .y = H - edge,
                            .picture = pics + (music ? "btnMusic.png" : "btnSound.png"),
                            .onRelease = [this, music] { music ? toggleMusic() : toggleSound(); },
                            .scale = s});
        // Here body_mc2 is the cross for "off"; refreshSwitches() shows or hides it.
        b->body_mc2 = main_.engine.newImage(pics + "btnClose.png", b.get());
        b->body_mc2->xScale = b->body_mc2->yScale = 0.8 * s;
        b->body_mc2->name = "switchOff";
    }

    // The Touch layout has no exit button on the ios build.
    if (desktop || main_.optionsBuild != "ios") {
        addButton({.act = "exit",
                   .x = W - edge,
                   .y = edge,
                   .picture = pics + "btnCancel.png",
                   .onRelease = [this] { askExit(); },
                   .scale = s});
    }
    if (desktop) {
        addButton({.act = "window",
                   .x = W - edge - step,
                   .y = edge,
                   .picture = pics + "btnWindow.png",
                   .onRelease =
                       [this] {
                           Device& d = main_.engine.device;
                           // Any mode other than "normal" goes back to "normal", so the button
                           // always leads out of an unusual one.
                           d.setWindowMode(d.windowMode() == "normal" ? "fullscreen" : "normal");
                       },
                   .scale = s});
    }
}

void MenuScene::buildConsoleControls() {
    const double W = main_._W, s = sc_, sg = main_.scaleGraphics;
    const std::string pics = "image/buttons/";
    auto logo = view->find("logo");
    const double colStep = 330 * s, rowStep = 100 * s;
    // The grid sits in the room under the logo, a little above its middle.
    const double logoBottom = logo ? logo->contentBounds().yMax : main_._HB;
    const double room = main_._HE - logoBottom;
    // Four rows make three steps. At s = 1 a room of 700 gives (700 - 300) / 2 - 40 = 160 below
    // the logo; from a room of 540 downwards the minimum of 80 applies.
    const double top = logoBottom + std::max(80 * s, (room - 3 * rowStep) / 2 - 40 * s);
    auto plaque = [&](const std::string& act, double x, double y, std::function<void()> fn) {
        return addButton({.act = act,
                          .x = x,
                          .y = y,
                          .picture = pics + "btnText.png",
                          .onRelease = std::move(fn),
                          .labelSize = 15 * sg,
                          .scale = s});
    };
    // Buttons with an icon keep it at the plaque's left end and their label beside it.
    auto withIcon = [&](const MenuButtonPtr& b, const std::vector<std::string>& files) {
        auto icon = MultiStateImage::create(main_.engine, files, b.get());
        icon->xScale = icon->yScale = 0.8 * s;
        icon->x = -105 * s;
        icon->name = b->act + "Icon";
        b->tf->x = 28 * s;
        // Moving the label aside has narrowed its room by twice 28 * s, so it is fitted again.
        fitLabel(b);
        return icon;
    };
    // moveSelection() relies on this order: columns from left to right, and in each the buttons
    // from top to bottom.
    columns_.assign(3, {});
    // Left: the switches, level with the middle column's two inner rows.
    auto music = plaque("music", W / 2 - colStep, top + rowStep, [this] { toggleMusic(); });
    // The order of the files is the order of the states: 1 is the picture for "on", 2 the one for
    // "off", as refreshSwitches() sets them.
    musicIcon_ = withIcon(music, {pics + "btnMusicE.png", pics + "btnMusicD.png"});
    auto sound = plaque("sound", W / 2 - colStep, top + rowStep * 2, [this] { toggleSound(); });
    soundIcon_ = withIcon(sound, {pics + "btnSoundE.png", pics + "btnSoundD.png"});
    columns_[0] = {music, sound};
    // Middle: the ways in and out.
    auto start = plaque("start", W / 2, top, [this] { showHeroes(); });
    auto hotseat = plaque("hotseat", W / 2, top + rowStep, [this] { showHotSeat(); });
    auto survival = plaque("survival", W / 2, top + 2 * rowStep, [this] { showSurvival(); });
    auto exit = plaque("exit", W / 2, top + 3 * rowStep, [this] { askExit(); });
    columns_[1] = {start, hotseat, survival, exit};
    // Right: language and credits.
    auto language = plaque("language", W / 2 + colStep, top + rowStep, [this] { stepConsoleLanguage(); });
    std::vector<std::string> files;
    // Filled in step with files, so that the language at index i has its flag at state i + 1.
    langIconIds_.clear();
    if (main_.language) {
        for (const auto& l : main_.language->langs_list()) {
            langIconIds_.push_back(l.id);
            files.push_back(pics + "btnLang" + flagPart(l.id) + ".png");
        }
    }
    // Without a language object the icon still gets one picture; langIconIds_ stays empty and
    // afterLanguageChange() falls back to state 1.
    if (files.empty()) files.push_back(pics + "btnLangEn.png");
    langIcon_ = withIcon(language, files);
    auto credits = plaque("credits", W / 2 + colStep, top + rowStep * 2, [this] { showCredits(); });
    columns_[2] = {language, credits};
    // These two set texts and icon states, so they wait until all buttons and icons exist.
    afterLanguageChange();
    refreshSwitches();
}

// ---- pointer

void MenuScene::pointer(double x, double y) {
    // Marks made before the question opened stay as they are; nothing new is marked under it.
    if (dialog_) return;
    // Under a shown panel the ways in are closed; the rest stays live.
    auto closed = [this](const MenuButtonPtr& b) {
        return panelShown_ && (b->act == "start" || b->act == "hotseat" || b->act == "survival");
    };
    // A panel's button covers the menu's buttons under it, as it does on release.
    auto onPanelButton = [x, y](const std::vector<MenuButtonPtr>& list) {
        for (auto& b : list)
            if (b->effectivelyVisible() && ButtonSet::isOver(*b, x, y)) return true;
        return false;
    };
    const bool covered =
        (save_ && onPanelButton(save_->buttons.list)) || (credits_ && onPanelButton(credits_->buttons.list));
    // Collected before any button changes, since the next loop must know which marked buttons the
    // pointer has left.
    std::vector<MenuButtonPtr> over;
    for (auto& b : buttons_)
        if (!covered && !closed(b) && b->effectivelyVisible() && ButtonSet::isOver(*b, x, y)) over.push_back(b);
    // Leaving first, so a finger moved straight onto an earlier button keeps that button's hint.
    for (auto& b : buttons_) {
        if (closed(b) || !b->_selected || std::find(over.begin(), over.end(), b) != over.end()) continue;
        main_.removeHint();
        b->_selected = false;
        overTween(main_, b, false);
    }
    for (auto& b : over) {
        // Runs on every move, also for a button marked earlier, so its hint returns if leaving
        // another button has just removed it.
        if (layout_ != Layout::Desktop) main_.addHint(b->act);
        if (!b->_selected) {
            b->_selected = true;
            overTween(main_, b, true);
        }
    }
}

void MenuScene::release() {
    // A release that a panel's button took is not also a press of the menu button under it.
    bool taken = save_ && save_->takeHandledRelease();
    // The call stands before the || on purpose: with taken first it would be skipped when the save
    // panel took the release, and the credits' own flag would be left for the next one.
    taken = (credits_ && credits_->takeHandledRelease()) || taken;
    // With a question open the release is not the menu's. If a panel took it, the loop below still
    // runs, but only to clear the marks.
    if (dialog_ && !taken) return;
    main_.removeHint();
    auto list = buttons_;  // an action may change the scene
    for (auto& b : list) {
        if (!b->_selected) continue;
        // Cleared before the action runs, so the button isn't still marked if the action opens a
        // question or leaves the scene.
        b->_selected = false;
        overTween(main_, b, false);
        if (taken) continue;
        main_.playSound("click_approve");
        if (b->onRelease) b->onRelease();
    }
}

// ---- keys and pad

void MenuScene::onKey(const KeyEvent& e) {
    const std::string& k = e.keyName;
    const bool console = layout_ == Layout::Console;
    if (e.phase == KeyEvent::Phase::Down) {
        // On the consoles the open question or credits panel own the keys while they are up, up
        // to the key's release: the escape that closes them must not ask to quit as it comes up.
        const bool blocked = dialog_ || (console && panelShown_);
        // Remembered for each key on its own, as several may be held at once; the key's release
        // looks it up.
        keyBlocked_[k] = blocked;
        if (blocked || !console) return;
        if (k == "up")
            moveSelection(0, -1);
        else if (k == "down")
            moveSelection(0, 1);
        else if (k == "left")
            moveSelection(-1, 0);
        else if (k == "right")
            moveSelection(1, 0);
        else if (k == "buttonA" || k == "space")
            activateSelected();
        return;
    }
    // A release whose press was never seen, such as one that began in another scene, counts as not
    // blocked.
    auto it = keyBlocked_.find(k);
    const bool blocked = it != keyBlocked_.end() && it->second;
    if (it != keyBlocked_.end()) keyBlocked_.erase(it);
    if (blocked) return;
    // Asks on the key's release and in every layout, whereas the keys that move the selection work
    // on the press and on consoles only.
    if ((k == "back" || k == "escape") && !dialog_) askExit();
}

// Traced for one axis: 0.6 moves and sets held to 1, 0.4 does nothing, 0.7 is still the same push,
// 0.2 re-arms, 0.6 moves again. A swing from 0.6 straight to -0.6 moves at once, because the
// direction differs from held.
void MenuScene::onAxis(const AxisEvent& e) {
    if (e.axis != 1 && e.axis != 2) return;
    int& held = e.axis == 1 ? axisX_ : axisY_;
    // A stick moves the selection once per push: past half-way counts, back near the centre re-arms.
    const int dir = e.value > 0.5 ? 1 : e.value < -0.5 ? -1 : 0;
    if (std::abs(e.value) < 0.3) held = 0;
    if (dir == 0 || dir == held) return;
    held = dir;
    // Tested after held is updated, so a push made under a panel is used up and doesn't move the
    // selection when the panel closes.
    if (dialog_ || panelShown_) return;
    if (e.axis == 1)
        moveSelection(dir, 0);
    else
        moveSelection(0, dir);
}

void MenuScene::selectConsole(const MenuButtonPtr& b) {
    // Choosing the same button again, as happens at the edge of the grid, must not restart its
    // tween.
    if (!b || b == selected_) return;
    if (selected_) {
        if (selected_->tf) selected_->tf->color = kLabelColor;
        overTween(main_, selected_, false);
    }
    selected_ = b;
    if (b->tf) b->tf->color = kWhite;
    overTween(main_, b, true);
}

void MenuScene::moveSelection(int dCol, int dRow) {
    if (columns_.empty() || !selected_) return;
    int col = 0, row = 0;
    for (int c = 0; c < int(columns_.size()); ++c)
        for (int r = 0; r < int(columns_[c].size()); ++r)
            if (columns_[c][r] == selected_) col = c, row = r;
    // The selection stops at the outer columns and rows and doesn't wrap. A push beyond the edge
    // lands on the button already selected.
    const int to = std::clamp(col + dCol, 0, int(columns_.size()) - 1);
    if (to == col) {
        row = std::clamp(row + dRow, 0, int(columns_[col].size()) - 1);
        selectConsole(columns_[col][row]);
        return;
    }
    // Across columns the pad lands on the button nearest in height (the columns differ in rows).
    MenuButtonPtr best;
    for (auto& b : columns_[to])
        if (!best || std::abs(b->y - selected_->y) < std::abs(best->y - selected_->y) - 0.5) best = b;
    selectConsole(best);
}

void MenuScene::activateSelected() {
    if (!selected_) return;
    // A copy, so the button outlives its action even if that changes the selection.
    auto b = selected_;
    main_.playSound("click_approve");
    if (b->onRelease) b->onRelease();
}

// ---- languages and switches

void MenuScene::chooseLanguage(const std::string& id) {
    if (main_.language) main_.language->setLanguage(id);
    // The display follows current_id() and not the id asked for, so it shows what the language
    // object really uses.
    afterLanguageChange();
}

void MenuScene::stepConsoleLanguage() {
    // The pad cycles the languages that have a console icon of their own, in the order of its
    // picture strip; any other language steps back to English.
    static const char* kCycle[] = {"en", "zh_tw", "ru", "ua", "pt"};
    const std::string cur = main_.language ? main_.language->current_id() : "en";
    std::string next = "en";
    const int n = int(std::size(kCycle));
    for (int i = 0; i < n; ++i)
        if (cur == kCycle[i]) next = kCycle[(i + 1) % n];
    chooseLanguage(next);
}

// Brings everything that shows text or a flag in line with the current language. It also runs
// while the menu is being built, when the panels don't exist yet, hence the tests for null.
void MenuScene::afterLanguageChange() {
    const std::string cur = main_.language ? main_.language->current_id() : "en";
    if (layout_ == Layout::Console) {
        auto it = std::find(langIconIds_.begin(), langIconIds_.end(), cur);
        // States count from 1: the language at index 2 shows state 3, and one without an icon
        // shows state 1.
        if (langIcon_) langIcon_->setState(it == langIconIds_.end() ? 1 : int(it - langIconIds_.begin()) + 1);
        for (auto& b : buttons_) relabel(b);
    } else {
        for (auto& [id, b] : flags_)
            if (b->body_mc2) b->body_mc2->isVisible = id == cur;
        // "new_game" exists on the desktop only; relabel() ignores the null it gets elsewhere.
        for (const char* act : {"start", "hotseat", "survival", "multiplayer", "new_game"}) relabel(button(act));
        if (auto vk = button("vkontakte")) vk->isVisible = cur == "ru" || cur == "ua";
    }
    if (credits_) credits_->refresh();
    if (save_) save_->refreshText();
}

// Reads both settings back from Main instead of tracking them here, so it can be called at any
// time after building.
void MenuScene::refreshSwitches() {
    const bool music = main_.getMusicBol(), sound = main_.getSoundBol();
    if (layout_ == Layout::Console) {
        if (musicIcon_) musicIcon_->setState(music ? 1 : 2);
        if (soundIcon_) soundIcon_->setState(sound ? 1 : 2);
        return;
    }
    if (auto b = button("music"); b && b->body_mc2) b->body_mc2->isVisible = !music;
    if (auto b = button("sound"); b && b->body_mc2) b->body_mc2->isVisible = !sound;
}

void MenuScene::toggleMusic() {
    main_.musicSwith();
    refreshSwitches();
}

void MenuScene::toggleSound() {
    main_.soundSwith();
    refreshSwitches();
}

void MenuScene::openPage(const char* url) {
    main_.engine.device.openURL(url);
}

// ---- questions

void MenuScene::openQuestion(const std::string& key, std::function<void(const std::string&)> onAnswer) {
    // One question at a time: a second one is dropped and its onAnswer is never called.
    if (dialog_) return;
    main_.removeHint();
    dialog_ = WindowInfo::create(main_, main_.get_txt(key), [this, onAnswer](const std::string& answer) {
        // dialog_ has to be empty before onAnswer runs, because showHeroes() returns at once while
        // it is set. The local d keeps the window alive meanwhile, as this very call comes from
        // it.
        auto d = std::move(dialog_);
        dialog_.reset();
        if (d) d->removeSelf();
        if (onAnswer) onAnswer(answer);
    });
    dialog_->name = key == "exit_game" ? "exitQuestion" : "restartQuestion";
    view->insert(dialog_);
}

void MenuScene::askExit() {
    openQuestion("exit_game", [this](const std::string& a) {
        if (a == "ok") main_.engine.device.requestExit();
    });
}

void MenuScene::askRestart(const std::string& file, int) {
    openQuestion("restart_game", [this, file](const std::string& a) {
        if (a != "ok") return;
        // Set before showHeroes(), which reads the name to recognise a restart and then clears it.
        confirmedRestart_ = file;
        showHeroes();
    });
}

void MenuScene::removeSaveWindow(const std::string& file, int slot) {
    askRestart(file, slot);
}

// ---- panels

double MenuScene::panelScale(double panelWidth, double panelHeight) const {
    // The cover scale, but never so large that the shown panel runs off a very wide or a tall
    // screen: it keeps 10k free above as below, and on either side.
    double s = k_;
    // The 20k are both margins together. At k = 1.875 and a screen height of 1080, a panel 640
    // high gets (1080 - 37.5) / 640, about 1.63, instead of 1.875. A size of zero is skipped,
    // which also avoids dividing by it.
    if (panelHeight > 0) s = std::min(s, (main_._H - 20 * k_) / panelHeight);
    if (panelWidth > 0) s = std::min(s, (main_._W - 20 * k_) / panelWidth);
    return s;
}

void MenuScene::park(const GroupPtr& panel, double panelHeight) {
    // Half the scaled height plus the margin, so the parked panel's top edge lies 10k below the
    // screen. slide() uses the same distance upwards: with H = 768, k = 1 and a panel 600 high at
    // scale 1, parked is y = 1078 and shown is 458.
    const double d = panelHeight / 2 * panel->yScale + 10 * k_;
    panel->x = main_._W / 2;
    panel->y = main_._H + d;
}

bool MenuScene::panelIsParked(const GroupPtr& panel) const {
    // By where the panel is going, not where it is: a second press while it is still on its way
    // in sends it back.
    if (panel == save_) return !saveIn_;
    if (panel == credits_) return !creditsIn_;
    // Only a panel that is neither of the two is judged by its position.
    return panel->y > main_._H;
}

void MenuScene::slide(const GroupPtr& panel, double panelHeight, bool in) {
    const double d = panelHeight / 2 * panel->yScale + 10 * k_;
    // A slide still under way would go on pulling y towards its old goal.
    main_.engine.motion.cancelTweens(panel.get());
    if (panel == save_) saveIn_ = in;
    if (panel == credits_) creditsIn_ = in;
    scope.tween(panel, TweenProps{.y = in ? main_._H - d : main_._H + d},
                TweenOptions{.time = 300, .ease = Ease::Linear});
}

void MenuScene::showSave() {
    if (!save_) return;
    // Read before slide(), which changes the flag behind it; the same button thus opens and closes
    // the panel.
    const bool in = panelIsParked(save_);
    slide(save_, save_->panelHeight(), in);
    panelShown_ = in;
}

void MenuScene::makeCredits() {
    // Made on first use. The panel is scaled before park(), as the parking distance depends on the
    // scale.
    credits_ = WindowCredits::create(main_, *this);
    credits_->_parent = this;
    credits_->xScale = credits_->yScale = panelScale(credits_->panelWidth(), credits_->panelHeight());
    view->insert(credits_);
    park(credits_, credits_->panelHeight());
    // The new panel was inserted last and would otherwise cover an open question.
    if (dialog_) dialog_->toFront();
}

void MenuScene::showCredits() {
    if (!credits_) makeCredits();
    const bool in = panelIsParked(credits_);
    slide(credits_, credits_->panelHeight(), in);
    if (in) {
        credits_->disarm();
        // Only one panel is to be in view, so the credits send the save panel out as they come in.
        if (save_ && !panelIsParked(save_)) slide(save_, save_->panelHeight(), false);
    }
    panelShown_ = in;
}

// ---- ways out

bool MenuScene::leave(const std::string& scene) {
    // If the director doesn't know the scene, nothing is changed and the menu keeps its listeners,
    // so it still answers input.
    if (!main_.director.hasScene(scene)) return false;
    if (save_) save_->removeAllListener();
    main_.removeHint();
    input_.clear();
    return true;
}

void MenuScene::showHeroes() {
    if (dialog_) return;
    leave("ScreenHeroes");
    // Counts as a restart only if the confirmed file is the one in use. The profile then begins
    // with an empty object and the saved data is not read.
    const bool restart = !confirmedRestart_.empty() && confirmedRestart_ == main_.options_save_fname;
    if (main_.profile) {
        if (restart) {
            main_.setLoginObj(nlohmann::json::object());
        } else if (layout_ == Layout::Desktop) {
            main_.profile->loadData();
        } else if (layout_ == Layout::Console) {
            // No slots here, but the campaign saves "user01": read it, or the next save would
            // write an empty hero over the player's progress.
            main_.profile->loadSlot(main_.options_save_fname);
        }
    }
    main_.showHeroes();
    // Members are still used after main_.showHeroes(), so that call must not destroy this scene.
    // Clearing the name keeps the next visit to the heroes from being a restart.
    if (!confirmedRestart_.empty()) main_.setSaveName(confirmedRestart_);
    confirmedRestart_.clear();
}

void MenuScene::showHotSeat() {
    if (dialog_) return;
    leave("ScreenHotseat");
    // The desktop reads its saved data first; the other layouts go on with the profile as it
    // stands.
    if (layout_ == Layout::Desktop && main_.profile) main_.profile->loadData();
    main_.showHotseat();
}

void MenuScene::showSurvival() {
    if (dialog_) return;
    leave("ScreenSurvival");
    if (layout_ == Layout::Desktop && main_.profile) main_.profile->loadData();
    main_.showSurvival();
}

void MenuScene::showMultiplayer() {
    if (dialog_) return;
    leave("ScreenMultiplayer");
    main_.showMultiplayer();
}

// Also silences the credits and an open question, which leave() doesn't do.
void MenuScene::removeAllListeners() {
    main_.removeHint();
    input_.clear();
    if (credits_) credits_->removeAllListeners();
    if (dialog_) dialog_->removeAllListeners();
}

}  // namespace ch
