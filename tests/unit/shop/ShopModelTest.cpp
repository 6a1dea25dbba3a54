#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/campaign/ShopModel.h"

namespace ch {
namespace {

using nlohmann::json;

json stockOf(int n) {
    json s = json::array();
    for (int i = 0; i < n; ++i) s.push_back({{"count", 0}});
    return s;
}

struct UnlockCase {
    const char* what;
    int types, wins;
    json stock;
    std::vector<bool> unlocked, badge;
};

TEST(ShopUnlock, TypesOpenOneAfterAnotherAsMissionsAreWon) {
    const UnlockCase cases[] = {
        {"new hero, six types", 6, 1, json::array(), {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        // k = 2 with six types: (2 - 1) * 2 = 2 = w, so type 2 is new.
        {"one win after a visit", 6, 2, stockOf(1), {1, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}},
        {"next visit, badge gone", 6, 2, stockOf(2), {1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        // k = 3 with five types: (2 - 1) * 3 = 3 < 4 opens type 2; (3 - 1) * 3 = 6 does not.
        {"five types, w = 4", 5, 4, json::array(), {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
        // A gap in the stock (a null) isn't a stored record: type 2 falls to the later rules.
        {"gap in the stock",
         6,
         1,
         json::array({json{{"count", 1}}, nullptr, json{{"count", 1}}}),
         {1, 0, 1, 0, 0, 0},
         {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto got = unlockTypes(c.types, c.wins, c.stock);
        ASSERT_EQ(got.size(), size_t(c.types)) << c.what;
        for (int i = 0; i < c.types; ++i) {
            EXPECT_EQ(got[size_t(i)].unlocked, c.unlocked[size_t(i)]) << c.what << " type " << i + 1;
            EXPECT_EQ(got[size_t(i)].isNew, c.badge[size_t(i)]) << c.what << " type " << i + 1;
        }
    }
}

TEST(ShopRoom, LeadershipSkillAndHiredStacksSetTheRoomOfEachType) {
    // 250 + floor(250 * 10 / 100) = 275.
    const int L = leadershipWithSkill(250, 10);
    EXPECT_EQ(L, 275);
    EXPECT_EQ(leadershipWithSkill(250, 0), 250);
    EXPECT_EQ(typeRoom(L, 10, 0), 27);
    EXPECT_EQ(typeRoom(L, 10, 20), 7);
    EXPECT_EQ(typeRoom(L, 10, 40), 0);  // never below 0
    EXPECT_EQ(typeRoom(L, 0, 0), 0);    // a type without health is never on offer
}

TEST(ShopRoom, MaxIsWhatTheGoldAndTheRoomAllow) {
    EXPECT_EQ(maxAffordable(100, 15, 27), 6);  // floor(100 / 15)
    EXPECT_EQ(maxAffordable(1000, 15, 27), 27);
    EXPECT_EQ(maxAffordable(10, 15, 27), 0);
    EXPECT_EQ(maxAffordable(-5, 15, 27), 0);
}

TEST(ShopRefund, HalfThePriceRoundedUp) {
    EXPECT_EQ(returnGold(15, 3), 23);  // 22.5 up
    EXPECT_EQ(returnGold(15, 4), 30);
    EXPECT_EQ(returnGold(15, 7), 53);  // 52.5 up
}

TEST(ShopSelection, StepButtonsStayBetweenOneAndMax) {
    ShopSelection s;
    s.select(5);
    EXPECT_EQ(s.count, 5);
    s.plus();
    EXPECT_EQ(s.count, 5);
    for (int i = 0; i < 10; ++i) s.minus();
    EXPECT_EQ(s.count, 1);
    s.select(0);
    s.minus();
    EXPECT_EQ(s.count, 0);
    s.plus();
    EXPECT_EQ(s.count, 0);
}

TEST(ShopSelection, HoldRepeatsFromTheEleventhFrame) {
    ShopSelection s;
    s.select(40);
    s.count = 1;
    StepHold h;
    s.plus();  // the press
    h.press(StepHold::Dir::Up);
    for (int f = 1; f <= 10; ++f)
        if (h.frame()) s.plus();
    EXPECT_EQ(s.count, 2);
    for (int f = 11; f <= 60; ++f)
        if (h.frame()) s.plus();
    EXPECT_EQ(s.count, 40);  // one a frame from frame 11: 2 + 38 by frame 48, then held at max
    h.release();
    EXPECT_FALSE(h.frame());
}

ShopArmy armyOf(std::vector<HiredStack> list) {
    ShopArmy a;
    a.list = std::move(list);
    return a;
}

TEST(ShopArmy, NewStacksTakeTheLowestFreeCell) {
    auto a = armyOf({{"r1_1", "lion", 3, 1}, {"r1_2", "bull", 2, 2}, {"r1_3", "parrot", 1, 4}});
    ASSERT_TRUE(a.add("r1_4", "elephant", 2));
    a.assignCells();
    ASSERT_NE(a.inCell(3), nullptr);
    EXPECT_EQ(a.inCell(3)->nick, "elephant");
    // A purchase of a hired type joins its stack.
    ASSERT_TRUE(a.add("r1_1", "lion", 4));
    EXPECT_EQ(a.inCell(1)->count, 7);
    EXPECT_EQ(a.list.size(), 4u);
}

TEST(ShopArmy, FiveStacksAndNoneOfTheTypeRefuseTheBuy) {
    auto a = armyOf({{"r1_1", "lion", 1, 1},
                     {"r1_2", "bull", 1, 2},
                     {"r1_3", "parrot", 1, 3},
                     {"r1_4", "elephant", 1, 4},
                     {"r1_5", "cat", 1, 5}});
    EXPECT_FALSE(a.add("r1_6", "treant", 3));
    EXPECT_TRUE(a.add("r1_5", "cat", 3));
}

TEST(ShopArmy, DropSwapsMergesOrSplits) {
    // Split: 7 leaves 4 in the source, 3 go to the empty target.
    auto a = armyOf({{"r1_1", "lion", 7, 1}});
    EXPECT_EQ(a.drop(1, 3), ShopArmy::Drop::Split);
    EXPECT_EQ(a.inCell(1)->count, 4);
    EXPECT_EQ(a.inCell(3)->count, 3);
    EXPECT_EQ(a.inCell(2), nullptr);

    // A stack of one on an empty cell, its own cell, or nowhere: nothing changes.
    auto one = armyOf({{"r1_1", "lion", 1, 1}});
    EXPECT_EQ(one.drop(1, 2), ShopArmy::Drop::None);
    EXPECT_EQ(one.drop(1, 1), ShopArmy::Drop::None);
    EXPECT_EQ(one.drop(1, 0), ShopArmy::Drop::None);
    EXPECT_EQ(one.list, (std::vector<HiredStack>{{"r1_1", "lion", 1, 1}}));

    // Swap: A in cell 2 onto B in cell 4.
    auto sw = armyOf({{"r1_1", "lion", 5, 2}, {"r1_2", "bull", 6, 4}});
    EXPECT_EQ(sw.drop(2, 4), ShopArmy::Drop::Swap);
    EXPECT_EQ(sw.inCell(4)->nick, "lion");
    EXPECT_EQ(sw.inCell(2)->nick, "bull");

    // Merge with other cells empty: one stack remains, in the target, with the sum.
    auto mg = armyOf({{"r1_1", "lion", 5, 1}, {"r1_1", "lion", 3, 4}});
    EXPECT_EQ(mg.drop(1, 4), ShopArmy::Drop::Merge);
    ASSERT_EQ(mg.list.size(), 1u);
    EXPECT_EQ(mg.inCell(4)->count, 8);
    EXPECT_EQ(mg.inCell(1), nullptr);
}

TEST(ShopArmy, RemovalTakesOnlyThatCellAndNeverTheLastStack) {
    auto a = armyOf({{"r1_1", "lion", 10, 1}});
    ASSERT_EQ(a.drop(1, 2), ShopArmy::Drop::Split);
    EXPECT_TRUE(a.remove(2));
    ASSERT_EQ(a.list.size(), 1u);
    EXPECT_EQ(a.inCell(1)->count, 5);
    EXPECT_FALSE(a.remove(1));  // the only stack
    EXPECT_FALSE(a.remove(3));  // an empty cell
}

struct StoredCase {
    const char* what;
    json army;
    std::vector<int> cells;
};

TEST(ShopStored, ArmyKeyedByCellOrAPlainList) {
    std::vector<ShopType> types(2);
    types[0].unit.id = "r1_1";
    types[0].unit.nick = "lion";
    types[1].unit.id = "r1_2";
    types[1].unit.nick = "bull";
    const json lion = {{"id", "r1_1"}, {"nick", "lion"}, {"count", 4}};
    const json bull = {{"id", "r1_2"}, {"nick", "bull"}, {"count", 2}};
    const StoredCase cases[] = {
        {"cells 1 and 3", json{{"1", lion}, {"3", bull}}, {1, 3}},
        {"list after a won battle", json::array({lion, bull, lion}), {1, 2, 3}},
        {"unknown unit, no count, cell 9",
         json{{"1", {{"id", "r9_9"}, {"count", 2}}}, {"2", {{"id", "r1_1"}}}, {"9", lion}, {"4", bull}},
         {4}},
        {"not an army", json("junk"), {}},
    };
    for (const auto& c : cases) {
        Log log;
        const auto got = storedStacks(c.army, types, log);
        std::vector<int> cells;
        for (const auto& s : got) cells.push_back(s.cellId.value_or(0));
        EXPECT_EQ(cells, c.cells) << c.what;
    }
}

}  // namespace
}  // namespace ch
