/*
 * Keeps Elo ratings in memory, over a database when there is one, and gives out single ratings and
 * a sorted top list. Reads go through lookup, which brings a player from store_ into players_ on
 * the first request. A change takes the player out of ranked_, edits it, puts it back with rank
 * and notes the id with changed. commit then copies the noted players into rows for the store,
 * whose own thread writes them. Until load has run, or with an empty path, there is no store and
 * everything stays in memory.
 */
#include "tools/matchserver/Ratings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Files.h"
#include "engine/Log.h"
#include "tools/matchserver/RatingsStore.h"

namespace ch {

namespace fs = std::filesystem;

namespace {

// A whole JSON number clamped to [lo, hi]; nullopt for anything else.
std::optional<int> clampedInt(const nlohmann::json& v, int lo, int hi) {
    // is_number_integer is true for unsigned values too, so this test comes first: a number above
    // the int64 range would turn negative in the signed branch and end at lo instead of hi. A
    // fraction such as 1600.5 passes neither test.
    if (v.is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), uint64_t(hi)));
    if (v.is_number_integer()) return static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), lo, hi));
    return std::nullopt;
}

}  // namespace

Ratings::Ratings(Log& log, std::string path, int64_t retryMs) : log_(log), retryMs_(retryMs) {
    if (path.empty()) return;
    const fs::path p(path);
    if (p.extension() == ".json") {
        jsonPath_ = path;
        dbPath_ = fs::path(p).replace_extension(".db").string();
    } else {
        dbPath_ = path;
        jsonPath_ = fs::path(p).replace_extension(".json").string();
    }
}

Ratings::~Ratings() {
    // ~Ratings pushes the last changes before the store goes, because the store's destructor only
    // works off what was already handed to it.
    if (store_) commit();
    store_.reset();  // writes what waits
}

// Two players at 1600 each expect 0.5, so a win gives 1600 + 32 * 0.5 = 1616. Against 2000 the
// 1600 player expects 1 / (1 + 10), about 0.09, so a win gives 1629 and a loss 1597.
int Ratings::eloUpdate(int own, int opponent, double score) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, (opponent - own) / 400.0));
    const int next = static_cast<int>(std::lround(own + kFactor * (score - expected)));
    return std::clamp(next, 0, kMaxRating);
}

// ranked_ finds an entry by comparing rating, nick and id, so this must run while they still hold
// the values it was inserted with; after an edit, erase could miss it.
void Ratings::unrank(const Entry& e) const {
    if (e.second.games > 0) ranked_.erase(&e);
}

void Ratings::rank(const Entry& e) const {
    if (e.second.games > 0) ranked_.insert(&e);
    ++version_;
}

bool Ratings::loadText(const std::string& text, size_t* skipped) {
    // Cleared before parsing, so text that is refused leaves no players behind.
    clear();
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto list = doc.find("players");
    if (list == doc.end() || !list->is_object()) return false;
    size_t bad = 0;
    for (const auto& [id, entry] : list->items()) {
        std::optional<int> rating;
        if (entry.is_object())
            if (auto r = entry.find("rating"); r != entry.end()) rating = clampedInt(*r, 0, kMaxRating);
        // Only the rating is required: a missing or fractional one skips the entry, while a bad
        // nick becomes empty and a bad games count becomes 0.
        if (!rating) {
            ++bad;
            continue;
        }
        std::string nick;
        int games = 0;
        if (auto n = entry.find("nick"); n != entry.end() && n->is_string()) nick = n->get<std::string>();
        if (auto g = entry.find("games"); g != entry.end()) games = clampedInt(*g, 0, INT_MAX).value_or(0);
        put(id, nick, *rating, games);
    }
    if (skipped) *skipped = bad;
    return true;
}

void Ratings::clear() {
    players_.clear();
    ranked_.clear();
    changed_.clear();
    added_ = 0;
    ++version_;
}

void Ratings::load() {
    store_.reset();
    clear();
    if (dbPath_.empty()) return;
    store_ = std::make_unique<RatingsStore>(log_, dbPath_, retryMs_);
    using O = RatingsStore::Opened;
    const auto opened = store_->open();
    if (opened == O::ok) log_.line("ratings: " + std::to_string(store_->count()) + " players from " + dbPath_);
    if (opened == O::fresh) log_.line("ratings: no database yet at " + dbPath_ + ", starting empty");
    // The import uses the store's write connection directly, so it has to be over before start
    // gives that connection to the writer thread.
    if (opened != O::folder && !store_->imported()) importJson();
    store_->start();
}

// The ratings file of older servers, taken in once and left as it is.
void Ratings::importJson() {
    if (jsonPath_.empty() || !Files::exists(jsonPath_)) return;
    std::string error;
    auto text = Files::readFile(jsonPath_, &error, kMaxFileBytes);
    // Without a path this second object has no store, so loadText fills its players_ and marks
    // nothing for writing.
    Ratings old(log_, "");
    size_t skipped = 0;
    if (!text || !old.loadText(*text, &skipped)) {
        log_.line("ratings: " + jsonPath_ + " is not a ratings file" + (error.empty() ? "" : " (" + error + ")") +
                  "; nothing imported, the file is left as it is");
        return;
    }
    std::vector<RatingsStore::Row> rows;
    rows.reserve(old.players_.size());
    for (const auto& [id, p] : old.players_) rows.push_back({id, p.nick, p.rating, p.games});
    const std::string note = jsonPath_ + ": " + std::to_string(rows.size()) + " players";
    if (!store_->importRows(rows, note)) {
        // Kept in memory and written once the database can be; the database's own rows still win.
        for (const auto& r : rows)
            if (!lookup(r.id)) put(r.id, r.nick, r.rating, r.games);
        commit();
    }
    log_.line("ratings: imported " + std::to_string(rows.size()) + " players from " + jsonPath_ + " into " +
              dbPath_ + (skipped ? ", " + std::to_string(skipped) + " broken entries skipped" : "") + "; " +
              jsonPath_ + " is left as it is");
}

std::string Ratings::text() const {
    nlohmann::json doc;
    doc["version"] = 1;
    doc["k"] = kFactor;
    nlohmann::json& players = doc["players"] = nlohmann::json::object();
    for (const auto& [id, p] : players_)
        players[id] = {{"nick", p.nick}, {"rating", p.rating}, {"games", p.games}};
    // Nicks come from clients: a byte that isn't UTF-8 is replaced rather than failing the save.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void Ratings::changed(const std::string& userId) {
    // A set, so a player with five games between two commits is written once, with the last
    // values.
    if (store_) changed_.insert(userId);
}

void Ratings::commit() {
    if (!store_ || changed_.empty()) return;
    std::vector<RatingsStore::Row> rows;
    rows.reserve(changed_.size());
    for (const auto& id : changed_) {
        auto it = players_.find(id);
        if (it != players_.end()) rows.push_back({id, it->second.nick, it->second.rating, it->second.games});
    }
    changed_.clear();
    store_->push(std::move(rows));
}

bool Ratings::save() {
    commit();
    return !store_ || store_->flush();
}

void Ratings::poll() {
    if (store_) store_->report();
}

// A player already in memory, or read from the database and kept in memory from then on; null
// for one nobody has rated.
Ratings::Entry* Ratings::lookup(const std::string& userId) const {
    auto it = players_.find(userId);
    if (it != players_.end()) return &*it;
    RatingsStore::Row r;
    if (!store_ || !store_->find(userId, &r)) return nullptr;
    auto [at, fresh] = players_.try_emplace(userId);
    at->second.nick = std::move(r.nick);
    at->second.rating = std::clamp(r.rating, 0, kMaxRating);
    at->second.games = std::max(0, r.games);
    // Not done through rank, which would raise version_.
    if (at->second.games > 0) ranked_.insert(&*at);  // the top list stays as it was
    return &*at;
}

// A player to change: the one known, or a new one.
Ratings::Entry& Ratings::entry(const std::string& userId) {
    if (Entry* e = lookup(userId)) {
        unrank(*e);
        return *e;
    }
    ++added_;
    return *players_.try_emplace(userId).first;
}

size_t Ratings::size() const {
    return (store_ ? store_->count() : 0) + added_;
}

bool Ratings::known(const std::string& userId) const {
    return lookup(userId) != nullptr;
}

int Ratings::rating(const std::string& userId) const {
    const Entry* e = lookup(userId);
    return e ? e->second.rating : kStart;
}

int Ratings::games(const std::string& userId) const {
    const Entry* e = lookup(userId);
    return e ? e->second.games : 0;
}

std::string Ratings::nick(const std::string& userId) const {
    const Entry* e = lookup(userId);
    return e ? e->second.nick : std::string();
}

void Ratings::setNick(const std::string& userId, const std::string& nick) {
    Entry* e = lookup(userId);
    // An unknown player is not created, and an unchanged nick neither raises version_ nor causes a
    // write.
    if (!e || e->second.nick == nick) return;
    unrank(*e);
    e->second.nick = nick;
    rank(*e);
    changed(userId);
}

void Ratings::put(const std::string& userId, const std::string& nick, int rating, int games) {
    Entry& e = entry(userId);
    e.second.nick = nick;
    e.second.rating = std::clamp(rating, 0, kMaxRating);
    e.second.games = std::max(0, games);
    rank(e);
    changed(userId);
}

// For both sides of one game, read both ratings before the first call. From 1600 each, the winner
// gets 1616 and the loser, against 1600, gets 1584; passing the winner's new 1616 would give the
// loser 1585.
int Ratings::record(const std::string& userId, const std::string& nick, int opponentRating, double score) {
    Entry& e = entry(userId);
    Player& p = e.second;
    p.nick = nick;
    p.rating = eloUpdate(p.rating, opponentRating, score);
    if (p.games < INT_MAX) ++p.games;  // a count that stops, rather than wraps
    rank(e);
    changed(userId);
    return p.rating;
}

std::vector<std::pair<std::string, int>> Ratings::top(size_t count) const {
    // Those in memory are the newest; from the database come the best of the others, merged in.
    std::vector<const Entry*> mine;
    for (auto it = ranked_.begin(); it != ranked_.end() && mine.size() < count; ++it) mine.push_back(*it);
    std::vector<std::pair<std::string, Player>> stored;
    if (store_) {
        store_->best([&](RatingsStore::Row&& r) {
            if (players_.count(r.id)) return true;  // its row in memory is newer
            stored.push_back({std::move(r.id), Player{std::move(r.nick), r.rating, r.games}});
            return stored.size() < count;
        });
    }
    std::vector<std::pair<std::string, int>> out;
    size_t a = 0, b = 0;
    while (out.size() < count && (a < mine.size() || b < stored.size())) {
        const Entry* fromDb = nullptr;
        // Rank compares Entry pointers, so the stored row is copied into an Entry first. Both
        // lists are in the same order, so taking the better head each time merges them: for a
        // count of 2, 1700 and 1500 in memory with 1650 stored give 1700, 1650.
        Entry tmp = b < stored.size() ? Entry(stored[b].first, stored[b].second) : Entry();
        if (b < stored.size()) fromDb = &tmp;
        if (a < mine.size() && (!fromDb || Rank()(mine[a], fromDb))) {
            out.emplace_back(mine[a]->second.nick, mine[a]->second.rating);
            ++a;
        } else {
            out.emplace_back(fromDb->second.nick, fromDb->second.rating);
            ++b;
        }
    }
    return out;
}

}  // namespace ch
