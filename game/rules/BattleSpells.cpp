// The hero's spells: what each one takes as a target, what it does, how strong it is and how
// long it lasts, and when it is paid. Undoing them is the restore's work (BattleTurns.cpp).
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/rules/BattleState.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

namespace {

// Added to the clock at the cast. The blow lands in the first step at or past that moment: cast at
// 1000, it is due at 1600, so a frame at 1590 leaves it waiting and one at 1606 lands it.
constexpr int FIREBALL_DELAY_MS = 600;
constexpr double STRONG_HERO = 1.25;  // the magician's, and the right-hand hero's, damage spells
constexpr int SURVIVAL_ROUNDS = 3;
constexpr int PLAGUE_ROUNDS = 2;
// Deceleration stops here: a speed of 5 less 4 ends at 2, not 1.
constexpr double MIN_SPEED = 2;
constexpr double MIN_STAT = 1;
constexpr Tint HEAL_COLOUR{0, 0.8, 0};

// Own and Hostile need a living stack on the chosen cell itself, Near is content with a hostile
// one there or next to it, and Free wants a cell with neither stack nor obstacle.
enum class Aim { Own, Hostile, Near, Free };

struct SpellRule {
    Spell spell;
    const char* name;
    Aim aim;
    bool stat;    // restores the stack first and lasts for rounds
    bool damage;  // grows by the hero's magic, and with the strong hero
};

// By the enum's order.
constexpr SpellRule SPELLS[SPELL_COUNT] = {
    {Spell::Acceleration, "acceleration", Aim::Own, true, false},
    {Spell::Deceleration, "deceleration", Aim::Hostile, true, false},
    {Spell::Shield, "shield", Aim::Own, true, false},
    {Spell::Blessing, "blessing", Aim::Own, true, false},
    {Spell::Counterblow, "counterblow", Aim::Own, true, false},
    {Spell::Curse, "curse", Aim::Hostile, true, false},
    {Spell::Rust, "rust", Aim::Hostile, true, false},
    {Spell::Blindness, "blindness", Aim::Hostile, true, false},
    {Spell::Healing, "healing", Aim::Own, false, false},
    {Spell::Resurrection, "resurrection", Aim::Own, false, true},
    {Spell::Bolt, "bolt", Aim::Hostile, false, true},
    {Spell::Fireball, "fireball", Aim::Near, false, true},
    {Spell::WaveOfDeath, "wave_of_death", Aim::Hostile, false, true},
    {Spell::Plague, "plague", Aim::Hostile, false, false},
    {Spell::Minions, "onhanger_", Aim::Free, false, false},
};

// The enum value is the index, so a new spell needs its row at the same place in the table. A row
// out of order would hand one spell another's aim and strength.
const SpellRule& ruleOf(Spell spell) {
    return SPELLS[size_t(spell)];
}

}  // namespace

// The same names key the set-up's spell values, name the effects and stand as the dealer in the
// battle log, so renaming one reaches all three.
const char* spellName(Spell spell) {
    return ruleOf(spell).name;
}

// The match is exact. The constructor reads the set-up's values through this and skips a name that
// gives nullopt.
std::optional<Spell> spellFromName(std::string_view name) {
    for (const SpellRule& r : SPELLS)
        if (name == r.name) return r.spell;
    return std::nullopt;
}

// In hot-seat each hero carries his own mark. Elsewhere the round of the last cast is compared:
// both counters start at 0 and the first round is 1, so a cast in round 1 shuts the book until
// round 2.
bool BattleState::mayCastThisRound() const {
    if (isNetwork()) return false;
    if (isHotseat()) return !currentHero_->castRound;
    return roundCast_ < round_;
}

double BattleState::spellAmount(Spell spell) const {
    const double value = spellValue_[size_t(spell)];
    const double k = setup_.hero.skillMagic;
    const SpellRule& rule = ruleOf(spell);
    if (rule.damage) {
        // A value of 20 with magic skill 2 gives 60, and the strong hero makes that 75.
        double amount = value + value * k;
        // Rounded up, so 7 becomes 8.75 and then 9. The tiny subtraction keeps a product that
        // rounding error puts just above a whole number from gaining a whole point.
        if (magicianRace_ || !currentHero_->ally) amount = std::ceil(amount * STRONG_HERO - 1e-9);
        return amount;
    }
    // The skill is added here, not multiplied: 3 with skill 2 gives 5 in the campaign and stays 3
    // in other battles.
    if (rule.stat && isCampaign()) return value + k;
    return value;
}

int BattleState::spellRounds() const {
    if (isHotseat()) return currentHero_->magicRound;
    if (setup_.kind == BattleKind::Survival) return SURVIVAL_ROUNDS;
    // The cast drops the fraction before the skill is added: 2.7 and skill 1 last 3 rounds.
    return static_cast<int>(setup_.hero.userMagic) + setup_.hero.skillMagic;
}

// Changes nothing, so it can be asked before a cast. applySpell asks it again and relies on it for
// a target that is not null.
bool BattleState::spellAccepts(Spell spell, HexCell cell) const {
    const SpellRule* rule = &ruleOf(spell);
    if (!cell.onField()) return false;
    const UnitPtr target = unitAt(cell);
    if (target && target->nick == "overlord"sv) return false;  // no spell works on him
    const bool own = currentHero_->ally;
    switch (rule->aim) {
        case Aim::Own:
        case Aim::Hostile: {
            // A stack in its death throes takes no spell: the mana would buy nothing.
            if (!target || target->dead) return false;
            // Sides are relative to the casting hero: for the right-hand hero a stack with ally
            // false is his own, so Aim::Own takes it and Aim::Hostile refuses it.
            if ((target->ally == own) != (rule->aim == Aim::Own)) return false;
            if (spell == Spell::Resurrection) return isWounded(target.get());
            // The wave is struck by the current stack, which applySpell dereferences.
            if (spell == Spell::WaveOfDeath) return current_ != nullptr;
            return true;
        }
        case Aim::Near: {
            // As for the single-target spells, a dying stack is no target any more.
            auto hostileOn = [&](HexCell c) {
                // Asking for living stacks only lets the search pass over a fallen one and find a
                // living one on the same cell.
                const UnitPtr u = unitAt(c, true);
                return u && !u->dead && u->ally != own;
            };
            if (hostileOn(cell)) return true;
            for (const HexCell& n : hexNeighbors(cell, MAP_W, MAP_H))
                if (hostileOn(n)) return true;
            return false;
        }
        case Aim::Free:
            // The lookup above includes dead stacks, so a fallen one still on its cell keeps it
            // taken.
            if (target) return false;
            return !obstacleAt(cell);
    }
    return false;
}

// Puts the spell away unpaid: neither mana nor the mark of this round's cast is touched.
void BattleState::cancelSpell() {
    spellArmed_ = false;
    costMana_ = 0;
    spell_.clear();
    spellKind_.reset();
}

// The early refusals leave the spell armed for another try. Past them it is disarmed whatever the
// outcome, but mana and the round's cast are spent only when the spell took.
bool BattleState::castSpell(HexCell cell) {
    if (!cell.onField() || !spellArmed_) return false;
    // The touch that closed the book must not land on the field.
    if (pause_ || pauseDelay_ > 0 || battleOver_) return false;
    const UnitPtr target = unitAt(cell);
    // Copied before the spell runs, so the payment and the hooks use what was armed.
    const std::string spell = spell_;
    const std::optional<Spell> kind = spellKind_;
    const double cost = costMana_;
    spellArmed_ = false;
    bool took = false;
    if (!isNetwork() && !(target && target->nick == "overlord"sv)) {
        if (!kind) services_.log.line("Battle: no spell " + spell);
        took = kind && applySpell(*kind, target, cell);
        setCurrentCell(HEX_CUR);
    }
    if (took) {
        roundCast_ = round_;
        currentHero_->mana -= cost;
        if (isHotseat())
            currentHero_->castRound = true;
        else
            hooks_.addCounter("spent_mana", cost);
        hooks_.spellCast(spell, cost);
    }
    costMana_ = 0;
    spell_.clear();
    spellKind_.reset();
    return took;
}

bool BattleState::applySpell(Spell spell, const UnitPtr& target, HexCell cell) {
    // Refusing before anything has changed is what lets castSpell skip the payment.
    if (!spellAccepts(spell, cell)) return false;
    const SpellRule& rule = ruleOf(spell);
    const double amount = spellAmount(spell);
    attacker_.reset();  // the log names the current stack, not the last striker
    if (rule.stat) {
        statSpell(*target, spell, amount);
        hooks_.showEffect(spellName(spell), *target);
        hooks_.playSound("spell_any", 0);
        return true;
    }
    if (spell == Spell::Healing) {
        // The number shown is the health regained, so it must be worked out before the next line
        // fills it up.
        showFloatingNumber(*target, target->healthMax - target->health, 0, '+', HEAL_COLOUR);
        target->health = target->healthMax;
        hooks_.showEffect("healing", *target);
        hooks_.playSound("spell_healing", 0);
        return true;
    }
    if (spell == Spell::Resurrection) {
        if (!tryHeal(amount, *target)) return false;
        hooks_.showEffect("resurrection", *target);
        hooks_.playSound("spell_resurrection", 0);
        return true;
    }
    if (spell == Spell::Bolt) {
        hooks_.showEffect("bolt", *target);
        hooks_.playSound("spell_bolt", 0);
        if (!isNetwork()) hooks_.addCounter("dmg_magic", amount);
        // Names the spell as dealer while the damage is logged. It is cleared straight after, or
        // later blows would carry the name too.
        logDealer_ = spellName(spell);
        applyDamage(*target, amount);
        logDealer_.clear();
        if (target->count < 1) killUnit(*target);
        return true;
    }
    if (spell == Spell::Fireball) {
        hooks_.playSound("spell_fireball", 0);
        // This only queues the blow, so the spell counts as cast and is paid for before any damage
        // is done.
        fireballDamage(cell, amount);
        return true;
    }
    if (spell == Spell::WaveOfDeath) {
        hooks_.playSound("spell_any", 0);
        // Holds on to the striker even if current_ changes while the wave runs.
        UnitPtr striker = current_;
        logDealer_ = spellName(spell);
        waveDamage(*striker, amount);
        logDealer_.clear();
        hooks_.showEffect("plague", *target);
        return true;
    }
    if (spell == Spell::Plague) {
        // Unlike the stat spells, plague doesn't restore the stack first. It only sets its flag
        // and overwrites the round count: 2 in hot-seat, 3 in survival, otherwise 2 plus the
        // skill, so skill 3 gives 5.
        target->plague = true;
        target->magicRound = isHotseat()                           ? PLAGUE_ROUNDS
                             : setup_.kind == BattleKind::Survival ? SURVIVAL_ROUNDS
                                                                   : PLAGUE_ROUNDS + setup_.hero.skillMagic;
        target->icoCount = BADGE_FOE;
        hooks_.playSound("spell_any", 0);
        return true;
    }
    if (spell == Spell::Minions) {
        // The act is only for show here, as the minions come at once. stepFireballs stands the
        // player's overlord up when the animation ends.
        if (current_ && current_->nick == "overlord"sv) current_->setAct(Anim::Summoning);
        hooks_.playSound("spell_any", 0);
        summonMinions(cell);
        return true;
    }
    return false;
}

// Because the stack is restored first, amounts don't pile up: attack 10 blessed twice by 3 is 13,
// not 16.
void BattleState::statSpell(ItemUnit& t, Spell spell, double amount) {
    // A new spell replaces whatever lay on the stack: spell, defence bonus or blindness.
    restoreStats(t);
    const bool friendly = t.ally == currentHero_->ally;
    bool refresh = false;
    if (spell == Spell::Acceleration) {
        t.speed += amount;
        refresh = true;
    } else if (spell == Spell::Deceleration) {
        t.speed = std::max(MIN_SPEED, t.speed - amount);
        refresh = true;
    } else if (spell == Spell::Shield) {
        t.defense += amount;
    } else if (spell == Spell::Blessing) {
        t.attack += amount;
    } else if (spell == Spell::Counterblow) {
        // A fraction is dropped, and the counter is refilled at once so that the extra blows count
        // from this round on.
        t.maxCounterAttack += static_cast<int>(amount);
        t.countCounterAttack = t.maxCounterAttack;
    } else if (spell == Spell::Curse) {
        t.attack = std::max(MIN_STAT, t.attack - amount);
    } else if (spell == Spell::Rust) {
        t.defense = std::max(MIN_STAT, t.defense - amount);
    } else if (spell == Spell::Blindness) {
        t.blind = true;
    }
    t.magicRound = spellRounds();
    t.icoCount = friendly ? BADGE_FRIEND : BADGE_FOE;
    const bool onCurrent = current_ && current_.get() == &t;
    const bool ownStat = spell == Spell::Shield || spell == Spell::Blessing || spell == Spell::Counterblow;
    // Speed decides how far a stack can walk, so a speed spell refreshes the area whoever it lies
    // on. The hero's own stat spells do so only on the current stack.
    if (refresh || (ownStat && onCurrent)) refreshMoveArea();
}

// The targets are fixed at the cast: a stack that walks away before the blow is still hit, and one
// that walks in is not. Either side's stacks are taken, though the cast itself needed a hostile
// one near.
void BattleState::fireballDamage(HexCell cell, double amount) {
    hooks_.showEffectAt("fireball", HexaGrid::getCellCenter(cell));
    PendingFireball f;
    f.due = services_.clock.now() + FIREBALL_DELAY_MS;
    f.amount = amount;
    // A stack already listed is not added again, so one fireball hits it once at most.
    auto add = [&](HexCell c) {
        for (auto& u : turnList_)
            if (!u->dead && u->nick != "overlord"sv && cellOf(*u) == c &&
                std::find(f.targets.begin(), f.targets.end(), u) == f.targets.end())
                f.targets.push_back(u);
    };
    add(cell);
    for (const HexCell& n : hexNeighbors(cell, MAP_W, MAP_H)) add(n);
    fireballs_.push_back(std::move(f));
}

void BattleState::stepFireballs(int64_t now) {
    // The player's overlord stands again once he has called his minions.
    if (current_ && current_->ally && current_->act() == Anim::Summoning &&
        !current_->sprite.anim.isPlaying() && !computerControls(*current_))
        current_->setAct(Anim::Stay);
    if (fireballs_.empty() || battleOver_) return;
    // Due fireballs are moved out of the list before any blow falls, so the calls made while
    // striking can't disturb the walk over it.
    std::vector<PendingFireball> due;
    for (auto it = fireballs_.begin(); it != fireballs_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = fireballs_.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingFireball& f : due) {
        for (const UnitPtr& u : f.targets) {
            // Checked for each target, since a kill earlier in this loop may have ended the
            // battle.
            if (u->dead || battleOver_) continue;
            // The fireball still holds stacks that have left the field since the cast, and those
            // are passed over.
            if (std::find(turnList_.begin(), turnList_.end(), u) == turnList_.end()) continue;
            attacker_.reset();
            // Counted per stack struck: 40 on two stacks adds 80.
            if (!isNetwork()) hooks_.addCounter("dmg_magic", f.amount);
            logDealer_ = "fireball";
            applyDamage(*u, f.amount);
            logDealer_.clear();
            if (u->count < 1) killUnit(*u);
        }
    }
}

}  // namespace ch
