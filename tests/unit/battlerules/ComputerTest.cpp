#include <gtest/gtest.h>

#include "game/rules/BattleAI.h"
#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

// A campaign battle on the open tutorial field. The computer stays idle until a test has set up
// its position; then decide() selects a computer stack and lets the real computer decide once.
struct ComputerFixture : BattleFixture {
    explicit ComputerFixture(std::map<int, UnitRecord> ally, std::map<int, UnitRecord> enemy,
                             uint64_t seed = 1)
        : BattleFixture(seed) {
        start(setupOf(BattleKind::Campaign, std::move(ally), std::move(enemy), 0));
    }
    // Stacks stand where the test put them and the grid shows only them.
    void decide(const UnitPtr& who) {
        BattleProbe(*battle).costGridMut().fill(CELL_EMPTY);
        for (auto& u : battle->turnList()) u->went = false;
        hooks.computer = [](BattleState& b) { playComputerTurn(b); };
        BattleProbe(*battle).selectedUnit(0, who);
    }
    // The stack of the given side and nick.
    UnitPtr find(const std::string& nick, bool ally) const {
        for (auto& u : battle->turnList())
            if (u->nick == nick && u->ally == ally) return u;
        return nullptr;
    }
};

UnitRecord asType(UnitRecord r, const std::string& type, int arrow, double speed) {
    r.type = type;
    r.arrow = arrow;
    r.speed = speed;
    return r;
}

// Which of the player's stacks a computer shooter aims at, with no enemy next to it. The list
// runs fastest first, so "the slowest" is the last of a kind.
TEST(ComputerShooter, PicksItsTargetByKind) {
    struct Case {
        const char* name;
        UnitRecord shooter;
        std::map<int, UnitRecord> foes;
        const char* expected;  // nick of the stack shot at
    };
    const UnitRecord archer = stackOf("r2_2", 10);
    const UnitRecord mage = asType(stackOf("r2_2", 10), "mage", 5, 4);
    const UnitRecord priest = stackOf("r1_5", 10);
    const UnitRecord fastMage = asType(stackOf("r1_6", 5), "mage", 3, 5);
    const Case cases[] = {
        {"archer: the priest with shots first",
         archer,
         {{1, stackOf("r1_1", 5)}, {2, stackOf("r1_2", 5)}, {3, stackOf("r1_5", 5)}, {4, stackOf("r1_3", 5)}},
         "cat"},
        {"archer: a priest without shots is no shooter", archer,
         [] {
             UnitRecord cat = stackOf("r1_5", 5);
             cat.arrow = 0;
             return std::map<int, UnitRecord>{{1, stackOf("r1_1", 5)}, {2, cat}, {3, stackOf("r1_2", 5)}};
         }(),
         "bull"},
        {"archer: a mage is an ordinary shooter, the slowest shooter wins",
         archer,
         {{1, fastMage}, {2, stackOf("r1_2", 5)}, {3, stackOf("r1_1", 5)}},
         "bull"},
        {"mage: the enemy mage first", mage, {{1, fastMage}, {2, stackOf("r1_2", 5)}}, "treant"},
        {"no shooter: the slowest flier",
         archer,
         {{1, stackOf("r1_1", 5)}, {2, stackOf("r1_3", 5)}, {3, stackOf("r1_6", 5)}},
         "parrot"},
        {"neither: the slowest", archer, {{1, stackOf("r1_1", 5)}, {2, stackOf("r1_6", 5)}}, "treant"},
        {"priest without a wounded friend: the slowest with shots",
         priest,
         {{1, stackOf("r1_2", 5)}, {2, stackOf("r1_1", 5)}},
         "bull"},
    };
    for (const Case& c : cases) {
        ComputerFixture f(c.foes, {{1, c.shooter}, {2, stackOf("r2_4", 5)}});
        UnitPtr me = f.find(c.shooter.nick, false);
        ASSERT_TRUE(me) << c.name;
        f.decide(me);
        UnitPtr aimed = f.battle->unitAt(f.battle->targetCell());
        ASSERT_TRUE(aimed) << c.name;
        EXPECT_EQ(aimed->nick, c.expected) << c.name;
        EXPECT_TRUE(aimed->ally) << c.name;
        EXPECT_TRUE(me->shoot) << c.name;
        EXPECT_FALSE(f.battle->path()) << c.name;
        // The next frame fires and spends a shot.
        const int shots = me->arrow;
        f.frame();
        EXPECT_EQ(me->arrow, shots - 1) << c.name;
    }
}

TEST(ComputerShooter, APriestHealsTheFriendThatLacksMostEvenBesideAnEnemy) {
    ComputerFixture f({{1, stackOf("r1_1", 5)}},
                      {{1, stackOf("r1_5", 10)}, {2, stackOf("r2_1", 10)}, {3, stackOf("r2_5", 10)}});
    UnitPtr cat = f.find("cat", false), snake = f.find("snake", false), gorilla = f.find("gorrila", false);
    UnitPtr lion = f.find("lion", true);
    f.put(lion, HexCell{10, 3});  // next to the priest at (11, 3)
    ASSERT_EQ(BattleState::cellOf(*cat), (HexCell{11, 1}));
    f.put(cat, HexCell{11, 3});
    f.put(snake, HexCell{11, 7});
    f.put(gorilla, HexCell{11, 1});
    snake->setCount(8);
    gorilla->setCount(7);
    gorilla->health = 5;
    cat->health = 1;  // wounded too, but lacks no creature
    const int before = (gorilla->count - 1) * gorilla->healthMax + gorilla->health;
    f.decide(cat);
    EXPECT_EQ(f.battle->targetCell(), BattleState::cellOf(*gorilla));
    EXPECT_TRUE(cat->shoot);
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 100));
    EXPECT_GT((gorilla->count - 1) * gorilla->healthMax + gorilla->health, before);
    EXPECT_EQ(cat->arrow, 3);
}

TEST(ComputerShooter, APumpkinWavesWithoutSpendingAShot) {
    ComputerFixture f({{1, stackOf("r1_1", 5)}, {2, stackOf("r1_6", 5)}}, {{1, stackOf("r2_6", 10)}});
    UnitPtr pumpkin = f.find("pumpkin", false);
    f.decide(pumpkin);
    EXPECT_EQ(pumpkin->act(), Anim::Attack);
    EXPECT_TRUE(f.battle->attacking());
    ASSERT_TRUE(f.until([&] { return f.battle->pendingEnd(); }, 100));
    EXPECT_TRUE(BattleState::isWounded(f.find("lion", true).get()));
    EXPECT_TRUE(BattleState::isWounded(f.find("treant", true).get()));
    EXPECT_EQ(pumpkin->arrow, 3);
}

// A walker of speed 4 reaches a target whose path has at most 6 cells; farther it walks 4 cells.
TEST(ComputerWalker, StrikesInReachAndWalksTowardTheFarOnes) {
    struct Case {
        HexCell foe;
        size_t cellsWalked;  // path cells after the start
        bool strikes;
    };
    for (const Case& c : {Case{{3, 5}, 4, false}, Case{{6, 5}, 4, true}, Case{{10, 5}, 0, true}}) {
        ComputerFixture f({{1, stackOf("r1_6", 5)}}, {{1, stackOf("r2_5", 5)}});
        UnitPtr gorilla = f.find("gorrila", false), treant = f.find("treant", true);
        f.put(gorilla, HexCell{11, 5});
        f.put(treant, c.foe);
        f.decide(gorilla);
        ASSERT_TRUE(f.battle->path()) << c.foe.id();
        EXPECT_EQ(f.battle->path()->path.size(), c.cellsWalked + 1) << c.foe.id();
        EXPECT_EQ(bool(f.battle->targetCell()), c.strikes) << c.foe.id();
        ASSERT_TRUE(f.until([&] { return f.battle->current() != gorilla || f.battle->attacking(); }, 400));
        EXPECT_EQ(f.battle->attacking(), c.strikes) << c.foe.id();
        if (!c.strikes) {
            EXPECT_EQ(BattleState::cellOf(*gorilla), (HexCell{7, 5}));
            EXPECT_NE(f.battle->current(), gorilla);
        }
    }
}

TEST(ComputerWalker, OfTwoAtTheSameLengthGoesForTheEarlierInTheList) {
    ComputerFixture f({{1, stackOf("r1_1", 5)}, {2, stackOf("r1_6", 5)}}, {{1, stackOf("r2_5", 5)}});
    UnitPtr gorilla = f.find("gorrila", false);
    f.put(gorilla, HexCell{6, 5});
    f.put(f.find("treant", true), HexCell{4, 5});
    f.put(f.find("lion", true), HexCell{8, 5});  // the lion is faster: earlier in the list
    f.decide(gorilla);
    EXPECT_EQ(f.battle->targetCell(), (HexCell{8, 5}));
}

TEST(ComputerWalker, WithNoReachableEnemyDefends) {
    ComputerFixture f({{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_5", 5)}});
    UnitPtr gorilla = f.find("gorrila", false), lion = f.find("lion", true);
    f.put(lion, HexCell{1, 1});
    // The lion sits in the corner, walled in by obstacles.
    BattleProbe(*f.battle).addObstacle(1, 2, 1);
    BattleProbe(*f.battle).addObstacle(1, 1, 2);
    const double defense = gorilla->defense;
    f.decide(gorilla);
    EXPECT_EQ(gorilla->defense, defense + 2);
    EXPECT_NE(f.battle->current(), gorilla);
}

TEST(ComputerTeleporter, OutOfReachItShieldsAndWaits) {
    ComputerFixture f({{1, stackOf("r1_6", 5)}}, {{1, stackOf("r1_4", 5)}});
    UnitPtr elephant = f.find("elephant", false);
    f.put(elephant, HexCell{11, 9});
    f.put(f.find("treant", true), HexCell{1, 1});
    const double defense = elephant->defense;
    f.decide(elephant);
    EXPECT_EQ(elephant->defense, defense + 2);
    EXPECT_EQ(f.hooks.count("effect shield 11_9"), 1);
    EXPECT_FALSE(f.battle->path());
    EXPECT_FALSE(f.battle->targetCell());
    EXPECT_TRUE(f.battle->pendingEnd());
    ASSERT_TRUE(f.until([&] { return f.battle->current() != elephant; }, 200));
    EXPECT_EQ(BattleState::cellOf(*elephant), (HexCell{11, 9}));
}

TEST(ComputerTeleporter, InReachItHopsBesideItsTargetAndStrikes) {
    ComputerFixture f({{1, stackOf("r1_6", 50)}}, {{1, stackOf("r1_4", 5)}});
    UnitPtr elephant = f.find("elephant", false), treant = f.find("treant", true);
    f.put(elephant, HexCell{11, 5});
    f.put(treant, HexCell{8, 5});
    f.decide(elephant);
    ASSERT_TRUE(f.battle->path());
    EXPECT_EQ(f.battle->path()->path.size(), 2u);
    EXPECT_EQ(elephant->act(), Anim::Tp);
    ASSERT_TRUE(f.until([&] { return f.battle->attacking(); }, 200));
    bool beside = false;
    for (const HexCell& n : hexNeighbors(HexCell{8, 5}, MAP_W, MAP_H))
        beside |= BattleState::cellOf(*elephant) == n;
    EXPECT_TRUE(beside) << elephant->cellID();
}

TEST(ComputerFlier, FliesOverTheFieldBesideItsTarget) {
    ComputerFixture f({{1, stackOf("r1_6", 50)}}, {{1, stackOf("r2_3", 5)}, {2, stackOf("r2_4", 5)}});
    UnitPtr bat = f.find("bat", false), treant = f.find("treant", true);
    f.put(bat, HexCell{11, 5});
    f.put(f.find("turtle", false), HexCell{10, 5});  // a friend in the way is flown over
    f.put(treant, HexCell{7, 5});
    f.decide(bat);
    ASSERT_TRUE(f.battle->path());
    EXPECT_EQ(f.battle->targetCell(), (HexCell{7, 5}));
    EXPECT_EQ(bat->act(), Anim::Run);
    ASSERT_TRUE(f.until([&] { return f.battle->attacking(); }, 400));
    bool beside = false;
    for (const HexCell& n : hexNeighbors(HexCell{7, 5}, MAP_W, MAP_H))
        beside |= BattleState::cellOf(*bat) == n;
    EXPECT_TRUE(beside) << bat->cellID();
}

// Whom a flier or a teleporter goes for among several foes. The foes run lion, treant, turtle
// in the list (fastest first); a flier takes the shortest path, the earlier on a tie; a
// teleporter the first with shots, else the last it can reach.
TEST(ComputerTargets, FliersAndTeleportersPickAmongSeveralFoes) {
    struct Foe {
        HexCell cell;
        int arrow = 0;
    };
    struct Case {
        const char* name;
        const char* mover;  // the computer's stack
        Foe lion, treant, turtle;
        HexCell want;
    };
    const Case cases[] = {
        {"teleporter: none with shots, the last", "r1_4", {{8, 3}}, {{8, 5}}, {{8, 7}}, {8, 7}},
        {"teleporter: the one with shots", "r1_4", {{8, 3}}, {{8, 5}, 6}, {{8, 7}}, {8, 5}},
        {"teleporter: the first of two with shots", "r1_4", {{8, 3}, 6}, {{8, 5}}, {{8, 7}, 6}, {8, 3}},
        {"teleporter: a far one last in the list", "r1_4", {{8, 3}}, {{8, 5}}, {{5, 5}}, {5, 5}},
        {"flier: the nearest, later in the list", "r2_3", {{4, 5}}, {{6, 5}}, {{8, 5}}, {8, 5}},
        {"flier: of two as near, the earlier", "r2_3", {{4, 5}}, {{8, 3}}, {{8, 7}}, {8, 3}},
        {"flier: the nearest, first in the list", "r2_3", {{8, 4}}, {{5, 5}}, {{4, 5}}, {8, 4}},
    };
    for (const Case& c : cases) {
        auto foe = [](const char* id, const Foe& f, double speed) {
            return asType(stackOf(id, 5), f.arrow > 0 ? "archer" : "warrior", f.arrow, speed);
        };
        ComputerFixture f({{1, foe("r1_1", c.lion, 5)}, {2, foe("r1_6", c.treant, 4)}, {3, foe("r2_4", c.turtle, 3)}},
                          {{1, stackOf(c.mover, 5)}});
        UnitPtr mover = f.find(c.mover[1] == '1' ? "elephant" : "bat", false);
        ASSERT_TRUE(mover) << c.name;
        f.put(mover, HexCell{11, 5});
        f.put(f.find("lion", true), c.lion.cell);
        f.put(f.find("treant", true), c.treant.cell);
        f.put(f.find("turtle", true), c.turtle.cell);
        f.decide(mover);
        EXPECT_EQ(f.battle->targetCell(), c.want) << c.name;
    }
}

// A path search that always leads its walk onto the cell of the mover's friend (once it is set).
struct OntoAFriend : HexaPath {
    using HexaPath::HexaPath;
    using HexaPath::createPath;
    HexCell friendCell;
    int searches = 0;
    PathResult createPath(const CostGrid& grid, HexCell start, HexCell goal) override {
        ++searches;
        PathResult r = HexaPath::createPath(grid, start, goal);
        if (!friendCell || !r.found() || start == goal) return r;
        r.path = {start, friendCell, goal};
        return r;
    }
};

// A treant against a snake and a turtle, whose path searches go through the given search.
void treantAgainstSnakeAndTurtle(BattleFixture& f, HexaPath& paths, BattleKind kind) {
    f.battle = std::make_unique<BattleState>(
        BattleServices{f.log, f.clock, f.random, f.cosmetic, f.art, f.grid, paths},
        BattleFixture::setupOf(kind, {{1, stackOf("r1_6", 5)}},
                               {{1, stackOf("r2_1", 5)}, {2, stackOf("r2_4", 5)}}),
        f.hooks);
}

TEST(ComputerWalker, AWalkEndingOnAFriendTriesSlowerThenDefends) {
    struct Case {
        double speed;
        int decisions;  // path searches: one per try
    };
    for (const Case& c : {Case{5, 4}, Case{2, 1}}) {
        BattleFixture f;
        OntoAFriend paths(f.log);
        treantAgainstSnakeAndTurtle(f, paths, BattleKind::Campaign);
        ASSERT_TRUE(f.battle->startBattle());
        UnitPtr snake = f.at(11, 1), turtle = f.at(11, 3), treant = f.at(1, 1);
        f.put(treant, HexCell{9, 1});
        paths.friendCell = BattleState::cellOf(*turtle);
        snake->speed = c.speed;
        const double defense = snake->defense;
        paths.searches = 0;
        BattleProbe(*f.battle).costGridMut().fill(CELL_EMPTY);
        f.hooks.computer = [](BattleState& b) { playComputerTurn(b); };
        BattleProbe(*f.battle).selectedUnit(0, snake);
        EXPECT_EQ(paths.searches, c.decisions) << c.speed;
        EXPECT_EQ(snake->speed, 2) << c.speed;
        EXPECT_EQ(snake->defense, defense + 2) << c.speed;
        EXPECT_NE(f.battle->current(), snake) << c.speed;
        EXPECT_EQ(BattleState::cellOf(*snake), (HexCell{11, 1}));
        // A new round gives the speed back.
        f.hooks.computer = nullptr;
        BattleProbe(*f.battle).newRound();
        EXPECT_EQ(snake->speed, 5);
    }
}

// Against the computer online, a turn that ends without a blow (a walk toward a far enemy, or a
// defend called after a walk had started) passes a second after it ends, not at the turn timer.
TEST(ComputerNetwork, ATurnWithoutABlowPassesSoonAfterItEnds) {
    struct Case {
        const char* name;
        bool ontoAFriend;
        double speed;
        HexCell foe;
    };
    for (const Case& c : {Case{"a walk toward a far enemy", false, 5, {1, 1}},
                          Case{"a walk onto a friend at speed 2 defends", true, 2, {9, 1}}}) {
        BattleFixture f;
        OntoAFriend paths(f.log);
        treantAgainstSnakeAndTurtle(f, paths, BattleKind::NetworkComputer);
        ASSERT_TRUE(f.battle->startBattle()) << c.name;
        UnitPtr snake = f.at(11, 1), turtle = f.at(11, 3), treant = f.at(1, 1);
        ASSERT_TRUE(snake && turtle && treant) << c.name;
        f.put(treant, c.foe);
        if (c.ontoAFriend) paths.friendCell = BattleState::cellOf(*turtle);
        snake->speed = c.speed;
        f.hooks.computer = [](BattleState& b) { playComputerTurn(b); };
        f.frame();
        ASSERT_EQ(f.battle->current(), snake) << c.name;
        const int64_t start = f.clock.now();
        // At most 3 s of thinking, the walk, and the second before the turn passes.
        ASSERT_TRUE(f.until([&] { return f.battle->current() != snake; }, 600)) << c.name;
        EXPECT_LT(f.clock.now() - start, 10000) << c.name;
        EXPECT_FALSE(f.battle->moving()) << c.name;
    }
}

TEST(ComputerOverlord, SummonsWithChanceSevenInTenAtMostThreeTimes) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        int summons = 0;
        ComputerFixture f({{1, stackOf("r1_6", 50)}}, {{1, stackOf("r3_1", 1)}}, seed);
        UnitPtr overlord = f.find("overlord", false);
        for (int turn = 0; turn < 6; ++turn) {
            Random predict = f.random;
            const bool expected = predict.next() > 0.3 && overlord->countSummoning > 0;
            const int left = overlord->countSummoning;
            overlord->setAct(Anim::Stay);
            f.decide(overlord);
            EXPECT_EQ(overlord->act() == Anim::Summoning, expected) << seed << " turn " << turn;
            EXPECT_EQ(overlord->countSummoning, left - (expected ? 1 : 0));
            summons += expected;
            BattleProbe(*f.battle).nextUnit();
        }
        EXPECT_LE(summons, 3) << seed;
        EXPECT_EQ(overlord->countSummoning, 3 - summons) << seed;
    }
}

// A blocked archer: an enemy next to it. Where the others stand decides whether it walks.
TEST(ComputerShooter, ABlockedArcherWalksOnlyTowardAFarEnemy) {
    struct Case {
        const char* name;
        HexCell lion;  // the faster enemy, earlier in the list
        size_t walk;   // path cells of its walk; 0: no walk, it strikes the treant in melee
    };
    const Case cases[] = {
        {"all near, the last one beside it: no walk", {8, 5}, 0},
        {"the first more than 5 cells away: 3 steps toward it", {2, 5}, 4},
    };
    for (const Case& c : cases) {
        ComputerFixture f({{1, stackOf("r1_1", 5)}, {2, stackOf("r1_6", 5)}}, {{1, stackOf("r2_2", 5)}});
        UnitPtr venom = f.find("venom", false);
        f.put(venom, HexCell{11, 5});
        f.put(f.find("treant", true), HexCell{10, 5});
        f.put(f.find("lion", true), c.lion);
        f.decide(venom);
        ASSERT_TRUE(f.battle->path()) << c.name;
        if (c.walk == 0) {
            EXPECT_FALSE(venom->findArcher) << c.name;
            EXPECT_EQ(f.battle->path()->path.size(), 1u) << c.name;
            EXPECT_EQ(f.battle->targetCell(), (HexCell{10, 5})) << c.name;
        } else {
            EXPECT_EQ(f.battle->path()->path.size(), c.walk) << c.name;
            EXPECT_FALSE(f.battle->targetCell()) << c.name;
            EXPECT_NE(venom->act(), Anim::Run) << c.name;
            // On arrival it decides again from there: no enemy beside it now, so it shoots.
            ASSERT_TRUE(f.until([&] { return !f.battle->path(); }, 400)) << c.name;
            EXPECT_FALSE(venom->findArcher) << c.name;
            EXPECT_TRUE(venom->shoot) << c.name;
            EXPECT_TRUE(f.battle->targetCell()) << c.name;
        }
    }
}

// Computer against computer: two stacks walled in that can only defend. Each frame starts a
// round at most; nothing nests, and the battle never ends by itself.
TEST(ComputerChain, StacksThatOnlyDefendNeverNest) {
    BattleFixture f;
    ComputerHooks computer;
    BattleSetup s =
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_1", 5)}}, 0);
    s.computerBothSides = true;
    f.battle = std::make_unique<BattleState>(
        BattleServices{f.log, f.clock, f.random, f.cosmetic, f.art, f.grid, f.paths}, s, computer);
    // Walls before the first selection: the lion in the top left corner, the snake in the top right.
    f.grid.init(MAP_W, MAP_H);
    for (HexCell c : {HexCell{2, 1}, HexCell{1, 2}, HexCell{10, 1}, HexCell{10, 2}, HexCell{11, 2}})
        BattleProbe(*f.battle).addObstacle(1, c.x, c.y);
    ASSERT_TRUE(f.battle->startBattle());
    for (int i = 0; i < 2000; ++i) {
        const int before = f.battle->round();
        f.frame();
        ASSERT_LE(f.battle->round() - before, 2) << "frame " << i;
    }
    EXPECT_GT(f.battle->round(), 1000);
    EXPECT_FALSE(f.battle->battleOver());
}

// The player's last stack is dying while the computer defends at once: the rounds that follow
// until it has fallen must not nest either.
TEST(ComputerChain, ADefendWhileTheLastFoeIsDyingEndsTheBattle) {
    ComputerFixture f({{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_1", 5)}, {2, stackOf("r2_4", 5)}});
    f.hooks.computer = [](BattleState& b) { playComputerTurn(b); };
    UnitPtr lion = f.find("lion", true);
    lion->setCount(0);
    BattleProbe(*f.battle).killUnit(*lion);
    BattleProbe(*f.battle).nextUnit();
    ASSERT_TRUE(f.until([&] { return f.battle->battleOver(); }, 200));
    ASSERT_TRUE(f.hooks.ended);
    EXPECT_FALSE(f.hooks.ended->win);
}

}  // namespace

}  // namespace ch
