#include <gtest/gtest.h>

#include "game/campaign/WindowHero.h"
#include "tests/unit/campaign/CampaignFixture.h"

namespace ch {

using nlohmann::json;
using test::CampaignGame;

namespace {

// The shop as the sheet sees it: counts the closes, says whether the sheet is open.
struct FakeShop : HeroSheetHost {
    int closes = 0;
    bool open = true;
    void closeHero() override { ++closes; }
    bool getWindowShow(const std::string& name) const override { return name == "hero" && open; }
};

struct SheetGame : CampaignGame {
    // Touch is the default; a scenario passes "ouya" for console keys or "windows" for the mouse.
    explicit SheetGame(const std::string& build = "android") : CampaignGame(build, 1280, 720) {}
    // The sheet of a hero of race, shown at the middle of the screen as the shop shows it.
    std::shared_ptr<WindowHero> open(const std::string& race, const json& hero) {
        boot();
        game->setRace(race);
        // The record goes under the same race string as the one set above, and both must be in
        // place before create, since callers read the figures right after open without running a
        // frame.
        game->setLoginObj({{race, hero}});
        sheet = WindowHero::create(*game, shop);
        sheet->x = game->_W / 2;
        sheet->y = game->_H / 2;
        sheet->xScale = sheet->yScale = game->minScale;
        game->mainGroup->insert(sheet);
        return sheet;
    }
    FakeShop shop;
    std::shared_ptr<WindowHero> sheet;
};

}  // namespace

// Skills "magic_1", "bolt", "armor_1": the reading stops at "bolt".
TEST(WindowHero, SkillReadingStopsAtAPlainName) {
    SheetGame t;
    auto s = t.open("2", {{"skills", {"magic_1", "bolt", "armor_1"}}});
    ASSERT_EQ(s->skillPictures().size(), 1u);
    EXPECT_EQ(s->skillPictures()[0]->name, "magic_1");
}

// The fill is exp / need held between 0.01 and 1: 300 / 750 = 0.4, 900 / 750 = 1.2 becomes 1, and
// 0 becomes 0.01. At level 22 the text shows the need twice and the bar is full, though exp is
// only 10.
TEST(WindowHero, ExperienceAndItsBar) {
    struct Case {
        const char* name;
        int level, exp;
        const char* text;
        double fill;
    };
    // need = 125 L (L + 1): 250 at 1, 750 at 2, 1500 at 3, 125 * 22 * 23 = 63250 at 22.
    const Case cases[] = {
        {"level 2", 2, 300, "300/750", 0.4},       {"level 3", 3, 1200, "1200/1500", 0.8},
        {"nothing yet", 1, 0, "0/250", 0.01},      {"past the need", 2, 900, "900/750", 1.0},
        {"top level", 22, 10, "63250/63250", 1.0}, {"no level", 0, 40, "40/0", 0.01},
    };
    for (const Case& c : cases) {
        SheetGame t;
        json hero = {{"exp", c.exp}};
        // For level 0 the key is left out, so that case covers a record without a level: the need
        // is 0 and the fill still comes out as 0.01.
        if (c.level > 0) hero["level"] = c.level;
        auto s = t.open("1", hero);
        EXPECT_EQ(s->figures().expText, c.text) << c.name;
        EXPECT_DOUBLE_EQ(s->figures().fill, c.fill) << c.name;
        EXPECT_EQ(as<Text>(s->find("expValue"))->text, c.text) << c.name;
        // The fill spans fill x 759 x 0.4 from the bar's left end; the marker at its end.
        auto fill = s->find("expFill");
        auto point = s->find("expPoint");
        EXPECT_DOUBLE_EQ(fill->xScale, 0.4 * c.fill) << c.name;
        // At level 2 this is 759 x 0.4 x 0.4 = 121.44. The difference of two positions carries
        // rounding, hence the tolerance.
        EXPECT_NEAR(point->x - fill->x, 759 * 0.4 * c.fill, 1e-9) << c.name;
    }
}

TEST(WindowHero, FiguresWithSkillAndArtifactBonuses) {
    SheetGame t;
    // artifact2 adds 4 attack; attack_1 and attack_2 add one each; armor_1 one defense.
    auto s = t.open("1", {{"userAttack", 3},
                          {"userDefense", 2},
                          {"userMagic", 1},
                          {"artifact2", true},
                          {"skills", {"attack_1", "armor_1", "attack_2"}}});
    EXPECT_EQ(s->figures().attack, 3 + 4 + 2);
    EXPECT_EQ(s->figures().defense, 3);
    EXPECT_EQ(s->figures().magic, 1);
    EXPECT_EQ(as<Text>(s->find("attackValue"))->text, "9");
    ASSERT_EQ(s->artifactPictures().size(), 1u);
    EXPECT_EQ(s->artifactPictures()[0]->name, "artifact1_2");
    EXPECT_EQ(s->artifactPictures()[0]->x, 25);
    EXPECT_EQ(s->artifactPictures()[0]->y, -140);
    ASSERT_EQ(s->skillPictures().size(), 2u);
    // Three skills give two pictures: attack_2 takes the place of attack_1, ahead of armor_1,
    // although it comes last in the list. Both still count in the attack figure.
    EXPECT_EQ(s->skillPictures()[0]->name, "attack_2");
    EXPECT_EQ(s->skillPictures()[1]->name, "armor_1");
    // Over lock 1 and lock 2: -310 + 96 i 0.8.
    EXPECT_DOUBLE_EQ(s->skillPictures()[0]->x, -310 + 76.8);
    EXPECT_DOUBLE_EQ(s->skillPictures()[1]->x, -310 + 153.6);
}

TEST(WindowHero, WarriorWithTheSecondArtifactOnly) {
    SheetGame t;
    auto s = t.open("1", {{"userAttack", 5}, {"artifact2", true}});
    EXPECT_EQ(s->figures().attack, 9);
    EXPECT_TRUE(s->skillPictures().empty());
    EXPECT_TRUE(s->find("artifact1_2"));
    EXPECT_FALSE(s->find("artifact1_1"));
}

TEST(WindowHero, HoverShowsTheTextOfSkillsAndArtifacts) {
    SheetGame t;
    auto s = t.open("2", {{"artifact3", true}, {"skills", {"attack_1", "armor_1", "attack_2"}}});
    EXPECT_EQ(s->hoverKey(), "");
    auto [sx, sy] = t.centreOf(*s->skillPictures()[0]);
    t.touch(TouchEvent::Phase::Began, sx, sy);
    // A skill's key puts "descript" between its group and its level; an artifact's key, further
    // down, is simply its picture name.
    EXPECT_EQ(s->hoverKey(), "attack_descript_2");
    ASSERT_TRUE(s->find("heroHoverText"));
    auto [ax, ay] = t.centreOf(*s->find("artifact2_3"));
    t.touch(TouchEvent::Phase::Moved, ax, ay);
    EXPECT_EQ(s->hoverKey(), "artifact2_3");
    t.touch(TouchEvent::Phase::Moved, 5, 5);  // the text stays until the next hover
    EXPECT_EQ(s->hoverKey(), "artifact2_3");
    t.touch(TouchEvent::Phase::Ended, 5, 5);
    EXPECT_EQ(t.shop.closes, 0);
}

TEST(WindowHero, BackClosesByTouchOrConsoleKey) {
    {
        SheetGame t;
        auto s = t.open("1", {{"level", 1}});
        auto [x, y] = t.centreOf(*s->backButton()->body);
        t.touch(TouchEvent::Phase::Began, x, y);
        EXPECT_TRUE(t.game->hints.shown());
        t.touch(TouchEvent::Phase::Ended, x, y);
        EXPECT_FALSE(t.game->hints.shown());
        EXPECT_EQ(t.shop.closes, 1);
        // Two presses, because on a console the first only arms the sheet; a single one would
        // prove nothing here.
        t.keyDown("escape");
        t.keyDown("escape");
        EXPECT_EQ(t.shop.closes, 1);  // keys are the consoles' way
    }
    {
        SheetGame t("ouya");
        auto s = t.open("1", {{"level", 1}});
        EXPECT_EQ(s->backButton()->ico->source, "image/buttons/ouya_btnA.png");
        t.tap(*s->backButton()->body);
        EXPECT_EQ(t.shop.closes, 0);  // no touch on consoles
        t.keyDown("buttonB");         // the first key only arms the sheet
        EXPECT_EQ(t.shop.closes, 0);
        t.keyDown("buttonA");
        EXPECT_EQ(t.shop.closes, 0);
        // The sheet is armed by now, so only the closed window can be what holds the next key
        // back.
        t.shop.open = false;
        t.keyDown("buttonB");
        EXPECT_EQ(t.shop.closes, 0);
        t.shop.open = true;
        t.keyDown("escape");
        EXPECT_EQ(t.shop.closes, 1);
        // The same key closed the sheet just before, so an unchanged count shows that the sheet no
        // longer listens.
        s->removeAllListener();
        t.keyDown("escape");
        EXPECT_EQ(t.shop.closes, 1);
    }
}

// The sheet shows the hint of "back" on every build, the desktop's mouse included.
TEST(WindowHero, DesktopMouseLightsBackWithItsHint) {
    SheetGame t("windows");
    auto s = t.open("1", {{"level", 1}});
    auto [x, y] = t.centreOf(*s->backButton()->body);
    t.engine->queueMouse(x, y);
    t.frames(1);
    EXPECT_TRUE(s->backButton()->_selected);
    EXPECT_TRUE(t.game->hints.shown());
    t.engine->queueMouse(x + 2000, y);
    t.frames(1);
    EXPECT_FALSE(t.game->hints.shown());
}

}  // namespace ch
