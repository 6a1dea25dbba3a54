#include <gtest/gtest.h>

#include "game/battle/ScreenGame.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"
#include "tests/unit/screengame/BattleSceneGame.h"
#include "game/rules/BattleProbe.h"

namespace ch::test {
namespace {

// A booted game with a battle opened on the armies given; the profile's hero knows `spells`.
struct BookGame : BattleSceneGame {
    using BattleSceneGame::BattleSceneGame;
    void open(const std::vector<std::string>& spells, double mana, const std::string& ally = "r1_3",
              const std::string& enemy = "r2_1") {
        Profile& p = *game->profile;
        p.login_obj_set_magic(spells);
        p.login_obj_set_item_count("manaMax", mana);
        p.login_obj_set_item_count("mana", mana);
        for (const char* f : {"tutor_3", "tutor_6", "tutor_8"}) p.setFlag(f, true);
        army({{ally, 10}}, {{enemy, 10}});
        BattleSceneGame::open();
    }
    WindowMagic& book() const { return *scene()->spellBook(); }
    void tapCell(HexCell c) {
        const FieldPoint p = scene()->screenOf(c);
        tapAt(p.x, p.y);
    }
    std::vector<std::string> cardNames() const {
        std::vector<std::string> out;
        for (auto& c : book().cards()) out.push_back(c->name);
        return out;
    }
};

TEST(SpellBook, CampaignBookArmsABoltThatIsPaidWhenItLands) {
    BookGame t;
    t.game->setMissionId("1");
    t.open({"bolt", "fireball", "shield", "plague"}, 30);
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_EQ(b.current()->nick, "parrot");
    auto magic = s.button("descript_magic");
    ASSERT_TRUE(magic);
    EXPECT_EQ(magic->alpha, 1.0);
    t.tap(*magic->body);
    ASSERT_TRUE(s.getShowMagicBook());
    EXPECT_TRUE(b.paused());
    // It slides down to the middle of the screen, opened on the attack spells.
    ASSERT_TRUE(t.until([&] { return std::abs(t.book().y - 360) <= 20 * t.game->scaleGraphics; }, 200));
    EXPECT_TRUE(s.view->find("WindowMagic", true));
    EXPECT_EQ(t.book().currentTab(), "attack");
    EXPECT_EQ(t.cardNames(), (std::vector<std::string>{"bolt", "fireball"}));
    EXPECT_EQ(t.book().tabFrame("attack"), 2);
    EXPECT_EQ(t.book().tabFrame("buff"), 1);
    EXPECT_EQ(t.book().manaText()->text, "30/30");

    auto card = s.view->find("bolt", true);
    ASSERT_TRUE(card);
    t.tap(*card);
    EXPECT_FALSE(s.getShowMagicBook());
    EXPECT_TRUE(b.spellArmed());
    EXPECT_EQ(b.spell(), "bolt");
    const UnitPtr snake = b.unitAt(HexCell{MAP_W, 1});
    const int before = snake->count;
    t.frames(6);  // past the field's block
    t.tapCell(HexCell{MAP_W, 1});
    EXPECT_FALSE(b.spellArmed());
    EXPECT_LT(snake->count, before);
    EXPECT_EQ(t.game->profile->login_obj_get_item_count("mana"), 25);
    EXPECT_EQ(t.game->profile->login_obj_get_global_item_count("spent_mana"), 5);
    t.frames(1);
    EXPECT_EQ(magic->alpha, 0.5);
    // One cast a round: the button doesn't open the book again.
    t.tap(*magic->body);
    EXPECT_FALSE(s.getShowMagicBook());
}

TEST(SpellBook, TabsPricesBackAndUnknownSpells) {
    BookGame t;
    t.game->setMissionId("1");
    t.open({"meteor", "fireball", "shield", "bolt"}, 6);
    ScreenGame& s = *t.scene();
    t.tap(*s.button("descript_magic")->body);
    ASSERT_TRUE(s.getShowMagicBook());
    // A known spell the data lacks gets one log line and no card.
    EXPECT_TRUE(t.engine->log.contains("WindowMagic: no spell meteor in the game data"));
    t.frames(40);
    EXPECT_TRUE(t.book().tabLocked("curse"));
    EXPECT_EQ(t.book().tabFrame("curse"), 3);
    EXPECT_EQ(t.cardNames(), (std::vector<std::string>{"fireball", "bolt"}));
    // The fireball's 12 is more than the 6 of mana: greyed and refused, the book stays.
    const ItemSpellPtr fireball = t.book().cards()[0];
    EXPECT_EQ(fireball->tfDescript->alpha, 0.5);
    EXPECT_EQ(t.book().cards()[1]->tfDescript->alpha, 1.0);
    t.tap(*fireball->bg);
    EXPECT_TRUE(s.getShowMagicBook());
    EXPECT_FALSE(t.battle().spellArmed());
    // The buff tab.
    auto buff = s.view->find("spells_buff", true);
    ASSERT_TRUE(buff);
    t.tap(*buff);
    EXPECT_EQ(t.book().currentTab(), "buff");
    EXPECT_EQ(t.cardNames(), (std::vector<std::string>{"shield"}));
    // Back closes it with nothing armed; the field waits five frames.
    t.tap(*t.book().backButton()->body);
    EXPECT_FALSE(s.getShowMagicBook());
    EXPECT_FALSE(t.battle().spellArmed());
    EXPECT_FALSE(t.battle().paused());
    EXPECT_GT(t.battle().pauseDelay(), 0);
}

// A hero with mana and no spell yet still sees the mana line over three locked tabs.
TEST(SpellBook, AllTabsLockedStillShowsTheMana) {
    BookGame t;
    t.game->setMissionId("1");
    t.open({}, 12);
    ScreenGame& s = *t.scene();
    t.tap(*s.button("descript_magic")->body);
    ASSERT_TRUE(s.getShowMagicBook());
    for (const char* tab : {"attack", "buff", "curse"}) EXPECT_TRUE(t.book().tabLocked(tab)) << tab;
    EXPECT_TRUE(t.book().cards().empty());
    EXPECT_EQ(t.book().manaText()->text, "12/12");
}

TEST(SpellBook, HotSeatBooksFollowTheSideThatActs) {
    BookGame t;
    t.game->setHotseat(true);
    t.open({}, 0);
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_TRUE(b.current()->ally);
    t.tap(*s.button("descript_magic")->body);
    ASSERT_TRUE(s.getShowMagicBook());
    EXPECT_EQ(t.book().side(), "1");
    EXPECT_EQ(t.cardNames(), (std::vector<std::string>{"bolt"}));
    EXPECT_EQ(t.book().manaText()->text, "40/40");
    t.tap(*t.book().backButton()->body);
    // The right-hand player: seven spells, 100 mana, damage shown a quarter higher.
    t.frames(6);
    ASSERT_TRUE(BattleProbe(b).clickDefense());
    ASSERT_FALSE(b.current()->ally);
    t.frames(1);
    t.tap(*s.button("descript_magic")->body);
    ASSERT_TRUE(s.getShowMagicBook());
    EXPECT_EQ(t.book().side(), "2");
    EXPECT_EQ(t.cardNames(), (std::vector<std::string>{"bolt", "fireball", "wave_of_death"}));
    EXPECT_EQ(t.book().manaText()->text, "100/100");
    // The bolt's 25 in the data: ceil(25 x 1.25) = 32 on the card.
    EXPECT_EQ(t.book().cards()[0]->shownValue, 32);
    t.tap(*t.book().cards()[0]->bg);
    ASSERT_TRUE(b.spellArmed());
    t.frames(6);
    t.tapCell(HexCell{1, 1});
    EXPECT_TRUE(b.rightHero().castRound);
    EXPECT_LT(b.rightHero().mana, 100);
    EXPECT_EQ(b.leftHero().mana, 40);
    EXPECT_EQ(t.game->profile->login_obj_get_global_item_count("spent_mana"), 0);
}

TEST(SpellBook, ConsoleKeysArmMoveChooseAndClose) {
    BookGame t("ouya");
    t.game->setMissionId("1");
    t.open({"bolt", "fireball", "wave_of_death", "shield"}, 40);
    ScreenGame& s = *t.scene();
    t.key("y");
    ASSERT_TRUE(s.getShowMagicBook());
    WindowMagic& book = t.book();
    EXPECT_EQ(book.cursorColumn(), 1);
    ASSERT_EQ(book.cards().size(), 3u);
    EXPECT_EQ(book.choice(), book.cards()[0]);
    EXPECT_EQ(book.cards()[0]->xScale, 1.1);
    t.key("right");  // the first key in a new book only arms it
    EXPECT_EQ(book.cursorColumn(), 1);
    t.key("right");
    EXPECT_EQ(book.cursorColumn(), 2);
    EXPECT_EQ(book.choice(), book.cards()[1]);
    t.key("down");  // column 2, row 2 holds no card: the choice stays, no card stands out
    EXPECT_EQ(book.cursorRow(), 2);
    EXPECT_EQ(book.choice(), book.cards()[1]);
    for (const auto& c : book.cards()) EXPECT_EQ(c->xScale, 1.0) << c->name;
    t.key("y");  // the next unlocked tab after attack is buff (curse is locked)
    EXPECT_EQ(book.currentTab(), "buff");
    t.key("y");
    EXPECT_EQ(book.currentTab(), "attack");
    t.key("buttonA");
    EXPECT_FALSE(s.getShowMagicBook());
    EXPECT_TRUE(t.battle().spellArmed());
    EXPECT_EQ(t.battle().spell(), "bolt");
}

TEST(SpellBook, TheDesktopsEscapeClosesTheBookAndNothingElse) {
    BookGame t("windows");
    t.game->setMissionId("1");
    t.open({"bolt"}, 20);
    ScreenGame& s = *t.scene();
    t.key("y");
    ASSERT_TRUE(s.getShowMagicBook());
    t.key("escape");
    EXPECT_FALSE(s.getShowMagicBook());
    EXPECT_FALSE(t.battle().paused());
    EXPECT_FALSE(t.engine->log.contains("ScreenGame: the pause window is not built yet"));
}

TEST(SpellBook, EffectsRunWithTheFramesAndStandStillInAPause) {
    BookGame t;
    t.game->setHotseat(true);
    t.open({}, 0);
    ScreenGame& s = *t.scene();
    BattleEffects& fx = *s.effects();
    UnitPtr parrot = t.battle().current();
    ASSERT_TRUE(parrot);
    // Defending shows the shield's picture, growing and fading with the frames.
    ASSERT_TRUE(BattleProbe(t.battle()).clickDefense());
    ASSERT_EQ(fx.gfx().elements().size(), 1u);
    t.frames(3);
    const double scale = fx.gfx().elements()[0].view->xScale;
    EXPECT_GT(scale, 0.5);
    t.battle().setPause(true);
    t.frames(20);
    EXPECT_EQ(fx.gfx().elements()[0].view->xScale, scale);
    t.battle().setPause(false);
    t.frames(200);
    EXPECT_TRUE(fx.gfx().elements().empty());
    // The leaving scene marks the group dead: nothing more is added.
    s.removeAllListeners();
    fx.showEffect("bolt", FieldPoint{100, 100});
    fx.showEffect("shield", FieldPoint{100, 100});
    EXPECT_EQ(fx.spritesShown(), 0u);
    EXPECT_TRUE(fx.gfx().elements().empty());
}

}  // namespace
}  // namespace ch::test
