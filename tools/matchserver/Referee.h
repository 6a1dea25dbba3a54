#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/matchserver/DuelCopy.h"

namespace ch {

// The server's own account of every duel it relays. With the game data it keeps a copy of each
// duel played by the battle rules (DuelCopy) and checks every message as a third device would;
// without it (a duel it cannot follow) it keeps the old rules' account: the armies, the turn
// order and the deaths as the messages name them. Either way it knows who has said it runs and
// when each side last spoke. What a fair game could not send is refused; a claimed win stands
// only when the account shows that side's win.
class Referee {
  public:
    struct Settings {
        int64_t turnMs = 60000;  // a stack's turn
        int64_t graceMs = 5000;  // on top of it, before a silent game loses
    };
    struct Verdict {
        bool relay = true;
        std::string why;  // the reason, when refused
    };
    struct Stall {
        uint64_t match = 0;
        char side = 0;
    };

    Referee() = default;
    // Without rules every duel is followed by the old rules.
    explicit Referee(Settings settings, DuelRules* rules = nullptr) : settings_(settings), rules_(rules) {}

    // True when the duel is followed by a copy played by the rules.
    bool open(uint64_t match, int64_t nowMs);
    void close(uint64_t match);
    size_t openCount() const { return duels_.size(); }

    // One battle message from side "l" or "r" of a match: relay it or refuse it.
    Verdict message(uint64_t match, char side, std::string_view msg, int64_t nowMs) {
        Duel* d = find(match);
        if (!d || msg.empty()) return {};
        d->heard[side == 'r'] = nowMs;
        // The word that a game runs comes every two seconds of a battle, and nothing in it can be
        // wrong: taken without reading it into fields.
        if (msg.size() == 1 && msg[0] == 'z') {
            d->speaksUp[side == 'r'] = true;
            if (d->copy) d->copy->runs(side);
            return {};
        }
        return checked(*d, side, std::string(msg));
    }
    // Side's "w" stands: the battle began and every stack of the other side has fallen.
    bool winStands(uint64_t match, char side) const;
    // The turn order went across: the battle is being played.
    bool playing(uint64_t match) const;
    // The side has sent its whole army.
    bool armySent(uint64_t match, char side) const;
    // Sides that said they run ("z") and have said nothing for a turn and the grace since.
    std::vector<Stall> stalled(int64_t nowMs) const;

  private:
    struct Stack {
        char side = 0;
        std::string unit;
        std::string cell;
        bool dead = false;
    };
    struct Duel {
        int64_t heard[2] = {0, 0};
        bool speaksUp[2] = {false, false};
        int armies[2] = {0, 0};
        std::set<int> slots[2];
        std::set<std::string> taken;       // cells of obstacles and stacks before the order
        std::vector<Stack> stacks;         // in arrival order, then by turn once the order came
        std::map<int, size_t> byTurn;      // turn number to stack
        bool ordered = false;
        int obstacles = 0;
        std::unique_ptr<DuelCopy> copy;
    };

    Verdict check(Duel& d, char side, const std::string& msg);
    Verdict checked(Duel& d, char side, const std::string& msg);
    // A client's messages of one round come one after another, so the last duel is likely again.
    Duel* find(uint64_t match) {
        if (lastDuel_ && lastMatch_ == match) return lastDuel_;
        auto it = duels_.find(match);
        if (it == duels_.end()) return nullptr;
        lastMatch_ = match;
        return lastDuel_ = &it->second;
    }

    Settings settings_;
    DuelRules* rules_ = nullptr;
    std::map<uint64_t, Duel> duels_;
    uint64_t lastMatch_ = 0;
    Duel* lastDuel_ = nullptr;  // duels_[lastMatch_], kept until that duel closes
};

}  // namespace ch
