/*
 * Holds the shop's rules without drawing anything: which unit types are open, how many can be
 * hired, and how stacks move between cells. storedStacks turns saved data into stacks, ShopArmy
 * changes them, and armyJson writes them back for saving. add leaves a new stack without a cell,
 * so assignCells has to run before drop, which rebuilds the list from placed stacks, and before
 * army, which passes over unplaced ones.
 */
#include "game/campaign/ShopModel.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace ch {

using nlohmann::json;

// Type i opens at (i - 1) * k wins; the first type and stored ones are open regardless. With n =
// 6, k is 2: at 4 wins with two stored types, types 1 and 2 are open, type 3 is open and new since
// 2 * 2 == 4, and type 4 waits for 6.
std::vector<Unlock> unlockTypes(int n, int wins, const json& stock) {
    const int k = n > 5 ? 2 : 3;
    const int t = stock.is_array() ? int(stock.size()) : 0;
    const int w = wins;
    std::vector<Unlock> out(size_t(std::max(0, n)));
    for (int i = 1; i <= n; ++i) {
        Unlock& u = out[size_t(i - 1)];
        const bool stored = i <= t && stock[size_t(i - 1)].is_object();
        if (stored) {
            u.unlocked = true;
        } else if ((t - 1) * k < w && (i - 1) * k == w) {
            u.unlocked = true;
            u.isNew = true;
        } else if ((t - 1) * k < w && (i - 1) * k < w) {
            u.unlocked = true;
        } else if (i == 1) {
            u.unlocked = true;
        }
    }
    return out;
}

int leadershipWithSkill(double leadership, int skillValue) {
    double l = std::floor(leadership);
    // The bonus is rounded down as well: 105.5 with skill 10 gives 105 + 10 = 115.
    if (skillValue > 0) l += std::floor(l * skillValue / 100.0);
    return int(l);
}

int typeRoom(int leadership, double health, int hired) {
    if (health <= 0) return 0;  // a type without health in the data can't be hired
    // Units already hired use up room: leadership 100 and health 30 allow 3, so with 2 hired 1 is
    // left.
    return std::max(0, int(std::floor(leadership / health)) - hired);
}

int maxAffordable(double money, double price, int room) {
    // A price of 0 or less makes room the sole limit and avoids a division by zero.
    const int afford = price > 0 ? int(std::floor(money / price)) : room;
    return std::max(0, std::min(afford, room));
}

int returnGold(double price, int count) {
    // An odd total rounds up: 15 * 3 = 45 gives 23.
    return int(std::ceil(price * count / 2.0));
}

std::vector<HiredStack> storedStacks(const json& army, const std::vector<ShopType>& types, Log& log) {
    std::vector<HiredStack> out;
    for (const auto& [cell, entry] : Profile::armyCells(army)) {
        if (cell < 1 || cell > kShopCells) {
            log.line("Shop: stored stack in cell " + std::to_string(cell) + " dropped");
            continue;
        }
        HiredStack s;
        if (entry.contains("id") && entry["id"].is_string()) s.id = entry["id"].get<std::string>();
        auto type =
            std::find_if(types.begin(), types.end(), [&](const ShopType& t) { return t.unit.id == s.id; });
        // The key is tested first because operator[] on a const json must not be given a missing
        // key.
        const json& c = entry.contains("count") ? entry["count"] : json();
        if (type == types.end() || !c.is_number() || c.get<double>() < 1) {
            log.line("Shop: stored stack in cell " + std::to_string(cell) + " dropped");
            continue;
        }
        s.nick = type->unit.nick;
        s.count = int(std::floor(c.get<double>()));
        s.cellId = cell;
        out.push_back(s);
    }
    return out;
}

// ---- ShopArmy

void ShopArmy::assignCells() {
    for (auto& s : list) {
        if (s.cellId) continue;
        for (int c = 1; c <= kShopCells; ++c) {
            // inCell reads the same list, so a cell given out earlier in this loop already counts
            // as taken. With no cell free, the stack stays unplaced.
            if (!inCell(c)) {
                s.cellId = c;
                break;
            }
        }
    }
}

// The pointer leads into list, so don't keep it across drop, which clears and refills the list.
const HiredStack* ShopArmy::inCell(int cell) const {
    for (const auto& s : list)
        if (s.cellId == cell) return &s;
    return nullptr;
}

int ShopArmy::shownCount() const {
    return int(
        std::count_if(list.begin(), list.end(), [](const HiredStack& s) { return s.cellId.has_value(); }));
}

int ShopArmy::hiredOf(const std::string& nick) const {
    int n = 0;
    for (const auto& s : list)
        if (s.nick == nick) n += s.count;
    return n;
}

ShopArmy::Drop ShopArmy::drop(int source, int target) {
    if (source == target || target < 1 || target > kShopCells) return Drop::None;
    std::map<int, HiredStack> shown;
    for (const auto& s : list)
        if (s.cellId) shown[*s.cellId] = s;
    auto src = shown.find(source);
    if (src == shown.end()) return Drop::None;
    Drop result;
    auto dst = shown.find(target);
    if (dst != shown.end() && dst->second.nick != src->second.nick) {
        // This swaps cellId along with the rest; the loop at the end sets it again from the map
        // key.
        std::swap(src->second, dst->second);
        result = Drop::Swap;
    } else if (dst != shown.end()) {
        dst->second.count += src->second.count;
        shown.erase(src);
        result = Drop::Merge;
    } else {
        // Splitting 5 moves 2 and leaves 3. A stack of 1 gives half 0 and returns before list is
        // touched.
        const int half = src->second.count / 2;
        if (half < 1) return Drop::None;
        src->second.count -= half;
        HiredStack split = src->second;
        split.count = half;
        shown[target] = split;
        result = Drop::Split;
    }
    list.clear();
    for (auto& [cell, s] : shown) {
        s.cellId = cell;
        list.push_back(s);
    }
    return result;
}

bool ShopArmy::remove(int cell) {
    // The last placed stack can't be removed, so the army never becomes empty this way.
    if (shownCount() <= 1) return false;
    auto it = std::find_if(list.begin(), list.end(), [&](const HiredStack& s) { return s.cellId == cell; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// A full list still takes more of a type it holds. If that type was split, the first of its stacks
// grows.
bool ShopArmy::add(const std::string& id, const std::string& nick, int count) {
    for (auto& s : list) {
        if (s.nick == nick) {
            s.count += count;
            return true;
        }
    }
    if (list.size() >= size_t(kShopCells)) return false;
    list.push_back(HiredStack{id, nick, count, std::nullopt});
    return true;
}

Army ShopArmy::army(const GameData& data, Log& log) const {
    Army a;
    for (const auto& s : list) {
        if (!s.cellId) continue;
        auto rec = data.getUnit(s.id);
        if (!rec) {
            log.line("Shop: no unit " + s.id);
            continue;
        }
        rec->count = s.count;
        rec->nick = s.nick;
        a[*s.cellId] = *rec;
    }
    return a;
}

// Built from army, so unplaced stacks and unknown units are left out here too.
json ShopArmy::armyJson(const GameData& data, Log& log) const {
    std::map<int, json> cells;
    for (const auto& [cell, u] : army(data, log)) {
        cells[cell] = json{{"id", u.id},
                           {"nick", u.nick},
                           {"count", u.count},
                           {"cellId", cell},
                           {"type", u.type},
                           {"health", u.health},
                           {"attack", u.attack},
                           {"defense", u.defense},
                           {"damage", u.damage},
                           {"arrow", u.arrow},
                           {"speed", u.speed},
                           {"price", u.price},
                           {"countCounterAttack", u.countCounterAttack}};
    }
    return Profile::armyByCell(cells);
}

}  // namespace ch
