/*
 * Gives orders to a running battle the way a player would and checks which are taken, where the
 * stack ends up and whose turn it is. tapCell answers at once whether an order was accepted, but
 * the walk and the strike play out over later frames, so the tests step the battle with frames or
 * until before looking at the outcome. A refused order must leave the stack as it was. The last
 * tests follow the hero in command on a hot seat and the tutorial windows, whose pause blocks
 * orders until they are closed.
 */
#include <gtest/gtest.h>

#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

// One player commands both sides on an empty field (no obstacles, no computer).
struct OrdersFixture : BattleFixture {
    // Switching the computer off lets taps command the enemy side too. Mission 0 opens no tutorial
    // window, whose pause would make the battle refuse the first tap.
    OrdersFixture(std::map<int, UnitRecord> ally, std::map<int, UnitRecord> enemy, bool desktop = false) {
        BattleSetup s = setupOf(BattleKind::Campaign, std::move(ally), std::move(enemy), 0);
        s.optionsAi = false;
        s.desktop = desktop;
        start(std::move(s));
    }
};

// Reach counts both ends of the path: speed 3 allows 3 + 2 = 5 cells, from (1, 1) to (5, 1).
TEST(Orders, AMeleeStackReachesSpeedPlusTwoCells) {
    struct Case {
        const char* name;
        HexCell foe;
        bool acts;
    };
    // Speed 3 from (1, 1) along row 1: a foe at (5, 1) makes a path of 5 cells (start and target
    // included), one at (6, 1) a path of 6.
    const Case cases[] = {{"five cells", {5, 1}, true}, {"six cells", {6, 1}, false}};
    for (const Case& c : cases) {
        OrdersFixture f({{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_4", 5)}});
        UnitPtr lion = f.battle->current();
        // Speed is set on the live stack after the start, so the limit must be worked out from its
        // present value when the tap comes.
        lion->speed = 3;
        f.put(f.at(11, 1), c.foe);
        EXPECT_EQ(BattleProbe(*f.battle).tapCell(c.foe), c.acts) << c.name;
        EXPECT_EQ(f.battle->moving(), c.acts) << c.name;
        if (!c.acts) {
            EXPECT_FALSE(lion->went) << c.name;
            EXPECT_EQ(lion->act(), Anim::Stay) << c.name;
            // A refused tap gives no path or target to check.
            continue;
        }
        EXPECT_EQ(f.battle->targetCell(), c.foe) << c.name;
        // The stored path leaves out the target: the lion walks to (4, 1) and strikes (5, 1) from
        // there.
        EXPECT_EQ(f.battle->path()->path.back(), (HexCell{4, 1})) << c.name;
        // The strike begins only when the walk has ended, so the lion's cell is final from here
        // on. The 200 frames bound the wait.
        ASSERT_TRUE(f.until([&] { return f.battle->attacking(); }, 200)) << c.name;
        EXPECT_EQ(lion->cellID(), "4_1") << c.name;
    }
}

TEST(Orders, TapsThatStartNothing) {
    OrdersFixture f({{1, stackOf("r1_1", 5)}, {2, stackOf("r1_6", 5)}}, {{1, stackOf("r2_4", 5)}});
    UnitPtr lion = f.battle->current();
    BattleProbe(*f.battle).addObstacle(1, 2, 1);
    // The obstacle came into a running battle, so the move area has to be built again to take it
    // in.
    BattleProbe(*f.battle).refreshMoveArea();
    struct Case {
        const char* name;
        HexCell cell;
    };
    const Case cases[] = {
        {"off the field", {0, 3}}, {"its own cell", {1, 1}},         {"an obstacle", {2, 1}},
        {"a friend", {1, 3}},      {"beyond the move area", {9, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(BattleProbe(*f.battle).tapCell(c.cell)) << c.name;
        // The rows share one battle, so a tap that left anything started would spoil those after
        // it.
        EXPECT_FALSE(lion->went || lion->actAttack || f.battle->moving()) << c.name;
    }
    // Not while a window has just closed, nor while paused.
    f.battle->setPause(true);
    // The same cell is accepted further down, so this refusal and the next come from the pause and
    // not from the cell.
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(HexCell{2, 2}));
    f.battle->setPause(false);
    // Lifting the pause does not free the field at once: a countdown of 5 frames keeps the tap
    // that closed a window from also giving an order.
    EXPECT_EQ(f.battle->pauseDelay(), 5);
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(HexCell{2, 2}));
    f.frames(5);
    EXPECT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{2, 2}));
    // Nor while it walks.
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(HexCell{3, 3}));
}

TEST(Orders, TheComputersStacksIgnoreThePlayer) {
    BattleFixture f;
    // Unlike OrdersFixture, this setup leaves the computer option alone, so the enemy's snake,
    // which goes first, is not the player's to command.
    f.start(
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_6", 5)}}, {{1, stackOf("r2_1", 5)}}));
    ASSERT_EQ(f.battle->current()->nick, "snake");
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(HexCell{10, 1}));
    EXPECT_FALSE(BattleProbe(*f.battle).clickDefense());
    // The computer is asked for its move once; the refused tap and defense do not ask it again.
    EXPECT_EQ(f.hooks.count("computer 11_1"), 1);
}

TEST(Orders, AWoundedPriestHealsItselfWithAShotEvenBesideAnEnemy) {
    OrdersFixture f({{1, stackOf("r1_5", 10)}}, {{1, stackOf("r2_4", 5)}});
    UnitPtr cat = f.battle->current();
    f.put(f.at(11, 1), HexCell{2, 1});
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(HexCell{1, 1}));  // unhurt: nothing
    // The wound is the only thing that changes between the two taps, so it alone turns the stack's
    // own cell into a valid target.
    cat->health = 3;
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{1, 1}));
    // The tap only accepts the order; the animation is checked after a frame has run.
    f.frame();
    EXPECT_EQ(cat->act(), Anim::Heal);
    EXPECT_EQ(cat->arrow, 3);
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 60));
    EXPECT_EQ(cat->health, cat->healthMax);
}

TEST(Orders, TheDesktopStrikesFromTheMarkedCell) {
    OrdersFixture f({{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_4", 5)}}, true);
    UnitPtr lion = f.battle->current();
    f.put(f.at(11, 1), HexCell{3, 3});
    BattleProbe(*f.battle).refreshMoveArea();
    // The pointer came from below-left: the cell marked beside the turtle is (2, 4), not the
    // (2, 2) the touch rule would take.
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{3, 3}, HexCell{2, 4}));
    EXPECT_EQ(f.battle->path()->path.back(), (HexCell{2, 4}));
    ASSERT_TRUE(f.until([&] { return f.battle->attacking(); }, 200));
    EXPECT_EQ(lion->cellID(), "2_4");
    // A marked cell too far for speed + 1 cells does nothing.
    OrdersFixture g({{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_4", 5)}}, true);
    // Speed 1 allows 2 cells including the start. (2, 4) lies three rows below (1, 1), so any way
    // there takes at least 4.
    g.battle->current()->speed = 1;
    g.put(g.at(11, 1), HexCell{3, 3});
    EXPECT_FALSE(BattleProbe(*g.battle).tapCell(HexCell{3, 3}, HexCell{2, 4}));
}

TEST(Orders, TheCellBeforeTheTargetIsFoundFreeAgain) {
    OrdersFixture f({{1, stackOf("r1_3", 5)}, {2, stackOf("r1_6", 5)}}, {{1, stackOf("r2_4", 5)}});
    UnitPtr parrot = f.battle->current();
    // A flier passes over its friends, so its first path ends on the treant beside the turtle.
    f.put(f.at(1, 3), HexCell{3, 1});
    f.put(f.at(11, 1), HexCell{4, 1});
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{4, 1}));
    // Kept before the walk starts, to compare with the cell the parrot really stops on.
    const HexCell before = f.battle->path()->path.back();
    EXPECT_FALSE(before == (HexCell{3, 1}));
    // Flying over a friend is allowed, landing on one is not, so the battle must have picked
    // another cell beside the target.
    EXPECT_EQ(f.battle->unitAt(before), nullptr);
    ASSERT_TRUE(f.until([&] { return f.battle->attacking(); }, 300));
    EXPECT_EQ(parrot->cellID(), before.id());
}

TEST(Orders, TheWayRoundATakenCellBeforeTheTargetKeepsToTheReach) {
    OrdersFixture f({{1, stackOf("r1_3", 5)}, {2, stackOf("r1_1", 5)}, {3, stackOf("r1_1", 5)},
                     {4, stackOf("r1_1", 5)}, {5, stackOf("r1_1", 5)}},
                    {{1, stackOf("r2_4", 5)}});
    UnitPtr parrot = f.battle->current();
    ASSERT_EQ(parrot->id, "r1_3");
    // The foe five cells along row 1: in reach of a flier of speed 3, over its friends. Friends
    // stand on every cell before it from this side: the ways round them are longer.
    const HexCell foe{5, 1};
    f.put(f.at(11, 1), foe);
    std::vector<UnitPtr> friends;
    // The turn list holds both sides, so the enemy and the parrot itself are filtered out, leaving
    // the four lions.
    for (const UnitPtr& u : f.battle->turnList())
        if (u->ally && u != parrot) friends.push_back(u);
    size_t next = 0;
    // Only neighbours no further right than the foe are filled, which leaves its far side open.
    // The check on next keeps the index inside the list of friends.
    for (const HexCell& n : hexNeighbors(foe, MAP_W, MAP_H))
        if (n.x <= foe.x && next < friends.size()) f.put(friends[next++], n);
    // The straight way of 5 cells would fit speed 3, but it ends on a friend. The limit must be
    // applied again to the longer way that replaces it.
    parrot->speed = 3;
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(foe));
    EXPECT_FALSE(f.battle->moving());
    EXPECT_FALSE(parrot->went);
    // The way round them is ten cells, the target's included: in reach of speed 8.
    parrot->speed = 7;
    EXPECT_FALSE(BattleProbe(*f.battle).tapCell(foe));
    parrot->speed = 8;
    EXPECT_TRUE(BattleProbe(*f.battle).tapCell(foe));
    ASSERT_TRUE(f.battle->path());
    EXPECT_EQ(f.battle->path()->path.size(), 9u);  // it ends on the cell before the target
}

TEST(Orders, HotSeatHeroesFollowTheCurrentSide) {
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_1", 5)}}));
    ASSERT_EQ(f.battle->current()->nick, "snake");
    // Addresses are compared, so it has to be the very hero of that side and not an equal copy.
    EXPECT_EQ(&f.battle->currentHero(), &f.battle->rightHero());
    EXPECT_EQ(f.battle->rightHero().manaMax, 100);
    EXPECT_EQ(f.battle->rightHero().magicRound, 2);
    // Defending hands the turn over within the call: no frame runs before the other hero is
    // checked.
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    EXPECT_EQ(&f.battle->currentHero(), &f.battle->leftHero());
    EXPECT_TRUE(f.battle->leftHero().ally);
    EXPECT_EQ(f.battle->leftHero().manaMax, 40);
}

}  // namespace

}  // namespace ch

namespace ch {

namespace {

// Keeps the flags in the order in which they were reported, so a test can check sequence and
// repeats as well as presence.
struct TutorialHooks : RecordingHooks {
    std::vector<std::string> shown;
    void tutorialShown(const std::string& flag) override { shown.push_back(flag); }
};

// Two things are kept apart: what is shown and what pauses. tutor_3 and tutor_6 open windows that
// hold the battle, while tutor_8 alone, as in the fourth row, leaves it running.
TEST(Tutorials, EachShowsOnceAndTheWindowsHoldThePause) {
    struct Case {
        const char* name;
        int mission;
        double manaMax;
        bool shown3, shown6;
        std::vector<std::string> want;
        bool paused;
    };
    const Case cases[] = {
        {"crystals in mission 2", 2, 0, false, false, {"tutor_3"}, true},
        {"crystals already seen", 2, 0, true, false, {}, false},
        {"defending in mission 3, the book's arrow", 3, 20, false, false, {"tutor_6", "tutor_8"}, true},
        {"defending already seen", 3, 20, false, true, {"tutor_8"}, false},
        {"no arrow in the tutorial battle", 0, 20, false, false, {}, false},
    };
    for (const Case& c : cases) {
        BattleFixture f;
        TutorialHooks hooks;
        BattleSetup s = BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 5)}},
                                               {{1, stackOf("r2_4", 5)}}, c.mission);
        // With 20 mana the book's arrow appears in mission 3 but not in mission 0.
        s.hero.manaMax = c.manaMax;
        s.tutor3Shown = c.shown3;
        s.tutor6Shown = c.shown6;
        // The battle is built by hand here so that it reports to the hooks of this test. The
        // windows open during startBattle, so no frame is needed before the checks.
        f.battle = std::make_unique<BattleState>(
            BattleServices{f.log, f.clock, f.random, f.cosmetic, f.art, f.grid, f.paths}, s, hooks);
        ASSERT_TRUE(f.battle->startBattle()) << c.name;
        EXPECT_EQ(hooks.shown, c.want) << c.name;
        EXPECT_EQ(f.battle->paused(), c.paused) << c.name;
        if (c.mission == 2 && !c.shown3) {
            // The crystal for the lesson is the last one in the list, one row below the lion's
            // starting cell.
            EXPECT_EQ(f.battle->crystals().back().cell, (HexCell{1, 2})) << c.name;
        }
        if (!c.paused) continue;
        // Paused: the frame loop stands still until the window closes.
        const UnitPtr current = f.battle->current();
        EXPECT_FALSE(BattleProbe(*f.battle).tapCell(HexCell{2, 1}));
        f.battle->closeTutorial();
        EXPECT_FALSE(f.battle->paused());
        // Closing the window starts the same 5-frame delay as lifting a pause, so a tap right away
        // would be refused.
        f.frames(5);
        EXPECT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{2, 1})) << c.name;
        // Neither the pause nor the refused tap has cost the lion its turn.
        EXPECT_EQ(f.battle->current(), current);
    }
}

}  // namespace

}  // namespace ch
