#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/rules/BattleAI.h"
#include "game/rules/BattleState.h"
#include "game/rules/GameData.h"
#include "tools/arena/Arena.h"

namespace ch {

namespace {

struct ArenaFixture : ::testing::Test {
    Log log;
    arena::World world;
    void SetUp() override {
        log.setEcho(false);
        // A failed ASSERT here ends SetUp before an empty result is dereferenced, and gtest then
        // skips the test body, so the tests can use world.data unchecked.
        std::string error;
        world.data = arena::loadData(std::string(CROWNHEX_SOURCE_DIR) + "/data/data.xml", log, &error);
        ASSERT_TRUE(world.data) << error;
        world.resDir = CROWNHEX_RES_DIR;
        auto pair = arena::armiesFrom(*world.data, arena::DEFAULT_ARMIES, &error);
        ASSERT_TRUE(pair) << error;
        world.armies = *pair;
    }
};

TEST_F(ArenaFixture, TheSameSeedGivesTheSameOutcomes) {
    const arena::Summary a = arena::run(world, 12, 40, 1);
    const arena::Summary b = arena::run(world, 12, 40, 3);  // threads change nothing
    EXPECT_EQ(a.outcomes, b.outcomes);
    EXPECT_EQ(a.leftWins + a.rightWins + a.draws, 12);
    const arena::Summary other = arena::run(world, 12, 41, 1);
    EXPECT_NE(a.outcomes, other.outcomes);
    for (const arena::Outcome& o : a.outcomes) EXPECT_GT(o.frames, 0);
}

TEST_F(ArenaFixture, ABattleStillGoingAtTheRoundCapIsADraw) {
    // The default armies need more than two rounds: cut there, the battle counts as a draw.
    world.roundCap = 2;
    const arena::Outcome o = arena::play(world, 5);
    EXPECT_EQ(o.winner, arena::Winner::Draw);
    // The round count ends one past the cap: cap 2 gives 3.
    EXPECT_EQ(o.rounds, 3);
}

// Passing the quiet frames at once plays the battle a window plays frame by frame: the same
// end, on the same frame, with every stack where and as it was.
TEST_F(ArenaFixture, QuietFramesPassAsTheirStepsWould) {
    struct Case {
        const char* name;
        const char* armies;
        int mission = 1;
    };
    const Case cases[] = {
        {"the default armies", arena::DEFAULT_ARMIES},
        {"fliers and shooters", "r1_3,12; r1_2,10; r1_5,6|r2_3,12; r2_2,10; r2_5,6"},
        {"the overlord's minions", "r3_1,1; r3_2,10|r1_1,20; r1_4,6"},
        {"the pumpkin's wave against throwers", "r2_6,4; r2_4,10|r1_6,10; r1_2,12; r2_2,10"},
        // Past the first mission crystals lie on the field: walkers take them on the way.
        {"walkers on a field with crystals", "r1_1,20; r1_6,8; r1_1,20|r2_1,20; r2_4,10; r2_1,20", 4},
    };
    for (const Case& c : cases) {
        std::string error;
        auto pair = arena::armiesFrom(*world.data, c.armies, &error);
        ASSERT_TRUE(pair) << c.name << ": " << error;
        world.armies = *pair;
        world.missionNumber = c.mission;
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            world.everyFrame = true;
            const arena::Outcome stepped = arena::play(world, seed);
            world.everyFrame = false;
            const arena::Outcome passed = arena::play(world, seed);
            EXPECT_EQ(passed, stepped) << c.name << " seed " << seed << "\n"
                                       << passed.digest << "\n" << stepped.digest;
            EXPECT_GT(stepped.frames, 0) << c.name;
        }
    }
}

// What a window draws of a battle between two frames: every stack's place, picture, frame and
// drawing order, and the thrown weapon.
struct Picture {
    bool weapon = false;
    double weaponX = 0, weaponY = 0, weaponTurn = 0;
    std::vector<std::array<double, 8>> stacks;
    friend bool operator==(const Picture&, const Picture&) = default;
};

Picture pictureOf(const BattleState& b) {
    Picture p;
    p.weapon = b.weapon().visible;
    if (p.weapon) {
        p.weaponX = b.weapon().x;
        p.weaponY = b.weapon().y;
        p.weaponTurn = b.weapon().rotation;
    }
    for (const UnitPtr& u : b.turnList())
        p.stacks.push_back({u->x, u->y, double(u->sprite.anim.frame()), u->sprite.x, u->sprite.y,
                            u->sprite.xScale, double(u->count), u->depth});
    return p;
}

// The pictures between the frames a battle is stepped or passed in, from its first decision on.
std::vector<Picture> picturesOf(const arena::World& world, uint64_t seed) {
    struct Watcher : ComputerHooks {
        BattleState* battle = nullptr;
        void computerTurn(BattleState& b) override {
            battle = &b;
            ComputerHooks::computerTurn(b);
        }
    } hooks;
    std::vector<Picture> out;
    arena::playWith(world, seed, nullptr, hooks, [&] {
        if (hooks.battle) out.push_back(pictureOf(*hooks.battle));
        return false;
    });
    return out;
}

// Where quiet frames were passed at once, the window's frame after them shows what the frame
// stepped to there shows: sprites' frames, walkers and a weapon in flight included.
TEST_F(ArenaFixture, QuietFramesShowWhatTheirStepsShow) {
    const char* cases[] = {
        arena::DEFAULT_ARMIES,
        // Throws from one column at targets in other rows: flights that start alike.
        "r1_2,10; r1_2,10; r1_5,4; r1_2,10; r1_2,10|r2_2,10; r2_2,10; r3_2,10; r2_2,10; r2_2,10",
        "r3_1,1; r3_2,10|r1_1,20; r1_4,6",
    };
    for (const char* armies : cases) {
        std::string error;
        auto pair = arena::armiesFrom(*world.data, armies, &error);
        ASSERT_TRUE(pair) << armies << ": " << error;
        world.armies = *pair;
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            world.everyFrame = true;
            const std::vector<Picture> stepped = picturesOf(world, seed);
            world.everyFrame = false;
            const std::vector<Picture> passed = picturesOf(world, seed);
            ASSERT_LT(passed.size(), stepped.size()) << armies << " seed " << seed;
            size_t at = 0;
            for (size_t i = 0; i < passed.size(); ++i) {
                while (at < stepped.size() && !(stepped[at] == passed[i])) ++at;
                ASSERT_LT(at, stepped.size()) << armies << " seed " << seed << ": picture " << i << " of "
                                              << passed.size() << " was never stepped to";
            }
        }
    }
}

TEST_F(ArenaFixture, ArmyStringsNameKnownUnitsOnBothSides) {
    struct Case {
        const char* text;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"r1_1,5; r1_2,3|r2_1,4", true, ""},
        {"r1_1,5|r9_9,3", false, "unknown unit \"r9_9\""},
        {"r1_1,5", false, "LEFT|RIGHT"},
        {"|r2_1,4", false, "has no stack"},
        // Read in part by the game's forgiving rule, refused whole here.
        {"r1_1,200;r1_2,150|r2_1,5", false, "not read whole"},
        {"r1_1,x|r2_1,5", false, "bad count"},
        {"r1_1,5,7|r2_1,5", false, "not read whole"},
        {"r1_1,1; r1_1,1; r1_1,1; r1_1,1; r1_1,1; r1_1,1|r2_1,5", false, "at most 5"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto pair = arena::armiesFrom(*world.data, c.text, &error);
        EXPECT_EQ(pair.has_value(), c.ok) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
    std::string error;
    const auto left = arena::armiesFrom(*world.data, "r1_1,7; r1_3|r2_1,1", &error);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->ally.at(1).count, 7);
    EXPECT_EQ(left->ally.size(), 2u);
}

}  // namespace

}  // namespace ch
