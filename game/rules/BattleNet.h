#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/BattleState.h"

namespace ch {

class Log;

// The most one blow of `dealer` can take off `target`: the highest roll of its count, raised by
// its attack over the target's defence, doubled for a critical hit.
double maxBlow(const ItemUnit& dealer, const ItemUnit& target);

// One battle message as it came over the wire: its letter and the ":"-separated fields after it.
struct BattleMessage {
    char letter = 0;
    std::vector<std::string> fields;
};
// Nullopt for an empty text.
std::optional<BattleMessage> splitBattleMessage(const std::string& text);
// Strict field readers: digits only (no sign, blank or fraction), at most nine of them.
std::optional<int> wholeField(const std::string& text);
// "x_y" of a cell on the field.
std::optional<HexCell> cellField(const std::string& text);

// What became of one received message.
enum class NetVerdict {
    Applied,   // it changed the battle
    Stored,    // kept for later by the rules ("u" until the army is built)
    Held,      // kept until the battle can take it (before the start, or "p"/"o" before the army)
    Ignored,   // not a battle message (the lobby's letters, "x")
    Rejected,  // malformed or out of place: nothing changed, one log line
};

// The online duel's side of a battle: sends this device's obstacles and army, builds the
// opponent's army from its messages, agrees the turn order and applies the opponent's moves,
// blows and hand-overs. Every field of every message is checked before anything changes.
// The battle's own senders (moves, blows, deaths, the end) go through BattleState::setNetSend.
class BattleNet {
  public:
    using Send = std::function<void(const std::string&)>;

    BattleNet(BattleState& battle, Log& log, Send send);
    BattleNet(const BattleNet&) = delete;
    BattleNet& operator=(const BattleNet&) = delete;

    // After startBattle: the obstacles (side "l"), the army, then whatever arrived before.
    void started();
    // One received message without its ";". Callable at any time, also before started().
    NetVerdict response(const std::string& msg);
    // Each frame before the battle's step: builds the opponent's army once its five "u" are in,
    // and says every ALIVE_EVERY_MS that this game still runs.
    void frame();
    static constexpr int64_t ALIVE_EVERY_MS = 2000;

    bool armyBuilt() const { return built_; }
    bool opponentKnown() const { return gotP_; }
    // The opponent's device says it runs ("z") and ends its stacks' turns itself ("e").
    bool opponentSpeaksUp() const { return battle_.opponentEndsTurns_; }
    const std::string& opponentNick() const { return opponentNick_; }
    const std::string& opponentRating() const { return opponentRating_; }
    const std::string& side() const { return side_; }

    // What two devices must agree on after every hand-over: the round, the current stack and
    // every living stack's turn number, unit, count, health and cell, in turn order.
    static std::string digest(const BattleState& battle);

  private:
    struct Arrival {
        int slot = 0;
        std::string id;
        int count = 0;
        HexCell cell;
    };

    NetVerdict handle(const std::string& msg);
    NetVerdict reject(const std::string& msg, const std::string& why);
    NetVerdict onArmy(const std::string& msg, const BattleMessage& m);
    NetVerdict onObstacle(const std::string& msg, const BattleMessage& m);
    NetVerdict onPlayer(const std::string& msg, const BattleMessage& m);
    NetVerdict onOrder(const std::string& msg, const BattleMessage& m);
    NetVerdict onMove(const std::string& msg, const BattleMessage& m);
    NetVerdict onArrival(const std::string& msg, const BattleMessage& m);
    NetVerdict onAttack(const std::string& msg, const BattleMessage& m);
    NetVerdict onNumbers(const std::string& msg, const BattleMessage& m);
    NetVerdict onDeath(const std::string& msg, const BattleMessage& m);
    NetVerdict onTurnEnd(const std::string& msg);
    NetVerdict onTimeUp(const std::string& msg, const BattleMessage& m);
    NetVerdict onAlive(const std::string& msg, const BattleMessage& m);
    NetVerdict onLeft(const std::string& msg, const BattleMessage& m);

    void buildArmy();
    void handleHeld();
    void beginPlay();
    // The opponent's stack is the current one and free to act on (not this device's turn).
    bool opponentActing() const;
    // The opponent's device has passed the turns before u by its own timer: the current stack
    // is the opponent's and u, another of the opponent's, comes later in this round.
    bool isAhead(const UnitPtr& u) const;
    // Passes the turns before u as this device's timer would have: u becomes the current stack.
    void catchUpTo(const UnitPtr& u);
    bool cellTaken(HexCell c, const ItemUnit* except = nullptr) const;
    UnitPtr byTurn(int idTurn) const;
    // Ends a move the messages say is over: the stack stands on its cell. A teleporter still
    // vanishing only learns where it reappears, unless now.
    void finishMove(ItemUnit& u, HexCell cell, bool now);
    static std::string multText(const ItemUnit& u);

    BattleState& battle_;
    Log& log_;
    Send send_;
    std::string side_;
    bool started_ = false;
    bool built_ = false;
    bool gotP_ = false;
    bool gotO_ = false;
    std::vector<std::string> early_;  // everything before started()
    std::vector<std::string> held_;   // "p" and "o" before the army is built
    std::vector<Arrival> arrivals_;
    std::string opponentNick_;
    std::string opponentRating_;
    HexCell moveDest_;  // where the opponent's current stack was last sent
    int64_t aliveAt_ = 0;  // when this game last said it runs
};

}  // namespace ch
