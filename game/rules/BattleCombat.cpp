// Blows, shots, heals, deaths, retaliation, the thrown weapons and the summoning of minions.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/BattleState.h"
#include "game/rules/GameData.h"
#include "game/rules/Helpers.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

namespace {

constexpr double CRITICAL_CHANCE = 0.12;
constexpr Tint WHITE{1, 1, 1};
constexpr Tint CRITICAL_COLOUR{251 / 255.0, 78 / 255.0, 4 / 255.0};
constexpr Tint HEAL_COLOUR{0, 0.8, 0};

// What a shooter throws. The frames become the striker's throwFrames, and a nick that is not in
// the table throws nothing.
struct WeaponKind {
    std::string_view nick;  // compared by its length first
    const char* picture;
    int frames;
};
constexpr WeaponKind WEAPONS[] = {
    {"bull", "weaponBull", 20},
    {"venom", "weaponVenom", 20},
    {"onhanger", "weaponMinion", 13},
    {"cat", "weaponCat", 13},
};

// Points into the constant table, so the result stays valid and nobody frees it. Null means the
// stack has no thrown weapon, and startAttack then goes on without one.
const WeaponKind* weaponOf(const std::string& nick) {
    for (const WeaponKind& w : WEAPONS)
        if (nick == w.nick) return &w;
    return nullptr;
}

// Longer than a string keeps inside itself: made once, not on every blow.
const std::string DMG_ENEMY_PHYSIC = "dmg_enemy_physic";

// The cast drops the fraction, so 12.9 gives "12". Amounts go into messages this way, and
// wholeField on the receiving side takes digits alone.
std::string whole(double v) {
    return std::to_string(static_cast<long long>(v));
}

// The slot as a message carries it, whether multID holds a number or a text. With neither it gives
// "0", where BattleNet::multText gives an empty text.
std::string multIdText(const ItemUnit& u) {
    if (const int* n = std::get_if<int>(&u.multID)) return std::to_string(*n);
    if (const std::string* t = std::get_if<std::string>(&u.multID)) return *t;
    return "0";
}

}  // namespace

// Begins the current stack's blow at targetCell_: it fills targetList_, picks the animation and
// prepares a thrown weapon. No damage falls here. callApplyAbility deals it later to whatever
// targetList_ then holds.
void BattleState::startAttack() {
    if (!current_) return;
    UnitPtr self = current_;
    ItemUnit& a = *self;
    const HexCell t = targetCell_;
    // The last blow's weapon is wiped first, because the end of this method takes a non-empty
    // picture as the sign that something is thrown now.
    weaponInFlight_ = false;
    weapon_ = Weapon{};
    weaponOwed_ = 0;
    moving_ = false;
    if (hooks_.presents()) hooks_.playSound("hit_" + a.nick, 300);

    Anim action = Anim::Attack;
    // Keeps a stack from being listed twice and so struck twice. The list may already hold the
    // target, as BattleNet::onAttack puts it there before calling.
    auto listed = [&](const UnitPtr& u) {
        return std::find(targetList_.begin(), targetList_.end(), u) != targetList_.end();
    };
    for (auto& p : turnList_)
        if (!p->dead && cellOf(*p) == t && !listed(p)) targetList_.push_back(p);
    if (a.type == UnitType::Mage) {
        // A mage's blow also hits the enemies around its target.
        for (const HexCell& n : hexNeighbors(t, MAP_W, MAP_H))
            for (auto& p : turnList_)
                if (!p->dead && cellOf(*p) == n && hostile(a, *p) && !listed(p)) targetList_.push_back(p);
    } else if ((a.type == UnitType::Archer || a.type == UnitType::Priest) && weaponOf(a.nick)) {
        // A foe gets a weapon aimed at where it stands now. A priest's own side gets the Heal
        // animation instead, and with the picture left empty nothing flies.
        if (UnitPtr p = unitAt(t, true)) {
            if (hostile(a, *p)) {
                const WeaponKind& w = *weaponOf(a.nick);
                weapon_.picture = w.picture;
                weapon_.targetX = p->x;
                weapon_.targetY = p->y;
                a.throwFrames = w.frames;
            } else if (a.type == UnitType::Priest) {
                action = Anim::Heal;
            }
        }
    }
    // Must come before setAct, since afterwards the two animations would be equal and nothing
    // would be sent. The fields are slot, cell and action, as onAttack reads them.
    if (a.act() != action)
        netSend([&] { return "a" + multIdText(a) + ":" + t.id() + ":" + animName(action); });
    a.setDir(t.x - a.xPos, t.y - a.yPos);
    a.setAct(action);
    if (playerCommands(a)) {
        a.went = true;
        a.actAttack = true;
    }
    attacking_ = true;
    refreshMoveArea();
    // Needs the direction set above, because the weapon starts 10 in front of the stack: from x
    // 300 it starts at 310 facing right and at 290 facing left.
    if (!weapon_.picture.empty() && a.throwFrames > 0) {
        weapon_.x = a.x + (a.facingRight() ? 10 : -10);
        weapon_.y = a.y - (a.nick == "cat"sv ? 85 : 25);
        weapon_.mirrored = a.facingRight() && a.nick != "onhanger"sv && a.nick != "cat"sv;
    }
}

void BattleState::createWeaponArcher() {
    settleWeapon();  // a weapon still flying goes on from where its frames left it
    weapon_.visible = true;
    weaponInFlight_ = true;
}

// Only counts a step that is owed; the position is not touched here. startAttack sets the count
// back to zero, so steps of an earlier throw do not carry over.
void BattleState::moveWeapon() {
    if (weaponInFlight_) ++weaponOwed_;
}

// Takes one number from the battle's random source on each call. One call more or less shifts the
// numbers that later rolls receive.
double BattleState::rollDamage(const ItemUnit& s) {
    return combatRoll(s.damage.min, s.damage.max, services_.random.next(), s.count);
}

// Lands the blow on the stacks in targetList_, then either starts one retaliation or ends the
// action. The retaliator's blow comes through here too, with the first striker as its only target.
void BattleState::callApplyAbility(ItemUnit& striker) {
    UnitPtr s = striker.shared_from_this();
    if (setup_.kind == BattleKind::NetworkHuman && s != current_ &&
        !(targetList_.size() == 1 && targetList_.front() == current_)) {
        // A blow that lands after its turn was handed over (the opponent's "y" came first):
        // its damage, if any, arrives as messages.
        return;
    }
    // In a duel only the device whose stack acts rolls; the other follows its messages.
    const bool applies = setup_.kind != BattleKind::NetworkHuman || actingHere();
    // Copied because a retaliation overwrites targetCell_ inside the loop, while the later targets
    // must still be compared with the cell that was struck.
    const HexCell t = targetCell_;
    UnitPtr retaliator;
    // The targets as the blow found them (a death takes one off the list); most blows have one,
    // so only a blow on several copies the list.
    UnitPtr one;
    std::vector<UnitPtr> many;
    const UnitPtr* targets = &one;
    const size_t targetCount = targetList_.size();
    if (targetCount == 1) {
        one = targetList_.front();
    } else if (targetCount > 1) {
        many = targetList_;
        targets = many.data();
    }
    for (size_t ti = 0; ti < targetCount; ++ti) {
        const UnitPtr& p = targets[ti];
        if (!p || p->dead) continue;
        // A heal takes the critical draw and this damage roll as well, and then its own roll,
        // three numbers in all. Moving these lines below the heal's branch would change what later
        // rolls get.
        const bool critical = services_.random.next() < CRITICAL_CHANCE;
        double damage = combatModified(rollDamage(*s), s->attack, p->defense);
        if (critical) damage *= 2;

        if (s->type == UnitType::Priest && !hostile(*s, *p)) {
            const double amount = rollDamage(*s);
            tryHeal(amount, *p);
            hooks_.showEffect("healing", *p);
            hooks_.playSound("spell_healing", 0);
        } else {
            // Set before applyDamage, whose log line names attacker_ as the dealer.
            attacker_ = s;
            // Kept from before the blow because applyDamage lowers the count, and the limit on the
            // bat's heal below is worked out with the earlier one.
            const int countBefore = p->count;
            if (applies) applyDamage(*p, damage, critical);
            if (!isNetwork()) hooks_.addCounter(DMG_ENEMY_PHYSIC, damage);
            if (s->nick == "treant"sv) hooks_.showEffect("treant", *p);
            if (s->nick == "snake"sv) hooks_.showEffect("light", *p);
            if (s->nick == "bat"sv && applies)
                tryHeal(std::floor(std::min(damage, double(countBefore) * p->health) / 2), *s);
        }

        if (p->count < 1) {
            const bool boss = p->nick == "overlord"sv;
            hooks_.playSound(boss ? "death_boss" : (services_.cosmetic.next() < 0.5 ? "death_1" : "death_2"),
                             0);
            // Only marks the stack dead and frees its cell. It stays in turnList_ until removeUnit
            // takes it out.
            killUnit(*p);
        } else if (cellOf(*p) == t && hostile(*s, *p) && p->countCounterAttack > 0 && p != current_ &&
                   !(current_ && current_->nick == "lion"sv) && !(isShooter(s->type) && s->shoot)) {
            // One answer is used up. Just the stack on the struck cell may answer, not a mage's
            // other targets, and the current stack never does, so a retaliation against it is not
            // answered in turn. Nothing answers a shot, or any blow while a lion has the turn.
            --p->countCounterAttack;
            targetCell_ = cellOf(*s);
            retaliator = p;
        }
    }
    if (retaliator) {
        retaliator->setDir(s->xPos - retaliator->xPos, s->yPos - retaliator->yPos);
        // The list now holds the first striker alone, so that the retaliator's blow finds it when
        // its animation lands.
        targetList_ = {s};
        retaliator->setAct(Anim::Attack);
    }
    // With an answer under way the action stays open until that blow has landed. On the opponent's
    // turn in a network battle it ends at once.
    if (!retaliator || (isNetwork() && current_ && !current_->ally)) finishAction();
}

void BattleState::finishAction() {
    // In a duel a blow already ended (the other device's retaliation) must not end the next
    // stack's turn before it has acted.
    if (setup_.kind == BattleKind::NetworkHuman && !attacking_) return;
    attacking_ = false;
    if (setup_.kind != BattleKind::NetworkComputer) targetList_.clear();
    pendingEnd_ = true;
}

// Clearing attacking_ makes a second call from the same animation do nothing. One roll is made for
// the whole wave, so each foe is dealt the same amount whatever its defence.
void BattleState::castWaveOfDeath(ItemUnit& pumpkin) {
    if (!attacking_) return;
    UnitPtr k = pumpkin.shared_from_this();
    const double damage = rollDamage(*k);
    attacker_ = k;  // the log names the pumpkin, not the last striker
    waveDamage(*k, damage);
    attacking_ = false;
    path_.reset();
    targetCell_ = HexCell::none();
    pendingEnd_ = true;
}

// The targets are gathered before any is hurt, so changes to turnList_ during the blows cannot
// disturb the loop. In a duel the device that is not acting shows the effect and leaves the damage
// to the messages.
void BattleState::waveDamage(ItemUnit& striker, double amount) {
    std::vector<UnitPtr> targets;
    for (auto& u : turnList_)
        if (!u->dead && u->nick != "overlord"sv && hostile(striker, *u)) targets.push_back(u);
    for (auto& u : targets) {
        if (u->dead) continue;
        hooks_.showEffect("plague", *u);
        if (setup_.kind != BattleKind::NetworkHuman) {
            hooks_.addCounter("dmg_magic", amount);
            applyDamage(*u, amount);
        } else if (actingHere()) {
            applyDamage(*u, amount);
        }
        if (u->count < 1) killUnit(*u);
    }
    targetList_.clear();
}

// Treats the stack as one pool of health. With 3 creatures of 10, the front one at 4, the pool is
// 24. A blow of 15 leaves 9, which is 1 creature with 9 health, and 2 are lost.
void BattleState::applyDamage(ItemUnit& p, double amount, bool critical) {
    amount = std::floor(amount);
    if (setup_.immortality) amount = 0;
    // At least 1, because the pool is divided by it below.
    const long long hm = std::max(1, p.healthMax);
    const long long total =
        static_cast<long long>(p.count - 1) * hm + p.health - static_cast<long long>(amount);
    // Rounded up, so a creature that is only wounded still counts. A pool of exactly 20 with 10
    // each gives 2 creatures, the front one at full health.
    const long long newCount = total <= 0 ? 0 : (total + hm - 1) / hm;
    if (newCount >= 1)
        p.health = static_cast<int>(total - (newCount - 1) * hm);
    else
        p.health = static_cast<int>(((total % hm) + hm) % hm);
    const int lost = p.count - static_cast<int>(newCount);
    p.setCount(static_cast<int>(newCount));
    // A hit ends blindness even when its amount was floored to 0.
    if (p.blind) {
        p.blind = false;
        p.magicRound = 0;
        p.icoCount = BADGE_PLAIN;
    }
    showFloatingNumber(p, amount, lost, '-', critical ? CRITICAL_COLOUR : WHITE);

    // A spell's damage names the spell, a blow its striker.
    const UnitPtr& by = attacker_ ? attacker_ : current_;
    // Written out when the log is read: most battles without a window never read it. A battle
    // has dozens of blows, so the list starts with room for them.
    if (logPending_.capacity() == 0) logPending_.reserve(64);
    LogLine& line = logPending_.emplace_back();
    line.amount = static_cast<long long>(amount);
    if (!logDealer_.empty())
        line.dealer = logDealer_;
    else if (by)
        line.byNick = by->art().nick;
    line.lost = lost;
    if (lost > 0) line.fallen = p.art().nick;
    // Counts the lines still waiting as well, so the number is right before their text exists.
    numDesc_ = static_cast<int>(battleLog_.size() + logPending_.size());

    if (p.ally && !isNetwork() && !isHotseat()) hooks_.addCounter("dmg_ally", amount);
    netSend([&] { return "f" + whole(amount) + ":" + p.cellID() + ":" + (critical ? "1" : "0"); });
}

// Turns each waiting line into text once, then empties the waiting list, so a second call adds
// nothing. The text is looked up at this moment, not when the blow fell.
const std::vector<std::string>& BattleState::battleLog() const {
    for (const LogLine& l : logPending_) {
        std::string line = replaceAll(replaceAll(hooks_.text("descript_damage"), "NUM", std::to_string(l.amount)),
                                      "NICK", hooks_.text(l.dealer.empty() ? std::string(l.byNick) : l.dealer));
        // A blow that kills nobody names no fallen.
        if (l.lost > 0)
            line += " " + replaceAll(replaceAll(hooks_.text("descript_perish"), "NUM", std::to_string(l.lost)),
                                     "NICK", hooks_.text(std::string(l.fallen)));
        battleLog_.push_back(std::move(line));
    }
    logPending_.clear();
    return battleLog_;
}

// Whole creatures are revived first, up to countMax, and the rest goes to the front one. With 3 of
// 5 alive, 10 health each and the front one at 4, a heal of 25 revives 2 and lifts the front one
// to 9. A heal of 35 still revives 2, and what is above full health is lost.
void BattleState::applyHeal(double amount, ItemUnit& p) {
    netSend([&] { return "f" + whole(std::floor(amount)) + ":" + p.cellID() + ":0:1"; });
    const int hm = std::max(1, p.healthMax);
    int revived = static_cast<int>(std::floor(amount / hm));
    revived = std::max(0, std::min(revived, p.countMax - p.count));
    p.health = static_cast<int>(std::min<double>(hm, p.health + (amount - double(revived) * hm)));
    p.setCount(std::min(p.countMax, p.count + revived));
    showFloatingNumber(p, std::floor(amount), revived, '+', HEAL_COLOUR);
}

// True means the stack had something to heal, also on the device that waits for the message
// instead of changing the numbers itself.
bool BattleState::tryHeal(double amount, ItemUnit& p) {
    if (p.count == p.countMax && p.health == p.healthMax) return false;
    if (setup_.kind != BattleKind::NetworkHuman || actingHere()) applyHeal(amount, p);
    return true;
}

bool BattleState::isWounded(const ItemUnit* unit) {
    return unit && (unit->count != unit->countMax || unit->health != unit->healthMax);
}

// The dead flag lets this run once per stack, so the message goes out once. The cell is freed
// right away, before the stack itself leaves the lists.
void BattleState::killUnit(ItemUnit& p) {
    if (p.dead) return;
    costGridMut().set(cellOf(p), CELL_EMPTY);
    p.setAct(Anim::Die);
    p.dead = true;
    netSend([&] { return "t" + std::to_string(p.idTurn) + ":" + p.id + ":" + p.cellID(); });
}

void BattleState::showFloatingNumber(ItemUnit& p, double amount, int creatures, char sign, Tint colour) {
    if (hooks_.presents()) {
        std::string text = std::string(1, sign) + whole(amount);
        if (creatures > 0) text += " (" + std::to_string(creatures) + ")";
        hooks_.showFloatingNumber(p, text, sign == '+' ? HEAL_COLOUR : colour);
    }
    // Runs without a window too, as the animation is part of the stack's state. In a network
    // battle a stack that is striking keeps its Attack animation.
    if (sign == '-' && !(isNetwork() && p.act() == Anim::Attack)) p.setAct(Anim::Damage);
}

void BattleState::defendStack() {
    if (!current_) return;
    current_->defense += 2;
    hooks_.showEffect("shield", *current_);
    // A walk it had started is called off, so nothing moves and the turn may pass.
    path_.reset();
    moving_ = false;
    targetCell_ = HexCell::none();
    current_->setAct(Anim::Stay);
    // Comes last, because the lines above still work on the stack that has the turn.
    endTurn();
}

// With a cell given, the minions join the ally side there in the base number, and the cell is not
// tested. Without one, the side follows the computer's overlord, the number follows the difficulty
// and the cell is drawn at random.
void BattleState::summonMinions(std::optional<HexCell> where) {
    HexCell cell;
    bool ally = true;
    int count = MINIONS_BASE;
    auto taken = [&](HexCell c) { return unitAt(c) || obstacleAt(c); };
    if (where) {
        cell = *where;
    } else {
        // The computer's overlord calls them to its own side (the left one only in the arena).
        ally = setup_.computerBothSides && current_ && current_->ally;
        const int diff = setup_.optionsDiff;
        // Both uneven cases round up: from a base of 10, difficulty 2 gives 10, a higher one 14
        // and a lower one 8.
        count = diff == 2  ? MINIONS_BASE
                : diff > 2 ? static_cast<int>(std::ceil(MINIONS_BASE * 1.4))
                           : static_cast<int>(std::ceil(MINIONS_BASE * 0.75));
        // Without this scan the random draw below would never end on a full field.
        bool anyFree = false;
        for (int x = 1; x <= MAP_W && !anyFree; ++x)
            for (int y = 1; y <= MAP_H && !anyFree; ++y) anyFree = !taken(HexCell{x, y});
        if (!anyFree) {
            services_.log.line("Battle: no free cell for the minions");
            return;
        }
        do {
            // The column is drawn before the row, and a taken cell costs two more draws. Swapping
            // the two would put the minions elsewhere for the same random numbers.
            const int x = services_.random.oneTo(MAP_W);
            cell = HexCell{x, services_.random.oneTo(MAP_H)};
        } while (taken(cell));
    }
    std::optional<UnitRecord> rec = record("r3_2");
    if (!rec) {
        services_.log.line("Battle: no minion unit r3_2 in the game data");
        return;
    }
    rec->count = count;
    UnitPtr m = makeStack(*rec, cell, ally);
    if (!m) return;
    m->findArcher = false;
    m->setAct(Anim::Born);
    turnList_.push_back(m);
    hooks_.stackAdded(*m);
}

}  // namespace ch
