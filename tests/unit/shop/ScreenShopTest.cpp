/*
 * Plays the shop with taps, drags and keys on a booted headless game and checks the outcome in the
 * scene's own state, in the hero record of the profile and in game->arLevels, which carries both
 * armies to the battle. A test shapes the hero record and the mission before open(), since the
 * shop works out its types, cells and enemy from them as it opens. Many expected numbers rest on
 * the lion, which costs 15 gold and has health 12. Going back stores the army at once, but the
 * next scene arrives after a fade, hence the long waits.
 */
#include <gtest/gtest.h>

#include "game/shell/ItemAchievement.h"
#include "tests/unit/shop/ShopFixture.h"

namespace ch::test {
namespace {

using nlohmann::json;

// Matches a part of the sound's name, so "click" also finds "click_approve". The calls pile up
// from boot on, so a test that expects silence has to clear them first.
bool played(const ShopGame& t, const std::string& name) {
    for (const auto& c : t.engine->audio.calls())
        if (c.what == "play" && c.name.find(name) != std::string::npos) return true;
    return false;
}

// The battle was asked for: its scene, or the director's line while the game has none.
bool askedForBattle(const ShopGame& t) {
    return t.game->director.currentName() == "ScreenGame" ||
           t.engine->log.contains("director: no scene \"ScreenGame\"");
}

// The record names no cell: the cell comes from the key it is stored under, or from its place in a
// list.
json stack(const std::string& id, const std::string& nick, int count) {
    return json{{"id", id}, {"nick", nick}, {"count", count}};
}

TEST(ScreenShop, NewHeroSeesTheFirstTypeWithWhatItCanAfford) {
    ShopGame t;
    t.open();
    ScreenShop& s = *t.shop();
    ASSERT_EQ(s.types().size(), 6u);
    EXPECT_FALSE(s.types()[0].locked);
    for (size_t i = 1; i < 6; ++i) EXPECT_TRUE(s.types()[i].locked) << i;
    // Leadership 100 over the lion's health 12: room 8; 1000 gold buys 66 at 15.
    EXPECT_EQ(s.types()[0].room, 8);
    // The smaller limit wins, min(8, 66) = 8, and the count starts out at that maximum.
    EXPECT_EQ(s.selection().max, 8);
    EXPECT_EQ(s.selection().count, 8);
    EXPECT_TRUE(s.button("buy")->isVisible);
    // With no stack hired there is no army to fight with, so "battle" stays hidden.
    EXPECT_FALSE(s.button("battle")->isVisible);
    // First visit: the arrow points at "buy", and the flag is set.
    ASSERT_TRUE(s.tutorArrow());
    EXPECT_TRUE(t.profile().getFlag("tutor_1"));
    // Mission "0" of the warrior: one snake, at easy ceil(0.65) = 1.
    ASSERT_EQ(t.game->arLevelEnemy.size(), 1u);
    EXPECT_EQ(t.game->arLevelEnemy[0].id, "r2_1");
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    EXPECT_TRUE(t.game->arLevels[0].ally.empty());
    EXPECT_EQ(t.game->arLevels[0].enemy.size(), 1u);
}

TEST(ScreenShop, BuyingSpendsGoldFillsACellAndHandsTheArmyOver) {
    ShopGame t;
    t.open();
    ScreenShop& s = *t.shop();
    t.tapButton("buy");
    EXPECT_TRUE(played(t, "gold"));
    EXPECT_EQ(t.money(), 1000 - 8 * 15);
    // "rich" adds up the gold spent, not the gold held: 8 * 15 = 120.
    EXPECT_EQ(t.profile().login_obj_get_global_item_count("rich"), 8 * 15);
    EXPECT_EQ(t.cellCount(1), 8);
    // Eight lions take 96 of the 100 leadership, and the 4 left are too few for a ninth.
    EXPECT_EQ(s.types()[0].room, 0);
    EXPECT_EQ(s.selection().count, 0);
    EXPECT_FALSE(s.button("buy")->isVisible);
    EXPECT_TRUE(s.button("battle")->isVisible);
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    // The ally army is keyed by cell, not by position. The first purchase lands in cell 1, the
    // lowest free one.
    ASSERT_EQ(t.game->arLevels[0].ally.count(1), 1u);
    EXPECT_EQ(t.game->arLevels[0].ally.at(1).count, 8);
    // The arrow moved on to "battle".
    EXPECT_DOUBLE_EQ(s.tutorArrow()->x, s.button("battle")->x - 55 * t.game->minScale);
    // The money figure rolls down to the new money.
    t.frames(60);
    EXPECT_EQ(t.engine->stage->find("moneyText")
                  ? std::static_pointer_cast<Text>(t.engine->stage->find("moneyText"))->text
                  : "",
              "880");
}

TEST(ScreenShop, MoneyBelowThePriceHidesBuyAndTheKeyBuysNothing) {
    ShopGame t;
    // One lion costs 15, so floor(10 / 15) = 0 of them can be bought although there is room for 8.
    t.hero()["money"] = 10;
    t.open();
    ScreenShop& s = *t.shop();
    EXPECT_EQ(s.selection().count, 0);
    EXPECT_FALSE(s.button("buy")->isVisible);
    EXPECT_FALSE(s.tutorArrow());  // no first-visit arrow when nothing can be bought
    // "y" is the buy key. It has to respect the same limit as the hidden button.
    t.key("y");
    EXPECT_EQ(t.money(), 10);
    EXPECT_TRUE(s.army().list.empty());
    // The battle key with no stack does nothing, silently.
    t.engine->audio.clearCalls();
    t.key("space");
    EXPECT_FALSE(played(t, "click"));
    // The same scene object is still current, so the key neither left the shop nor rebuilt it.
    EXPECT_EQ(t.shop(), &s);
}

TEST(ScreenShop, LeadershipSkillGrowsEveryTypesRoom) {
    ShopGame t;
    t.hero()["leadership"] = 250;
    // The skill adds a tenth: 250 + floor(250 * 10 / 100) = 275.
    t.hero()["skills"] = json::array({"leadership_1"});
    // Enough gold for 6666 lions, so that room alone sets the maximum.
    t.hero()["money"] = 100000;
    t.open();
    ScreenShop& s = *t.shop();
    // L = 275: the lion (health 12) has room 22, the bull (9) 30.
    EXPECT_EQ(s.types()[0].room, 22);
    EXPECT_EQ(s.types()[1].room, 30);
    ShopGame& g = t;
    for (int i = 0; i < 2; ++i) g.key("left");  // 22 -> 20
    EXPECT_EQ(s.selection().count, 20);
    g.key("y");
    EXPECT_EQ(s.types()[0].room, 2);
    // Leadership is not shared between types: 20 hired lions lower the lion's room from 22 to 2
    // and leave the bull's at 30.
    EXPECT_EQ(s.types()[1].room, 30);
    // After a purchase the count is set anew to what can still be bought, here the 2 places left.
    EXPECT_EQ(s.selection().count, 2);
}

TEST(ScreenShop, HoldingPlusRepeatsFromTheEleventhFrame) {
    ShopGame t;
    // Gives room for exactly 40 lions, and 1000 gold would pay for 66, so the room is the limit.
    t.hero()["leadership"] = 12 * 40;
    t.open();
    ScreenShop& s = *t.shop();
    ASSERT_EQ(s.selection().max, 40);
    // 39 presses bring 40 down to 1. The other six show that the count stops there.
    for (int i = 0; i < 45; ++i) t.key("left");
    ASSERT_EQ(s.selection().count, 1);
    auto [x, y] = ShopGame::centreOf(*s.button("plus")->body);
    t.engine->queueTouch(TouchEvent::Phase::Began, x, y);
    t.frames(1);  // the press, and the first frame of the hold
    // The press itself counts once, before any repeat.
    EXPECT_EQ(s.selection().count, 2);
    t.frames(9);  // frames 2..10 of the hold
    EXPECT_EQ(s.selection().count, 2);
    t.frames(1);  // frame 11
    EXPECT_EQ(s.selection().count, 3);
    t.frames(60);
    // From 3 the count needs 37 more frames to reach 40. The remaining 23 must not push it past
    // the maximum.
    EXPECT_EQ(s.selection().count, 40);
    t.touch(TouchEvent::Phase::Ended, x, y);
}

TEST(ScreenShop, StoredArmyKeepsItsCellsAndTheBattleGetsThem) {
    ShopGame t;
    // Cell 2 is left empty on purpose: the gap has to survive loading and storing, with no stack
    // moved up to fill it.
    t.hero()["army"] = json{{"1", stack("r1_1", "lion", 4)}, {"3", stack("r1_1", "lion", 2)}};
    t.open();
    ScreenShop& s = *t.shop();
    EXPECT_EQ(t.cellCount(1), 4);
    EXPECT_EQ(s.hiredIn(2), nullptr);
    EXPECT_EQ(t.cellCount(3), 2);
    // A cell shows its remove button only while it holds a stack.
    EXPECT_TRUE(s.removeButton(1)->isVisible);
    EXPECT_FALSE(s.removeButton(2)->isVisible);
    const Army& ally = t.game->arLevels.at(0).ally;
    ASSERT_EQ(ally.size(), 2u);
    EXPECT_EQ(ally.count(1), 1u);
    EXPECT_EQ(ally.count(3), 1u);
    // Both hired lions take from one room: floor(100 / 12) - 6 = 2.
    EXPECT_EQ(s.types()[0].room, 2);
    s.back();  // stores at once; the map follows after the fade
    const auto cells = Profile::armyCells(t.profile().login_obj_get_army());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.count(3), 1u);
}

TEST(ScreenShop, AListAfterAWonBattleFillsCellsOneToN) {
    ShopGame t;
    // A JSON list has no cell keys, so entry 0 goes to cell 1, entry 1 to cell 2 and so on. Stacks
    // of the same unit stay separate here; they merge when one is dropped on the other.
    t.hero()["army"] =
        json::array({stack("r1_1", "lion", 4), stack("r1_1", "lion", 2), stack("r1_1", "lion", 1)});
    t.open();
    EXPECT_EQ(t.cellCount(1), 4);
    EXPECT_EQ(t.cellCount(2), 2);
    EXPECT_EQ(t.cellCount(3), 1);
    EXPECT_EQ(t.shop()->hiredIn(4), nullptr);
}

TEST(ScreenShop, DraggingSplitsMergesAndSwaps) {
    ShopGame t;
    t.hero()["army"] = json{{"2", stack("r1_1", "lion", 7)}, {"4", stack("r1_2", "bull", 3)}};
    // Two stored stock records keep the first two types, lion and bull, unlocked.
    t.hero()["stock"] = json::array({{{"count", 0}}, {{"count", 0}}});
    t.open();
    ScreenShop& s = *t.shop();
    // An odd stack leaves its larger half behind.
    t.drag(2, 1);  // split onto the empty cell 1: 4 stay, 3 go
    EXPECT_EQ(t.cellCount(2), 4);
    EXPECT_EQ(t.cellCount(1), 3);
    // The refund belongs to the stack and follows its count, so a split has to work it out again
    // for both halves.
    EXPECT_EQ(s.hiredIn(2)->_returnGold, 30);  // ceil(15 * 4 / 2)
    EXPECT_EQ(s.hiredIn(1)->_returnGold, 23);  // ceil(15 * 3 / 2)
    t.drag(2, 4);                              // swap with the bulls
    EXPECT_EQ(s.hiredIn(4)->_nick, "lion");
    EXPECT_EQ(s.hiredIn(2)->_nick, "bull");
    // The 3 lions from the split join the 4 that the swap brought to cell 4. The merged stack
    // stays in the target cell and cell 1 falls empty.
    t.drag(1, 4);  // merge the lions
    EXPECT_EQ(s.hiredIn(1), nullptr);
    EXPECT_EQ(t.cellCount(4), 7);
    // The battle's army follows the drops as well: lions in cell 4, bulls in cell 2.
    EXPECT_EQ(t.game->arLevels.at(0).ally.size(), 2u);
    // A stack of one on an empty cell, and a drop outside every cell, change nothing.
    t.hero()["army"] = json();
    // Taken as a copy, since the drop works on the list itself.
    auto before = s.army().list;
    auto [x, y] = ShopGame::centreOf(*s.hiredIn(2)->head);
    t.touch(TouchEvent::Phase::Began, x, y);
    t.touch(TouchEvent::Phase::Moved, 10, 10);
    t.touch(TouchEvent::Phase::Ended, 10, 10);
    EXPECT_EQ(s.army().list, before);
    // The dragged picture has to return to its own cell, or it would stay where the finger let go
    // while the army still counts it in cell 2.
    EXPECT_DOUBLE_EQ(s.hiredIn(2)->x, s.cellPicture(2)->x);
}

TEST(ScreenShop, RemovingAStackRefundsHalfItsPriceOnce) {
    ShopGame t;
    t.hero()["army"] = json{{"1", stack("r1_1", "lion", 10)}};
    t.open();
    ScreenShop& s = *t.shop();
    // The only stack can't go.
    t.tap(*s.removeButton(1)->body);
    ASSERT_TRUE(s.dialog());
    EXPECT_EQ(s.dialog()->name, "removeRefused");
    t.tap(*s.dialog()->buttons.find("ok")->body);
    EXPECT_FALSE(s.dialog());
    EXPECT_EQ(t.cellCount(1), 10);

    // With a second stack in place a removal is allowed, and the same button now asks instead of
    // refusing.
    t.drag(1, 2);  // 5 and 5
    // Read just before the removal, so that the difference is the refund alone.
    const double before = t.money();
    t.tap(*s.removeButton(2)->body);
    ASSERT_TRUE(s.dialog());
    EXPECT_EQ(s.dialog()->name, "removeQuestion");
    // The shop's keys are ignored while the question is up.
    t.key("space");
    // Long enough for a fade to the battle to finish, so a key that did get through would show up
    // in the next check.
    t.waitMs(800);
    EXPECT_FALSE(askedForBattle(t));
    t.tap(*s.dialog()->buttons.find("ok")->body);
    // 37.5 is rounded up in the player's favour.
    EXPECT_EQ(t.money(), before + 38);  // ceil(15 * 5 / 2)
    EXPECT_EQ(s.hiredIn(2), nullptr);
    EXPECT_EQ(t.cellCount(1), 5);
    EXPECT_FALSE(s.removeButton(2)->isVisible);
}

TEST(ScreenShop, SplitAndMergeLessonOfMissionTwo) {
    ShopGame t;
    // Has to come before open(), because the mission decides whether the lesson is shown.
    t.game->setMissionId("2");
    t.hero()["army"] = json{{"1", stack("r1_1", "lion", 6)}};
    t.open();
    ScreenShop& s = *t.shop();
    ASSERT_TRUE(s.tutorialPanelShown());
    EXPECT_TRUE(t.profile().getFlag("tutor_2"));
    t.drag(1, 2);
    // Splitting 6 into 3 and 3 is half of the lesson. The panel stays until the two stacks are
    // merged again.
    EXPECT_TRUE(s.tutorialPanelShown());
    t.drag(2, 1);
    EXPECT_FALSE(s.tutorialPanelShown());
    // Fewer than three wins and something to buy: the arrow points at "buy" until it is pressed.
    ASSERT_TRUE(s.buyArrow());
    // Six lions leave floor(100 / 12) - 6 = 2 places, so there is still something to buy.
    t.tapButton("buy");
    EXPECT_FALSE(s.buyArrow());
}

TEST(ScreenShop, BattleStoresTheArmyAndTheUnlockedTypes) {
    ShopGame t;
    t.hero()["army"] = json{{"2", stack("r1_1", "lion", 3)}};
    // Switched on beforehand to show that a battle begun from the shop turns it off.
    t.game->setHotseat(true);
    t.open();
    t.key("space");
    EXPECT_TRUE(played(t, "click_approve"));
    t.waitMs(800);  // the fade to the battle
    EXPECT_FALSE(t.game->options_hotseat);
    EXPECT_TRUE(askedForBattle(t));
    const auto cells = Profile::armyCells(t.profile().login_obj_get_army());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells.at(2)["count"], 3);
    // The stored record repeats its cell inside, next to the key it is filed under.
    EXPECT_EQ(cells.at(2)["cellId"], 2);
    // One record for each unlocked type, holding the room still left for it. The next visit reads
    // these records to tell which types are already known.
    ASSERT_EQ(t.profile().login_obj_get_stock().size(), 1u);
    EXPECT_EQ(t.profile().login_obj_get_stock()[0]["count"], 5);  // floor(100 / 12) - 3
}

TEST(ScreenShop, ReleasingBackLeavesForTheMapOnAPhone) {
    ShopGame t;
    t.open();
    // Only the release is queued, without a press before it: leaving hangs on the Up phase.
    t.engine->queueKey("back", KeyEvent::Phase::Up);
    t.waitMs(800);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMap");
    EXPECT_TRUE(t.profile().login_obj_get_stock().is_array());
    EXPECT_EQ(t.profile().login_obj_get_stock().size(), 1u);
}

TEST(ScreenShop, LeavingWithTheQuestionOpenTakesTheQuestionAlong) {
    ShopGame t;
    // Two stacks are needed here, because a lone stack brings up the refusal and not the question.
    t.hero()["army"] = json{{"1", stack("r1_1", "lion", 4)}, {"2", stack("r1_2", "bull", 4)}};
    t.open();
    ScreenShop& s = *t.shop();
    t.tap(*s.removeButton(1)->body);
    ASSERT_TRUE(s.dialog());
    auto weak = std::weak_ptr<WindowInfo>(s.dialog());
    t.engine->queueKey("escape", KeyEvent::Phase::Up);
    t.frames(1);
    // One frame is enough: the question goes with the key, without waiting for the fade to end.
    EXPECT_FALSE(s.dialog());
    EXPECT_EQ(t.engine->stage->find("removeQuestion"), nullptr);
}

TEST(ScreenShop, RichAchievementAtTenThousandSpent) {
    ShopGame t;
    // The purchase of 120 lifts the sum to 10110, just over the 10000 mark.
    t.profile().login_obj()["rich"] = 9990;
    t.open();
    t.tapButton("buy");  // 8 lions at 15
    ASSERT_TRUE(t.game->itemAchievement);
    const auto& list = t.game->itemAchievement->getAchievments();
    // Guards the read of entry 3 below.
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[3], 1);
}

TEST(ScreenShop, WinsOpenMoreTypesAndTheNewOneShowsItsBadge) {
    ShopGame t;
    t.hero()["stock"] = json::array({{{"count", 0}}});
    t.hero()["money"] = 5000;
    // One win makes w = 2 in the unlock rule. With six types, type 2 needs (2 - 1) * 2 = 2 and
    // opens, while type 3 needs (3 - 1) * 2 = 4 and stays locked.
    t.profile().login_obj_add_lvl("1", MissionRecord{true, 1});
    t.open();
    ScreenShop& s = *t.shop();
    EXPECT_FALSE(s.types()[1].locked);
    // The stock holds a record for type 1 alone, so type 2 counts as not seen before.
    EXPECT_TRUE(s.types()[1].isNew);
    EXPECT_TRUE(s.typeButtons()[1]->badge);
    EXPECT_TRUE(s.types()[2].locked);
    // Up and down step through the unlocked types, wrapping.
    t.key("down");
    EXPECT_EQ(s.selection().index, 1);
    // With two types open, a second step down wraps to the first, and "up" from there wraps to the
    // last.
    t.key("down");
    EXPECT_EQ(s.selection().index, 0);
    t.key("up");
    EXPECT_EQ(s.selection().index, 1);
    // A locked type's button can't be chosen by a tap.
    t.tap(*s.typeButtons()[3]->body);
    EXPECT_EQ(s.selection().index, 1);
}

TEST(ScreenShop, DebugBuildLetsLockedTypesBeTappedButNotKeyed) {
    ShopGame t("android", 1280, 720, true);
    t.open();
    ScreenShop& s = *t.shop();
    // Type 5 is locked for a new hero, so the tap is accepted here because of the debug build.
    t.tap(*s.typeButtons()[4]->body);
    EXPECT_EQ(s.selection().index, 4);
    t.key("down");
    EXPECT_EQ(s.selection().index, 0);  // the key list holds type 1 alone
}

TEST(ScreenShop, AMissionMissingFromTheDataLeavesNoStaleEnemy) {
    ShopGame t;
    t.game->setMissionId("99");
    // Stands for the enemy of an earlier mission, which opening the shop has to clear.
    t.game->arLevelEnemy = {UnitRecord{}};
    t.open();
    EXPECT_TRUE(t.game->arLevelEnemy.empty());
    // The level entry itself still exists, with an empty enemy side; at(0) would throw without it.
    EXPECT_TRUE(t.game->arLevels.at(0).enemy.empty());
}

TEST(ScreenShop, RaceWithoutMissionsShowsNoEnemy) {
    ShopGame t;
    auto& kids = t.game->data_xml->child;
    // Takes out the missions of type "1", the hero's race, before the shop opens and looks for
    // them.
    std::erase_if(kids, [](const XmlNodePtr& n) { return n->name == "missions" && n->attr("type") == "1"; });
    t.game->arLevelEnemy = {UnitRecord{}};
    t.open();
    EXPECT_TRUE(t.engine->log.contains("ERROR Shop: missions_xml = nil"));
    EXPECT_TRUE(t.game->arLevelEnemy.empty());
    EXPECT_EQ(t.engine->stage->find("enemy1"), nullptr);
}

}  // namespace
}  // namespace ch::test

namespace ch::test {
namespace {

TEST(ScreenShopHero, SheetSlidesInBlocksTheShopAndLingersFiveFramesOnTheDesktop) {
    ShopGame t("windows");
    t.hero()["army"] = nlohmann::json{{"1", {{"id", "r1_1"}, {"nick", "lion"}, {"count", 3}}}};
    // While that arrow is up the hero button does not open the sheet.
    t.profile().setFlag("tutor_1", true);  // no first-visit arrow
    t.open();
    ScreenShop& s = *t.shop();
    t.tapButton("hero");
    EXPECT_TRUE(s.getWindowShow("hero"));
    // One window is active at a time, so the open sheet is what keeps the shop's own keys from
    // acting.
    EXPECT_FALSE(s.getWindowShow("shop"));
    t.frames(60);
    // The sheet may come to rest a little off the middle, so the allowance grows with the graphics
    // scale.
    EXPECT_NEAR(s.heroSheet()->y, t.game->_H / 2, 20 * t.game->scaleGraphics);
    // With the sheet open a tap on a type, the buy and battle keys do nothing.
    const double money = t.money();
    t.key("y");
    t.key("space");
    t.waitMs(500);
    EXPECT_EQ(t.money(), money);
    EXPECT_FALSE(askedForBattle(t));
    s.closeHero();
    // Closing is not instant: the sheet still counts as shown until five frames have passed, so
    // input right after closing does not reach the shop.
    EXPECT_TRUE(s.getWindowShow("hero"));
    t.frames(5);
    EXPECT_FALSE(s.getWindowShow("hero"));
    t.frames(60);
    // The sheet leaves past the top edge, where y is below 0.
    EXPECT_LT(s.heroSheet()->y, 0);
}

TEST(ScreenShopHero, TheFirstVisitArrowKeepsTheHeroButtonShut) {
    ShopGame t;
    t.open();
    ScreenShop& s = *t.shop();
    ASSERT_TRUE(s.tutorArrow());
    t.tapButton("hero");
    EXPECT_FALSE(s.getWindowShow("hero"));
}

}  // namespace
}  // namespace ch::test

namespace ch::test {
namespace {

TEST(ScreenShopPad, ConsoleKeysBuyFightAndGoBack) {
    ShopGame t("ouya");
    // Two records unlock the bull as well, so "down" has a second type to go to.
    t.hero()["stock"] = nlohmann::json::array({{{"count", 0}}, {{"count", 0}}});
    t.open();
    ScreenShop& s = *t.shop();
    EXPECT_FALSE(s.button("buy")->onRelease);  // the pad drives the console's buttons
    t.key("down");
    EXPECT_EQ(s.selection().index, 1);
    t.key("buttonY");
    // The purchase went to the first free cell, and the cell's picture and the army list agree on
    // the count.
    EXPECT_EQ(t.cellCount(1), s.army().list.at(0).count);
    EXPECT_EQ(s.army().list.at(0).nick, "bull");
    t.key("buttonA");
    t.waitMs(800);
    EXPECT_TRUE(askedForBattle(t));
    // Both unlocked types are stored, including the lion, of which none was bought.
    EXPECT_EQ(t.profile().login_obj_get_stock().size(), 2u);
}

TEST(ScreenShopPad, ConsoleBackKeyLeavesForTheMap) {
    ShopGame t("ouya");
    t.open();
    t.key("buttonB");
    t.waitMs(800);
    EXPECT_EQ(t.game->director.currentName(), "ScreenMap");
}

TEST(ScreenShopSave, AnArmyWithAGapComesBackUnderItsCellsAfterASaveAndALoad) {
    ShopGame t;
    // No nick is given: the id is enough to match a stored stack to its type.
    t.hero()["army"] =
        nlohmann::json{{"1", {{"id", "r1_1"}, {"count", 4}}}, {"3", {{"id", "r1_2"}, {"count", 2}}}};
    t.open();
    t.shop()->back();
    // back() has put the army into the profile by now, so the file holds the cells as the shop
    // left them.
    ASSERT_TRUE(t.profile().saveFile("user02"));
    auto text = t.profile().loadFile("user02");
    ASSERT_TRUE(text);
    auto back = Profile::decodeProfile(*text);
    ASSERT_TRUE(back);
    // Read from the decoded file and not from the live profile, so the check covers the whole way
    // to disk and back. "1" is the hero's race.
    const auto cells = Profile::armyCells((*back)["1"]["army"]);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.at(1)["id"], "r1_1");
    EXPECT_EQ(cells.at(3)["count"], 2);
}

}  // namespace
}  // namespace ch::test

namespace ch::test {
namespace {

// No hint group, no such object, an object that is not a Text and a hidden text all count as no
// hint.
std::string hintText(const ShopGame& t) {
    auto o = t.game->hintGroup ? t.game->hintGroup->find("hintText") : nullptr;
    auto tx = std::dynamic_pointer_cast<Text>(o);
    return tx && tx->effectivelyVisible() ? tx->text : "";
}

TEST(ScreenShopHints, TheRoomIconTellsTheRoomAndLeavingItDropsTheHint) {
    ShopGame t("windows");
    t.open();
    ScreenShop& s = *t.shop();
    auto room = std::dynamic_pointer_cast<DisplayObject>(t.engine->stage->find("count_lead"));
    ASSERT_TRUE(room);
    auto [x, y] = ShopGame::centreOf(*room);
    // Moves the pointer onto the icon without a press, since the hint comes from hovering.
    t.engine->queueMouse(x, y);
    t.frames(1);
    EXPECT_EQ(hintText(t), t.game->get_txt("count_lead") + ": 8");
    // A purchase updates the shown room.
    t.key("y");
    EXPECT_EQ(s.types()[0].room, 0);
    // The pointer has not moved, so the purchase itself has to rewrite the open hint from 8 to 0.
    EXPECT_EQ(hintText(t), t.game->get_txt("count_lead") + ": 0");
    t.engine->queueMouse(5, 5);
    t.frames(1);
    EXPECT_EQ(hintText(t), "");
}

}  // namespace
}  // namespace ch::test
