/*
 * Builds the campaign map for the current race and keeps it running. Missions become markers, the
 * profile fills the counters on the top bar, and an open mission shows a briefing that leads on to
 * the shop or to battle. build() lays everything out once; then frame() slides the briefing,
 * updates the money, pulses the arrow and runs the queued parts of later_, one a frame. blocked()
 * and briefShown_ hold off touches and console keys while a window is up. Changes of scene go
 * through leave(), which drops the listeners before the next scene is shown.
 */
#include "game/campaign/ScreenMap.h"

#include <algorithm>
#include <cmath>

#include "game/campaign/EnemyArmy.h"
#include "game/rules/ArmyString.h"
#include "game/rules/Helpers.h"
#include "game/shell/ItemAchievement.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kHud = Color::rgb(255, 230, 160);
const Color kSaveFailed = Color::rgb(230, 70, 60);
}

ScenePtr ScreenMap::create(Main& m, const MapConfig& cfg) {
    auto s = std::make_shared<ScreenMap>(m, cfg);
    s->build();
    return s;
}

ScreenMap::ScreenMap(Main& m, const MapConfig& cfg)
    : Scene(m), buttons(m, HintRule::NotOnWindows), cfg_(cfg) {
    view->name = "ScreenMap";
    buttons.clickSound = "click_approve";
}

ScreenMap::~ScreenMap() {
    // These windows were given this scene or a callback into it, so their listeners must not
    // outlive it.
    if (levelUp_) levelUp_->removeAllListener();
    if (briefing_) briefing_->removeAllListener();
    if (rewardDialog_) rewardDialog_->removeAllListeners();
}

MapMarkerPtr ScreenMap::marker(const std::string& id) const {
    for (auto& m : markers_)
        if (m->id == id) return m;
    // Null for an unknown id. linkMissions() relies on this for a mission whose parent has no
    // marker.
    return nullptr;
}

// ---- building

void ScreenMap::build() {
    // The order of the steps matters. The markers, the arrow and the achievements need wins_, the
    // reward check needs the texts of buildHud(), and refreshLevel() needs dimLevel, briefScale_
    // and builtFrame_.
    Main& m = main_;
    Engine& e = m.engine;
    classic_ = m.optionsBuild != "windows";
    console_ = m.options_console;
    const double W = m._W, H = m._H;
    // The frame is 1374 x 984 with a tenth to spare. At 1920 x 1080 the ratios are 1.270 and
    // 0.998, so s_ is 0.998 and the height decides.
    s_ = std::min(W / (1374 * 1.1), H / (984 * 1.1));
    // frame() holds the later_ parts back while this frame lasts, and applyLevelUp() uses it to
    // tell whether the map is still being built.
    builtFrame_ = e.frameNumber();

    // 1. Only the campaign from here on.
    m.setSurvival(false);
    m.setHotseat(false);
    m.options_multiplayer = false;
    // A profile without a count is taken as 1, which is below 2 and so still shows the arrow to
    // the first mission.
    wins_ = m.profile->login_obj_get_wins().value_or(1);

    // 2. Backdrop, window and map.
    auto bg = e.newImage("image/gui/bgScreen.jpg", view.get());
    bg->name = "mapBackground";
    bg->x = W / 2;
    bg->y = H / 2;
    bg->xScale = bg->yScale = std::max(W / 1920.0, H / 1080.0);
    auto wnd = e.newImage("image/windows/wndMap.png", view.get());
    wnd->name = "wndMap";
    wnd->x = W / 2;
    wnd->y = H / 2;
    wnd->xScale = wnd->yScale = s_;
    auto pic = e.newImage(classic_ ? "image/windows/mapOld.png" : "image/windows/mapNew.png", view.get());
    pic->name = "mapPicture";
    pic->x = W / 2;
    pic->y = H / 2 + 70 * s_;
    pic->xScale = pic->yScale = classic_ ? s_ : 0.7 * s_;

    buildHud();      // 3.
    buildButtons();  // 4.
    buildMarkers();  // 5.

    // 6. Until the first win, an arrow points at the first mission.
    if (wins_ < 2 && !markers_.empty()) {
        arrow = m.addObj("arrowTutor");
        arrow->name = "arrowTutor";
        arrow->rotation = 135;
        arrow->x = markers_.front()->x + 55 * s_;
        arrow->y = markers_.front()->y - 55 * s_;
        arrow->xScale = arrow->yScale = s_;
        view->insert(arrow);
    }

    grantAchievements();  // 7.

    // 8. Dim layers and the briefing, parked above the screen.
    auto dim = [&](const char* name) {
        auto r = e.newRect(W / 2, H / 2, W, H, view.get());
        r->setFillColor(0, 0, 0);
        r->alpha = 0.5;
        r->isVisible = false;
        r->name = name;
        return r;
    };
    dimLevel = dim("dimLevel");
    dimBrief = dim("dimBrief");
    briefing_ = WindowMap::create(m, *this);
    // The briefing is read, so it takes a good part of the screen, whatever the map's own scale.
    briefScale_ = std::max(s_, 0.8 * std::min(W / (860 * 1.15), H / (600 * 1.15)));
    briefing_->xScale = briefing_->yScale = briefScale_;
    briefing_->x = W / 2;
    // Half the scaled height plus a small gap above the top edge. frame() computes the same
    // resting place, so the two formulas must change together.
    briefing_->y = -briefing_->panelHeight() * briefScale_ / 2 - 10 * s_;
    view->insert(briefing_);

    // 9. The daily reward.
    if (m.profile->login_obj_get_global_wins() > 1 && m.optionsBuild != "windows") {
        // More than one win is the same limit that checkDailyReward() tests. The panel must be
        // visible for release() to accept a tap on it.
        rewardPanel->isVisible = true;
        checkDailyReward();
    }
    // Starts the endless blinkOut() and blinkIn() cycle, which also repeats the reward check.
    blinkOut();      // 10.
    refreshLevel();  // 11.
    if (console_) {  // 12.
        startSelection();
    }
    // 13.
    scope.onFrame([this](const FrameEvent&) { frame(); });
    scope.onKey([this](const KeyEvent& ev) { onKey(ev); });
    if (!console_) scope.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
    if (m.optionsBuild == "windows")
        scope.onMouse([this](const MouseEvent& ev) {
            if (!blocked() && !briefShown_) buttons.hover(ev.x, ev.y);
        });
}

void ScreenMap::buildHud() {
    Main& m = main_;
    Engine& e = m.engine;
    Profile& p = *m.profile;
    const double W = m._W, H = m._H, s = s_;
    const double top = H / 2 - 984 * s / 2;  // the window's upper edge
    const double head = H / 2 - 380 * s;     // the band above the map picture

    auto title = e.newText(m.get_txt("map"), W / 2, head, m.fontMain, 56 * s, view.get());
    title->name = "mapTitle";
    title->color = kHud;

    auto lvl = m.addObj("guiLevel");
    lvl->x = W / 2 + 520 * s;
    lvl->y = top + 8 * s;
    lvl->xScale = lvl->yScale = s;
    view->insert(lvl);
    levelText = e.newText(std::to_string(long(p.login_obj_get_item_count("level"))), lvl->x + 28 * s,
                          lvl->y - 10 * s, m.fontMain, 36 * s, view.get());
    levelText->name = "mapLevel";
    levelText->color = kHud;
    auto lvlLabel = e.newText(m.get_txt("level"), lvl->x + 28 * s, lvl->y + 22 * s, m.fontMain,
                              std::max(18 * s, 11.0), view.get());
    lvlLabel->color = kHud;

    // The stars stand on a plate of their own on the frame's top bar, as the money and level do.
    auto starsPlate = e.newImage("image/buttons/btnDiff.png", view.get());
    starsPlate->name = "starsPlate";
    starsPlate->x = W / 2 - 10 * s;
    starsPlate->y = top + 8 * s;
    auto flag = m.addObj("flag_3");
    flag->x = W / 2 - 70 * s;
    flag->y = top + 8 * s;
    flag->xScale = flag->yScale = s;
    view->insert(flag);
    const int stars = p.login_obj_get_stars(p.login_obj()), total = p.get_total_stars();
    starsText = e.newText(std::to_string(stars) + "/" + std::to_string(total), W / 2 + 20 * s, top + 8 * s,
                          m.fontMain, 36 * s, view.get());
    starsText->name = "mapStars";
    starsText->color = kHud;
    // Queued rather than run here, because it measures the texts. frame() takes the queue in
    // order, one part a frame, from the frame after the build.
    later_.push_back([this, flag, starsPlate, s] {
        const Bounds f = flag->contentBounds(), t = starsText->contentBounds();
        // The plate spans flag and text together. With s = 1, a flag from 860 to 920 and a text
        // from 940 to 1000, it becomes 140 + 40 = 180 wide and is centred on 930.
        const double w = std::max(t.xMax, f.xMax) - std::min(t.xMin, f.xMin) + 40 * s;
        const double h = std::max(t.yMax - t.yMin, f.yMax - f.yMin) + 8 * s;
        starsPlate->x = (std::max(t.xMax, f.xMax) + std::min(t.xMin, f.xMin)) / 2;
        // A picture without a size would make the scale a division by zero.
        if (starsPlate->width() > 0 && starsPlate->height() > 0) {
            starsPlate->xScale = w / starsPlate->width();
            starsPlate->yScale = h / starsPlate->height();
        }
    });

    auto money = m.addObj("guiMoney");
    money->x = W / 2 - 520 * s;
    money->y = top + 8 * s;
    money->xScale = money->yScale = s;
    view->insert(money);
    moneyText = e.newText(std::to_string(long(p.login_obj_get_item_count("money"))), money->x + 22 * s,
                          money->y, m.fontMain, 32 * s, view.get());
    moneyText->name = "mapMoney";
    moneyText->color = kHud;

    rewardPanel = e.newGroup(view.get());
    rewardPanel->name = "rewardPanel";
    rewardPanel->x = W / 2 - 250 * s;
    rewardPanel->y = head;
    rewardPanel->isVisible = false;
    auto plate = e.newImage("image/buttons/btnDiff.png", rewardPanel.get());
    plate->name = "rewardPlate";
    plate->xScale = plate->yScale = s;
    auto pack = m.addObj("moneypack1");
    pack->x = -70 * s;
    pack->xScale = pack->yScale = s;
    rewardPanel->insert(pack);
    rewardText = e.newText("", 25 * s, m.options_txt_offset, m.fontMain, 28 * s, rewardPanel.get());
    rewardText->name = "rewardText";
    rewardText->color = kHud;
    rewardColon = e.newText(":", 25 * s, m.options_txt_offset, m.fontMain, 28 * s, rewardPanel.get());
    rewardColon->name = "rewardColon";
    rewardColon->color = kHud;
    // A long name of the map keeps clear of the reward panel on its left and the buttons beside
    // it. The title's width at its own size is measured a frame before the sizes under it, and
    // it is hidden until then, so that no frame draws it at a size it does not keep.
    auto room = std::make_shared<double>(0);
    title->isVisible = false;
    // The title is centred, so its room is twice the gap from the middle to the panel. With W =
    // 1920, s = 1 and a panel ending at 850 that is 2 * 110 - 16 = 204. The value goes to the next
    // part through the shared pointer, which outlives this function.
    later_.push_back([this, title, room, W, s] {
        *room = 2 * (W / 2 - rewardPanel->contentBounds().xMax) - 16 * s;
        title->contentWidth();
    });
    // Must stay behind the part above in the queue, since it reads the room that part has set.
    later_.push_back([title, room] {
        shrinkToFit(*title, *room, 11);
        title->isVisible = true;
    });

    savedBanner = e.newGroup(view.get());
    savedBanner->name = "savedBanner";
    savedBanner->x = W / 2;
    auto saved = m.addObj("itemSaved");
    saved->xScale = saved->yScale = s;
    savedBanner->insert(saved);
    savedRibbon = saved;
    const bool kr = m.language && m.language->current_id() == "kr";
    savedText = e.newText(m.get_txt("game_saved"), 0, m.options_txt_offset, m.fontMain,
                          std::max((kr ? 18 : 26) * s, 11.0), savedBanner.get());
    savedText->name = "savedText";
    savedText->color = kHud;
    // Above the top edge until a save, which fits the ribbon to what it has to say: measuring
    // the text now would only slow the scene's first frame.
    savedBanner->y = -saved->contentHeight();
}

// The ribbon is as wide as its text needs.
void ScreenMap::fitSavedRibbon() {
    // With s_ = 1, a text of 244 and a ribbon of 250 the scale is (244 + 56) / 250 = 1.2. A short
    // text keeps s_, and a ribbon without a width is left alone to avoid dividing by zero.
    if (savedRibbon->width() > 0)
        savedRibbon->xScale = std::max(s_, (savedText->contentWidth() + 56 * s_) / savedRibbon->width());
}

void ScreenMap::buildButtons() {
    Main& m = main_;
    const double W = m._W, H = m._H, s = s_;
    const double head = H / 2 - 380 * s;
    // Each button joins the set as it is made; hover() and release() on the map work through that
    // set.
    auto add = [&](MenuButtonSpec spec) {
        auto b = newMenuButton(m, spec, view.get());
        buttons.add(b);
        return b;
    };
    add({.act = "back",
         .x = W / 2 - 480 * s,
         .y = head,
         .picture = "image/buttons/btnText.png",
         .onRelease = [this] { leave("ScreenHeroes", [this] { main_.showHeroes(); }); },
         .labelSize = 40 * s,
         .padIcon = "_btnA",
         .scale = 0.8 * s});
    add({.act = "achievements",
         .x = W / 2 + 480 * s,
         .y = head,
         .picture = "image/buttons/btnText.png",
         .onRelease = [this] { leave("ScreenAchievements", [this] { main_.showAchievements(); }); },
         .labelSize = 30 * s,
         .padIcon = "_btnU",
         .scale = 0.8 * s});
    // Once social() has set the flag, the next map is built without this button and its sign.
    if (!console_ && !m.profile->getFlag("facebookGold")) {
        add({.act = "facebook",
             .x = W / 2 + 240 * s,
             .y = head,
             .picture = "image/buttons/btnFace.png",
             .onRelease = [this] { social(); },
             .scale = s});
        facebookGold = m.addObj("facebookGold");
        facebookGold->name = "facebookGold";
        facebookGold->x = W / 2 + 310 * s;
        facebookGold->y = head;
        facebookGold->xScale = facebookGold->yScale = s;
        view->insert(facebookGold);
    }
}

void ScreenMap::buildMarkers() {
    Main& m = main_;
    Engine& e = m.engine;
    Profile& p = *m.profile;
    auto section = m.gameData.get_missions_xml(m.race);
    // Without missions the map still opens. markers_ and open_ stay empty, which the arrow and
    // startSelection() test for.
    if (!section) {
        m.log.line("ERROR Map: missions_xml = nil");
        return;
    }
    // Markers are placed from the corner of the area with its spare tenth included, not from the
    // window's edge, and k turns the coordinates of the mission data into screen units.
    const double s = s_, k = 1.5 * s;
    const double left = m._W / 2 - 1374 * 1.1 * s / 2, top = m._H / 2 - 984 * 1.1 * s / 2;
    const std::string bonusPos = m.race == "3" ? "6" : "15";
    int listPos = 0;
    for (auto& entry : section->child) {
        ++listPos;
        // listPos has already counted this entry, so a skipped one still takes up a position.
        // Position and id can therefore differ, and markerLook() gets both.
        const auto idNum = toNumber(entry->attr("id"));
        if (!idNum || *idNum < 1) continue;
        auto mk = std::make_shared<MapMarker>();
        mk->id = entry->attr("id");
        mk->parentId = entry->attr("parent");
        mk->listPos = listPos;
        mk->name = "marker" + mk->id;
        // The "x" and "y" values are kept on both map pictures, because linkMissions() takes its
        // directions from them; the drawn place below may use "xS" and "yS".
        mk->ax = toNumber(entry->attr("x")).value_or(0);
        mk->ay = toNumber(entry->attr("y")).value_or(0);
        const MissionRecord own = p.login_obj_get_lvl(mk->id), parent = p.login_obj_get_lvl(mk->parentId);
        // Winning mission 15 at difficulty 3 earns an achievement of its own for races "1" and
        // "2". It is checked whenever the map is built.
        if (own.win.value_or(false) && mk->id == "15" && own.diff.value_or(0) == 3 && m.itemAchievement) {
            if (m.race == "1") m.itemAchievement->createAchievement(11);
            if (m.race == "2") m.itemAchievement->createAchievement(12);
        }
        const MarkerLook look =
            markerLook(m.race, mk->id, listPos, own, parent, wins_, m.options_debug, classic_);
        mk->locked = !look.open;
        mk->state = look.state;
        if (look.open) {
            mk->entry = entry;
            open_.push_back(mk);
            // Ends as the id of the last open mission in the list, from which startSelection()
            // picks the first marker to light.
            startIndex_ = int(*idNum);
        }

        double size, picW, picH;
        if (classic_) {
            auto body = e.newImage("image/buttons/btnMap.png", mk.get());
            auto flag = m.addObj("flag_" + std::to_string(mk->state));
            flag->name = "markerFlag";
            mk->insert(flag);
            auto over = e.newImage("image/buttons/btnMap.png", mk.get());
            over->additive = true;
            // The overlay is invisible until highlight() fades it up to 0.3.
            over->alpha = 0;
            mk->body = body;
            mk->over = over;
            picW = body->width();
            picH = body->height();
            // The first mission and the one at the race's bonus position get the larger marker.
            size = (mk->id == "1" || listPos == std::stoi(bonusPos)) ? 0.9 : 0.65;
            if (mk->locked) mk->alpha = 0.5;
        } else {
            std::vector<std::string> pics;
            for (const char* n : {"Easy", "Normal", "Hard", "Open", "Lock", "Surv"})
                pics.push_back(std::string("image/gui/icoFlag") + n + ".png");
            auto body = MultiStateImage::create(e, pics, mk.get());
            body->setState(mk->state);
            auto over = MultiStateImage::create(e, pics, mk.get());
            over->setState(mk->state);
            // Pictures are counted from 1 here, hence the loop up to and including count().
            for (int i = 1; i <= over->count(); ++i) over->picture(i)->additive = true;
            over->alpha = 0;
            // The body is the picture of the present state and not the whole stack, since hover()
            // and release() test its bounds.
            mk->body = body->picture(mk->state);
            mk->over = over;
            picW = mk->body->width();
            picH = mk->body->height();
            size = 0.75;
        }
        mk->isVisible = look.visible;
        // The two map pictures have their own coordinates in the mission data. A missing value
        // becomes 0, which puts the marker at the corner.
        const double ax = toNumber(entry->attr(classic_ ? "x" : "xS")).value_or(0);
        const double ay = toNumber(entry->attr(classic_ ? "y" : "yS")).value_or(0);
        // With s = 1, k is 1.5: a mission at 400 with a picture 80 wide stands at left + 600 - 15.
        // The marker moves left by an eighth of its picture and up by a quarter.
        mk->x = left + ax * k - picW / 8 * k;
        mk->y = top + ay * k - picH / 4 * k;
        mk->xScale = mk->yScale = size * k;
        view->insert(mk);
        markers_.push_back(mk);
    }
    if (console_) linkMissions();
}

void ScreenMap::grantAchievements() {
    Main& m = main_;
    // The whole set is checked again at each build, so an achievement also comes from wins made
    // before this visit.
    if (!m.itemAchievement) return;
    Profile& p = *m.profile;
    if (wins_ > 5) m.itemAchievement->createAchievement(1);
    if (wins_ > 10) m.itemAchievement->createAchievement(2);
    if (wins_ > 14) m.itemAchievement->createAchievement(3);
    if (p.login_obj_get_global_wins() >= 28) m.itemAchievement->createAchievement(10);
    if (p.login_obj_get_stars(p.login_obj()) == p.get_total_stars()) m.itemAchievement->createAchievement(13);
}

// ---- pad navigation

void ScreenMap::linkMissions() {
    // The links are rebuilt from nothing, as appending to old ones would double them.
    for (auto& mk : markers_) mk->links.clear();
    for (auto& mk : markers_) {
        // A mission that names itself as parent would get a link of no length, and a hidden one
        // cannot be a target.
        if (!mk->isVisible || mk->parentId == mk->id) continue;
        auto parent = marker(mk->parentId);
        if (!parent) continue;
        double dx = (parent->ax - mk->ax) * s_, dy = (parent->ay - mk->ay) * s_;
        const double len = std::hypot(dx, dy);
        if (len <= 0) continue;  // two markers on one spot give no direction
        // Directions get length 100, the size of the vectors that onKey() passes. With s_ = 1, a
        // parent 300 left of and 400 above the marker is 500 away and gives (-60, -80); the parent
        // gets (60, 80) back.
        dx = dx / len * 100;
        dy = dy / len * 100;
        mk->links.push_back({parent->id, dx, dy});
        parent->links.push_back({mk->id, -dx, -dy});
        if (main_.options_debug) {
            for (int i = 0; i < 10; ++i) {
                const double t0 = i / 10.0, t1 = (i + 1) / 10.0;
                auto ln = main_.engine.newLine(
                    parent->x + (mk->x - parent->x) * t0, parent->y + (mk->y - parent->y) * t0,
                    parent->x + (mk->x - parent->x) * t1, parent->y + (mk->y - parent->y) * t1, view.get());
                ln->strokeWidth = 10 - i;
                ln->alpha = 0.5;
            }
        }
    }
}

void ScreenMap::startSelection() {
    if (open_.empty()) return;
    MapMarkerPtr start = open_.front();
    // The id serves as a position in open_: with missions 1 to 4 open, id 4 takes open_[3]. If the
    // ids have gaps the number can exceed the list, and the first open mission is taken instead.
    if (startIndex_ >= 1 && size_t(startIndex_) <= open_.size()) start = open_[size_t(startIndex_ - 1)];
    select(start);
}

void ScreenMap::highlight(const MapMarkerPtr& mk, bool on) {
    // hover() calls this for each marker on each move, so an unchanged state must not start its
    // fade again.
    if (!mk || mk->highlighted == on) return;
    mk->highlighted = on;
    // A fade still running would pull the same alpha the other way.
    main_.engine.motion.cancelTweens(mk->over.get());
    main_.engine.tween(mk->over, TweenProps{.alpha = on ? 0.3 : 0.0},
                       TweenOptions{.time = on ? 180.0 : 300.0});
}

void ScreenMap::select(const MapMarkerPtr& mk) {
    selected_ = mk;
    // Going through all the markers keeps a single one lit; a null mk puts out the lot.
    for (auto& other : markers_) highlight(other, other == mk);
}

void ScreenMap::moveSelection(double kx, double ky) {
    if (!selected_) {
        if (!open_.empty()) select(open_.front());
        return;
    }
    // Links lead to locked missions too, so the filter turns those down here. An empty answer
    // leaves the selection where it is.
    const std::string to = padNeighbour(selected_->links, kx, ky, [this](const std::string& id) {
        auto mk = marker(id);
        return mk && !mk->locked;
    });
    if (!to.empty()) select(marker(to));
}

// ---- input

bool ScreenMap::blocked() const {
    // levelUpDue_ covers the gap between raising the level and showing its window, and inputBlock_
    // the few frames after the reward dialog closes.
    return levelUp_ || levelUpDue_ || rewardDialog_ || inputBlock_ > 0;
}

void ScreenMap::onTouch(const TouchEvent& ev) {
    if (blocked() || briefShown_) return;
    if (ev.phase == TouchEvent::Phase::Began || ev.phase == TouchEvent::Phase::Moved)
        hover(ev.x, ev.y);
    else
        release(ev.x, ev.y);
}

void ScreenMap::hover(double x, double y) {
    buttons.hover(x, y);
    for (auto& mk : markers_) {
        // The overlay marks what can be opened, so locked and hidden markers never light up.
        const bool over = !mk->locked && mk->isVisible && mk->body->contentBounds().contains(x, y);
        highlight(mk, over);
    }
}

void ScreenMap::release(double x, double y) {
    // Buttons first: an action may leave the scene, so nothing of it is touched afterwards.
    if (auto b = buttons.release()) {
        if (b->onRelease) return;
    }
    // The offer must be open and the panel on screen; while the countdown runs, a tap on the plate
    // goes on to the markers.
    if (rewardOffered_ && rewardPanel->effectivelyVisible()) {
        auto plate = rewardPanel->find("rewardPlate");
        if (plate && plate->contentBounds().contains(x, y)) return claimDailyReward();
    }
    for (auto& mk : markers_) {
        if (!mk->isVisible || !mk->body->contentBounds().contains(x, y)) continue;
        // A locked marker opens nothing but still ends the search, so a tap does not fall through
        // to another marker at the same spot.
        if (!mk->locked) openBriefing(mk);
        return;
    }
}

void ScreenMap::onKey(const KeyEvent& ev) {
    const std::string& k = ev.keyName;
    if (!console_) {
        if (ev.phase == KeyEvent::Phase::Up && (k == "back" || k == "escape"))
            leave(
                "ScreenHeroes", [this] { main_.showHeroes(); }, true);
        return;
    }
    if (ev.phase != KeyEvent::Phase::Down || blocked() || briefShown_) return;
    if (k == "buttonA" || k == "space") {
        if (selected_ && !selected_->locked) openBriefing(selected_);
    } else if (k == "buttonB" || k == "escape") {
        leave(
            "ScreenHeroes", [this] { main_.showHeroes(); }, true);
    } else if (k == "buttonX" || k == "u") {
        leave(
            "ScreenAchievements", [this] { main_.showAchievements(); }, true);
    } else if (k == "down") {
        moveSelection(0, 100);
    } else if (k == "up") {
        moveSelection(0, -100);
    } else if (k == "right") {
        moveSelection(100, 0);
    } else if (k == "left") {
        moveSelection(-100, 0);
    }
}

void ScreenMap::openBriefing(const MapMarkerPtr& mk) {
    if (!mk || mk->locked || !briefing_) return;
    main_.playSound("click_approve");
    // Set before refreshInfo(), which is not told the mission in its call.
    main_.setMissionId(mk->id);
    briefShown_ = true;
    closeDelay_ = 0;
    // On consoles the light is the cursor of the pad and stays on the selected mission.
    if (!console_)
        for (auto& other : markers_) highlight(other, false);
    main_.removeHint();
    dimBrief->isVisible = true;
    // The dim layer goes to the front first and the briefing after it, so that the briefing lies
    // on top of the dimming.
    dimBrief->toFront();
    briefing_->toFront();
    briefing_->refreshInfo();
}

void ScreenMap::closeMap() {
    main_.playSound("click_approve");
    // On console and desktop the closing key must not act on the map as well.
    if (console_ || main_.optionsBuild == "windows")
        closeDelay_ = 5;
    else
        briefShown_ = false;
    dimBrief->isVisible = false;
}

bool ScreenMap::getWindowShow(const std::string& name) const {
    // Stays true through the frames of closeDelay_, not only while the briefing is open.
    return name == "map" && briefShown_;
}

void ScreenMap::selectedMap() {
    main_.playSound("click_approve");
    if (main_.race == "3") {
        // The overlord's fixed army goes straight into battle.
        leave("ScreenGame", [this] { startOverlordMission(main_); });
    } else {
        leave("ScreenShop", [this] { main_.showShop(); });
    }
}

void ScreenMap::leave(const std::string& scene, const std::function<void()>& show, bool click) {
    // Without the target scene the map would stay up, and it must then keep its listeners to
    // remain usable.
    if (main_.director.hasScene(scene)) removeAllListener();
    if (click) main_.playSound("click_approve");
    // Last on purpose: showing the next scene may end this one, so no member may be used after it.
    show();
}

void ScreenMap::removeAllListener() {
    if (levelUp_) levelUp_->removeAllListener();
    if (briefing_) briefing_->removeAllListener();
    if (rewardDialog_) {
        // The claim is already stored: leaving with its dialog open must not lose the gold.
        rewardDialog_->removeAllListeners();
        // The dialog pays when it is closed, and this stands in for that when the map is left
        // first. The reset below means that a second call does not pay again.
        main_.profile->login_obj_add_item_ex("money", rewardAmount_);
        rewardDialog_->removeSelf();
        rewardDialog_.reset();
    }
    main_.removeHint();
    scope.clear();
}

// ---- every frame

void ScreenMap::frame() {
    Main& m = main_;
    if (!later_.empty() && m.engine.frameNumber() != builtFrame_) {
        // The part is moved out and taken off the queue before it runs, so that it may change
        // later_ itself.
        const std::function<void()> part = std::move(later_.front());
        later_.pop_front();
        part();
    }
    const double step = 20 * m.scaleGraphics;
    if (briefing_) {
        const double parked = -briefing_->panelHeight() * briefScale_ / 2 - 10 * s_;
        if (briefShown_) {
            // With scaleGraphics = 1 and a height of 1080 the panel moves 20 a frame while above
            // 520 and then lands exactly on 540 instead of passing it.
            if (briefing_->y < m._H / 2 - step)
                briefing_->y += step;
            else
                briefing_->y = m._H / 2;
            // A delay of 5 counts down to 0 over five frames. Only then does the flag drop, and
            // the panel starts back up on the next frame.
            if (closeDelay_ > 0 && --closeDelay_ == 0) briefShown_ = false;
        } else if (briefing_->y > parked) {
            briefing_->y = std::max(parked, briefing_->y - step);
        }
    }
    if (inputBlock_ > 0) --inputBlock_;
    // Code that changes the money has only to change the profile: the label is brought up to date
    // here, from the amount and the text now shown.
    moneyText->text = top_mc_count_one(static_cast<long long>(m.profile->login_obj_get_item_count("money")),
                                       moneyText->text);
    if (arrow) {
        // The arrow swings between 0.75 and 1 times s_ in steps of 0.01, about 25 frames each way.
        const double d = 0.01 * s_;
        if (arrowGrowing_) {
            arrow->xScale = arrow->yScale = arrow->xScale + d;
            if (arrow->xScale > s_) arrowGrowing_ = false;
        } else {
            arrow->xScale = arrow->yScale = arrow->xScale - d;
            if (arrow->xScale < 0.75 * s_) arrowGrowing_ = true;
        }
    }
}

// ---- level-ups and saving

void ScreenMap::refreshLevel() {
    Main& m = main_;
    Profile& p = *m.profile;
    if (levelUp_) {
        levelUp_->removeAllListener();
        levelUp_->removeSelf();
        levelUp_.reset();
    }
    levelText->text = std::to_string(long(p.login_obj_get_item_count("level")));
    // One call takes one pending level. With two waiting, the first call raises the level and
    // returns, and the next one takes the second; the save comes only when none is left or the cap
    // is reached.
    if (p.login_obj_get_item_count("newLevelHero") > 0 &&
        p.login_obj_get_item_count("level") < Main::MAX_LEVEL) {
        dimLevel->isVisible = true;
        dimLevel->toFront();
        applyLevelUp();
        return;
    }
    dimLevel->isVisible = false;
    // The ribbon tells what became of the save once the disk has answered.
    auto done = scope.guard([this](bool written) { showSaved(written); });
    if (m.optionsBuild == "windows")
        p.saveData(done);
    else
        p.saveFile(m.options_save_fname, done);
}

void ScreenMap::showSaved(bool written) {
    Main& m = main_;
    savedText->text = m.get_txt(written ? "game_saved" : "game_not_saved");
    savedRibbon->color = written ? Color::rgb(255, 255, 255) : kSaveFailed;  // a red ribbon for a failure
    fitSavedRibbon();
    savedBanner->toFront();
    // An earlier save may still have its delayed fades waiting, and they would hide the new
    // message.
    m.engine.motion.cancelTweens(savedBanner.get());
    // It rests under the top bar and its buttons and comes down there from a little higher, fading
    // in: coming from above the screen it would pass over the counters on the bar.
    const double rest = m._H / 2 - 380 * s_ + 92 * s_;
    savedBanner->alpha = 0;
    savedBanner->y = rest - 30 * s_;
    // The two fades must not overlap, as both drive alpha. The first ends at 1500 ms; the second
    // starts at 2000 for a success and at 5000 for a failure, so the text stands for 500 or 3500
    // ms.
    scope.tween(savedBanner, TweenProps{.y = rest, .alpha = 1.0}, TweenOptions{.time = 500, .delay = 1000});
    // A failure stays up longer: the player has to read it.
    scope.tween(savedBanner, TweenProps{.alpha = 0.0}, TweenOptions{.time = 1000, .delay = written ? 2000.0 : 5000.0});
}

void ScreenMap::applyLevelUp() {
    Main& m = main_;
    Profile& p = *m.profile;
    // The pending level is used up before the window exists, so the raise does not depend on how
    // that window is closed.
    p.login_obj_add_item_ex("newLevelHero", -1);
    // Rolled with the level before the raise; "level" goes up only after the stats are stored.
    const StatRaise up = rollLevelUp(m.race, int(p.login_obj_get_item_count("level")),
                                     [&m] { return m.engine.random.next(); });
    if (up.attack) p.login_obj_add_item_ex("userAttack", up.attack);
    if (up.defense) p.login_obj_add_item_ex("userDefense", up.defense);
    if (up.magic) p.login_obj_add_item_ex("userMagic", up.magic);
    p.login_obj_add_item_ex("manaMax", up.manaMax);
    p.login_obj_add_item_ex("level", 1);
    // With a window up or due the stats have still risen, but no second window is made.
    if (levelUp_ || levelUpDue_) return;
    if (m.engine.frameNumber() != builtFrame_) return showLevelUp();
    // The map being built shows its window from the next frame on, first of its later parts.
    levelUpDue_ = true;
    // Put at the front, ahead of the measuring parts queued by buildHud(), so the player waits one
    // frame rather than several.
    later_.push_front([this] {
        levelUpDue_ = false;
        showLevelUp();
    });
}

void ScreenMap::showLevelUp() {
    Main& m = main_;
    levelUp_ = WindowLevelUp::create(m, *this);
    // Read like the briefing, and never so small that its cards can't be read.
    const Bounds b = levelUp_->contentBounds();
    levelUp_->xScale = levelUp_->yScale =
        std::max(briefScale_, cardReadableScale(m._W, m._H, b.xMax - b.xMin, b.yMax - b.yMin));
    levelUp_->x = m._W / 2;
    levelUp_->y = m._H / 2;
    view->insert(levelUp_);
}

// ---- daily reward and social bonus

void ScreenMap::checkDailyReward() {
    Main& m = main_;
    if (m.optionsBuild == "windows") return;  // never offered on the desktop store build
    if (m.profile->login_obj_get_global_wins() < 2) return;
    const LocalTime t = cfg_.now();
    const auto& obj = m.profile->login_obj();
    // The object is const here, and [] on a missing key of a const JSON object is undefined
    // behaviour, hence contains(). Without a record a null value is passed on.
    const int stored = storedRewardDay(obj.contains("dailyReward") ? obj["dailyReward"] : nlohmann::json());
    if (stored != t.day) {
        if (console_) {
            // Consoles claim without a tap. claimDailyReward() calls back into this function, but
            // by then today's record is stored and rewardDialog_ is set, so the calls come to an
            // end.
            if (!rewardDialog_) claimDailyReward();
            return;
        }
        rewardText->text = m.get_txt("reward");
        rewardColon->isVisible = false;
        rewardOffered_ = true;
        return;
    }
    // Today's reward is taken: the offer closes and the panel counts down, with the blinking colon
    // as a separate text.
    rewardOffered_ = false;
    rewardText->text = rewardCountdown(t.hour, t.minute);
    rewardColon->isVisible = true;
}

void ScreenMap::claimDailyReward() {
    Main& m = main_;
    if (rewardDialog_) return;
    // The day is recorded when the dialog opens and the gold is added when it closes, so the
    // reward cannot be claimed twice.
    m.profile->login_obj()["dailyReward"] = rewardRecord(cfg_.now());
    rewardAmount_ = rewardAmount(m.engine.random.next());
    rewardOffered_ = false;
    rewardDialog_ = WindowInfo::create(m, m.get_txt("daily_reward") + ": " + std::to_string(rewardAmount_),
                                       [this](const std::string&) {
                                           main_.profile->login_obj_add_item_ex("money", rewardAmount_);
                                           if (rewardDialog_) rewardDialog_->removeSelf();
                                           rewardDialog_.reset();
                                           // For five frames blocked() stays true, so the press
                                           // that closed the dialog does not also act on the map.
                                           inputBlock_ = 5;
                                       });
    rewardDialog_->pressDown = true;  // pad keys count from the first key-down
    auto pack = m.addObj("moneypack3");
    pack->name = "rewardPack";
    pack->x = m._W / 2;
    pack->y = m._H / 2 + 25 * m.scaleGraphics;  // between the dialog's two buttons
    pack->xScale = pack->yScale = 0.5 * m.scaleGraphics;
    rewardDialog_->insert(pack);
    view->insert(rewardDialog_);
    // Turns the panel from the offer to the countdown at once instead of at the next blink.
    checkDailyReward();
}

void ScreenMap::blinkOut() {
    scope.tween(rewardColon, TweenProps{.alpha = 0.0},
                TweenOptions{.time = 800, .onComplete = [this] { blinkIn(); }});
}

void ScreenMap::blinkIn() {
    // Runs once in each blink of 1600 ms, so the countdown stays current and a new day is noticed
    // while the map is open.
    checkDailyReward();
    scope.tween(rewardColon, TweenProps{.alpha = 1.0},
                TweenOptions{.time = 800, .onComplete = [this] { blinkOut(); }});
}

void ScreenMap::social() {
    Main& m = main_;
    m.engine.device.openURL(cfg_.socialPage);
    // The page opens on each tap, but the 200 gold is paid once. The flag is set before the money
    // is added.
    if (m.profile->getFlag("facebookGold")) return;
    m.profile->setFlag("facebookGold", true);
    m.profile->login_obj_add_item_ex("money", 200);
    if (facebookGold) facebookGold->isVisible = false;
}

}  // namespace ch
