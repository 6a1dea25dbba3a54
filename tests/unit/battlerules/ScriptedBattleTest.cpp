/*
 * Plays whole battles with a script on each side and checks that they end, keep the invariants on
 * each frame and replay identically from a seed. play() drives it: it builds a fixture, routes the
 * computer's turns to scriptedComputer() through a hook and calls scriptedPlayer() before each
 * frame. Both scripts aim at nearestFoe() and give their orders through BattleProbe. Turns, log
 * lines and hook calls are gathered into one string, which the replay test compares.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/unit/battlerules/BattleFixture.h"
#include "game/rules/BattleProbe.h"

namespace ch {

namespace {

// Squared pixels, so compare the result only with other squares, as scriptedPlayer() does for cell
// centres.
double distance2(const ItemUnit& a, const ItemUnit& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The nearest living foe by field pixels, the first of the list on a tie.
UnitPtr nearestFoe(const BattleState& b, const ItemUnit& from) {
    UnitPtr best;
    for (auto& u : b.turnList())
        if (!u->dead && BattleState::hostile(*u, from) &&
            (!best || distance2(*u, from) < distance2(*best, from)))
            best = u;
    // Stays null when no living foe is left; both scripts test for that before using it.
    return best;
}

bool foeBeside(const BattleState& b, const ItemUnit& from) {
    for (const HexCell& n : hexNeighbors(BattleState::cellOf(from), MAP_W, MAP_H))
        if (UnitPtr u = b.unitAt(n, true); u && BattleState::hostile(*u, from)) return true;
    return false;
}

// A plain stand-in for the computer opponent; it acts only through the battle's orders.
void scriptedComputer(BattleState& b, HexaPath& paths) {
    UnitPtr c = b.current();
    UnitPtr foe = nearestFoe(b, *c);
    if (!foe) return BattleProbe(b).defendStack();
    // A stack with arrows left still goes hand to hand while a foe stands next to it. The flag is
    // set anew on every such turn, so an earlier choice can't linger.
    c->shoot = c->arrow > 0 && !foeBeside(b, *c);
    if (c->shoot) return BattleProbe(b).aimShot(BattleState::cellOf(*foe));
    BattleProbe(b).blockOccupiedCells();
    // Both end cells hold stacks and have just been blocked. They must be reopened after the
    // blocking, or the search could neither leave the one nor enter the other.
    BattleProbe(b).costGridMut().set(BattleState::cellOf(*c), CELL_EMPTY);
    BattleProbe(b).costGridMut().set(BattleState::cellOf(*foe), CELL_EMPTY);
    PathResult p = paths.createPath(BattleState::cellOf(*c), BattleState::cellOf(*foe));
    if (!p.found()) return BattleProbe(b).defendStack();
    const size_t reach = static_cast<size_t>(c->speed);
    // The path counts the stack's own cell and the foe's, hence the 2: at speed 5 a strike is in
    // reach with up to 7 cells, that is own cell, five steps and the foe.
    if (p.path.size() <= reach + 2) {
        if (c->type == UnitType::Teleport) {
            // Two cells mean the foe is adjacent, so only the stack's own cell is kept and it
            // strikes from where it stands.
            if (p.path.size() <= 2) {
                p.path.resize(1);
                return BattleProbe(b).startMove(std::move(p), BattleState::cellOf(*foe));
            }
            return BattleProbe(b).startMove(b.teleportPath(p, true), BattleState::cellOf(*foe));
        }
        // Drops the foe's cell, so the walk ends beside it.
        p.path.pop_back();
        return BattleProbe(b).startMove(std::move(p), BattleState::cellOf(*foe));
    }
    if (c->type == UnitType::Teleport) return BattleProbe(b).defendStack();
    // The path has at least reach + 3 cells here, so this only shortens it: at speed 5, 8 cells or
    // more become 6, own cell and five steps.
    p.path.resize(reach + 1);
    BattleProbe(b).startMove(std::move(p));
}

// The player's side: strike or shoot the nearest foe, else walk toward it, else defend.
void scriptedPlayer(BattleState& b) {
    UnitPtr c = b.current();
    // Runs before every frame, so it must do nothing while an action is under way or another
    // side's stack is current.
    if (!c || !c->ally || b.moving() || b.attacking() || b.pendingEnd() || b.targetCell()) return;
    UnitPtr foe = nearestFoe(b, *c);
    if (!foe) return;
    if (BattleProbe(b).tapCell(BattleState::cellOf(*foe))) return;
    if (!c->went) {
        HexCell best;
        // Starting from the stack's present distance, only a strictly nearer cell is taken. If
        // there is none, best stays unset and the stack defends.
        double bestD = distance2(*c, *foe);
        for (const HexCell& cell : c->arPath) {
            if (b.unitAt(cell)) continue;
            const FieldPoint p = HexaGrid::getCellCenter(cell);
            const double d = (p.x - foe->x) * (p.x - foe->x) + (p.y - foe->y) * (p.y - foe->y);
            if (d < bestD) {
                bestD = d;
                best = cell;
            }
        }
        if (best && BattleProbe(b).tapCell(best)) return;
    }
    BattleProbe(b).clickDefense();
}

struct Played {
    std::string trace;
    bool over = false;
    bool win = false;
    int frames = 0;
    int rounds = 0;
};

using Armies = std::pair<std::map<int, UnitRecord>, std::map<int, UnitRecord>>;

Armies standardArmies() {
    return {{{1, stackOf("r1_1", 20)},
             {2, stackOf("r1_2", 15)},
             {3, stackOf("r1_3", 10)},
             {4, stackOf("r1_4", 6)},
             {5, stackOf("r1_5", 10)}},
            {{1, stackOf("r2_1", 20)},
             {2, stackOf("r2_2", 15)},
             {3, stackOf("r2_3", 12)},
             {4, stackOf("r2_4", 10)},
             {5, stackOf("r2_5", 8)}}};
}

// What must hold after every frame, whatever happens.
void checkInvariants(const BattleState& b, uint64_t seed, int frame) {
    std::set<std::string> standing;
    for (auto& u : b.turnList()) {
        // A failed ASSERT leaves only this function; play() records the failure and carries on
        // with its loop.
        ASSERT_GE(u->count, 0) << seed << " frame " << frame;
        ASSERT_LE(u->count, u->countMax) << seed << " frame " << frame;
        ASSERT_LE(u->health, u->healthMax) << seed << " frame " << frame;
        ASSERT_TRUE(BattleState::cellOf(*u).onField()) << seed;
        // Dead stacks and the one now walking may share a cell with another, so neither counts
        // here.
        if (!u->dead && !(u == b.current() && b.moving())) {
            ASSERT_TRUE(standing.insert(u->cellID()).second)
                << "two stacks on " << u->cellID() << " seed " << seed;
        }
    }
}

// One whole campaign battle on a field with obstacles and crystals, frame by frame.
Played play(uint64_t seed, Armies armies = standardArmies(), int background = 3) {
    BattleFixture f(seed);
    f.hooks.computer = [&](BattleState& b) {
        // The random draw comes last in the condition, so it is made only for an overlord with
        // calls left. Reordering the tests would shift the later draws and change the replayed
        // battle.
        UnitPtr c = b.current();
        // The overlord calls its minions now and then, as the computer would.
        if (c->nick == "overlord" && c->countSummoning > 0 && f.random.next() > 0.3) {
            --c->countSummoning;
            c->setAct(Anim::Summoning);
            return;
        }
        scriptedComputer(b, f.paths);
    };
    BattleSetup s = BattleFixture::setupOf(BattleKind::Campaign, armies.first, armies.second, 4);
    s.background = background;
    f.start(s);
    Played out;
    std::ostringstream trace;
    UnitPtr last;
    // The frame cap turns a battle that never finishes into over == false instead of a hang.
    for (; out.frames < 60000 && !f.battle->battleOver(); ++out.frames) {
        scriptedPlayer(*f.battle);
        f.frame();
        checkInvariants(*f.battle, seed, out.frames);
        // Adds an entry only when the current stack changes: round, nick, cell and count.
        if (f.battle->current() && f.battle->current() != last) {
            last = f.battle->current();
            trace << f.battle->round() << ":" << last->nick << "@" << last->cellID() << "x" << last->count
                  << " ";
        }
    }
    for (const auto& line : f.battle->battleLog()) trace << "\n" << line;
    for (const auto& c : f.hooks.calls) trace << "\n" << c;
    out.trace = trace.str();
    out.over = f.battle->battleOver();
    // False too when no end was reported, so read it together with over.
    out.win = f.hooks.ended && f.hooks.ended->win;
    out.rounds = f.battle->round();
    return out;
}

TEST(ScriptedBattle, PlaysToItsEndAndReplaysFromItsSeed) {
    const Played first = play(2026);
    ASSERT_TRUE(first.over) << "still fighting after " << first.frames << " frames";
    EXPECT_GT(first.rounds, 1);
    const Played again = play(2026);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.win, first.win);
    EXPECT_EQ(again.trace, first.trace);
    // A different seed must give a different trace, which shows that the comparison above can tell
    // battles apart.
    const Played other = play(7);
    ASSERT_TRUE(other.over);
    EXPECT_NE(other.trace, first.trace);
}

}  // namespace

}  // namespace ch

namespace ch {

namespace {

TEST(ScriptedBattle, EveryMixOfUnitsComesToAnEnd) {
    // Armies drawn from every unit kind, pumpkins, priests, teleporters and the overlord among
    // them; every battle ends, and the invariants hold on every frame.
    const std::vector<std::string> ids = {"r1_1", "r1_2", "r1_3", "r1_4", "r1_5", "r1_6", "r2_1",
                                          "r2_2", "r2_3", "r2_4", "r2_5", "r2_6", "r3_1", "r3_2"};
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        // This generator draws the armies and background only; play() gets the plain seed for the
        // battle itself.
        Random pick(seed * 7919);
        Armies a;
        for (int k = 1; k <= 5; ++k) {
            if (pick.next() < 0.2) continue;  // gaps in the shop's army
            a.first[k] = stackOf(ids[size_t(pick.oneTo(int(ids.size())) - 1)], pick.oneTo(25));
        }
        // The bound is drawn again before each pass, so larger armies are rarer. The first draw is
        // at least 1, so the enemy has at least one stack.
        for (int k = 1; k <= pick.oneTo(5); ++k)
            a.second[k] = stackOf(ids[size_t(pick.oneTo(int(ids.size())) - 1)], pick.oneTo(25));
        // All five slots may have been skipped above, and the player's side needs a stack to fight
        // with.
        if (a.first.empty()) a.first[1] = stackOf("r1_1", 5);
        const Played p = play(seed, a, pick.oneTo(6));
        EXPECT_TRUE(p.over) << "seed " << seed << " still fighting after " << p.frames << " frames";
    }
}

}  // namespace

}  // namespace ch
