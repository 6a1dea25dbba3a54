/*
 * Builds the level-up window, where the hero takes one new spell and one new skill from the cards
 * on offer, and writes the result to the profile. Building fills the two card rows and selects the
 * first card of each, so confirming without touching a card still takes something wherever a row
 * has cards. Touch or keys then only move the selection. The profile stays unchanged until the
 * confirm button or key, which stores both choices at once, redraws the owned skills and, half a
 * second later, asks the map to refresh.
 */
#include "game/campaign/WindowLevelUp.h"

#include <algorithm>

#include "game/campaign/MapRules.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kGold = Color::rgb(255, 230, 160);
// Top edges of the two card rows, measured from the window's centre with y growing downwards.
constexpr double kSpellRowTop = -164, kSkillRowTop = 0;
// The window is drawn this much taller than painted, at its foot: a skill card with a long
// description grows down to 130 and must not reach the owned skills' title.
constexpr double kFootRoom = 30;

// Turns a game data section into name and level pairs for the draw. A missing section gives an
// empty list, and a level that isn't a number counts as 0.
std::vector<OfferItem> itemsOf(const XmlNodePtr& section) {
    std::vector<OfferItem> out;
    if (!section) return out;
    for (auto& c : section->child)
        out.push_back({c->attr("name"), int(toNumber(c->attr("level")).value_or(0))});
    return out;
}
}  // namespace

WindowLevelUp::WindowLevelUp(Main& m, MapHost& map)
    : buttons(m, HintRule::Always), m_(m), map_(map), scope_(m.engine) {}

// The input handlers hold a bare pointer to the window, so they must be gone before it is.
WindowLevelUp::~WindowLevelUp() {
    scope_.clear();
}

// Building can't move into the constructor: it calls shared_from_this, which needs a shared_ptr to
// own the window already.
std::shared_ptr<WindowLevelUp> WindowLevelUp::create(Main& m, MapHost& map) {
    auto w = std::make_shared<WindowLevelUp>(m, map);
    w->name = "WindowLevelUp";
    w->build();
    return w;
}

void WindowLevelUp::removeAllListener() {
    m_.removeHint();
    scope_.clear();
}

void WindowLevelUp::build() {
    Engine& e = m_.engine;
    Profile& p = *m_.profile;
    auto bg = e.newImage("image/windows/wndLevelUp.png", this);
    bg->name = "wndLevelUp";
    // The size as painted, before the stretch below; the layout is reckoned from it, with
    // kFootRoom added only for what sits at the foot.
    const double W = bg->width(), H = bg->height();
    // Stretching about the centre and then moving down by half the extra keeps the top edge in
    // place. With H = 620 the scale is 650 / 620, the picture spans -325 to 325, and the shift of
    // 15 makes that -310 to 340. The test avoids dividing by a zero height.
    if (H > 0) bg->yScale = (H + kFootRoom) / H;
    bg->y = kFootRoom / 2;

    auto money = m_.addObj("guiMoney");
    money->x = -W / 2 + 150;
    money->y = -H / 2 + 70;
    insert(money);
    auto moneyText = e.newText(std::to_string(long(p.login_obj_get_item_count("money"))), money->x + 20,
                               money->y, m_.fontMain, 30, this);
    moneyText->name = "levelUpMoney";
    moneyText->color = kGold;

    auto lvl = m_.addObj("guiLevel");
    lvl->x = W / 2 - 150;
    lvl->y = -H / 2 + 70;
    insert(lvl);
    auto lvlText = e.newText(std::to_string(long(p.login_obj_get_item_count("level"))), lvl->x + 30,
                             lvl->y - 8, m_.fontMain, 34, this);
    lvlText->name = "levelUpLevel";
    lvlText->color = kGold;
    auto lvlLabel = e.newText(m_.get_txt("level"), lvl->x + 30, lvl->y + 22, m_.fontMain, 16, this);
    lvlLabel->color = kGold;

    auto title = e.newText(m_.get_txt("new_level"), 0, -H / 2 + 68, m_.fontMain, 40, this);
    title->name = "levelUpTitle";
    title->color = Color::rgb(93, 201, 236);
    auto mana = e.newText(std::to_string(long(p.login_obj_get_item_count("mana"))) + "/" +
                              std::to_string(long(p.login_obj_get_item_count("manaMax"))),
                          0, -H / 2 + 104, m_.fontMain, 24, this);
    mana->name = "levelUpMana";
    mana->color = Color::rgb(93, 201, 236);

    auto root = m_.gameData.root();
    auto magic = GameData::get_xml_by_cname(root, "magic");
    auto skills = GameData::get_xml_by_cname(root, "skills");
    // A missing section counts as zero entries, so the comparisons below fail and its row gets
    // neither title nor cards.
    const size_t nMagic = magic ? magic->child.size() : 0, nSkills = skills ? skills->child.size() : 0;
    const size_t known = p.login_obj_get_magic().size(), owned = p.login_obj_get_skills().size();

    auto rowTitle = [&](const std::string& key, double y, const std::string& nameTag) {
        auto t = e.newText(m_.get_txt(key), 0, y, m_.fontMain, 24, this);
        t->color = Color::rgb(255, 255, 204);
        t->name = nameTag;
    };
    if (known + 1 < nMagic) rowTitle("select_spell", -H / 2 + 140, "titleSelectSpell");
    if (owned < nSkills) rowTitle("select_skill", -H / 2 + 300, "titleSelectSkill");
    rowTitle("your_skills", -H / 2 + 440 + kFootRoom, "titleYourSkills");

    if (known < nMagic) makeOffers(true);
    if (owned < nSkills) makeOffers(false);

    ownedRow = e.newGroup(this);
    ownedRow->name = "ownedSkills";
    ownedRow->y = -H / 2 + 500 + kFootRoom;
    redrawOwned();

    // The window owns the button, so a shared pointer in the button's callback would form a cycle
    // and neither would ever be freed.
    std::weak_ptr<WindowLevelUp> weak = std::static_pointer_cast<WindowLevelUp>(shared_from_this());
    btnNext = newMenuButton(m_,
                            MenuButtonSpec{.act = "next",
                                           .x = 0,
                                           .y = H / 2 - 62 + kFootRoom,
                                           .picture = "image/buttons/btnOk.png",
                                           .onRelease =
                                               [weak] {
                                                   if (auto w = weak.lock()) w->next();
                                               },
                                           .labelSize = 40,
                                           .labelColor = Color::rgb(173, 167, 34),
                                           .padIcon = "_btnO"},
                            this);
    buttons.add(btnNext);

    if (m_.options_console) {
        auto padIcon = [&](const std::string& suffix, double y) {
            auto ico = e.newImage("image/buttons/" + m_.optionsBuild + suffix + ".png", this);
            ico->x = -W / 2 + 40;
            ico->y = y;
            ico->xScale = ico->yScale = 0.8;
        };
        padIcon("_btnY", kSpellRowTop + 50);
        padIcon("_btnU", kSkillRowTop + 50);
        scope_.onKey([this](const KeyEvent& ev) { onKey(ev); });
    } else {
        scope_.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
    }
}

// Draws the offers of one row from what the hero doesn't show as owned yet, makes their cards and
// selects the first. The same code serves spells and skills; the flag picks the section, the owned
// list and the members to fill.
void WindowLevelUp::makeOffers(bool spells) {
    Profile& p = *m_.profile;
    auto section = GameData::get_xml_by_cname(m_.gameData.root(), spells ? "magic" : "skills");
    const auto owned = spells ? p.login_obj_get_magic() : p.login_obj_get_skills();
    const int level = int(p.login_obj_get_item_count("level"));
    auto offers = drawOffers(
        itemsOf(section), owned, level, !spells, [this] { return m_.engine.random.next(); }, m_.log);
    auto& cards = spells ? spellCards_ : skillCards_;
    // Each row hangs from its top: a card with a long description grows downwards.
    const double top = spells ? kSpellRowTop : kSkillRowTop;
    for (size_t i = 0; i < offers.size(); ++i) {
        auto node = GameData::get_xml_by_attr(section, "name", offers[i]);
        if (!node) continue;
        auto card =
            ItemSpell::create(m_, SpellCardOwner{}, offers[i], toNumber(node->attr("price")).value_or(0),
                              toNumber(node->attr("value")).value_or(0), m_.get_txt(node->attr("descript")),
                              spells ? "magic" : "skills");
        // The first offer goes left of the centre and any later one right, leaving a gap of 24:
        // cards 200 wide sit at -112 and 112. The side follows the place in the offers, so a
        // skipped first offer leaves the left side empty.
        card->x = (i == 0 ? -1 : 1) * (card->w / 2 + 12);
        // The card is placed by its middle, so half its height is added: a skill card 130 high
        // sits at y = 65 and spans 0 to 130.
        card->y = top + card->h / 2;
        insert(card);
        cards.push_back(card);
    }
    (spells ? spellOffers_ : skillOffers_) = offers;
    if (!cards.empty()) choose(cards.front());
}

// Rebuilds the row from the profile, so it shows a new skill only after the profile has been set.
// Seven places are drawn around the centre, at x from -288 to 288; groups beyond the seventh
// aren't shown.
void WindowLevelUp::redrawOwned() {
    ownedRow->removeAll();
    const auto groups = skillGroups(m_.profile->login_obj_get_skills());
    const double step = 96;
    for (int j = 0; j < 7; ++j) {
        auto lock = m_.addObj("icoSkillLock");
        lock->x = (j - 3) * step;
        ownedRow->insert(lock);
        // The lock is already in place here, so a place without a group, or whose picture isn't
        // known below, simply stays locked.
        if (size_t(j) >= groups.size()) continue;
        const std::string group = groups[size_t(j)].substr(0, groups[size_t(j)].size() - 1);
        const std::string frame = groups[size_t(j)] + std::to_string(m_.profile->getSkillCount(group));
        if (!m_.dataImage.has(frame)) continue;
        auto ico = m_.addObj(frame);
        ico->x = lock->x;
        ico->name = "owned_" + frame;
        ownedRow->insert(ico);
    }
}

void WindowLevelUp::markChoice(const std::vector<ItemSpellPtr>& row, const ItemSpellPtr& chosen) {
    for (auto& c : row) c->borderSpell->isVisible = c == chosen;
}

// Selects a card within its own row, leaving the other row's choice alone. The name is kept for
// next() and the index for cycleRow(), so touch and pad selection stay in step.
void WindowLevelUp::choose(const ItemSpellPtr& card) {
    const bool spell = std::find(spellCards_.begin(), spellCards_.end(), card) != spellCards_.end();
    auto& row = spell ? spellCards_ : skillCards_;
    // A card found in neither row changes nothing.
    if (std::find(row.begin(), row.end(), card) == row.end()) return;
    (spell ? chosenSpell_ : chosenSkill_) = card->_name;
    (spell ? padSpell_ : padSkill_) = size_t(std::find(row.begin(), row.end(), card) - row.begin());
    markChoice(row, card);
}

void WindowLevelUp::cycleRow(bool spells) {
    auto& row = spells ? spellCards_ : skillCards_;
    if (row.empty()) return;
    size_t& i = spells ? padSpell_ : padSkill_;
    // Wraps round: with two cards the index goes 0, 1, 0, and a single card selects itself again.
    choose(row[(i + 1) % row.size()]);
}

// Confirms the choices. A row without cards leaves its name empty, and that part of the reward is
// skipped.
void WindowLevelUp::next() {
    if (done_) return;
    // Never set back: a second press during the delay would otherwise add the spell, the skill and
    // the leadership again.
    done_ = true;
    m_.playSound("click_approve");
    Profile& p = *m_.profile;
    auto magic = p.login_obj_get_magic();
    auto skills = p.login_obj_get_skills();
    if (!chosenSpell_.empty()) {
        magic.push_back(chosenSpell_);
        p.login_obj_add_item_ex("newMagic", 1);
        p.login_obj_add_item_ex("leadership", 80);
        // The new spell also becomes the hero's selected one.
        if (auto* h = p.hero()) (*h)["selectedSpell"] = chosenSpell_;
    }
    if (!chosenSkill_.empty()) skills.push_back(chosenSkill_);
    p.login_obj_set_magic(magic);
    p.login_obj_set_skills(skills);
    redrawOwned();
    // The delayed call gets the map's own pointer and so doesn't reach through the window; the map
    // must outlive the delay.
    MapHost* map = &map_;
    scope_.clear();  // from here on the window takes no input
    scope_.after(500, [map] { map->refreshLevel(); });
}

void WindowLevelUp::onTouch(const TouchEvent& e) {
    if (done_) return;
    if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) {
        buttons.hover(e.x, e.y);
        return;
    }
    // The button goes first: when it takes the release, the cards aren't tested. Cards are chosen
    // on release, not on press.
    if (buttons.release()) return;
    for (auto* row : {&spellCards_, &skillCards_})
        for (auto& c : *row)
            if (c->bg->contentBounds().contains(e.x, e.y)) return choose(c);
}

void WindowLevelUp::onKey(const KeyEvent& e) {
    if (done_ || e.phase != KeyEvent::Phase::Down) return;
    const std::string& k = e.keyName;
    if (k == "buttonA" || k == "space")
        next();
    else if (k == "buttonY" || k == "y")
        cycleRow(true);
    else if (k == "buttonX" || k == "u")
        cycleRow(false);
}

}  // namespace ch
