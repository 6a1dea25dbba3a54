#include <gtest/gtest.h>

#include <set>

#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

std::vector<std::string> cellsOf(const std::vector<UnitPtr>& list) {
    std::vector<std::string> out;
    for (auto& u : list) out.push_back(u->nick + "@" + u->cellID());
    return out;
}

TEST(Placement, SlotsRowsAndTheFirstFiveEnemies) {
    BattleFixture f;
    // The shop's army keyed by slot with a gap at 3; six enemies of which five fit.
    std::map<int, UnitRecord> ally = {
        {1, stackOf("r1_1", 10)}, {2, stackOf("r1_6", 5)}, {4, stackOf("r1_2", 7)}};
    std::map<int, UnitRecord> enemy;
    for (int i = 1; i <= 6; ++i) enemy[i] = stackOf("r2_4", i);
    f.start(BattleFixture::setupOf(BattleKind::Hotseat, ally, enemy));
    EXPECT_EQ(f.at(1, 1)->nick, "lion");
    EXPECT_EQ(f.at(1, 3)->nick, "treant");
    EXPECT_EQ(f.at(1, 5), nullptr);
    EXPECT_EQ(f.at(1, 7)->nick, "bull");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(f.at(11, 2 * k - 1)->count, k) << k;
    EXPECT_EQ(f.battle->turnList().size(), 8u);
    EXPECT_TRUE(f.at(1, 1)->ally);
    EXPECT_FALSE(f.at(11, 1)->ally);
    EXPECT_TRUE(f.at(1, 1)->facingRight());
    EXPECT_FALSE(f.at(11, 1)->facingRight());
    EXPECT_EQ(f.at(1, 7)->findArcher, true);
    EXPECT_EQ(f.at(1, 1)->findArcher, false);
}

TEST(Placement, ABossAlwaysStandsAlone) {
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r3_1", 30)}}, {{1, stackOf("r2_1", 3)}}));
    EXPECT_EQ(f.at(1, 1)->count, 1);
    EXPECT_EQ(f.at(1, 1)->countMax, 1);
}

TEST(Placement, CampaignHeroBonusesGoToTheAlliesOnly) {
    BattleFixture f;
    BattleSetup s =
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_6", 2)}}, {{1, stackOf("r2_6", 2)}});
    s.hero.skillAttack = 2;
    s.hero.userAttack = 3;
    s.hero.skillArmor = 1;
    s.hero.skillHealth = 10;
    std::vector<std::string> seen;
    struct Seen : RecordingHooks {
        std::vector<std::string>* out;
        void unitSeen(const std::string& id) override { out->push_back(id); }
    } hooks;
    hooks.out = &seen;
    f.battle = std::make_unique<BattleState>(
        BattleServices{f.log, f.clock, f.random, f.cosmetic, f.art, f.grid, f.paths}, s, hooks);
    ASSERT_TRUE(f.battle->startBattle());
    const UnitPtr treant = f.at(1, 1);
    EXPECT_EQ(treant->attack, 6 + 5);   // + skill 2 + hero 3
    EXPECT_EQ(treant->defense, 8 + 1);  // + armor skill 1
    EXPECT_EQ(treant->healthMax, 33);   // 30 + ceil(30 x 10 / 100)
    EXPECT_EQ(treant->health, 33);
    const UnitPtr pumpkin = f.at(11, 1);
    EXPECT_EQ(pumpkin->attack, 5);
    EXPECT_EQ(pumpkin->healthMax, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"r1_6", "r2_6"}));
}

TEST(Placement, NoSetUpFightsOneLionAgainstOneSnake) {
    BattleFixture f;
    BattleSetup s = BattleFixture::setupOf(BattleKind::Hotseat, {}, {});
    s.arLevels.clear();
    f.start(s);
    ASSERT_EQ(f.battle->turnList().size(), 2u);
    EXPECT_EQ(f.at(1, 1)->id, "r1_1");
    EXPECT_EQ(f.at(1, 1)->count, 1);
    EXPECT_EQ(f.at(11, 1)->id, "r2_1");
}

TEST(Obstacles, StayInTheMiddleColumnsWithinTheBudget) {
    // Over many seeds: obstacles and crystals only in columns 3..7 and rows 1..8, at most 14
    // together, at most 5 crystals; none in the tutorial, no crystals in mission 1.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        for (int mission : {0, 1, 4}) {
            BattleFixture f(seed);
            f.start(BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}},
                                           {{1, stackOf("r2_1", 1)}}, mission));
            const auto& obs = f.battle->obstacles();
            const auto& crys = f.battle->crystals();
            if (mission == 0) {
                EXPECT_TRUE(obs.empty() && crys.empty() && f.battle->borderDecor().empty()) << seed;
                continue;
            }
            if (mission == 1) {
                EXPECT_TRUE(crys.empty()) << seed;
            }
            EXPECT_LE(obs.size() + crys.size(), 14u) << seed;
            EXPECT_LE(crys.size(), 5u) << seed;
            std::vector<HexCell> cells;
            for (auto& o : obs) {
                cells.push_back(o.cell);
                EXPECT_EQ(f.battle->costGrid().get(o.cell), CELL_BUSY_DECOR);
                EXPECT_EQ(f.battle->cellFrame(o.cell), HEX_BUSY);
            }
            for (auto& c : crys) cells.push_back(c.cell);
            for (HexCell c : cells) {
                EXPECT_GE(c.x, 3) << seed;
                EXPECT_LE(c.x, 7) << seed;
                EXPECT_LE(c.y, 8) << seed;
            }
        }
    }
}

TEST(Obstacles, BorderPicturesBelowTheFieldSkipTheTallFrames) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        for (int background : {2, 3}) {
            BattleFixture f(seed);
            BattleSetup s = BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 1)}},
                                                   {{1, stackOf("r2_1", 1)}});
            s.background = background;
            f.start(s);
            for (auto& d : f.battle->borderDecor()) {
                if (d.cell.y == 11) {
                    EXPECT_TRUE(d.frame != 38 && d.frame != 42) << seed;
                }
                EXPECT_FALSE(d.cell.onField() && d.cell.y != 1) << d.cell.id();
            }
        }
    }
}

TEST(TurnOrder, FastestFirstAndASlowedStackFallsBack) {
    BattleFixture f;
    // bat 7, snake 5, lion 4.
    f.start(BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 5)}},
                                   {{1, stackOf("r2_3", 5)}, {2, stackOf("r2_1", 5)}}));
    EXPECT_EQ(cellsOf(f.battle->turnList()),
              (std::vector<std::string>{"bat@11_1", "snake@11_3", "lion@1_1"}));
    EXPECT_EQ(f.battle->current()->nick, "bat");
    EXPECT_EQ(f.battle->round(), 1);
    // A spell lowers the bat to 3 during its own turn; it defends.
    f.battle->current()->speed = 3;
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    EXPECT_EQ(f.battle->current()->nick, "snake");
    EXPECT_EQ(cellsOf(f.battle->turnList()),
              (std::vector<std::string>{"snake@11_3", "lion@1_1", "bat@11_1"}));
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    EXPECT_EQ(f.battle->current()->nick, "lion");
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    // A new round starts with the first of the list as the last hand-over sorted it; the restore
    // has given the bat its speed back, so it leads from the next hand-over on.
    EXPECT_EQ(f.battle->round(), 2);
    EXPECT_EQ(f.hooks.banners, (std::vector<int>{1, 2}));
    EXPECT_EQ(f.battle->current()->nick, "snake");
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    EXPECT_EQ(f.battle->current()->nick, "bat");
    EXPECT_EQ(f.battle->current()->speed, 7);
    EXPECT_EQ(f.battle->current()->defense, 3);  // the defend bonus is gone with the restore
}

// Among equal speeds the side drawn for the round goes first, each side's stacks in their
// placement order; over the rounds both sides get the first move.
TEST(TurnOrder, EqualSpeedsGoSideBySideAsDrawnEachRound) {
    BattleFixture f;
    // Three stacks of speed 4: two lions by slot, then the gorilla.
    f.start(BattleFixture::setupOf(BattleKind::Hotseat, {{2, stackOf("r1_1", 2)}, {1, stackOf("r1_1", 1)}},
                                   {{1, stackOf("r2_5", 3)}}));
    int leftFirst = 0;
    const int rounds = 40;
    for (int round = 1; round <= rounds; ++round) {
        std::vector<int> counts;
        for (int i = 0; i < 3; ++i) {
            counts.push_back(f.battle->current()->count);
            ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
        }
        const bool left = counts == std::vector<int>{1, 2, 3};
        EXPECT_TRUE(left || counts == (std::vector<int>{3, 1, 2})) << round;
        leftFirst += left;
    }
    EXPECT_GT(leftFirst, rounds / 5);
    EXPECT_LT(leftFirst, rounds - rounds / 5);
}

// The tutorial battle's lessons are written for the player's stack going first.
TEST(TurnOrder, TheTutorialBattleAlwaysStartsWithThePlayersSide) {
    BattleFixture f;
    BattleSetup s = BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}},
                                           {{1, stackOf("r2_5", 3)}}, 0);
    s.optionsAi = false;
    f.start(std::move(s));
    for (int round = 1; round <= 10; ++round) {
        EXPECT_TRUE(f.battle->current()->ally) << round;
        ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
        ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    }
}

TEST(TurnOrder, BlindStacksAreSkippedUntilTheSpellEnds) {
    BattleFixture f;
    f.start(BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 5)}},
                                   {{1, stackOf("r2_3", 5)}, {2, stackOf("r2_1", 5)}}));
    ASSERT_EQ(f.battle->current()->nick, "bat");
    UnitPtr snake = f.at(11, 3);
    snake->blind = true;
    snake->magicRound = 2;  // this round and the next
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    EXPECT_EQ(f.battle->current()->nick, "lion");
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());  // round 2: magicRound 1, still blind
    EXPECT_EQ(f.battle->current()->nick, "bat");
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    EXPECT_EQ(f.battle->current()->nick, "lion");
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());  // round 3: the restore ends the blindness
    EXPECT_EQ(f.battle->round(), 3);
    EXPECT_FALSE(snake->blind);
    EXPECT_EQ(f.battle->current()->nick, "snake");
}

TEST(TurnOrder, PlagueStrikesAtTheStartOfEachTurn) {
    struct Case {
        const char* race;
        int skillMagic;
        int count;
        int want;  // creatures of 10 health left
    };
    // value 10, magic skill 1: ceil(10 + 10) = 20 a turn; the magician: floor(20 x 1.25) = 25.
    const Case cases[] = {{"1", 1, 5, 3}, {"2", 1, 5, 3}, {"1", 0, 5, 4}};
    for (const Case& c : cases) {
        BattleFixture f;
        BattleSetup s = BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 5)}},
                                               {{1, stackOf("r2_3", c.count)}});
        s.plagueValue = 10;
        s.race = c.race;
        s.hero.skillMagic = c.skillMagic;
        f.start(s);
        ASSERT_EQ(f.battle->current()->nick, "bat");
        UnitPtr bat = f.battle->current();
        bat->plague = true;
        bat->magicRound = 3;
        ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
        ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());  // the plagued bat's next turn
        EXPECT_EQ(bat->count, c.want) << c.race << c.skillMagic;
        EXPECT_EQ(f.hooks.count("effect plague 11_1"), 2) << c.race;
    }
    // One that dies of it never acts: the turn passes at once.
    BattleFixture f;
    BattleSetup s =
        BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_3", 1)}});
    s.plagueValue = 10;
    f.start(s);
    UnitPtr bat = f.battle->current();
    bat->plague = true;
    bat->magicRound = 3;
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    ASSERT_TRUE(BattleProbe(*f.battle).clickDefense());
    EXPECT_TRUE(bat->dead);
    EXPECT_EQ(f.battle->current()->nick, "lion");
}

TEST(MoveArea, AWalkerBoxedInAndAFlierOverEverything) {
    BattleFixture f;
    f.start(BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_3", 1)}, {2, stackOf("r1_6", 1)}},
                                   {{1, stackOf("r2_4", 1)}}));
    UnitPtr parrot = f.at(1, 1);
    UnitPtr treant = f.at(1, 3);
    ASSERT_EQ(f.battle->current(), parrot);
    // The treant stands right of the parrot, an obstacle below it: both neighbours of (1, 1).
    f.put(treant, HexCell{2, 1});
    BattleProbe(*f.battle).addObstacle(1, 1, 2);
    parrot->speed = 2;
    BattleProbe(*f.battle).refreshMoveArea();
    // (1, 1), its two neighbours, and the four cells beyond them: (3, 1), (2, 2), (2, 3), (1, 3).
    std::set<std::string> flier;
    for (const HexCell& c : parrot->arPath) flier.insert(c.id());
    EXPECT_EQ(flier, (std::set<std::string>{"1_1", "2_1", "1_2", "3_1", "2_2", "2_3", "1_3"}));
    // The same place for a walker: its own cell only.
    parrot->type = UnitType::Warrior;
    BattleProbe(*f.battle).refreshMoveArea();
    EXPECT_EQ(parrot->arPath, (std::vector<HexCell>{HexCell{1, 1}}));
    EXPECT_EQ(f.battle->cellFrame(HexCell{1, 1}), HEX_MOVE);
}

TEST(MoveArea, CellsComeInTheFloodsOrder) {
    // The own cell, then ring by ring, each cell's neighbours clockwise from the upper left:
    // whoever walks the move area in order (the tutorial's arrow, a player's pick) sees this.
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_3", 1)}}, {{1, stackOf("r2_4", 1)}}));
    UnitPtr parrot = f.battle->current();
    ASSERT_EQ(parrot->type, UnitType::Fly);
    f.put(parrot, HexCell{6, 5});
    parrot->speed = 1;
    BattleProbe(*f.battle).refreshMoveArea();
    const std::vector<HexCell> ring{{6, 5}, {5, 4}, {6, 4}, {7, 5}, {6, 6}, {5, 6}, {5, 5}};
    EXPECT_EQ(parrot->arPath, ring);
    parrot->speed = 2;
    BattleProbe(*f.battle).refreshMoveArea();
    ASSERT_EQ(parrot->arPath.size(), 19u);
    EXPECT_TRUE(std::equal(ring.begin(), ring.end(), parrot->arPath.begin()));
    // The next ring starts from the upper-left neighbour's own upper left (an even row).
    EXPECT_EQ(parrot->arPath[7], (HexCell{5, 3}));
}

TEST(MoveArea, FramesFollowEveryWriteToTheGrid) {
    // A refresh keeps the frames it painted while the grid is unchanged: a write, or a whole
    // grid put in its place, must still show on the next refresh.
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}}, {{1, stackOf("r2_1", 1)}}));
    BattleProbe probe(*f.battle);
    const HexCell taken{6, 4};
    const HexCell other{6, 6};
    probe.refreshMoveArea();
    ASSERT_NE(f.battle->cellFrame(taken), HEX_BUSY);
    probe.costGridMut().set(taken, CELL_BUSY);
    probe.refreshMoveArea();
    EXPECT_EQ(f.battle->cellFrame(taken), HEX_BUSY);
    probe.costGridMut().set(taken, CELL_EMPTY);
    probe.refreshMoveArea();
    EXPECT_NE(f.battle->cellFrame(taken), HEX_BUSY);
    // A copy written as often as the live grid since, but elsewhere, then assigned back.
    CostGrid copy = f.battle->costGrid();
    copy.set(taken, CELL_BUSY);
    probe.costGridMut().set(other, 2);
    probe.refreshMoveArea();
    probe.costGridMut() = copy;
    probe.refreshMoveArea();
    EXPECT_EQ(f.battle->cellFrame(taken), HEX_BUSY);
    EXPECT_NE(f.battle->cellFrame(other), HEX_BUSY);
}

TEST(MoveArea, TheFloodsBitsGrowACellByItsNeighbours) {
    // Every cell, corners and both row parities, against the neighbour table.
    for (int x = 1; x <= MAP_W; ++x) {
        for (int y = 1; y <= MAP_H; ++y) {
            const HexCell c{x, y};
            FieldBits one;
            one.set(c);
            const FieldBits grown = hexGrow(one);
            std::set<std::string> want{c.id()}, got;
            for (const HexCell& n : hexNeighbors(c, MAP_W, MAP_H)) want.insert(n.id());
            for (int gx = 1; gx <= MAP_W; ++gx)
                for (int gy = 1; gy <= MAP_H; ++gy)
                    if (grown.has(HexCell{gx, gy})) got.insert(HexCell{gx, gy}.id());
            EXPECT_EQ(got, want) << c.id();
        }
    }
}

TEST(MoveArea, AMovedStackWithNothingLeftEndsItsTurn) {
    BattleFixture f;
    // The lion walks one cell; no shots and no enemy beside it: the turn ends by itself.
    f.start(
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}}, {{1, stackOf("r2_4", 1)}}));
    UnitPtr lion = f.battle->current();
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{2, 1}));
    ASSERT_TRUE(f.until([&] { return f.battle->current() != lion; }, 100));
    EXPECT_EQ(lion->cellID(), "2_1");
    EXPECT_FALSE(f.battle->pendingEnd());
}

TEST(Walking, FourPixelsAFrameWhateverTheSpeed) {
    struct Case {
        const char* name;
        HexCell to;
        double speed;
        int frames;
    };
    // Along the row 72 pixels: 17 x 4 = 68 is within 5. To the next row (36, 35): steps of (3, 3)
    // rounded, 11 x 3 = 33 leaves (3, 2).
    const Case cases[] = {
        {"along the row", {2, 1}, 4, 17}, {"fast stack", {2, 1}, 9, 17}, {"next row", {1, 2}, 4, 11}};
    for (const Case& c : cases) {
        BattleFixture f;
        f.start(BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}},
                                       {{1, stackOf("r2_4", 1)}}));
        UnitPtr lion = f.battle->current();
        lion->speed = c.speed;
        BattleProbe(*f.battle).refreshMoveArea();
        ASSERT_TRUE(BattleProbe(*f.battle).tapCell(c.to)) << c.name;
        int n = 0;
        while (f.battle->path() && f.battle->path()->path.size() > 1 && n < 100) {
            f.frame();
            ++n;
        }
        EXPECT_EQ(n, c.frames) << c.name;
        const FieldPoint centre = HexaGrid::getCellCenter(c.to);
        EXPECT_EQ(lion->x, centre.x) << c.name;
        EXPECT_EQ(lion->y, centre.y) << c.name;
        EXPECT_EQ(lion->act(), Anim::Run) << c.name;
        f.frame();  // arrival
        EXPECT_EQ(lion->act(), Anim::Stay) << c.name;
        EXPECT_EQ(lion->cellID(), c.to.id()) << c.name;
    }
}

TEST(Walking, TheCellUnderAStackIsTheCellItsPointLiesIn) {
    // On a cell's centre the stack's own cell is taken without working it out from the point:
    // it must be the cell the point lies in, everywhere on the field; off a centre, or with a
    // cell that isn't the point's, the point decides.
    BattleFixture f;
    f.start(BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}}, {{1, stackOf("r2_4", 1)}}));
    ItemUnit& u = *f.battle->current();
    for (int x = 1; x <= MAP_W; ++x) {
        for (int y = 1; y <= MAP_H; ++y) {
            const FieldPoint centre = HexaGrid::getCellCenter(HexCell{x, y});
            u.xPos = x;
            u.yPos = y;
            u.x = centre.x;
            u.y = centre.y;
            EXPECT_EQ(BattleState::pictureCell(u), HexaGrid::getCellByCoords(centre.x, centre.y)) << x << "_" << y;
            EXPECT_EQ(BattleState::pictureCell(u), (HexCell{x, y}));
            u.x = centre.x + 30;  // most of the way to the next cell
            EXPECT_EQ(BattleState::pictureCell(u), HexaGrid::getCellByCoords(u.x, u.y)) << x << "_" << y;
            u.x = centre.x;
            u.xPos = x % MAP_W + 1;  // its own cell elsewhere
            EXPECT_EQ(BattleState::pictureCell(u), (HexCell{x, y}));
        }
    }
    u.xPos = 0;  // beside the field
    u.x = -40;
    EXPECT_FALSE(BattleState::pictureCell(u));
}

TEST(Walking, ACrystalOnTheWayGoesToTheWalker) {
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 1)}}, {{1, stackOf("r2_4", 1)}}));
    UnitPtr lion = f.battle->current();
    // Obstacles and crystals of the tutorial-free placement are none here (mission 0); a crystal
    // at (2, 1) lies on the way to (3, 1).
    BattleProbe(*f.battle).addCrystal(HexCell{2, 1}, CrystalColor::Red);
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{3, 1}));
    ASSERT_TRUE(f.until([&] { return f.battle->current() != lion; }, 200));
    EXPECT_EQ(lion->attack, 5 + 2);
    EXPECT_EQ(lion->crAttack, 2);
    EXPECT_TRUE(f.battle->crystals().empty());
    EXPECT_EQ(f.hooks.count("crystal Red lion"), 1);
}

TEST(Teleport, TpThenStandsOnTheDestinationAndStrikes) {
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_4", 3)}}, {{1, stackOf("r2_4", 30)}}));
    UnitPtr elephant = f.battle->current();
    UnitPtr turtle = f.at(11, 1);
    f.put(turtle, HexCell{5, 1});
    BattleProbe(*f.battle).refreshMoveArea();
    // The turtle is 4 cells away along row 1; a path of 5 cells fits speed 5 + 2.
    ASSERT_TRUE(BattleProbe(*f.battle).tapCell(HexCell{5, 1}));
    EXPECT_EQ(elephant->act(), Anim::Tp);
    EXPECT_EQ(f.hooks.count("sound teleport"), 1);
    ASSERT_TRUE(f.until([&] { return elephant->act() == Anim::Tp2; }, 50));
    // Stands at once on the cell before the target.
    EXPECT_EQ(elephant->cellID(), "4_1");
    ASSERT_TRUE(f.until([&] { return elephant->act() == Anim::Attack; }, 50));
    EXPECT_TRUE(f.battle->attacking());
}

}  // namespace

}  // namespace ch

namespace ch {

namespace {

TEST(TurnOrder, AFieldWhereNothingCanActStopsSelecting) {
    BattleFixture f;
    f.start(
        BattleFixture::setupOf(BattleKind::Hotseat, {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r2_1", 5)}}));
    for (auto& u : f.battle->turnList()) {
        u->blind = true;
        u->magicRound = 100000;
    }
    BattleProbe(*f.battle).nextUnit();
    EXPECT_EQ(f.battle->current(), nullptr);
    EXPECT_TRUE(f.log.contains("Battle: no stack can act any more"));
}

TEST(TurnOrder, ANetworkGameAgainstTheComputerSelectsInItsFirstFrame) {
    BattleFixture f;
    f.start(BattleFixture::setupOf(BattleKind::NetworkComputer, {{1, stackOf("r1_1", 5)}},
                                   {{1, stackOf("r2_4", 5)}}));
    EXPECT_EQ(f.battle->maxTurn(), 2000);
    EXPECT_EQ(f.battle->current(), nullptr);
    EXPECT_EQ(f.battle->round(), 1);
    f.frame();
    ASSERT_NE(f.battle->current(), nullptr);
    EXPECT_EQ(f.battle->current()->nick, "lion");
    // The computer's race-2 stack does not share the player's race: no grey.
    EXPECT_EQ(f.at(11, 1)->sprite.tint, TINT_NONE);
}

TEST(Placement, SameRaceEnemiesAreGreyAgainstTheNetworkComputer) {
    BattleFixture f;
    f.start(BattleFixture::setupOf(BattleKind::NetworkComputer, {{1, stackOf("r1_1", 5)}},
                                   {{1, stackOf("r1_2", 5)}, {2, stackOf("r2_4", 5)}}));
    EXPECT_EQ(f.at(11, 1)->sprite.tint, TINT_GREY);
    EXPECT_EQ(f.at(11, 3)->sprite.tint, TINT_NONE);
    BattleFixture g;
    g.start(
        BattleFixture::setupOf(BattleKind::Campaign, {{1, stackOf("r1_1", 5)}}, {{1, stackOf("r1_2", 5)}}));
    EXPECT_EQ(g.at(11, 1)->sprite.tint, TINT_NONE);
}

}  // namespace

}  // namespace ch
