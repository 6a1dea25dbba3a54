/*
 * Plays a balance duel to its end and records it as text lines and counts in a DuelOutcome. run()
 * builds both fighters from the units table, sizes the bought stack from the budget, then repeats
 * rounds until a side dies or a whole round changes no health. Each round rereads the statistics,
 * but count and health carry over, so strike() is what moves the duel forward. No randomness is
 * involved: the same table and budget give the same result.
 */
#include "game/rules/BattleTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/rules/BattleTypes.h"
#include "game/rules/GameData.h"

namespace ch {

namespace {

// An attribute that yields no number counts as 0, so health and price need their own checks later.
double numberOf(const XmlNode& node, const std::string& key) {
    return toNumber(node.attr(key)).value_or(0);
}

double damageOf(const std::string& text) {
    return toNumber(text).value_or(0);
}

// Whole numbers without a fraction; others with at most two decimals.
std::string numberText(double v) {
    char buf[64];
    // 12.5 prints as "12.5" and 3 as "3". In the other branch the decimal point stops the zero
    // stripping, so 100.001 becomes "100", not "1".
    if (std::floor(v) == v && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", v);
        std::string s(buf);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    return buf;
}

// Only the top creature can be hurt: 3 creatures of 100 with 40 left in the top one hold 240.
double totalHealth(const DuelFighter& f) {
    return f.count < 1 ? 0 : (f.count - 1) * f.healthMax + f.health;
}

}  // namespace

BattleTest::BattleTest(XmlNodePtr units, std::string bought, std::string opponent, double budget)
    : units_(std::move(units)), bought_(std::move(bought)), opponent_(std::move(opponent)), budget_(budget) {}

bool BattleTest::makeFighter(const std::string& kind, double count, DuelFighter& out) const {
    const XmlNodePtr node = GameData::get_xml_by_attr(units_, "name", kind);
    if (!node) return false;
    const double health = numberOf(*node, "health");
    // The negated test also turns away NaN. strike() divides by healthMax, so it must be positive
    // and finite.
    if (!(health > 0) || !std::isfinite(health)) return false;
    out = DuelFighter{};
    out.nick = kind;
    out.health = health;
    out.healthMax = health;
    out.price = numberOf(*node, "price");
    out.count = count;
    refreshStats(out);
    return true;
}

// The statistics a new round reads again from the table; health is not among them.
void BattleTest::refreshStats(DuelFighter& f) const {
    const XmlNodePtr node = GameData::get_xml_by_attr(units_, "name", f.nick);
    if (!node) return;
    f.speed = numberOf(*node, "speed");
    const std::string damage = node->attr("damage");
    const size_t comma = damage.find(',');
    f.damage[0] = damage.substr(0, comma);
    // A single value without a comma serves as both minimum and maximum, which makes it the mean
    // too.
    f.damage[1] = comma == std::string::npos ? f.damage[0] : damage.substr(comma + 1);
    f.attack = numberOf(*node, "attack");
    f.defense = numberOf(*node, "defense");
    f.arrow = numberOf(*node, "arrow");
    f.countCounterAttack = numberOf(*node, "countCounterAttack");
    f.maxCounterAttack = f.countCounterAttack;
}

double BattleTest::blowDamage(const DuelFighter& a, const DuelFighter& t) {
    // A damage of "10,20" and 3 creatures give 45 before attack and defense are applied.
    const double mean = (damageOf(a.damage[0]) + damageOf(a.damage[1])) / 2 * a.count;
    return std::ceil(combatModified(mean, a.attack, t.defense));
}

bool BattleTest::strike(const DuelFighter& a, DuelFighter& t) {
    const double damage = blowDamage(a, t);
    // A blow without damage leaves the target untouched, which is what lets run() recognise a
    // stalemate.
    if (!(damage > 0)) return false;
    const double total = totalHealth(t) - damage;
    if (total <= 0) {
        // The last creature is gone: nothing is left of its health either.
        t.count = 0;
        t.health = 0;
        return true;
    }
    // With 240 health in creatures of 100, a blow of 90 leaves 150: 2 creatures, the top one with
    // 50. A blow of 40 leaves exactly 200, where the remainder 0 means a full top creature.
    t.count = std::ceil(total / t.healthMax);
    const double rest = std::fmod(total, t.healthMax);
    t.health = rest == 0 ? t.healthMax : rest;
    return false;
}

DuelOutcome BattleTest::run() {
    DuelOutcome out;
    DuelFighter opponent;
    // The early returns for unusable data leave out.end at its default, BadData.
    if (!makeFighter(opponent_, 1, opponent)) {
        out.lines.push_back("balance: the units table has no usable \"" + opponent_ +
                            "\" (name and a positive health)");
        return out;
    }
    DuelFighter ally;
    // The count stays 0 until the price is known and checked; the opponent's price is never used.
    if (!makeFighter(bought_, 0, ally)) {
        out.lines.push_back("balance: the units table has no usable \"" + bought_ +
                            "\" (name and a positive health)");
        return out;
    }
    if (!(ally.price > 0) || !std::isfinite(ally.price)) {
        out.lines.push_back("balance: \"" + bought_ + "\" has no positive price");
        return out;
    }
    // Part of a creature can't be bought: a budget of 1000 at a price of 300 gives 3.
    ally.count = std::floor(budget_ / ally.price);
    if (ally.count < 1) {
        out.end = DuelEnd::NoCreature;
        out.lines.push_back("balance: a budget of " + numberText(budget_) + " buys no " + bought_ +
                            " (price " + numberText(ally.price) + ")");
        return out;
    }
    out.lines.push_back("unitAlly: " + ally.nick + " " + numberText(ally.count));

    // Sorting moves only these pointers, so ally and opponent keep naming the same fighters. The
    // bought stack is listed first and the sort is stable, so it opens at equal speed.
    std::vector<DuelFighter*> list{&ally, &opponent};
    const auto endLine = [&](const DuelFighter& dead) {
        // The share is the health the single opponent has lost, whichever side died: 400 left of
        // 1000 gives 60%, and a dead opponent gives 100%.
        const double share = (opponent.healthMax - opponent.health) / opponent.healthMax * 100;
        out.lines.push_back("END BATTLE: " + dead.nick + " dead " + numberText(share) + "%");
        out.end = DuelEnd::Dead;
    };

    for (;;) {
        // A new round: statistics read again, fastest first, everyone's retaliations refilled.
        ++out.rounds;
        for (DuelFighter* f : list) {
            refreshStats(*f);
            f->went = false;
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const DuelFighter* a, const DuelFighter* b) { return a->speed > b->speed; });
        const double before[2] = {totalHealth(ally), totalHealth(opponent)};

        for (;;) {
            DuelFighter* actor = nullptr;
            for (DuelFighter* f : list)
                if (!f->dead && !f->went) {
                    actor = f;
                    break;
                }
            if (!actor) break;
            DuelFighter& target = actor == &ally ? opponent : ally;
            ++out.blows;
            if (strike(*actor, target)) {
                target.dead = true;
                endLine(target);
                return out;
            }
            // One retaliation at most: the retaliation itself draws none.
            if (target.countCounterAttack > 0 && target.count > 0 && !target.dead) {
                target.countCounterAttack -= 1;
                ++out.blows;
                // The first blow has already lowered the target's count, so only the survivors
                // strike back.
                if (strike(target, *actor)) {
                    actor->dead = true;
                    endLine(*actor);
                    return out;
                }
            }
            // Only the actor is marked; a stack that retaliated still has its own turn this round.
            actor->went = true;
        }

        // The statistics are the same every round, so a round that hurt nobody repeats for ever.
        if (totalHealth(ally) == before[0] && totalHealth(opponent) == before[1]) {
            out.end = DuelEnd::Stalemate;
            out.lines.push_back("END BATTLE: stalemate, neither " + ally.nick + " nor " + opponent.nick +
                                " can lower the other's creatures");
            return out;
        }
    }
}

}  // namespace ch
