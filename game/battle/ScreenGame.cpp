#include "game/battle/ScreenGame.h"

#include <algorithm>
#include <cmath>

#include "game/battle/BattleLink.h"
#include "game/battle/LogText.h"
#include "game/rules/BattleAI.h"
#include "game/rules/BattleNet.h"
#include "game/shell/ItemAchievement.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"
#include "game/shell/QuarnText.h"
#include "game/shell/WindowInfo.h"

namespace ch {

namespace {

constexpr int QUEUE_HEADS = 9;  // heads shown in the turn queue

// The place in this list is the state number given to setState, counted from 1, so the order has
// to match the HEX_ constants.
const char* const kCellPictures[] = {"image/units/HEX_EMPTY.png", "image/units/HEX_MOVE.png",
                                     "image/units/HEX_BUSY.png",  "image/units/HEX_TARGET.png",
                                     "image/units/HEX_MAGIC.png", "image/units/HEX_CUR.png"};
// The order has to match the CURSOR_ constants in the same way.
const char* const kCursorPictures[] = {"image/gui/cursorAtk.png", "image/gui/icoMagic.png",
                                       "image/gui/icoArrow.png", "image/gui/icoSpeed.png",
                                       "image/gui/icoBlock.png"};

bool isNetworkKind(BattleKind k) {
    return k == BattleKind::NetworkHuman || k == BattleKind::NetworkComputer;
}

// std::round takes halves away from zero, so 2.5 is shown as 3.
std::string numberText(double v) {
    const double r = std::round(v);
    return std::to_string(static_cast<long long>(r));
}

}  // namespace

std::shared_ptr<ScreenGame> ScreenGame::create(Main& m) {
    return std::make_shared<ScreenGame>(m);
}

ScreenGame::ScreenGame(Main& m) : Scene(m), buttons_(m, HintRule::Always) {
    builtAt_ = m.engine.frameNumber();
    // No click of the button set: each of the battle's actions plays its own, once a press.
    buttons_.requireOpaque = true;
    setup_ = battleSetupFrom(m, m.multiplayer_obj.ai);
    if (setup_.arLevels.empty() ||
        (setup_.arLevels.front().ally.empty() && setup_.arLevels.front().enemy.empty())) {
        // No set-up handed over: one lion against one snake.
        ArmyPair pair;
        if (auto a = m.gameData.getUnit("r1_1")) {
            a->count = 1;
            pair.ally[1] = *a;
        }
        if (auto e = m.gameData.getUnit("r2_1")) {
            e->count = 1;
            pair.enemy[1] = *e;
        }
        setup_.arLevels.assign(1, pair);
    }
    m.musicPlay("music_battle");
    buildLayers();
    buildHeroPanels();
    buildBoxes();
    buildStats();
    buildButtons();
    buildSpells();
    // The pause window waits above the screen; its listener comes before the battle's, so the
    // key that opens it is not taken as a choice in it.
    if (!(setup_.kind == BattleKind::Campaign && setup_.missionNumber == 0)) {
        options_ = WindowOptions::create(m, *this, setup_);
        windowLayer_->insert(options_);
        options_->xScale = options_->yScale = m.minScale;
        options_->x = m._W / 2;
        options_->y = -options_->windowHeight() * m.minScale / 2;
        options_->isVisible = false;  // parked
    }
    // The bestiary reads what the hero has met now, before the armies are placed: kinds met
    // first in this battle stay locked in it. It waits above the screen too.
    encyclopedia_ = WindowEncyclopedia::create(m, *this);
    windowLayer_->insert(encyclopedia_);
    encyclopedia_->xScale = encyclopedia_->yScale = m.minScale;
    encyclopedia_->x = m._W / 2;
    encyclopedia_->isVisible = false;  // parked above the screen before the battle starts
    if (!m.game_art) {
        m.log.line("ERROR Game: no animation registry");
        return;
    }
    rules_ = std::make_unique<Battle>(
        BattleWorld{m.engine.log, m.engine.clock, m.engine.random, m.engine.cosmetic, *m.game_art}, setup_,
        static_cast<BattleHooks&>(*this));
    battle_ = &rules_->state();
    buildNetHud();
    keepSafeBorder();
    for (const Army* army : {&setup_.arLevels.front().ally, &setup_.arLevels.front().enemy})
        for (const auto& [slot, rec] : *army)
            if (const UnitArt* art = findUnitArt(rec.nick)) {
                const std::string id(art->setId);
                if (std::find(preloadSets_.begin(), preloadSets_.end(), id) == preloadSets_.end())
                    preloadSets_.push_back(id);
            }
    builtFrame_ = m.engine.frameNumber();
    builtMs_ = m.engine.getTimer();
    scope.onFrame([this](const FrameEvent&) { onFrame(); });
}

void ScreenGame::keepSafeBorder() {
    // A television may cut off the picture's rim: on consoles the HUD keeps clear of it. Each
    // corner and edge moves as one piece, so what stands together (a box and its buttons, the
    // plate and the buttons on it) stays together.
    const double W = main_._W, H = main_._H, sg = main_.scaleGraphics;
    const double bx = main_.options_save_border_w * sg, by = main_.options_save_border_h * sg;
    if (!main_.options_console || (bx <= 0 && by <= 0)) return;
    auto region = [&](const Bounds& b) {
        const int col = b.cx() < W / 3 ? 0 : b.cx() > 2 * W / 3 ? 2 : 1;
        const int row = b.cy() < H / 3 ? 0 : b.cy() > 2 * H / 3 ? 2 : 1;
        return row * 3 + col;
    };
    double dx[9] = {}, dy[9] = {};
    std::vector<std::pair<int, DisplayObject*>> items;
    for (int i = 1; i <= hud_->numChildren(); ++i) {
        DisplayObject* d = hud_->child(i).get();
        const Bounds b = d->contentBounds();
        if (b.xMax <= b.xMin && b.yMax <= b.yMin) continue;  // nothing drawn yet
        const int r = region(b);
        items.emplace_back(r, d);
        // What fades in later (the heroes' lines) moves with its corner but sets no measure.
        if (d->alpha <= 0 || !d->isVisible) continue;
        if (r % 3 == 0) dx[r] = std::max(dx[r], bx - b.xMin);
        if (r % 3 == 2) dx[r] = std::min(dx[r], W - bx - b.xMax);
        if (r / 3 == 0) dy[r] = std::max(dy[r], by - b.yMin);
        if (r / 3 == 2) dy[r] = std::min(dy[r], H - by - b.yMax);
    }
    // The queue and the round number along the top are filled in later: their rows count as
    // drawn now.
    const double top = std::min(roundText_->y - roundText_->fontSize / 2, queue_->y - 20 * sg);
    dy[1] = std::max(dy[1], by - top);
    for (DisplayObject* d : {static_cast<DisplayObject*>(queue_.get()), static_cast<DisplayObject*>(roundText_.get())})
        if (std::none_of(items.begin(), items.end(), [&](const auto& it) { return it.second == d; }))
            items.emplace_back(1, d);
    for (auto [r, d] : items) {
        d->x += dx[r];
        d->y += dy[r];
    }

    // Moved in, a corner may meet its neighbours: it is then drawn smaller about its outer
    // corner. What shows later (the heroes' lines) keeps its size and follows its corner.
    auto extent = [&](int region, Bounds& out) {
        bool any = false;
        for (auto [r, d] : items) {
            if (r != region || !d->isVisible || d->alpha <= 0) continue;
            const Bounds b = d->contentBounds();
            out = any ? Bounds{std::min(out.xMin, b.xMin), std::min(out.yMin, b.yMin), std::max(out.xMax, b.xMax),
                               std::max(out.yMax, b.yMax)}
                      : b;
            any = true;
        }
        return any;
    };
    auto shrink = [&](int region, double k, double px, double py) {
        for (auto [r, d] : items) {
            if (r != region) continue;
            if (d->isVisible && d->alpha > 0) {
                d->xScale *= k;
                d->yScale *= k;
            }
            d->x = px + (d->x - px) * k;
            d->y = py + (d->y - py) * k;
        }
    };
    // A small television leaves the boxes of the bottom corners no room beside the plate.
    Bounds plate;
    if (extent(7, plate)) {
        const double gap = 4 * sg;
        for (int region : {6, 8}) {
            Bounds corner;
            if (!extent(region, corner)) continue;
            const bool left = region == 6;
            const double room = left ? plate.xMin - gap - corner.xMin : corner.xMax - plate.xMax - gap;
            const double width = corner.xMax - corner.xMin;
            if (room < width && room > 0) shrink(region, room / width, left ? corner.xMin : corner.xMax, corner.yMax);
        }
    }
    // A top corner moved down would stand on the heads of the front row: its foot goes back
    // where it stood, or no lower than their heads (the field is placed where it will stand).
    placeField(main_.minScale / 0.85);
    for (int region : {0, 2}) {
        Bounds corner;
        if (!extent(region, corner)) continue;
        const bool left = region == 0;
        const double heads = screenOf(HexCell{left ? 1 : MAP_W, 1}).y - 55 * scGame_;
        const double foot = std::max(heads, corner.yMax - dy[region]);
        if (corner.yMax > foot && foot > corner.yMin)
            shrink(region, (foot - corner.yMin) / (corner.yMax - corner.yMin), left ? corner.xMin : corner.xMax,
                   corner.yMin);
    }
    // What shows later stays inside the border too.
    for (auto [r, d] : items) {
        if (d->isVisible && d->alpha > 0) continue;
        const Bounds b = d->contentBounds();
        if (b.xMin < bx) d->x += bx - b.xMin;
        if (b.xMax > W - bx) d->x -= b.xMax - (W - bx);
    }
}

void ScreenGame::showObstacle(const Obstacle& o) {
    // On its cell, a cell end above the centre, sorted in with the stacks: a tall one hides
    // what stands behind it.
    if (auto img = main_.addObj("decor_" + std::to_string(o.frame))) {
        stackLayer_->insert(img);
        const FieldPoint c = HexaGrid::getCellCenter(o.cell);
        img->x = c.x;
        img->y = c.y - CELL_END_HEIGHT;
        img->name = "obstacle";
        decor_.push_back(img);
    }
}

void ScreenGame::showBorderDecor(const BorderDecor& d) {
    // Beside the field: half a cell out (left, or right beyond the last column), standing on
    // the cell's body rather than centred on it, a cell end higher along the top and bottom.
    auto img = main_.addObj("decor_" + std::to_string(d.frame));
    if (!img) return;
    stackLayer_->insert(img);
    const FieldPoint c = HexaGrid::getCellCenter(d.cell);
    const bool rim = d.cell.y == 0 || d.cell.y == 1 || d.cell.y == MAP_H + 2;
    img->x = c.x + (d.cell.x == MAP_W + 1 ? 1 : -1) * CELL_BODY_WIDTH / 2;
    img->y = c.y - img->height() / 2 - CELL_BODY_HEIGHT / 2 - (rim ? CELL_END_HEIGHT : 0);
    img->name = "borderDecor";
    decor_.push_back(img);
}

// The drawn cursor and the system pointer are never wanted together, so one is shown when the
// other is hidden. The device is called only when its state has to change. Without a drawn cursor
// nothing happens.
void ScreenGame::showCursorPicture(bool shown) {
    if (!cursor_) return;
    cursor_->isVisible = shown;
    if (main_.engine.device.cursorVisible() == shown) main_.engine.device.setCursorVisible(!shown);
}

ScreenGame::~ScreenGame() {
    // Whatever the battle left, the next scene has the system pointer.
    if (cursor_ && !main_.engine.device.cursorVisible()) main_.engine.device.setCursorVisible(true);
    if (encyclopedia_) encyclopedia_->removeAllListener();
    removeSpellListeners();
    if (options_) options_->removeAllListener();
    // The creatures' sheets are the biggest pictures of a battle: out of it they are the
    // engine's to let go, like the rest of the battle's. No one comes back to a battle, so they
    // go at once, but for those the next scene shows too; so do the ones it let go before its
    // end (the sheets of the fallen, a spell's).
    if (main_.game_art) main_.game_art->releasePictures();
    main_.engine.keepNoPicturesHeldNow(builtAt_);
}

// Silences the windows first and then clears the scene's own registrations, onFrame among them.
// The result window gets this as its call-back in finishBattle.
void ScreenGame::removeAllListeners() {
    if (encyclopedia_) encyclopedia_->removeAllListener();
    if (result_) result_->removeAllListener();
    removeSpellListeners();
    if (options_) options_->removeAllListener();
    scope.clear();
}

// ---------------------------------------------------------------- building

void ScreenGame::buildLayers() {
    Engine& e = main_.engine;
    const double W = main_._W, H = main_._H, sg = main_.scaleGraphics;
    const double k = std::max(W / 1920.0, H / 1080.0);
    background_ =
        e.newImage("image/gui/level_" + std::to_string(std::clamp(setup_.background, 1, 6)) + ".jpg",
                   view.get(), 1920 * k, 1080 * k);
    background_->x = W / 2;
    background_->y = 1080 * k / 2;

    field_ = e.newGroup(view.get());
    cellLayer_ = e.newGroup(field_.get());
    stackLayer_ = e.newGroup(field_.get());
    badgeLayer_ = e.newGroup(field_.get());
    effectLayer_ = e.newGroup(field_.get());
    hud_ = e.newGroup(view.get());

    dimmer_ = e.newRect(W / 2, H / 2, W, H, view.get());
    dimmer_->setFillColor(0, 0, 0, 0.5);
    dimmer_->isVisible = false;
    pauseText_ = e.newText(main_.get_txt("pause"), W / 2, H / 2, "BankGothic Md BT", 13 * sg, view.get());
    pauseText_->setFillColor(1, 1, 0.8);
    pauseText_->isVisible = false;
    pauseText_->name = "pauseText";

    cover_ = e.newGroup(view.get());
    auto black = e.newRect(W / 2, H / 2, W, H, cover_.get());
    black->setFillColor(0, 0, 0);
    e.newText(main_.get_txt("loading"), W / 2, H / 2, "BankGothic Md BT", 13 * sg, cover_.get());

    cursorLayer_ = e.newGroup(view.get());
    windowLayer_ = e.newGroup(view.get());
}

void ScreenGame::buildHeroPanels() {
    Engine& e = main_.engine;
    const double W = main_._W, sg = main_.scaleGraphics, ms = main_.minScale;
    auto place = [this](const std::string& frame, double x, double y, double sx, double sy) {
        auto img = main_.addObj(frame);
        if (!img) return img;
        hud_->insert(img);
        img->x = x;
        img->y = y;
        img->xScale = sx;
        img->yScale = sy;
        return img;
    };
    if (setup_.kind == BattleKind::Hotseat || isNetworkKind(setup_.kind)) {
        const double s = 0.9 * ms;
        auto left = place("icoHeroWarS", 0, 0, s, s);
        if (left) {
            left->name = "heroLeftStand";
            topLeft_.push_back(left);
            left->x = left->width() * s / 2 + 10 * sg;
            left->y = left->height() * s / 2 + 10 * sg;
            portraitLeft_ = place("icoHeroWar", left->x, left->y, s, s);
            if (portraitLeft_) portraitLeft_->name = "heroLeft";
        }
        auto right = place("icoHeroMagS", 0, 0, -s, s);
        if (right) {
            right->name = "heroRightStand";
            topRight_.push_back(right);
            // Further in than the left one: the options button holds the corner.
            right->x = W - right->width() * s / 2 - 50 * sg - 40 * sg;
            right->y = right->height() * s / 2 + 10 * sg;
            portraitRight_ = place("icoHeroMag", right->x, right->y, s, s);
            if (portraitRight_) portraitRight_->name = "heroRight";
        }
        {
            // The two heroes trade a line each: the warrior first, then the magician (online
            // too, where the portraits are the same).
            auto bubble = [&](const DisplayPtr& under, bool right, const std::string& key, double inMs,
                              double outMs) {
                if (!under || !main_.quarnText) return;
                auto g = e.newGroup(hud_.get());
                g->name = right ? "phraseRight" : "phraseLeft";
                g->x = under->x + (right ? -40 : 40) * ms;
                // Online the nick and the rating stand under the portrait: the bubble below them.
                g->y = under->y + under->height() * s / 2 + (isNetworkKind(setup_.kind) ? 110 : 60) * ms;
                g->alpha = 0;
                if (auto bg = main_.addObj("bgPhrase")) {
                    g->insert(bg);
                    bg->xScale = right ? -ms : ms;
                    bg->yScale = ms;
                }
                const std::string text = main_.get_txt(key + std::to_string(main_.engine.cosmetic.oneTo(3)));
                auto t = main_.quarnText->newText(text, 120, 18, false, true, "", RichColor{0, 0, 0});
                g->insert(t);
                t->xScale = t->yScale = ms;
                t->x = -60 * ms;
                t->y = -40 * ms;
                scope.tween(g, TweenProps{.alpha = 1.0}, TweenOptions{.time = 300, .delay = inMs});
                scope.tween(g, TweenProps{.alpha = 0.0}, TweenOptions{.time = 300, .delay = outMs});
            };
            bubble(left, false, "hotseat_war_", 2500, 4500);
            bubble(right, true, "hotseat_mag_", 5000, 7000);
            if (main_.itemAchievement) main_.itemAchievement->createAchievement(14);
        }
        return;
    }
    if (setup_.kind != BattleKind::Campaign) return;  // survival: no hero panel
    const double s = sg / 2;
    auto plate = place("icoHeroChar", 0, 0, s, s);
    if (!plate) return;
    plate->name = "heroPlate";
    topLeft_.push_back(plate);
    plate->x = plate->width() * s / 2 + 5 * sg;
    plate->y = plate->height() * s / 2 + 5 * sg;
    const std::string portrait = setup_.race == "2"   ? "icoHeroMag"
                                 : setup_.race == "3" ? "icoHeroOverlord"
                                                      : "icoHeroWar";
    const double left = plate->x - plate->width() * s / 2;
    const double top = plate->y - plate->height() * s / 2;
    if (auto p = place(portrait, 0, 0, s * 0.8, s * 0.8)) {
        p->x = left + p->width() * s * 0.8 / 2 + 6 * sg;
        p->y = plate->y;
    }
    const HeroNumbers& h = setup_.hero;
    const double values[] = {h.userAttack + h.skillAttack, h.userDefense + h.skillArmor,
                             h.userMagic + h.skillMagic};
    const double plateW = plate->width() * s, plateH = plate->height() * s;
    for (int i = 0; i < 3; ++i) {
        auto t = e.newText(numberText(values[i]), left + plateW * 0.78, top + plateH * (0.2 + 0.3 * i),
                           main_.fontMain, 26 * s, hud_.get());
        t->name = "hero_stat_" + std::to_string(i + 1);
    }
}

// False as long as there is no battle or no stack at turn, so callers need no tests of their own.
bool ScreenGame::playerTurn() const {
    return battle_ && battle_->current() && battle_->playerCommands(*battle_->current());
}

void ScreenGame::buildBoxes() {
    Engine& e = main_.engine;
    const double W = main_._W, H = main_._H, sg = main_.scaleGraphics, s = sg / 2;
    auto box = [&](bool right) {
        auto g = e.newGroup(hud_.get());
        auto img = main_.addObj("icoDescBattle");
        if (!img) return g;
        g->insert(img);
        img->xScale = img->yScale = s;
        const double w = img->width() * s, h = img->height() * s;
        img->xScale = right ? -s : s;
        g->x = right ? W - 5 * sg - w / 2 : 5 * sg + w / 2;
        g->y = H - 5 * sg - h / 2;
        return g;
    };
    infoBox_ = box(false);
    logBox_ = box(true);
    infoBox_->name = "info_box";
    logBox_->name = "log_box";
    if (auto plate = main_.addObj("icoBtnBattle")) {
        plate->name = "button_plate";
        hud_->insert(plate);
        plate->xScale = plate->yScale = s;
        plate->x = W / 2;
        plate->y = H - plate->height() * s / 2;
    }
    const double boxW = logBox_->numChildren() ? logBox_->child(1)->width() * s : 200 * sg;
    logText_ =
        e.newText("", 0, 0, main_.fontMain,
                  (main_.language && main_.language->current_id() == "kr" ? 7 : 9) * sg, logBox_.get());
    // The previous and next arrows stand at the box's right end; consoles have none, and their
    // lines take that room too.
    const bool arrows = !main_.options_console;
    logText_->wrapWidth = std::max(10.0, boxW - (arrows ? 40 : 24) * sg);
    logText_->align = Align::Left;
    logText_->name = "battle_log";
    logText_->x = arrows ? -10 * sg : 0;
    logText_->isVisible = false;  // the rich copy is the one shown

    // The round number and the turn queue along the top; the number's letters keep clear of
    // the heads' rings also in the taller Korean and Chinese type.
    queue_ = e.newGroup(hud_.get());
    queue_->name = "turn_queue";
    queue_->x = W / 2;
    queue_->y = 38 * sg;
    roundText_ = e.newText("", W / 2, 12 * sg, main_.fontMain, 12 * sg, hud_.get());
    roundText_->setFillColor(1, 1, 0.8);
    roundText_->name = "round_text";
}

void ScreenGame::buildStats() {
    Engine& e = main_.engine;
    const double sg = main_.scaleGraphics, s = sg / 3;
    stats_ = e.newGroup(infoBox_.get());
    stats_->name = "unit_info";
    stats_->isVisible = false;
    // Two rows of three: speed, shots, health over attack, defense, damage.
    struct Icon {
        const char* picture;
        bool file;
    };
    const Icon icons[] = {{"image/gui/icoSpeed.png", true},
                          {"image/gui/icoArrow.png", true},
                          {"icoHealth", false},
                          {"icoAtk", false},
                          {"icoDef", false},
                          {"icoDamage", false}};
    const char* const names[] = {"stat_speed", "stat_arrow", "stat_health",
                                 "stat_attack", "stat_defense", "stat_damage"};
    for (int i = 0; i < 6; ++i) {
        const double x = -76 * sg + (i % 3) * 42 * sg, y = (i < 3 ? -8 : 12) * sg;
        DisplayPtr icon;
        if (icons[i].file) {
            icon = e.newImage(icons[i].picture, stats_.get());
        } else if (auto img = main_.addObj(icons[i].picture)) {
            stats_->insert(img);
            icon = img;
        }
        if (icon) {
            icon->xScale = icon->yScale = s;
            icon->x = x;
            icon->y = y;
        }
        if (icon) icon->name = std::string(names[i]) + "_icon";
        auto t = e.newText("", x + 10 * sg, y, main_.fontMain, 10 * sg, stats_.get());
        t->anchorX = 0;
        t->name = names[i];
        statValues_.push_back(t);
    }
    if (auto count = main_.addObj("icoCountUnit")) {
        stats_->insert(count);
        count->xScale = count->yScale = s;
        count->x = 78 * sg;
        count->y = 2 * sg;
    }
    statCount_ = e.newText("", 70 * sg, 2 * sg, main_.fontMain, 12 * sg, stats_.get());
    statCount_->anchorX = 1;
    statCount_->color = Color::rgb(252, 227, 141);
}

void ScreenGame::buildButtons() {
    const double W = main_._W, H = main_._H, sg = main_.scaleGraphics;
    const bool console = main_.options_console;
    // Places a button, enters it in buttons_ and returns it for further changes. On a console it
    // gets no release action and only shows the pad picture of its key.
    auto add = [&](const std::string& act, const std::string& picture, double x, double y,
                   std::function<void()> action, const std::string& pad) {
        auto b = newMenuButton(main_,
                               MenuButtonSpec{.act = act,
                                              .x = x,
                                              .y = y,
                                              .picture = "image/buttons/" + picture,
                                              .onRelease = console ? nullptr : std::move(action),
                                              .padIcon = pad,
                                              .scale = sg / 2},
                               hud_.get());
        buttons_.add(b);
        return b;
    };
    // togglePause makes no sound, so the click is played here. openOptions plays its own, and only
    // after its checks have passed.
    if (setup_.kind == BattleKind::Campaign && setup_.missionNumber == 0)
        topRight_.push_back(add(
            "pause", "btnPause.png", W - 40 * sg, 40 * sg,
            [this] {
                main_.playSound("click_approve");
                togglePause();
            },
            "_btnA"));
    else
        topRight_.push_back(add(
            "options", "btnOptions.png", W - 40 * sg, 40 * sg, [this] { openOptions(); }, "_btnA"));
    // On a console the confirm button acts on the field cursor; defending has a pad key of its own.
    if (auto d = add(
            "descript_defense", "btnDefense.png", W / 2, H - 33 * sg, [this] { defend(); }, "_btnR");
        d->ico && d->body) {
        // Its left edge is under the bestiary button: the pad picture sits on its upper right.
        d->ico->x = d->body->width() * sg / 2 * 0.38;
        d->ico->y = -d->body->height() * sg / 2 * 0.5;
    }
    if (setup_.kind == BattleKind::Campaign) {
        add(
            "descript_encyclop", "btnEncyclop.png", W / 2 - 36.5 * sg, H - 24.5 * sg,
            [this] { openEncyclopedia(); }, "_btnU");
    } else {
        // Outside the campaign the bestiary is a faded picture only. It is not entered in buttons_
        // and so cannot be pressed.
        auto dim = main_.engine.newImage("image/buttons/btnEncyclop.png", hud_.get());
        dim->xScale = dim->yScale = sg / 2;
        dim->x = W / 2 - 36.5 * sg;
        dim->y = H - 24.5 * sg;
        dim->alpha = 0.5;
    }
    // In campaign and survival the spell button goes dead when the hero has no mana or the mission
    // number is 0. Hot-seat and network battles keep it whatever the mana. The dead button has
    // another name, so the arrow lesson in tutorialShown does not find it.
    const bool noMagic = (setup_.kind == BattleKind::Campaign || setup_.kind == BattleKind::Survival) &&
                         (setup_.hero.manaMax <= 0 || setup_.missionNumber == 0);
    if (noMagic) {
        auto b = add("descript_magic_no", "btnMagic.png", W / 2 + 36.5 * sg, H - 24.5 * sg, nullptr, "");
        b->onRelease = nullptr;
        b->alpha = 0.5;
    } else {
        auto b = add(
            "descript_magic", "btnMagic.png", W / 2 + 36.5 * sg, H - 24.5 * sg, [this] { openSpellBook(); },
            "_btnY");
        // Only the look is faded here; the button keeps its action.
        if (isNetworkKind(setup_.kind)) b->alpha = 0.5;
    }
    if (!console && logBox_ && logBox_->numChildren()) {
        // The box is drawn at sg / 2, so half its width is width * sg / 4. The arrows are centred
        // 14 units inside that right edge.
        const double edge = logBox_->x + logBox_->child(1)->width() * sg / 4 - 14 * sg;
        add(
            "previous", "btnUp.png", edge, logBox_->y - 8 * sg, [this] { stepLog(-1); }, "");
        add(
            "next", "btnDown.png", edge, logBox_->y + 6 * sg, [this] { stepLog(+1); }, "");
        for (const char* act : {"previous", "next"}) {
            auto b = buttons_.find(act);
            b->xScale = b->yScale = 0.6;
        }
    }
}

void ScreenGame::buildField() {
    Engine& e = main_.engine;
    cells_.clear();
    // Cells are stored row by row, and cellSprite and syncCells rely on the index (y - 1) * MAP_W
    // + (x - 1). With 11 columns, cell 3 of row 2 is at index 13.
    for (int y = 1; y <= MAP_H; ++y)
        for (int x = 1; x <= MAP_W; ++x) {
            std::vector<std::string> pics(std::begin(kCellPictures), std::end(kCellPictures));
            auto cell = MultiStateImage::create(e, pics, cellLayer_.get());
            const FieldPoint c = HexaGrid::getCellCenter(x, y);
            cell->x = c.x;
            cell->y = c.y;
            cell->setState(HEX_EMPTY);
            cell->name = "cell_" + HexCell{x, y}.id();
            cell->isVisible = main_.options_grid;
            if (main_.options_debug) {
                auto t = e.newText(HexCell{x, y}.id(), 0, 0, main_.fontMain, 10, cell.get());
                t->setFillColor(0, 0, 0);
            }
            cells_.push_back(cell);
        }
    // Both markers are made after the cells in the same layer, so they lie over every cell and
    // still under decor and stacks.
    hoverMarker_ = e.newImage("image/units/HEX_SELECTED.png", cellLayer_.get());
    hoverMarker_->isVisible = false;
    attackMarker_ = e.newImage("image/units/HEX_ATTACK.png", cellLayer_.get());
    attackMarker_->isVisible = false;

    // The field, 11.5 cells across and nine rows down, sits centred a little below the middle.
    placeField(main_.minScale / 0.85);

    // Only this build gets a drawn cursor. Elsewhere cursor_ stays null and the system pointer is
    // left alone.
    if (main_.optionsBuild == "windows") {
        std::vector<std::string> pics(std::begin(kCursorPictures), std::end(kCursorPictures));
        cursor_ = MultiStateImage::create(e, pics, cursorLayer_.get());
        cursor_->setState(CURSOR_BLOCK);
        cursor_->isVisible = false;
        cursor_->name = "battle_cursor";
    }
}

// Sets the field's scale and position. screenOf, cellAt and the floating numbers calculate with
// the same scGame_, offsetX_ and offsetY_, so these must change together with field_, or touches
// would land on the wrong cells.
void ScreenGame::placeField(double scale) {
    const FieldPoint first = HexaGrid::getCellCenter(1, 1), last = HexaGrid::getCellCenter(MAP_W, MAP_H);
    const double midX = (first.x - HEX_HALF_WIDTH + last.x + HEX_HALF_WIDTH) / 2;
    const double midY = (first.y + last.y) / 2;
    const double fieldH = (last.y - first.y + 2 * HEX_ROW_STEP) * scale;
    scGame_ = scale;
    field_->xScale = field_->yScale = scGame_;
    offsetX_ = main_._W / 2 - midX * scGame_;
    // Twelve per cent of the spare height moves the field down: on a screen 1080 high a field of
    // 880 leaves 200 and moves by 24. A field taller than the screen is not moved.
    offsetY_ = main_._H / 2 - midY * scGame_ + std::max(0.0, main_._H - fieldH) * 0.12;
    field_->x = offsetX_;
    field_->y = offsetY_;
}

void ScreenGame::fitField() {
    // The pictures left and right of the field stand whole on the screen: on a narrow screen
    // (4:3) the field is drawn a little smaller. Measured on the widest border picture of this
    // background, so every battle on it has the same field.
    double half = 0;
    for (int position = 1; position <= 5; ++position) {
        auto img =
            main_.addObj("decor_" + std::to_string(decorFrame(5 * (setup_.background - 1) + 30 + position)));
        if (img) half = std::max(half, img->width() / 2);
    }
    const FieldPoint first = HexaGrid::getCellCenter(1, 1), last = HexaGrid::getCellCenter(MAP_W, MAP_H);
    const double midX = (first.x - HEX_HALF_WIDTH + last.x + HEX_HALF_WIDTH) / 2;
    // Column 0 stands at 0 or half a cell in, column 12 at 12 or 12 and a half cells; their
    // pictures half a cell further out.
    const double reach = std::max(midX - HexaGrid::getCellCenter(0, 1).x,
                                  HexaGrid::getCellCenter(MAP_W + 1, 2).x - midX) +
                         CELL_BODY_WIDTH / 2 + half;
    if (reach * scGame_ > main_._W / 2) placeField(main_._W / 2 / reach);
}

void ScreenGame::preloadStep() {
    // The frame that built the scene has done its share; the bestiary is parked in the next.
    // The armies' animation sets follow, a part of them a frame, all within the first 50 ms:
    // the battle starts in the frame after the last, under the scene change's black cover.
    Engine& e = main_.engine;
    if (e.frameNumber() == builtFrame_) return;
    if (encycParked_ == 0) {
        // Its height takes the measures of all its texts: a frame of its own.
        const Bounds b = encyclopedia_->contentBounds();
        encycParked_ = -std::max(b.yMax - b.yMin, 1.0) / 2;
        encyclopedia_->y = encycParked_;
        return;
    }
    const double part = std::clamp(double(e.getTimer() - builtMs_) / 50.0, 0.0, 1.0);
    const size_t due = size_t(std::ceil(part * double(preloadSets_.size())));
    bool loaded = false;
    while (preloadIndex_ < preloadSets_.size() && (preloadIndex_ < due || !loaded)) {
        AnimSet* set = main_.game_art->find(preloadSets_[preloadIndex_++]);
        if (set && !set->loaded()) {
            main_.game_art->ensureLoaded(set->id);
            loaded = true;
        }
    }
    if (loaded) return;
    loading_ = false;
    cover_->removeSelf();
    startBattle();
}

void ScreenGame::startBattle() {
    if (main_.profile) refillMana(*main_.profile);
    buildField();
    if (!battle_->startBattle()) return;  // "HexaPath error" is the rules' line
    started_ = true;
    netStarted();
    Engine& e = main_.engine;
    for (const Obstacle& o : battle_->obstacles()) showObstacle(o);
    for (const BorderDecor& d : battle_->borderDecor()) showBorderDecor(d);
    (void)e;
    fitField();
    syncViews();
    scope.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
    scope.onKey([this](const KeyEvent& ev) { onKey(ev); });
    if (main_.optionsBuild == "windows") scope.onMouse([this](const MouseEvent& ev) { onMouse(ev); });
    scope.onAxis([this](const AxisEvent& ev) { onAxis(ev); });
}

// ---------------------------------------------------------------- the frame loop

void ScreenGame::onFrame() {
    if (!battle_) return;
    if (loading_) {
        preloadStep();
        return;
    }
    if (!started_) return;
    if (result_) {
        // The result window runs its bar and slides down to the middle, one step a frame.
        result_->update();
        if (result_->y < main_._H / 2) result_->y += 20 * main_.scaleGraphics;
    }
    if (options_ && !ended_) {
        // The pause window slides in while it is shown and out once it is not.
        const double speed = 20 * main_.scaleGraphics;
        const double parked = -options_->windowHeight() * main_.minScale / 2;
        if (showOptions_ && battle_->paused() && options_->y < main_._H / 2 - speed)
            options_->y += speed;
        else if (!showOptions_ && options_->y > parked)
            options_->y = std::max(parked, options_->y - speed);
        if (!showOptions_ && options_->y <= parked) options_->isVisible = false;
    }
    if (encyclopedia_ && !ended_) {
        // The bestiary slides by the same step, stopping within half a step of the middle.
        const double speed = 20 * main_.scaleGraphics, parked = encycParked_;
        if (showEncyc_ && battle_->paused() && encyclopedia_->y < main_._H / 2 - speed / 2)
            encyclopedia_->y += speed;
        else if (!showEncyc_ && encyclopedia_->y > parked)
            encyclopedia_->y = std::max(parked, encyclopedia_->y - speed);
        if (!showEncyc_ && encyclopedia_->y <= parked) encyclopedia_->isVisible = false;
    }
    netFrame();
    battle_->step();
    // Rising texts stand still while the battle is paused, and for good once it is over.
    if (!battle_->battleOver() && (!battle_->paused() || isNetworkKind(setup_.kind))) floats_.step();
    syncViews();
    syncCrystals();
    syncWeapon();
    syncTutorArrows();
    syncInput();
    syncCells();
    syncDepth();
    syncHud();
    syncSpells();
    syncNetHud();
    if (battle_->battleOver() && !ended_) finishBattle();
}

void ScreenGame::syncViews() {
    const auto& list = battle_->turnList();
    for (const UnitPtr& u : list) {
        // Views are keyed by the stack's address. A stack that joins during the battle gets its
        // view on the first frame it is listed.
        if (!views_.count(u.get()))
            views_[u.get()] = std::make_unique<ItemUnitView>(main_.engine, u, stackLayer_.get(),
                                                             main_.fontMain, badgeLayer_.get());
    }
    // Only addresses are compared here, because the stack behind an old key may already have been
    // destroyed. erase returns the next iterator, so the loop advances by itself only when nothing
    // was removed.
    for (auto it = views_.begin(); it != views_.end();) {
        const bool present =
            std::any_of(list.begin(), list.end(), [&](const UnitPtr& u) { return u.get() == it->first; });
        if (!present) {
            it->second->group()->removeSelf();
            // The badge lives in another layer and would stay on the field if only the stack's
            // group were removed.
            if (it->second->badgeGroup()) it->second->badgeGroup()->removeSelf();
            it = views_.erase(it);
        } else {
            it->second->sync();
            ++it;
        }
    }
    // Obstacles picked away (none yet) or covered by nothing: keep them as the rules list them.
}

void ScreenGame::syncCrystals() {
    const auto& list = battle_->crystals();
    for (const Crystal& c : list) {
        const std::string key = c.cell.id();
        if (crystals_.count(key)) continue;
        auto crystal = std::make_shared<ItemCrystal>(main_);
        stackLayer_->insert(crystal);
        crystal->switchAnim(crystalColorName(c.color));
        const FieldPoint p = HexaGrid::getCellCenter(c.cell);
        crystal->x = p.x;
        crystal->y = p.y - 20;
        crystals_[key] = crystal;
    }
    for (auto it = crystals_.begin(); it != crystals_.end();) {
        const bool present =
            std::any_of(list.begin(), list.end(), [&](const Crystal& c) { return c.cell.id() == it->first; });
        if (!present) {
            it->second->removeSelf();
            it = crystals_.erase(it);
            continue;
        }
        // Crystals stand still while the battle is paused.
        it->second->update(main_.engine.getTimer(), battle_->paused());
        ++it;
    }
}

void ScreenGame::syncWeapon() {
    // The rules fly the weapon; the picture only follows it and goes when it lands or the
    // battle ends.
    const Weapon& w = battle_->weapon();
    const bool flying = battle_->weaponInFlight() && w.visible && !w.picture.empty() && !ended_;
    if (!flying || (weapon_ && w.picture != weaponPicture_)) {
        if (weapon_) weapon_->removeSelf();
        weapon_.reset();
        weaponPicture_.clear();
    }
    if (!flying) return;
    if (!weapon_) {
        auto img = main_.addObj(w.picture);
        if (!img) return;
        stackLayer_->insert(img);
        img->name = "weapon";
        weapon_ = img;
        weaponPicture_ = w.picture;
    }
    weapon_->x = w.x;
    weapon_->y = w.y;
    weapon_->rotation = w.rotation;
    // The art faces left like the creatures.
    weapon_->xScale = w.mirrored ? -1 : 1;
}

void ScreenGame::syncCells() {
    for (int y = 1; y <= MAP_H; ++y)
        for (int x = 1; x <= MAP_W; ++x) {
            const HexCell c{x, y};
            // Three layers of choice, the later one winning: the frame from the rules, then the
            // hovered cell, then the fireball's mark. The last two apply only while the player
            // commands and the battle is not paused.
            int frame = battle_->cellFrame(c);
            if (c == hovered_ && playerTurn() && !battle_->paused())
                frame = battle_->spellArmed() ? HEX_MAGIC : HEX_TARGET;
            if (playerTurn() && !battle_->paused() && fireballMark(c)) frame = HEX_MAGIC;
            // Keeps the number within the six pictures of a cell, whatever the rules return.
            cells_[size_t((y - 1) * MAP_W + (x - 1))]->setState(std::clamp(frame, 1, 6));
        }
}

void ScreenGame::syncDepth() {
    // Lower rows over higher ones and, in a row, right over left.
    std::vector<std::pair<double, DisplayObject*>> order;
    for (auto& [unit, v] : views_) order.emplace_back(unit->y * 100000 + unit->x, v->group().get());
    for (auto& pic : decor_) order.emplace_back(pic->y * 100000 + pic->x, pic.get());
    for (auto& [key, sprite] : crystals_) order.emplace_back(sprite->y * 100000 + sprite->x, sprite.get());
    if (weapon_) order.emplace_back(weapon_->y * 100000 + weapon_->x, weapon_.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DisplayObject*> now;
    for (auto& o : order) now.push_back(o.second);
    if (now == depthOrder_) return;
    for (DisplayObject* d : now) d->toFront();
    depthOrder_ = now;
}

void ScreenGame::syncHud() {
    // Follows the rules' pause, whichever window or button caused it.
    dimmer_->isVisible = battle_->paused();
    // togglePause turns the text on; here it goes out once the pause has ended, however that
    // happened.
    if (!battle_->paused()) pauseText_->isVisible = false;
    // Before the first round has begun the counter may still be 0, and the label then already says
    // 1.
    roundText_->text = main_.get_txt("round") + " " + std::to_string(std::max(1, battle_->round()));
    const UnitPtr& cur = battle_->current();
    if (portraitLeft_ && portraitRight_ && cur) {
        portraitLeft_->isVisible = cur->ally;
        portraitRight_->isVisible = !cur->ally;
    }
    syncQueue();
    syncLog();
}

void ScreenGame::syncQueue() {
    // The current stack first, then the others in turn order from it; the dead drop out.
    const auto& list = battle_->turnList();
    std::vector<const ItemUnit*> order;
    std::vector<int> counts;
    const UnitPtr& cur = battle_->current();
    auto start = std::find(list.begin(), list.end(), cur);
    if (start == list.end()) start = list.begin();
    for (size_t i = 0; i < list.size() && order.size() < QUEUE_HEADS; ++i) {
        const UnitPtr& u = list[(size_t(start - list.begin()) + i) % list.size()];
        if (!u->dead && u->count > 0) {
            order.push_back(u.get());
            counts.push_back(u->count);
        }
    }
    // Redrawn on every blow too: the counts are what the player decides by.
    if (order == queueShown_ && counts == queueCounts_) return;
    queueShown_ = order;
    queueCounts_ = counts;
    queue_->removeAll();
    Engine& e = main_.engine;
    const double sg = main_.scaleGraphics, step = 40 * sg, s = 0.8 * sg;
    const double x0 = -step * (double(order.size()) - 1) / 2;
    for (size_t i = 0; i < order.size(); ++i) {
        const ItemUnit& u = *order[i];
        const double x = x0 + step * double(i);
        auto ring = e.newCircle(x, 0, (i == 0 ? 20 : 17) * sg, queue_.get());
        ring->color = u.ally ? Color::rgb(214, 170, 60) : Color::rgb(150, 40, 40);
        if (auto head = main_.addObj("h_" + u.id)) {
            queue_->insert(head);
            const double hs = (i == 0 ? s : s * 0.82) * 0.8;
            head->xScale = u.ally ? -hs : hs;
            head->yScale = hs;
            head->x = x;
            head->y = 0;
        }
        auto count = e.newText(std::to_string(u.count), x, 17 * sg, main_.fontMain, 9 * sg, queue_.get());
        count->setFillColor(1, 1, 0.8);
        count->name = "queue_count_" + std::to_string(i + 1);
    }
    fitQueue();
}

std::vector<DisplayPtr> ScreenGame::topCorners() const {
    std::vector<DisplayPtr> out(topLeft_.begin(), topLeft_.end());
    out.insert(out.end(), topRight_.begin(), topRight_.end());
    return out;
}

void ScreenGame::fitQueue() {
    // The queue takes the room between the corners' pictures: centred on the screen when it fits
    // there, else in the middle of that room, drawn smaller when it must be, but never so small
    // that its counts can't be read; heads that still don't fit wait off the end.
    const double W = main_._W, sg = main_.scaleGraphics, gap = 6 * sg;
    double left = 0, right = W;
    if (main_.options_console) {
        left = main_.options_save_border_w * sg;
        right = W - left;
    }
    for (const auto& d : topLeft_) left = std::max(left, d->contentBounds().xMax + gap);
    for (const auto& d : topRight_) right = std::min(right, d->contentBounds().xMin - gap);
    queue_->xScale = queue_->yScale = 1;
    queue_->x = W / 2;
    const double room = right - left, smallest = std::min(1.0, 11 / (9 * sg));
    auto width = [this] {
        const Bounds b = queue_->contentBounds();
        return b.xMax - b.xMin;
    };
    // Three pieces a head: its ring, its picture and its count.
    while (queue_->numChildren() > 3 && width() * smallest > room)
        for (int i = 0; i < 3; ++i) queue_->removeAt(queue_->numChildren());
    const double w = width();
    const double k = w > room && w > 0 ? std::max(smallest, room / w) : 1;
    queue_->xScale = queue_->yScale = k;
    const Bounds b = queue_->contentBounds();
    if (b.xMin < left || b.xMax > right) queue_->x += (left + right) / 2 - (b.xMin + b.xMax) / 2;
    roundText_->x = queue_->x;
}

void ScreenGame::syncLog() {
    const auto& log = battle_->battleLog();
    if (log.size() != logSeen_) {
        logSeen_ = log.size();
        logShown_ = int(log.size());  // a new entry becomes the one shown
    }
    const std::string line = logShown_ >= 1 && logShown_ <= int(log.size()) ? log[size_t(logShown_ - 1)] : "";
    if (line == logLine_ && (logRich_ || line.empty())) return;
    logLine_ = line;
    // The plain words stay on the hidden text for whoever reads the log; the box shows them in
    // colour, or plain when the marks are broken.
    logText_->text = logPlainText(line);
    if (logRich_) logRich_->removeSelf();
    logRich_.reset();
    if (line.empty() || !main_.quarnText) return;
    const bool rich = logMarksBalanced(line);
    if (!rich) main_.log.line("ScreenGame: battle log line with broken colour marks shown plain");
    // A long line in a wordy language is set smaller until it stands inside the box's frame, but
    // no smaller than 0.6 of the box's type nor than 11 px, where it would no longer be read. A
    // box drawn smaller (a small television) keeps its type at 11 px where it can.
    const Bounds box = logBox_->contentBounds();
    const double shown = std::max(1e-6, logBox_->xScale), type = logText_->fontSize;
    const double room = (box.yMax - box.yMin) - 18 * main_.scaleGraphics * shown;
    const double base = std::max(type, std::min(type / shown, 11.0 / shown));
    const double least = std::max(base * 0.6, std::min(base, 11.0 / shown));
    for (double size = base;; size = std::max(least, size * 0.88)) {
        if (logRich_) logRich_->removeSelf();
        logRich_ = main_.quarnText->newText(rich ? line : logText_->text, logText_->wrapWidth, size, false, false,
                                            main_.fontMain);
        logRich_->name = "battle_log_rich";
        logBox_->insert(logRich_);
        // Its origin is the paragraph's top left corner: centred on the box where the text stood.
        logRich_->x = logText_->x - logText_->wrapWidth / 2;
        const Bounds b = logRich_->contentBounds();
        if (b.yMax > b.yMin) logRich_->y += box.cy() - b.cy();
        if (b.yMax - b.yMin <= room || size <= least) break;
    }
}

void ScreenGame::stepLog(int delta) {
    const int n = battle_ ? int(battle_->battleLog().size()) : 0;
    if (n < 1) return;
    main_.playSound("click_approve");
    // Stops at both ends: with five entries, a step forward from the fifth stays there. An empty
    // log has returned above without a click.
    logShown_ = std::clamp(logShown_ + delta, 1, n);
    syncLog();
}

void ScreenGame::finishBattle() {
    ended_ = true;
    syncWeapon();
    removeTutorArrow();
    if (magicArrow_) magicArrow_->removeSelf();
    floats_.clear();
    showCursorPicture(false);
    hoverMarker_->isVisible = false;
    attackMarker_->isVisible = false;
    // The windows that may still be up (a network battle goes on under its pause window) go deaf.
    if (encyclopedia_) encyclopedia_->removeAllListener();
    if (magic_) magic_->removeAllListener();
    if (options_) options_->removeAllListener();
    const std::optional<BattleResult>& r = battle_->result();
    const bool win = r && r->win;
    main_.log.line(std::string("ScreenGame: battle over, ") + (win ? "won" : "lost"));
    // The field dims and the result window comes down from above the screen.
    auto dim = main_.engine.newRect(main_._W / 2, main_._H / 2, main_._W, main_._H, view.get());
    dim->setFillColor(0, 0, 0, 0.5);
    dim->name = "endDimmer";
    result_ = WindowResult::create(main_, setup_, r ? r->timeGame : 0, win, r ? r->reason : "",
                                   [this] { removeAllListeners(); });
    view->insert(result_);
    result_->xScale = result_->yScale = main_.minScale;
    result_->x = main_._W / 2;
    result_->y = -result_->windowHeight() * main_.minScale / 2;
    if (r) result_->losses(r->ownLosses, r->enemyLosses);
    // After the window: it tells a first win from a repeat by the record stored before.
    if (r && main_.profile) {
        for (int id : recordBattleEnd(*main_.profile, setup_, *r))
            if (main_.itemAchievement) main_.itemAchievement->createAchievement(id);
    }
}

// ---------------------------------------------------------------- input

FieldPoint ScreenGame::screenOf(HexCell c) const {
    const FieldPoint p = HexaGrid::getCellCenter(c);
    return FieldPoint{offsetX_ + p.x * scGame_, offsetY_ + p.y * scGame_};
}

// The reverse of screenOf: with an offset of 100 and scale 0.5, screen x 300 is field x 400. A
// scale of 0 or less gives no cell and so never becomes a divisor.
HexCell ScreenGame::cellAt(double sx, double sy) const {
    if (scGame_ <= 0) return HexCell::none();
    return HexaGrid::getCellByCoords((sx - offsetX_) / scGame_, (sy - offsetY_) / scGame_);
}

// Returns a reference, so the empty answer is the member noCell_ and not a temporary. It is given
// for cells off the field and before the field is built.
const std::shared_ptr<MultiStateImage>& ScreenGame::cellSprite(HexCell c) const {
    if (!c.onField() || cells_.empty()) return noCell_;
    return cells_[size_t((c.y - 1) * MAP_W + (c.x - 1))];
}

// Null for a stack that has no view. The pointer is good only until syncViews drops that view, so
// it should not be kept across frames.
ItemUnitView* ScreenGame::viewOf(const ItemUnit& unit) const {
    auto it = views_.find(&unit);
    return it == views_.end() ? nullptr : it->second.get();
}

// The plain pause without a window. It does nothing while a window is up, since that window holds
// the pause itself.
void ScreenGame::togglePause() {
    if (ended_ || windowShown()) return;
    const bool on = !battle_->paused();
    battle_->setPause(on);
    pauseText_->isVisible = on;
}

// Sets the pause and the window's wish to be shown together. When both are false onFrame slides
// the pause window out, and the battle goes on meanwhile.
void ScreenGame::setPause(bool paused) {
    showOptions_ = paused;
    battle_->setPause(paused);
}

void ScreenGame::openOptions() {
    // Not in the frames after a window closed: the key that resumed does not open it again.
    if (ended_ || windowShown() || battle_->paused() || !options_ || battle_->pauseDelay() > 0) return;
    main_.playSound("click_approve");
    // onFrame slides the window in only while this flag and the rules' pause both hold, so the two
    // are set together.
    showOptions_ = true;
    battle_->setPause(true);
    pauseText_->isVisible = false;
    stats_->isVisible = false;
    showCursorPicture(false);
    options_->refreshSwitches();
    options_->isVisible = true;
    options_->toFront();
}

// Applies the grid option to cells that already exist; buildField reads the same option when it
// makes them.
void ScreenGame::showGrid() {
    for (auto& c : cells_) c->isVisible = main_.options_grid;
}

void ScreenGame::openEncyclopedia() {
    if (ended_ || windowShown() || battle_->paused() || !encyclopedia_) return;
    main_.playSound("click_approve");
    showEncyc_ = true;
    battle_->setPause(true);
    pauseText_->isVisible = false;
    showCursorPicture(false);
    // From above the screen it slides down to the middle, one step a frame.
    encyclopedia_->isVisible = true;
    encyclopedia_->toFront();
}

void ScreenGame::closeEncyclopedia() {
    showEncyc_ = false;  // it slides back up in the frames that follow
    battle_->setPause(false);
    battle_->setPauseDelay(PAUSE_DELAY_FRAMES);
}

void ScreenGame::defend() {
    if (!battle_ || ended_) return;
    // The rules play the click of a defense; the end-turn button of a network battle has its own.
    if (!apply(battle_->isNetwork() ? BattleOrder::endTurn() : BattleOrder::defend(), *battle_)) {
        if (battle_->isNetwork()) main_.playSound("click_approve");
        removeTutorArrow();
    }
}

// ---------------------------------------------------------------- what the rules ask of the scene

std::string ScreenGame::text(const std::string& key) {
    return main_.get_txt(key);
}

void ScreenGame::playSound(const std::string& name, int delayMs) {
    if (delayMs <= 0) {
        main_.playSound(name);
        return;
    }
    // The name is captured by value, because the caller's string may be gone when the timer fires.
    scope.after(delayMs, [this, name] { main_.playSound(name); });
}

void ScreenGame::floatText(const std::string& t, double x, double y, double size, Color colour) {
    // The heavy face inside a black rim drawn with it as one picture: the number reads over sky,
    // grass and snow alike, and its fill stays its colour while it fades.
    auto text = main_.engine.newText(t, x, y, main_.fontMain, size, hud_.get());
    text->outline = std::max(1.0, std::round(size * 0.09));
    text->color = colour;
    text->name = "floatText";
    floats_.add(text);
}

void ScreenGame::showFloatingNumber(ItemUnit& on, const std::string& t, Tint colour) {
    // The text belongs to hud_ and not to the field, so the field's scale and offset are applied
    // by hand. Its size thus stays the same on a smaller field.
    const double sx = offsetX_ + on.x * scGame_, sy = offsetY_ + on.y * scGame_;
    floatText(t, sx, sy, 14 * main_.scaleGraphics, Color::f(colour.r, colour.g, colour.b));
}

void ScreenGame::roundBanner(int round) {
    floatText(main_.get_txt("round") + " " + std::to_string(round), main_._W / 2, main_._H / 2,
              18 * main_.scaleGraphics, Color::rgb(255, 255, 255));
}

void ScreenGame::tutorialShown(const std::string& flag) {
    // The flag is stored before anything is shown, so it counts as seen even when no picture or
    // window follows.
    if (main_.profile) main_.profile->setFlag(flag, true);
    const double bgScale = std::max(main_._W / 1920.0, main_._H / 1080.0);
    if (flag == "tutor_8") {
        // The arrow at the magic button; it goes when the battle ends.
        auto magic = buttons_.find("descript_magic");
        auto arrow = main_.addObj("arrowTutor");
        if (!magic || !arrow) return;
        view->insert(arrow);
        arrow->xScale = arrow->yScale = bgScale;
        arrow->rotation = 225;
        arrow->x = magic->x + 40 * bgScale;
        // Half the arrow's scaled height is taken off as well, because y is its centre.
        arrow->y = magic->y - 30 * bgScale - arrow->height() * bgScale / 2;
        arrow->name = "tutorMagicArrow";
        magicArrow_ = arrow;
        return;
    }
    // Only these two lessons open a window; for any other flag that gets here, storing it was all
    // there is to do.
    const std::string key = flag == "tutor_3" ? "tutorial_3_1" : flag == "tutor_6" ? "tutorial_6_1" : "";
    if (key.empty()) return;
    // The window opens while the battle is held for the lesson. Its answer removes the window,
    // tells the rules the lesson is closed and sets the delay, so the same press is not taken as a
    // move.
    tutorial_ = WindowInfo::create(main_, main_.get_txt(key), [this](const std::string&) {
        if (tutorial_) tutorial_->removeSelf();
        tutorial_.reset();
        battle_->closeTutorial();
        battle_->setPauseDelay(PAUSE_DELAY_FRAMES);
    });
    tutorial_->pressDown = true;
    tutorial_->name = "tutorialWindow";
    DisplayPtr picture;
    if (flag == "tutor_6") {
        auto img = main_.engine.newImage("image/buttons/btnDefense.png", tutorial_.get());
        img->xScale = img->yScale = 0.8 * bgScale;
        picture = img;
    } else if (auto img =
                   main_.addObj(main_.engine.cosmetic.oneTo(2) == 1 ? "addCrystalRed" : "addCrystalBlue")) {
        tutorial_->insert(img);
        img->xScale = img->yScale = bgScale;
        picture = img;
    }
    if (picture) {
        picture->x = main_._W / 2;
        picture->y = main_._H / 2 + 50 * bgScale;
        if (flag == "tutor_6" && main_.options_console) {
            // The pad's defend key beside the button it stands for.
            auto pad =
                main_.engine.newImage("image/buttons/" + main_.optionsBuild + "_btnR.png", tutorial_.get());
            pad->xScale = pad->yScale = bgScale;
            pad->x = picture->x + 50 * bgScale;
            pad->y = picture->y;
            pad->name = "lessonPad";
        }
    }
    windowLayer_->insert(tutorial_);
    // The lesson's text stays clear of its answer buttons, which on consoles are the pad's big
    // pictures: a long text moves up into the frame's empty top.
    if (auto text = tutorial_->find("infoText")) {
        // Finds the highest upper edge among the answer buttons. With that edge at 600 and a scale
        // of 1 the text must end by 594; one that ends at 620 moves up by 26, and a shorter one
        // stays.
        double top = main_._H;
        for (const char* act : {"ok", "cancel"})
            if (auto b = tutorial_->buttons.find(act)) top = std::min(top, b->contentBounds().yMin);
        const double clear = top - 6 * main_.scaleGraphics, bottom = text->contentBounds().yMax;
        if (bottom > clear) text->y -= bottom - clear;
    }
}

void ScreenGame::computerTurn(BattleState& battle) {
    playComputerTurn(battle);
}

void ScreenGame::unitSeen(const std::string& id) {
    if (!main_.profile) return;
    nlohmann::json& units = main_.profile->login_obj_get_units();
    // Only ids the profile already lists are marked. The test is needed because operator[] would
    // add an unknown id.
    if (units.contains(id)) units[id] = true;
}

void ScreenGame::addCounter(const std::string& key, double amount) {
    if (main_.profile) main_.profile->login_obj_add_global_item_ex(key, amount);
}

// Nothing to do here: onFrame notices battleOver itself, after the last state has been drawn.
void ScreenGame::battleEnded(const BattleResult&) {}

void ScreenGame::crystalTaken(const Crystal& crystal, ItemUnit&) {
    // It rises 2 pixels and fades by 0.02 a frame with the effects, 25 pixels above the crystal.
    // Drawn at least at the HUD's size however small the field is, so the bonus reads.
    const FieldPoint p = HexaGrid::getCellCenter(crystal.cell);
    const double scale = scGame_ > 0 ? std::max(1.0, main_.scaleGraphics / 2 / scGame_) : 1;
    if (effects_)
        effects_->showPickUp(std::string("addCrystal") + crystalColorName(crystal.color), p.x, p.y - 20 - 25, scale);
}

}  // namespace ch
