#include "game/rules/BattleState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/GameData.h"
#include "game/rules/Helpers.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

BattleState::BattleState(BattleServices services, BattleSetup setup, BattleHooks& hooks)
    : services_(services), setup_(std::move(setup)), hooks_(hooks) {
    if (setup_.kind == BattleKind::NetworkComputer) maxTurn_ = MAX_TURN_COMPUTER_DUEL;
    magicianRace_ = setup_.race == "2"sv;
    // Room from the start for what every battle fills: its stacks, the cells they and the
    // obstacles block, and the walks it works out ahead.
    turnList_.reserve(16);
    walks_.reserve(16);
    for (const auto& [name, value] : setup_.spellValues)
        if (const std::optional<Spell> spell = spellFromName(name)) spellValue_[size_t(*spell)] = value;
    if (setup_.background < 1 || setup_.background > 6) {
        services_.log.line("Battle: background " + std::to_string(setup_.background) + " unknown, 1 taken");
        setup_.background = 1;
    }
    // A set-up without a first entry fights one lion against one snake.
    if (setup_.arLevels.empty()) {
        ArmyPair armies;
        auto ally = setup_.getUnit ? setup_.getUnit("r1_1") : std::nullopt;
        auto enemy = setup_.getUnit ? setup_.getUnit("r2_1") : std::nullopt;
        if (ally) {
            ally->count = 1;
            armies.ally[1] = *ally;
        }
        if (enemy) {
            enemy->count = 1;
            armies.enemy[1] = *enemy;
        }
        if (!ally || !enemy) services_.log.line("Battle: no default armies in the game data");
        setup_.arLevels.push_back(std::move(armies));
    }
    if (isHotseat() || isNetwork()) {
        leftHero_.ally = true;
        rightHero_.ally = false;
    }
    campaignHero_.manaMax = setup_.hero.manaMax;
    campaignHero_.mana = setup_.hero.manaMax;
    currentHero_ = &campaignHero_;
    resetFrames();
}

BattleState::~BattleState() {
    // Stacks may outlive the battle in someone's hands; they must not call back into it.
    for (auto& u : turnList_) {
        u->setParent(nullptr);
        u->sprite.anim.setClock(nullptr);
    }
}

bool BattleState::computerControls(const ItemUnit& unit) const {
    if (setup_.kind == BattleKind::NetworkHuman) return setup_.autoplay && unit.ally;
    if (unit.ally && !setup_.computerBothSides) return false;
    switch (setup_.kind) {
        case BattleKind::Campaign:
        case BattleKind::Survival:
            return setup_.optionsAi;
        case BattleKind::NetworkComputer:
            return true;
        default:
            return false;
    }
}

bool BattleState::playerCommands(const ItemUnit& unit) const {
    if (setup_.computerBothSides && computerControls(unit)) return false;
    if (isHotseat()) return true;
    if (isNetwork()) return unit.ally;
    return unit.ally || !setup_.optionsAi;
}

int BattleState::cellFrame(HexCell c) const {
    if (!c.onField()) return 0;
    if (const int set = frameSet_[size_t(c.x)][size_t(c.y)]) return set;
    if (floodUnread_) {
        frameReach_ = floodMoveArea(flood_.from, flood_.radius, flood_.blocked);
        floodUnread_ = false;
    }
    if (busyUnread_) {
        frameBusy_ = cellsHolding(framesGrid_.data(), CELL_BUSY);
        busyUnread_ = false;
    }
    return frameBusy_.has(c) ? HEX_BUSY : frameReach_.has(c) ? HEX_MOVE : HEX_EMPTY;
}

bool BattleState::cellFrameOpen(HexCell c) const {
    if (!c.onField()) return false;
    if (const int set = frameSet_[size_t(c.x)][size_t(c.y)]) return set == HEX_EMPTY || set == HEX_MOVE;
    if (busyUnread_) {
        frameBusy_ = cellsHolding(framesGrid_.data(), CELL_BUSY);
        busyUnread_ = false;
    }
    return !frameBusy_.has(c);
}

bool BattleState::actingHere() const {
    return setup_.kind == BattleKind::NetworkHuman && current_ && current_->ally;
}

void BattleState::resetFrames() {
    frameBusy_ = frameReach_ = FieldBits{};
    floodUnread_ = false;
    for (auto& col : frameSet_) col.fill(0);
    framesSet_ = FieldBits{};
    framesRead_ = busyUnread_ = false;
}

void BattleState::setCellFrame(HexCell c, int frame) {
    if (!c.onField()) return;
    frameSet_[size_t(c.x)][size_t(c.y)] = frame;
    framesSet_.set(c);
}

UnitPtr BattleState::unitAt(HexCell cell, bool livingOnly) const {
    for (auto it = turnList_.rbegin(); it != turnList_.rend(); ++it) {
        const ItemUnit& u = **it;
        if (u.xPos == cell.x && u.yPos == cell.y && !(livingOnly && u.dead)) return *it;
    }
    return nullptr;
}

bool BattleState::startBattle() {
    battleOver_ = false;
    path_.reset();
    battleLog_.clear();
    logPending_.clear();
    numDesc_ = 0;
    round_ = 0;
    roundCast_ = 0;
    startTime_ = oldTime_ = services_.clock.now();
    // The sprites' clock is set, not run on: a sprite already on it doesn't play the difference.
    for (auto& u : turnList_) u->sprite.anim.setClock(nullptr);
    *spriteClock_ = startTime_;
    for (auto& u : turnList_) u->sprite.anim.setClock(spriteClock_);
    resetFrames();

    // A field the search already holds from the battle before, that nobody else holds, is
    // emptied and taken again: the search's tables stay as they were made for it.
    const std::shared_ptr<CostGrid>& kept = services_.grid.grid();
    const bool again = kept && kept.use_count() == 2 && services_.paths.grid() == kept &&
                       services_.grid.width() == MAP_W && services_.grid.height() == MAP_H &&
                       kept->width() == MAP_W && kept->height() == MAP_H && !kept->ragged();
    if (!again) {
        services_.grid.init(MAP_W, MAP_H);
        if (!services_.paths.setMap(services_.grid.grid())) return false;  // setMap logs "HexaPath error"
    }
    services_.grid.grid()->fill(CELL_EMPTY);

    if (setup_.kind == BattleKind::NetworkHuman)
        placeOwnArmy();
    else
        placeArmies();
    if (!isTutorial()) {
        placeObstacles();
        placeBorderDecor();
    }
    restoreAllStats();
    sortDepth();

    if (setup_.kind != BattleKind::NetworkHuman) {
        // The network game against the computer selects its first stack in the first frame.
        if (setup_.kind != BattleKind::NetworkComputer) endTurn();
        ++round_;
        hooks_.roundBanner(round_);
    }
    startAlly_ = tallyArmy(true);
    startEnemy_ = tallyArmy(false);
    showTutorials();
    return true;
}

void BattleState::showTutorials() {
    // Every kind of battle sees the mission number of the last campaign battle.
    if (setup_.missionNumber == 3 && !setup_.tutor6Shown) {
        setup_.tutor6Shown = true;
        tutorialOpen_ = true;
        setPause(true);
        hooks_.tutorialShown("tutor_6");
    }
    if (!setup_.tutor8Shown && setup_.hero.manaMax > 0 && setup_.missionNumber > 0) {
        setup_.tutor8Shown = true;
        hooks_.tutorialShown("tutor_8");
    }
}

void BattleState::standOn(ItemUnit& unit, HexCell cell) {
    const FieldPoint p = HexaGrid::getCellCenter(cell);
    unit.x = p.x;
    unit.y = p.y;
    unit.xPos = cell.x;
    unit.yPos = cell.y;
}

DamageRange BattleState::damageOf(const UnitRecord& r, bool* kept) const {
    // Every round restores every stack's damage from its record: a text read once is kept.
    for (const auto& [text, range] : damages_) {
        if (text != r.damage) continue;
        if (kept) *kept = true;
        return range;
    }
    bool clean = true;
    auto whole = [&](size_t i, int fallback) {
        if (i >= r.damage.size()) return fallback;
        const double v = toNumber(r.damage[i]).value_or(0);
        const double kept = std::max(-1e9, std::min(1e9, mathRound(v)));
        if (kept != v) {
            clean = false;
            services_.log.line("Battle: unit " + r.id + " damage \"" + r.damage[i] + "\" is no whole number, " +
                               std::to_string(int(kept)) + " taken");
        }
        return int(kept);
    };
    const int lo = whole(0, 0);
    const DamageRange range{lo, whole(1, lo)};
    // A text that needed mending is logged whenever it is read, as before.
    if (clean) damages_.emplace_back(r.damage, range);
    if (kept) *kept = clean;
    return range;
}

UnitPtr BattleState::makeStack(const UnitRecord& r, HexCell cell, bool ally) {
    UnitPtr u = ItemUnit::create(r.nick, services_.art, services_.log);
    if (!u) return nullptr;
    u->setParent(this);
    u->sprite.anim.setClock(spriteClock_);
    standOn(*u, cell);
    u->id = r.id;
    const std::optional<UnitType> type = unitTypeFromName(r.type);
    if (!type) services_.log.line("Battle: unit " + r.id + " has no known type \"" + r.type + "\", a warrior taken");
    u->type = type.value_or(UnitType::Warrior);
    u->ally = ally;
    u->damage = damageOf(r);
    u->arrow = static_cast<int>(r.arrow);
    u->speed = r.speed;
    u->health = static_cast<int>(r.health);
    if (u->health < 1) {
        // A creature without health would divide every blow by zero.
        services_.log.line("Battle: unit " + r.id + " has no health, 1 taken");
        u->health = 1;
    }
    u->healthMax = u->health;
    u->attack = r.attack;
    u->defense = r.defense;
    u->countCounterAttack = u->maxCounterAttack = static_cast<int>(r.countCounterAttack);
    u->findArcher = isShooter(u->type);
    int count = std::max(0, static_cast<int>(r.count));
    if (u->type == UnitType::Boss) count = 1;
    u->setCount(count);
    u->countMax = count;
    u->setDir(ally ? 1 : -1);
    u->setAct(Anim::Stay);
    return u;
}

void BattleState::placeArmies() {
    const ArmyPair& armies = setup_.arLevels.front();
    std::vector<UnitPtr> allies, enemies;
    auto enemyIt = armies.enemy.begin();
    int enemyPlaced = 0;
    for (int x = 1; x <= MAP_W; ++x) {
        for (int y = 1; y <= MAP_H; ++y) {
            if (y % 2 == 0) continue;
            const int slot = (y + 1) / 2;
            if (x == 1) {
                auto it = armies.ally.find(slot);
                if (it == armies.ally.end()) continue;
                if (UnitPtr u = makeStack(it->second, HexCell{x, y}, true)) allies.push_back(u);
            } else if (x == MAP_W && enemyIt != armies.enemy.end() && enemyPlaced < 5) {
                ++enemyPlaced;
                if (UnitPtr u = makeStack((enemyIt++)->second, HexCell{x, y}, false)) enemies.push_back(u);
            }
        }
    }
    if (isCampaign()) {
        const HeroNumbers& h = setup_.hero;
        for (auto& u : allies) {
            hooks_.unitSeen(u->id);
            u->attack += h.skillAttack + h.userAttack;
            u->defense += h.skillArmor + h.userDefense;
            u->healthMax += static_cast<int>(std::ceil(u->healthMax * h.skillHealth / 100.0));
            u->health = u->healthMax;
        }
        for (auto& u : enemies) hooks_.unitSeen(u->id);
    }
    turnList_ = allies;
    turnList_.insert(turnList_.end(), enemies.begin(), enemies.end());
    if (setup_.kind == BattleKind::NetworkComputer && !turnList_.empty()) {
        const std::string race = turnList_.front()->id.substr(0, 2);
        for (auto& u : enemies)
            if (u->id.substr(0, 2) == race) u->sprite.tint = TINT_GREY;
    }
    for (auto& u : turnList_) hooks_.stackAdded(*u);
    drawFirstSide();
    sortTurnList();
}

void BattleState::placeOwnArmy() {
    // Both devices use the same cells: side "l" stands in column 1, side "r" in column 11.
    const bool left = setup_.side != "r"sv;
    const int column = left ? 1 : MAP_W;
    for (const auto& [slot, record] : setup_.arLevels.front().ally) {
        if (slot < 1 || slot > 5) continue;
        UnitPtr u = makeStack(record, HexCell{column, 2 * slot - 1}, true);
        if (!u) continue;
        u->multID = slot;
        u->setDir(left ? 1 : -1);
        turnList_.push_back(u);
        hooks_.stackAdded(*u);
    }
}

void BattleState::addObstacle(int index, int column, int row) {
    const HexCell cell{column, row};
    const int frame = decorFrame(index);
    if (!cell.onField() || frame == 0) {
        services_.log.line("Battle: no obstacle " + std::to_string(index) + " at " + cell.id());
        return;
    }
    obstacles_.push_back(Obstacle{cell, frame});
    costGridMut().set(cell, CELL_BUSY_DECOR);
    markBlocked();
    blocked_.set(cell, CELL_BUSY_DECOR);
}

void BattleState::addCrystal(HexCell cell, CrystalColor color) {
    if (cell.onField()) crystals_.push_back(Crystal{cell, color});
}

void BattleState::placeObstacles() {
    // Side "r" of a network duel gets its obstacles from side "l".
    if (setup_.kind == BattleKind::NetworkHuman && setup_.side == "r"sv) return;
    Random& rnd = services_.random;
    int budget = static_cast<int>(std::floor(rnd.next() * 10)) + 5;
    int crystalsPlaced = 0;
    const int base = 5 * (setup_.background - 1);
    for (int x = 1; x <= MAP_W; ++x) {
        for (int y = 1; y <= MAP_H - 1; ++y) {
            if (x < 3 || x > 7 || budget <= 0) continue;
            const int roll = rnd.oneTo(5);
            if (roll == 4) {
                addObstacle(rnd.oneTo(5) + base, x, y);
                --budget;
            } else if (roll == 5 && crystalsPlaced < 5 && setup_.missionNumber > 1 && !isNetwork()) {
                addCrystal(HexCell{x, y}, rnd.next() > 0.5 ? CrystalColor::Blue : CrystalColor::Red);
                ++crystalsPlaced;
                --budget;
            }
        }
    }
    // The crystal tutorial: once per profile, a crystal next to the first two ally places.
    if (isCampaign() && setup_.missionNumber == 2 && !setup_.tutor3Shown) {
        setup_.tutor3Shown = true;
        addCrystal(HexCell{1, 2}, rnd.next() > 0.5 ? CrystalColor::Blue : CrystalColor::Red);
        tutorialOpen_ = true;
        setPause(true);
        hooks_.tutorialShown("tutor_3");
    }
}

void BattleState::placeBorderDecor() {
    Random& rnd = services_.cosmetic;
    const int base = 5 * (setup_.background - 1) + 30;
    auto add = [&](int x, int y) {
        borderDecor_.push_back(BorderDecor{HexCell{x, y}, decorFrame(rnd.oneTo(5) + base)});
    };
    for (int x = 1; x <= MAP_W; ++x) {
        if (rnd.oneTo(3) > 1) add(x, 1);
        if (rnd.oneTo(3) > 2) add(x, 0);
        if (rnd.oneTo(3) > 1) {
            const int frame = decorFrame(rnd.oneTo(5) + base);
            // These two are too tall to stand below the field.
            if (frame != 38 && frame != 42) borderDecor_.push_back(BorderDecor{HexCell{x, 11}, frame});
        }
        if (x == 1)
            for (int y = 2; y <= MAP_H; ++y)
                if (rnd.oneTo(3) > 1) add(0, y);
        if (x == MAP_W)
            for (int y = 2; y <= MAP_H; ++y)
                if (rnd.oneTo(3) > 1) add(12, y);
    }
}

void BattleState::sortDepth() {
    for (auto& u : turnList_) u->depth = u->y * 100000 + u->x;
}

void BattleState::setPause(bool paused) {
    pause_ = paused;
    pauseDelay_ = PAUSE_DELAY_FRAMES;
    for (auto& u : turnList_) {
        if (pause_)
            u->pauseSprite();
        else
            u->playSprite();
    }
}

void BattleState::closeTutorial() {
    if (!tutorialOpen_) return;
    tutorialOpen_ = false;
    setPause(false);
}

void BattleState::step() {
    const int64_t now = services_.clock.now();
    // Sprites run on the clock whatever the loop does; a paused one doesn't advance.
    *spriteClock_ = now;
    if (battleOver_) return;
    // A fireball's blow is a one-shot delay on the clock: it lands whatever the loop does. (Most
    // frames have neither a fireball nor a summoning overlord to stand up.)
    if (!fireballs_.empty() || (current_ && current_->act() == Anim::Summoning)) stepFireballs(now);
    // A pause counts toward a pending end (the next whole frame takes its time), but the wait for
    // the opponent's army does not: the first stack's turn timer would lose it on the device that
    // waited, and the two devices would disagree about whose turn it is.
    if (pause_ && !isNetwork()) return;
    if (isNetwork() && !syncStarted_) {
        oldTime_ = now;
        if (setup_.kind != BattleKind::NetworkComputer) return;  // waits for the opponent's army
        syncStarted_ = true;
        armiesComplete_ = true;
        selectedUnit(1);
        return;
    }
    if (isNetwork() && !armiesComplete_) {  // the turn order is not agreed yet
        oldTime_ = now;
        return;
    }
    if (computerAt_ >= 0 && now >= computerAt_) {
        computerAt_ = -1;
        if (current_ && computerControls(*current_) && !moving_ && !attacking_) hooks_.computerTurn(*this);
    }
    if (nextUnitAt_ >= 0 && now >= nextUnitAt_) {
        nextUnitAt_ = -1;
        nextUnit();
    }
    const int64_t dt = now - oldTime_;
    timeEnableDefense_ += dt;
    if (pauseDelay_ > 0) --pauseDelay_;
    if (roundDue_) {
        roundDue_ = false;
        newRound();
    }

    // The computer's overlord has finished calling its minions.
    if (current_ && current_->nick == "overlord"sv && computerControls(*current_) && !path_ &&
        !current_->sprite.anim.isPlaying() && current_->act() == Anim::Summoning) {
        current_->setAct(Anim::Stay);
        summonMinions();
        pendingEnd_ = true;
        return;
    }

    if (current_ && path_ && path_->status == PathResult::STATUS_OK) {
        moving_ = true;
        ItemUnit& u = *current_;
        if (u.type == UnitType::Teleport) {
            stepMovement();
        } else if (path_->path.size() > 1) {
            stepMovement();
        } else if (path_->path.empty()) {
            endTurn();
            return;
        } else {
            arrive(u);
        }
    }

    // A target was set for a shooter: it fires now and spends a shot. After a move only the
    // player's stack may still shoot; its strike marks it so it fires once.
    if (current_ && targetCell_ && current_->arrow > 0 && current_->shoot &&
        (!current_->went || (playerCommands(*current_) && !current_->actAttack))) {
        current_->went = true;
        UnitPtr shooter = current_;
        startAttack();
        --shooter->arrow;
    }

    moveWeapon();

    // The stacks as the frame found them. A call-back may take one off the field (it is then
    // skipped) or sort the list, but adds none; most frames make no call-back at all, so the
    // rest of the list is copied only just before the first one.
    std::array<ItemUnit*, 64> fixed;  // filled from the first call-back on, up to n
    std::vector<ItemUnit*> more;
    ItemUnit** rest = nullptr;
    const size_t n = turnList_.size();
    const uint64_t removals = removals_;
    auto keepRest = [&](size_t from) {
        if (rest) return;
        rest = fixed.data();
        if (n > fixed.size()) {
            more.resize(n);
            rest = more.data();
        }
        for (size_t i = from; i < n; ++i) rest[i] = turnList_[i].get();
    };
    for (size_t i = 0; i < n; ++i) {
        ItemUnit* u = rest ? rest[i] : turnList_[i].get();
        if (rest && removals_ != removals &&
            std::none_of(turnList_.begin(), turnList_.end(), [u](const UnitPtr& p) { return p.get() == u; }))
            continue;
        if (u->count < 1) {
            keepRest(i + 1);
            killUnit(*u);
        }
        // Most frames a stack's animation just runs on: nothing for update() to do.
        if (u->throwFrames == 0 && u->sprite.anim.isPlaying()) continue;
        keepRest(i + 1);
        u->update();
    }

    if (!battleOver_) {
        if (pendingEnd_) {
            timeTurn_ += dt;
            if (timeTurn_ >= maxTurn_) {
                timeTurn_ = 0;
                pendingEnd_ = false;
                endTurn();
            }
        }
        if (isNetwork() && current_) {
            timeTurnUnit_ -= dt;
            if (timeTurnUnit_ < 0 && opponentEndsTurns_ && !current_->ally) {
                timeTurnUnit_ = 0;  // the opponent's device passes its own stack's turn
            } else if (timeTurnUnit_ < 0) {
                timeTurnUnit_ = TIME_TURN_UNIT;
                // Said for the opponent's device, which then passes this turn as this one did.
                if (current_->ally && setup_.kind == BattleKind::NetworkHuman)
                    netSend([&] { return "e" + std::to_string(current_->idTurn); });
                endMultTurn(true);
            }
        }
    }
    oldTime_ = services_.clock.now();
}

namespace {

// One frame of a walker's or flier's step toward a cell's centre; true when it has arrived (the
// caller then puts it on the centre). Positions are whole pixels, and for whole sides the cosine
// and sine of the angle are the sides over the length: the rounded step is the same as through
// atan2, cos and sin (checked for every side up to 1000 pixels), at a fraction of the cost. On
// the centre itself the angle is 0.
bool walkFrame(double& x, double& y, FieldPoint t) {
    const double dx = t.x - x;
    const double dy = t.y - y;
    const double length = std::sqrt(dx * dx + dy * dy);
    x += length > 0 ? mathRound(WALK_PIXELS * dx / length) : WALK_PIXELS;
    y += length > 0 ? mathRound(WALK_PIXELS * dy / length) : 0;
    return std::fabs(mathRound(x) - t.x) < ARRIVE_PIXELS && std::fabs(mathRound(y) - t.y) < ARRIVE_PIXELS;
}

}  // namespace

int BattleState::quietFrames(int frameMs, int most) const {
    if (frameMs <= 0 || most <= 0 || battleOver_ || pause_ || isNetwork() || pauseDelay_ > 0) return 0;
    if (computerAt_ >= 0 || nextUnitAt_ >= 0 || roundDue_ || !fireballs_.empty()) return 0;
    if (current_ && current_->act() == Anim::Summoning) return 0;
    // The shot the frame loop would fire now.
    if (current_ && targetCell_ && current_->arrow > 0 && current_->shoot &&
        (!current_->went || (playerCommands(*current_) && !current_->actAttack)))
        return 0;
    int64_t frames = most;
    ahead_.walkFrames = -1;
    const bool onPath = path_ && path_->status == PathResult::STATUS_OK;
    if (onPath) {
        if (!current_) return 0;
        const ItemUnit& u = *current_;
        // A teleporter hops when its animation ends, which the stacks' bound below covers.
        if (u.type == UnitType::Teleport ? !u.sprite.anim.isPlaying() : path_->path.size() < 2) return 0;
    }
    const int64_t now = services_.clock.now();
    // Frame j adds j frames to the clocks of the timer and the sprites: each must stay short of
    // the moment it would fire or end.
    auto within = [&](int64_t left, int64_t behind) {
        if (left - behind <= frameMs) return int64_t(0);
        return (left - behind - 1) / frameMs;
    };
    if (pendingEnd_) frames = std::min(frames, within(maxTurn_ - timeTurn_, now - oldTime_));
    // The sprites share one clock: the soonest end bounds them all, with one division.
    const int64_t behind = now - *spriteClock_;
    int64_t soonest = INT64_MAX;
    bool launching = false;  // a weapon leaves the hand in these frames
    for (const UnitPtr& u : turnList_) {
        if (frames <= 0 || (soonest != INT64_MAX && soonest - behind <= frameMs)) return 0;
        // One with none left is killed by the next step; one killed already just plays its fall.
        if (u->count < 1 && !u->dead) return 0;
        if (u->throwFrames != 0) {
            // Counted down a frame at a time; the frame it reaches 1 a thrower's weapon leaves
            // the hand. The weapon only shows, so one weapon flies inside the quiet frames.
            if (!u->parent()) return 0;
            if (u->throwFrames >= 2 && throws(*u)) {
                if (launching || weaponInFlight()) {
                    if (u->throwFrames == 2) return 0;
                    frames = std::min<int64_t>(frames, u->throwFrames - 2);
                } else {
                    launching = true;
                }
            }
        }
        const AnimPlayer& a = u->sprite.anim;
        if (!a.isPlaying()) {
            // Stopped on an act that waits for its end: the next update() moves on.
            const Anim act = u->act();
            if (act == Anim::Die || act == Anim::Attack || act == Anim::Heal || act == Anim::Born || act == Anim::Damage)
                return 0;
            continue;
        }
        // A hurt or newly born stack stands again when that animation ends, and nothing else
        // happens then: the quiet frames stand it up on the frame a step would have.
        if (standsUp(*u)) continue;
        if (const int64_t left = a.untilEnd(); left >= 0) soonest = std::min(soonest, left);
    }
    if (soonest != INT64_MAX) frames = std::min(frames, within(soonest, behind));
    // The walk is stepped ahead last, and only as far as the rest allows.
    if (frames <= 0) return 0;
    if (onPath && current_->type != UnitType::Teleport) {
        // The walk on, cell by cell. The frame it arrives on a cell in is quiet too, unless a
        // crystal lies there; after arriving on its last cell the next frame ends the walk.
        const ItemUnit& u = *current_;
        const std::vector<HexCell>& cells = path_->path;
        // A walk from the same offset to its cell's centre takes the same steps (positions are
        // whole pixels, as walks keep them): each offset is walked ahead once a battle.
        auto aheadOf = [&](double x, double y, FieldPoint t) -> const WalkAhead* {
            if (x != std::floor(x) || y != std::floor(y)) return nullptr;
            const double dx = t.x - x, dy = t.y - y;
            auto known = std::find_if(walks_.begin(), walks_.end(),
                                      [&](const WalkAhead& w) { return w.dx == dx && w.dy == dy; });
            if (known == walks_.end()) {
                WalkAhead w{dx, dy, 0, 0, 0};
                double wx = x, wy = y;
                while (!walkFrame(wx, wy, t) && w.steps < MAP_W * HEX_CELL_WIDTH) {
                    ++w.steps;
                    w.ex = wx - x;
                    w.ey = wy - y;
                }
                known = walks_.insert(walks_.end(), w);
            }
            return &*known;
        };
        double x = u.x, y = u.y;
        int64_t used = 0;
        size_t next = 1;
        while (true) {
            const FieldPoint t = HexaGrid::getCellCenter(cells[next]);
            const WalkAhead* w = aheadOf(x, y, t);
            const int64_t left = frames - used;
            if (w && w->steps < left && !crystalAt(cells[next])) {
                used += w->steps + 1;
                x = t.x;
                y = t.y;
                if (++next == cells.size()) break;
            } else if (w && w->steps <= left) {
                used += w->steps;
                x += w->ex;
                y += w->ey;
                break;
            } else {
                // Cut short by the rest, or off whole pixels: step by step, short of arriving.
                int64_t steps = 0;
                for (double nx = x, ny = y; steps < left && !walkFrame(nx, ny, t); ++steps) {
                    x = nx;
                    y = ny;
                }
                used += steps;
                break;
            }
        }
        frames = used;
        ahead_.x = x;
        ahead_.y = y;
        ahead_.arrivals = int(next - 1);
        ahead_.walkFrames = frames;
    }
    return int(std::max<int64_t>(0, frames));
}

bool BattleState::throws(const ItemUnit& u) {
    return u.act() == Anim::Attack && (u.type == UnitType::Archer || u.type == UnitType::Priest);
}

void BattleState::flyOn(int64_t frames) {
    if (weaponInFlight_ && frames > 0) weaponOwed_ += frames;
}

void BattleState::settleWeapon() const {
    for (; weaponOwed_ > 0 && weaponInFlight_; --weaponOwed_) {
        if (!flyWeapon(weapon_)) {
            weaponInFlight_ = false;
            weapon_.visible = false;
        }
    }
    weaponOwed_ = 0;
}

bool BattleState::standsUp(const ItemUnit& u) {
    return (u.act() == Anim::Damage || u.act() == Anim::Born) && u.parent() && u.sprite.anim.isPlaying();
}

void BattleState::passQuiet(int frames) {
    const int64_t now = services_.clock.now();
    const int64_t from = *spriteClock_;
    const int64_t frameMs = frames > 0 ? (now - from) / frames : 0;
    // The stacks standing up in these frames, with the ms from the frame they stand up in to now.
    standing_.clear();
    int launch = 0;  // the frame a weapon leaves the hand in
    for (const UnitPtr& u : turnList_) {
        if (frameMs > 0 && standsUp(*u)) {
            const int64_t left = u->sprite.anim.untilEnd();
            const int64_t frame = std::max<int64_t>(1, (left + frameMs - 1) / frameMs);
            if (frame <= frames) standing_.emplace_back(u.get(), now - (from + frame * frameMs));
        }
        if (u->throwFrames > 0) {
            if (u->throwFrames >= 2 && u->throwFrames - 1 <= frames && u->parent() && throws(*u))
                launch = u->throwFrames - 1;
            u->throwFrames = std::max(0, u->throwFrames - frames);
        }
    }
    *spriteClock_ = now;
    for (const auto& [u, since] : standing_) {
        u->setAct(Anim::Stay);
        u->animate(since);
    }
    if (path_ && path_->status == PathResult::STATUS_OK && current_) {
        moving_ = true;
        if (current_->type != UnitType::Teleport) {
            ItemUnit& u = *current_;
            if (ahead_.walkFrames == frames) {
                std::vector<HexCell>& cells = path_->path;
                for (int i = 0; i < ahead_.arrivals; ++i) {
                    const int dx = cells[1].x - cells[0].x;
                    if (dx != 0) u.setDir(dx);
                    cells.erase(cells.begin());
                }
                if (ahead_.arrivals > 0) {
                    // The stacks are drawn in the order they had on its last arrival.
                    const FieldPoint c = HexaGrid::getCellCenter(cells.front());
                    u.x = c.x;
                    u.y = c.y;
                    sortDepth();
                }
                u.x = ahead_.x;
                u.y = ahead_.y;
            } else {
                for (int i = 0; i < frames && path_->path.size() > 1; ++i) walkOn(u);
            }
        }
    }
    // The weapon flies a frame after each frame it was in the air at the frame's start.
    if (launch > 0) {
        flyOn(launch);
        createWeaponArcher();
        flyOn(frames - launch);
    } else {
        flyOn(frames);
    }
    ahead_.walkFrames = -1;
    const int64_t dt = now - oldTime_;
    timeEnableDefense_ += dt;
    if (pendingEnd_) timeTurn_ += dt;
    oldTime_ = now;
}

void BattleState::stepMovement() {
    ItemUnit& u = *current_;
    auto& pts = path_->path;
    if (u.type == UnitType::Teleport) {
        if (u.sprite.anim.isPlaying()) return;
        if (u.act() == Anim::Tp) {
            u.setAct(Anim::Tp2);
            if (pts.size() >= 2) {
                standOn(u, pts[1]);
                netSend([&] { return "h" + std::to_string(u.idTurn) + ":" + u.cellID(); });
                pickUpCrystal(pts[1]);
            }
        } else if (u.act() == Anim::Tp2) {
            u.setAct(Anim::Stay);
            path_.reset();
            blockOccupiedCells();
            moving_ = false;
            if (targetCell_) {
                startAttack();
            } else if (computerControls(u)) {
                endTurn();
            } else {
                u.went = true;
                refreshMoveArea();
                setCurrentCell(HEX_CUR);
            }
            sortDepth();
        }
        return;
    }
    walkOn(u);
}

void BattleState::walkOn(ItemUnit& u) {
    auto& pts = path_->path;
    const HexCell next = pts[1];
    const FieldPoint t = HexaGrid::getCellCenter(next);
    if (walkFrame(u.x, u.y, t)) {
        pickUpCrystal(next);
        u.x = t.x;
        u.y = t.y;
        const int dx = next.x - pts[0].x;
        if (dx != 0) u.setDir(dx);
        pts.erase(pts.begin());
        sortDepth();
    }
}

void BattleState::arrive(ItemUnit& u) {
    const HexCell cell = path_->path.front();
    pickUpCrystal(cell);
    u.xPos = cell.x;
    u.yPos = cell.y;
    u.setAct(Anim::Stay);
    path_.reset();
    blockOccupiedCells();
    netSend([&] { return "h" + std::to_string(u.idTurn) + ":" + u.cellID(); });
    // The opponent's stack, human or computer, has arrived: its turn may pass.
    if (isNetwork() && !u.ally) moving_ = false;
    if (targetCell_) {
        startAttack();
    } else if (computerControls(u)) {
        if (u.findArcher && u.arrow > 0) {
            // A blocked shooter has reached its place: it decides again from there.
            u.findArcher = false;
            hooks_.computerTurn(*this);
        } else {
            endTurn();
        }
    } else {
        moving_ = false;
        u.went = true;
        checkShot();
        refreshMoveArea();
        setCurrentCell(HEX_CUR);
    }
    sortDepth();
}

void BattleState::pickUpCrystal(HexCell cell) {
    if (const Crystal* c = crystalAt(cell)) removeCrystal(*c);
}

const Crystal* BattleState::crystalAt(HexCell cell) const {
    for (const Crystal& c : crystals_)
        if (c.cell == cell) return &c;
    return nullptr;
}

void BattleState::removeCrystal(const Crystal& crystal) {
    auto it =
        std::find_if(crystals_.begin(), crystals_.end(), [&](const Crystal& c) { return &c == &crystal; });
    if (it == crystals_.end()) return;
    const Crystal taken = *it;
    crystals_.erase(it);
    if (!current_) return;
    if (taken.color == CrystalColor::Red) {
        current_->crAttack += 2;
        current_->attack += 2;
    } else {
        current_->crDefense += 2;
        current_->defense += 2;
    }
    hooks_.crystalTaken(taken, *current_);
}

}  // namespace ch
