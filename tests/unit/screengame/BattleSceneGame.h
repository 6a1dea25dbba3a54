/*
 * Boots a game, hands it two armies and opens the battle screen for tests to drive and inspect.
 * Call army before open, with the mode already set on the game; turnOf then brings a hot-seat
 * battle to the wanted side. Scene and battle are looked up anew through the director on each
 * call.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/battle/ScreenGame.h"
#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"
#include "game/rules/BattleProbe.h"

namespace ch::test {

// A booted headless game that opens the battle with the armies handed over.
struct BattleSceneGame : TestGame {
    explicit BattleSceneGame(const std::string& build = "android", int w = 1280, int h = 720)
        : TestGame(build, w, h) {
        registerScenes(game->director);
        game->start();
        waitMs(800);
    }
    void army(const std::vector<std::pair<std::string, int>>& ally,
              const std::vector<std::pair<std::string, int>>& enemy) {
        ArmyPair pair;
        int slot = 1;
        for (const auto& [id, n] : ally) {
            auto r = game->gameData.getUnit(id);
            // An unknown id leaves army here, before setArLevels, and the calling test still goes
            // on.
            ASSERT_TRUE(r) << id;
            r->count = n;
            pair.ally[slot++] = *r;
        }
        slot = 1;
        for (const auto& [id, n] : enemy) {
            auto r = game->gameData.getUnit(id);
            ASSERT_TRUE(r) << id;
            r->count = n;
            pair.enemy[slot++] = *r;
        }
        game->setArLevels({pair});
    }
    void open() {
        game->showGame();
        waitMs(900);
        ASSERT_NE(scene(), nullptr);
        ASSERT_FALSE(scene()->loading());
    }
    // Hot-seat: pass the other side's turns until a stack of the wanted side may act.
    bool turnOf(bool ally) {
        BattleState& b = battle();
        return until(
            [&] {
                // Defence is clicked only when nothing moves, strikes or is about to end; success
                // also needs the pause to have run out.
                const UnitPtr& c = b.current();
                if (c && c->ally != ally && !b.pendingEnd() && !b.moving() && !b.attacking())
                    BattleProbe(b).clickDefense();
                return c && c->ally == ally && !b.pendingEnd() && !b.moving() && !b.attacking() &&
                       b.pauseDelay() == 0;
            },
            3000);
    }
    ScreenGame* scene() const { return dynamic_cast<ScreenGame*>(game->director.getCurrHandler()); }
    // Dereferences the scene unchecked, so call it only after open has succeeded.
    BattleState& battle() const { return *scene()->battle(); }
};

}  // namespace ch::test
