#include <gtest/gtest.h>

#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

BattleSetup duel(BattleKind kind, std::map<int, UnitRecord> ally, std::map<int, UnitRecord> enemy) {
    BattleSetup s = BattleFixture::setupOf(kind, std::move(ally), std::move(enemy), 0);
    s.optionsAi = false;
    return s;
}

TEST(EndOfBattle, TheLastEnemyEndsItWhenItsFallEnds) {
    BattleFixture f;
    f.clock.set(1000);
    f.start(duel(BattleKind::Campaign, {{1, stackOf("r1_1", 50)}}, {{1, stackOf("r2_1", 1)}}));
    UnitPtr lion = f.at(1, 1), snake = f.at(11, 1);
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());  // the snake, speed 5, goes first
    f.put(lion, HexCell{10, 1});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.until([&] { return snake->count == 0; }, 100));
    EXPECT_FALSE(f.battle->battleOver());
    ASSERT_TRUE(f.until([&] { return f.battle->battleOver(); }, 30));
    ASSERT_TRUE(f.hooks.ended);
    const BattleResult& r = *f.hooks.ended;
    EXPECT_TRUE(r.win);
    EXPECT_EQ(r.enemyLosses, (std::vector<TallyEntry>{{"r2_1", "snake", 1}}));
    EXPECT_EQ(r.ownLosses, (std::vector<TallyEntry>{{"r1_1", "lion", 0}}));
    ASSERT_EQ(r.survivors.size(), 1u);
    EXPECT_EQ(r.survivors[0].id, "r1_1");
    EXPECT_EQ(r.survivors[0].count, 50);
    EXPECT_EQ(r.timeGame, f.clock.now() - 1000);

    // Nothing moves on afterwards: no hand-over, however long the result window stays.
    const UnitPtr current = f.battle->current();
    f.frames(200);
    EXPECT_EQ(f.battle->current(), current);
    EXPECT_EQ(f.battle->round(), 1);
    BattleProbe(*f.battle).endBattle(false, "q");  // a late message from the server
    EXPECT_TRUE(f.hooks.ended->win);
    EXPECT_TRUE(f.battle->result()->win);
}

TEST(EndOfBattle, LossesCountEveryUnitOfTheStartTally) {
    BattleFixture f;
    // Snakes of 20 and 15 lose 10 and 15: one entry of 25; the bat is unhurt: 0. The lion falls.
    f.start(duel(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}},
                 {{1, stackOf("r2_1", 20)}, {2, stackOf("r2_1", 15)}, {3, stackOf("r2_3", 4)}}));
    UnitPtr lion = f.at(1, 1), big = f.at(11, 1), small = f.at(11, 3);
    BattleProbe(*f.battle).applyDamage(*big, 100);
    BattleProbe(*f.battle).applyDamage(*small, 150);
    BattleProbe(*f.battle).applyDamage(*lion, 10);
    ASSERT_TRUE(f.until([&] { return f.battle->battleOver(); }, 60));
    const BattleResult& r = *f.hooks.ended;
    EXPECT_FALSE(r.win);
    EXPECT_EQ(r.enemyLosses, (std::vector<TallyEntry>{{"r2_1", "snake", 25}, {"r2_3", "bat", 0}}));
    EXPECT_EQ(r.ownLosses, (std::vector<TallyEntry>{{"r1_1", "lion", 1}}));
    EXPECT_TRUE(r.survivors.empty());
    EXPECT_EQ(f.hooks.counters["dmg_ally"], 10);
}

TEST(EndOfBattle, AHotSeatBattleAlwaysEndsAsAWin) {
    BattleFixture f;
    f.start(duel(BattleKind::Hotseat, {{1, stackOf("r1_1", 1)}}, {{1, stackOf("r2_1", 5)}}));
    BattleProbe(*f.battle).applyDamage(*f.at(1, 1), 10);
    ASSERT_TRUE(f.until([&] { return f.battle->battleOver(); }, 60));
    EXPECT_TRUE(f.hooks.ended->win);
}

TEST(EndOfBattle, BothSidesFallingTogetherTheFirstFallEndsIt) {
    BattleFixture f;
    f.start(duel(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}}, {{1, stackOf("r2_1", 1)}}));
    UnitPtr lion = f.at(1, 1), snake = f.at(11, 1);
    BattleProbe(*f.battle).applyDamage(*lion, 10);
    f.frames(5);  // the lion has begun to fall
    BattleProbe(*f.battle).applyDamage(*snake, 10);
    ASSERT_TRUE(f.until([&] { return f.battle->battleOver(); }, 60));
    // The snake's fall still plays: its side still counts, so the player loses.
    EXPECT_FALSE(f.hooks.ended->win);
    EXPECT_EQ(f.battle->turnList().size(), 1u);
}

TEST(EndOfBattle, TheCurrentStackFallingPassesItsTurn) {
    BattleFixture f;
    // The bull shoots first... from beside the turtle it strikes in melee, and the turtle's
    // answer kills it; the lion is next once the fall has ended and MAX_TURN has passed.
    f.start(duel(BattleKind::Campaign, {{1, stackOf("r1_2", 2)}, {2, stackOf("r1_6", 5)}},
                 {{1, stackOf("r2_4", 50)}}));
    UnitPtr bull = f.at(1, 1), treant = f.at(1, 3);
    f.put(bull, HexCell{10, 1});
    BattleProbe(*f.battle).selectedUnit(0, bull);
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.until([&] { return bull->dead; }, 100));
    ASSERT_TRUE(f.until([&] { return f.battle->turnList().size() == 2; }, 40));
    EXPECT_TRUE(f.battle->pendingEnd());
    EXPECT_FALSE(f.battle->battleOver());
    ASSERT_TRUE(f.until([&] { return f.battle->current() != bull; }, 100));
    // Treant and turtle share speed 2; the treant was placed first.
    EXPECT_EQ(f.battle->current(), treant);
}

}  // namespace

}  // namespace ch
