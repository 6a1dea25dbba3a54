/*
 * Shows the outcome of a battle, pays its awards into the profile and leads on to the next scene.
 * build() notes the starting level and experience and pays a campaign win; losses() later brings
 * the casualties, pays the experience and starts the level bar. update() then advances the bar and
 * the counters frame by frame once the window has arrived, and the buttons appear when the bar
 * stops. ledger_ carries the starting values and the paid awards through all these steps, up to
 * taking them back on a repeat. left_ makes sure that input leaves the window just once.
 */
#include "game/battle/WindowResult.h"

#include <algorithm>

#include "game/rules/Helpers.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"

namespace ch {

namespace {
// Window units: the picture is 860 x 640, the origin at its centre.
constexpr double kIconY = -212;
constexpr double kTitleY = -128;
constexpr double kTimeY = -88;
constexpr double kHeadsY = -28;
// Heads are spaced inwards from both edges: own losses at -330, -260, -190, the enemy's at 330,
// 260, 190.
constexpr double kHeadStep = 70;
constexpr double kHeadsEdge = 330;
constexpr double kLevelY = 52;
constexpr double kBarY = 104;
constexpr double kExpY = 146;
constexpr double kGoldY = 184;
constexpr double kButtonsY = 252;
const Color kGold = Color::rgb(252, 227, 141);
const Color kWhite = Color::rgb(255, 255, 255);
const Color kGreen = Color::rgb(150, 230, 110);

// The cast cuts the fraction, so 12.9 reads as 12.
std::string number(double v) {
    return std::to_string(static_cast<long long>(v));
}
}  // namespace

std::shared_ptr<WindowResult> WindowResult::create(Main& m, const BattleSetup& setup, int64_t timeGame,
                                                   bool win, const std::string& reason,
                                                   std::function<void()> leaveBattle) {
    // leaveBattle is kept and called just before the scene changes, on a repeat as well as on
    // leaving. It may be empty.
    auto w = std::make_shared<WindowResult>(m, setup, timeGame, win, reason, std::move(leaveBattle));
    w->build();
    return w;
}

WindowResult::WindowResult(Main& m, const BattleSetup& setup, int64_t timeGame, bool win,
                           const std::string& reason, std::function<void()> leaveBattle)
    : m_(m),
      setup_(setup),
      timeGame_(timeGame),
      win_(win),
      reason_(reason),
      leaveBattle_(std::move(leaveBattle)),
      input_(m.engine),
      buttons_(m, HintRule::Always) {
    name = "WindowResult";
    // The same sound that onKey() plays, so touch and pad sound alike.
    buttons_.clickSound = "click_approve";
}

WindowResult::~WindowResult() {
    removeAllListener();
}

void WindowResult::removeAllListener() {
    // The handlers capture this, so they must be gone before the window is.
    input_.clear();
}

void WindowResult::build() {
    Engine& e = m_.engine;
    Profile* p = m_.profile.get();
    if (p) {
        // Noted before anything is paid: the bar starts from these values, and leaveResult() sets
        // the level back to the first of them.
        ledger_.startLevel = int(p->login_obj_get_item_count("level"));
        ledger_.startExp = static_cast<long long>(p->login_obj_get_item_count("exp"));
        // Counts the levels gained in this battle alone, so what an earlier battle left is wiped
        // first.
        p->login_obj_set_item_count("newLevelHero", 0);
    }
    bg_ = e.newImage("image/windows/wndResult.png", this);
    // If the picture has no size, the default width and height stay in use, and the layout below
    // still has something to measure from.
    if (bg_->width() > 0) {
        bgWidth_ = bg_->width();
        bgHeight_ = bg_->height();
    }

    if (win_) m_.playSound("fanfare_01");
    if (auto icon = m_.addObj(win_ ? "icoWin" : "icoLose")) {
        insert(icon);
        icon->xScale = icon->yScale = 0.42;
        icon->y = kIconY;
        icon->name = win_ ? "icoWin" : "icoLose";
    }
    title_ = e.newText(m_.get_txt(win_ ? "win" : "lose"), 0, kTitleY, m_.fontMain, 44, this);
    title_->color = kGold;
    title_->name = "resultTitle";

    // The gold and the artifact of a campaign win are paid at once; the experience follows the
    // losses.
    if (p && campaign() && win_ && setup_.missionNumber > 0) {
        // Must run before buildCampaign(), which draws the artifact slot from the ledger and reads
        // the money from the profile. The fields are copied one by one because assigning the whole
        // result would overwrite the starting level and experience noted above.
        const AwardLedger paid = payWin(*p, goldRatesFrom(m_.gameData), setup_.missionNumber, setup_.race);
        ledger_.goldPaid = paid.goldPaid;
        ledger_.firstWin = paid.firstWin;
        ledger_.artifact = paid.artifact;
    }

    timeValue_ = e.newText(m_.get_txt("battle_time") + ": " + get_normal_time(double(timeGame_)), 0, kTimeY,
                           m_.fontMain, 24, this);
    timeValue_->color = kWhite;
    timeValue_->name = "resultTime";

    heads_ = e.newGroup(this);
    heads_->name = "resultLosses";
    heads_->y = kHeadsY;

    // Built for every kind of battle, since losses() expects the group to exist when it hides it
    // for the modes other than the campaign.
    buildCampaign();
    if (network()) buildNetwork();

    if (m_.options_console) {
        // Keys work from the start, even before the buttons are made. A player on a pad can
        // therefore leave while the bar still runs, which finishBar() makes up for.
        input_.onKey([this](const KeyEvent& ev) { onKey(ev); });
    } else {
        input_.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
        if (m_.optionsBuild == "windows")
            input_.onMouse([this](const MouseEvent& ev) {
                if (!left_) buttons_.hover(ev.x, ev.y);
            });
    }
}

// Lays out level, money, bar, experience and gold in one group, so that they can be hidden
// together. Each picture may be missing: the texts then stand at fallback positions, and the bar's
// parts are skipped wherever they are used.
void WindowResult::buildCampaign() {
    Engine& e = m_.engine;
    Profile* p = m_.profile.get();
    campaignGroup_ = e.newGroup(this);
    campaignGroup_->name = "resultCampaign";
    const double left = -bgWidth_ / 2 + 80;
    const double right = bgWidth_ / 2 - 80;

    // The level and the money stand in their plates, the number in the plate's dark bar.
    const double plateScale = 0.75;
    // Places for the numbers when a plate can't be loaded. Otherwise the number stands a fifth of
    // the plate's drawn width right of its centre: a plate 200 wide is drawn 150 wide and shifts
    // the number by 30.
    double levelX = left + 110, moneyX = right - 60;
    if (auto lvl = m_.addObj("guiLevel")) {
        campaignGroup_->insert(lvl);
        lvl->xScale = lvl->yScale = plateScale;
        lvl->x = left + lvl->width() * plateScale / 2;
        lvl->y = kLevelY;
        levelX = lvl->x + lvl->width() * plateScale * 0.2;
    }
    levelValue_ =
        e.newText(std::to_string(ledger_.startLevel), levelX, kLevelY, m_.fontMain, 30, campaignGroup_.get());
    levelValue_->color = kGold;
    levelValue_->name = "resultLevel";
    levelLabel_ = e.newText(m_.get_txt("level"), left + 170, kLevelY, m_.fontMain, 26, campaignGroup_.get());
    levelLabel_->anchorX = 0;
    levelLabel_->color = kWhite;

    if (auto money = m_.addObj("guiMoney")) {
        campaignGroup_->insert(money);
        money->xScale = money->yScale = plateScale;
        money->x = right - money->width() * plateScale / 2;
        money->y = kLevelY;
        moneyX = money->x + money->width() * plateScale * 0.2;
    }
    moneyValue_ = e.newText(number(p ? p->login_obj_get_item_count("money") : 0), moneyX, kLevelY,
                            m_.fontMain, 28, campaignGroup_.get());
    moneyValue_->color = kGold;
    moneyValue_->name = "resultMoney";

    // The level bar: the frame, the part that grows from its left end, the marker at its end.
    barGroup_ = e.newGroup(campaignGroup_.get());
    barGroup_->name = "resultBar";
    barGroup_->y = kBarY;
    if (auto frame = m_.addObj("expBar")) {
        barGroup_->insert(frame);
        // Shrinks a frame that is too wide and never enlarges one. In a window of 860 a frame of
        // 900 gets 720 / 900 = 0.8. The inner maximum keeps a width of zero from dividing.
        barScale_ = std::min(1.0, (bgWidth_ - 140) / std::max(1.0, frame->width()));
        frame->xScale = frame->yScale = barScale_;
    }
    barFill_ = m_.addObj("expBar_bar");
    if (barFill_) {
        barGroup_->insert(barFill_);
        barWidth_ = barFill_->width() * barScale_;
        barLeft_ = -barWidth_ / 2;
        // Anchored at its left end, so changing xScale in drawBar() makes the bar grow to the
        // right only.
        barFill_->anchorX = 0;
        barFill_->x = barLeft_;
        barFill_->yScale = barScale_;
        barFill_->name = "resultBarFill";
    }
    barPoint_ = m_.addObj("expBar_point");
    if (barPoint_) {
        barGroup_->insert(barPoint_);
        barPoint_->xScale = barPoint_->yScale = barScale_;
    }

    // The goal is the threshold of the next level. At the highest level the minimum holds it at
    // that level's own threshold, as there is none beyond.
    const long long upper = levelThreshold(std::min(ledger_.startLevel, Main::MAX_LEVEL - 1) + 1);
    expValue_ =
        e.newText(m_.get_txt("exp") + ": " + std::to_string(ledger_.startExp) + "/" + std::to_string(upper),
                  left, kExpY, m_.fontMain, 24, campaignGroup_.get());
    expValue_->anchorX = 0;
    expValue_->color = kWhite;
    expValue_->name = "resultExp";
    // The text is also the counter: update() passes it back to top_mc_count_one() in each frame,
    // so it has to start as a number with its plus sign.
    expGain_ = e.newText("+0", right, kExpY, m_.fontMain, 24, campaignGroup_.get());
    expGain_->anchorX = 1;
    expGain_->color = kGreen;
    expGain_->name = "resultExpGain";

    auto goldLabel =
        e.newText(m_.get_txt("gold") + ": ", left, kGoldY, m_.fontMain, 24, campaignGroup_.get());
    goldLabel->anchorX = 0;
    goldLabel->color = kWhite;
    goldValue_ = e.newText("+0", left + goldLabel->width(), kGoldY, m_.fontMain, 24, campaignGroup_.get());
    goldValue_->anchorX = 0;
    goldValue_->color = kGold;
    goldValue_->name = "resultGold";

    if (ledger_.artifact) {
        auto slot = e.newGroup(this);
        slot->name = "resultArtifact";
        slot->x = bgWidth_ / 2 - 130;
        slot->y = kIconY + 10;
        if (auto empty = m_.addObj("slotArtEmpty")) slot->insert(empty);
        if (auto art = m_.addObj(ledger_.artifact->picture)) slot->insert(art);
    }
    // No bar exists yet, so this draws the small starting fill.
    drawBar();
}

void WindowResult::buildNetwork() {
    Engine& e = m_.engine;
    // With the connection lost no rating can come: no empty rating row.
    if (reason_ != "c") {
        auto flag = e.newImage("image/gui/icoFlagHard.png", this);
        flag->x = -150;
        flag->y = kLevelY + 40;
        flag->xScale = flag->yScale = 0.8;
        auto label = e.newText(m_.get_txt("rating") + ": ", -100, kLevelY + 40, m_.fontMain, 30, this);
        label->anchorX = 0;
        label->color = kWhite;
        ratingValue_ = e.newText("", label->x + label->width(), kLevelY + 40, m_.fontMain, 30, this);
        ratingValue_->anchorX = 0;
        ratingValue_->color = kGold;
        ratingValue_->name = "resultRating";
    }
    // Why an online battle ended before its field did: the opponent left, the connection broke,
    // the server ended the match, or the start never completed.
    const char* why = reason_ == "q"   ? "player_left"
                      : reason_ == "c" ? "connection_lost"
                      : reason_ == "s" ? "match_ended"
                      : reason_ == "t" ? "sync_failed"
                                       : nullptr;
    if (why) {
        playerLeft_ = e.newText(m_.get_txt(why), 0, kGoldY - 10, m_.fontMain, 26, this);
        // A window of 860 leaves 700 for the message before it wraps.
        playerLeft_->wrapWidth = bgWidth_ - 160;
        playerLeft_->align = Align::Center;
        playerLeft_->color = kWhite;
        playerLeft_->name = "resultPlayerLeft";
    }
}

// Takes the casualties of both sides; the second and later calls do nothing, as they would pay the
// experience again. The own losses are only shown, while the enemy's also decide the experience.
void WindowResult::losses(const std::vector<TallyEntry>& own, const std::vector<TallyEntry>& enemy) {
    if (lossesShown_) return;
    lossesShown_ = true;
    showHeads(own, true);
    showHeads(enemy, false);
    if (Profile* p = m_.profile.get()) {
        const GameData* data = &m_.gameData;
        // An id that the game data lacks counts with a health of 0.
        payExperience(*p, ledger_, enemy, [data](const std::string& id) {
            auto u = data->getUnit(id);
            return u ? u->health : 0.0;
        });
    }
    if (!campaign()) {
        // The awards of the other modes are not shown, though the experience is kept.
        campaignGroup_->isVisible = false;
        // With no bar to wait for, the window is finished at once and can be left.
        done_ = true;
        makeButtons();
        return;
    }
    if (ledger_.startLevel >= Main::MAX_LEVEL) expGain_->isVisible = false;
    // Read after the payment, so the bar runs from the experience noted in build() to the new
    // total.
    const long long exp =
        m_.profile ? static_cast<long long>(m_.profile->login_obj_get_item_count("exp")) : 0;
    bar_.emplace(ledger_.startLevel, ledger_.startExp, exp);
    refreshTexts();
    drawBar();
}

void WindowResult::showHeads(const std::vector<TallyEntry>& list, bool own) {
    Engine& e = m_.engine;
    int i = 0;
    for (const TallyEntry& t : list) {
        // Entries without losses take no place, because the index moves on only after this test. A
        // head whose picture is missing keeps its place, and its count is still written.
        if (t.count <= 0) continue;
        const double x = own ? -kHeadsEdge + kHeadStep * i : kHeadsEdge - kHeadStep * i;
        ++i;
        auto head = m_.addObj("h_" + t.id);
        if (head) {
            heads_->insert(head);
            // The negative scale mirrors the own heads, so the two sides face opposite ways.
            head->xScale = own ? -1.2 : 1.2;
            head->yScale = 1.2;
            head->x = x;
            head->name = std::string(own ? "lossOwn_" : "lossEnemy_") + t.id;
        }
        auto count = e.newText(std::to_string(t.count), x, 40, m_.fontMain, 22, heads_.get());
        count->color = kWhite;
    }
}

void WindowResult::refreshTexts() {
    if (!bar_) return;
    const LevelBar& b = *bar_;
    levelValue_->text = std::to_string(b.level());
    // Passing through a level on the way up the texts wait for the level the bar stops in.
    const long long exp =
        m_.profile ? static_cast<long long>(m_.profile->login_obj_get_item_count("exp")) : 0;
    // With levels ending at 100, 200 and 300 and a total of 250, the text stands still while the
    // bar fills the first two and follows it again in the third. At the highest level it is always
    // refreshed.
    if (exp <= b.upper() || b.level() >= Main::MAX_LEVEL)
        expValue_->text = m_.get_txt("exp") + ": " + b.expText();
}

void WindowResult::drawBar() {
    // The fill is clamped to 0..1, so neither the bar nor its marker leaves the frame. For a bar
    // 700 wide a fill of 0.5 puts the marker at 0, the middle.
    const double fill = bar_ ? bar_->fill() : 0.01;
    if (barFill_) barFill_->xScale = barScale_ * std::clamp(fill, 0.0, 1.0);
    if (barPoint_) barPoint_->x = barLeft_ + barWidth_ * std::clamp(fill, 0.0, 1.0);
}

bool WindowResult::arrived() const {
    // The half unit allows for a slide that stops a fraction short: on a screen 1080 high, 539.5
    // is enough.
    return y >= m_._H / 2 - 0.5;
}

// Works in two stages. Until done_ is set, each call moves the bar one step and counts the
// experience up; after that the gold and the money count up, and the experience finishes if it
// lagged behind. Nothing moves before losses() has made the bar.
void WindowResult::update() {
    if (left_ || !campaign() || !bar_) return;
    if (!done_) {
        if (!arrived()) return;
        expGain_->text = top_mc_count_one(ledger_.expGained, expGain_->text, "+");
        // A true result means that a level was completed. Both counters rise together, so
        // newLevelHero stays equal to the levels added since build().
        if (bar_->step()) {
            if (Profile* p = m_.profile.get()) {
                p->login_obj_add_item_ex("level", 1);
                p->login_obj_add_item_ex("newLevelHero", 1);
            }
        }
        refreshTexts();
        drawBar();
        if (bar_->done()) {
            done_ = true;
            makeButtons();
        }
        return;
    }
    goldValue_->text = top_mc_count_one(ledger_.goldPaid, goldValue_->text, "+");
    expGain_->text = top_mc_count_one(ledger_.expGained, expGain_->text, "+");
    if (m_.profile)
        moneyValue_->text = top_mc_count_one(
            static_cast<long long>(m_.profile->login_obj_get_item_count("money")), moneyValue_->text);
}

// Runs the bar to its end at once, so that leaving early still counts every level gained.
void WindowResult::finishBar() {
    if (!campaign() || !bar_ || done_) return;
    // Carries on from where update() stopped, so no level is counted twice. The limit ends the
    // loop even if the bar never reports its end.
    for (int guard = 0; guard < 100000 && !bar_->done(); ++guard)
        if (bar_->step() && m_.profile) {
            m_.profile->login_obj_add_item_ex("level", 1);
            m_.profile->login_obj_add_item_ex("newLevelHero", 1);
        }
    done_ = true;
    refreshTexts();
    drawBar();
}

void WindowResult::makeButtons() {
    // Buttons already made are kept, so a second call adds no duplicates.
    if (!buttons_.list.empty()) return;
    const bool console = m_.options_console;
    const double scale = 0.85;
    const std::string lang = m_.language ? m_.language->current_id() : "";
    auto add = [&](const std::string& which, const std::string& picture, double x, double labelSize,
                   const std::string& pad) {
        // On a console the button gets no action of its own, since onKey() calls act() itself. The
        // action holds a copy of the name because it runs long after this call has returned.
        auto b = newMenuButton(
            m_,
            MenuButtonSpec{.act = which,
                           .x = x,
                           .y = kButtonsY,
                           .picture = "image/buttons/" + picture,
                           .onRelease = console ? std::function<void()>() : [this, which] { act(which); },
                           .labelSize = labelSize,
                           .labelColor = Color::rgb(173, 167, 34),
                           .padIcon = pad,
                           .scale = scale},
            this);
        buttons_.add(b);
    };
    const double nextSize = lang == "es" ? 30 : 40;
    // An online battle can't be repeated from here, so the one button stands in the middle;
    // onKey() ignores the repeat keys for the same reason.
    if (network()) {
        add("next", "btnOk.png", 0, nextSize, "_btnO");
        return;
    }
    add("repeat", "btnReset.png", -160, lang == "es" ? 30 : 36, "_btnA");
    add("next", "btnOk.png", 160, nextSize, "_btnO");
}

void WindowResult::onTouch(const TouchEvent& e) {
    if (left_) return;
    if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) {
        buttons_.hover(e.x, e.y);
        return;
    }
    // The button's own action runs from release, with its click.
    buttons_.release();
}

void WindowResult::onKey(const KeyEvent& e) {
    if (left_ || e.phase != KeyEvent::Phase::Down) return;
    const std::string& k = e.keyName;
    std::string which;
    if (k == "buttonA" || k == "space")
        which = "next";
    else if ((k == "buttonB" || k == "escape") && !network())
        which = "repeat";
    if (which.empty()) return;
    m_.playSound("click_approve");
    act(which);
}

void WindowResult::act(const std::string& which) {
    if (left_) return;
    // Set before anything else happens, so a second press or touch during the scene change has no
    // effect.
    left_ = true;
    removeAllListener();
    if (which == "repeat")
        repeatBattle();
    else
        leaveResult();
}

void WindowResult::repeatBattle() {
    left_ = true;
    removeAllListener();
    // The awards are taken back before the new battle is opened, because its own result window
    // will note its starting values from the same profile.
    if (Profile* p = m_.profile.get()) takeBack(*p, ledger_);
    if (leaveBattle_) leaveBattle_();
    m_.showGame();
}

void WindowResult::leaveResult() {
    left_ = true;
    removeAllListener();
    // Must come before the level is set back below: it adds the levels the bar had not reached
    // yet, both to the level and to newLevelHero.
    finishBar();
    Profile* p = m_.profile.get();
    if (leaveBattle_) leaveBattle_();
    m_.musicPlay("music_theme");
    switch (setup_.kind) {
        case BattleKind::Campaign:
            // The levels gained wait in newLevelHero for the map to play them one by one.
            if (p) p->login_obj_set_item_count("level", ledger_.startLevel);
            // Winning mission 14 sets the flag and opens the end scene; every other campaign
            // result, a defeat there included, returns to the map.
            if (win_ && setup_.missionNumber == 14) {
                if (p) p->setFlag("overlord", true);
                m_.showEnd();
            } else {
                m_.showMap();
            }
            break;
        case BattleKind::Hotseat:
            m_.showHotseat();
            break;
        case BattleKind::Survival:
            m_.showSurvival();
            break;
        case BattleKind::NetworkHuman:
        case BattleKind::NetworkComputer:
            m_.showMultiplayer();
            break;
    }
}

void WindowResult::refreshRating(const std::string& rating) {
    // The rating row exists only for online battles that did not end with a lost connection; in
    // the other cases the call is ignored.
    if (!network() || !ratingValue_) return;
    ratingValue_->text = ratingText(m_.multiplayer_obj.nick, m_.multiplayer_obj.rating, rating);
}

}  // namespace ch
