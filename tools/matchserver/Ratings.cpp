#include "tools/matchserver/Ratings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"

namespace ch {

namespace {
constexpr int kMaxRating = 100000;
}

Ratings::Ratings(Log& log, std::string path) : log_(log), path_(std::move(path)) {}

int Ratings::eloUpdate(int own, int opponent, double score) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, (opponent - own) / 400.0));
    const int next = static_cast<int>(std::lround(own + kFactor * (score - expected)));
    return std::clamp(next, 0, kMaxRating);
}

void Ratings::load() {
    players_.clear();
    if (path_.empty()) return;
    if (!Files::exists(path_)) {
        log_.line("ratings: no file yet at " + path_ + ", starting empty");
        return;
    }
    std::string error;
    auto text = Files::readFile(path_, &error, 16u << 20);
    nlohmann::json doc;
    if (text) doc = nlohmann::json::parse(*text, nullptr, false);
    if (!text || doc.is_discarded() || !doc.is_object() || !doc.contains("players") ||
        !doc["players"].is_object()) {
        // Keep the old file for a human to look at; the next save would overwrite it.
        const std::string aside = path_ + ".bad";
        Files::copyFile(path_, aside);
        log_.line("ratings: " + path_ + " is unreadable" + (error.empty() ? "" : " (" + error + ")") +
                  ", kept as " + aside + ", starting empty");
        return;
    }
    size_t skipped = 0;
    for (const auto& [id, entry] : doc["players"].items()) {
        if (!entry.is_object() || !entry.contains("rating") || !entry["rating"].is_number_integer()) {
            ++skipped;
            continue;
        }
        Player p;
        p.rating = std::clamp(entry["rating"].get<int>(), 0, kMaxRating);
        if (entry.contains("nick") && entry["nick"].is_string()) p.nick = entry["nick"].get<std::string>();
        if (entry.contains("games") && entry["games"].is_number_integer())
            p.games = std::max(0, entry["games"].get<int>());
        players_[id] = std::move(p);
    }
    log_.line("ratings: " + std::to_string(players_.size()) + " players from " + path_ +
              (skipped ? ", " + std::to_string(skipped) + " broken entries skipped" : ""));
}

bool Ratings::save() {
    if (path_.empty()) return true;
    nlohmann::json doc;
    doc["version"] = 1;
    doc["k"] = kFactor;
    doc["players"] = nlohmann::json::object();
    for (const auto& [id, p] : players_) {
        doc["players"][id] = {{"nick", p.nick}, {"rating", p.rating}, {"games", p.games}};
    }
    // Nicks come from clients: a byte that isn't UTF-8 is replaced rather than failing the save.
    const std::string text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!Files::writeFileAtomic(path_, text, &error)) {
        log_.line("ratings: could not save " + path_ + ": " + error);
        return false;
    }
    return true;
}

int Ratings::rating(const std::string& userId) const {
    auto it = players_.find(userId);
    return it == players_.end() ? kStart : it->second.rating;
}

void Ratings::setNick(const std::string& userId, const std::string& nick) {
    auto it = players_.find(userId);
    if (it != players_.end()) it->second.nick = nick;
}

int Ratings::record(const std::string& userId, const std::string& nick, int opponentRating, double score) {
    Player& p = players_[userId];
    p.nick = nick;
    p.rating = eloUpdate(p.rating, opponentRating, score);
    ++p.games;
    return p.rating;
}

std::vector<std::pair<std::string, int>> Ratings::top(size_t count) const {
    std::vector<std::pair<const std::string*, const Player*>> all;
    for (const auto& [id, p] : players_) {
        if (p.games > 0) all.emplace_back(&id, &p);
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        if (a.second->rating != b.second->rating) return a.second->rating > b.second->rating;
        if (a.second->nick != b.second->nick) return a.second->nick < b.second->nick;
        return *a.first < *b.first;
    });
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = 0; i < all.size() && i < count; ++i)
        out.emplace_back(all[i].second->nick, all[i].second->rating);
    return out;
}

}  // namespace ch
