#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/battle/ItemSpell.h"
#include "game/campaign/MapHost.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// One level-up: the raised level and mana, up to two spell and two skill offers, the skills
// owned, and "next", which learns the choices and hands back to the map.
class WindowLevelUp : public Group {
  public:
    static std::shared_ptr<WindowLevelUp> create(Main& m, MapHost& map);
    WindowLevelUp(Main& m, MapHost& map);
    ~WindowLevelUp() override;
    void removeAllListener();

    // ---- the player's side, also for tests
    void choose(const ItemSpellPtr& card);  // makes the card its row's choice
    void next();
    void cycleRow(bool spells);  // the pad keys' move to the next card of a row
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);

    const std::vector<std::string>& spellOffers() const { return spellOffers_; }
    const std::vector<std::string>& skillOffers() const { return skillOffers_; }
    const std::vector<ItemSpellPtr>& spellCards() const { return spellCards_; }
    const std::vector<ItemSpellPtr>& skillCards() const { return skillCards_; }
    const std::string& chosenSpell() const { return chosenSpell_; }
    const std::string& chosenSkill() const { return chosenSkill_; }
    bool done() const { return done_; }
    ButtonSet buttons;
    MenuButtonPtr btnNext;
    GroupPtr ownedRow;

  private:
    void build();
    void makeOffers(bool spells);
    void redrawOwned();
    static void markChoice(const std::vector<ItemSpellPtr>& row, const ItemSpellPtr& chosen);

    Main& m_;
    MapHost& map_;
    Scope scope_;
    std::vector<std::string> spellOffers_, skillOffers_;
    std::vector<ItemSpellPtr> spellCards_, skillCards_;
    std::string chosenSpell_, chosenSkill_;
    size_t padSpell_ = 0, padSkill_ = 0;
    bool done_ = false;
};

}  // namespace ch
