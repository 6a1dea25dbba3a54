#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/BattleOrder.h"
#include "game/rules/BattleTypes.h"
#include "game/rules/GridBits.h"
#include "game/rules/HexaGrid.h"
#include "game/rules/HexaPath.h"
#include "game/rules/ItemAnima.h"
#include "game/rules/ItemUnit.h"

namespace ch {

class Clock;
class Log;
class Random;

using UnitPtr = std::shared_ptr<ItemUnit>;

// The services a battle's rules run on. The hub owns them all; the battle only holds references.
struct BattleServices {
    Log& log;
    const Clock& clock;
    Random& random;    // every draw that changes the battle
    Random& cosmetic;  // border decor: looks only, so it never shifts a replay
    ItemAnima& art;
    HexaGrid& grid;
    HexaPath& paths;
};

// The rules of one battle with no display at all: the turn list, the field, the flags and timers,
// placement, rounds, the frame loop's steps, combat and the end of battle. The scene mirrors it
// and forwards input; the player's input, the computer opponent and network messages all act
// through the same order methods, and each frame goes through step().
class BattleState : public UnitScene {
    friend class BattleNet;  // the network battle's messages build and steer stacks from outside
    friend class BattleProbe;  // tests and benchmarks drive the inner steps directly

  public:
    BattleState(BattleServices services, BattleSetup setup, BattleHooks& hooks);
    ~BattleState() override;
    BattleState(const BattleState&) = delete;
    BattleState& operator=(const BattleState&) = delete;

    // Grid and path search, placement, obstacles, the first selection and the start tallies.
    // False when the grid can't be handed to the path search ("HexaPath error"): nothing starts.
    bool startBattle();
    // One frame of the battle on the injected clock.
    void step();
    // Frames of frameMs (at most `most`) from now in which step() would only run the stacks'
    // animations, the turn timers, a walk toward its next cell, a flying weapon and the countdown
    // to a throw on: no stack acts or arrives, no animation ends, no timer fires, nothing lands. A
    // battle without a window may pass them at once with passQuiet().
    int quietFrames(int frameMs, int most) const;
    // What those frames' steps do, after the clock was moved on by them: the sprites' clocks, the
    // timers, a walk's steps short of its next cell, a weapon's flight and the countdown to a throw.
    void passQuiet(int frames);

    // ---- orders: the one way anything acts on the current stack
    // Why this side's order is refused now (BattleOrder.h validate), or nullopt.
    std::optional<std::string> orderRefusal(const BattleOrder& order) const;
    // Carries out an order orderRefusal let through; the reason when the rules found no way.
    std::optional<std::string> carryOut(const BattleOrder& order);
    // Tells the hooks an order of the left side or the right was carried out (apply does).
    void orderApplied(const BattleOrder& order, bool left) { hooks_.orderApplied(*this, order, left); }
    // The reach rule of a walk: onto a free field cell of the stack's move area. A stack not
    // selected yet has no move area: fresh, its area is worked out as its selection will.
    std::optional<std::string> reachRefusal(const ItemUnit& u, HexCell cell, bool fresh = false) const;
    // Where this device's messages go in a network battle against a person.
    void setNetSend(std::function<void(const std::string&)> send) { netSend_ = std::move(send); }
    // An online duel ended from outside the field: the connection lost ("c"), the server's
    // verdict ("s") or a start that never completed ("t").
    void endFromOutside(bool win, const std::string& reason) { endBattle(win, reason); }
    void setPause(bool paused);
    void cancelSpell();
    // Would the armed spell take the cell? (the cursor and the field's marks ask)
    bool spellAccepts(Spell spell, HexCell cell) const;
    // The amount and rounds the current hero's spell has now.
    double spellAmount(Spell spell) const;
    int spellRounds() const;
    void closeTutorial();
    bool tutorialOpen() const { return tutorialOpen_; }

    static bool isWounded(const ItemUnit* unit);
    // The same preparations on a grid of the caller's: the computer searches on a copy.
    void prepareGrid(CostGrid& grid) const;
    // A flier's or teleporter's preparation with its foes' cells (foeCells) worked out once for
    // several preparations in a row.
    void prepareGridOver(CostGrid& grid, const IndexBits& foes) const;
    IndexBits foeCells() const;  // the current stack's foes on the field, by field index
    void blockOccupiedCells(CostGrid& grid) const;
    bool hasNoAdjacentEnemy(HexCell cell, CostGrid& grid) const;
    // The cell the computer's last decision blocked again after its searches (none after a free).
    HexCell markedCell() const { return markedCell_; }
    PathResult teleportPath(const PathResult& path, bool attack) const;
    std::vector<UnitRecord> saveArmy(bool ally) const;
    // joinArmy(saveArmy(ally)), made without copying the records.
    ArmyTally tallyArmy(bool ally) const;
    const Crystal* crystalAt(HexCell cell) const;


    // ---- UnitScene: the stacks' call-backs at the ends of their animations (the match server's
    // copy of a duel takes its fallen off with removeUnit)
    void createWeaponArcher() override;
    void removeUnit(ItemUnit& unit) override;
    void callApplyAbility(ItemUnit& unit) override;
    void castWaveOfDeath(ItemUnit& unit) override;

    // ---- read-only queries
    const BattleSetup& setup() const { return setup_; }
    BattleKind kind() const { return setup_.kind; }
    bool isNetwork() const {
        return setup_.kind == BattleKind::NetworkHuman || setup_.kind == BattleKind::NetworkComputer;
    }
    bool isCampaign() const { return setup_.kind == BattleKind::Campaign; }
    bool isTutorial() const { return isCampaign() && setup_.missionNumber == 0; }
    bool isHotseat() const { return setup_.kind == BattleKind::Hotseat; }
    // The computer commands this stack.
    bool computerControls(const ItemUnit& unit) const;
    // A player on this device commands it (the player's side, both sides in a hot-seat battle,
    // and both in a campaign or survival battle without the computer opponent).
    bool playerCommands(const ItemUnit& unit) const;
    static bool hostile(const ItemUnit& a, const ItemUnit& b) { return a.ally != b.ally; }

    const std::vector<UnitPtr>& turnList() const { return turnList_; }
    const UnitPtr& current() const { return current_; }
    HexCell targetCell() const { return targetCell_; }
    const std::optional<PathResult>& path() const { return path_; }
    const std::vector<UnitPtr>& targetList() const { return targetList_; }
    const UnitPtr& attacker() const { return attacker_; }
    // The stack standing on a cell, the last of the turn list (a dying one too), or null.
    UnitPtr unitAt(HexCell cell, bool livingOnly = false) const;
    static HexCell cellOf(const ItemUnit& unit) { return HexCell{unit.xPos, unit.yPos}; }
    // The cell under the stack's picture (none off the field). A stack standing on its own
    // cell's centre is on that cell, without working it out from the point.
    static HexCell pictureCell(const ItemUnit& unit) {
        const HexCell c = cellOf(unit);
        if (c.onField()) {
            const FieldPoint p = HexaGrid::getCellCenter(c);
            if (p.x == unit.x && p.y == unit.y) return c;
        }
        return HexaGrid::getCellByCoords(unit.x, unit.y);
    }

    bool moving() const { return moving_; }
    bool attacking() const { return attacking_; }
    bool pendingEnd() const { return pendingEnd_; }
    int64_t timeTurn() const { return timeTurn_; }
    bool battleOver() const { return battleOver_; }
    // Network: this device's stack has finished its action and waits for the end-turn button.
    bool turnDone() const { return turnDone_; }
    // Network: both armies stand and the turn order is fixed.
    bool armiesComplete() const { return armiesComplete_; }
    // Hand-overs so far (each nextUnit); lets an observer compare devices turn by turn.
    int handovers() const { return handovers_; }
    bool paused() const { return pause_; }
    bool weaponInFlight() const {
        settleWeapon();
        return weaponInFlight_;
    }
    const Weapon& weapon() const {
        settleWeapon();
        return weapon_;
    }
    int pauseDelay() const { return pauseDelay_; }
    int round() const { return round_; }
    int roundCast() const { return roundCast_; }
    int maxTurn() const { return maxTurn_; }
    int64_t startTime() const { return startTime_; }
    int64_t timeGame() const { return timeGame_; }
    int64_t timeTurnUnit() const { return timeTurnUnit_; }
    int64_t timeEnableDefense() const { return timeEnableDefense_; }
    const std::vector<std::string>& battleLog() const;
    int numDesc() const { return numDesc_; }
    const std::vector<Obstacle>& obstacles() const { return obstacles_; }
    const std::vector<Crystal>& crystals() const { return crystals_; }
    const std::vector<BorderDecor>& borderDecor() const { return borderDecor_; }
    const CellMarks& blockedCells() const {
        markBlocked();
        return blocked_;
    }
    const ArmyTally& startTally(bool ally) const { return ally ? startAlly_ : startEnemy_; }
    const std::optional<BattleResult>& result() const { return result_; }
    // The frame a cell's sprite shows (its curType).
    int cellFrame(HexCell c) const;
    // Whether that frame is a free one or one in reach (HEX_EMPTY or HEX_MOVE): the computer's
    // question, told without working out the reach.
    bool cellFrameOpen(HexCell c) const;
    const CostGrid& costGrid() const { return *services_.grid.grid(); }
    // The source of every draw that changes the battle: the computer reads a copy ahead.
    const Random& randomSource() const { return services_.random; }
    // The battle's path search, for the computer to search with (its working sets are scratch).
    HexaPath& pathSearch() { return services_.paths; }
    // Where the computer copies the cost grid each turn (and a flier or teleporter the grid of
    // each enemy), so the copies keep their room between turns.
    CostGrid& computerGrid() { return computerGrid_; }
    std::vector<CostGrid>& computerGrids() { return computerGrids_; }
    // The room of the last order's list of grid cells, for the next order's.
    std::vector<std::pair<HexCell, int>>& computerMarks() { return computerMarks_; }
    bool enemyNextTo(const ItemUnit& unit, bool livingOnly) const;
    bool obstacleAt(HexCell cell) const;
    BattleHero& leftHero() { return leftHero_; }
    BattleHero& rightHero() { return rightHero_; }
    BattleHero& currentHero() { return *currentHero_; }
    bool spellArmed() const { return spellArmed_; }
    const std::string& spell() const { return spell_; }
    double costMana() const { return costMana_; }
    // The current hero may cast in this round (campaign and survival: none cast yet; hot-seat:
    // that side's hero has not).
    bool mayCastThisRound() const;
    void setSelectSpell(bool armed) { spellArmed_ = armed; }
    // The spell book's choice by name ("" for none); read into the spell once here.
    void setSpell(const std::string& name) {
        spell_ = name;
        spellKind_ = spellFromName(name);
    }
    void setCostMana(double cost) { costMana_ = cost; }
    void setPauseDelay(int frames) { pauseDelay_ = frames; }

  private:
    // ---- what the orders, the frame loop and the online session's messages do: a side acts
    // through orders (validate and apply), tests through BattleProbe
    // The player's choice of a cell; ignored when the player may not act now. With attackFrom
    // (the desktop's marked cell beside an enemy) a melee blow is struck from there; without,
    // the touch rule finds the cell before the target. True when an action started or was set.
    bool tapCell(HexCell cell, HexCell attackFrom = HexCell::none());
    // The player's defend button; in a network battle the end-turn button.
    bool clickDefense();
    // Network hand-over: sends "y" when this device's stack ends its turn by choice (not on a
    // time-out, not against the computer), then selects the next stack.
    void endMultTurn(bool timeout);
    // The computer's defend.
    void defendStack();
    // A walk, flight or teleport along a path, with the cell to strike on arrival (or none).
    // Used by the computer and by network moves; the path is taken as given.
    void startMove(PathResult path, HexCell target = HexCell::none(), bool run = true);
    // A shot or heal at a cell, fired by the frame loop.
    void aimShot(HexCell target);
    void startAttack();
    void summonMinions(std::optional<HexCell> cell = std::nullopt);
    // The armed spell on a cell (none: off the field, the spell stays armed). Disarms it; true
    // when it took effect and was paid.
    bool castSpell(HexCell cell);
    void fireballDamage(HexCell cell, double amount);
    // ---- the rules other parts of the battle call
    void selectedUnit(int index, UnitPtr stack = nullptr);
    void endTurn();
    void nextUnit();
    void newRound();
    void refreshMoveArea();
    // The cells within radius steps over cells not blocked, the start included.
    static FieldBits floodMoveArea(HexCell from, int radius, const FieldBits& blocked);
    // The cells' frames from the grid and the move area; frames set before are forgotten.
    void paintFrames(FieldBits reach);
    // The cells of a field-sized grid's values (column by column) that hold `value`.
    static FieldBits cellsHolding(const int* values, int value);
    // Every cell free.
    void resetFrames();
    void setCurrentCell(int value);
    void checkShot();
    // A frame of the weapon's flight, flown when the weapon is next looked at.
    void moveWeapon();
    void waveDamage(ItemUnit& striker, double amount);
    void applyDamage(ItemUnit& unit, double amount, bool critical = false);
    void applyHeal(double amount, ItemUnit& unit);
    bool tryHeal(double amount, ItemUnit& unit);
    void killUnit(ItemUnit& unit);
    void restoreStats(ItemUnit& unit);
    void restoreStats(ItemUnit& unit, const UnitRecord& base);
    // The first record of the armies with the stack's nick, or null for a stack of neither army.
    const UnitRecord* baseOf(const ItemUnit& unit) const;
    void restoreAllStats();
    void prepareGrid() { prepareGrid(costGridMut()); }
    void blockOccupiedCells() { blockOccupiedCells(costGridMut()); }
    bool hasNoAdjacentEnemy(HexCell cell) { return hasNoAdjacentEnemy(cell, costGridMut()); }
    void endBattle(bool win, const std::string& reason = "");
    void removeCrystal(const Crystal& crystal);
    void addObstacle(int index, int column, int row);
    void addCrystal(HexCell cell, CrystalColor color);
    CostGrid& costGridMut() { return *services_.grid.grid(); }
    // A spell took effect in this round.
    void setRoundCast(int round) { roundCast_ = round; }

    // The game data's record of a unit id (setup().getUnit), asked once per battle.
    const std::optional<UnitRecord>& record(const std::string& id) const;
    // A record's damage ("2", "4") as whole numbers; text that is no whole number is logged and
    // rounded (none at all counts 0).
    // kept: set to whether the text was clean, so the range is kept and needs no mending.
    DamageRange damageOf(const UnitRecord& r, bool* kept = nullptr) const;
    // A base record's damage, read once a battle when its text is clean.
    DamageRange baseDamage(const UnitRecord& base) const;
    UnitPtr makeStack(const UnitRecord& record, HexCell cell, bool ally);
    void placeArmies();
    void placeOwnArmy();
    // Sends a message of the acting side: only in a network battle against a person, and only
    // while the current stack is this device's. The message is written only when it goes out.
    template <class Write>
    void netSend(Write&& write) {
        if (netSend_ && actingHere()) netSend_(write());
    }
    bool actingHere() const;
    void placeObstacles();
    void placeBorderDecor();
    void showTutorials();
    void sortDepth();
    void sortTurnList();
    // Which side goes first among equal speeds, drawn once a round from the rules' source.
    void drawFirstSide();
    void stepMovement();
    // A hurt or newly born stack whose animation still plays: it stands when it ends.
    static bool standsUp(const ItemUnit& unit);
    // One frame of a walk toward its next cell: arrived there, it takes a crystal lying there,
    // turns and stands on the cell's centre.
    void walkOn(ItemUnit& unit);
    void arrive(ItemUnit& unit);
    void pickUpCrystal(HexCell cell);
    void finishAction();
    void showFloatingNumber(ItemUnit& unit, double amount, int creatures, char sign, Tint colour);
    double rollDamage(const ItemUnit& striker);
    void standOn(ItemUnit& unit, HexCell cell);
    void walk(PathResult path, bool run = true);
    void teleport(PathResult path);
    bool orderAttack(HexCell target, HexCell attackFrom);
    bool orderMove(HexCell cell);
    bool mayTap() const;
    // The computer's orders: their check and how they are carried out as planned.
    std::optional<std::string> planRefusal(const BattleOrder& order) const;
    std::optional<std::string> carryOutPlan(const BattleOrder& order);
    void setCellFrame(HexCell c, int frame);
    void replanPath(PathResult& path, HexCell start, HexCell goal);
    bool applySpell(Spell spell, const UnitPtr& target, HexCell cell);
    void statSpell(ItemUnit& target, Spell spell, double amount);
    void stepFireballs(int64_t now);
    void selectOnce(int index, UnitPtr stack);

    BattleServices services_;
    BattleSetup setup_;
    CostGrid computerGrid_;
    std::vector<CostGrid> computerGrids_;
    std::vector<std::pair<HexCell, int>> computerMarks_;
    // Race 2, the magician: his damage spells and the plague hit a quarter harder.
    bool magicianRace_ = false;
    BattleHooks& hooks_;
    int maxTurn_ = MAX_TURN;

    std::vector<UnitPtr> turnList_;
    UnitPtr current_;
    HexCell targetCell_;
    std::optional<PathResult> path_;
    std::vector<UnitPtr> targetList_;
    UnitPtr attacker_;
    std::string logDealer_;  // text key of a spell whose damage is being applied, for the log

    bool moving_ = false;
    bool attacking_ = false;
    bool pendingEnd_ = false;
    int64_t timeTurn_ = 0;
    bool battleOver_ = false;
    bool pause_ = false;
    bool spellArmed_ = false;
    std::string spell_;
    std::optional<Spell> spellKind_;
    std::array<double, SPELL_COUNT> spellValue_{};  // each spell's value in the game data
    double costMana_ = 0;
    // The weapon only shows: its frames of flight are counted as they pass and flown when
    // someone looks at it, so a battle nobody watches works out no flight.
    mutable bool weaponInFlight_ = false;
    mutable Weapon weapon_;
    mutable int64_t weaponOwed_ = 0;  // frames flown since the weapon was last looked at
    void settleWeapon() const;
    int pauseDelay_ = 0;
    int round_ = 0;
    int roundCast_ = 0;
    int64_t startTime_ = 0;
    int64_t oldTime_ = 0;
    // The stacks' sprites play on this clock: the frame loop moves it, not each sprite.
    std::shared_ptr<int64_t> spriteClock_ = std::make_shared<int64_t>(0);
    int64_t timeGame_ = 0;
    int64_t timeTurnUnit_ = TIME_TURN_UNIT;
    // The opponent's device says when its stacks' minutes run out ("e"): this device's timer
    // then waits for that word instead of passing the opponent's turn itself.
    bool opponentEndsTurns_ = false;
    int64_t timeEnableDefense_ = 0;
    bool syncStarted_ = false;
    bool armiesComplete_ = false;
    bool turnDone_ = false;
    int handovers_ = 0;
    int64_t computerAt_ = -1;  // a game against the computer: when its stack decides
    int64_t nextUnitAt_ = -1;  // ... and when its turn passes after the action
    std::function<void(const std::string&)> netSend_;
    bool tutorialOpen_ = false;
    int passDepth_ = 0;  // selections passed on in a row, to stop a field of blind stacks looping
    // A hand-over made inside a selection (the computer defending at once) is queued and run by
    // the outer selection's loop, so a chain of defends never nests.
    struct Selection {
        int index = 0;
        UnitPtr stack;
    };
    bool selecting_ = false;
    uint64_t removals_ = 0;  // stacks taken off the field so far
    std::optional<Selection> queuedSelection_;
    int roundsInChain_ = 0;
    bool actedInChain_ = false;
    bool roundDue_ = false;  // a round the chain left to the next frame
    HexCell markedCell_;
    bool leftFirst_ = true;  // the left side goes first among equal speeds this round

    // A damage line of the log as it happened; the texts are looked up when the log is read.
    struct LogLine {
        long long amount;
        std::string_view byNick;  // the striker's nick (its art's, which outlives the stack)
        std::string dealer;       // or the spell's text key
        int lost;
        std::string_view fallen;
    };
    mutable std::vector<std::pair<const UnitArt*, const UnitRecord*>> bases_;  // baseOf's answers
    mutable std::vector<std::pair<const UnitRecord*, DamageRange>> baseDamages_;
    mutable std::vector<LogLine> logPending_;
    mutable std::vector<std::string> battleLog_;
    int numDesc_ = 0;
    std::vector<Obstacle> obstacles_;
    std::vector<Crystal> crystals_;
    std::vector<BorderDecor> borderDecor_;
    // The walker's blocked cells of the last refresh, marked on blocked_ when first read: the
    // field's as bits, any off it (none in a battle as laid out) as a list.
    mutable CellMarks blocked_;
    FieldBits blockedKept_;
    std::vector<HexCell> blockedOff_;
    // The obstacles' cells as bits (any off the field listed), of the first obstaclesRead_.
    FieldBits obstacleBits_;
    std::vector<HexCell> obstacleOff_;
    size_t obstaclesRead_ = 0;
    mutable bool blockedUnmarked_ = false;
    void markBlocked() const;
    // The cells' frames: taken (the grid's busy cells) or in reach as the last refresh found
    // them, unless a frame was set on a cell since.
    mutable FieldBits frameBusy_;
    mutable bool busyUnread_ = false;  // frameBusy_ is still to be read off framesGrid_
    mutable FieldBits frameReach_;
    // The move area's flood as the last refresh asked for it, until a frame is read.
    struct Flood {
        HexCell from;
        int radius = 0;
        FieldBits blocked;
    };
    Flood flood_;
    mutable bool floodUnread_ = false;
    std::array<std::array<int, MAP_H + 1>, MAP_W + 1> frameSet_{};  // 0: none set
    FieldBits framesSet_;  // the cells with a frame set, to clear just those
    std::array<int, MAP_W * MAP_H> framesGrid_{};  // the grid frameBusy_ was read from
    bool framesRead_ = false;
    // Which grid framesGrid_ was copied from, and its change count then: held weakly, so a new
    // grid can't take the old one's place unnoticed.
    std::weak_ptr<const CostGrid> framesFrom_;
    uint64_t framesChanges_ = 0;
    ArmyTally startAlly_;
    ArmyTally startEnemy_;
    std::optional<BattleResult> result_;
    // Fireballs whose blow is still in the air: their targets are fixed at the cast.
    struct PendingFireball {
        int64_t due = 0;
        double amount = 0;
        std::vector<UnitPtr> targets;
    };
    std::vector<PendingFireball> fireballs_;
    // What quietFrames worked out ahead for passQuiet: the walker's place and cells after that
    // many frames (-1: nothing kept).
    struct Lookahead {
        int64_t walkFrames = -1;
        double x = 0, y = 0;
        int arrivals = 0;  // cells the walk arrives on in those frames
    };
    mutable Lookahead ahead_;
    // passQuiet's stacks that stand up, and the ms they have stood by the end of its frames.
    std::vector<std::pair<ItemUnit*, int64_t>> standing_;
    // Frames of the weapon's flight, as moveWeapon counts them one a frame.
    void flyOn(int64_t frames);
    // The stack's weapon leaves its hand when its countdown reaches 1.
    static bool throws(const ItemUnit& unit);
    // The frames a walk takes from an offset to its cell's centre short of arriving, and where
    // they leave it (from the offset's start).
    struct WalkAhead {
        double dx, dy;
        int64_t steps;
        double ex, ey;
    };
    mutable std::vector<WalkAhead> walks_;
    mutable std::map<std::string, std::optional<UnitRecord>> records_;
    mutable std::vector<std::pair<std::vector<std::string>, DamageRange>> damages_;  // damageOf's readings

    BattleHero leftHero_{40, 40, true, 4, false};
    BattleHero rightHero_{100, 100, false, 2, false};
    BattleHero campaignHero_{0, 0, true, 0, false};
    BattleHero* currentHero_ = &campaignHero_;
};

}  // namespace ch
