#include "tools/matchserver/Ratings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Files.h"
#include "engine/Log.h"

namespace ch {

namespace fs = std::filesystem;

namespace {

// A whole JSON number clamped to [lo, hi]; nullopt for anything else.
std::optional<int> clampedInt(const nlohmann::json& v, int lo, int hi) {
    if (v.is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), uint64_t(hi)));
    if (v.is_number_integer()) return static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), lo, hi));
    return std::nullopt;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    const auto sa = fs::file_size(a, ec1);
    const auto sb = fs::file_size(b, ec2);
    if (ec1 || ec2 || sa != sb) return false;
    auto ta = Files::readFile(a, nullptr, Ratings::kMaxFileBytes * 2);
    auto tb = Files::readFile(b, nullptr, Ratings::kMaxFileBytes * 2);
    return ta && tb && *ta == *tb;
}

}  // namespace

Ratings::Ratings(Log& log, std::string path) : log_(log), path_(std::move(path)) {}

int Ratings::eloUpdate(int own, int opponent, double score) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, (opponent - own) / 400.0));
    const int next = static_cast<int>(std::lround(own + kFactor * (score - expected)));
    return std::clamp(next, 0, kMaxRating);
}

void Ratings::unrank(const Entry& e) {
    if (e.second.games > 0) ranked_.erase(&e);
}

void Ratings::rank(const Entry& e) {
    if (e.second.games > 0) ranked_.insert(&e);
    ++version_;
}

bool Ratings::loadText(const std::string& text, size_t* skipped) {
    players_.clear();
    ranked_.clear();
    ++version_;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto list = doc.find("players");
    if (list == doc.end() || !list->is_object()) return false;
    size_t bad = 0;
    for (const auto& [id, entry] : list->items()) {
        std::optional<int> rating;
        if (entry.is_object())
            if (auto r = entry.find("rating"); r != entry.end()) rating = clampedInt(*r, 0, kMaxRating);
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

void Ratings::load() {
    players_.clear();
    ranked_.clear();
    ++version_;
    guarded_ = false;
    if (path_.empty()) return;
    std::error_code ec;
    const auto status = fs::status(path_, ec);
    if (!ec && fs::is_directory(status)) {
        guarded_ = true;
        log_.line("ratings: " + path_ + " is a folder, not a ratings file; ratings are kept in memory only");
        return;
    }
    if (!Files::exists(path_)) {
        log_.line("ratings: no file yet at " + path_ + ", starting empty");
        return;
    }
    std::string error;
    auto text = Files::readFile(path_, &error, kMaxFileBytes);
    size_t skipped = 0;
    if (!text || !loadText(*text, &skipped)) {
        players_.clear();
        ranked_.clear();
        keepAside("is unreadable" + (error.empty() ? "" : " (" + error + ")") + ", starting empty");
        return;
    }
    log_.line("ratings: " + std::to_string(players_.size()) + " players from " + path_ +
              (skipped ? ", " + std::to_string(skipped) + " broken entries skipped" : ""));
    if (skipped) keepAside("had broken entries");
}

// The file as it was, for a human to look at: the next save writes over it.
void Ratings::keepAside(const std::string& why) {
    std::string target;
    for (int k = 1; k <= kMaxKeptCopies; ++k) {
        const std::string name = path_ + ".bad" + (k > 1 ? std::to_string(k) : "");
        if (!Files::exists(name)) {
            target = name;
            break;
        }
        if (sameFile(path_, name)) {
            log_.line("ratings: " + path_ + " " + why + ", already kept as " + name);
            return;
        }
    }
    std::error_code ec;
    if (!target.empty()) {
        const std::string tmp = target + ".tmp";
        fs::copy_file(path_, tmp, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(tmp, target, ec);
        if (ec) fs::remove(tmp);
    }
    if (target.empty() || ec) {
        guarded_ = true;
        log_.line("ratings: " + path_ + " " + why + ", could not be kept aside (" +
                  (target.empty() ? std::string("no free name") : ec.message()) +
                  "); it will not be written over, ratings are kept in memory only");
        return;
    }
    log_.line("ratings: " + path_ + " " + why + ", kept as " + target);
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

bool Ratings::save() {
    if (path_.empty() || guarded_) return true;
    const std::string data = text();
    if (data.size() > kMaxFileBytes) {
        log_.line("ratings: not saved, " + std::to_string(data.size()) +
                  " bytes is more than the server reads back");
        return false;
    }
    std::string error;
    if (!Files::writeFileAtomic(path_, data, &error)) {
        log_.line("ratings: could not save " + path_ + ": " + error);
        return false;
    }
    return true;
}

int Ratings::rating(const std::string& userId) const {
    auto it = players_.find(userId);
    return it == players_.end() ? kStart : it->second.rating;
}

int Ratings::games(const std::string& userId) const {
    auto it = players_.find(userId);
    return it == players_.end() ? 0 : it->second.games;
}

std::string Ratings::nick(const std::string& userId) const {
    auto it = players_.find(userId);
    return it == players_.end() ? std::string() : it->second.nick;
}

void Ratings::setNick(const std::string& userId, const std::string& nick) {
    auto it = players_.find(userId);
    if (it == players_.end() || it->second.nick == nick) return;
    unrank(*it);
    it->second.nick = nick;
    rank(*it);
}

void Ratings::put(const std::string& userId, const std::string& nick, int rating, int games) {
    auto [it, fresh] = players_.try_emplace(userId);
    if (!fresh) unrank(*it);
    it->second.nick = nick;
    it->second.rating = std::clamp(rating, 0, kMaxRating);
    it->second.games = std::max(0, games);
    rank(*it);
}

int Ratings::record(const std::string& userId, const std::string& nick, int opponentRating, double score) {
    auto [it, fresh] = players_.try_emplace(userId);
    Player& p = it->second;
    if (!fresh) unrank(*it);
    p.nick = nick;
    p.rating = eloUpdate(p.rating, opponentRating, score);
    if (p.games < INT_MAX) ++p.games;  // a count that stops, rather than wraps
    rank(*it);
    return p.rating;
}

std::vector<std::pair<std::string, int>> Ratings::top(size_t count) const {
    std::vector<std::pair<std::string, int>> out;
    for (auto it = ranked_.begin(); it != ranked_.end() && out.size() < count; ++it)
        out.emplace_back((*it)->second.nick, (*it)->second.rating);
    return out;
}

}  // namespace ch
