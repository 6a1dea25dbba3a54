/*
 * Builds a whole battle in memory and drives it by hand, so that tests can play the rules frame by
 * frame. setupOf turns two armies into a setup, start builds the battle and begins it, and frame
 * moves the shared clock and then steps the rules. What the rules ask of the outside world lands
 * in RecordingHooks, mostly as plain strings that tests count or search afterwards. The battle
 * pointer is null at first, so a test must fill it, through make, start or directly, before it
 * calls frame, until or at.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/BattleState.h"

namespace ch {

// Tests turn durations into frame counts with this step: a 300 ms animation needs 19 frames, since
// 18 give 288 ms and 19 give 304.
inline constexpr int FRAME_MS = 16;

// Animation lengths every creature gets here: ATTACK 300 ms, DAMAGE 150 ms, DIE 300 ms.
inline std::vector<AnimSequence> testSequences() {
    const std::vector<std::pair<std::string, int>> runs = {
        {"STAY", 10}, {"RUN", 8},  {"ATTACK", 10}, {"DAMAGE", 5}, {"DIE", 10},
        {"HEAL", 10}, {"BORN", 6}, {"TP", 6},      {"TP2", 6},    {"SUMMONING", 10}};
    std::vector<AnimSequence> out;
    // The sequences lie end to end from frame 1: STAY takes 1 to 10, RUN 11 to 18, ATTACK 19 to
    // 28.
    int start = 1;
    for (const auto& [name, count] : runs) {
        const bool loops = name == "STAY" || name == "RUN";
        out.push_back(AnimSequence{name, start, count, ANIM_FRAME_MS * count, loops ? 0 : 1});
        start += count;
    }
    return out;
}

// Records what the rules ask of the world, in order.
struct RecordingHooks : BattleHooks {
    // One string per request, its parts split by spaces, such as "sound hit_bull +300". Tests
    // compare these texts and cut them at fixed positions, so a changed format breaks them.
    std::vector<std::string> calls;
    std::map<std::string, double> counters;
    std::vector<int> banners;
    std::optional<BattleResult> ended;
    // While this is empty a computer turn is only recorded and nothing is decided; calling an
    // empty function would throw, hence the check in computerTurn.
    std::function<void(BattleState&)> computer;

    // Only the two log templates get real wording, with NICK and NUM as the slots. Other keys come
    // back unchanged, so no text table is needed.
    std::string text(const std::string& key) override {
        if (key == "descript_damage") return "NICK deals NUM.";
        if (key == "descript_perish") return "NUM NICK perish.";
        return key;
    }
    void playSound(const std::string& name, int delayMs) override {
        calls.push_back("sound " + name + (delayMs ? " +" + std::to_string(delayMs) : ""));
    }
    void showEffect(const std::string& name, ItemUnit& on) override {
        calls.push_back("effect " + name + " " + on.cellID());
    }
    void showEffectAt(const std::string& name, FieldPoint at) override {
        // Turns the field point back into its cell, so the record reads like the other effects.
        calls.push_back("effect " + name + " at " + HexaGrid::getCellByCoords(at.x, at.y).id());
    }
    void spellCast(const std::string& spell, double cost) override {
        calls.push_back("cast " + spell + " " + std::to_string(int(cost)));
    }
    void showFloatingNumber(ItemUnit& on, const std::string& text, Tint) override {
        calls.push_back("number " + text + " " + on.cellID());
    }
    // The first amount for a key creates its entry, so a key that is absent proves the counter was
    // never touched.
    void addCounter(const std::string& key, double amount) override { counters[key] += amount; }
    void roundBanner(int round) override { banners.push_back(round); }
    void computerTurn(BattleState& b) override {
        calls.push_back("computer " + b.current()->cellID());
        if (computer) computer(b);
    }
    void stackRemoved(ItemUnit& u) override { calls.push_back("removed " + u.nick + " " + u.cellID()); }
    void crystalTaken(const Crystal& c, ItemUnit& by) override {
        calls.push_back(std::string("crystal ") + crystalColorName(c.color) + " " + by.nick);
    }
    void battleEnded(const BattleResult& r) override { ended = r; }
    // Compares whole strings: "sound hit_bull" does not count a recorded "sound hit_bull +300".
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// A unit type as the game data would give it.
inline UnitRecord unitType(const std::string& id, const std::string& nick, const std::string& type,
                           double speed, double health, double attack, double defense, const std::string& lo,
                           const std::string& hi, double arrow = 0, double counter = 1) {
    UnitRecord r;
    r.id = id;
    r.nick = nick;
    r.type = type;
    r.speed = speed;
    r.health = health;
    r.attack = attack;
    r.defense = defense;
    r.damage = {lo, hi};
    r.arrow = arrow;
    r.countCounterAttack = counter;
    r.count = 1;
    r.price = 10;
    return r;
}

// The game data's units as these tests know them.
inline const std::map<std::string, UnitRecord>& testUnits() {
    // Built once, on the first call. The speeds matter most to the tests, since faster stacks act
    // first; the tenth argument, where given, is the number of shots.
    static const std::map<std::string, UnitRecord> units = {
        {"r1_1", unitType("r1_1", "lion", "warrior", 4, 10, 5, 5, "2", "4")},
        {"r1_2", unitType("r1_2", "bull", "archer", 3, 8, 4, 3, "1", "3", 5)},
        {"r1_3", unitType("r1_3", "parrot", "fly", 6, 12, 4, 4, "2", "3")},
        {"r1_4", unitType("r1_4", "elephant", "teleport", 5, 20, 6, 6, "3", "5")},
        {"r1_5", unitType("r1_5", "cat", "priest", 3, 8, 3, 3, "1", "2", 4)},
        {"r1_6", unitType("r1_6", "treant", "warrior", 2, 30, 6, 8, "3", "6")},
        {"r2_1", unitType("r2_1", "snake", "warrior", 5, 10, 5, 4, "2", "4")},
        {"r2_2", unitType("r2_2", "venom", "archer", 4, 8, 4, 3, "1", "3", 5)},
        {"r2_3", unitType("r2_3", "bat", "fly", 7, 9, 4, 3, "1", "3")},
        {"r2_4", unitType("r2_4", "turtle", "warrior", 2, 25, 3, 10, "2", "3")},
        {"r2_5", unitType("r2_5", "gorrila", "warrior", 4, 18, 6, 5, "3", "5")},
        {"r2_6", unitType("r2_6", "pumpkin", "mage", 3, 10, 5, 3, "2", "3", 3)},
        {"r3_1", unitType("r3_1", "overlord", "boss", 4, 200, 10, 10, "10", "20")},
        {"r3_2", unitType("r3_2", "onhanger", "archer", 5, 6, 3, 2, "1", "2", 3)},
    };
    return units;
}

inline UnitRecord stackOf(const std::string& id, int count) {
    // Works on a copy, so a test may alter its stack freely. An unknown id throws
    // std::out_of_range from at().
    UnitRecord r = testUnits().at(id);
    r.count = count;
    return r;
}

// A battle with no display: its own clock, random sources, grid and animation registry whose
// sets carry the lengths above without any file behind them.
struct BattleFixture {
    Log log;
    Clock clock;
    Random random;
    // Has a fixed seed of its own, so the constructor's seed reaches only the random source above.
    Random cosmetic{99};
    Files files{"", "/nonexistent-crownhex-res"};
    ItemAnima art{files, log};
    HexaGrid grid;
    HexaPath paths{log};
    RecordingHooks hooks;
    // Declared last and therefore destroyed first, while the clock, grid, hooks and other services
    // it was built with still exist.
    std::unique_ptr<BattleState> battle;

    explicit BattleFixture(uint64_t seed = 1) : random(seed) {
        log.setEcho(false);
        // Marks each set as already read and in no need of a picture, then fills in by hand what a
        // file would have given: the sequences and a single 100 x 100 frame.
        for (AnimSet* set : art.list()) {
            set->tableRead = true;
            set->needsPicture = false;
            set->sequences = testSequences();
            set->table.frames.push_back(SheetFrame{"f", 0, 0, 100, 100});
        }
    }

    static BattleSetup setupOf(BattleKind kind, std::map<int, UnitRecord> ally,
                               std::map<int, UnitRecord> enemy, int mission = 0) {
        BattleSetup s;
        s.kind = kind;
        s.missionNumber = mission;
        // The map keys are places in the line-up: the tests find key 1 in row 1, key 2 in row 3
        // and key 3 in row 5, allies in column 1 and enemies in column 11.
        s.arLevels.push_back(ArmyPair{std::move(ally), std::move(enemy)});
        s.getUnit = [](const std::string& id) -> std::optional<UnitRecord> {
            auto it = testUnits().find(id);
            if (it == testUnits().end()) return std::nullopt;
            return it->second;
        };
        return s;
    }

    BattleState& make(BattleSetup setup) {
        // Only constructs the battle, replacing an earlier one; no stack is selected before
        // startBattle runs.
        battle = std::make_unique<BattleState>(BattleServices{log, clock, random, cosmetic, art, grid, paths},
                                               std::move(setup), hooks);
        return *battle;
    }
    BattleState& start(BattleSetup setup) {
        make(std::move(setup));
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns a reference.
        EXPECT_TRUE(battle->startBattle());
        return *battle;
    }
    void frame() {
        // The clock moves first, so the step already sees the new time.
        clock.advance(FRAME_MS);
        battle->step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until pred holds, at most limit; true when it did.
    template <class Pred>
    bool until(Pred pred, int limit = 2000) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame.
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            frame();
        }
        return pred();
    }
    UnitPtr at(int x, int y) const { return battle->unitAt(HexCell{x, y}); }
    // Moves a stack to another cell, as if it had walked there.
    void put(const UnitPtr& u, HexCell c) {
        // Pixel position and cell must change together. The cost grid and the move area are left
        // as they were, so a test that depends on them refreshes them itself.
        const FieldPoint p = HexaGrid::getCellCenter(c);
        u->x = p.x;
        u->y = p.y;
        u->xPos = c.x;
        u->yPos = c.y;
    }
};

}  // namespace ch
