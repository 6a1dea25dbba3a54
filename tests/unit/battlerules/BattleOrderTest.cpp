/*
 * Checks the text form of orders, the reasons for refusing them, and that validate and apply give
 * the same verdict. Both return an empty optional for an accepted order and the reason otherwise;
 * validate only asks, while apply also carries the order out. The field tests therefore call
 * validate first and build a fresh battle for each case, since an applied order would change the
 * next one's starting point.
 */
#include <gtest/gtest.h>

#include "game/rules/BattleOrder.h"
#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

// One player commands both sides on an empty field (no obstacles, no computer).
struct OrderField : BattleFixture {
    OrderField() {
        BattleSetup s = setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 5)}, {2, stackOf("r1_6", 5)}},
                                {{1, stackOf("r2_4", 5)}}, 0);
        s.optionsAi = false;
        start(std::move(s));
        // Puts an obstacle at (2, 1), right beside the lion at (1, 1), for the refused move in the
        // table below.
        BattleProbe(*battle).addObstacle(1, 2, 1);
        // start() selected the lion before the obstacle stood there, so its move area has to be
        // worked out again.
        BattleProbe(*battle).refreshMoveArea();
    }
};

TEST(BattleOrders, EachRefusalSaysWhyAndChangesNothing) {
    struct Case {
        const char* name;
        BattleOrder order;
        // A part of the expected message, not all of it; the test searches for it.
        const char* reason;
    };
    const Case cases[] = {
        {"a move off the field", BattleOrder::move({0, 3}), "not on the field"},
        {"a move onto its own cell", BattleOrder::move({1, 1}), "stands there"},
        {"a move onto an obstacle", BattleOrder::move({2, 1}), "obstacle"},
        {"a move onto a friend", BattleOrder::move({1, 3}), "a stack stands there"},
        {"a move beyond the move area", BattleOrder::move({9, 5}), "out of reach"},
        {"an act on its own cell", BattleOrder::act({1, 1}), "its own cell"},
        {"an act on an empty cell", BattleOrder::act({5, 5}), "no stack"},
        {"an act on a friend", BattleOrder::act({1, 3}), "a friend"},
        {"a cast with no spell armed", BattleOrder::cast({5, 5}), "no spell is armed"},
        {"the end-turn button outside a duel", BattleOrder::endTurn(), "only an online duel"},
    };
    for (const Case& c : cases) {
        OrderField f;
        const UnitPtr lion = f.battle->current();
        const std::optional<std::string> why = validate(c.order, *f.battle);
        // Must stop the test when there is no reason, because the next line reads the optional's
        // content.
        ASSERT_TRUE(why) << c.name;
        EXPECT_NE(why->find(c.reason), std::string::npos) << c.name << ": " << *why;
        EXPECT_EQ(apply(c.order, *f.battle), why) << c.name;
        // Together with the next check this shows that apply refused before touching anything: no
        // move or blow began and the turn did not pass.
        EXPECT_FALSE(lion->went || lion->actAttack || f.battle->moving() || f.battle->attacking()) << c.name;
        EXPECT_EQ(f.battle->current(), lion) << c.name;
    }
}

TEST(BattleOrders, NotWhilePausedNorWhileTheStackActs) {
    OrderField f;
    f.battle->setPause(true);
    EXPECT_EQ(validate(BattleOrder::move({2, 2}), *f.battle), "the battle is paused");
    EXPECT_EQ(validate(BattleOrder::defend(), *f.battle), "the battle is paused");
    f.battle->setPause(false);
    EXPECT_EQ(validate(BattleOrder::move({2, 2}), *f.battle), "the battle is paused");  // the window's delay
    // Five frames are 80 ms, enough for the delay after a pause to run out.
    f.frames(5);
    ASSERT_EQ(apply(BattleOrder::move({2, 2}), *f.battle), std::nullopt);
    // The move is under way as soon as apply returns, with no frame in between, so a second order
    // is refused at once.
    EXPECT_TRUE(f.battle->moving());
    EXPECT_EQ(validate(BattleOrder::move({3, 3}), *f.battle), "the stack is acting");
    EXPECT_EQ(validate(BattleOrder::defend(), *f.battle), "the stack is acting");
}

// The check and the rules that carry an order out must agree on every cell of the field: a tap
// validate lets through starts something, and one it refuses starts nothing.
TEST(BattleOrders, TheCheckAgreesWithTheTapOnEveryCell) {
    // Runs one cell past the field on each side, so that taps outside it are compared too.
    for (int x = 0; x <= MAP_W + 1; ++x)
        for (int y = 0; y <= MAP_H + 1; ++y) {
            OrderField f;
            // Brings the turtle from the far edge to near the lion, so that the sweep meets an
            // enemy close by as well as empty cells, a friend and the obstacle.
            f.put(f.at(11, 1), HexCell{4, 2});
            BattleProbe(*f.battle).refreshMoveArea();
            const HexCell cell{x, y};
            const BattleOrder order = tapOrder(*f.battle, cell);
            const bool allowed = !validate(order, *f.battle);
            const bool applied = !apply(order, *f.battle);
            // A tap can show up as a walk, as a blow, or as a target that is set while the action
            // itself waits for a later frame.
            const bool started = f.battle->moving() || f.battle->attacking() || f.battle->targetCell();
            EXPECT_EQ(allowed, started) << orderText(order);
            EXPECT_EQ(applied, started) << orderText(order);
        }
}

TEST(BattleOrders, TheDefendOrderEndsTheTurnWithTwoMoreDefense) {
    OrderField f;
    const UnitPtr lion = f.battle->current();
    const double defense = lion->defense;
    ASSERT_EQ(apply(BattleOrder::defend(), *f.battle), std::nullopt);
    EXPECT_EQ(lion->defense, defense + 2);
    // The turn has passed inside apply itself; no frame was run.
    EXPECT_NE(f.battle->current(), lion);
}

TEST(BattleOrders, TextsReadBackAndBadTextsAreNoOrders) {
    const BattleOrder orders[] = {BattleOrder::move({3, 4}), BattleOrder::act({6, 5}),
                                  BattleOrder::act({6, 5}, {5, 5}), BattleOrder::defend(),
                                  BattleOrder::cast({11, 9}), BattleOrder::endTurn()};
    for (const BattleOrder& o : orders) EXPECT_EQ(orderFromText(orderText(o)), o) << orderText(o);
    // Each text breaks one thing: a missing or surplus part, a trailing blank, a wrong word or
    // separator, or a cell outside the field such as 12_1, one column past 11.
    for (const char* bad : {"", "move", "move 12_1", "move 3_4 ", "act 6_5 from", "act 6_5 to 5_5", "defend 1_1",
                            "cast -1_2", "jump 3_3", "move 3-4"})
        EXPECT_EQ(orderFromText(bad), std::nullopt) << bad;
}

TEST(BattleOrders, TheSpellBooksPriceRule) {
    struct Case {
        double price, mana;
        bool castable;
    };
    // Mana equal to the price is enough, 4.9 for a price of 5 is not, and a price of zero or less
    // is refused however much mana there is.
    const Case cases[] = {{5, 5, true}, {5, 4.9, false}, {0, 10, false}, {-1, 10, false}, {1, 100, true}};
    for (const Case& c : cases)
        EXPECT_EQ(!spellPriceRefusal(c.price, c.mana), c.castable) << c.price << " of " << c.mana;
}

}  // namespace

}  // namespace ch
