/*
 * Checks the number shown on a spell card, first as plain arithmetic through spellCardValue and
 * then on cards built in a booted game. In the second part the factor k comes from the hero's
 * skills, so the profile has to be set before a card is created.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/ItemSpell.h"
#include "tests/unit/campaign/CampaignFixture.h"

namespace ch {

TEST(ItemSpell, ValueWorkedIntoTheCard) {
    struct Case {
        const char* what;
        std::string name;
        double value, k;
        bool hotseat;
        std::string race;
        SpellCardOwner owner;
        int shown;
    };
    // The two owner flags mark a hot-seat game and its left player. The skill factor k counts only
    // outside hot-seat. Race "2" and the right player each multiply a damage spell by 1.25, so
    // plague gets both: 10 x 1.5625 = 15.625, shown as 16.
    const Case cases[] = {
        {"bolt in a campaign battle: 10 + 10 x 2", "bolt", 10, 2, false, "1", {}, 30},
        {"bolt for the magician: 30 x 1.25 = 37.5", "bolt", 10, 2, false, "2", {}, 38},
        {"hot-seat right player: 10 x 1.25 = 12.5", "bolt", 10, 2, true, "1", {true, false}, 13},
        {"hot-seat left player: no skill, no factor", "fireball", 10, 2, true, "1", {true, true}, 10},
        {"both factors: 10 x 1.25 x 1.25 = 15.6", "plague", 10, 0, true, "2", {true, false}, 16},
        {"shield: 3 + 2", "shield", 3, 2, false, "1", {}, 5},
        {"shield in hot-seat: unchanged", "shield", 3, 2, true, "1", {true, true}, 3},
        {"healing: unchanged", "healing", 7, 2, false, "2", {}, 7},
        {"a skill: unchanged", "gold_2", 10, 2, false, "1", {}, 10},
    };
    // The function returns an unrounded value and the shown number is rounded up, so 37.5 becomes
    // 38. Taking off 1e-9 first keeps a tiny floating-point excess over a whole number from adding
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(int(std::ceil(spellCardValue(c.name, c.value, c.k, c.hotseat, c.race, c.owner) - 1e-9)),
                  c.shown)
            << c.what;
}

TEST(ItemSpell, SpellAndSkillCards) {
    test::CampaignGame t;
    t.boot();
    t.game->setLoginObj({{"1", {{"skills", {"magic_1", "magic_2"}}}}});
    auto spell =
        ItemSpell::create(*t.game, SpellCardOwner{}, "bolt", 5, 10, "Deals NUM damage, NUM in all.", "magic");
    // k = 2 (two magic skills): 10 + 10 x 2 = 30.
    EXPECT_EQ(spell->shownValue, 30);
    EXPECT_EQ(spell->cardName, "bolt");
    ASSERT_TRUE(spell->cost);
    EXPECT_EQ(spell->cost->text, "5");
    EXPECT_DOUBLE_EQ(spell->icon->alpha, 0.7);
    EXPECT_FALSE(spell->borderSpell->isVisible);
    // The description holds NUM twice, so two words must begin with 30. Matching only the start
    // allows for attached punctuation, and children that are not word groups or have no text are
    // passed over.
    int thirties = 0;
    for (auto& w : spell->tfDescript->children())
        if (auto g = as<RichWordGroup>(w); g && g->dtxt && g->dtxt->text.find("30") == 0) ++thirties;
    EXPECT_EQ(thirties, 2);
    EXPECT_DOUBLE_EQ(spell->w, 360);

    // The rank is cut from the name used for the title, but the icon keeps it: "attack_2" gives
    // the title of "attack" and the picture "attack_2".
    auto skill = ItemSpell::create(*t.game, SpellCardOwner{}, "attack_2", 0, 2, "More attack.", "skills");
    EXPECT_EQ(skill->cardName, "attack");
    EXPECT_EQ(skill->title->text, t.game->get_txt("attack"));
    EXPECT_EQ(skill->icon->source, "attack_2");
    EXPECT_FALSE(skill->cost);
    EXPECT_DOUBLE_EQ(skill->icon->alpha, 1);
}

}  // namespace ch
