/*
 * Checks the computer player as a maker of orders: BattleAI reads a battle and returns a
 * BattleOrder with a plan, validate judges it and apply carries it out. The first test sets up one
 * situation per kind of decision, hands the turn to a chosen stack and compares the battle before
 * and after deciding. The second feeds in hand-built plans that must be refused. The third writes
 * down the orders of a whole battle as text, then plays a second battle from the same seed and
 * setup with those texts alone and compares the two ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "game/rules/BattleAI.h"
#include "game/rules/BattleNet.h"
#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

// A campaign battle on the open field where the computer's stack has the turn but has not
// decided yet: the test asks BattleAI on the battle as a const view.
struct DecideFixture : BattleFixture {
    DecideFixture(std::map<int, UnitRecord> ally, std::map<int, UnitRecord> enemy) {
        start(setupOf(BattleKind::Campaign, std::move(ally), std::move(enemy), 0));
    }
    // Needs the side as well as the nick, since both armies may field the same kind. A pair that
    // matches no stack gives null, which the placing callbacks do not check.
    UnitPtr find(const std::string& nick, bool ally) const {
        for (auto& u : battle->turnList())
            if (u->nick == nick && u->ally == ally) return u;
        return nullptr;
    }
    // The stack has the turn, with the stacks where the test put them and nothing else on the grid.
    void select(const UnitPtr& who) {
        // The tests place their stacks first and call select afterwards, so this wipes whatever
        // the grid holds by then and routes depend on the stacks alone.
        BattleProbe(*battle).costGridMut().fill(CELL_EMPTY);
        for (auto& u : battle->turnList()) u->went = false;
        // Cleared before the turn is handed over, so that no hook can play the stack before the
        // test has asked for its decision.
        hooks.computer = nullptr;
        BattleProbe(*battle).selectedUnit(0, who);
    }
};

// Returns a copy, which is what lets a test compare the grid from before a decision with the one
// after it.
std::vector<std::vector<int>> gridOf(const BattleView& v) {
    return v.costGrid().columns();
}

}  // namespace

// Each chooser's typical situation gives its kind of order; deciding changes nothing in the
// battle, so a second decision is the same; and the rules let the order through.
TEST(BattleAI, EachChooserDecidesItsOrderOnAConstView) {
    struct Case {
        const char* name;
        std::map<int, UnitRecord> ally, enemy;
        const char* mover;  // the computer's stack (right side) that decides
        std::function<void(DecideFixture&)> place;
        OrderKind kind;
        bool withPath;  // the plan carries the steps of a walk, flight or hop
    };
    // Captures by value and looks the stack up only when called, because the battle does not exist
    // yet while the table of cases is being built.
    auto at = [](const char* nick, bool ally, HexCell c) {
        return [=](DecideFixture& f) { f.put(f.find(nick, ally), c); };
    };
    // Runs a, then b. Nesting it places three stacks, as in both(both(lion, treant), venom).
    auto both = [](auto a, auto b) {
        return [=](DecideFixture& f) {
            a(f);
            b(f);
        };
    };
    // Cells beside each other are picked within one row: a lion on 10,5 touches a venom on 11,5,
    // while a treant on 1,5 is ten columns away. An Act can come with a path or without one: the
    // shot and the heal have none, but the walker's blow expects a path even though it strikes
    // from where it stands.
    const Case cases[] = {
        {"shooter: no enemy beside, it shoots", {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_2", 10)}}, "venom",
         at("lion", true, {2, 5}), OrderKind::Act, false},
        {"shooter with an enemy beside: steps aside toward a far one, walking",
         {{1, stackOf("r1_1", 5)}, {2, stackOf("r1_6", 5)}}, {{1, stackOf("r2_2", 10)}}, "venom",
         both(both(at("lion", true, {10, 5}), at("treant", true, {1, 5})), at("venom", false, {11, 5})),
         OrderKind::Move, true},
        {"priest: heals the wounded friend", {{1, stackOf("r1_1", 5)}},
         {{1, stackOf("r1_5", 10)}, {2, stackOf("r2_1", 10)}}, "cat",
         [](DecideFixture& f) { f.find("snake", false)->setCount(6); }, OrderKind::Act, false},
        {"pumpkin: waves over every foe", {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_6", 10)}}, "pumpkin",
         nullptr, OrderKind::Wave, false},
        {"walker: far enemy, walks toward it", {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_1", 10)}}, "snake",
         at("lion", true, {1, 5}), OrderKind::Move, true},
        {"walker: enemy beside, strikes from where it stands", {{1, stackOf("r1_1", 5)}},
         {{1, stackOf("r2_1", 10)}}, "snake", both(at("lion", true, {10, 5}), at("snake", false, {11, 5})),
         OrderKind::Act, true},
        {"flier: flies beside the enemy and strikes", {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_3", 10)}}, "bat",
         both(at("lion", true, {6, 5}), at("bat", false, {11, 5})), OrderKind::Act, true},
        {"teleporter: hops beside the enemy", {{1, stackOf("r2_1", 5)}}, {{1, stackOf("r1_4", 10)}}, "elephant",
         both(at("snake", true, {7, 5}), at("elephant", false, {11, 5})), OrderKind::Act, true},
        {"teleporter: nothing in reach, stands guard", {{1, stackOf("r2_1", 5)}}, {{1, stackOf("r1_4", 10)}},
         "elephant", both(at("snake", true, {1, 1}), at("elephant", false, {11, 9})), OrderKind::Guard, false},
        {"overlord: calls its minions", {{1, stackOf("r1_6", 50)}}, {{1, stackOf("r3_1", 1)}}, "overlord",
         [](DecideFixture& f) {
             // A source whose first draw summons.
             for (uint64_t seed = 1;; ++seed) {
                 // Tries seeds 1, 2, 3 and so on until the first draw is above 0.3. The draw is
                 // made on a copy, so f.random still has that value ahead of it when the overlord
                 // decides; an extra draw in between would spoil the choice.
                 f.random.reseed(seed);
                 Random ahead = f.random;
                 if (ahead.next() > 0.3) break;
             }
             f.find("overlord", false)->countSummoning = 2;
         },
         OrderKind::Summon, false},
    };
    for (const Case& c : cases) {
        DecideFixture f(c.ally, c.enemy);
        // The pumpkin's case has no callback and keeps the stacks where the battle put them.
        if (c.place) c.place(f);
        const UnitPtr mover = f.find(c.mover, false);
        ASSERT_TRUE(mover) << c.name;
        f.select(mover);
        ASSERT_EQ(f.battle->current(), mover) << c.name;
        // A reference to the live battle, not a snapshot, so the grid, the random source and the
        // speed are copied here before anything is decided.
        const BattleView& view = std::as_const(*f.battle);
        const auto grid = gridOf(view);
        Random ahead = f.random;
        const double speed = mover->speed;

        BattleAI ai(f.paths);
        const BattleOrder order = ai.decide(view);
        // Stops the test before the checks below look inside a plan that is not there.
        ASSERT_TRUE(order.plan) << c.name;
        EXPECT_EQ(order.kind, c.kind) << c.name << ": " << orderText(order);
        EXPECT_EQ(!order.plan->path.empty(), c.withPath) << c.name << ": " << orderText(order);
        EXPECT_EQ(ai.decide(view), order) << c.name;
        EXPECT_EQ(gridOf(view), grid) << c.name;
        // Draws from copies on both sides: equal next values show that deciding took nothing from
        // the source, and f.random itself stays unmoved for apply.
        Random now = f.random;
        EXPECT_EQ(now.next(), Random(ahead).next()) << c.name;
        EXPECT_EQ(mover->speed, speed) << c.name;

        EXPECT_EQ(validate(order, view), std::nullopt) << c.name << ": " << orderText(order);
        EXPECT_EQ(orderFromText(orderText(order)), order) << c.name << ": " << orderText(order);
        // Comes last because it changes the battle, and the checks above need it as it was when
        // the order was decided.
        EXPECT_EQ(apply(order, *f.battle), std::nullopt) << c.name;
    }
}

// The computer's orders are checked like a tap's: a plan for a stack the computer does not
// command, or one its stack cannot carry out, is refused with the reason and changes nothing.
TEST(BattleAI, PlannedOrdersTheRulesRefuse) {
    struct Case {
        const char* name;
        const char* mover;
        bool ally;
        BattleOrder order;
        const char* reason;
    };
    // With the defaults it makes an order that has no target cell and an empty plan, so each case
    // spells out only what should get it refused.
    auto planned = [](OrderKind k, HexCell c = HexCell::none(), ComputerPlan p = {}) {
        return BattleOrder::planned(k, c, std::move(p));
    };
    ComputerPlan skipping;
    // Starts on the snake's own cell 11,5 and goes straight to 9,5, leaving out 10,5.
    skipping.path = {{11, 5}, {9, 5}};
    ComputerPlan slower;
    slower.slowdowns = 4;
    const Case cases[] = {
        {"the player's stack", "lion", true, planned(OrderKind::Defend), "the stack is not the computer's"},
        {"a wave by a walker", "snake", false, planned(OrderKind::Wave), "only the pumpkin strikes every foe"},
        {"a summon by a walker", "snake", false, planned(OrderKind::Summon), "only the overlord calls minions"},
        {"a walk that skips a cell", "snake", false, planned(OrderKind::Move, {9, 5}, skipping),
         "the walk skips a cell"},
        {"slower than 2", "snake", false, planned(OrderKind::Defend, HexCell::none(), slower),
         "the stack cannot slow that much"},
        {"a spell", "snake", false, planned(OrderKind::Cast, {5, 5}), "the computer casts no spells"},
    };
    for (const Case& c : cases) {
        DecideFixture f({{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_1", 10)}});
        // Matches the first step of the skipping path, so that the gap is what gets the walk
        // refused and not a wrong starting cell.
        f.put(f.find("snake", false), HexCell{11, 5});
        const UnitPtr mover = f.find(c.mover, c.ally);
        f.select(mover);
        const double defense = mover->defense;
        EXPECT_EQ(validate(c.order, *f.battle), std::optional<std::string>(c.reason)) << c.name;
        // apply has to give the same reason by itself, so a caller that never asked validate is
        // still refused. The turn and the defense are then compared, as two of the cases are
        // Defend orders.
        EXPECT_EQ(apply(c.order, *f.battle), std::optional<std::string>(c.reason)) << c.name;
        EXPECT_EQ(f.battle->current(), mover) << c.name;
        EXPECT_EQ(mover->defense, defense) << c.name;
    }
}

// The computer's orders say everything: a battle whose orders are read back from their texts,
// with no computer deciding, ends exactly as the battle the computer played.
TEST(BattleAI, ItsOrdersReplayFromTheirTextsWithoutTheComputer) {
    const std::map<int, UnitRecord> left = {{1, stackOf("r1_2", 8)}, {2, stackOf("r1_3", 6)},
                                            {3, stackOf("r1_4", 5)}, {4, stackOf("r1_5", 6)},
                                            {5, stackOf("r1_1", 9)}};
    const std::map<int, UnitRecord> right = {{1, stackOf("r2_2", 8)}, {2, stackOf("r2_3", 7)},
                                             {3, stackOf("r2_6", 5)}, {4, stackOf("r2_1", 9)},
                                             {5, stackOf("r2_4", 6)}};
    // Builds a fresh setup on each call, so both battles begin from equal armies and options.
    auto setup = [&] {
        BattleSetup s = BattleFixture::setupOf(BattleKind::Campaign, left, right, 1);
        s.computerBothSides = true;
        s.optionsDiff = 2;
        s.tutor3Shown = s.tutor6Shown = s.tutor8Shown = true;
        return s;
    };
    struct Played {
        std::string digest;
        int round = 0;
        bool over = false;
    };
    auto play = [&](BattleFixture& f) {
        f.start(setup());
        // Gives up after round 30 or 200000 frames. The result of until is not used; Played.over
        // tells whether the battle truly ended, and the first battle must have.
        f.until([&] { return f.battle->battleOver() || f.battle->round() > 30; }, 200000);
        return Played{BattleNet::digest(*f.battle), f.battle->round(), f.battle->battleOver()};
    };

    std::vector<std::string> texts;
    BattleFixture decided(7);
    decided.hooks.computer = [&](BattleState& b) {
        // Calls with no stack on turn or after the end record nothing. The replay uses the same
        // test, which keeps its texts in step with the turns.
        if (!b.current() || b.battleOver()) return;
        const BattleOrder order = BattleAI(b.pathSearch()).decide(b);
        texts.push_back(orderText(order));
        EXPECT_EQ(apply(order, b), std::nullopt) << texts.back();
    };
    const Played first = play(decided);
    ASSERT_TRUE(first.over);
    ASSERT_GT(texts.size(), 10u);

    size_t next = 0;
    // The seed has to equal the first battle's, since the texts hold the orders but not the random
    // draws made while they are carried out.
    BattleFixture replayed(7);
    replayed.hooks.computer = [&](BattleState& b) {
        if (!b.current() || b.battleOver()) return;
        // A failed ASSERT leaves only this hook, not the test: the stack gets no order and play
        // runs on until its own limits stop it.
        ASSERT_LT(next, texts.size());
        const std::optional<BattleOrder> order = orderFromText(texts[next]);
        ASSERT_TRUE(order) << texts[next];
        EXPECT_EQ(apply(*order, b), std::nullopt) << texts[next];
        ++next;
    };
    const Played second = play(replayed);
    // Texts left over mean the replay asked for fewer orders than were recorded; asking for more
    // already fails inside the hook.
    EXPECT_EQ(next, texts.size());
    EXPECT_EQ(second.round, first.round);
    EXPECT_EQ(second.digest, first.digest);
}

}  // namespace ch
