/*
 * Drives the bestiary window through a fake battle host and checks its cells, locks, texts and pad
 * cursor. Each test builds its own game, opens the window on a chosen set of met kinds, then sends
 * touches or keys and reads the result from the window and from the host's count of closes. The
 * met kinds go into the profile before the window is created, because the lock states are fixed at
 * that moment.
 */
#include <gtest/gtest.h>

#include "game/battle/WindowEncyclopedia.h"
#include "tests/unit/shop/ShopFixture.h"

namespace ch::test {
namespace {

using nlohmann::json;

// The battle scene as the bestiary sees it.
struct FakeBattle : EncyclopediaHost {
    // A count rather than a flag, so a test can tell one close from a repeated one.
    int closes = 0;
    bool shown = true;
    void closeEncyclopedia() override { ++closes; }
    bool getShowEncyc() const override { return shown; }
};

struct BookGame : ShopGame {
    // The tests of the pad cursor pass "ouya" and send keys; the touch tests keep the default
    // build.
    explicit BookGame(const std::string& build = "android") : ShopGame(build) {}
    // The window of a profile whose met kinds are units, shown at the middle as the battle shows it.
    std::shared_ptr<WindowEncyclopedia> open(const json& units) {
        // A null value leaves the fixture's own units in place. This has to come before create,
        // which reads the met flags while it builds the cells.
        if (!units.is_null()) hero()["units"] = units;
        book = WindowEncyclopedia::create(*game, battle);
        book->x = game->_W / 2;
        book->y = game->_H / 2;
        book->xScale = book->yScale = game->minScale;
        game->mainGroup->insert(book);
        frames(1);
        return book;
    }
    // Gives -1 when no cell carries the id. Callers cast the result to size_t and index with it at
    // once, so they must pass the id of a kind that has a cell.
    int indexOf(const std::string& id) const {
        for (size_t k = 0; k < book->cells().size(); ++k)
            if (book->cells()[k].skin == id) return int(k);
        return -1;
    }
    // Sends a full press and release at the centre of the cell. It needs open to have run, since
    // book is null until then.
    void touchCell(const std::string& id) {
        auto [x, y] = centreOf(*book->cells()[size_t(indexOf(id))].view);
        touch(TouchEvent::Phase::Began, x, y);
        touch(TouchEvent::Phase::Ended, x, y);
    }
    FakeBattle battle;
    std::shared_ptr<WindowEncyclopedia> book;
};

// Writes an explicit true or false for all twelve kinds. An explicit false is not the same as a
// missing entry: false locks a kind, while a missing one counts as met.
json metAll(bool race1, bool race2) {
    json u = json::object();
    for (int i = 1; i <= 6; ++i) {
        u["r1_" + std::to_string(i)] = race1;
        u["r2_" + std::to_string(i)] = race2;
    }
    return u;
}

TEST(WindowEncyclopedia, TwoRowsInDataOrderAndTheFirstKindShown) {
    BookGame t;
    auto b = t.open(metAll(true, true));
    ASSERT_EQ(b->cells().size(), 12u);
    EXPECT_EQ(b->cells()[0].skin, "r1_1");
    EXPECT_EQ(b->cells()[6].skin, "r2_1");
    EXPECT_EQ(b->cells()[6].j, 2);
    // Six kinds over 750: the first at 125 - 880 / 2 = -315, row 2 at -100 + 165.
    EXPECT_DOUBLE_EQ(b->cells()[0].view->x, -315);
    EXPECT_DOUBLE_EQ(b->cells()[6].view->y, 65);
    EXPECT_EQ(b->selected(), 0);
    EXPECT_EQ(b->nameText()->text, "Lion");
    EXPECT_EQ(b->valueText(0)->text, "12");
    EXPECT_EQ(b->valueText(3)->text, "2-4");
    EXPECT_EQ(b->valueText(4)->text, "0");
    EXPECT_EQ(b->valueText(5)->text, "5");
    EXPECT_DOUBLE_EQ(b->descriptionSize(), 20);
}

TEST(WindowEncyclopedia, UnmetRowIsLockedAndCantBeChosen) {
    BookGame t;
    auto b = t.open(metAll(true, false));
    const auto& snake = b->cells()[size_t(t.indexOf("r2_1"))];
    EXPECT_TRUE(snake.locked);
    EXPECT_TRUE(snake.lock->isVisible);
    EXPECT_FALSE(snake.portrait->isVisible);
    EXPECT_FALSE(snake.icoType->isVisible);
    // A touch on a locked cell must leave the choice where it was, at index 0; the touch on a met
    // cell after it shows that touches do arrive.
    t.touchCell("r2_3");
    EXPECT_EQ(b->selected(), 0);
    t.touchCell("r1_4");
    EXPECT_EQ(b->cells()[size_t(b->selected())].skin, "r1_4");
    EXPECT_EQ(b->nameText()->text, t.game->get_txt("elephant"));
    EXPECT_TRUE(b->cells()[size_t(b->selected())].icoSelected->isVisible);
    EXPECT_FALSE(b->cells()[0].icoSelected->isVisible);
}

TEST(WindowEncyclopedia, AnIdWithoutAnEntryCountsAsMet) {
    BookGame t;
    json u = metAll(false, false);
    // Leaves r2_5 without an entry while its neighbour r2_4 keeps an explicit false, so the two
    // checks below tell the cases apart.
    u.erase("r2_5");
    auto b = t.open(u);
    EXPECT_FALSE(b->cells()[size_t(t.indexOf("r2_5"))].locked);
    EXPECT_TRUE(b->cells()[size_t(t.indexOf("r2_4"))].locked);
    // The first kind is locked: the window keeps its placeholders until a met kind is chosen.
    EXPECT_EQ(b->selected(), -1);
    EXPECT_EQ(b->nameText()->text, "name");
}

TEST(WindowEncyclopedia, LockStatesAreReadWhenTheWindowIsBuilt) {
    BookGame t;
    auto b = t.open(metAll(true, false));
    // The battle meets the snakes after the window was made.
    t.profile().login_obj_get_units()["r2_1"] = true;
    EXPECT_TRUE(b->cells()[size_t(t.indexOf("r2_1"))].locked);
    // Only created, not inserted or stepped: the lock states are already there when create
    // returns.
    auto next = WindowEncyclopedia::create(*t.game, t.battle);
    EXPECT_FALSE(next->cells()[size_t(t.indexOf("r2_1"))].locked);
}

TEST(WindowEncyclopedia, KoreanDescriptionsAreSmaller) {
    BookGame t;
    ASSERT_TRUE(t.game->language);
    // Set before the window opens, so the window is built under the new language and gets size 16
    // in place of 20.
    ASSERT_TRUE(t.game->language->setLanguage("kr"));
    auto b = t.open(metAll(true, true));
    EXPECT_DOUBLE_EQ(b->descriptionSize(), 16);
}

TEST(WindowEncyclopedia, BackClosesByTouchWithoutASound) {
    BookGame t;
    auto b = t.open(metAll(true, true));
    // Drops the calls made while booting and opening, so the loop below sees just what the tap
    // caused.
    t.engine->audio.clearCalls();
    t.tap(*b->backButton()->body);
    EXPECT_EQ(t.battle.closes, 1);
    for (const auto& c : t.engine->audio.calls()) EXPECT_NE(c.what, "play") << c.name;
}

TEST(WindowEncyclopedia, PadCursorWrapsOverTheMetColumns) {
    BookGame t("ouya");
    // Met: columns 1 to 3 of both rows.
    json u = metAll(false, false);
    for (int i = 1; i <= 3; ++i) u["r1_" + std::to_string(i)] = u["r2_" + std::to_string(i)] = true;
    auto b = t.open(u);
    EXPECT_EQ(b->maxColumn(), 3);
    t.key("right");  // the key that opened the window only arms it
    EXPECT_EQ(b->cursorColumn(), 1);
    EXPECT_TRUE(b->armed());
    // Two steps from column 1 reach column 3, the last met one; the next step right wraps to 1 and
    // not to the locked column 4.
    t.key("right");
    t.key("right");
    EXPECT_EQ(b->cursorColumn(), 3);
    t.key("right");
    EXPECT_EQ(b->cursorColumn(), 1);
    EXPECT_EQ(b->cells()[size_t(b->selected())].skin, "r1_1");
    t.key("up");  // row 1 - 1 wraps to 2
    EXPECT_EQ(b->cursorRow(), 2);
    EXPECT_EQ(b->cells()[size_t(b->selected())].skin, "r2_1");
    // Column 1 - 1 wraps to 3 and the row stays 2, hence r2_3.
    t.key("left");
    EXPECT_EQ(b->cursorColumn(), 3);
    EXPECT_EQ(b->cells()[size_t(b->selected())].skin, "r2_3");
    // Closing also disarms the window, so the next key has to arm it again before one can move the
    // cursor.
    t.key("escape");
    EXPECT_EQ(t.battle.closes, 1);
    EXPECT_FALSE(b->armed());
    // While the window is hidden the keys only arm it.
    t.battle.shown = false;
    t.key("right");
    EXPECT_EQ(b->cursorColumn(), 3);
    EXPECT_TRUE(b->armed());
}

TEST(WindowEncyclopedia, PadCursorOnALockedKindKeepsTheShownOne) {
    BookGame t("ouya");
    json u = metAll(true, false);
    // The second row has one met kind, yet the cursor's range stays at 6 columns because the first
    // row is met in full.
    u["r2_1"] = true;
    auto b = t.open(u);
    EXPECT_EQ(b->maxColumn(), 6);
    t.key("right");  // arms
    t.key("right");  // column 2, row 1: the bull
    EXPECT_EQ(b->cells()[size_t(b->selected())].skin, "r1_2");
    t.key("down");  // column 2, row 2: not met
    EXPECT_EQ(b->cursorRow(), 2);
    EXPECT_EQ(b->cells()[size_t(b->selected())].skin, "r1_2");
}

TEST(WindowEncyclopedia, ListenersGoWithRemoveAllListener) {
    BookGame t("ouya");
    auto b = t.open(metAll(true, true));
    b->removeAllListener();
    // With its listeners in place this key would have armed the window.
    t.key("right");
    t.key("escape");
    EXPECT_FALSE(b->armed());
    EXPECT_EQ(t.battle.closes, 0);
}

}  // namespace
}  // namespace ch::test
