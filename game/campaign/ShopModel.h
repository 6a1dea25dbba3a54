#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/GameData.h"
#include "game/shell/Main.h"

namespace ch {

// The shop holds at most five stacks, one per cell; cell c is the stack's starting row 2c - 1.
inline constexpr int kShopCells = 5;

// One hired stack as the shop keeps it; the cell is given when the stack is first placed.
struct HiredStack {
    std::string id;
    std::string nick;
    int count = 1;
    std::optional<int> cellId;
    bool operator==(const HiredStack&) const = default;
};

// One unit type on offer.
struct ShopType {
    UnitRecord unit;  // the game data's record of the type
    bool locked = true;
    bool isNew = false;  // unlocked on this visit: shows the badge
    int room = 0;        // creatures of this type that may still be hired
};

// How a type is offered at this visit: the first rule that holds wins.
struct Unlock {
    bool unlocked = false;
    bool isNew = false;
};
// n types, w = 1 + won missions of the race, stock = the types stored at the last visit.
std::vector<Unlock> unlockTypes(int n, int wins, const nlohmann::json& stock);

// Leadership grown by the leadership skill (per cent, rounded down).
int leadershipWithSkill(double leadership, int skillValue);
// Creatures of a type that may still be hired: floor(L / health) less those hired, never below 0.
int typeRoom(int leadership, double health, int hired);
// Most that can be bought now: min(floor(money / price), room), never below 0.
int maxAffordable(double money, double price, int room);
// Refund for removing a stack: half its price, rounded up.
int returnGold(double price, int count);

// The stored army as hired stacks: a table keyed by cell (gaps kept) or a plain list (cells
// 1..n). Entries that aren't a stack of a known type of this shop, or whose cell is out of
// 1..5, are logged and left out.
std::vector<HiredStack> storedStacks(const nlohmann::json& army, const std::vector<ShopType>& types,
                                     Log& log);

// The list, the shown stacks and the army kept in step: the rules of the shop's right half.
class ShopArmy {
  public:
    std::vector<HiredStack> list;

    // Every stack without a cell takes the lowest free one (written into the record).
    void assignCells();
    // The stack in a cell, or nullptr.
    const HiredStack* inCell(int cell) const;
    int shownCount() const;
    // Creatures of a unit type over all hired stacks.
    int hiredOf(const std::string& nick) const;

    enum class Drop { None, Swap, Merge, Split };
    // A stack dragged from one cell and released on another: swap, merge or split (never a
    // whole move into an empty cell). The list is rebuilt in cell order afterwards.
    Drop drop(int source, int target);
    // Removes the stack of a cell; refused (false) when it is the only one or the cell is empty.
    bool remove(int cell);
    // Adds count creatures to the first stack of the type, else appends a new stack while there
    // is room for one. False when five stacks are hired and none is of that type.
    bool add(const std::string& id, const std::string& nick, int count);

    // The army by cell for the battle.
    Army army(const GameData& data, Log& log) const;
    // The same table for the profile: cell number text to the stack's record.
    nlohmann::json armyJson(const GameData& data, Log& log) const;
};

// The selected type's panel figures and the step buttons.
struct ShopSelection {
    int index = -1;  // into the shop's types; -1 before the first selection
    int max = 0;
    int count = 0;
    void select(int newMax) {
        max = std::max(0, newMax);
        count = max;
    }
    void plus() {
        if (count < max) ++count;
    }
    void minus() {
        if (count > (max > 0 ? 1 : 0)) --count;
    }
};

// Repeat of a held step button: one step at the press, then one per frame from the 11th frame.
struct StepHold {
    enum class Dir { None, Up, Down } dir = Dir::None;
    int frames = 0;
    void press(Dir d) {
        dir = d;
        frames = 0;
    }
    void release() { dir = Dir::None; }
    // One frame passed: true when a repeat step is due.
    bool frame() {
        if (dir == Dir::None) return false;
        return ++frames >= 11;
    }
};

}  // namespace ch
