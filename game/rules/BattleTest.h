#pragma once
#include <string>
#include <vector>

#include "game/rules/QuarnXml.h"

namespace ch {

// One side of the balance duel: a stack of one unit kind of the `units` table.
struct DuelFighter {
    std::string nick;
    double arrow = 0;
    double speed = 0;
    double health = 0;  // left in the top creature
    double healthMax = 0;
    double countCounterAttack = 0;  // retaliations left in the round
    double maxCounterAttack = 0;
    std::string damage[2];  // minimum and maximum, as written
    double attack = 0;
    double defense = 0;
    double price = 0;
    double count = 0;
    bool went = false;
    bool dead = false;
};

// How a duel ended.
enum class DuelEnd {
    Dead,        // one side has no creature left
    Stalemate,   // a whole round changed nothing, so no later round can either
    NoCreature,  // the budget buys no creature of the bought kind
    BadData,     // a kind is missing from the table or has no usable health or price
};

struct DuelOutcome {
    DuelEnd end = DuelEnd::BadData;
    std::vector<std::string> lines;  // what the tool prints, in order
    int rounds = 0;
    int blows = 0;
};

// The balance duel: the stack a fixed budget buys of one kind against a single creature of
// another, played at once with mean damage and no field. A developer's tool for the data.
class BattleTest {
  public:
    static constexpr double BUDGET = 100000;

    // units: the `units` element of the game data.
    explicit BattleTest(XmlNodePtr units, std::string bought = "overlord", std::string opponent = "quarn",
                        double budget = BUDGET);

    DuelOutcome run();

    // A fighter of a kind with the table's statistics and full health; false when the table
    // lacks the kind or its health is not a positive number.
    bool makeFighter(const std::string& kind, double count, DuelFighter& out) const;
    // One blow of a on t with the mean damage; true when t lost its last creature.
    static bool strike(const DuelFighter& a, DuelFighter& t);
    // The damage one blow of a deals to t, before creatures are counted.
    static double blowDamage(const DuelFighter& a, const DuelFighter& t);

  private:
    void refreshStats(DuelFighter& f) const;

    XmlNodePtr units_;
    std::string bought_;
    std::string opponent_;
    double budget_;
};

}  // namespace ch
