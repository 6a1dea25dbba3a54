#include <gtest/gtest.h>

#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

// The parrot (speed 6, attack 4, defense 4, health 12, 1 retaliation) acts first for the left
// side; the snake (speed 5, attack 5, defense 4, health 10) is the right side's.
BattleSetup duel(BattleKind kind, std::map<int, UnitRecord> ally = {{1, stackOf("r1_3", 10)}},
                 std::map<int, UnitRecord> enemy = {{1, stackOf("r2_1", 10)}}) {
    BattleSetup s =
        BattleFixture::setupOf(kind, std::move(ally), std::move(enemy), kind == BattleKind::Campaign ? 1 : 0);
    s.hero.manaMax = 50;
    return s;
}

bool cast(BattleState& b, const std::string& spell, HexCell cell, double price = 5) {
    b.setSpell(spell);
    b.setCostMana(price);
    b.setSelectSpell(true);
    return BattleProbe(b).castSpell(cell);
}

const HexCell PARROT{1, 1};
const HexCell SNAKE{11, 1};

}  // namespace

TEST(Spells, StatAmountsAndRoundsByKindOfBattle) {
    struct Case {
        const char* name;
        BattleKind kind;
        bool rightHero;  // hot-seat: the snake's side casts
        int k;           // the magic skill
        double m;        // the hero's magic points
        const char* spell;
        double value;
        bool onParrot;
        const char* stat;
        double want;
        int rounds;
    };
    using K = BattleKind;
    const Case cases[] = {
        // campaign: amount value + k, rounds M + k. 4 + (4 + 2) = 10 for 3 + 2 = 5 rounds.
        {"campaign blessing", K::Campaign, false, 2, 3, "blessing", 4, true, "attack", 10, 5},
        // hot-seat: amount value, rounds the hero's: left 4, right 2. 4 + 4; 5 + 4.
        {"left blessing", K::Hotseat, false, 2, 3, "blessing", 4, true, "attack", 8, 4},
        {"right blessing", K::Hotseat, true, 2, 3, "blessing", 4, false, "attack", 9, 2},
        // survival: amount value, 3 rounds, the skill not counted. 4 + 4.
        {"survival blessing", K::Survival, false, 2, 3, "blessing", 4, true, "attack", 8, 3},
        // 4 + (3 + 1) for 1 + 1 rounds.
        {"campaign shield", K::Campaign, false, 1, 1, "shield", 3, true, "defense", 8, 2},
        {"left acceleration", K::Hotseat, false, 0, 0, "acceleration", 2, true, "speed", 8, 4},
        // 5 - (3 + 1) = 1, held at 2; rounds 0 + 1.
        {"deceleration floor", K::Campaign, false, 1, 0, "deceleration", 3, false, "speed", 2, 1},
        {"right deceleration", K::Hotseat, true, 0, 0, "deceleration", 2, true, "speed", 4, 2},
        // 5 - (3 + 2) = 0, held at 1; 4 - 3 = 1.
        {"curse floor", K::Campaign, false, 2, 2, "curse", 3, false, "attack", 1, 4},
        {"rust floor", K::Survival, false, 0, 0, "rust", 3, false, "defense", 1, 3},
        // 1 + (1 + 2) = 4 retaliations, all of them ready now.
        {"counterblow", K::Campaign, false, 2, 1, "counterblow", 1, true, "counter", 4, 3},
        {"right blindness", K::Hotseat, true, 0, 0, "blindness", 0, true, "blind", 1, 2},
        // plague: 2 in hot-seat, 3 in survival, 2 + k in the campaign, whatever M.
        {"hot-seat plague", K::Hotseat, false, 1, 5, "plague", 10, false, "plague", 1, 2},
        {"survival plague", K::Survival, false, 1, 5, "plague", 10, false, "plague", 1, 3},
        {"campaign plague", K::Campaign, false, 1, 5, "plague", 10, false, "plague", 1, 3},
    };
    for (const Case& c : cases) {
        BattleFixture f;
        BattleSetup s = duel(c.kind);
        s.hero.skillMagic = c.k;
        s.hero.userMagic = c.m;
        s.spellValues[c.spell] = c.value;
        f.start(s);
        ASSERT_EQ(f.battle->current()->nick, "parrot") << c.name;
        if (c.rightHero) {
            BattleProbe(*f.battle).endTurn();
            ASSERT_EQ(f.battle->current()->nick, "snake") << c.name;
        }
        const UnitPtr t = c.onParrot ? f.at(1, 1) : f.at(11, 1);
        ASSERT_TRUE(cast(*f.battle, c.spell, c.onParrot ? PARROT : SNAKE)) << c.name;
        const std::string stat = c.stat;
        const double got = stat == "attack"    ? t->attack
                           : stat == "defense" ? t->defense
                           : stat == "speed"   ? t->speed
                           : stat == "counter" ? t->maxCounterAttack
                           : stat == "blind"   ? double(t->blind)
                                               : double(t->plague);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(t->magicRound, c.rounds) << c.name;
        if (stat == "counter") {
            EXPECT_EQ(t->countCounterAttack, 4) << c.name;
        }
        const bool friendly = c.onParrot != c.rightHero;
        EXPECT_EQ(t->icoCount, friendly ? BADGE_FRIEND : BADGE_FOE) << c.name;
    }
}

TEST(Spells, DamageAmountsByKindOfBattleAndHero) {
    struct Case {
        const char* name;
        BattleKind kind;
        const char* race;
        bool rightHero;
        int k;
        const char* spell;
        double value;
        double want;
    };
    using K = BattleKind;
    const Case cases[] = {
        // value + value x k: 10 + 10 = 20; the magician ceil(20 x 1.25) = 25; k 2: 10 + 20 = 30.
        {"bolt", K::Campaign, "1", false, 1, "bolt", 10, 20},
        {"magician's bolt", K::Campaign, "2", false, 1, "bolt", 10, 25},
        {"bolt k2", K::Campaign, "1", false, 2, "bolt", 10, 30},
        // The cast adds value x k in every mode (the hot-seat card shows 10 here): 20.
        {"left bolt", K::Hotseat, "1", false, 1, "bolt", 10, 20},
        // The right hero: ceil(10 x 1.25) = ceil(12.5) = 13; with the magician too, still once.
        {"right bolt", K::Hotseat, "1", true, 0, "bolt", 10, 13},
        {"right magician's bolt", K::Hotseat, "2", true, 0, "bolt", 10, 13},
        // 25 + 25 = 50.
        {"survival bolt", K::Survival, "1", false, 1, "bolt", 25, 50},
        // One foe: 25 + 25 = 50; the magician ceil(50 x 1.25) = ceil(62.5) = 63.
        {"wave", K::Campaign, "1", false, 1, "wave_of_death", 25, 50},
        {"magician's wave", K::Campaign, "2", false, 1, "wave_of_death", 25, 63},
    };
    for (const Case& c : cases) {
        BattleFixture f;
        BattleSetup s = duel(c.kind);
        s.race = c.race;
        s.hero.skillMagic = c.k;
        s.spellValues[c.spell] = c.value;
        f.start(s);
        if (c.rightHero) BattleProbe(*f.battle).endTurn();
        const HexCell foe = c.rightHero ? PARROT : SNAKE;
        const UnitPtr t = f.battle->unitAt(foe);
        const int before = (t->count - 1) * t->healthMax + t->health;
        ASSERT_TRUE(cast(*f.battle, c.spell, foe)) << c.name;
        EXPECT_EQ(f.hooks.counters["dmg_magic"], c.want) << c.name;
        EXPECT_EQ(before - ((t->count - 1) * t->healthMax + t->health), c.want) << c.name;
    }
}

TEST(Spells, FailedCastsCostNothing) {
    // Left: parrot 1_1, lion 1_3 (unhurt), the player's overlord 1_5. Right: snake 11_1 and
    // the enemy overlord 11_3.
    struct Case {
        const char* spell;
        HexCell cell;
    };
    const Case cases[] = {
        {"blessing", SNAKE},       // an own-side spell on a foe
        {"bolt", PARROT},          // a hostile spell on a friend
        {"bolt", {6, 6}},          // no stack there
        {"curse", {11, 3}},        // the overlord takes no spell
        {"bolt", {11, 3}},         //
        {"blessing", {1, 5}},      // not even his own side's
        {"fireball", {11, 3}},     // nor on his cell
        {"fireball", {2, 8}},      // nothing hostile on or around the cell
        {"onhanger_", {1, 3}},     // a stack stands there
        {"onhanger_", PARROT},     // the current stack's own cell
        {"resurrection", {1, 3}},  // an unhurt friend
        {"meteor", SNAKE},         // a spell the battle doesn't know
    };
    for (const Case& c : cases) {
        BattleFixture f;
        BattleSetup s = duel(BattleKind::Campaign,
                             {{1, stackOf("r1_3", 10)}, {2, stackOf("r1_1", 5)}, {3, stackOf("r3_1", 1)}},
                             {{1, stackOf("r2_1", 10)}, {2, stackOf("r3_1", 1)}});
        s.spellValues = {{"bolt", 10}, {"blessing", 3}, {"curse", 3}, {"fireball", 30}, {"resurrection", 60}};
        f.start(s);
        const double mana = f.battle->currentHero().mana;
        EXPECT_FALSE(cast(*f.battle, c.spell, c.cell, 7)) << c.spell << " " << c.cell.id();
        EXPECT_FALSE(f.battle->spellArmed()) << c.spell;
        EXPECT_EQ(f.battle->spell(), "") << c.spell;
        EXPECT_EQ(f.battle->costMana(), 0) << c.spell;
        EXPECT_EQ(f.hooks.counters["spent_mana"], 0) << c.spell;
        EXPECT_EQ(f.hooks.counters["dmg_magic"], 0) << c.spell;
        EXPECT_EQ(f.battle->currentHero().mana, mana) << c.spell;
        EXPECT_EQ(f.hooks.count("cast " + std::string(c.spell) + " 7"), 0) << c.spell;
        // The player may try again in the same round.
        EXPECT_TRUE(f.battle->mayCastThisRound()) << c.spell;
        EXPECT_TRUE(cast(*f.battle, "bolt", SNAKE)) << c.spell;
        EXPECT_FALSE(f.battle->mayCastThisRound()) << c.spell;
    }
}

TEST(Spells, ATapOffTheFieldOrDuringTheBlockKeepsTheSpellArmed) {
    BattleFixture f;
    BattleSetup s = duel(BattleKind::Campaign);
    s.spellValues["bolt"] = 10;
    f.start(s);
    EXPECT_FALSE(cast(*f.battle, "bolt", HexCell::none()));
    EXPECT_TRUE(f.battle->spellArmed());
    EXPECT_EQ(f.battle->spell(), "bolt");
    // The touch that closed the book lands within the field's five blocked frames.
    f.battle->setPauseDelay(PAUSE_DELAY_FRAMES);
    EXPECT_FALSE(BattleProbe(*f.battle).castSpell(SNAKE));
    EXPECT_TRUE(f.battle->spellArmed());
    f.frames(PAUSE_DELAY_FRAMES);
    EXPECT_TRUE(BattleProbe(*f.battle).castSpell(SNAKE));
    EXPECT_FALSE(f.battle->spellArmed());
    f.battle->setSelectSpell(true);
    f.battle->setSpell("bolt");
    f.battle->setCostMana(5);
    f.battle->cancelSpell();
    EXPECT_FALSE(f.battle->spellArmed());
    EXPECT_EQ(f.battle->spell(), "");
    EXPECT_EQ(f.battle->costMana(), 0);
}

TEST(Spells, PaymentAndOneCastPerRound) {
    {
        // Campaign: the profile's mana and the spent-mana counter; once a round.
        BattleFixture f;
        BattleSetup s = duel(BattleKind::Campaign);
        s.spellValues["bolt"] = 10;
        f.start(s);
        ASSERT_TRUE(cast(*f.battle, "bolt", SNAKE, 5));
        EXPECT_EQ(f.hooks.counters["spent_mana"], 5);
        EXPECT_EQ(f.hooks.count("cast bolt 5"), 1);
        EXPECT_EQ(f.battle->currentHero().mana, 45);
        EXPECT_EQ(f.battle->roundCast(), f.battle->round());
        EXPECT_FALSE(f.battle->mayCastThisRound());
        BattleProbe(*f.battle).newRound();
        EXPECT_TRUE(f.battle->mayCastThisRound());
    }
    {
        // Hot-seat: each side's hero pays from its own pool, once a round each.
        BattleFixture f;
        BattleSetup s = duel(BattleKind::Hotseat);
        s.spellValues = {{"bolt", 10}, {"shield", 3}};
        f.start(s);
        ASSERT_TRUE(cast(*f.battle, "shield", PARROT, 6));
        EXPECT_EQ(f.battle->leftHero().mana, 34);
        EXPECT_TRUE(f.battle->leftHero().castRound);
        EXPECT_FALSE(f.battle->mayCastThisRound());
        EXPECT_EQ(f.hooks.counters["spent_mana"], 0);
        BattleProbe(*f.battle).endTurn();
        ASSERT_EQ(f.battle->current()->nick, "snake");
        EXPECT_TRUE(f.battle->mayCastThisRound());
        ASSERT_TRUE(cast(*f.battle, "bolt", PARROT, 5));
        EXPECT_EQ(f.battle->rightHero().mana, 95);
        EXPECT_EQ(f.battle->leftHero().mana, 34);
        BattleProbe(*f.battle).newRound();
        EXPECT_FALSE(f.battle->leftHero().castRound);
        EXPECT_FALSE(f.battle->rightHero().castRound);
    }
}

TEST(Spells, DurationsEndOnTheRightRound) {
    struct Case {
        double m;  // rounds = M with k 0
        int lastRaised;
    };
    // Cast in round 1 with n rounds: raised through round n, plain from round n + 1; n = 0 ends
    // at the next round's start like n = 1.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        BattleFixture f;
        BattleSetup s = duel(BattleKind::Campaign);
        s.hero.userMagic = c.m;
        s.spellValues["blessing"] = 3;
        f.start(s);
        const UnitPtr parrot = f.at(1, 1);
        ASSERT_TRUE(cast(*f.battle, "blessing", PARROT));
        for (int round = 1; round <= 5; ++round) {
            EXPECT_EQ(f.battle->round(), round);
            const bool raised = round <= c.lastRaised;
            EXPECT_EQ(parrot->attack, raised ? 7 : 4) << c.m << " round " << round;
            EXPECT_EQ(parrot->icoCount, raised ? BADGE_FRIEND : BADGE_PLAIN) << c.m << " round " << round;
            BattleProbe(*f.battle).newRound();
        }
    }
    // Counterblow for one round: its last round still has the raised retaliations, refilled
    // before the restore; the round after has the unit's own.
    BattleFixture f;
    BattleSetup s = duel(BattleKind::Campaign);
    s.hero.userMagic = 2;
    s.spellValues["counterblow"] = 1;
    f.start(s);
    const UnitPtr parrot = f.at(1, 1);
    ASSERT_TRUE(cast(*f.battle, "counterblow", PARROT));
    EXPECT_EQ(parrot->countCounterAttack, 2);
    parrot->countCounterAttack = 0;
    BattleProbe(*f.battle).newRound();  // round 2, its last
    EXPECT_EQ(parrot->countCounterAttack, 2);
    EXPECT_EQ(parrot->maxCounterAttack, 2);
    parrot->countCounterAttack = 0;
    BattleProbe(*f.battle).newRound();  // round 3: ran out at the start, after the refill
    EXPECT_EQ(parrot->countCounterAttack, 2);
    EXPECT_EQ(parrot->maxCounterAttack, 1);
    BattleProbe(*f.battle).newRound();
    EXPECT_EQ(parrot->countCounterAttack, 1);
}

TEST(Spells, ANewSpellReplacesTheOldOneAndThePlague) {
    // Hot-seat: the right hero plagues the parrot; the left hero's blessing ends the plague.
    BattleFixture f;
    BattleSetup s = duel(BattleKind::Hotseat);
    s.spellValues = {{"plague", 10}, {"blessing", 3}};
    s.plagueValue = 10;
    f.start(s);
    const UnitPtr parrot = f.at(1, 1);
    BattleProbe(*f.battle).endTurn();
    ASSERT_TRUE(cast(*f.battle, "plague", PARROT));
    EXPECT_TRUE(parrot->plague);
    BattleProbe(*f.battle).endTurn();  // round 2: the parrot first, and the plague bites
    ASSERT_EQ(f.battle->round(), 2);
    ASSERT_EQ(f.battle->current(), parrot);
    // 120 - ceil(10 + 10 x 0) = 110: ten creatures, the top one with 2 of its 12.
    EXPECT_EQ(parrot->count, 10);
    EXPECT_EQ(parrot->health, 2);
    ASSERT_TRUE(cast(*f.battle, "blessing", PARROT));
    EXPECT_FALSE(parrot->plague);
    EXPECT_EQ(parrot->attack, 7);
    EXPECT_EQ(parrot->magicRound, 4);
}

TEST(Spells, HealingAndResurrection) {
    BattleFixture f;
    BattleSetup s = duel(BattleKind::Campaign, {{1, stackOf("r1_3", 10)}, {2, stackOf("r1_1", 5)}});
    s.spellValues = {{"healing", 0}, {"resurrection", 60}};
    f.start(s);
    const UnitPtr parrot = f.at(1, 1);
    parrot->setCount(4);
    parrot->health = 5;
    // Healing mends the top creature only.
    ASSERT_TRUE(cast(*f.battle, "healing", PARROT));
    EXPECT_EQ(parrot->health, 12);
    EXPECT_EQ(parrot->count, 4);
    EXPECT_EQ(f.hooks.count("number +7 1_1"), 1);
    EXPECT_EQ(f.hooks.count("effect healing 1_1"), 1);
    EXPECT_EQ(f.hooks.count("sound spell_healing"), 1);
    BattleProbe(*f.battle).newRound();
    // Resurrection of 60 brings back five parrots of 12.
    ASSERT_TRUE(cast(*f.battle, "resurrection", PARROT));
    EXPECT_EQ(parrot->count, 9);
    EXPECT_EQ(f.hooks.count("number +60 (5) 1_1"), 1);
    EXPECT_EQ(f.hooks.count("effect resurrection 1_1"), 1);
}

TEST(Spells, FireballLands600MsAfterTheTapOnBothSides) {
    BattleFixture f;
    BattleSetup s = duel(BattleKind::Hotseat, {{1, stackOf("r1_3", 10)}, {2, stackOf("r1_1", 5)}},
                         {{1, stackOf("r2_1", 10)}, {2, stackOf("r3_1", 1)}});
    s.spellValues["fireball"] = 30;
    f.start(s);
    // An empty cell with the snake, the lion and the enemy overlord around it.
    const HexCell tap{6, 5};
    const HexNeighbors around = hexNeighbors(tap, MAP_W, MAP_H);
    ASSERT_GE(around.size(), 3);
    const UnitPtr snake = f.at(11, 1), lion = f.at(1, 3), overlord = f.at(11, 3);
    f.put(snake, around[0]);
    f.put(lion, around[1]);
    f.put(overlord, around[2]);
    ASSERT_TRUE(cast(*f.battle, "fireball", tap));
    EXPECT_EQ(f.hooks.count("effect fireball at 6_5"), 1);
    EXPECT_EQ(f.hooks.count("sound spell_fireball"), 1);
    f.clock.advance(599);
    f.battle->step();
    EXPECT_EQ(snake->count, 10);
    EXPECT_EQ(lion->count, 5);
    f.clock.advance(1);
    f.battle->step();
    EXPECT_EQ(snake->count, 7);  // 100 - 30
    EXPECT_EQ(lion->count, 2);   // 50 - 30
    EXPECT_EQ(overlord->health, 200);
    EXPECT_EQ(f.hooks.counters["dmg_magic"], 60);
    f.frames(60);
    EXPECT_EQ(snake->count, 7);  // it lands once
}

TEST(Spells, WaveOfDeathSparesTheOverlord) {
    BattleFixture f;
    BattleSetup s = duel(BattleKind::Campaign, {{1, stackOf("r1_3", 10)}},
                         {{1, stackOf("r2_1", 10)}, {2, stackOf("r3_1", 1)}, {3, stackOf("r2_4", 4)}});
    s.spellValues["wave_of_death"] = 25;
    f.start(s);
    ASSERT_TRUE(cast(*f.battle, "wave_of_death", SNAKE));
    EXPECT_EQ(f.at(11, 1)->count, 8);  // 100 - 25
    EXPECT_EQ(f.at(11, 5)->count, 3);  // 100 - 25
    EXPECT_EQ(f.at(11, 3)->health, 200);
    EXPECT_EQ(f.hooks.count("effect plague 11_1"), 2);
    EXPECT_EQ(f.hooks.count("effect plague 11_5"), 1);
    EXPECT_EQ(f.hooks.counters["dmg_magic"], 50);
}

TEST(Spells, TheOverlordSummonsOnAFreeCell) {
    BattleFixture f;
    BattleSetup s = duel(BattleKind::Campaign, {{1, stackOf("r3_1", 1)}}, {{1, stackOf("r2_4", 3)}});
    s.race = "3";
    f.start(s);
    const UnitPtr overlord = f.at(1, 1);
    ASSERT_EQ(f.battle->current(), overlord);
    ASSERT_TRUE(cast(*f.battle, "onhanger_", HexCell{2, 2}, 10));
    const UnitPtr minions = f.at(2, 2);
    ASSERT_NE(minions, nullptr);
    EXPECT_TRUE(minions->ally);
    EXPECT_EQ(minions->count, MINIONS_BASE);
    EXPECT_EQ(minions->act(), Anim::Born);
    EXPECT_EQ(overlord->act(), Anim::Summoning);
    EXPECT_TRUE(f.until([&] { return overlord->act() == Anim::Stay; }, 200));
}

}  // namespace ch

namespace ch {

TEST(Spells, ANetworkBattleHasNoCasting) {
    BattleFixture f;
    BattleSetup s = duel(BattleKind::NetworkComputer);
    s.spellValues["bolt"] = 10;
    f.start(s);
    f.frame();  // the network game against the computer selects its first stack now
    EXPECT_FALSE(f.battle->mayCastThisRound());
    EXPECT_FALSE(cast(*f.battle, "bolt", SNAKE));
    EXPECT_FALSE(f.battle->spellArmed());
    EXPECT_EQ(f.at(11, 1)->count, 10);
}

}  // namespace ch
