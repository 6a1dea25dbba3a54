// Battle records: the orders of the arena's battles as they were applied, and their play-back.
#include <chrono>

#include "game/rules/BattleAI.h"
#include "game/rules/BattleOrder.h"
#include "game/rules/BattleState.h"
#include "tools/arena/Arena.h"

namespace ch::arena {

// replay() uses the index that the callback gets as the slot to write to, so results stay in
// record order whichever battle finishes first.
void spread(int count, int jobs, const std::string& resDir,
            const std::function<void(int, ItemAnima&, Field&)>& each);
void tally(Summary& sum);

namespace {

char winnerCode(Winner w) {
    return w == Winner::Left ? 'l' : w == Winner::Right ? 'r' : 'd';
}

// Recording and play-back both reduce an outcome through here, so replayBattle can compare two
// ends made by the same rule, digest check included.
RecordedEnd endOf(const Outcome& o) {
    return RecordedEnd{winnerCode(o.winner), o.rounds, o.frames, digestCheck(o.digest)};
}

std::string endText(const RecordedEnd& e) {
    return std::string(1, e.winner) + " after " + std::to_string(e.rounds) + " rounds and " +
           std::to_string(e.frames) + " frames";
}

// The computer decides as in any arena battle; every order it has applied is kept.
struct RecordingHooks : ComputerHooks {
    // Refers to the caller's vector, which has to outlive the hooks. In recordBattle it is
    // out.orders.
    std::vector<RecordedOrder>& orders;
    explicit RecordingHooks(std::vector<RecordedOrder>& o) : orders(o) {}
    void orderApplied(BattleState& battle, const BattleOrder& order, bool left) override {
        orders.push_back(RecordedOrder{left, order, battleCheck(battle)});
    }
};

// Where the computer would decide, the record's next order is checked and applied instead.
struct ReplayHooks : BattleHooks {
    const RecordedBattle& battle;
    int number;
    // Index from 0 of the order to play. It moves on in orderApplied alone, so after a refused
    // order it still points at that order.
    size_t next = 0;
    std::optional<RecordFault> fault;
    // Non-null only while computerTurn is inside apply(). It tells orderApplied which recorded
    // check to compare with.
    const RecordedOrder* applying = nullptr;

    ReplayHooks(const RecordedBattle& b, int n) : battle(b), number(n) {}
    // Keeps the first fault and drops later ones. Orders are reported from 1, so index 0 becomes
    // order 1; replayBattle uses 0 for a fault that belongs to no single order.
    void fail(size_t order, const std::string& why) {
        if (!fault) fault = RecordFault{number, static_cast<int>(order) + 1, why};
    }
    static std::string said(const RecordedOrder& o) {
        return std::string("\"") + (o.left ? "l " : "r ") + orderText(o.order) + "\"";
    }
    void computerTurn(BattleState& b) override {
        if (fault) return;
        if (next >= battle.orders.size()) {
            fail(next, "the record has no order for this turn (cut short?)");
            return;
        }
        const RecordedOrder& o = battle.orders[next];
        // validate() and apply() get the order and the battle but not the recorded side, so the
        // side has to be compared here.
        if (!b.current() || b.current()->ally != o.left) {
            fail(next, said(o) + " is not for the side that has the turn");
            return;
        }
        if (const std::optional<std::string> why = validate(o.order, b)) {
            fail(next, said(o) + " is refused: " + *why);
            return;
        }
        applying = &o;
        const std::optional<std::string> why = apply(o.order, b);
        applying = nullptr;
        if (why) fail(next, said(o) + " could not be applied: " + *why);
    }
    void orderApplied(BattleState& b, const BattleOrder&, bool) override {
        if (!applying) return;
        // Compared before next moves on, so the fault names the order just applied and not the one
        // after it.
        if (battleCheck(b) != applying->check)
            fail(next, "the battle after " + said(*applying) + " is not the recorded one");
        ++next;
    }
};

}  // namespace

Outcome recordBattle(const World& world, uint64_t seed, RecordedBattle& out, ItemAnima* art) {
    // Cleared first because the hooks append: orders left from an earlier battle would otherwise
    // stay in front.
    out = RecordedBattle{};
    out.seed = seed;
    out.mission = world.missionNumber;
    out.roundCap = world.roundCap;
    out.left = armyText(world.armies.ally);
    out.right = armyText(world.armies.enemy);
    RecordingHooks hooks(out.orders);
    const Outcome o = playWith(world, seed, art, hooks, nullptr, &out.background);
    out.end = endOf(o);
    return o;
}

BattleRecord recordOf(const World& world, std::vector<RecordedBattle> battles) {
    return BattleRecord{world.dataVersion, std::move(battles)};
}

Replayed replayBattle(const World& base, const RecordedBattle& battle, int number, ItemAnima* art) {
    Replayed r;
    // A copy, because the battles of a replay share base while each sets its own mission,
    // background, round cap and armies.
    World world = base;
    world.missionNumber = battle.mission;
    world.background = battle.background;
    world.roundCap = battle.roundCap;
    std::string error;
    std::optional<ArmyPair> armies;
    if (world.data) armies = armiesFrom(*world.data, battle.left + "|" + battle.right, &error);
    if (!armies) {
        r.fault = RecordFault{number, 0, world.data ? error : "no game data"};
        return r;
    }
    world.armies = std::move(*armies);
    ReplayHooks hooks(battle, number);
    // playWith gets the fault as its stop condition, since computerTurn gives no more orders once
    // one is set.
    r.outcome = playWith(world, battle.seed, art, hooks, [&] { return hooks.fault.has_value(); });
    // An order's own fault goes first, then orders left over, then the end. With 40 orders
    // recorded and the battle over after 38, next is 38 and the fault names order 39.
    if (hooks.fault) {
        r.fault = hooks.fault;
    } else if (hooks.next < battle.orders.size()) {
        r.fault = RecordFault{number, static_cast<int>(hooks.next) + 1,
                              "the battle was over before this order (" + endText(endOf(r.outcome)) + ")"};
    } else if (const RecordedEnd end = endOf(r.outcome); !(end == battle.end)) {
        r.fault = RecordFault{number, 0,
                              "it ends otherwise than recorded: recorded " + endText(battle.end) + ", played " +
                                  endText(end) + (end.check != battle.end.check ? " on another field" : "")};
    }
    return r;
}

ReplaySummary replay(const World& world, const BattleRecord& record, int jobs) {
    ReplaySummary out;
    Summary& sum = out.summary;
    // A record without battles passes whatever its data version, as there is nothing to play.
    if (!record.battles.empty() && record.data != world.dataVersion) {
        out.fault = RecordFault{1, 1, "the record was played with game data " + record.data + "; this game data is " +
                                          world.dataVersion};
        return out;
    }
    sum.battles = static_cast<int>(record.battles.size());
    // Sized before the jobs start, so each battle writes its own element and the vectors never
    // grow meanwhile.
    sum.outcomes.resize(record.battles.size());
    std::vector<std::optional<RecordFault>> faults(record.battles.size());
    const auto t0 = std::chrono::steady_clock::now();
    spread(sum.battles, jobs, world.resDir, [&](int i, ItemAnima& art, Field&) {
        Replayed r = replayBattle(world, record.battles[size_t(i)], i + 1, &art);
        sum.outcomes[size_t(i)] = std::move(r.outcome);
        faults[size_t(i)] = std::move(r.fault);
    });
    sum.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Reports the first fault in record order, not the first one met in time. On a fault the
    // summary is left without its tally.
    for (auto& f : faults)
        if (f) {
            out.fault = std::move(f);
            return out;
        }
    tally(sum);
    return out;
}

}  // namespace ch::arena
