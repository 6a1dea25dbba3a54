#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/BattleNet.h"
#include "game/rules/BattleState.h"

namespace ch {

class GameData;

// What every duel's copy shares: the game data's units and an animation registry that needs no
// pictures (the copy runs no frames, so no animation ever plays).
class DuelRules {
  public:
    using UnitLookup = std::function<std::optional<UnitRecord>(const std::string& id)>;
    explicit DuelRules(UnitLookup units);
    DuelRules(const DuelRules&) = delete;
    DuelRules& operator=(const DuelRules&) = delete;
    ~DuelRules();

    // The game data under resDir ("data/data.xml"); null with the reason when it cannot be read.
    static std::unique_ptr<DuelRules> load(const std::string& resDir, std::string* error);

    const UnitLookup& units() const { return units_; }
    ItemAnima& art() { return *art_; }

  private:
    UnitLookup units_;
    Log quiet_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<ItemAnima> art_;
    std::unique_ptr<GameData> data_;  // when loaded from a file, the lookup reads it
};

// The server's own copy of one duel, played by the battle rules as a third device would: it
// builds both armies and the obstacles from the start's messages, takes the turn order from "o"
// and then follows every move, blow, death and hand-over of the side whose stack acts through the
// checks a game applies to its opponent's messages (and a move or an act through the order check
// of the acting game). It runs no frames and rolls nothing: every number comes from the messages.
class DuelCopy {
  public:
    explicit DuelCopy(DuelRules& rules);
    DuelCopy(const DuelCopy&) = delete;
    DuelCopy& operator=(const DuelCopy&) = delete;
    ~DuelCopy();

    // One battle message of side 'l' or 'r': nullopt when a fair game could have sent it now,
    // else the reason. A refused message changes nothing.
    std::optional<std::string> message(char side, const std::string& msg);
    // Side's "z", the word that its game runs: never refused.
    void runs(char side) {
        spoke_[side == 'r'] = true;
        if (net_) net_->response("z");
    }
    // The turn order came: the battle is being played.
    bool begun() const { return battle_ && battle_->armiesComplete(); }
    // The side whose opponent has no stack left standing; 0 while both stand.
    char winner() const;
    // The battle as the copy has it (null before the order).
    const BattleState* battle() const { return battle_.get(); }
    // What the two games agree on after a hand-over, as the copy sees it.
    std::string digest() const;

  private:
    std::optional<std::string> start(char side, const std::string& msg);
    std::optional<std::string> build();
    std::optional<std::string> unbuilt(const std::string& why);
    void takeOffFallen();
    std::optional<std::string> play(char side, const std::string& msg);
    // Side's stacks as "this device's" (own) or as the opponent's, the other side the other way.
    void view(char side, bool own);
    std::optional<std::string> fed(const std::string& msg);

    DuelRules& rules_;
    Log log_;
    std::string refusal_;  // the reason of the last message the battle's net side refused
    Clock clock_;
    Random random_{1};
    Random cosmetic_{2};
    HexaGrid grid_;
    HexaPath paths_{log_};
    BattleHooks hooks_;
    std::unique_ptr<BattleState> battle_;
    std::unique_ptr<BattleNet> net_;
    std::vector<UnitPtr> stacks_;
    std::unordered_map<const ItemUnit*, char> sideOf_;
    // The start as it came, until the order builds the battle from it.
    std::vector<std::string> leftStart_;      // "d" and "u" of side "l"
    std::map<int, UnitRecord> armies_[2];      // by slot
    bool spoke_[2] = {false, false};           // said "z"
};

}  // namespace ch
