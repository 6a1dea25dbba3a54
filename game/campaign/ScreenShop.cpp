/*
 * Builds and runs the shop screen: a list of unit types on sale, a panel for the selected one,
 * five cells for the hired stacks and a column of enemy stacks. Input handlers change the
 * selection or the army list; refreshArmy then redraws the cells from that list, hands both armies
 * to main_ and recomputes how many more of each type may be hired. Money changes go straight to
 * the profile, and onFrame brings the shown figure after them. Cells are numbered from 1 while the
 * arrays behind them start at 0. Leaving by battle or back first stores army and stock, then drops
 * the listeners, then asks for the next scene.
 */
#include "game/campaign/ScreenShop.h"

#include <algorithm>
#include <cmath>

#include "game/campaign/EnemyArmy.h"
#include "game/rules/ArmyString.h"
#include "game/rules/Helpers.h"
#include "game/shell/ItemAchievement.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kWhite = Color::rgb(255, 255, 255);
// The unit description on the dark panel: a light parchment tone, so it reads as well as the
// highlighted words beside it.
constexpr RichColor kRichBrown{236, 214, 170};
// Measured in screen pixels, so code that sets a font inside a scaled group divides this by the
// group's scale first.
constexpr double kMinTextPx = 11.5;  // the smallest text a player reads on a small phone
// Cell rows below the screen's middle, in units of s.
constexpr double kCellRows[kShopCells] = {-120, -40, 35, 115, 190};
// The achievement for the gold spent in the shop, and how much it takes.
constexpr int kRichAchievement = 4;
constexpr double kRichGoal = 10000;

// The returned number is a state of the icon made in buildPanel, counted from 1 in the order its
// three pictures are listed there; reordering that list means changing these values. A type not
// named here gets the second picture.
int kindState(const std::string& type) {
    if (type == "mage" || type == "priest") return 1;
    if (type == "archer") return 3;
    return 2;  // warrior, fly, teleport
}

// A figure as the data writes it: whole numbers without a decimal point.
std::string formatNumber(double v) {
    // The size limit keeps the value well within what long long can hold. 300.0 becomes "300".
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    // std::to_string writes six decimals, so the trailing zeros are cut: 12.5 gives "12.500000"
    // and ends as "12.5".
    std::string t = std::to_string(v);
    while (!t.empty() && t.back() == '0') t.pop_back();
    return t;
}

// A plain rectangle test on the object's bounds with the edges included; transparent corners of a
// picture count as hits too.
bool inside(const DisplayObject& o, double x, double y) {
    Bounds b = o.contentBounds();
    return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
}
}  // namespace

// Needs a loaded profile: money() copes without one, but build dereferences it at once.
ScenePtr ScreenShop::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenShop>(m);
    s->build();
    return s;
}

ScreenShop::ScreenShop(Main& m) : Scene(m), buttons_(m, HintRule::IfAct) {
    view->name = "ScreenShop";
}

ScreenShop::~ScreenShop() {
    removeAllListener();
}

// Runs when the shop is left and again from the destructor. The second run does no harm, because
// the scope is already empty and dialog_ is null. The handlers in the scope capture this, so they
// must go before the object does.
void ScreenShop::removeAllListener() {
    scope.clear();
    if (heroSheet_) heroSheet_->removeAllListener();
    // The removal question must not answer to a shop that has gone.
    if (dialog_) {
        dialog_->removeAllListeners();
        dialog_->removeSelf();
        dialog_.reset();
    }
}

// Finds the first button whose act or name matches. The step buttons are found as "plus" and
// "minus" by name, since their acts are "+ 1" and "- 1". Gives null when nothing matches, which
// callers check.
MenuButtonPtr ScreenShop::button(const std::string& act) const {
    for (auto& b : all_)
        if (b->act == act || b->name == act) return b;
    return nullptr;
}

double ScreenShop::money() const {
    return main_.profile ? main_.profile->login_obj_get_item_count("money") : 0;
}

// Enters the button in two places: all_ serves lookup and release, buttons_ serves hover. The
// removal buttons go into all_ alone, so hover handles them separately.
MenuButtonPtr ScreenShop::addButton(const MenuButtonSpec& spec) {
    auto b = newMenuButton(main_, spec, view.get());
    all_.push_back(b);
    buttons_.add(b);
    return b;
}

// ---- building

void ScreenShop::build() {
    W_ = main_._W;
    H_ = main_._H;
    s_ = main_.minScale;
    // fillPanel compares against this number to put off the description text until a later frame.
    builtFrame_ = main_.engine.frameNumber();
    const double s = s_, cx = W_ / 2, cy = H_ / 2;
    Profile& p = *main_.profile;

    auto bg = main_.engine.newImage("image/gui/bgScreen.jpg", view.get());
    bg->x = cx;
    bg->y = cy;
    // The larger of the two ratios makes the picture cover the whole screen and lets the rest run
    // over the edge. At 1024 x 768 the ratios are 0.533 and 0.711, so 0.711 is used and the sides
    // are cut.
    bg->xScale = bg->yScale = std::max(W_ / 1920.0, H_ / 1080.0);
    auto wnd = main_.engine.newImage("image/windows/wndShop.png", view.get());
    wnd->x = cx;
    wnd->y = cy;
    // Every screen is at least 768 s high: the window takes that height, so the top bar and the
    // bottom buttons stand inside its frame.
    wnd->xScale = s;
    wnd->yScale = s * 1.06;
    const double barY = cy - 303 * s;

    // Top bar: money, title, level.
    auto gm = main_.addObj("guiMoney");
    gm->x = cx - 360 * s;
    gm->y = barY;
    gm->xScale = gm->yScale = 0.8 * s;
    view->insert(gm);
    moneyText_ = main_.engine.newText(formatNumber(std::floor(money())), cx - 340 * s, barY, main_.fontMain,
                                      std::ceil(24 * s), view.get());
    moneyText_->name = "moneyText";
    moneyText_->color = Color::rgb(255, 220, 90);
    const bool ua = main_.language && main_.language->current_id() == "ua";
    auto title = main_.engine.newText(main_.get_txt("shop"), cx, barY, main_.fontMain,
                                      std::ceil((ua ? 32 : 38) * s), view.get());
    title->name = "title";
    title->color = Color::rgb(240, 190, 90);
    auto gl = main_.addObj("guiLevel");
    gl->x = cx + 360 * s;
    gl->y = barY + 5 * s;
    gl->xScale = gl->yScale = 0.8 * s;
    view->insert(gl);
    const int level = int(p.login_obj_get_item_count("level"));
    // The level starts right of the plaque's shield and keeps to the plaque: a long word for
    // "level" gets a smaller font, not a place over the shield.
    const Bounds plaque = gl->contentBounds();
    // For a plaque from x 100 to 200 at s = 1 the text may run from 140 to 196, which leaves 56
    // pixels.
    const double textLeft = plaque.xMin + (plaque.xMax - plaque.xMin) * 0.40, textRight = plaque.xMax - 4 * s;
    levelText_ = main_.engine.newText(main_.get_txt("level") + " " + std::to_string(level), textLeft, barY,
                                      main_.fontMain, std::ceil(22 * s), view.get());
    levelText_->name = "levelText";
    levelText_->color = kWhite;
    levelText_->anchorX = 0;
    // Shrinks one point at a time and stops at 11 or just below, even if the text is still too
    // wide, so the loop ends for a word of any length.
    while (levelText_->fontSize > 11 && levelText_->contentWidth() > textRight - textLeft)
        levelText_->fontSize -= 1;

    auto ya = main_.engine.newText(main_.get_txt("your_army"), cx + 100 * s, cy - 185 * s, main_.fontMain,
                                   std::ceil(24 * s), view.get());
    ya->color = Color::rgb(169, 216, 23);
    auto ea = main_.engine.newText(main_.get_txt("enemy_army"), cx + 310 * s, cy - 185 * s, main_.fontMain,
                                   std::ceil(24 * s), view.get());
    ea->color = Color::rgb(238, 98, 45);

    // The order matters. The panel's texts must exist before buildTypes selects a type, the cells
    // and removal buttons before refreshArmy places stacks, and stackLayer_ before a stack is
    // inserted. buildButtons also copies the removal buttons into all_, so it has to follow
    // buildCells.
    buildPanel();
    buildCells();
    buildButtons();
    stackLayer_ = main_.engine.newGroup(view.get());
    stackLayer_->name = "stacks";
    buildTypes();
    buildEnemy();

    // Made after the shop's own contents and before the hero sheet, so it darkens the shop but
    // lies under the sheet.
    dim_ = main_.engine.newRect(cx, cy, W_, H_, view.get());
    dim_->setFillColor(0, 0, 0);
    dim_->alpha = 0.5;
    dim_->isVisible = false;
    dim_->name = "heroDim";
    heroSheet_ = WindowHero::create(main_, *this);
    heroHiddenY_ = -H_ / 2;
    // The sheet comes to rest up to one step above the middle: it is drawn no larger than lets
    // its frame stand inside the screen there.
    const double step = 20 * main_.scaleGraphics;
    // Repeats the slide onFrame performs, with the same step and the same stopping rule, to learn
    // where the sheet will halt. With H_ 768 and a step of 20 it goes from -384 in 38 steps to
    // 376. Change one of the two loops and the other must follow.
    double rest = heroHiddenY_;
    while (rest < H_ / 2 - step) rest += step;
    // Twice the distance to the nearer screen edge, less a small margin: resting at 376 of 768
    // with s = 1 gives 2 * 376 - 8 = 744 pixels for the frame.
    const double room = 2 * std::min(rest, H_ - rest) - 8 * s;
    heroSheet_->xScale = heroSheet_->yScale = std::min(s, room / WindowHero::frameHeight(main_));
    heroSheet_->x = cx;
    heroSheet_->y = heroHiddenY_;
    view->insert(heroSheet_);
    buildTutorials();

    // Registered last, when the objects the handlers read are all in place.
    scope.onFrame([this](const FrameEvent&) { onFrame(); });
    scope.onKey([this](const KeyEvent& e) { onKey(e); });
    if (!main_.options_console) scope.onTouch([this](const TouchEvent& e) { onTouch(e); });
    if (main_.optionsBuild == "windows")
        scope.onMouse([this](const MouseEvent& e) {
            // While a stack is dragged or a window is open, mouse movement must not light buttons
            // or change hints.
            if (!blocked() && !drag_) hover(e.x, e.y);
        });
}

void ScreenShop::buildPanel() {
    const double s = s_, cx = W_ / 2, cy = H_ / 2;
    const double px = cx - 300 * s;
    auto panel = main_.engine.newImage("image/gui/bgDescShop.png", view.get());
    panel->x = px;
    panel->y = cy + 5 * s;
    panel->xScale = panel->yScale = s;
    nameText_ = main_.engine.newText("", px, cy - 205 * s, main_.fontMain, std::ceil(28 * s), view.get());
    nameText_->name = "typeName";
    nameText_->color = Color::rgb(240, 190, 90);
    portrait_ = main_.addObj("d_r1_1");
    portrait_->alpha = 0.5;
    portrait_->x = px - 50 * s;
    portrait_->y = cy - 110 * s;
    portrait_->xScale = portrait_->yScale = s;
    view->insert(portrait_);
    // The order M, W, A has to agree with the numbers kindState returns.
    kind_ = MultiStateImage::create(
        main_.engine, {"image/gui/icoTypeM.png", "image/gui/icoTypeW.png", "image/gui/icoTypeA.png"},
        view.get());
    kind_->x = px - 120 * s;
    kind_->y = cy - 175 * s;
    kind_->xScale = kind_->yScale = 0.7 * s;
    kind_->name = "kindIcon";

    // Makes one icon with its figure beside it and stores both through the references. The icon
    // gets the bare name and the figure the same name with "Text" added.
    auto stat = [&](const char* frame, double y, std::shared_ptr<Image>& ico, std::shared_ptr<Text>& tf,
                    const std::string& name) {
        ico = main_.addObj(frame);
        ico->x = px + 55 * s;
        ico->y = y;
        ico->xScale = ico->yScale = s;
        ico->name = name;
        view->insert(ico);
        tf = main_.engine.newText("0", px + 75 * s, y, main_.fontMain, std::ceil(22 * s), view.get());
        tf->anchorX = 0;
        tf->color = kWhite;
        tf->name = name + "Text";
    };
    stat("icoHealth", cy - 160 * s, icoHealth_, healthText_, "health");
    stat("icoAtk", cy - 125 * s, icoAtk_, attackText_, "attack");
    stat("icoDef", cy - 90 * s, icoDef_, defenseText_, "defense");
    stat("icoCountUnit", cy - 55 * s, icoRoom_, roomText_, "count_lead");

    // The description is created anew for each selection, often long after the rest. A layer of
    // its own keeps it at this depth instead of on top of everything built later.
    descLayer_ = main_.engine.newGroup(view.get());
    icoCountChosen_ = main_.engine.newImage("image/gui/icoAmount.png", view.get());
    icoCountChosen_->x = px;
    icoCountChosen_->y = cy + 185 * s;
    icoCountChosen_->xScale = icoCountChosen_->yScale = 0.6 * s;
    icoCountChosen_->name = "count_units";
    countText_ = main_.engine.newText("0", px, cy + 185 * s, main_.fontMain, std::ceil(26 * s), view.get());
    countText_->name = "countText";
    countText_->color = kWhite;
    totalText_ = main_.engine.newText("0", px, cy + 240 * s, main_.fontMain, std::ceil(24 * s), view.get());
    totalText_->name = "totalText";
    totalText_->color = Color::rgb(255, 220, 90);
}

void ScreenShop::buildCells() {
    const double s = s_, cx = W_ / 2, cy = H_ / 2;
    for (int c = 1; c <= kShopCells; ++c) {
        auto cell = main_.engine.newImage("image/gui/icoAmount.png", view.get());
        cell->name = "cell" + std::to_string(c);
        cell->x = cx + 100 * s;
        cell->y = cy + kCellRows[c - 1] * s;
        cell->xScale = cell->yScale = 0.7 * s;
        cells_[size_t(c - 1)] = cell;
        // Made without addButton, so that it stays out of buttons_ and its hover hints.
        auto rm = newMenuButton(main_,
                                MenuButtonSpec{.act = "x",
                                               .x = cell->x - 60 * s,
                                               .y = cell->y,
                                               .picture = "image/gui/icoAmount.png",
                                               .labelSize = std::ceil(22 * s),
                                               .scale = 0.3 * s},
                                view.get());
        rm->name = "remove" + std::to_string(c);
        if (rm->tf) rm->tf->text = "x";
        // The cell number is captured by value: the button belongs to its cell, and whichever
        // stack stands there at the time of the tap is meant.
        rm->onRelease = [this, c] { askRemove(c); };
        // refreshArmy shows it while its cell holds a stack.
        rm->isVisible = false;
        removes_[size_t(c - 1)] = rm;
    }
}

void ScreenShop::buildButtons() {
    const double s = s_, cx = W_ / 2, cy = H_ / 2;
    const bool console = main_.options_console;
    const double by = cy + 296 * s;
    const double ls = std::ceil(34 * s);
    // On consoles the buttons carry no action and serve as labels for the pad; onKey calls the
    // same methods directly.
    auto act = [console](std::function<void()> f) { return console ? std::function<void()>() : f; };
    addButton({.act = "back",
               .x = cx - 325 * s,
               .y = by,
               .picture = "image/buttons/btnText.png",
               .onRelease = act([this] { back(); }),
               .labelSize = ls,
               .padIcon = "_btnA",
               .scale = 0.62 * s});
    addButton({.act = "buy",
               .x = cx - 108 * s,
               .y = by,
               .picture = "image/buttons/btnText.png",
               .onRelease = act([this] { buy(); }),
               .labelSize = ls,
               .padIcon = "_btnY",
               .scale = 0.62 * s});
    addButton({.act = "battle",
               .x = cx + 108 * s,
               .y = by,
               .picture = "image/buttons/btnText.png",
               .onRelease = act([this] { playGame(); }),
               .labelSize = ls,
               .labelColor = Color::rgb(173, 167, 34),
               .padIcon = "_btnO",
               .scale = 0.62 * s});
    addButton({.act = "hero",
               .x = cx + 325 * s,
               .y = by,
               .picture = "image/buttons/btnText.png",
               .onRelease = act([this] {
                   // While a lesson points somewhere, a tap on "hero" would lead the player away.
                   if (!arrow_ && !tutorPanel_) openHero();
               }),
               .labelSize = ls,
               .padIcon = "_btnU",
               .scale = 0.62 * s});
    // The step buttons act on the press (and repeat while held), not on the release.
    const double px = cx - 300 * s;
    // Has no onRelease, so the release loop in onTouch passes it by. The press is caught in the
    // Began phase, which looks the button up by the name set below.
    auto plus = addButton({.act = "+ 1",
                           .x = px + 80 * s,
                           .y = cy + 185 * s,
                           .picture = "image/gui/icoAmount.png",
                           .labelSize = std::ceil(30 * s),
                           .scale = 0.35 * s});
    plus->name = "plus";
    if (plus->tf) plus->tf->text = "+";
    auto minus = addButton({.act = "- 1",
                            .x = px - 80 * s,
                            .y = cy + 185 * s,
                            .picture = "image/gui/icoAmount.png",
                            .labelSize = std::ceil(30 * s),
                            .scale = 0.35 * s});
    minus->name = "minus";
    if (minus->tf) minus->tf->text = "-";
    // The removal buttons take part in the hover and release, but show no hint.
    for (auto& rm : removes_) all_.push_back(rm);
}

void ScreenShop::buildTypes() {
    const double s = s_;
    // The top of a band 768 s high centred on the screen, from which the rows are measured.
    const double oy = (H_ - 768 * s) / 2;
    Profile& p = *main_.profile;
    auto raceXml = main_.gameData.getRaceXml(main_.race);
    std::vector<UnitRecord> units;
    if (raceXml) {
        for (const auto& child : raceXml->child) {
            // A child whose unit the data does not know is left out, so positions in types_ may
            // differ from positions in the race's XML.
            auto rec = main_.gameData.getUnit(child->attr("r"));
            if (rec) units.push_back(*rec);
        }
    } else {
        main_.log.line("Shop: no units for race " + main_.race);
    }
    const int n = int(units.size());
    // The result runs parallel to units, one entry for each. A profile without a win count is
    // taken as having 1.
    const auto unlocks = unlockTypes(n, p.login_obj_get_wins().value_or(1), p.login_obj_get_stock());
    for (int i = 0; i < n; ++i) {
        ShopType t;
        t.unit = units[size_t(i)];
        t.locked = !unlocks[size_t(i)].unlocked;
        t.isNew = unlocks[size_t(i)].isNew;
        // With the debug option on, a locked type still gets an enabled row for taps, while
        // keyList_ below goes by the real lock and leaves it out.
        const bool shownLocked = t.locked && !main_.options_debug;
        auto b = BtnInset::create(main_, t.unit.nick, t.unit.id, shownLocked, t.isNew);
        b->price = t.unit.price;
        b->health = t.unit.health;
        b->disabled = shownLocked;
        b->x = W_ / 2 - 80 * s;
        // Spreads the rows over 400 s whatever their number. With 8 types they stand 50 s apart,
        // from oy + 215 s to oy + 565 s. With none the loop does not run, so there is no division
        // by zero.
        b->y = oy + 165 * s + (i + 1) * (400.0 / n) * s;
        b->xScale = b->yScale = 0.55 * s;
        view->insert(b);
        // insets_ and types_ grow together and share one index; selectType, refreshRooms and
        // storeAll rely on that.
        insets_.push_back(b);
        if (!t.locked) keyList_.push_back(i);
        types_.push_back(t);
    }
    // The saved army is read against types_, so the loop above must have filled it. refreshArmy
    // then works out each type's room, which selectType needs for its limit; hence the selection
    // comes last. It does nothing if the first row is disabled.
    army_.list = storedStacks(p.login_obj_get_army(), types_, main_.log);
    refreshArmy();
    if (!types_.empty()) selectType(0, false);
}

void ScreenShop::buildEnemy() {
    const double s = s_, cx = W_ / 2, cy = H_ / 2;
    const double sc = main_.scaleGraphics / 2;
    // Without the mission in the data no army was handed over: an older one must not stand in.
    if (!buildEnemyArmy(main_, ArmyCaller::Shop)) main_.arLevelEnemy.clear();
    // The enemy list has just changed and refreshArmy is what pairs it with the player's army for
    // main_, so the pair set during buildTypes has to be renewed.
    refreshArmy();
    const auto& enemy = main_.arLevelEnemy;
    // The data may name more stacks than there are cells; the surplus is not drawn.
    for (size_t i = 0; i < enemy.size() && i < size_t(kShopCells); ++i) {
        auto g = main_.engine.newGroup(view.get());
        g->x = cx + 300 * s;
        g->y = cy + kCellRows[i] * s;
        g->xScale = g->yScale = sc * s;
        g->name = "enemy" + std::to_string(i + 1);
        auto head = main_.addObj("h_" + enemy[i].id);
        head->xScale = head->yScale = 0.8;
        g->insert(head);
        auto badge = main_.engine.newImage("image/gui/icoCount.png", g.get());
        badge->x = 50;
        badge->xScale = badge->yScale = 1.2;
        auto tf =
            main_.engine.newText(std::to_string(int(enemy[i].count)), 50, 0, "BankGothic Md BT", 24, g.get());
        tf->color = Color::rgb(255, 255, 204);
        // The group's scale shrinks the font again, so the minimum is divided by it. At scale 0.4
        // that is 11.5 / 0.4 = 28.75, which beats 24 and shows as 11.5 pixels.
        tf->fontSize = std::max(24.0, kMinTextPx / g->xScale);  // readable on the smallest screens
        // Kept so that hover can show the unit's description over the head picture.
        enemy_.push_back({head, enemy[i].nick});
    }
}

void ScreenShop::buildTutorials() {
    const double s = s_, cx = W_ / 2, cy = H_ / 2;
    Profile& p = *main_.profile;
    // The first lesson points at "buy" and so waits until at least one unit can be bought. The
    // flag is set as the lesson appears, not when it is finished.
    if (!p.getFlag("tutor_1") && sel_.max > 0) {
        p.setFlag("tutor_1", true);
        auto a = main_.addObj("arrowTutor");
        a->rotation = 135;
        a->xScale = a->yScale = 0.5 * s;
        a->name = "arrowTutor";
        view->insert(a);
        arrow_ = a;
        placeArrowAt(arrow_, button("buy"), 55);
    }
    // The second lesson teaches splitting and merging by dragging. It wants exactly one stack to
    // start from, and consoles are left out because they get no touch listener.
    if (!p.getFlag("tutor_2") && main_.missionId == "2" && army_.list.size() == 1 && !main_.options_console) {
        p.setFlag("tutor_2", true);
        tutorPanel_ = main_.engine.newGroup(view.get());
        tutorPanel_->name = "tutorPanel";
        auto bgr = main_.engine.newRect(cx + 310 * s, cy - 40 * s, 320 * s, 180 * s, tutorPanel_.get());
        bgr->setFillColor(0, 0, 0);
        bgr->alpha = 0.65;
        tutorPanelArrow_ = main_.addObj("arrowTutor");
        tutorPanelArrow_->rotation = 180;
        tutorPanelArrow_->xScale = tutorPanelArrow_->yScale = 0.4 * s;
        tutorPanelArrow_->x = cx + 100 * s;
        tutorPanelArrow_->y = cy - 80 * s;
        tutorPanel_->insert(tutorPanelArrow_);
        if (main_.quarnText) {
            tutorText_ = main_.quarnText->newText(main_.get_txt("tutorial_2_1"), 300 * s, std::ceil(22 * s));
            tutorText_->x = tutorPanelArrow_->x + 55 * s;
            tutorText_->y = tutorPanelArrow_->y - 50 * s;
            tutorPanel_->insert(tutorText_);
        }
    }
    refreshHeroLook();
}

// Has to be called after a lesson starts or ends, with the lesson's pointers already set or
// cleared, since it reads the state from them.
void ScreenShop::refreshHeroLook() {
    // While a lesson is on the screen a tap on "hero" does nothing; the button says so by its
    // look. The pad's key opens the sheet at any time, so console builds keep the full look.
    auto b = button("hero");
    if (!b || main_.options_console) return;
    const bool shut = arrow_ || tutorPanel_;
    if (b->body) b->body->alpha = shut ? 0.45 : 1;
    if (b->tf) b->tf->alpha = shut ? 0.45 : 1;
}

// Puts the arrow up and to the left of the target by the same amount on both axes: offset 55 at s
// = 1 and a button at (400, 600) give (345, 545). A missing arrow or button is ignored.
void ScreenShop::placeArrowAt(const DisplayPtr& arrow, const MenuButtonPtr& target, double offset) {
    if (!arrow || !target) return;
    arrow->x = target->x - offset * s_;
    arrow->y = target->y - offset * s_;
    arrow->toFront();
}

// ---- the selected type

void ScreenShop::fillPanel() {
    if (sel_.index < 0) return;
    const double s = s_;
    const ShopType& t = types_[size_t(sel_.index)];
    nameText_->text = main_.get_txt(t.unit.nick);
    if (portrait_) {
        auto fresh = main_.addObj("d_" + t.unit.id);
        fresh->x = portrait_->x;
        fresh->y = portrait_->y;
        fresh->xScale = fresh->yScale = portrait_->xScale;
        fresh->alpha = 0.5;
        fresh->name = "portrait";
        // The new figure goes in directly above the old one before that is removed, so the
        // portrait keeps its depth in the view. Removing first would lose the index.
        view->insertAt(view->indexOf(portrait_.get()) + 1, fresh);
        portrait_->removeSelf();
        portrait_ = fresh;
    }
    kind_->setState(kindState(t.unit.type));
    auto num = [](double v) { return formatNumber(v); };
    healthText_->text = num(t.unit.health);
    attackText_->text = num(t.unit.attack);
    defenseText_->text = num(t.unit.defense);
    // The description is laid out by measuring its text. During the frame that builds the screen
    // this is only noted, and onFrame does it in a later one; at other times it happens at once.
    if (main_.engine.frameNumber() == builtFrame_)
        describeDue_ = true;
    else
        describe();
    for (size_t i = 0; i < insets_.size(); ++i)
        insets_[i]->x = W_ / 2 - 80 * s + (int(i) == sel_.index ? 26 * s : 0);
}

// Works both directly from fillPanel and delayed from onFrame. It reads the selection when it
// runs, so a type chosen while the text was still due gets the right description.
void ScreenShop::describe() {
    describeDue_ = false;
    if (descript_) descript_->removeSelf();
    descript_.reset();
    if (sel_.index < 0 || !main_.quarnText) return;
    const double s = s_;
    const ShopType& t = types_[size_t(sel_.index)];
    descript_ = main_.quarnText->newText(main_.get_txt("descript_" + t.unit.nick), 320 * s, std::ceil(22 * s), false,
                                         false, "", kRichBrown);
    // The text is 320 s wide, so half of that, 160 s, is taken off the panel's middle to centre it
    // there.
    descript_->x = W_ / 2 - 300 * s - 160 * s;
    descript_->y = H_ / 2 - 15 * s;
    descript_->name = "descript";
    descLayer_->insert(descript_);
}

// An index out of range or a disabled row leaves the selection as it was.
void ScreenShop::selectType(int index, bool sound) {
    if (index < 0 || index >= int(types_.size())) return;
    if (insets_[size_t(index)]->disabled) return;
    if (sound) main_.playSound("click_deny");
    sel_.index = index;
    fillPanel();
    const ShopType& t = types_[size_t(index)];
    // The limit comes from the money and from the type's room, so refreshRooms must have run since
    // the last change of the army.
    sel_.select(maxAffordable(money(), t.unit.price, t.room));
    insets_[size_t(index)]->count = sel_.max;
    refreshTotal();
}

// The total is the price of the chosen count, not of the army: 12 units at 25 show "300".
void ScreenShop::refreshTotal() {
    if (sel_.index < 0) return;
    const ShopType& t = types_[size_t(sel_.index)];
    countText_->text = std::to_string(sel_.count);
    totalText_->text = formatNumber(sel_.count * t.unit.price);
    roomText_->text = std::to_string(t.room);
    refreshBuyBattle();
}

// A hidden button cannot be tapped, because onTouch asks for visibility. Keys do not look at the
// buttons, so buy and playGame test the same conditions themselves.
void ScreenShop::refreshBuyBattle() {
    if (auto b = button("buy")) b->isVisible = sel_.count > 0;
    if (auto b = button("battle")) b->isVisible = army_.shownCount() > 0;
}

// Takes the first step at once and starts the hold; onFrame makes the repeats until a release ends
// it. Ignored during a drag, when the finger is busy with a stack.
void ScreenShop::pressStep(StepHold::Dir dir) {
    if (drag_ || dir == StepHold::Dir::None) return;
    if (dir == StepHold::Dir::Up)
        sel_.plus();
    else
        sel_.minus();
    hold_.press(dir);
    refreshTotal();
}

void ScreenShop::refreshRooms() {
    Profile& p = *main_.profile;
    // The room falls as units of the type are hired and grows with leadership, so this runs at the
    // end of each refreshArmy, on the new list.
    const int L =
        leadershipWithSkill(p.login_obj_get_item_count("leadership"), p.getSkillValue("leadership"));
    for (size_t i = 0; i < types_.size(); ++i) {
        types_[i].room = typeRoom(L, types_[i].unit.health, army_.hiredOf(types_[i].unit.nick));
        insets_[i]->countAvailable = types_[i].room;
    }
}

// ---- buying, battle, back

void ScreenShop::buy() {
    // The first lesson moves on from "buy" to "battle", the next thing to press.
    if (arrow_) placeArrowAt(arrow_, button("battle"), 55);
    if (buyArrow_) {
        buyArrow_->removeSelf();
        buyArrow_.reset();
    }
    if (sel_.index < 0) return;
    const ShopType& t = types_[size_t(sel_.index)];
    const double total = sel_.count * t.unit.price;
    // Needed although the button hides at a count of zero: the buy key gets here without it.
    if (money() < total || sel_.max <= 0 || sel_.count <= 0) return;
    main_.playSound("gold");
    // The stack is added before the money is taken, so a refused purchase costs nothing.
    if (!army_.add(t.unit.id, t.unit.nick, sel_.count)) return;
    Profile& p = *main_.profile;
    p.login_obj_set_item_count("money", money() - total);
    p.login_obj_add_global_item_ex("rich", total);
    // Tested after this purchase has been added, so the one that reaches the goal counts: 9900
    // spent before plus 150 now is enough.
    if (p.login_obj_get_global_item_count("rich") >= kRichGoal && main_.itemAchievement)
        main_.itemAchievement->createAchievement(kRichAchievement);
    refreshArmy();
    // refreshArmy has recomputed the room in place; types_ itself is not resized, so references
    // into it stay valid.
    const ShopType& after = types_[size_t(sel_.index)];
    // A unit without a price is limited by its room alone, which also avoids dividing by zero.
    const int afford = after.unit.price > 0 ? int(std::floor(money() / after.unit.price)) : after.room;
    // The new limit is the smallest of three. With an old maximum of 10, money for 4 and room for
    // 6, both maximum and count become 4. At zero, refreshTotal hides "buy".
    sel_.max = std::max(0, std::min({sel_.max, afford, after.room}));
    sel_.count = sel_.max;
    refreshTotal();
    // The pointer still rests on the room icon, so the hint has to show the figure after the
    // purchase. iconHint_ is updated with it so that hover does not take it for a change.
    if (roomHint_) {
        iconHint_ = roomHintText();
        main_.addHint(iconHint_);
    }
}

// Both ways out of the shop call this before the scene changes. The stock written here is what
// buildTypes passes to unlockTypes on a later visit; disabled rows are left out of it.
void ScreenShop::storeAll() {
    Profile& p = *main_.profile;
    p.login_obj_set_army(army_.armyJson(main_.gameData, main_.log));
    nlohmann::json stock = nlohmann::json::array();
    for (size_t i = 0; i < types_.size(); ++i)
        if (!insets_[i]->disabled)
            stock.push_back({{"count", types_[i].room}, {"name", types_[i].unit.nick}});
    p.login_obj_set_stock(stock);
}

void ScreenShop::playGame() {
    // The battle key works even while the button is hidden, so an empty army has to be turned away
    // here.
    if (army_.shownCount() == 0) return;
    main_.playSound("click_approve");
    main_.setHotseat(false);
    main_.setSurvival(false);
    storeAll();
    // The enemy is built afresh for the battle, and refreshArmy then hands main_ the matching
    // pair. Both must happen before showGame.
    if (!buildEnemyArmy(main_, ArmyCaller::Shop)) main_.arLevelEnemy.clear();
    refreshArmy();
    removeAllListener();
    main_.showGame();
}

void ScreenShop::back() {
    storeAll();
    removeAllListener();
    main_.showMap();
}

// ---- the hero sheet

void ScreenShop::openHero() {
    if (heroOpen_) return;
    heroOpen_ = true;
    dim_->isVisible = true;
}

void ScreenShop::closeHero() {
    main_.playSound("click_approve");
    dim_->isVisible = false;
    heroOpen_ = false;
    const bool lingering = main_.options_console || main_.optionsBuild == "windows";
    // On consoles and Windows the sheet counts as shown for five more frames, so blocked() goes on
    // refusing presses for that long. Elsewhere input returns at once.
    heroClosing_ = lingering ? 5 : 0;
}

bool ScreenShop::getWindowShow(const std::string& name) const {
    return name == "hero" && (heroOpen_ || heroClosing_ > 0);
}

bool ScreenShop::blocked() const {
    return getWindowShow("hero") || dialog_ != nullptr;
}

// ---- the cells

void ScreenShop::refreshArmy() {
    for (auto& u : shown_) {
        if (u) u->removeSelf();
        u.reset();
    }
    for (auto& rm : removes_) rm->isVisible = false;
    army_.assignCells();
    for (const auto& st : army_.list) {
        // A stack that assignCells could not place has no cell to be drawn in.
        if (!st.cellId) continue;
        const int c = *st.cellId;
        auto u = ItemHiredUnit::create(main_, st.nick, st.id);
        u->refreshReturnGold(st.count);
        u->cellId = c;
        u->cellName = "cell" + std::to_string(c);
        u->x = cells_[size_t(c - 1)]->x;
        u->y = cells_[size_t(c - 1)]->y;
        u->xScale = u->yScale = main_.scaleGraphics / 2 * s_;
        // The same minimum as for the enemy's counts: the scale is divided out so that the number
        // stays readable.
        if (u->tfCount) u->tfCount->fontSize = std::max(u->tfCount->fontSize, kMinTextPx / u->xScale);
        stackLayer_->insert(u);
        shown_[size_t(c - 1)] = u;
        removes_[size_t(c - 1)]->isVisible = true;
    }
    // The player's army and the enemy's are passed on together, so main_ has a matching pair after
    // each change.
    main_.setArLevels({ArmyPair{army_.army(main_.gameData, main_.log), armyByCell(main_.arLevelEnemy)}});
    refreshRooms();
    refreshBuyBattle();
}

void ScreenShop::collectStacks() {
    std::vector<HiredStack> list;
    for (int c = 1; c <= kShopCells; ++c)
        if (auto& u = shown_[size_t(c - 1)]) list.push_back(HiredStack{u->_id, u->_nick, u->_count, c});
    army_.list = list;
    refreshArmy();
}

// Only the head picture takes hold of a stack, not its count. drag_ shares the object with shown_,
// so the stack stays listed in its cell while it moves.
bool ScreenShop::beginDrag(double x, double y) {
    for (auto& u : shown_) {
        if (u && inside(*u->head, x, y)) {
            drag_ = u;
            drag_->toFront();
            return true;
        }
    }
    return false;
}

void ScreenShop::dragTo(double x, double y) {
    if (!drag_) return;
    const double cellX = cells_[0]->x;
    // Keeps the stack near its column: with the cells at x = 612 and s = 1 it can move between 562
    // and 662.
    drag_->x = std::clamp(x, cellX - 50 * s_, cellX + 50 * s_);
    drag_->y = std::clamp(y, 200 * s_, 650 * s_);
}

// Gives 0 for no cell. The stack's own cell is passed as the exception, so letting go over it
// counts as no target and the stack goes back.
int ScreenShop::cellAt(double x, double y, int except) const {
    for (int c = 1; c <= kShopCells; ++c)
        if (c != except && inside(*cells_[size_t(c - 1)], x, y)) return c;
    return 0;
}

void ScreenShop::dropStack(double x, double y) {
    // The drag ends here whatever the drop brings, so drag_ is emptied before any return.
    auto d = std::move(drag_);
    drag_.reset();
    if (!d) return;
    const int source = d->cellId;
    // The pointer decides, not the picture, whose movement dragTo limits.
    const int target = cellAt(x, y, source);
    // Work from what the cells show: the list is rebuilt from them after any change.
    army_.list.clear();
    for (int c = 1; c <= kShopCells; ++c)
        if (auto& u = shown_[size_t(c - 1)]) army_.list.push_back(HiredStack{u->_id, u->_nick, u->_count, c});
    const auto result = target ? army_.drop(source, target) : ShopArmy::Drop::None;
    // Nothing changed and the pictures are still right, so moving this one back to its cell is
    // enough.
    if (result == ShopArmy::Drop::None) {
        d->x = cells_[size_t(source - 1)]->x;
        d->y = cells_[size_t(source - 1)]->y;
        return;
    }
    refreshArmy();
    // The lesson has two parts. A split turns the arrow and swaps the text at the same place; a
    // merge closes the panel.
    if (tutorPanel_ && result == ShopArmy::Drop::Split) {
        tutorPanelArrow_->rotation = 0;
        if (tutorText_) {
            const double tx = tutorText_->x, ty = tutorText_->y;
            tutorText_->removeSelf();
            tutorText_ =
                main_.quarnText->newText(main_.get_txt("tutorial_2_2"), 300 * s_, std::ceil(22 * s_));
            tutorText_->x = tx;
            tutorText_->y = ty;
            tutorPanel_->insert(tutorText_);
        }
    } else if (tutorPanel_ && result == ShopArmy::Drop::Merge) {
        tutorPanel_->removeSelf();
        tutorPanel_.reset();
        tutorPanelArrow_.reset();
        tutorText_.reset();
        // Comes after the pointers are cleared, because it takes a remaining tutorPanel_ for a
        // running lesson.
        refreshHeroLook();
        // Players with fewer than three wins who can still buy something are pointed to "buy"
        // next. This arrow does not dim the hero button, and the next call of buy removes it.
        if (main_.profile->login_obj_get_wins().value_or(1) < 3 && sel_.max > 0) {
            auto a = main_.addObj("arrowTutor");
            a->rotation = 135;
            a->xScale = a->yScale = 0.5 * s_;
            a->name = "arrowBuy";
            view->insertAt(view->indexOf(dim_.get()), a);
            buyArrow_ = a;
            placeArrowAt(buyArrow_, button("buy"), 50);
        }
    }
}

void ScreenShop::askRemove(int cell) {
    // One question at a time, and none for an empty cell.
    if (dialog_ || !shown_[size_t(cell - 1)]) return;
    main_.removeHint();
    removeCell_ = cell;
    const bool several = army_.shownCount() > 1;
    const std::string text =
        several ? shown_[size_t(cell - 1)]->strRemove : main_.get_txt("dont_remove_unit");
    dialog_ = WindowInfo::create(main_, text, [this, several](const std::string& answer) {
        // The last stack may not be removed. The window then only says so, and whatever is
        // answered is passed on as "cancel".
        if (several)
            removeStack(answer);
        else
            removeStack("cancel");
    });
    dialog_->name = several ? "removeQuestion" : "removeRefused";
    view->insert(dialog_);
}

void ScreenShop::removeStack(const std::string& answer) {
    if (dialog_) {
        // Emptying dialog_ lifts the block on the shop's input; it happens for each answer, before
        // the answer is looked at.
        auto d = std::move(dialog_);
        dialog_.reset();
        d->removeSelf();
    }
    const int cell = removeCell_;
    removeCell_ = 0;
    if (answer != "ok" || cell < 1) return;
    // This copy of the pointer keeps the stack alive while refreshArmy clears shown_.
    auto u = shown_[size_t(cell - 1)];
    // Gold is paid back only once the army has really given up the stack.
    if (!u || !army_.remove(cell)) return;
    main_.playSound("gold");
    main_.profile->login_obj_set_item_count("money", money() + u->_returnGold);
    refreshArmy();
}

// ---- input

void ScreenShop::hover(double x, double y) {
    buttons_.hover(x, y);
    for (auto& rm : removes_) {
        const bool over = rm->effectivelyVisible() && ButtonSet::isOver(*rm, x, y);
        // The tween starts only when the state changes; pointer moves within the same button do
        // not restart it.
        if (over != rm->_selected) {
            rm->_selected = over;
            overTween(main_, rm, over);
        }
    }
    // The panel's icons and the enemy stacks show a hint of their own while no button is lit.
    bool any = false;
    for (auto& b : all_)
        if (b->_selected && b->act != "x") any = true;
    auto over = [&](const DisplayPtr& o) { return o && o->effectivelyVisible() && inside(*o, x, y); };
    std::string text;
    roomHint_ = false;
    if (!any) {
        if (over(icoCountChosen_)) {
            text = main_.get_txt("count_units");
        } else if (over(icoHealth_)) {
            text = main_.get_txt("health");
        } else if (over(icoAtk_)) {
            text = main_.get_txt("attack");
        } else if (over(icoDef_)) {
            text = main_.get_txt("defense");
        } else if (over(icoRoom_)) {
            text = roomHintText();
            // Tells buy that the hint on screen contains the room and must be renewed after a
            // purchase.
            roomHint_ = true;
        } else {
            for (auto& e : enemy_)
                if (over(e.head)) {
                    text = main_.get_txt("descript_" + e.nick);
                    break;
                }
        }
    }
    // A hint is added only when its text changes, not with each move. It is taken away only if an
    // icon had set it and no button is lit, since a lit button may be showing a hint of its own.
    if (!text.empty() && text != iconHint_) {
        main_.addHint(text);
    } else if (text.empty() && !iconHint_.empty() && !any) {
        main_.removeHint();
    }
    iconHint_ = text;
}

std::string ScreenShop::roomHintText() const {
    if (sel_.index < 0) return main_.get_txt("count_lead");
    return main_.get_txt("count_lead") + ": " + std::to_string(types_[size_t(sel_.index)].room);
}

void ScreenShop::onTouch(const TouchEvent& e) {
    if (blocked()) return;
    using P = TouchEvent::Phase;
    if (e.phase == P::Began) {
        // Taking hold of a stack comes first and uses up the press. Otherwise hover lights what
        // lies under the finger, and the release below acts on what is lit.
        if (beginDrag(e.x, e.y)) return;
        hover(e.x, e.y);
        if (auto p = button("plus"); p && p->effectivelyVisible() && ButtonSet::isOver(*p, e.x, e.y))
            pressStep(StepHold::Dir::Up);
        else if (auto m = button("minus"); m && m->effectivelyVisible() && ButtonSet::isOver(*m, e.x, e.y))
            pressStep(StepHold::Dir::Down);
        return;
    }
    if (e.phase == P::Moved) {
        if (drag_) {
            dragTo(e.x, e.y);
            return;
        }
        hover(e.x, e.y);
        return;
    }
    // Reached by each phase other than Began and Moved, so the hold and the hint end however the
    // touch ends.
    main_.removeHint();
    roomHint_ = false;
    iconHint_.clear();
    hold_.release();
    if (drag_) {
        dropStack(e.x, e.y);
        return;
    }
    // Asked before the other buttons. The light is put out before the action runs, because that
    // opens a question and blocks further input.
    for (auto& rm : removes_) {
        if (!rm->_selected) continue;
        rm->_selected = false;
        overTween(main_, rm, false);
        if (rm->effectivelyVisible()) {
            main_.playSound("click_approve");
            if (rm->onRelease) rm->onRelease();
            return;
        }
    }
    std::function<void()> action;
    for (auto& b : all_) {
        if (!b->_selected || b->act == "x") continue;
        b->_selected = false;
        overTween(main_, b, false);
        // All lit buttons are put out and the first visible one with an action wins. The action is
        // copied and run after the loop, since it may leave the scene.
        if (!action && b->effectivelyVisible() && b->onRelease) action = b->onRelease;
    }
    if (action) {
        // "back" stores inside its action; every action with a release plays the click first.
        main_.playSound("click_approve");
        action();
        return;
    }
    // A release that met no button selects the row under it.
    for (size_t i = 0; i < insets_.size(); ++i) {
        if (!insets_[i]->disabled && inside(*insets_[i]->body, e.x, e.y)) {
            selectType(int(i));
            return;
        }
    }
}

void ScreenShop::onKey(const KeyEvent& e) {
    const bool console = main_.options_console;
    if (e.phase == KeyEvent::Phase::Up) {
        // Comes before the test for open windows, so a held step also stops when a window has
        // opened in the meantime.
        hold_.release();
        if (!console && (e.keyName == "back" || e.keyName == "escape")) back();
        return;
    }
    if (blocked()) return;
    const std::string& k = e.keyName;
    if (k == "buttonA" || k == "space") {
        playGame();
    } else if (k == "buttonB" || (k == "escape" && console)) {
        back();
    } else if (k == "buttonX" || k == "u") {
        main_.playSound("click_approve");
        openHero();
    } else if (k == "buttonY" || k == "y") {
        buy();
    } else if ((k == "down" || k == "up") && !keyList_.empty()) {
        const int n = int(keyList_.size());
        // Moves round the open types in both directions; going up adds n - 1 to avoid a negative
        // value. With 5 types and position 0, up gives (0 + 4) % 5 = 4. keyPos_ counts within
        // keyList_, whose entries are the indexes into types_.
        keyPos_ = (keyPos_ + (k == "down" ? 1 : n - 1)) % n;
        selectType(keyList_[size_t(keyPos_)]);
    } else if (k == "right") {
        pressStep(StepHold::Dir::Up);
    } else if (k == "left") {
        pressStep(StepHold::Dir::Down);
    }
}

void ScreenShop::onFrame() {
    ++frameCount_;
    if (describeDue_ && main_.engine.frameNumber() != builtFrame_) describe();
    if (heroClosing_ > 0) --heroClosing_;
    const double step = 20 * main_.scaleGraphics;
    // Moves one step per frame. The stopping rule is the one build used to size the sheet, so the
    // sheet halts where it was measured to fit.
    if (heroOpen_ && heroSheet_->y < H_ / 2 - step)
        heroSheet_->y += step;
    else if (!heroOpen_ && heroSheet_->y > heroHiddenY_ + 10 * s_)
        heroSheet_->y -= step;
    // While the sheet is shown or still closing, the money figure and the repeating step stand
    // still.
    if (getWindowShow("hero")) return;
    // Buying and removing change only the profile. The text on the bar is worked out here from the
    // real amount and the text now shown.
    const std::string next = top_mc_count_one(static_cast<long long>(std::floor(money())), moneyText_->text);
    moneyText_->text = next;
    // True on the frames when a held button or key is due to repeat; the step is then the same as
    // in pressStep, without starting the hold again.
    if (hold_.frame()) {
        if (hold_.dir == StepHold::Dir::Up)
            sel_.plus();
        else
            sel_.minus();
        refreshTotal();
    }
}

}  // namespace ch
