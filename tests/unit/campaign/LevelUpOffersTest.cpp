#include <gtest/gtest.h>

#include <set>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/campaign/MapRules.h"

namespace ch {

namespace {
const std::vector<OfferItem> kSpells = {{"bolt", 1},     {"healing", 1},  {"shield", 2},
                                        {"blessing", 2}, {"fireball", 5}, {"onhanger_", 1}};
const std::vector<OfferItem> kSkills = {{"attack_1", 1}, {"attack_2", 4}, {"attack_3", 8},
                                        {"gold_1", 1},   {"gold_2", 4},   {"gold_3", 8}};

std::vector<std::string> offers(const std::vector<OfferItem>& items, const std::vector<std::string>& owned,
                                int level, bool skills, uint64_t seed, Log& log) {
    Random r(seed);
    return drawOffers(
        items, owned, level, skills, [&r] { return r.next(); }, log);
}
}  // namespace

// Over many seeds: two different cards, never the last spell candidate (the summoning).
TEST(LevelUpOffers, TwoDifferentOffersAndNeverTheLastSpell) {
    Log log;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        auto s = offers(kSpells, {}, 5, false, seed, log);
        ASSERT_EQ(s.size(), 2u) << seed;
        EXPECT_NE(s[0], s[1]) << seed;
        for (auto& n : s) EXPECT_NE(n, "onhanger_") << seed;
        auto k = offers(kSkills, {}, 8, true, seed, log);
        ASSERT_EQ(k.size(), 2u) << seed;
        EXPECT_NE(k[0], k[1]) << seed;
    }
}

TEST(LevelUpOffers, RankTwoNeedsRankOne) {
    Log log;
    std::set<std::string> seen, seenWithAttack1;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        for (auto& n : offers(kSkills, {}, 8, true, seed, log)) seen.insert(n);
        for (auto& n : offers(kSkills, {"attack_1"}, 8, true, seed, log)) seenWithAttack1.insert(n);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"attack_1", "gold_1"}));
    EXPECT_TRUE(seenWithAttack1.count("attack_2"));
    EXPECT_FALSE(seenWithAttack1.count("attack_3"));
    EXPECT_FALSE(seenWithAttack1.count("attack_1"));
}

TEST(LevelUpOffers, FewCandidates) {
    Log log;
    // All spells but one known: one draw at most, and a single candidate gives nothing.
    EXPECT_TRUE(
        offers(kSpells, {"bolt", "healing", "shield", "blessing", "fireball"}, 22, false, 1, log).empty());
    // Two unknown spells but only one allowed by its level (plus the summoning filed last):
    // the candidates are "bolt" and "onhanger_", the range is 1, "bolt" is offered once.
    EXPECT_EQ(offers(kSpells, {"healing", "shield", "blessing"}, 1, false, 1, log),
              (std::vector<std::string>{"bolt"}));
    // Level 1 allows bolt, healing and the summoning: the draws can give only the first two.
    auto s = offers(kSpells, {}, 1, false, 7, log);
    EXPECT_EQ(std::set<std::string>(s.begin(), s.end()), (std::set<std::string>{"bolt", "healing"}));
    // Everything owned: no draws.
    std::vector<std::string> all;
    for (auto& i : kSkills) all.push_back(i.name);
    EXPECT_TRUE(offers(kSkills, all, 22, true, 1, log).empty());
}

TEST(LevelUpOffers, SkillWithoutSeparatorIsNeverOffered) {
    Log log;
    const std::vector<OfferItem> bad = {{"broken", 1}};
    EXPECT_TRUE(offers(bad, {}, 1, true, 1, log).empty());
    EXPECT_TRUE(log.contains("error: in skill 'broken' no space"));
}

}  // namespace ch
