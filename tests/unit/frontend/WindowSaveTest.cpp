#include <gtest/gtest.h>

#include "game/shell/ItemAchievement.h"
#include "tests/unit/frontend/MenuFixture.h"

namespace ch {

using test::MenuGame;

namespace {
// Race 1 missions 1 and 2 won at 3 and 2, race 2 mission 1 at 2: 7 stars.
const char* kSevenStars =
    R"({"1":{"1":{"win":true,"diff":3},"2":{"win":true,"diff":2}},"2":{"1":{"win":true,"diff":2}}})";

struct SlotGame : MenuGame {
    SlotGame() : MenuGame("android") {}
    WindowSave& panel() { return *menu()->savePanel(); }
    const WindowSave::Row& row(int slot) { return panel().rows().at(size_t(slot - 1)); }
    void openPanel() {
        tap("start");
        waitMs(350);
    }
    void choose(int slot) { tap(*row(slot).slotButton->body); }
    void restart(int slot) {
        ASSERT_TRUE(row(slot).deleteButton) << slot;
        tap(*row(slot).deleteButton->body);
    }
};
}  // namespace

TEST(WindowSave, NoFilesThreeEmptySlots) {
    SlotGame t;
    t.boot();
    for (int s = 1; s <= 3; ++s) {
        EXPECT_FALSE(t.row(s).used);
        ASSERT_TRUE(t.row(s).newGame);
        EXPECT_EQ(t.row(s).newGame->text, t.game->get_txt("new_game"));
        EXPECT_FALSE(t.row(s).deleteButton);
        EXPECT_FALSE(t.row(s).starsText);
    }
    EXPECT_EQ(t.panel().arSlots.size(), 3u);
    // Close, then one slot button per row.
    EXPECT_EQ(t.panel().buttons.list.size(), 4u);
}

TEST(WindowSave, UsedSlotShowsStarsOfTheTotal) {
    SlotGame t;
    t.writeDoc("user02", kSevenStars);
    t.boot();
    const int total = t.game->profile->get_total_stars();
    EXPECT_EQ(t.panel().totalStars(), total);
    ASSERT_TRUE(t.row(2).used);
    ASSERT_TRUE(t.row(2).starsText);
    EXPECT_EQ(t.row(2).starsText->text, "7/" + std::to_string(total));
    EXPECT_TRUE(t.panel().find("slotFlag2"));
    EXPECT_TRUE(t.row(2).deleteButton);
    EXPECT_EQ(t.row(2).deleteButton->act, "delete_save");
    EXPECT_TRUE(t.row(1).newGame);
    EXPECT_TRUE(t.row(3).newGame);
    // Order: close, slot 1, slot 2, delete 2, slot 3.
    std::vector<std::string> names;
    for (auto& b : t.panel().buttons.list) names.push_back(b->name);
    EXPECT_EQ(names, (std::vector<std::string>{"saveClose", "slot1", "slot2", "delete2", "slot3"}));
    // A language change relabels the empty rows and leaves the stars alone.
    t.tap("de");
    EXPECT_EQ(t.row(1).newGame->text, t.game->get_txt("new_game"));
    EXPECT_EQ(t.row(2).starsText->text, "7/" + std::to_string(total));
}

// A slot file that isn't a profile shows as an empty slot with one log line; choosing it plays
// with an empty profile and the damaged file is kept aside, not lost.
TEST(WindowSave, DamagedFilesAreEmptySlots) {
    struct Case {
        const char* name;
        std::string text;
    };
    for (const Case& c : {Case{"not json", "this is not a profile"}, Case{"array", "[1,2,3]"},
                          Case{"number", "42"}, Case{"cut short", std::string(kSevenStars).substr(0, 30)}}) {
        SlotGame t;
        t.writeDoc("user03", c.text);
        t.boot();
        EXPECT_FALSE(t.row(3).used) << c.name;
        EXPECT_TRUE(t.row(3).newGame) << c.name;
        EXPECT_TRUE(t.engine->log.contains("WindowSave: user03 holds no profile, shown as an empty slot"))
            << c.name;
        t.openPanel();
        t.choose(3);
        EXPECT_EQ(t.game->options_save_fname, "user03");
        EXPECT_TRUE(t.game->profile->login_obj().empty()) << c.name;
        EXPECT_TRUE(Files::exists(t.engine->files.docPath("user03.corrupt"))) << c.name;
    }
}

// Choosing a slot loads its own profile: an empty slot after a used one starts afresh.
TEST(WindowSave, ChoosingASlotLoadsItsProfile) {
    SlotGame t;
    t.writeDoc("user01", kSevenStars);
    t.boot();
    t.openPanel();
    t.choose(1);
    EXPECT_EQ(t.game->options_save_fname, "user01");
    EXPECT_TRUE(t.game->profile->login_obj().contains("1"));
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenHeroes"));
    // The hero screen isn't there yet, so the menu stays: choose the empty slot 2 now.
    t.choose(2);
    EXPECT_EQ(t.game->options_save_fname, "user02");
    EXPECT_TRUE(t.game->profile->login_obj().empty());
}

// Restarting a used slot asks first; "ok" plays on with an empty profile under that slot's name
// and leaves the file as it was until the next save.
TEST(WindowSave, RestartAsksAndKeepsTheFile) {
    SlotGame t;
    t.writeDoc("user03", kSevenStars);
    t.boot();
    const nlohmann::json before = t.game->profile->login_obj();
    t.openPanel();
    t.restart(3);
    ASSERT_TRUE(t.menu()->dialog());
    EXPECT_EQ(t.menu()->dialog()->name, "restartQuestion");
    EXPECT_EQ(t.game->options_save_fname, "user03");
    // Under the question the panel answers nothing either.
    t.choose(1);
    EXPECT_EQ(t.game->options_save_fname, "user03");
    t.answer("cancel");
    EXPECT_FALSE(t.menu()->dialog());
    EXPECT_EQ(t.game->profile->login_obj(), before);  // nothing read, nothing changed
    t.game->profile->setLoginObj(nlohmann::json::parse(kSevenStars));
    t.restart(3);
    t.answer("ok");
    EXPECT_TRUE(t.game->profile->login_obj().empty());
    EXPECT_EQ(t.game->options_save_fname, "user03");
    EXPECT_EQ(t.engine->files.readDoc("user03").value_or(""), kSevenStars);
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenHeroes"));
}

// Back in a new menu before anything was saved, the restarted slot still holds the old game.
TEST(WindowSave, RestartedSlotStillLoadsTheOldGameUntilSaved) {
    SlotGame t;
    t.writeDoc("user03", kSevenStars);
    t.boot();
    t.openPanel();
    t.restart(3);
    t.answer("ok");
    t.game->showMenu();
    t.waitMs(600);
    ASSERT_TRUE(t.menu());
    EXPECT_TRUE(t.row(3).used);
    EXPECT_EQ(t.row(3).stars, 7);
    t.openPanel();
    t.choose(3);
    EXPECT_TRUE(t.game->profile->login_obj().contains("2"));
}

}  // namespace ch

namespace ch {

// A slot's saved unlock list goes back to the achievement registry when the slot is chosen.
TEST(WindowSave, ChosenSlotHandsItsUnlocksToTheRegistry) {
    test::MenuGame t("android");
    t.writeDoc("user02", R"({"unlockAchievments":[1,0,1]})");
    t.boot();
    t.tap("start");
    t.waitMs(350);
    t.tap(*t.menu()->savePanel()->rows()[1].slotButton->body);
    const auto& list = t.game->itemAchievement->getAchievments();
    ASSERT_EQ(list.size(), 14u);  // padded to the fourteen registered
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(list[2], 1);
}

}  // namespace ch

namespace ch {

// The panel is drawn at the cover scale k, so its buttons answer over the whole drawn plaque,
// not over a plaque shrunk to minScale: at 1280 x 720, k = 1.25 while minScale = 0.9375.
TEST(WindowSave, SlotAnswersOverItsWholeDrawnPlaque) {
    test::MenuGame t("android", 1280, 720);
    t.boot();
    t.tap("start");
    t.waitMs(350);
    auto slot = t.menu()->savePanel()->rows()[1].slotButton;
    Bounds b = slot->body->contentBounds();
    // 520 x 0.85 = 442 panel units; drawn 552.5 wide, 414.4 at minScale: 240 right of the
    // centre is on the plaque but beyond half of the smaller width (207).
    EXPECT_NEAR(b.xMax - b.xMin, 442 * 1.25, 1e-6);
    t.tapAt(b.cx() + 240, b.cy());
    EXPECT_EQ(t.game->options_save_fname, "user02");
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenHeroes"));
}

}  // namespace ch
