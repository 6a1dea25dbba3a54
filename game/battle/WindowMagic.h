#pragma once
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/rules/BattleTypes.h"
#include "game/battle/ItemSpell.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"
#include "game/rules/QuarnXml.h"

namespace ch {

class Main;

// What the battle scene offers its spell book.
class MagicHost {
  public:
    virtual ~MagicHost() = default;
    virtual void closeMagic() = 0;  // hide the book and resume
    virtual void setSpell(const std::string& name) = 0;
    virtual void setCostMana(double cost) = 0;
    virtual void setSelectSpell(bool armed) = 0;
    // The left and right heroes of a hot-seat battle; null in the other kinds.
    virtual BattleHero* getObjHero1() = 0;
    virtual BattleHero* getObjHero2() = 0;
    virtual bool getShowMagicBook() const = 0;
};

// The spell book: the side's spells as cards on three tabs, the ones the mana can't pay greyed.
// Choosing one that can be paid closes the book and arms the spell in the scene; the mana is
// charged by the scene after a cast that took effect. A hot-seat battle has a fixed book for
// each side, paid by that side's hero; the other battles show the hero's known spells, paid from
// the profile.
class WindowMagic : public Group {
  public:
    static std::shared_ptr<WindowMagic> create(Main& m, MagicHost& scene);
    WindowMagic(Main& m, MagicHost& scene);
    ~WindowMagic() override;

    // Opens the first unlocked tab (attack, buff, curse) for side "1", "2" or "" (none).
    void openBookmarks(const std::string& side);
    // Fills the book with one tab's cards for a side.
    void resetBookmarks(const std::string& tab, const std::string& side);
    void removeAllListener();
    // A card picked by touch or pad.
    void choose(const ItemSpell& card);

    // ---- for the scene, tests and the driver
    static const std::array<const char*, 3>& tabNames();  // "buff", "attack", "curse"
    const std::vector<ItemSpellPtr>& cards() const { return cards_; }
    const std::vector<std::string>& known() const { return known_; }
    const std::string& currentTab() const { return tab_; }
    const std::string& side() const { return side_; }
    bool tabLocked(const std::string& tab) const;
    int tabFrame(const std::string& tab) const;
    BattleHero* objHero() const { return objHero_; }
    double payingMana() const;
    const ItemSpellPtr& choice() const { return choice_; }
    int cursorColumn() const { return curCol_; }
    int cursorRow() const { return curRow_; }
    bool armed() const { return armed_; }
    bool empty() const { return !magicXml_; }
    const std::shared_ptr<Text>& manaText() const { return mana_; }
    const MenuButtonPtr& backButton() const { return back_; }

  private:
    struct Tab {
        std::string name;  // "buff", "attack", "curse"
        std::string key;   // label and hint key
        std::shared_ptr<MultiStateImage> view;
        bool lock = true;
        bool marked = false;
    };

    void build();
    void workOutLocks();
    Tab* tabOf(const std::string& name);
    const Tab* tabOf(const std::string& name) const;
    void showTab(const std::string& name);
    void close();
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);
    void highlightAtCursor();
    void showMana();

    Main& m_;
    MagicHost& scene_;
    Scope input_;
    ButtonSet controls_;
    XmlNodePtr magicXml_;
    std::shared_ptr<Image> bg_;
    std::shared_ptr<Text> mana_;
    MenuButtonPtr back_;
    std::array<Tab, 3> tabs_;
    std::vector<std::string> known_;
    std::set<std::string> unknownLogged_;
    std::string tab_;
    std::string side_;
    BattleHero* objHero_ = nullptr;
    std::vector<ItemSpellPtr> cards_;
    GroupPtr cardLayer_;
    ItemSpellPtr choice_;
    int curCol_ = 1, curRow_ = 1;
    int cols_ = 0, rows_ = 0;
    bool armed_ = false;
};

}  // namespace ch
