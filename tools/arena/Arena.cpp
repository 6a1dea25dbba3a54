/*
 * Fights whole battles between two computer-played armies and adds up how they end. The loaders
 * turn a data file and army strings into the parts of a World; playWith builds a BattleState from
 * that World and a seed and steps it until it is over, stopped or past the round cap. run gives
 * battle i the seed plus i and lets spread hand the battles to threads, each with its own
 * animation tables and Field. The World is shared by the threads, so its cache of unit records is
 * used under a lock.
 */
#include "tools/arena/Arena.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/BattleAI.h"
#include "game/rules/BattleNet.h"
#include "game/rules/BattleState.h"
#include "game/rules/ArmyString.h"
#include "game/rules/GameData.h"
#include "game/rules/HexaGrid.h"
#include "game/rules/HexaPath.h"
#include "game/rules/QuarnXml.h"

namespace ch::arena {

std::shared_ptr<GameData> loadData(const std::string& path, Log& log, std::string* error, std::string* version) {
    const std::optional<std::string> text = Files::readFile(path);
    if (!text) {
        if (error) *error = "cannot read the game data " + path;
        return nullptr;
    }
    // Taken from the raw text before parsing, so *version is filled in even when the XML turns out
    // unreadable.
    if (version) *version = dataVersion(*text);
    XmlParseResult r = XmlParser::parseXmlText(*text);
    if (!r.ok() || !r.node) {
        if (error) *error = "the game data " + path + " is not readable: " + r.error;
        return nullptr;
    }
    return std::make_shared<GameData>(log, r.node);
}

namespace {

std::optional<Army> armyOf(const GameData& data, const std::string& text, std::string* error) {
    Log quiet;
    quiet.setEcho(false);
    Army army;
    int slot = 0;
    const std::vector<ArmyPiece> pieces = splitArmyString(text, quiet);
    // The game forgives a piece it can't read; a tool's run must not quietly play another army.
    // Written back piece by piece, a string read whole gives itself again.
    std::string again;
    for (const ArmyPiece& piece : pieces)
        again += (again.empty() ? "" : "; ") + piece.unitId + (piece.count ? "," + std::to_string(*piece.count) : "");
    // Either sign is enough to refuse the text: a line the splitter logged, or a rebuilt string
    // that differs. A count written "020" and read as 20 is rebuilt as "20", so it is refused even
    // if nothing was logged.
    if (!quiet.lines().empty() || again != text) {
        if (error)
            *error = "the army \"" + text + "\" is not read whole (pieces are \"UNIT,COUNT\" joined by \"; \", at most " +
                     std::to_string(kMaxArmyStacks) + ")" + (quiet.lines().empty() ? "" : ": " + quiet.lines().front());
        return std::nullopt;
    }
    for (const ArmyPiece& piece : pieces) {
        std::optional<UnitRecord> unit = data.getUnit(piece.unitId);
        if (!unit) {
            if (error) *error = "unknown unit \"" + piece.unitId + "\" in the army \"" + text + "\"";
            return std::nullopt;
        }
        // A piece without a count keeps the count of its unit record.
        if (piece.count) unit->count = *piece.count;
        // Stacks take the keys 1, 2, 3 and so on in the order they are written.
        army[++slot] = std::move(*unit);
    }
    // An empty side rebuilds to the same empty text and so passes the comparison above; it is
    // caught here.
    if (army.empty()) {
        if (error) *error = "the army \"" + text + "\" has no stack";
        return std::nullopt;
    }
    return army;
}

}  // namespace

std::optional<ArmyPair> armiesFrom(const GameData& data, const std::string& text, std::string* error) {
    const size_t bar = text.find('|');
    if (bar == std::string::npos) {
        if (error) *error = "armies are written \"LEFT|RIGHT\", got \"" + text + "\"";
        return std::nullopt;
    }
    std::optional<Army> left = armyOf(data, text.substr(0, bar), error);
    if (!left) return std::nullopt;
    std::optional<Army> right = armyOf(data, text.substr(bar + 1), error);
    if (!right) return std::nullopt;
    return ArmyPair{std::move(*left), std::move(*right)};
}

std::optional<ArmyPair> missionArmies(const GameData& data, const std::string& mission,
                                      const std::string& left, std::string* error) {
    const XmlNodePtr missions = data.get_missions_xml("1");
    const XmlNodePtr node = GameData::get_xml_by_attr(missions, "id", mission);
    if (!node) {
        if (error) *error = "no mission \"" + mission + "\" in the game data";
        return std::nullopt;
    }
    std::optional<Army> ally = armyOf(data, left, error);
    if (!ally) return std::nullopt;
    Log quiet;
    quiet.setEcho(false);
    // The last argument is the difficulty, the same 2 that playWith sets as optionsDiff.
    const std::vector<UnitRecord> enemy = enemyArmyFrom(data, quiet, node->attr("army"), 2);
    if (enemy.empty()) {
        if (error) *error = "mission \"" + mission + "\" has no enemy army";
        return std::nullopt;
    }
    return ArmyPair{std::move(*ally), armyByCell(enemy)};
}

// The grid and path search a thread keeps: a battle takes them over as the last one left them,
// so the search's tables are made once.
struct Field {
    // Stands before paths because members are built in the order they are declared, and paths is
    // built with this log.
    Log log;
    HexaGrid grid;
    HexaPath paths{log};
    Field() { log.setEcho(false); }
};

Outcome play(const World& world, uint64_t seed, ItemAnima* shared, Field* field) {
    ComputerHooks hooks;
    return playWith(world, seed, shared, hooks, nullptr, nullptr, field);
}

Outcome playWith(const World& world, uint64_t seed, ItemAnima* shared, BattleHooks& hooks,
                 const std::function<bool()>& stop, int* background, Field* field) {
    Log log;
    log.setEcho(false);
    Clock clock;
    Random random(seed);
    // Decoration draws from its own generator, so those draws do not shift the sequence the battle
    // gets from random. Both start from the seed, so both repeat with it.
    Random cosmetic(seed ^ 0x9e3779b97f4a7c15ULL);
    Files files("", world.resDir);
    std::optional<ItemAnima> own;
    if (!shared) own.emplace(files, log);
    ItemAnima& art = shared ? *shared : *own;
    std::optional<Field> ownField;
    // A battle without a lent Field builds one here. It is declared before the battle, so it
    // outlives the references to grid and paths that the battle is given.
    if (!field) field = &ownField.emplace();
    HexaGrid& grid = field->grid;
    HexaPath& paths = field->paths;

    BattleSetup s;
    s.kind = BattleKind::Campaign;
    s.missionNumber = world.missionNumber;
    // Drawn whether or not it is given, so a battle of a given background decorates its border
    // as the battle that drew it did.
    const int drawn = cosmetic.oneTo(6);
    s.background = world.background > 0 ? world.background : drawn;
    // Set before the battle starts, so the caller learns the background even if startBattle fails.
    if (background) *background = s.background;
    s.computerBothSides = true;
    s.optionsDiff = 2;
    // The in-battle lessons would hold the battle for a player who isn't there.
    s.tutor3Shown = s.tutor6Shown = s.tutor8Shown = true;
    s.arLevels.push_back(world.armies);
    const std::shared_ptr<GameData> data = world.data;
    // The lambda holds its own shared pointers to the data and the cache, so both live as long as
    // it does. Without a cache each lookup goes to the data.
    s.getUnit = [data, units = world.units](const std::string& id) -> std::optional<UnitRecord> {
        if (!data) return std::nullopt;
        if (!units) return data->getUnit(id);
        // Held through lookup, fill and the copy that is returned, since another thread may clear
        // or extend the map.
        const std::lock_guard<std::mutex> hold(units->lock);
        if (units->data != data.get()) {
            units->byId.clear();
            units->data = data.get();
        }
        auto it = units->byId.find(id);
        // An unknown id is stored too, as an empty optional, so the data is searched for it only
        // once.
        if (it == units->byId.end()) it = units->byId.emplace(id, data->getUnit(id)).first;
        return it->second;
    };

    Outcome out;
    BattleState battle(BattleServices{log, clock, random, cosmetic, art, grid, paths}, std::move(s), hooks);
    // A battle that can't start returns the default Outcome: a draw with no rounds, no frames and
    // an empty digest.
    if (!battle.startBattle()) return out;
    constexpr int MOST_QUIET = 1 << 20;
    bool eventNext = false;  // the quiet frames just passed stopped short of something happening
    while (!battle.battleOver() && !(stop && stop())) {
        // The cap itself is still played: with 200 the loop ends once the round reads 201, and
        // that is the number reported.
        if (battle.round() > world.roundCap) break;
        // Frames in which nothing but the sprites and the turn timer run on pass at once. The
        // frame after them is stepped without asking: a quiet frame stepped is the same frame.
        const int quiet = world.everyFrame || eventNext ? 0 : battle.quietFrames(FRAME_MS, MOST_QUIET);
        // A count equal to MOST_QUIET was cut off by the limit and not by an event, so the next
        // pass asks again.
        eventNext = quiet > 0 && quiet < MOST_QUIET;
        if (quiet > 0) {
            // Clock and frame count move as if each frame had been stepped: 50 quiet frames add
            // 800 ms and 50 frames. The cast makes the product 64-bit.
            clock.advance(int64_t(quiet) * FRAME_MS);
            battle.passQuiet(quiet);
            out.frames += quiet;
            continue;
        }
        clock.advance(FRAME_MS);
        battle.step();
        ++out.frames;
    }
    out.rounds = battle.round();
    out.digest = BattleNet::digest(battle);
    // Without a result, as at the round cap or after an early stop, winner keeps its default,
    // Draw.
    if (const auto& r = battle.result()) out.winner = r->win ? Winner::Left : Winner::Right;
    return out;
}

void spread(int count, int jobs, const std::string& resDir,
            const std::function<void(int, ItemAnima&, Field&)>& each) {
    std::atomic<int> next{0};
    auto worker = [&] {
        Log log;
        log.setEcho(false);
        Files files("", resDir);
        ItemAnima art(files, log);
        Field field;
        // The shared counter hands out each index once, so a thread with short battles simply
        // takes more of them. A worker ends when it draws an index of count or above.
        for (int i = next++; i < count; i = next++) each(i, art, field);
    };
    // At least one worker and no more than there are battles: 8 jobs for 3 battles become 3, and 0
    // jobs become 1.
    jobs = std::max(1, std::min(jobs, std::max(1, count)));
    if (jobs == 1) {
        worker();
        return;
    }
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j) pool.emplace_back(worker);
    // The threads use next and each by reference, so they must all end before this function
    // returns.
    for (auto& t : pool) t.join();
}

// Adds to the totals already in sum and does not reset them, so it is meant to run once on a fresh
// Summary.
void tally(Summary& sum) {
    for (const Outcome& o : sum.outcomes) {
        (o.winner == Winner::Left ? sum.leftWins : o.winner == Winner::Right ? sum.rightWins : sum.draws)++;
        sum.rounds += o.rounds;
        sum.frames += o.frames;
        sum.maxRounds = std::max(sum.maxRounds, o.rounds);
    }
}

Summary run(const World& world, int battles, uint64_t seed, int jobs, std::vector<RecordedBattle>* record) {
    Summary sum;
    sum.battles = std::max(0, battles);
    // Sized before the threads start. Each battle writes only its own element and nothing is
    // reallocated, so the results need no lock and stay in battle order.
    sum.outcomes.resize(size_t(sum.battles));
    if (record) record->assign(size_t(sum.battles), RecordedBattle{});
    const auto t0 = std::chrono::steady_clock::now();
    spread(sum.battles, jobs, world.resDir, [&](int i, ItemAnima& art, Field& field) {
        const uint64_t s = seed + uint64_t(i);
        // A recorded battle borrows the thread's animation tables but not its Field.
        sum.outcomes[size_t(i)] =
            record ? recordBattle(world, s, (*record)[size_t(i)], &art) : play(world, s, &art, &field);
    });
    sum.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    tally(sum);
    return sum;
}

}  // namespace ch::arena
