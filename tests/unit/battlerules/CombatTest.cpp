/*
 * Plays single fights through the real rules and checks their outcome and timing: blows and
 * retaliation, shots, healing, death, summoning and the wait before a turn passes. A typical test
 * places stacks with put, taps a cell through BattleProbe, runs frames until a condition holds,
 * and then reads the stacks and the recorded hook calls. Turn order comes from the units' speeds,
 * so the choice of units decides who may be tapped when. Tests without the computer let one side's
 * taps follow the other's.
 */
#include <gtest/gtest.h>

#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

// A campaign battle without the computer opponent and without obstacles (the tutorial field):
// one player commands both sides, so every stack acts through the same taps.
struct DuelFixture : BattleFixture {
    explicit DuelFixture(std::map<int, UnitRecord> ally, std::map<int, UnitRecord> enemy, uint64_t seed = 1)
        : BattleFixture(seed) {
        BattleSetup s = setupOf(BattleKind::Campaign, std::move(ally), std::move(enemy), 0);
        // With the computer off, enemy stacks wait for a tap like the player's own.
        s.optionsAi = false;
        start(std::move(s));
    }
    // A stack stays current for a while after its action, with its end pending, so being current
    // alone does not mean it can act. The default limit of 400 frames is 6.4 seconds of battle
    // time.
    bool waitFor(const UnitPtr& u, int limit = 400) {
        return until([&] { return battle->current() == u && !battle->pendingEnd(); }, limit);
    }
};

TEST(Retaliation, OncePerRoundAndRefilledAtTheNext) {
    // Speeds 5, 4 and 2 fix the order: snake, gorilla, turtle. Both attackers stand beside the
    // turtle, so each can strike without walking.
    DuelFixture f({{1, stackOf("r2_1", 40)}, {2, stackOf("r2_5", 40)}}, {{1, stackOf("r2_4", 50)}});
    UnitPtr snake = f.at(1, 1), gorilla = f.at(1, 3), turtle = f.at(11, 1);
    f.put(snake, HexCell{10, 1});
    f.put(gorilla, HexCell{10, 2});
    ASSERT_EQ(f.battle->current(), snake);

    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.waitFor(gorilla));
    // The turtle had one retaliation for the round and has spent it on the snake.
    EXPECT_EQ(turtle->countCounterAttack, 0);
    EXPECT_TRUE(BattleState::isWounded(snake.get()));
    EXPECT_TRUE(snake->went && snake->actAttack);

    // The second blow of the round draws nothing.
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.waitFor(turtle));
    // With the turtle's counter at 0 the gorilla's blow goes unanswered, so the gorilla is still
    // whole.
    EXPECT_FALSE(BattleState::isWounded(gorilla.get()));

    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());  // the turtle
    // The turtle is the last of the three to act, so its defence closes the round at once and the
    // new round refills its counter to 1.
    ASSERT_EQ(f.battle->round(), 2);
    EXPECT_EQ(turtle->countCounterAttack, 1);
    ASSERT_EQ(f.battle->current(), snake);
    // Health of the whole stack: all creatures but the top one are full. 40 untouched snakes of 10
    // would give 39 x 10 + 10 = 400. The snake is wounded already, so isWounded could not show a
    // second loss.
    const int snakeBefore = (snake->count - 1) * snake->healthMax + snake->health;
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.waitFor(gorilla));
    EXPECT_EQ(turtle->countCounterAttack, 0);
    EXPECT_LT((snake->count - 1) * snake->healthMax + snake->health, snakeBefore);
}

TEST(Retaliation, NeverAfterALionsBlow) {
    DuelFixture f({{1, stackOf("r1_1", 40)}}, {{1, stackOf("r2_4", 50)}});
    UnitPtr lion = f.at(1, 1), turtle = f.at(11, 1);
    f.put(lion, HexCell{10, 1});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.waitFor(turtle));
    EXPECT_TRUE(BattleState::isWounded(turtle.get()));
    // The turtle was hurt yet still holds its retaliation, so the lion's blow did not use it up;
    // it never triggered it.
    EXPECT_EQ(turtle->countCounterAttack, 1);
    EXPECT_FALSE(BattleState::isWounded(lion.get()));
}

TEST(Shot, ThrownWeaponLeavesAtThe19thUpdateAndDrawsNoRetaliation) {
    DuelFixture f({{1, stackOf("r1_2", 10)}}, {{1, stackOf("r2_4", 50)}});
    UnitPtr bull = f.at(1, 1), turtle = f.at(11, 1);
    ASSERT_EQ(f.battle->current(), bull);
    ASSERT_TRUE(bull->shoot);
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    // The tap only sets the shot up; the shot is spent in the next frame.
    EXPECT_EQ(bull->arrow, 5);  // the frame loop fires
    f.frame();
    EXPECT_EQ(bull->arrow, 4);
    EXPECT_EQ(bull->act(), Anim::Attack);
    EXPECT_TRUE(bull->went);
    // Starts at 1 because the frame that fired has already been run above.
    int frames = 1;
    // The cap of 100 keeps a weapon that never leaves from hanging the test.
    while (!f.battle->weaponInFlight() && frames < 100) {
        f.frame();
        ++frames;
    }
    // Fired on frame 1 with throw 20; each update counts one down; it flies when 1 is left.
    EXPECT_EQ(frames, 19);
    EXPECT_EQ(f.battle->weapon().picture, "weaponBull");
    EXPECT_TRUE(f.battle->weapon().visible);
    EXPECT_FALSE(BattleState::isWounded(turtle.get()));
    // The blow lands when the 300 ms attack ends (19 frames of 16 ms), wherever the weapon is.
    f.frame();
    EXPECT_TRUE(BattleState::isWounded(turtle.get()));
    // The turn's end is already pending although the weapon is still in the air: the blow and the
    // flight run independently.
    EXPECT_TRUE(f.battle->pendingEnd());
    EXPECT_EQ(turtle->countCounterAttack, 1);
    EXPECT_FALSE(BattleState::isWounded(bull.get()));
    // The weapon flies on at 30 pixels a frame until it is close to the turtle.
    ASSERT_TRUE(f.until([&] { return !f.battle->weaponInFlight(); }, 60));
    EXPECT_FALSE(f.battle->weapon().visible);
    // The suffix is the delay handed to playSound, 300 ms, as long as the attack animation.
    EXPECT_EQ(f.hooks.count("sound hit_bull +300"), 1);
}

TEST(Shot, AnArcherWithAnEnemyBesideItStrikesInMelee) {
    DuelFixture f({{1, stackOf("r1_2", 40)}}, {{1, stackOf("r2_4", 20)}});
    UnitPtr bull = f.at(1, 1), turtle = f.at(11, 1);
    f.put(bull, HexCell{10, 1});
    // put alone would leave the bull's shoot flag as it was at the start, when no enemy stood
    // near; selecting it again works the flag out anew.
    BattleProbe(*f.battle).selectedUnit(0, bull);  // selection sees the neighbour
    ASSERT_FALSE(bull->shoot);
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.waitFor(turtle));
    // No shot was spent, and the turtle answered as it would any melee blow.
    EXPECT_EQ(bull->arrow, 5);
    EXPECT_EQ(turtle->countCounterAttack, 0);
    EXPECT_TRUE(BattleState::isWounded(bull.get()));
}

TEST(Shot, AfterAMoveThePlayerStillShootsOnce) {
    DuelFixture f({{1, stackOf("r1_2", 10)}}, {{1, stackOf("r2_4", 50)}});
    UnitPtr bull = f.at(1, 1), turtle = f.at(11, 1);
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{2, 1}));
    // Waits for the walk to finish rather than for another stack, because the bull keeps its turn
    // after moving.
    ASSERT_TRUE(f.until([&] { return bull->went && !f.battle->moving(); }, 100));
    ASSERT_TRUE(bull->shoot);
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    f.frame();
    EXPECT_EQ(bull->arrow, 4);
    ASSERT_TRUE(f.waitFor(turtle));
    // Still 4 once the turtle is up, so the turn after the walk held exactly one shot.
    EXPECT_EQ(bull->arrow, 4);
    EXPECT_TRUE(BattleState::isWounded(turtle.get()));
}

TEST(Death, AKilledStackFallsOnceAndLeavesWhenItsFallEnds) {
    // The turtle is there to keep the enemy side alive, so that the snake's death does not end the
    // battle.
    DuelFixture f({{1, stackOf("r1_1", 50)}}, {{1, stackOf("r2_1", 1)}, {2, stackOf("r2_4", 5)}});
    UnitPtr lion = f.at(1, 1), snake = f.at(11, 1);
    // The snake (speed 5) acts first; it defends and the lion kills it from beside it.
    ASSERT_EQ(f.battle->current(), snake);
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    f.put(lion, HexCell{10, 1});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.until([&] { return snake->count == 0; }, 100));
    EXPECT_TRUE(snake->dead);
    EXPECT_EQ(snake->act(), Anim::Die);
    // The cell is free as soon as the stack dies, even though the falling stack is still listed.
    EXPECT_EQ(f.battle->costGrid().get(HexCell{11, 1}), CELL_EMPTY);
    // Either death sound may be chosen, so the two counts are added: exactly one sound must have
    // been played.
    EXPECT_EQ(f.hooks.count("sound death_1") + f.hooks.count("sound death_2"), 1);
    EXPECT_EQ(f.battle->turnList().size(), 3u);  // still on the field while it falls
    // The DIE animation lasts 300 ms, which is 19 frames, so 30 are enough for the stack to leave
    // the list.
    ASSERT_TRUE(f.until([&] { return f.battle->turnList().size() == 2; }, 30));
    EXPECT_EQ(f.hooks.count("removed snake 11_1"), 1);
    EXPECT_FALSE(BattleState::isWounded(lion.get()));  // the dead never strike back
    EXPECT_FALSE(f.battle->battleOver());
}

TEST(MageBlow, HitsTheEnemiesAroundItsTargetButOnlyTheTargetStrikesBack) {
    // Built by hand because no unit in the table suits the case. Damage from 2 to 2 leaves nothing
    // to the roll, no shots means it must strike in melee, and speed 5 puts it ahead of the
    // turtles.
    UnitRecord mage = unitType("r9_1", "snake", "mage", 5, 10, 5, 5, "2", "2");
    mage.count = 10;
    DuelFixture f({{1, mage}}, {{1, stackOf("r2_4", 50)},
                                {2, stackOf("r2_4", 50)},
                                {3, stackOf("r2_4", 50)},
                                {4, stackOf("r2_4", 50)}});
    UnitPtr m = f.at(1, 1);
    // Target (6, 5); the others on three of its neighbours, the mage on a fourth.
    f.put(m, HexCell{5, 5});
    f.put(f.at(11, 1), HexCell{6, 5});
    f.put(f.at(11, 3), HexCell{6, 4});
    f.put(f.at(11, 5), HexCell{7, 5});
    f.put(f.at(11, 7), HexCell{6, 6});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{6, 5}));
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 200));
    for (const char* cell : {"6_5", "6_4", "7_5", "6_6"}) {
        int blows = 0;
        // A match starts with "number -", a loss, and ends with the cell. Taking three characters
        // works because all four cells here have one-digit coordinates.
        for (const auto& c : f.hooks.calls)
            blows += c.rfind("number -", 0) == 0 && c.size() > 4 && c.substr(c.size() - 3) == cell;
        EXPECT_EQ(blows, 1) << cell;
    }
    // The tapped turtle spent its retaliation, while a neighbour hit by the same blow keeps its
    // own.
    EXPECT_EQ(f.battle->unitAt(HexCell{6, 5})->countCounterAttack, 0);
    EXPECT_EQ(f.battle->unitAt(HexCell{6, 4})->countCounterAttack, 1);
    EXPECT_TRUE(BattleState::isWounded(m.get()));
    EXPECT_EQ(f.battle->battleLog().size(), 5u);  // four blows and the retaliation
}

TEST(Heal, APriestHealsAWoundedFriendWithAShot) {
    DuelFixture f({{1, stackOf("r1_1", 10)}, {2, stackOf("r1_5", 10)}}, {{1, stackOf("r2_4", 5)}});
    UnitPtr lion = f.at(1, 1), cat = f.at(1, 3);
    ASSERT_EQ(f.battle->current(), lion);
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    ASSERT_EQ(f.battle->current(), cat);
    // An unhurt friend is never treated.
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(HexCell{1, 1}));
    // Four of the ten lions are now missing, which makes the stack fit to be healed; the same tap
    // was refused a moment ago.
    lion->setCount(6);
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{1, 1}));
    f.frame();
    EXPECT_EQ(cat->act(), Anim::Heal);
    EXPECT_EQ(cat->arrow, 3);
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 60));
    // Healing uses up a shot but sends no weapon flying.
    EXPECT_FALSE(f.battle->weaponInFlight());
    // The healing brings fallen creatures back, not just the top one's health.
    EXPECT_GT(lion->count, 6);
    EXPECT_EQ(f.hooks.count("effect healing 1_1"), 1);
    EXPECT_EQ(f.hooks.count("sound spell_healing"), 1);
    EXPECT_EQ(lion->countCounterAttack, 1);  // a healed friend never strikes back
}

TEST(Wave, ThePumpkinHitsEveryFoeButTheOverlordAlike) {
    DuelFixture f({{1, stackOf("r2_6", 10)}},
                  {{1, stackOf("r2_4", 50)}, {2, stackOf("r2_4", 50)}, {3, stackOf("r3_1", 1)}});
    UnitPtr pumpkin = f.at(1, 1);
    // The overlord (speed 4) leads; it defends.
    ASSERT_EQ(f.battle->current()->nick, "overlord");
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    ASSERT_EQ(f.battle->current(), pumpkin);
    // Tapping one turtle is enough to start the wave; the other one is never named.
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 60));
    std::vector<std::string> numbers;
    for (const auto& c : f.hooks.calls)
        if (c.rfind("number", 0) == 0) numbers.push_back(c);
    ASSERT_EQ(numbers.size(), 2u);
    // One roll for all: the same number over both turtles, nothing over the overlord.
    EXPECT_EQ(numbers[0].substr(0, numbers[0].size() - 4), numbers[1].substr(0, numbers[1].size() - 4));
    EXPECT_EQ(f.at(11, 5)->health, f.at(11, 5)->healthMax);
    EXPECT_EQ(f.at(11, 1)->countCounterAttack, 1);
    EXPECT_GT(f.hooks.counters["dmg_magic"], 0);
    // Uses count() rather than [], which would create the entry it is meant to find missing.
    EXPECT_EQ(f.hooks.counters.count("dmg_enemy_physic"), 0u);
}

TEST(Summon, MinionsByDifficultyOnAFreeCell) {
    struct Case {
        int diff, count;
    };
    // 15 at difficulty 2, ceil(15 x 1.4) = 21 above, ceil(15 x 0.75) = 12 below.
    const Case cases[] = {{1, 12}, {2, 15}, {3, 21}};
    for (const Case& c : cases) {
        // The free cell is drawn at random, so each difficulty is tried with 20 seeds to meet many
        // different draws.
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            BattleFixture f(seed);
            BattleSetup s = BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 3)}},
                                                   {{1, stackOf("r3_1", 1)}}, 4);
            s.optionsDiff = c.diff;
            f.start(s);
            const size_t before = f.battle->turnList().size();
            // Noted before the summoning, because the minion's own cell must not be among them.
            std::vector<HexCell> taken;
            for (auto& u : f.battle->turnList()) taken.push_back(BattleState::cellOf(*u));
            for (auto& o : f.battle->obstacles()) taken.push_back(o.cell);
            BattleProbe(*f.battle).summonMinions();
            ASSERT_EQ(f.battle->turnList().size(), before + 1);
            // A summoned stack is appended, so it is the last in the turn list.
            const UnitPtr m = f.battle->turnList().back();
            EXPECT_EQ(m->id, "r3_2");
            EXPECT_EQ(m->count, c.count);
            EXPECT_EQ(m->countMax, c.count);
            EXPECT_FALSE(m->ally);
            EXPECT_FALSE(m->facingRight());
            EXPECT_EQ(m->act(), Anim::Born);
            for (HexCell t : taken) EXPECT_FALSE(t == BattleState::cellOf(*m)) << seed;
        }
    }
}

TEST(Summon, TheComputersOverlordSummonsWhenItsAnimationEnds) {
    BattleFixture f;
    // Replaces the computer's decision by a fixed one: it only starts the animation, and the rules
    // must do the summoning by themselves.
    f.hooks.computer = [](BattleState& b) { b.current()->setAct(Anim::Summoning); };
    UnitRecord lion = stackOf("r1_1", 3);
    lion.speed = 5;  // faster than the overlord, so it acts first
    f.start(BattleFixture::setupOf(BattleKind::Campaign, {{1, lion}}, {{1, stackOf("r3_1", 1)}}, 4));
    ASSERT_EQ(f.battle->current()->nick, "lion");
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    UnitPtr overlord = f.battle->current();
    ASSERT_EQ(overlord->nick, "overlord");
    // Lion, overlord and the new minions make three. SUMMONING runs 300 ms, 19 frames, well inside
    // the limit of 40.
    ASSERT_TRUE(f.until([&] { return f.battle->turnList().size() == 3; }, 40));
    EXPECT_EQ(overlord->act(), Anim::Stay);
    EXPECT_TRUE(f.battle->pendingEnd());
    EXPECT_EQ(f.battle->turnList().back()->count, 12);  // difficulty 1
}

TEST(PendingEnd, TheTurnPassesMaxTurnAfterTheAction) {
    DuelFixture f({{1, stackOf("r1_1", 40)}}, {{1, stackOf("r2_4", 50)}});
    UnitPtr lion = f.at(1, 1);
    f.put(lion, HexCell{10, 1});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 60));
    // Taken after the frame in which the blow ended, so that frame's time lies before this mark.
    const int64_t set = f.clock.now();
    ASSERT_TRUE(f.until([&] { return f.battle->current() != lion; }, 200));
    // The frame that sets it already counts its 16 ms: 75 frames reach 1200, 74 after that one.
    EXPECT_EQ(f.clock.now() - set, 74 * 16);
}

TEST(PendingEnd, APauseCountsTowardTheWait) {
    DuelFixture f({{1, stackOf("r1_1", 40)}}, {{1, stackOf("r2_4", 50)}});
    UnitPtr lion = f.at(1, 1);
    f.put(lion, HexCell{10, 1});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 60));
    f.battle->setPause(true);
    f.clock.advance(5000);
    f.battle->step();
    // More than enough time has gone by, yet a paused battle does not pass the turn.
    EXPECT_EQ(f.battle->current(), lion);
    f.battle->setPause(false);
    // One frame adds only 16 ms, far short of the 1200 ms wait, so the 5000 ms of the pause must
    // have been counted.
    f.frame();  // the first frame after a long pause hands over
    EXPECT_NE(f.battle->current(), lion);
}

}  // namespace

}  // namespace ch

namespace ch {

namespace {

TEST(Abilities, TheBatDrinksHalfOfWhatItTakes) {
    BattleFixture f;
    BattleSetup s =
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r2_3", 10)}}, {{1, stackOf("r2_4", 3)}});
    s.optionsAi = false;
    f.start(s);
    UnitPtr bat = f.battle->current(), turtle = f.at(11, 1);
    // Leaves room for healing; the lost bats are what the drained health can bring back.
    bat->setCount(6);  // four lost before
    f.put(bat, HexCell{10, 1});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
    ASSERT_TRUE(f.until([&] { return f.battle->battleLog().size() >= 1; }, 60));
    // The turtles (3 x 25) take D; the bat heals floor(min(D, 3 x health after) / 2).
    int dealt = 0, healed = -1;
    for (const auto& c : f.hooks.calls) {
        // The text "number -" is eight characters long, so substr(8) starts at the digits and stoi
        // stops at the blank. The cell is checked so that a loss shown over the bat is not taken
        // for the turtle's.
        if (c.rfind("number -", 0) == 0 && c.find(" 11_1") != std::string::npos && !dealt)
            dealt = std::stoi(c.substr(8));
        if (c.rfind("number +", 0) == 0 && healed < 0) healed = std::stoi(c.substr(8));
    }
    ASSERT_GT(dealt, 0);
    // Integer division does the rounding down. If the turtles take 12, the top one is left with
    // 13, the cap is 3 x 13 = 39, and the bat gains 12 / 2 = 6.
    EXPECT_EQ(healed, std::min(dealt, 3 * turtle->health) / 2);
}

TEST(Abilities, TreantAndSnakeShowTheirMarks) {
    for (const char* id : {"r1_6", "r2_1"}) {
        BattleFixture f;
        BattleSetup s =
            BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf(id, 10)}}, {{1, stackOf("r2_4", 30)}});
        s.optionsAi = false;
        f.start(s);
        // Treant and turtle both have speed 2, so the first case also relies on the player's stack
        // leading on a tie.
        UnitPtr striker = f.battle->current();
        f.put(striker, HexCell{10, 1});
        ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{11, 1}));
        ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 100));
        const std::string mark = striker->nick == "treant" ? "effect treant 11_1" : "effect light 11_1";
        EXPECT_EQ(f.hooks.count(mark), 1) << id;
    }
}

TEST(Restore, ASpellOnASummonedMinionRunsOutToo) {
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 3)}}, {{1, stackOf("r2_1", 3)}}));
    // Here the cell is given, so the minion does not land at random.
    BattleProbe(*f.battle).summonMinions(HexCell{5, 5});
    UnitPtr minion = f.battle->turnList().back();
    ASSERT_EQ(minion->nick, "onhanger");
    minion->blind = true;
    minion->magicRound = 1;
    // The onhanger's own speed is 5, so a 9 that survives the new round shows that nothing was
    // restored.
    minion->speed = 9;  // whatever it carries stays: it has no unit of the armies to go back to
    // With one round of magic left, the spell ends here and its blindness is lifted.
    BattleProbe(*f.battle).newRound();
    EXPECT_FALSE(minion->blind);
    EXPECT_EQ(minion->speed, 9);
}

}  // namespace

}  // namespace ch
