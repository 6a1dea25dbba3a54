/*
 * Judges each relayed battle message against a per-match Duel record and answers relay or refuse.
 * The header's message() finds the duel and passes the text to checked(), which runs check() first
 * and then, if the duel has a DuelCopy, lets that copy object too. Messages fall into two phases
 * split by "o": before it they fill the cells, armies and stacks, after it they may only refer to
 * the turn numbers it fixed. The const queries at the end read the same record and never change
 * it. A match has to be opened first, since messages for an unknown one are relayed unchecked.
 */
#include "tools/matchserver/Referee.h"

#include <cctype>

#include "game/rules/BattleNet.h"

namespace ch {

namespace {

constexpr int kArmy = 5;
constexpr int kMaxObstacles = 40;

// "r1_4": a letter, then digits and "_".
bool isUnitId(const std::string& s) {
    // The casts matter: a plain char above 127 may be negative, and isalpha and isalnum are
    // undefined for such values.
    if (s.size() < 2 || s.size() > 16 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Anything but 'r' counts as the left side. The header's `side == 'r'` and stalled() use the same
// 0 for 'l' and 1 for 'r', so the three must stay in step.
int sideIndex(char side) { return side == 'r' ? 1 : 0; }

// A default Verdict says relay, so `return {}` accepts throughout this code and only this helper
// refuses.
Referee::Verdict refuse(std::string why) { return Referee::Verdict{false, std::move(why)}; }

}  // namespace

bool Referee::open(uint64_t match, int64_t nowMs) {
    Duel& d = duels_[match];
    // Opening a match again wipes its old account in place. The map node does not move, so a
    // cached lastDuel_ stays valid.
    d = Duel{};
    d.heard[0] = d.heard[1] = nowMs;
    if (rules_) d.copy = std::make_unique<DuelCopy>(*rules_);
    return d.copy != nullptr;
}

void Referee::close(uint64_t match) {
    duels_.erase(match);
    // The cached pointer would dangle after the erase, and find() would hand it out for the next
    // message of this match.
    if (lastMatch_ == match) lastDuel_ = nullptr;
}

// The copy only sees messages that check() accepted, so it can rely on their form; its own reason
// then replaces the verdict.
Referee::Verdict Referee::checked(Duel& d, char side, const std::string& msg) {
    Verdict v = check(d, side, msg);
    if (v.relay && d.copy)
        if (auto why = d.copy->message(side, msg)) v = refuse(*why);
    return v;
}

// Needs a non-empty msg, which message() guarantees. Text that cannot be split leaves f empty, so
// the field count checks below refuse it.
Referee::Verdict Referee::check(Duel& d, char side, const std::string& msg) {
    const char letter = msg[0];
    const auto split = splitBattleMessage(msg);
    const std::vector<std::string> f = split ? split->fields : std::vector<std::string>{};
    const int me = sideIndex(side);
    switch (letter) {
        case 'z':
            if (!f.empty()) return refuse("\"z\" carries no fields");
            d.speaksUp[me] = true;
            return {};
        case 'd': {
            if (side != 'l') return refuse("side \"r\" lays no obstacles");
            // Only the left side's own stacks close the obstacle phase; stacks already sent by the
            // right side do not.
            if (d.armies[me] > 0 || d.ordered) return refuse("obstacles come before the army");
            if (f.size() != 3) return refuse("\"d\" needs picture, column and row");
            if (!wholeField(f[0])) return refuse("no such obstacle picture");
            // Joined into the same form that "u" carries in its fourth field: column 3 and row 7
            // become "3_7". That lets obstacles and stacks of both sides share one `taken` set and
            // collide there.
            const std::string cell = f[1] + "_" + f[2];
            if (!cellField(cell)) return refuse("cell is not on the field");
            if (!d.taken.insert(cell).second) return refuse("cell is taken");
            // Counted before the comparison, so the 40th obstacle passes and the 41st is refused.
            if (++d.obstacles > kMaxObstacles) return refuse("too many obstacles");
            return {};
        }
        case 'u': {
            if (d.ordered || d.armies[me] >= kArmy) return refuse("the army is complete");
            if (f.size() != 4) return refuse("\"u\" needs slot, unit, count and cell");
            const auto slot = wholeField(f[0]);
            if (!slot || *slot < 1 || *slot > kArmy) return refuse("slot is not 1 to 5");
            if (!d.slots[me].insert(*slot).second) return refuse("slot came twice");
            if (!isUnitId(f[1])) return refuse("not a unit id");
            const auto count = wholeField(f[2]);
            if (!count || *count < 1) return refuse("count is not a positive whole number");
            if (!cellField(f[3])) return refuse("cell is not on the field");
            if (!d.taken.insert(f[3]).second) return refuse("cell is taken");
            ++d.armies[me];
            // byTurn will hold indexes into this vector, so stacks are only ever appended. The
            // cell is the starting one and serves to resolve "o"; later moves do not update it.
            d.stacks.push_back(Stack{side, f[1], f[3], false});
            return {};
        }
        case 'p':
            if (msg != "p") return refuse("\"p\" carries no fields");
            if (d.ordered) return refuse("\"p\" after the turn order");
            return {};
        case 'o': {
            if (side != 'l') return refuse("side \"l\" fixes the turn order");
            if (d.ordered) return refuse("a second \"o\"");
            if (d.armies[0] != kArmy || d.armies[1] != kArmy) return refuse("\"o\" before both armies");
            if (f.size() != size_t(2 * kArmy)) return refuse("the order must name every stack once");
            // Built aside and stored only when all ten fields pass, so a refused order leaves
            // byTurn empty and the battle not begun.
            std::map<int, size_t> order;
            std::set<size_t> seen;
            for (size_t i = 0; i < f.size(); ++i) {
                size_t found = d.stacks.size();
                // At most one stack can match, because `taken` keeps starting cells distinct.
                for (size_t s = 0; s < d.stacks.size(); ++s)
                    if (d.stacks[s].cell == f[i]) found = s;
                if (found == d.stacks.size()) return refuse("no stack on " + f[i].substr(0, 8));
                if (!seen.insert(found).second) return refuse("a stack is named twice");
                // Turn numbers start at 1: the first field becomes turn 1, the tenth turn 10.
                order[int(i) + 1] = found;
            }
            d.byTurn = std::move(order);
            d.ordered = true;
            return {};
        }
        default:
            break;
    }
    // The rest belongs to a battle under way.
    if (!d.ordered) return refuse("the battle has not begun");
    auto turnField = [&](const std::string& s) -> std::optional<int> {
        const auto t = wholeField(s);
        if (!t || !d.byTurn.count(*t)) return std::nullopt;
        return t;
    };
    switch (letter) {
        case 'r':
            if (f.size() != 4 || !cellField(f[1]) || (f[2] != "RUN" && f[2] != "TP") || (f[3] != "0" && f[3] != "1"))
                return refuse("\"r\" reads slot:cell:RUN|TP:0|1");
            return {};
        case 'h':
            if (f.size() != 2 || !turnField(f[0]) || !cellField(f[1])) return refuse("\"h\" reads turn:cell");
            return {};
        case 'a':
            if (f.size() != 3 || !cellField(f[1]) || (f[2] != "ATTACK" && f[2] != "HEAL"))
                return refuse("\"a\" reads slot:cell:ATTACK|HEAL");
            return {};
        // The fourth field may only be "1", and only after a "0": amount:cell:0:1 passes,
        // amount:cell:1:1 does not.
        case 'f': {
            const bool heal = f.size() == 4;
            if ((f.size() != 3 && !heal) || !wholeField(f[0]) || !cellField(f[1]) || (f[2] != "0" && f[2] != "1") ||
                (heal && (f[2] != "0" || f[3] != "1")))
                return refuse("\"f\" reads amount:cell:0|1 or amount:cell:0:1");
            return {};
        }
        case 't': {
            if (f.size() != 3 || !cellField(f[2])) return refuse("\"t\" reads turn:unit:cell");
            const auto t = turnField(f[0]);
            if (!t) return refuse("no stack with that turn");
            // turnField() has found this turn already, so the [] on byTurn cannot insert an entry.
            Stack& s = d.stacks[d.byTurn[*t]];
            if (s.unit != f[1]) return refuse("unit does not match the stack");
            if (s.dead) return refuse("that stack has fallen already");
            // Without a copy these marks are the sole evidence winStands() counts.
            s.dead = true;
            return {};
        }
        case 'y':
            if (msg != "y") return refuse("\"y\" carries no fields");
            return {};
        case 'e':
            if (f.size() != 1 || !turnField(f[0])) return refuse("\"e\" reads the turn");
            return {};
        default:
            return refuse("not a battle message");
    }
}

bool Referee::winStands(uint64_t match, char side) const {
    auto it = duels_.find(match);
    if (it == duels_.end() || !it->second.ordered) return false;
    // With a copy the played-out result decides; the fall count below is for duels without one.
    if (it->second.copy) return it->second.copy->winner() == side;
    int fallen = 0;
    for (const Stack& s : it->second.stacks)
        if (s.side != side && s.dead) ++fallen;
    return fallen == kArmy;
}

bool Referee::playing(uint64_t match) const {
    auto it = duels_.find(match);
    return it != duels_.end() && it->second.ordered && (!it->second.copy || it->second.copy->begun());
}

bool Referee::armySent(uint64_t match, char side) const {
    auto it = duels_.find(match);
    return it != duels_.end() && it->second.armies[sideIndex(side)] == kArmy;
}

std::vector<Referee::Stall> Referee::stalled(int64_t nowMs) const {
    std::vector<Stall> out;
    for (const auto& [id, d] : duels_)
        for (int s = 0; s < 2; ++s)
            if (d.speaksUp[s] && nowMs - d.heard[s] > settings_.turnMs + settings_.graceMs)
                out.push_back(Stall{id, s == 0 ? 'l' : 'r'});
    return out;
}

}  // namespace ch
