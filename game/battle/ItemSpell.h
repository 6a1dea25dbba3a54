#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace ch {

class Main;

// Who shows a card: a hot-seat book pays with a hero of its own, whose side changes the value.
struct SpellCardOwner {
    bool hasHero = false;
    bool heroAlly = true;  // false: the right player of a hot-seat battle
};

// The number a card works into its description ("NUM"), before rounding up. k is the hero's
// magic skill bonus.
double spellCardValue(const std::string& name, double value, double k, bool hotseat, const std::string& race,
                      const SpellCardOwner& owner);

// The scale of a window of cards (windowW x windowH) on a screen of screenW x screenH at which the
// card's smallest text reads 11 pixels, as far as the window still fits on the screen. A window
// shown smaller than this is unreadable on a small screen.
double cardReadableScale(double screenW, double screenH, double windowW, double windowH);

// The card of one spell or one skill: title, cost, icon and the description with its value.
class ItemSpell : public Group {
  public:
    static std::shared_ptr<ItemSpell> create(Main& m, const SpellCardOwner& owner, const std::string& name,
                                             double price, double value, const std::string& description,
                                             const std::string& kind);

    std::string cardName;  // the spell, or the skill's group ("attack" for "attack_2")
    std::string _name;     // the full name given
    std::string type;      // "magic" or "skills"
    double price = 0;
    double w = 0, h = 0;  // the card picture's size
    int shownValue = 0;   // the number worked into the description
    std::shared_ptr<Image> bg;
    std::shared_ptr<Text> title;
    std::shared_ptr<Text> cost;  // spell cards only
    GroupPtr tfDescript;
    std::shared_ptr<Image> icon;
    std::shared_ptr<Image> borderSpell;  // the selection frame, hidden at first
};
using ItemSpellPtr = std::shared_ptr<ItemSpell>;

}  // namespace ch
