/*
 * Shows three hero columns and turns a choice into the current race, a starting record where the
 * profile has none, and the next scene. build() fills three lists that work together:
 * buttons_.list, heroOf_ with the hero of each button at the same index, and pads_ with the
 * plaques that console keys step through. Touch and mouse arrive in pointer() and release(),
 * console keys in select() and selected(). The routes end in pick() or back(); the first to run
 * sets picked_ and drops the listeners, which bars a second exit.
 */
#include "game/campaign/ScreenHeroes.h"

#include <algorithm>

#include "game/rules/ArmyString.h"
#include "game/campaign/ScreenLook.h"
#include "game/shell/Main.h"

namespace ch {

using nlohmann::json;

namespace {

// Index 0 is a filler in these tables, so that heroes 1 to 3 index them directly: hero 3 takes
// "overlord" and the column at 275.
const char* const kNameKey[] = {"", "warrior", "magician", "overlord"};
const char* const kDescKey[] = {"", "descript_war", "descript_mag", "descript_lord"};
const double kColumnX[] = {0, -275, 0, 275};  // window units

// Rows of the window, in its own units (980 x 700, centred).
constexpr double kTitleY = -292, kNameY = -222, kPortraitY = -72, kPickY = 112, kDescTop = 168, kBackY = 292;

MenuButtonSpec spec(const std::string& act, double x, double y, const std::string& picture,
                    std::function<void()> onRelease) {
    MenuButtonSpec s;
    s.act = act;
    s.x = x;
    s.y = y;
    s.picture = picture;
    s.onRelease = std::move(onRelease);
    return s;
}

}  // namespace

// The key alone is not enough: {"1": {}} gives false, {"1": {"level": 1}} gives true. find() on a
// value that is not a JSON object returns end(), which also gives false.
bool raceHasHero(const json& login_obj, const std::string& race) {
    auto it = login_obj.find(race);
    return it != login_obj.end() && it->is_object() && it->contains("level");
}

// Each record must keep its "level", because raceHasHero() looks for it; without it pick() would
// write a fresh record at the next visit and wipe the progress. Another race string gets an empty
// object.
json newRaceProfile(const std::string& race) {
    json h = json::object();
    if (race == "1") {
        h = {{"money", 600}, {"level", 1}, {"exp", 0}, {"userMagic", 1}, {"leadership", 250}};
    } else if (race == "2") {
        // Braces around a single name make a JSON array, so "magic" is a list even with one entry.
        h = {{"money", 500},      {"level", 1},    {"exp", 0},         {"userMagic", 1},
             {"magic", {"bolt"}}, {"manaMax", 10}, {"leadership", 180}};
    } else if (race == "3") {
        // Starting at the level cap means that the map, which raises only levels below MAX_LEVEL,
        // never levels the overlord up.
        h = {{"money", 0},     {"level", Main::MAX_LEVEL}, {"exp", 0},
             {"userMagic", 1}, {"magic", {"onhanger_"}},   {"manaMax", 0},
             {"leadership", 0}};
    }
    return h;
}

ScenePtr ScreenHeroes::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenHeroes>(m);
    s->build();
    return s;
}

ScreenHeroes::ScreenHeroes(Main& m) : Scene(m), buttons_(m, HintRule::NotOnWindows), input_(m.engine) {
    view->name = "ScreenHeroes";
}

ScreenHeroes::~ScreenHeroes() {
    input_.clear();
}

MenuButtonPtr ScreenHeroes::pickButton(int hero) const {
    return buttons_.find("pick" + std::to_string(hero));
}

MenuButtonPtr ScreenHeroes::portraitButton(int hero) const {
    return buttons_.find("portrait" + std::to_string(hero));
}

void ScreenHeroes::build() {
    Main& m = main_;
    const bool console = m.options_console;
    unlocked_ = m.profile && m.profile->getFlag("overlord");

    addCoverBackground(m, *view);
    panel_ = m.engine.newGroup(view.get());
    panel_->name = "heroesPanel";
    panel_->x = m._W / 2;
    panel_->y = m._H / 2;
    // The smaller ratio keeps the 1024 x 768 layout whole: 1920 x 1080 gives 1.875 and 1.406, so
    // the panel takes 1.406. The children are placed in window units from the panel's middle.
    panel_->xScale = panel_->yScale = std::min(m._W / 1024.0, m._H / 768.0);
    // The window is drawn a little taller than painted (the screen is at least 768 units high) so
    // that the title and "back" stand inside its frame.
    auto wnd = m.engine.newImage("image/windows/wndHeroes.png", panel_.get());
    wnd->name = "window";
    wnd->yScale = 1.08;

    auto title = m.engine.newText(m.get_txt("choose_your_hero"), 0, kTitleY + m.options_txt_offset,
                                  m.fontMain, 44, panel_.get());
    title->name = "title";
    title->color = Color::rgb(227, 196, 31);

    // Labels sized for the plaque at the window's scale; Spanish words run longer.
    const double label = m.language && m.language->current_id() == "es" ? 24 : 30;
    for (int hero = 1; hero <= 3; ++hero) {
        const double x = kColumnX[hero];
        auto name = m.engine.newText(m.get_txt(kNameKey[hero]), x, kNameY + m.options_txt_offset, m.fontMain,
                                     28, panel_.get());
        name->name = std::string(kNameKey[hero]) + "Name";
        name->color = Color::rgb(255, 255, 255);

        const std::string portrait = "image/gui/avaHero_" + std::to_string(hero) + ".png";
        const bool pickable = hero < 3 || unlocked_;
        // Outside consoles the portrait is a second button for the same pick(). On consoles it is
        // a plain picture, since the keys step through pads_ alone.
        if (!console && pickable) {
            auto b = newMenuButton(m, spec("pick", x, kPortraitY, portrait, [this, hero] { pick(hero); }),
                                   panel_.get());
            // Portrait and plaque share the act "pick", so this name is what tells them apart for
            // portraitButton(). Each buttons_.add() needs its push to heroOf_, or the indexes
            // drift and the wrong hero is described.
            b->name = "portrait" + std::to_string(hero);
            buttons_.add(b);
            heroOf_.push_back(hero);
        } else {
            auto p = m.engine.newImage(portrait, panel_.get());
            p->name = "portrait" + std::to_string(hero);
            p->x = x;
            p->y = kPortraitY;
        }
        if (!pickable) {
            auto locked = m.engine.newText(m.get_txt("locked_lord"), x, kPickY + m.options_txt_offset,
                                           m.fontMain, 20, panel_.get());
            locked->name = "lockedLord";
            locked->wrapWidth = 220;
            locked->align = Align::Center;
            locked->color = Color::rgb(169, 169, 169);  // dark grey that still reads on the dark panel
            locked->alpha = 0.7;
            // A locked overlord gets no plaque: pads_ then holds two entries and the selection
            // wraps between the first two heroes.
            continue;
        }
        MenuButtonSpec ps =
            spec("pick", x, kPickY, "image/buttons/btnText.png", [this, hero] { pick(hero); });
        ps.labelSize = label;
        ps.padIcon = "_btnO";
        ps.scale = 0.8;  // three plaques side by side in the window
        auto b = newMenuButton(m, ps, panel_.get());
        b->name = "pick" + std::to_string(hero);
        // Hidden until select() lights this plaque, so that one pad picture shows at a time.
        if (b->ico) b->ico->isVisible = false;
        buttons_.add(b);
        heroOf_.push_back(hero);
        pads_.push_back(b);
    }

    MenuButtonSpec bs = spec("back", 0, kBackY, "image/buttons/btnText.png", [this] { this->back(true); });
    bs.labelSize = label * 0.8;
    bs.padIcon = "_btnA";
    bs.scale = 0.8;
    auto back = newMenuButton(m, bs, panel_.get());
    buttons_.add(back);
    // The 0 keeps heroOf_ in step with the list and lets pointer() pass over this button.
    heroOf_.push_back(0);

    descGroup_ = m.engine.newGroup(panel_.get());
    descGroup_->name = "description";

    input_.onKey([this](const KeyEvent& e) { onKey(e); });
    if (console) {
        select(0);
        return;
    }
    input_.onTouch([this](const TouchEvent& e) {
        if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved)
            pointer(e.x, e.y, true);
        else
            release();
    });
    if (m.optionsBuild == "windows")
        input_.onMouse([this](const MouseEvent& e) { pointer(e.x, e.y, false); });
}

void ScreenHeroes::removeAllListeners() {
    main_.removeHint();
    input_.clear();
}

void ScreenHeroes::pointer(double x, double y, bool hints) {
    // The mouse lights buttons without hints.
    if (hints) {
        buttons_.hover(x, y);
    } else {
        // overTween() runs on a change of state only; otherwise each mouse event inside a button
        // would start it again.
        for (auto& b : buttons_.list) {
            const bool over = ButtonSet::isOver(*b, x, y);
            if (over != b->_selected) {
                b->_selected = over;
                overTween(main_, b, over);
            }
        }
    }
    // The first lit button with a hero decides the text. With nothing lit the last description
    // stays up.
    for (size_t i = 0; i < buttons_.list.size(); ++i)
        if (buttons_.list[i]->_selected && heroOf_[i] > 0) {
            describe(heroOf_[i]);
            break;
        }
}

void ScreenHeroes::release() {
    if (picked_) return;
    // This may end in pick() or back() and so leave the scene; add nothing after it that touches
    // the members.
    buttons_.release();
}

void ScreenHeroes::describe(int hero) {
    // pointer() calls this on each move, so the text is rebuilt only when the hero changes.
    if (hero == described_) return;
    described_ = hero;
    descGroup_->removeAll();
    if (!main_.quarnText) return;
    auto text = main_.quarnText->newText(main_.get_txt(kDescKey[hero]), 800, 22, false, true);
    text->name = "descriptionText";
    text->x = -400;
    text->y = kDescTop;
    descGroup_->insert(text);
}

void ScreenHeroes::select(int index) {
    if (pads_.empty()) return;
    if (selected_ >= 0) {
        auto& old = pads_[size_t(selected_)];
        buttons_.setSelectedLook(old, false);
        if (old->ico) old->ico->isVisible = false;
    }
    const int n = int(pads_.size());
    // In C++ the remainder keeps the sign, hence the added n: left from plaque 0 gives index -1,
    // -1 % 3 is -1, plus 3 is 2, the last plaque.
    selected_ = ((index % n) + n) % n;
    auto& b = pads_[size_t(selected_)];
    buttons_.setSelectedLook(b, true);
    if (b->ico) b->ico->isVisible = true;
    // pads_ does not know its heroes, so the plaque is looked up in buttons_.list to reach its
    // entry in heroOf_.
    for (size_t i = 0; i < buttons_.list.size(); ++i)
        if (buttons_.list[i] == b) describe(heroOf_[i]);
}

void ScreenHeroes::onKey(const KeyEvent& e) {
    const std::string& k = e.keyName;
    const bool down = e.phase == KeyEvent::Phase::Down;
    // Consoles act on key-down alone. Elsewhere "escape" already leaves on key-down, with the
    // click, while the "back" key leaves on key-up without it.
    if (main_.options_console) {
        if (!down) return;
        if (k == "left")
            select(selected_ - 1);
        else if (k == "right")
            select(selected_ + 1);
        else if (k == "buttonA" || k == "space") {
            if (auto b = selected()) b->onRelease();
        } else if (k == "buttonB" || k == "escape")
            back(true);
        return;
    }
    if (down && (k == "buttonB" || k == "escape"))
        back(true);
    else if (!down && (k == "back" || k == "escape"))
        back(false);
}

void ScreenHeroes::back(bool sound) {
    if (picked_) return;
    picked_ = true;  // one way out per visit
    if (sound) main_.playSound("click_approve");
    removeAllListeners();
    main_.showMenu();
}

void ScreenHeroes::pick(int hero) {
    if (picked_) return;
    Main& m = main_;
    m.playSound("click_approve");
    // Set before anything else is changed, so that a second release cannot start another scene or
    // write another record.
    picked_ = true;
    const std::string race = std::to_string(hero);
    m.setRace(race);
    removeAllListeners();

    bool created = false;
    if (m.profile && !raceHasHero(m.profile->login_obj(), race)) {
        // This changes the profile in memory; pick() itself does not save it.
        m.profile->login_obj()[race] = newRaceProfile(race);
        created = true;
    }
    // Only a record made just now leads to the tutorial, so a known hero and the overlord go
    // straight to the map. For race "1" it is five r1_1 against one r2_1.
    if (created && hero < 3) {
        // The tutorial: five of the race's first creatures against one of the other race's.
        const std::string mine = race == "1" ? "r1_1" : "r2_1", theirs = race == "1" ? "r2_1" : "r1_1";
        std::vector<UnitRecord> ally, enemy;
        // A creature that the game data lacks leaves its side empty instead of stopping the start.
        if (auto u = m.gameData.getUnit(mine)) {
            u->count = 5;
            ally.push_back(*u);
        }
        if (auto u = m.gameData.getUnit(theirs)) {
            u->count = 1;
            enemy.push_back(*u);
        }
        m.setArLevelEnemy(enemy);
        m.setMissionId("0");
        m.setArLevels({ArmyPair{armyByCell(ally), armyByCell(enemy)}});
        m.showGame();
        return;
    }
    m.showMap();
}

}  // namespace ch
