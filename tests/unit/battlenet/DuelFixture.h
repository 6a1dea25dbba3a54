#pragma once
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/rules/BattleAI.h"
#include "game/rules/BattleNet.h"
#include "tests/duel/TapPlayer.h"
#include "tests/unit/battlerules/BattleFixture.h"

namespace ch {

// The lobby's first two presets, smaller so a duel ends in a few thousand frames.
inline std::map<int, UnitRecord> leftArmy() {
    return {{1, stackOf("r1_4", 4)},
            {2, stackOf("r1_2", 9)},
            {3, stackOf("r1_5", 5)},
            {4, stackOf("r1_3", 6)},
            {5, stackOf("r1_1", 7)}};
}
inline std::map<int, UnitRecord> rightArmy() {
    return {{1, stackOf("r2_5", 4)},
            {2, stackOf("r2_4", 5)},
            {3, stackOf("r2_3", 6)},
            {4, stackOf("r2_2", 5)},
            {5, stackOf("r2_1", 6)}};
}

// One device of a duel: a battle with no display, its network side and what it sent.
struct NetDevice {
    BattleFixture f;
    std::unique_ptr<BattleNet> net;
    std::vector<std::string> sent;
    std::vector<std::string> digests;  // one per hand-over
    int seenHandovers = 0;

    // computer: the computer plays this device's stacks, as the duel peer's computer policy does.
    NetDevice(const std::string& side, std::map<int, UnitRecord> army, uint64_t seed, bool computer = false)
        : f(seed) {
        BattleSetup s = BattleFixture::setupOf(BattleKind::NetworkHuman, std::move(army), {});
        s.side = side;
        s.background = 3;
        s.autoplay = computer;
        if (computer) f.hooks.computer = [](BattleState& b) { playComputerTurn(b); };
        f.make(std::move(s));
        net = std::make_unique<BattleNet>(*f.battle, f.log,
                                          [this](const std::string& m) { sent.push_back(m); });
    }
    BattleState& b() { return *f.battle; }
    void start() {
        EXPECT_TRUE(f.battle->startBattle());
        net->started();
    }
    void frame() {
        net->frame();
        f.frame();
        if (b().handovers() != seenHandovers) {
            seenHandovers = b().handovers();
            digests.push_back(BattleNet::digest(b()));
        }
    }
    int sentCount(char letter) const {
        int n = 0;
        for (const auto& m : sent) n += !m.empty() && m[0] == letter;
        return n;
    }
};

// The invariants of a battle whatever its opponent sends; empty when they hold.
inline std::string brokenInvariant(const BattleState& b) {
    std::set<std::string> cells;
    std::set<int> turns;
    if (b.turnList().size() > 10) return "more than ten stacks";
    for (const UnitPtr& u : b.turnList()) {
        if (u->count < 0 || u->count > u->countMax) return "count out of range on " + u->cellID();
        if (u->count > 0 && (u->health < 1 || u->health > u->healthMax))
            return "health out of range on " + u->cellID();
        if (u->idTurn < 1 || u->idTurn > 10 || !turns.insert(u->idTurn).second) return "turn numbers clash";
        if (u->dead || u->count < 1) continue;
        const HexCell c = BattleState::cellOf(*u);
        if (!c.onField()) return "a stack off the field";
        if (!cells.insert(c.id()).second) return "two stacks on " + c.id();
        for (const Obstacle& o : b.obstacles())
            if (o.cell == c) return "a stack on an obstacle at " + c.id();
    }
    return "";
}

using test::TapPlayer;

// Two devices and a match server between them: messages go across unchanged and in order,
// "p" gains the sender's nick and rating, results stay with the server.
struct Duel {
    NetDevice l{"l", leftArmy(), 11};
    NetDevice r{"r", rightArmy(), 22};
    size_t fromL = 0, fromR = 0;
    std::vector<std::string> results;  // what the server kept
    TapPlayer playerL, playerR;
    bool play = true;
    char dropFromR = 0;  // a letter the relay does not pass on from side "r"
    std::string dropLetters;  // letters it passes on from neither side: an opponent that never says them

    Duel() = default;
    // Both sides played by the computer instead of the tap players.
    explicit Duel(bool computer)
        : l("l", leftArmy(), 11, computer), r("r", rightArmy(), 22, computer), play(!computer) {}

    static std::string relay(const std::string& m, const std::string& nick) {
        return m == "p" ? "p" + nick + ":1600" : m;
    }
    void deliver() {
        auto pass = [&](NetDevice& from, size_t& next, NetDevice& to, const std::string& nick) {
            for (; next < from.sent.size(); ++next) {
                const std::string& m = from.sent[next];
                if (&from == &r && m[0] == dropFromR) continue;
                if (dropLetters.find(m[0]) != std::string::npos) continue;
                if (m[0] == 'w' || m[0] == 'b') {
                    results.push_back(m);
                    continue;
                }
                to.net->response(relay(m, nick));
            }
        };
        pass(l, fromL, r, "lefty");
        pass(r, fromR, l, "righty");
    }
    void start() {
        l.start();
        r.start();
    }
    void frame() {
        deliver();
        l.frame();
        r.frame();
        if (play) {
            playerL.act(l.b());
            playerR.act(r.b());
        }
    }
    template <class Pred>
    bool until(Pred pred, int limit = 200000) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            frame();
        }
        return pred();
    }
    bool over() { return l.b().battleOver() && r.b().battleOver(); }
};

}  // namespace ch
