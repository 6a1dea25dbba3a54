#pragma once
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/battle/BattleNet.h"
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

    NetDevice(const std::string& side, std::map<int, UnitRecord> army, uint64_t seed) : f(seed) {
        BattleSetup s = BattleFixture::setupOf(BattleKind::NetworkHuman, std::move(army), {});
        s.side = side;
        s.background = 3;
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

// Hex steps between two cells, obstacles and stacks ignored.
inline int hexDistance(HexCell a, HexCell b) {
    std::vector<std::vector<int>> d(MAP_W + 1, std::vector<int>(MAP_H + 1, -1));
    std::deque<HexCell> q{a};
    d[size_t(a.x)][size_t(a.y)] = 0;
    while (!q.empty()) {
        HexCell c = q.front();
        q.pop_front();
        if (c == b) return d[size_t(c.x)][size_t(c.y)];
        for (const HexCell& n : hexNeighbors(c, MAP_W, MAP_H))
            if (d[size_t(n.x)][size_t(n.y)] < 0) {
                d[size_t(n.x)][size_t(n.y)] = d[size_t(c.x)][size_t(c.y)] + 1;
                q.push_back(n);
            }
    }
    return 99;
}

// A plain player for this device's stacks: strike the nearest enemy, else walk toward it, then
// press the end-turn button. Acts through the player's taps, as a person would.
struct TapPlayer {
    int lastHandover = -1;
    int idle = 0;
    void act(BattleState& b) {
        const UnitPtr& cur = b.current();
        if (!cur || !cur->ally || b.battleOver() || !b.armiesComplete()) return;
        if (b.handovers() != lastHandover) {
            lastHandover = b.handovers();
            idle = 0;
        }
        if (b.moving() || b.attacking() || b.pendingEnd()) return;
        if (b.turnDone() || ++idle > 3) {
            b.endMultTurn(false);  // the end-turn button
            return;
        }
        UnitPtr enemy;
        int best = 1000;
        for (const UnitPtr& u : b.turnList()) {
            if (u->ally || u->dead || u->count < 1) continue;
            const int d = hexDistance(BattleState::cellOf(*cur), BattleState::cellOf(*u));
            if (d < best) best = d, enemy = u;
        }
        if (!enemy) return;
        if (b.tapCell(BattleState::cellOf(*enemy))) return;
        if (cur->went) return;
        HexCell step;
        int near = 1000;
        for (const std::string& key : cur->arPath) {
            const size_t bar = key.find('_');
            const HexCell c{std::stoi(key.substr(0, bar)), std::stoi(key.substr(bar + 1))};
            if (b.unitAt(c, true) || c == BattleState::cellOf(*cur)) continue;
            bool blocked = false;
            for (const Obstacle& o : b.obstacles()) blocked |= o.cell == c;
            if (blocked) continue;
            const int d = hexDistance(c, BattleState::cellOf(*enemy));
            if (d < near) near = d, step = c;
        }
        if (step) b.tapCell(step);
    }
};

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

    static std::string relay(const std::string& m, const std::string& nick) {
        return m == "p" ? "p" + nick + ":1600" : m;
    }
    void deliver() {
        auto pass = [&](NetDevice& from, size_t& next, NetDevice& to, const std::string& nick) {
            for (; next < from.sent.size(); ++next) {
                const std::string& m = from.sent[next];
                if (&from == &r && m[0] == dropFromR) continue;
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
