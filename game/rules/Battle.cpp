/*
 * Builds the battle's state on its own grid and path search plus the caller's services; the online
 * session is added on demand.
 */
#include "game/rules/Battle.h"

namespace ch {

Battle::Battle(BattleWorld world, BattleSetup setup, BattleHooks& hooks)
    : log_(world.log),
      paths_(world.log),
      state_(BattleServices{world.log, world.clock, world.random, world.cosmetic, world.art, grid_, paths_},
             std::move(setup), hooks) {}

// Once a session exists, the send passed in is ignored.
BattleNet& Battle::connect(BattleNet::Send send) {
    if (!net_) net_ = std::make_unique<BattleNet>(state_, log_, std::move(send));
    return *net_;
}

}  // namespace ch
