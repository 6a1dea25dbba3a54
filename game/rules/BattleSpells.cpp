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

constexpr int FIREBALL_DELAY_MS = 600;
constexpr double STRONG_HERO = 1.25;  // the magician's, and the right-hand hero's, damage spells
constexpr int SURVIVAL_ROUNDS = 3;
constexpr int PLAGUE_ROUNDS = 2;
constexpr double MIN_SPEED = 2;
constexpr double MIN_STAT = 1;
constexpr Tint HEAL_COLOUR{0, 0.8, 0};

enum class Aim { Own, Hostile, Near, Free };

struct SpellRule {
    const char* name;
    Aim aim;
    bool stat;  // restores the stack first and lasts for rounds
};

constexpr SpellRule SPELLS[] = {
    {"acceleration", Aim::Own, true},
    {"deceleration", Aim::Hostile, true},
    {"shield", Aim::Own, true},
    {"blessing", Aim::Own, true},
    {"counterblow", Aim::Own, true},
    {"curse", Aim::Hostile, true},
    {"rust", Aim::Hostile, true},
    {"blindness", Aim::Hostile, true},
    {"healing", Aim::Own, false},
    {"resurrection", Aim::Own, false},
    {"bolt", Aim::Hostile, false},
    {"fireball", Aim::Near, false},
    {"wave_of_death", Aim::Hostile, false},
    {"plague", Aim::Hostile, false},
    {"onhanger_", Aim::Free, false},
};

const SpellRule* ruleOf(const std::string& name) {
    for (const SpellRule& r : SPELLS)
        if (name == r.name) return &r;
    return nullptr;
}

bool isDamageSpell(const std::string& name) {
    return name == "resurrection"sv || name == "bolt"sv || name == "fireball"sv || name == "wave_of_death"sv;
}

}  // namespace

bool BattleState::mayCastThisRound() const {
    if (isNetwork()) return false;
    if (isHotseat()) return !currentHero_->castRound;
    return roundCast_ < round_;
}

double BattleState::spellAmount(const std::string& spell) const {
    auto it = setup_.spellValues.find(spell);
    const double value = it == setup_.spellValues.end() ? 0 : it->second;
    const double k = setup_.hero.skillMagic;
    if (isDamageSpell(spell)) {
        double amount = value + value * k;
        if (setup_.race == "2"sv || !currentHero_->ally) amount = std::ceil(amount * STRONG_HERO - 1e-9);
        return amount;
    }
    const SpellRule* rule = ruleOf(spell);
    if (rule && rule->stat && isCampaign()) return value + k;
    return value;
}

int BattleState::spellRounds() const {
    if (isHotseat()) return currentHero_->magicRound;
    if (setup_.kind == BattleKind::Survival) return SURVIVAL_ROUNDS;
    return static_cast<int>(setup_.hero.userMagic) + setup_.hero.skillMagic;
}

bool BattleState::spellAccepts(const std::string& spell, HexCell cell) const {
    const SpellRule* rule = ruleOf(spell);
    if (!rule || !cell.onField()) return false;
    const UnitPtr target = unitAt(cell);
    if (target && target->nick == "overlord"sv) return false;  // no spell works on him
    const bool own = currentHero_->ally;
    switch (rule->aim) {
        case Aim::Own:
        case Aim::Hostile: {
            // A stack in its death throes takes no spell: the mana would buy nothing.
            if (!target || target->dead) return false;
            if ((target->ally == own) != (rule->aim == Aim::Own)) return false;
            if (spell == "resurrection"sv) return isWounded(target.get());
            if (spell == "wave_of_death"sv) return current_ != nullptr;
            return true;
        }
        case Aim::Near: {
            // As for the single-target spells, a dying stack is no target any more.
            auto hostileOn = [&](HexCell c) {
                const UnitPtr u = unitAt(c, true);
                return u && !u->dead && u->ally != own;
            };
            if (hostileOn(cell)) return true;
            for (const HexCell& n : hexNeighbors(cell, MAP_W, MAP_H))
                if (hostileOn(n)) return true;
            return false;
        }
        case Aim::Free:
            if (target) return false;
            return std::none_of(obstacles_.begin(), obstacles_.end(),
                                [&](const Obstacle& o) { return o.cell == cell; });
    }
    return false;
}

void BattleState::cancelSpell() {
    spellArmed_ = false;
    costMana_ = 0;
    spell_.clear();
}

bool BattleState::castSpell(HexCell cell) {
    if (!cell.onField() || !spellArmed_) return false;
    // The touch that closed the book must not land on the field.
    if (pause_ || pauseDelay_ > 0 || battleOver_) return false;
    const UnitPtr target = unitAt(cell);
    const std::string spell = spell_;
    const double cost = costMana_;
    spellArmed_ = false;
    bool took = false;
    if (!isNetwork() && !(target && target->nick == "overlord"sv)) {
        if (!ruleOf(spell)) services_.log.line("Battle: no spell " + spell);
        took = applySpell(spell, target, cell);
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
    return took;
}

bool BattleState::applySpell(const std::string& spell, const UnitPtr& target, HexCell cell) {
    if (!spellAccepts(spell, cell)) return false;
    const SpellRule& rule = *ruleOf(spell);
    const double amount = spellAmount(spell);
    attacker_.reset();  // the log names the current stack, not the last striker
    if (rule.stat) {
        statSpell(*target, spell, amount);
        hooks_.showEffect(spell, *target);
        hooks_.playSound("spell_any", 0);
        return true;
    }
    if (spell == "healing"sv) {
        showFloatingNumber(*target, target->healthMax - target->health, 0, '+', HEAL_COLOUR);
        target->health = target->healthMax;
        hooks_.showEffect("healing", *target);
        hooks_.playSound("spell_healing", 0);
        return true;
    }
    if (spell == "resurrection"sv) {
        if (!tryHeal(amount, *target)) return false;
        hooks_.showEffect("resurrection", *target);
        hooks_.playSound("spell_resurrection", 0);
        return true;
    }
    if (spell == "bolt"sv) {
        hooks_.showEffect("bolt", *target);
        hooks_.playSound("spell_bolt", 0);
        if (!isNetwork()) hooks_.addCounter("dmg_magic", amount);
        logDealer_ = spell;
        applyDamage(*target, amount);
        logDealer_.clear();
        if (target->count < 1) killUnit(*target);
        return true;
    }
    if (spell == "fireball"sv) {
        hooks_.playSound("spell_fireball", 0);
        fireballDamage(cell, amount);
        return true;
    }
    if (spell == "wave_of_death"sv) {
        hooks_.playSound("spell_any", 0);
        UnitPtr striker = current_;
        logDealer_ = spell;
        waveDamage(*striker, amount);
        logDealer_.clear();
        hooks_.showEffect("plague", *target);
        return true;
    }
    if (spell == "plague"sv) {
        target->plague = true;
        target->magicRound = isHotseat()                           ? PLAGUE_ROUNDS
                             : setup_.kind == BattleKind::Survival ? SURVIVAL_ROUNDS
                                                                   : PLAGUE_ROUNDS + setup_.hero.skillMagic;
        target->icoCount = BADGE_FOE;
        hooks_.playSound("spell_any", 0);
        return true;
    }
    if (spell == "onhanger_"sv) {
        if (current_ && current_->nick == "overlord"sv) current_->setAct("SUMMONING");
        hooks_.playSound("spell_any", 0);
        summonMinions(cell);
        return true;
    }
    return false;
}

void BattleState::statSpell(ItemUnit& t, const std::string& spell, double amount) {
    // A new spell replaces whatever lay on the stack: spell, defence bonus or blindness.
    restoreStats(t);
    const bool friendly = t.ally == currentHero_->ally;
    bool refresh = false;
    if (spell == "acceleration"sv) {
        t.speed += amount;
        refresh = true;
    } else if (spell == "deceleration"sv) {
        t.speed = std::max(MIN_SPEED, t.speed - amount);
        refresh = true;
    } else if (spell == "shield"sv) {
        t.defense += amount;
    } else if (spell == "blessing"sv) {
        t.attack += amount;
    } else if (spell == "counterblow"sv) {
        t.maxCounterAttack += static_cast<int>(amount);
        t.countCounterAttack = t.maxCounterAttack;
    } else if (spell == "curse"sv) {
        t.attack = std::max(MIN_STAT, t.attack - amount);
    } else if (spell == "rust"sv) {
        t.defense = std::max(MIN_STAT, t.defense - amount);
    } else if (spell == "blindness"sv) {
        t.blind = true;
    }
    t.magicRound = spellRounds();
    t.icoCount = friendly ? BADGE_FRIEND : BADGE_FOE;
    const bool onCurrent = current_ && current_.get() == &t;
    const bool ownStat = spell == "shield"sv || spell == "blessing"sv || spell == "counterblow"sv;
    if (refresh || (ownStat && onCurrent)) refreshMoveArea();
}

void BattleState::fireballDamage(HexCell cell, double amount) {
    hooks_.showEffectAt("fireball", HexaGrid::getCellCenter(cell));
    PendingFireball f;
    f.due = services_.clock.now() + FIREBALL_DELAY_MS;
    f.amount = amount;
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
    if (current_ && current_->ally && current_->act() == "SUMMONING"sv &&
        !current_->sprite.anim.isPlaying() && !computerControls(*current_))
        current_->setAct("STAY");
    if (fireballs_.empty() || battleOver_) return;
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
            if (u->dead || battleOver_) continue;
            if (std::find(turnList_.begin(), turnList_.end(), u) == turnList_.end()) continue;
            attacker_.reset();
            if (!isNetwork()) hooks_.addCounter("dmg_magic", f.amount);
            logDealer_ = "fireball";
            applyDamage(*u, f.amount);
            logDealer_.clear();
            if (u->count < 1) killUnit(*u);
        }
    }
}

}  // namespace ch
