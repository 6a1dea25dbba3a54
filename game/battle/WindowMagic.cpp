/*
 * Lays out the battle's spell book and hands the picked spell to the scene. openBookmarks() picks
 * the first unlocked tab, showTab() marks it, and resetBookmarks() does the main work of finding
 * the payer, the spell list and the cards. Locks, cards and the mana line all derive from known_
 * and objHero_, so these two must be set before anything else is worked out. Touch and pad input
 * both end in choose() or close(), which reach the battle through MagicHost. The handlers are
 * registered from build() on, even while the book is hidden, so they ask the scene whether it is
 * shown before they act.
 */
#include "game/battle/WindowMagic.h"

#include "game/rules/BattleOrder.h"

#include <algorithm>
#include <cmath>

#include "game/rules/GameData.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"

namespace ch {

namespace {

const Color kTitle = Color::rgb(93, 201, 236);
const Color kPadText = Color::rgb(255, 255, 204);
constexpr double TAB_STEP = 52;
constexpr double CARD_GAP = 30;
constexpr double CARD_HOVER = 1.1;

// The fixed books of a hot-seat battle, in card order.
const std::vector<std::string>& sideSpells(const std::string& side) {
    static const std::vector<std::string> left = {"acceleration", "healing", "shield", "blessing",
                                                  "deceleration", "curse",   "rust",   "bolt"};
    static const std::vector<std::string> right = {"resurrection",  "counterblow", "bolt",     "fireball",
                                                   "wave_of_death", "plague",      "blindness"};
    // Anything but "1" yields the right-hand book, so callers check for "1" or "2" first and never
    // pass the empty side.
    return side == "1" ? left : right;
}

bool inside(const DisplayObject& o, double x, double y) {
    return o.contentBounds().contains(x, y);
}

}  // namespace

// The order here is both the order of the tabs on the screen and the order in which the pad steps
// through them. The strings must equal the "type" attribute of the spells in the game data, since
// tabOf() is looked up with it.
const std::array<const char*, 3>& WindowMagic::tabNames() {
    static const std::array<const char*, 3> names = {"buff", "attack", "curse"};
    return names;
}

// The window is filled only after construction has finished and the shared_ptr owns it; the
// constructor alone gives an empty group without cards, tabs or listeners.
std::shared_ptr<WindowMagic> WindowMagic::create(Main& m, MagicHost& scene) {
    auto w = std::make_shared<WindowMagic>(m, scene);
    w->build();
    return w;
}

WindowMagic::WindowMagic(Main& m, MagicHost& scene)
    : m_(m), scene_(scene), input_(m.engine), controls_(m, HintRule::IfAct) {
    name = "WindowMagic";
}

WindowMagic::~WindowMagic() {
    // The listeners capture this. Members declared after input_ are destroyed before it, so the
    // handlers are dropped here, while the cards and tabs they use still exist.
    removeAllListener();
}

void WindowMagic::removeAllListener() {
    input_.clear();
}

void WindowMagic::build() {
    Engine& e = m_.engine;
    // Without a profile the list stays empty, which leaves every tab locked until a hot-seat side
    // brings its own book.
    if (m_.profile) known_ = m_.profile->login_obj_get_magic();
    magicXml_ = GameData::get_xml_by_cname(m_.gameData.root(), "magic");

    bg_ = e.newImage("image/windows/wndMagic.png", this);
    const double wh = bg_->height();
    auto title = e.newText(m_.get_txt("magic_book"), 0, -wh / 2 + 60, m_.fontMain, 40, this);
    title->color = kTitle;
    title->name = "magicTitle";
    mana_ = e.newText("", 0, -wh / 2 + 102, m_.fontMain, 30, this);
    mana_->color = kTitle;
    mana_->name = "magicMana";
    // Shown even when every tab is locked and no card is ever laid out.
    showMana();
    // Without spell data the window keeps just its picture, title and mana line: no back button,
    // tabs, card layer or listeners are made. The later entry points test magicXml_ for this
    // reason.
    if (!magicXml_) {
        m_.show_msg("ERROR: magic_xml = nil");
        return;
    }
    // A known spell that the data lacks gets no card and unlocks no tab, so it is logged, once per
    // name.
    for (const std::string& s : known_) {
        if (GameData::get_xml_by_attr(magicXml_, "name", s)) continue;
        if (unknownLogged_.insert(s).second) m_.log.line("WindowMagic: no spell " + s + " in the game data");
    }

    const bool console = m_.options_console;
    back_ = newMenuButton(m_,
                          MenuButtonSpec{.act = "back",
                                         .x = 0,
                                         .y = wh / 2 - 70,
                                         .picture = "image/buttons/btnText.png",
                                         .labelSize = 50,
                                         .padIcon = "_btnA",
                                         .scale = 0.8},
                          this);
    back_->name = "magicBack";
    controls_.add(back_);
    if (console) {
        // What the pad's other buttons do here.
        const std::string base = "image/buttons/" + m_.optionsBuild;
        struct Pad {
            const char* picture;
            const char* key;
            double x;
        };
        const Pad pads[] = {{"_btnY.png", "change_bookmark", -330}, {"_btnO.png", "select_spell", 130}};
        for (const Pad& p : pads) {
            auto icon = e.newImage(base + p.picture, this);
            icon->x = p.x;
            icon->y = back_->y;
            icon->xScale = icon->yScale = 0.6;
            auto t = e.newText(" - " + m_.get_txt(p.key), p.x + 22, back_->y, m_.fontMain, 18, this);
            t->anchorX = 0;
            t->color = kPadText;
        }
    }

    const char* keys[] = {"spells_buff", "spells_attack", "spells_curse"};
    // Each row lists the pictures for states 1, 2 and 3: plain, selected and locked.
    // workOutLocks() and showTab() set the states by these numbers, so the order matters.
    const char* pictures[][3] = {{"btnMBuff", "btnMBuffS", "btnMBuffD"},
                                 {"btnMAttack", "btnMAttackS", "btnMAttackD"},
                                 {"btnMCurse", "btnMCurseS", "btnMCurseD"}};
    for (size_t i = 0; i < tabs_.size(); ++i) {
        Tab& t = tabs_[i];
        t.name = tabNames()[i];
        t.key = keys[i];
        std::vector<std::string> pics;
        for (const char* p : pictures[i]) pics.push_back(std::string("image/buttons/") + p + ".png");
        t.view = MultiStateImage::create(e, pics, this);
        t.view->x = 300 + double(i) * TAB_STEP;
        t.view->y = -wh / 2 + 35;
        t.view->name = t.key;
    }
    // The layer and the tab views must exist before openBookmarks(), which empties the one and
    // sets the state of the others.
    cardLayer_ = e.newGroup(this);
    workOutLocks();
    openBookmarks("");
    if (console)
        input_.onKey([this](const KeyEvent& ev) { onKey(ev); });
    else
        input_.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
    if (m_.optionsBuild == "windows") {
        // The desktop's escape closes the book as its back button does. On its release, which
        // the battle hears first: otherwise that release would go on to open the pause window.
        input_.onKey([this](const KeyEvent& ev) {
            if (ev.phase == KeyEvent::Phase::Up && ev.keyName == "escape" && scene_.getShowMagicBook())
                close();
        });
    }
}

WindowMagic::Tab* WindowMagic::tabOf(const std::string& n) {
    for (Tab& t : tabs_)
        if (t.name == n) return &t;
    return nullptr;
}

const WindowMagic::Tab* WindowMagic::tabOf(const std::string& n) const {
    for (const Tab& t : tabs_)
        if (t.name == n) return &t;
    return nullptr;
}

// An unknown tab name counts as locked, so callers can't open a tab that does not exist.
bool WindowMagic::tabLocked(const std::string& tab) const {
    const Tab* t = tabOf(tab);
    return !t || t->lock;
}

int WindowMagic::tabFrame(const std::string& tab) const {
    const Tab* t = tabOf(tab);
    return t && t->view ? t->view->state() : 0;
}

// Locks everything, then opens the tab of each known spell. One spell is enough: knowing just
// "bolt" opens the tab its data node names as type and leaves the other two locked. Every unlocked
// tab is also put back to state 1, so a selected tab loses its mark here.
void WindowMagic::workOutLocks() {
    for (Tab& t : tabs_) t.lock = true;
    if (!magicXml_) return;
    for (const std::string& s : known_)
        if (const XmlNodePtr node = GameData::get_xml_by_attr(magicXml_, "name", s))
            if (Tab* t = tabOf(node->attr("type"))) t->lock = false;
    for (Tab& t : tabs_)
        if (t.view) t.view->setState(t.lock ? 3 : 1);
}

// The mana that prices are compared with. It follows objHero_, so it is right for a side only
// after resetBookmarks() has set the hero; a hot-seat book without a side falls back to the
// profile.
double WindowMagic::payingMana() const {
    if (m_.options_hotseat && objHero_) return objHero_->mana;
    return m_.profile ? m_.profile->login_obj_get_item_count("mana") : 0;
}

void WindowMagic::showTab(const std::string& n) {
    // The mark has to come second, because resetBookmarks() recomputes the locks and that returns
    // the tab to its plain state.
    resetBookmarks(n, side_);
    if (Tab* t = tabOf(n)) t->view->setState(2);
}

void WindowMagic::openBookmarks(const std::string& side) {
    side_ = side;
    if (!magicXml_) return;
    // The side's book replaces known_ before the locks are worked out; otherwise the first open
    // tab would be chosen from the previous side's spells.
    if (m_.options_hotseat && (side == "1" || side == "2")) known_ = sideSpells(side);
    workOutLocks();
    // Attack is preferred here, unlike in tabNames(), where buff comes first.
    for (const char* n : {"attack", "buff", "curse"}) {
        if (!tabLocked(n)) {
            showTab(n);
            return;
        }
    }
}

void WindowMagic::resetBookmarks(const std::string& tab, const std::string& side) {
    tab_ = tab;
    // Cleared first, so that a hero of the previous side never pays for a book opened without one.
    objHero_ = nullptr;
    if (m_.options_hotseat) {
        if (side == "1") {
            known_ = sideSpells("1");
            objHero_ = scene_.getObjHero1();
        } else if (side == "2") {
            known_ = sideSpells("2");
            objHero_ = scene_.getObjHero2();
        }
    }
    workOutLocks();
    cardLayer_->removeAll();
    cards_.clear();
    // A card of the previous tab must not stay confirmable by the pad once its tab is gone.
    choice_.reset();
    if (!magicXml_) return;
    // Without a hot-seat hero the cards are made for an allied owner.
    const SpellCardOwner owner{objHero_ != nullptr, objHero_ ? objHero_->ally : true};
    const double mana = payingMana();
    // Rows of two from the top; a row is as tall as its tallest card.
    double rowTop = -150, rowHeight = 0;
    for (const std::string& s : known_) {
        for (const XmlNodePtr& node : magicXml_->child) {
            // Both name and type must match, so known spells of the other tabs are passed over.
            // The cards follow the order of known_, not that of the data.
            if (!node || node->attr("name") != s || node->attr("type") != tab) continue;
            const double price = toNumber(node->attr("price")).value_or(0);
            const double value = toNumber(node->attr("value")).value_or(0);
            auto card =
                ItemSpell::create(m_, owner, s, price, value, m_.get_txt(node->attr("descript")), "magic");
            const int n = int(cards_.size());
            const int col = n % 2;
            // A left card starts a new row below the previous one; for the first card rowHeight is
            // still 0, so the top stays at -150. With heights 100 and 140 in the first row, the
            // second row starts at -10.
            if (col == 0) rowTop += rowHeight, rowHeight = 0;
            rowHeight = std::max(rowHeight, card->h);
            // With a card 360 wide the left column's centre is at -200 and the right one's at 190,
            // which leaves the gap of 30 between them.
            card->x = col * (card->w + CARD_GAP) - 400 + card->w / 2 + 20;
            card->y = rowTop + card->h / 2;
            // The new card is not in cards_ yet, so back() is its left neighbour. For heights 100
            // and 140 both centres move to -80.
            if (col == 1 && cards_.back()->h != card->h) {
                // The pair shares its row's middle.
                const double mid = rowTop + rowHeight / 2;
                cards_.back()->y = mid;
                card->y = mid;
            }
            // Only the description fades. The card can still be picked, and choose() is what turns
            // it down.
            if (price > mana && card->tfDescript) card->tfDescript->alpha = 0.5;
            cardLayer_->insert(card);
            cards_.push_back(card);
        }
    }
    const int n = int(cards_.size());
    // Five cards give two columns and three rows, the last row half empty; no cards give 0 and 0,
    // which switches cursor movement off in onKey().
    cols_ = std::min(2, n);
    rows_ = (n + 1) / 2;
    if (m_.options_console && n > 0) {
        // The first card is the pad's choice; the cursor keeps its place across tabs.
        choice_ = cards_.front();
        choice_->xScale = choice_->yScale = CARD_HOVER;
    }
    showMana();
}

void WindowMagic::showMana() {
    const double shownMana = payingMana();
    const double shownMax = m_.options_hotseat && objHero_ ? objHero_->manaMax
                            : m_.profile                   ? m_.profile->login_obj_get_item_count("manaMax")
                                                           : 0;
    // Fractions are cut for display only: 12.7 mana reads as 12, while prices are compared with
    // the full value.
    mana_->text = std::to_string(static_cast<long long>(std::floor(shownMana))) + "/" +
                  std::to_string(static_cast<long long>(std::floor(shownMax)));
}

void WindowMagic::highlightAtCursor() {
    ItemSpellPtr at;
    for (size_t i = 0; i < cards_.size(); ++i) {
        cards_[i]->xScale = cards_[i]->yScale = 1;
        // Columns and rows count from 1, so the card at index 3 sits at column 2, row 2.
        if (int(i % 2) + 1 == curCol_ && int(i / 2) + 1 == curRow_) at = cards_[i];
    }
    // An empty place under the cursor enlarges nothing; the choice stays for the confirm key.
    if (!at) return;
    choice_ = at;
    choice_->xScale = choice_->yScale = CARD_HOVER;
}

// Affordable spells close the book and leave name, price and the selection flag with the scene; no
// mana is taken here. A refused one leaves the book open. In a hot-seat battle a refusal changes
// nothing in the scene, while in the other kinds it also clears any spell selected before.
void WindowMagic::choose(const ItemSpell& card) {
    const double price = card.price;
    if (m_.options_hotseat && objHero_) {
        if (!spellPriceRefusal(price, objHero_->mana)) {
            scene_.closeMagic();
            scene_.setSpell(card.cardName);
            scene_.setCostMana(price);
            scene_.setSelectSpell(true);
        }
        return;
    }
    const double mana = m_.profile ? m_.profile->login_obj_get_item_count("mana") : 0;
    if (!spellPriceRefusal(price, mana)) {
        scene_.closeMagic();
        scene_.setSpell(card.cardName);
        scene_.setCostMana(price);
        scene_.setSelectSpell(true);
    } else {
        scene_.setSelectSpell(false);
        scene_.setSpell("");
    }
}

// Leaving without a choice also drops a spell that was selected earlier.
void WindowMagic::close() {
    m_.playSound("click_approve");
    scene_.setSelectSpell(false);
    scene_.setSpell("");
    scene_.closeMagic();
}

void WindowMagic::onTouch(const TouchEvent& e) {
    if (!scene_.getShowMagicBook()) return;
    using P = TouchEvent::Phase;
    if (e.phase == P::Began || e.phase == P::Moved) {
        controls_.hover(e.x, e.y);
        for (Tab& t : tabs_) {
            if (t.lock) continue;
            // The marked flag makes the hint appear once on entering the tab and go once on
            // leaving it, not on each move event.
            const bool over = inside(*t.view, e.x, e.y);
            if (over && !t.marked) {
                m_.addHint(t.key);
                t.marked = true;
            } else if (!over && t.marked) {
                m_.removeHint();
                t.marked = false;
            }
        }
        for (auto& c : cards_) c->xScale = c->yScale = inside(*c->bg, e.x, e.y) ? CARD_HOVER : 1;
        return;
    }
    m_.removeHint();
    if (controls_.release(false)) {
        close();
        return;
    }
    // The release goes to the tab marked by the last touch or move; its own position is not
    // tested. Tabs come before cards, and one release triggers one action at most.
    for (Tab& t : tabs_) {
        if (!t.marked) continue;
        t.marked = false;
        if (!t.lock) showTab(t.name);
        return;
    }
    for (auto& c : cards_) {
        if (!inside(*c->bg, e.x, e.y)) continue;
        c->xScale = c->yScale = 1;
        const ItemSpellPtr keep = c;  // the choice may refill the cards
        choose(*keep);
        return;
    }
}

void WindowMagic::onKey(const KeyEvent& e) {
    if (e.phase != KeyEvent::Phase::Down) return;
    const std::string& k = e.keyName;
    // The first press that finds the book hidden or unarmed only arms it and does nothing else.
    // After a confirm or a cancel the flag is off again, so if a spell was too dear and the book
    // stayed open, the next press is used up by arming.
    if (!(scene_.getShowMagicBook() && armed_)) {
        armed_ = true;
        return;
    }
    if (k == "buttonA" || k == "space") {
        armed_ = false;
        m_.playSound("click_approve");
        if (choice_) {
            const ItemSpellPtr keep = choice_;
            choose(*keep);
        }
        return;
    }
    if (k == "buttonB" || k == "escape") {
        armed_ = false;
        close();
        return;
    }
    if (k == "buttonY" || k == "y") {
        if (tab_.empty()) return;
        const auto& names = tabNames();
        size_t at = 0;
        for (size_t i = 0; i < names.size(); ++i)
            if (tab_ == names[i]) at = i;
        // Tries the tabs after the current one, wrapping round. From "attack" these are "curse",
        // "buff" and at last "attack" itself, so with a single unlocked tab the same one is laid
        // out again.
        for (size_t step = 1; step <= names.size(); ++step) {
            const std::string next = names[(at + step) % names.size()];
            if (!tabLocked(next)) {
                showTab(next);
                break;
            }
        }
        return;
    }
    // The cursor wraps at both ends of the grid: with three rows, down from row 3 leads to row 1.
    // It may land on the empty place of an odd last row, which highlightAtCursor() handles.
    if (rows_ > 0 && cols_ > 0) {
        bool moved = true;
        if (k == "down")
            curRow_ = curRow_ + 1 > rows_ ? 1 : curRow_ + 1;
        else if (k == "up")
            curRow_ = curRow_ - 1 < 1 ? rows_ : curRow_ - 1;
        else if (k == "right")
            curCol_ = curCol_ + 1 > cols_ ? 1 : curCol_ + 1;
        else if (k == "left")
            curCol_ = curCol_ - 1 < 1 ? cols_ : curCol_ - 1;
        else
            moved = false;
        if (moved) highlightAtCursor();
    }
    armed_ = true;
}

}  // namespace ch
