/*
 * Pins down the arithmetic of a battle and its aftermath with exact expected values. Roll,
 * modifier, tally, mission outcome, achievement and picture index are plain functions fed with
 * literal inputs, so no battle runs for them. Damage and healing need a live stack: StackFixture
 * starts a battle, the test sets the target's numbers by hand, and one call through BattleProbe
 * changes them. Those tables build a fresh fixture for each row, because a blow or a heal leaves
 * its mark on the stack, the log and the recorded hooks.
 */
#include <gtest/gtest.h>

#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

TEST(CombatRoll, EndsOfTheRangeComeHalfAsOften) {
    // damage 2..4: 2 + round(r x 2); r < 0.25 rounds to 0, r in [0.25, 0.75) to 1, the rest to 2.
    struct Case {
        const char* name;
        // The draw r is handed in, so the result is fixed by the row. The bounds are doubles
        // because a minimum such as 1.5 is valid input.
        double lo, hi, r;
        int count;
        double want;
    };
    const Case cases[] = {
        {"lowest draw", 2, 4, 0.0, 1, 2},
        {"just below a quarter", 2, 4, 0.2499, 1, 2},
        {"a quarter rounds half up", 2, 4, 0.25, 1, 3},
        {"just below three quarters", 2, 4, 0.7499, 1, 3},
        {"three quarters", 2, 4, 0.75, 1, 4},
        {"times the creatures", 2, 4, 0.5, 10, 30},  // (2 + 1) x 10
        {"minimum rounds up", 1.5, 3, 0.0, 2, 4},    // ceil(1.5) = 2, x 2
        {"no creatures", 2, 4, 0.9, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(combatRoll(c.lo, c.hi, c.r, c.count), c.want) << c.name;
}

// A point of attack in hand adds 5 %, a point of defense takes 2.5 %. 70 against 5 is 65 ahead,
// cut to 60: 100 + 100 x 3 = 400. 40 against 5 is 35, cut to 28: 100 - 70 = 30.
TEST(CombatModified, AttackAndDefenseAdvantagesAreCapped) {
    struct Case {
        const char* name;
        double damage, attack, defense, want;
    };
    // It is the part added or taken that is rounded, not the total. The row 20, 5, 6 tells them
    // apart: 20 - 1 = 19, while 19.5 rounded half up would give 20.
    const Case cases[] = {
        {"equal", 100, 5, 5, 100},
        {"attack +4: +20 %", 100, 9, 5, 120},
        {"attack 70 vs 5: d capped at 60, four times", 100, 70, 5, 400},
        {"defense +4: -10 %", 100, 5, 9, 90},
        {"defense 40 vs 5: d capped at 28, 30 % left", 100, 5, 40, 30},
        {"part added rounds half up", 10, 6, 5, 11},           // 10 x 0.05 = 0.5 -> 1
        {"part taken rounds half up", 20, 5, 6, 19},           // 20 x 0.025 = 0.5 -> 1
        {"small part taken rounds to nothing", 10, 5, 6, 10},  // 0.25 -> 0
    };
    for (const Case& c : cases) EXPECT_EQ(combatModified(c.damage, c.attack, c.defense), c.want) << c.name;
}

// The battle is already running when the constructor returns, so a test can strike or heal the
// target at once.
struct StackFixture : BattleFixture {
    UnitPtr target;
    explicit StackFixture(int count = 3) {
        // Both stacks are turtles of 3 creatures x 10 health; the right one takes the numbers.
        UnitRecord t = unitType("r2_4", "turtle", "warrior", 2, 10, 3, 10, "2", "3");
        // Must be set before start: the count a stack starts with is the ceiling up to which
        // healing revives.
        t.count = count;
        start(setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 1)}}, {{1, t}}));
        target = at(11, 1);
    }
};

// A stack's total is (count - 1) x 10 plus the health of its top creature. After the blow the
// count is the total divided by 10, rounded up, and the remainder is the top creature's health,
// with 0 read as full while creatures are left.
TEST(ApplyDamage, TopCreatureTakesTheBlowFirst) {
    struct Case {
        const char* name;
        int health;  // of the top creature before the blow
        double amount;
        int count, healthAfter;
    };
    const Case cases[] = {
        {"a whole creature", 10, 10, 2, 10},  // 30 - 10 = 20: 2 creatures, top full
        {"one more point", 10, 11, 2, 9},     // 19 = 10 + 9
        {"fractions are dropped", 10, 11.9, 2, 9},
        {"top creature wounded", 4, 5, 2, 9},            // 24 - 5 = 19
        {"wiped out exactly", 10, 30, 0, 0},             // total 0
        {"wiped out with room to spare", 10, 35, 0, 5},  // total -5 modulo 10
    };
    for (const Case& c : cases) {
        StackFixture f;
        f.target->health = c.health;
        BattleProbe(*f.battle).applyDamage(*f.target, c.amount);
        EXPECT_EQ(f.target->count, c.count) << c.name;
        // A fallen stack may keep a health other than 0, as the last row shows, so count is what
        // tells whether it is gone.
        EXPECT_EQ(f.target->health, c.healthAfter) << c.name;
        EXPECT_EQ(f.target->countText(), std::to_string(c.count)) << c.name;
    }
}

TEST(ApplyDamage, LogsTheBlowAndNumbersIt) {
    StackFixture f;
    BattleProbe(*f.battle).applyDamage(*f.target, 21);  // 30 - 21 = 9: one creature left, 2 lost
    ASSERT_EQ(f.battle->battleLog().size(), 1u);
    // The attacker is the current stack before any blow: the lion, faster than the turtle.
    EXPECT_EQ(f.battle->battleLog()[0], "lion deals 21. 2 turtle perish.");
    EXPECT_EQ(f.battle->numDesc(), 1);
    // The floating number carries the damage, the fallen in brackets and the cell as x_y.
    EXPECT_EQ(f.hooks.count("number -21 (2) 11_1"), 1);
    EXPECT_EQ(f.target->act(), Anim::Damage);
    // A hot-seat battle counts no damage to the player's army.
    EXPECT_EQ(f.hooks.counters.count("dmg_ally"), 0u);
}

// 9 points leave 21, still three creatures with the top one at 1, so nobody is named. 10 points
// leave 20, which is two creatures.
TEST(ApplyDamage, TheLogNamesTheFallenOnlyWhenSomeFell) {
    struct Case {
        double amount;
        const char* line;
    };
    // The turtles stand 3 strong at 10 health each: 30 in all.
    for (const Case c : {Case{4, "lion deals 4."}, Case{9, "lion deals 9."}, Case{10, "lion deals 10. 1 turtle perish."},
                         Case{30, "lion deals 30. 3 turtle perish."}}) {
        StackFixture f;
        BattleProbe(*f.battle).applyDamage(*f.target, c.amount);
        ASSERT_FALSE(f.battle->battleLog().empty());
        EXPECT_EQ(f.battle->battleLog().back(), c.line) << c.amount;
    }
}

TEST(ApplyDamage, ImmortalityShowsZero) {
    StackFixture f;
    // The setup is copied, changed and used to start a second battle in the same fixture.
    BattleSetup s = f.battle->setup();
    s.immortality = true;
    f.start(s);
    // Looked up again, because f.target still points to the stack of the first battle.
    UnitPtr t = f.at(11, 1);
    BattleProbe(*f.battle).applyDamage(*t, 25);
    // Without immortality 25 of 30 points would leave one creature.
    EXPECT_EQ(t->count, 3);
    EXPECT_EQ(f.hooks.count("number -0 11_1"), 1);
    // Nobody fell: the line names only the blow.
    EXPECT_EQ(f.battle->battleLog().back(), "lion deals 0.");
}

// One point kills nobody here, so it is the blow itself that wakes the stack. The flag, its rounds
// and the badge have to be cleared together.
TEST(ApplyDamage, ABlindStackWakes) {
    StackFixture f;
    f.target->blind = true;
    f.target->magicRound = 3;
    f.target->icoCount = BADGE_FOE;
    BattleProbe(*f.battle).applyDamage(*f.target, 1);
    EXPECT_FALSE(f.target->blind);
    EXPECT_EQ(f.target->magicRound, 0);
    EXPECT_EQ(f.target->icoCount, BADGE_PLAIN);
}

// 5 creatures with the top at 4 hold 44; plus 25 is 69, so 7 with the top at 9. 7 creatures hold
// 64; plus 25 is 89, cut to 80. The number shown is still the full 25, with the revived in
// brackets.
TEST(ApplyHeal, RevivesWholeCreaturesOnlyAndLosesTheRest) {
    struct Case {
        const char* name;
        int count, health;
        double amount;
        int countAfter, healthAfter;
        const char* number;
    };
    // Stacks of at most 8 creatures of 10 health.
    const Case cases[] = {
        {"25 on 5 of 8 at 4: two back, top at 9", 5, 4, 25, 7, 9, "+25 (2)"},
        {"25 on 7 of 8 at 4: one back, top full", 7, 4, 25, 8, 10, "+25 (1)"},
        {"small heal tops up", 8, 3, 5, 8, 8, "+5"},
        {"heal past the top is lost", 8, 9, 5, 8, 10, "+5"},
    };
    for (const Case& c : cases) {
        StackFixture f(8);
        // The fixture started with 8, so lowering the count afterwards leaves room for creatures
        // to come back.
        f.target->setCount(c.count);
        f.target->health = c.health;
        EXPECT_TRUE(BattleProbe(*f.battle).tryHeal(c.amount, *f.target)) << c.name;
        EXPECT_EQ(f.target->count, c.countAfter) << c.name;
        EXPECT_EQ(f.target->health, c.healthAfter) << c.name;
        EXPECT_EQ(f.hooks.count(std::string("number ") + c.number + " 11_1"), 1) << c.name;
    }
}

TEST(ApplyHeal, AnUnhurtStackIsNotHealed) {
    StackFixture f;
    EXPECT_FALSE(BattleProbe(*f.battle).tryHeal(50, *f.target));
    EXPECT_FALSE(BattleState::isWounded(f.target.get()));
    // Null counts as unhurt, so it can be passed without a check.
    EXPECT_FALSE(BattleState::isWounded(nullptr));
    EXPECT_EQ(f.hooks.count("number +50 11_1"), 0);
}

TEST(ArmyTally, JoinsStacksOfOneUnitAndCountsLosses) {
    // Two snake stacks of 20 and 15 that lose 10 and 15: one entry of 25; unhurt bats lose 0;
    // the venoms are all gone: their whole start count.
    const ArmyTally start =
        joinArmy({stackOf("r2_1", 20), stackOf("r2_1", 15), stackOf("r2_3", 7), stackOf("r2_2", 9)});
    EXPECT_EQ(start.at("r2_1").count, 35);
    EXPECT_EQ(start.at("r2_1").nick, "snake");
    // Two ways of being gone are covered: a snake stack is listed with 0, while the venoms are
    // absent and count as 0.
    const ArmyTally end = joinArmy({stackOf("r2_1", 10), stackOf("r2_1", 0), stackOf("r2_3", 7)});
    const std::vector<TallyEntry> losses = getArmy(start, end);
    // Entries come out in order of unit id, not in the order of the stacks: the venoms were listed
    // after the bats.
    const std::vector<TallyEntry> want = {{"r2_1", "snake", 25}, {"r2_2", "venom", 9}, {"r2_3", "bat", 0}};
    EXPECT_EQ(losses, want);
}

TEST(MissionOutcome, BestDifficultyStays) {
    struct Case {
        const char* name;
        std::optional<int> storedDiff;
        int played;
        bool win;
        int diff;
        bool firstWin;
    };
    const Case cases[] = {
        {"won at 3, again at 1", 3, 1, true, 3, false},
        {"won at 1, again at 3", 1, 3, true, 3, false},
        {"first win", std::nullopt, 2, true, 2, true},
        {"first try lost", std::nullopt, 2, false, 2, false},
    };
    for (const Case& c : cases) {
        MissionRecord stored;
        stored.diff = c.storedDiff;
        // A stored difficulty stands for an earlier win here, which is why the first two rows are
        // no first win. A lost first try still records the difficulty played.
        if (c.storedDiff) stored.win = true;
        const MissionOutcome out = missionOutcome(stored, c.played, c.win);
        EXPECT_EQ(out.record.diff, c.diff) << c.name;
        EXPECT_EQ(out.record.win, c.win) << c.name;
        EXPECT_EQ(out.firstWin, c.firstWin) << c.name;
    }
}

TEST(BattleAchievements, Thresholds) {
    EXPECT_EQ(battleAchievements(0, 0, 0, 0), std::vector<int>{});
    // 1999 and 199 lie one below the amounts that earn 8 and 9 in the next check, so these limits
    // are inclusive.
    EXPECT_EQ(battleAchievements(2000, 4999, 1999, 199), std::vector<int>{5});
    // 15000 physical damage earns 6 and 7 at once.
    EXPECT_EQ(battleAchievements(0, 15000, 2000, 200), (std::vector<int>{6, 7, 8, 9}));
}

// Index 8 is background 2, position 3; its border picture is 38. Valid indices run from 1 to 60,
// and 0 and 61 on either side give frame 0. Frames do not rise with the index: 29 gives 17 but 30
// gives 12.
TEST(DecorFrames, ObstacleAndBorderIndices) {
    struct Case {
        int index, frame;
    };
    // index = 5 x (background - 1) + position, border pictures 30 further.
    const Case cases[] = {{1, 1},   {5, 2},   {8, 7},   {15, 11}, {30, 12}, {29, 17},
                          {31, 31}, {38, 38}, {43, 42}, {60, 48}, {0, 0},   {61, 0}};
    for (const Case& c : cases) EXPECT_EQ(decorFrame(c.index), c.frame) << c.index;
}

}  // namespace

}  // namespace ch
