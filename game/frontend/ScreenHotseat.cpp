/*
 * Lets the players set up a battle between two preset armies, in a hot-seat or a survival variant
 * chosen by the mode. Preset strings are read from the game data per side, the one at a side's
 * 1-based index is parsed into units, and these are drawn as a column of heads with counts.
 * Buttons and keys end in startBattle() or backToMenu(), and the arrows end in step(), which
 * redraws one side. startBattle() passes both parsed armies to Main as a single level before it
 * asks for the battle scene. Once a scene that exists has been asked for, leaving_ turns later
 * calls of both exits away.
 */
#include "game/frontend/ScreenHotseat.h"

#include <algorithm>
#include <cmath>

#include "game/rules/ArmyString.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kTitleColor = Color::rgb(192, 123, 46);
const Color kBattleColor = Color::rgb(173, 167, 34);
const Color kCountColor = Color::rgb(255, 255, 204);
// Row heights of the five stacks, from the centre, in window units.
const double kRowY[5] = {-120, -40, 35, 115, 190};

// Rounds to the nearest whole number, halves away from zero: 12.4 gives "12" and 12.5 gives "13".
std::string countText(double count) { return std::to_string(static_cast<long long>(std::llround(count))); }
}  // namespace

ArmySetupScene::ArmySetupScene(Main& m, Mode mode)
    : Scene(m),
      mode_(mode),
      input_(m.engine),
      buttons_(m, mode == Mode::Hotseat ? HintRule::NotOnWindows : HintRule::IfAct) {
    view->name = mode == Mode::Hotseat ? "ScreenHotseat" : "ScreenSurvival";
    buttons_.clickSound = "click_approve";
}

// The listeners capture a raw this, so they are cleared before the members they use are destroyed.
ArmySetupScene::~ArmySetupScene() { input_.clear(); }

// Sorts the section's entries by their "race" attribute: 1 goes to the left side, 2 to the right,
// and an entry with another or an unreadable value is skipped. Document order becomes the order
// the arrows step through. The army strings are stored as text; showArmy() parses the one it
// shows.
void ArmySetupScene::readPresets() {
    const char* tag = mode_ == Mode::Hotseat ? "hotseat" : "survival";
    XmlNodePtr section = GameData::get_xml_by_cname(main_.gameData.root(), tag);
    if (section) {
        for (const XmlNodePtr& c : section->child) {
            const std::optional<double> race = toNumber(c->attr("race"));
            if (race && *race == 1) sides_[0].presets.push_back(c->attr("army"));
            else if (race && *race == 2) sides_[1].presets.push_back(c->attr("army"));
        }
    }
    // One side with presets is not enough, since a battle needs two armies. The scene still opens:
    // "battle" is hidden and startBattle() returns at once.
    if (!ready())
        main_.log.line(std::string(view->name) + ": the game data has no <" + tag +
                       "> preset for each side; only \"back\" is offered");
}

MenuButtonPtr ArmySetupScene::addButton(const MenuButtonSpec& spec, const std::string& name) {
    auto b = newMenuButton(main_, spec, view.get());
    b->name = name;
    buttons_.add(b);
    return b;
}

void ArmySetupScene::build() {
    const double W = main_._W, H = main_._H;
    cx_ = W / 2;
    cy_ = H / 2;
    // The smaller ratio keeps a 1024 x 768 layout inside the screen: at 1280 x 720 it is min(1.25,
    // 0.9375) = 0.9375. Distances from the centre are multiplied by it, so it has to be set before
    // showArmy() and the buttons use it.
    s_ = std::min(W / 1024.0, H / 768.0);
    const double s = s_;
    const bool hotseat = mode_ == Mode::Hotseat;
    const bool console = main_.options_console;
    readPresets();

    auto bg = main_.engine.newImage("image/gui/bgScreen.jpg", view.get());
    bg->name = "setupBackground";
    bg->anchorY = 0;
    bg->x = cx_;
    bg->y = 0;
    // Here the larger ratio is taken, so the picture covers the screen: at 1024 x 768 it is
    // max(0.533, 0.711) = 0.711, and a 1920 x 1080 picture becomes 1365 wide, spilling over
    // equally at left and right.
    bg->xScale = bg->yScale = std::max(W / 1920.0, H / 1080.0);

    auto wnd = main_.engine.newImage("image/windows/wndHotseat.png", view.get());
    wnd->name = "setupWindow";
    wnd->x = cx_;
    wnd->y = cy_;
    wnd->xScale = wnd->yScale = s;

    if (auto war = main_.addObj("icoHeroWar")) {
        view->insert(war);
        war->name = "heroLeft";
        war->xScale = war->yScale = 0.9 * s;
        war->x = cx_ - 400 * s;
        war->y = cy_ - 245 * s;
    }
    if (auto mag = main_.addObj("icoHeroMag")) {
        view->insert(mag);
        mag->name = "heroRight";
        // The negative scale mirrors the figure, so the right hero is turned round. Either hero is
        // left out if its object cannot be made.
        mag->xScale = -s;
        mag->yScale = s;
        mag->x = cx_ + 400 * s;
        mag->y = cy_ - 245 * s;
    }

    auto title = main_.engine.newText(main_.get_txt(hotseat ? "hotseat" : "survival"), cx_, cy_ - 262 * s,
                                      main_.fontMain, std::ceil((hotseat ? 40 : 28) * s), view.get());
    title->name = "title";
    title->color = kTitleColor;

    if (hotseat && main_.quarnText) {
        auto desc = main_.quarnText->newText(main_.get_txt("descript_hotseat"), 340 * s, std::ceil(26 * s), false, true);
        desc->name = "description";
        desc->x = cx_ - 170 * s;
        desc->y = cy_ - 150 * s;
        view->insert(desc);
    }

    // Needs the presets and the scale from above. A side without presets gets an empty group and
    // an empty army.
    showArmy(1);
    showArmy(2);

    const std::string pics = "image/buttons/";
    auto battle = addButton({.act = "battle",
                             .x = cx_,
                             .y = cy_ + 110 * s,
                             .picture = pics + "btnText.png",
                             .onRelease = [this] { startBattle(); },
                             .labelSize = 20 * 2 * s,
                             .labelColor = kBattleColor,
                             .padIcon = "_btnO",
                             .scale = s},
                            "battle");
    // Hiding covers the button; the keys reach startBattle() as well, which makes the same check
    // itself.
    battle->isVisible = ready();
    addButton({.act = "back",
               .x = cx_,
               .y = cy_ + 215 * s,
               .picture = pics + "btnText.png",
               .onRelease = [this] { backToMenu(false); },
               .labelSize = 20 * 2 * s * 0.8,
               .padIcon = "_btnA",
               .scale = 0.8 * s},
              "back");
    // The arrows sit 48 units above and below y = 35, the height of the middle army row, so they
    // end up at -13 and 83. Without them, as in survival or on a console, the keys offer no
    // stepping either, and both sides keep their first preset.
    if (hotseat && !console) {
        for (int side = 1; side <= 2; ++side) {
            // Outside each army, by the window's edge.
            const double x = side == 1 ? cx_ - 432 * s : cx_ + 442 * s;
            const std::string n = std::to_string(side);
            addButton({.act = "previous",
                       .x = x,
                       .y = cy_ + (35 - 48) * s,
                       .picture = pics + "btnUp.png",
                       .onRelease = [this, side] { step(side, -1); },
                       .scale = 1.5 * s},
                      "btnPrev" + n);
            addButton({.act = "next",
                       .x = x,
                       .y = cy_ + (35 + 48) * s,
                       .picture = pics + "btnDown.png",
                       .onRelease = [this, side] { step(side, +1); },
                       .scale = 1.5 * s},
                      "btnNext" + n);
        }
    }

    // Keys are heard on every build, touches off the console, and mouse moves just in the hot-seat
    // mode of the desktop build. A touch phase other than began or moved, a cancelled touch
    // included, counts as a release.
    input_.onKey([this](const KeyEvent& e) { onKey(e); });
    if (!console) {
        input_.onTouch([this](const TouchEvent& e) {
            if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved)
                pointer(e.x, e.y);
            else
                release();
        });
        if (hotseat && main_.optionsBuild == "windows")
            input_.onMouse([this](const MouseEvent& e) { pointer(e.x, e.y); });
    }
}

// Redraws one side from scratch; side is 1 or 2. The old group is removed first, so stepping does
// not pile rows on top of each other. sd.army is replaced in the same call, which keeps the army
// handed to the battle equal to the one on screen.
void ArmySetupScene::showArmy(int side) {
    Side& sd = sides_[side - 1];
    if (sd.rows) sd.rows->removeSelf();
    sd.rows = main_.engine.newGroup(view.get());
    sd.rows->name = "army" + std::to_string(side);
    if (sd.presets.empty()) {
        sd.army.clear();
        return;
    }
    sd.army = parseArmyString(main_.gameData, main_.log, sd.presets[size_t(sd.index - 1)]);
    const double s = s_;
    const double x = side == 1 ? cx_ - 340 * s : cx_ + 350 * s;
    // Sign of the direction towards the centre. The left side gets its badge at +50 and a head
    // scale of -0.8, the right side a badge at -50 and a head scale of +0.8, so both badges lie on
    // the inner side.
    const double toMiddle = side == 1 ? 1 : -1;
    // The window has five row places. Units beyond the fifth would not be drawn but stay in
    // sd.army, which goes to the battle whole.
    for (size_t i = 0; i < sd.army.size() && i < 5; ++i) {
        const UnitRecord& u = sd.army[i];
        auto row = main_.engine.newGroup(sd.rows.get());
        row->name = "army" + std::to_string(side) + "_row" + std::to_string(i + 1);
        row->x = x;
        row->y = cy_ + kRowY[i] * s;
        row->xScale = row->yScale = main_.scaleGraphics / 2;
        // A unit without a head picture still gets its badge and count.
        if (auto pic = main_.addObj("h_" + u.id)) {
            row->insert(pic);
            pic->xScale = 0.8 * -toMiddle;  // the heads look left: the left side's turn round
            pic->yScale = 0.8;
        }
        auto badge = main_.engine.newImage("image/gui/icoCount.png", row.get());
        badge->x = 50 * toMiddle;
        badge->xScale = badge->yScale = 1.2;
        auto count = main_.engine.newText(countText(u.count), 50 * toMiddle, main_.options_txt_offset,
                                          "BankGothic Md BT", 24, row.get());
        count->name = "army" + std::to_string(side) + "_count" + std::to_string(i + 1);
        count->color = kCountColor;
    }
}

// Wraps at both ends: with three presets, +1 from 3 gives 4 and becomes 1, and -1 from 1 gives 0
// and becomes 3. This keeps the index within 1..n, which showArmy() relies on when it reads the
// list.
void ArmySetupScene::step(int side, int by) {
    Side& sd = sides_[side - 1];
    const int n = int(sd.presets.size());
    if (n == 0) return;
    sd.index += by;
    if (sd.index > n) sd.index = 1;
    if (sd.index < 1) sd.index = n;
    showArmy(side);
}

void ArmySetupScene::pointer(double x, double y) { buttons_.hover(x, y); }

void ArmySetupScene::release() { buttons_.release(); }

// "back" acts when the key comes up and, off the console, so does "escape". "escape" already acts
// on its press too; if that press left the scene, leaving_ is set and the listeners are gone, so
// its release changes nothing.
void ArmySetupScene::onKey(const KeyEvent& e) {
    const std::string& k = e.keyName;
    if (e.phase == KeyEvent::Phase::Up) {
        if (!main_.options_console && (k == "back" || k == "escape")) backToMenu(false);
        return;
    }
    if (k == "buttonA" || k == "space") startBattle();
    else if (k == "buttonB" || k == "escape") backToMenu(true);
}

// Has to run before the scene is asked for. leaving_ is set under the same condition as the
// listeners are dropped, so while the target scene is absent a second attempt still works.
void ArmySetupScene::dropListenersFor(const std::string& scene) {
    if (!main_.director.hasScene(scene)) return;
    leaving_ = true;
    removeAllListeners();
}

// Clears the touch, key and mouse listeners of input_. The buttons are not touched; leaving_ is
// what stops "battle" and "back" from acting twice.
void ArmySetupScene::removeAllListeners() {
    main_.removeHint();
    input_.clear();
}

// The mode flags and the armies are stored in Main before showGame(), so they are in place when
// the battle scene is built. Hot-seat sets two flags, survival one.
void ArmySetupScene::startBattle() {
    if (leaving_ || !ready()) return;
    main_.playSound("click_approve");
    if (mode_ == Mode::Hotseat) {
        main_.setHotseat(true);
        main_.setHotseatPlay(true);
    } else {
        main_.setSurvival(true);
    }
    // A list of one level: side 1's army comes first in the pair, side 2's second.
    main_.setArLevels({ArmyPair{armyByCell(sides_[0].army), armyByCell(sides_[1].army)}});
    dropListenersFor("ScreenGame");
    main_.showGame();
}

void ArmySetupScene::backToMenu(bool withSound) {
    if (leaving_) return;
    // The desktop build has a menu scene of its own, so the check has to ask for the right name.
    dropListenersFor(main_.optionsBuild == "windows" ? "ScreenMenuSteam" : "ScreenMenu");
    if (withSound) main_.playSound("click_approve");
    main_.showMenu();
}

ScenePtr ScreenHotseat::create(Main& m, const SceneParams&) {
    // build() is a separate step after make_shared, so it runs on a fully constructed object.
    auto s = std::make_shared<ScreenHotseat>(m);
    s->build();
    return s;
}

}  // namespace ch
