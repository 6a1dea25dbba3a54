/*
 * Exercises the level-up window that the map brings up when the hero's record has newLevelHero
 * set. Each test opens the map with such a record, reads the offered cards, confirms with the
 * button or a key, and then checks what reached the profile. The choice is stored on confirming,
 * while the window itself goes away a little later, so checks that it is gone come after a wait.
 * Offers are drawn at random, so choices are compared with the window's own offer lists instead of
 * fixed names.
 */
#include <gtest/gtest.h>

#include "tests/unit/campaign/MapFixture.h"

namespace ch {

using nlohmann::json;
using test::MapGame;

TEST(LevelUpWindow, TapChoosesACardOfItsRow) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", {{"level", 3}, {"newLevelHero", 1}, {"leadership", 50}}}}));
    auto w = t.map()->levelUp();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->spellCards().size(), 2u);
    ASSERT_EQ(w->skillCards().size(), 2u);
    // The first card of each row is preselected.
    EXPECT_EQ(w->chosenSpell(), w->spellOffers()[0]);
    EXPECT_TRUE(w->spellCards()[0]->borderSpell->isVisible);
    t.tap(*w->skillCards()[1]->bg);
    EXPECT_EQ(w->chosenSkill(), w->skillOffers()[1]);
    EXPECT_FALSE(w->skillCards()[0]->borderSpell->isVisible);
    EXPECT_TRUE(w->skillCards()[1]->borderSpell->isVisible);
    EXPECT_EQ(w->chosenSpell(), w->spellOffers()[0]);  // the other row keeps its choice
    // The name is copied before confirming so that the profile can be compared with what was
    // chosen at that moment.
    const std::string skill = w->chosenSkill();
    t.tap(*w->btnNext->body);
    EXPECT_EQ(t.game->profile->login_obj_get_skills(), std::vector<std::string>{skill});
    EXPECT_EQ(t.count("newMagic"), 1);
    // The preselected spell is learned along with the skill, and leadership rises by 80, from 50
    // to 130. The next test confirms a skill alone and expects no rise.
    EXPECT_EQ(t.count("leadership"), 130);
    // The hero owned no skills, so the offer is of rank 1. For "attack_1" the substring keeps
    // "attack_", and the name looked up is "owned_attack_1".
    EXPECT_TRUE(w->ownedRow->find("owned_" + skill.substr(0, skill.find('_') + 1) + "1"));
}

TEST(LevelUpWindow, OnlyASkillLeavesLeadershipAlone) {
    std::vector<std::string> all;
    // With these known, the summoning is the only spell candidate left, and a single candidate
    // yields no offer.
    for (auto& c : {"bolt", "healing", "shield", "blessing", "acceleration", "curse", "deceleration", "rust",
                    "fireball", "counterblow", "blindness", "resurrection", "plague", "wave_of_death"})
        all.push_back(c);
    MapGame t;
    ASSERT_TRUE(t.open({{"1", {{"level", 12}, {"newLevelHero", 1}, {"leadership", 50}, {"magic", all}}}}));
    auto w = t.map()->levelUp();
    ASSERT_TRUE(w);
    // All spells but the summoning known: no title, no card.
    EXPECT_FALSE(w->find("titleSelectSpell"));
    EXPECT_TRUE(w->spellCards().empty());
    EXPECT_TRUE(w->find("titleSelectSkill"));
    t.tap(*w->btnNext->body);
    EXPECT_EQ(t.count("leadership"), 50);
    EXPECT_EQ(t.game->profile->login_obj_get_skills().size(), 1u);
}

TEST(LevelUpWindow, ConsoleKeysCycleTheRows) {
    MapGame t("ouya");
    ASSERT_TRUE(t.open({{"1", {{"level", 3}, {"newLevelHero", 1}}}}));
    auto w = t.map()->levelUp();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->spellCards().size(), 2u);
    // Both "buttonY" and "y" step the spell row, so with two cards the second press wraps to the
    // first. "u" steps the skill row and leaves the spell choice alone.
    t.key("buttonY");
    EXPECT_EQ(w->chosenSpell(), w->spellOffers()[1]);
    t.key("y");
    EXPECT_EQ(w->chosenSpell(), w->spellOffers()[0]);  // cyclic
    t.key("u");
    EXPECT_EQ(w->chosenSkill(), w->skillOffers()[1]);
    const std::string spell = w->chosenSpell();
    // The second press arrives while the window is still closing and must not store the spell
    // again, so the list has to hold exactly one name.
    t.key("buttonA");
    t.key("buttonA");  // taken once
    EXPECT_EQ(t.game->profile->login_obj_get_magic(), std::vector<std::string>{spell});
    t.waitMs(600);
    EXPECT_FALSE(t.map()->levelUp());
    EXPECT_TRUE(t.engine->files.readDoc("user01"));
}

TEST(LevelUpWindow, NothingToOfferStillGoesOn) {
    MapGame t;
    // Raised to level 1: the level-1 spells but the summoning are known, every rank 1 skill is
    // owned and rank 2 needs level 4.
    const json skills = {"armor_1",  "attack_1",     "education_1", "gold_1",
                         "health_1", "leadership_1", "magic_1"};
    ASSERT_TRUE(t.open(
        {{"1", {{"level", 0}, {"newLevelHero", 1}, {"magic", {"bolt", "healing"}}, {"skills", skills}}}}));
    auto w = t.map()->levelUp();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->spellCards().empty());
    EXPECT_TRUE(w->skillCards().empty());
    EXPECT_EQ(w->chosenSpell(), "");
    // With both rows empty, confirming must still close the window and must not store the empty
    // choice: the profile keeps its two spells and seven skills.
    t.tap(*w->btnNext->body);
    t.waitMs(600);
    EXPECT_FALSE(t.map()->levelUp());
    EXPECT_EQ(t.game->profile->login_obj_get_magic(), (std::vector<std::string>{"bolt", "healing"}));
    EXPECT_EQ(t.game->profile->login_obj_get_skills().size(), 7u);
}

}  // namespace ch
