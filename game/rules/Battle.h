#pragma once
#include <memory>

#include "game/rules/BattleNet.h"
#include "game/rules/BattleState.h"
#include "game/rules/HexaGrid.h"
#include "game/rules/HexaPath.h"

namespace ch {

// What a battle runs on from outside; the field and its path search are the battle's own.
struct BattleWorld {
    Log& log;
    const Clock& clock;
    Random& random;
    Random& cosmetic;
    ItemAnima& art;
};

// One battle as a scene or a tool holds it: its field, its path search, the state and, in an
// online duel against a person, the session that reads and writes its messages.
class Battle {
  public:
    Battle(BattleWorld world, BattleSetup setup, BattleHooks& hooks);
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    BattleState& state() { return state_; }
    const BattleState& state() const { return state_; }
    // The online session, made once; later calls return the same one.
    BattleNet& connect(BattleNet::Send send);
    BattleNet* net() { return net_.get(); }

  private:
    Log& log_;
    HexaGrid grid_;
    HexaPath paths_;
    BattleState state_;
    std::unique_ptr<BattleNet> net_;  // after the state: it goes first
};

}  // namespace ch
