/*
 * Reads and changes the player's profile, a JSON object holding one hero per race beside
 * profile-wide counters and flags. Most accessors go through hero(), which looks up the current
 * race on each call, so a change of race redirects them at once. Reads check the stored type and
 * fall back to 0, false or an empty list. Most hero setters do nothing when the race has no hero,
 * while ensureHero, reached through lvlFor and login_obj_get_units, creates one. The win and star
 * counters combine these records with the mission ids supplied by missionIds_.
 */
#include "game/shell/Profile.h"

#include <algorithm>
#include <cmath>

#include "game/rules/GameData.h"
#include "game/shell/ProfileCheck.h"

namespace ch {

using nlohmann::json;

namespace {

// One shared constant, so heroList can return a reference even when nothing is stored.
const json& emptyList() {
    static const json kEmpty = json::array();
    return kEmpty;
}

const char* const kRaces[] = {"1", "2", "3"};

// Only a JSON boolean counts: a stored 1 or "true" reads as false.
bool isTrue(const json& obj, const std::string& key) {
    if (!obj.is_object()) return false;
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

double numberOr0(const json& obj, const std::string& key) {
    if (!obj.is_object()) return 0;
    auto it = obj.find(key);
    return it != obj.end() && isProfileNumber(*it) ? it->get<double>() : 0;
}

// Adds n to a counter, or sets it to n when the counter is absent (or not a number).
void addTo(json& obj, const std::string& key, double n) {
    auto it = obj.find(key);
    if (it != obj.end() && isProfileNumber(*it))
        *it = profileNumber(it->get<double>() + n);
    else
        obj[key] = profileNumber(n);
}

// Rejects NaN and infinity as well as a missing amount; JSON has no form for them and the library
// would write null in their place.
bool given(std::optional<double> n) {
    return n && std::isfinite(*n);
}

MissionRecord toRecord(const json& rec) {
    MissionRecord r;
    if (!rec.is_object()) return r;
    if (auto w = rec.find("win"); w != rec.end() && w->is_boolean()) r.win = w->get<bool>();
    // Rounds to the nearest whole number, so 2.5 becomes 3. The clamp has to come first, since
    // lround has no defined result for values too large for its type.
    if (auto d = rec.find("diff"); d != rec.end() && isProfileNumber(*d))
        r.diff =
            static_cast<int>(std::lround(std::clamp(d->get<double>(), -1e6, 1e6)));  // sums stay in range
    return r;
}

}  // namespace

MissionIdsFn missionIdsFrom(const GameData& data) {
    return [&data](const std::string& race) -> std::optional<std::vector<std::string>> {
        XmlNodePtr section = data.get_missions_xml(race);
        // No section gives nullopt, which the counters log as an error; a section without missions
        // gives an empty list, which simply counts as none.
        if (!section) return std::nullopt;
        std::vector<std::string> ids;
        for (const auto& m : section->child) ids.push_back(m->attr("id"));
        return ids;
    };
}

Profile::Profile(Files& files, Log& log, ProfileState state, MissionIdsFn missionIds, UnlockListLink unlocks)
    : files_(files),
      log_(log),
      st_(state),
      missionIds_(std::move(missionIds)),
      unlocks_(std::move(unlocks)) {}

// Destroys the old record, so pointers obtained from hero() before this call must not be used
// after it.
void Profile::setLoginObj(json record) {
    obj_ = record.is_object() ? std::move(record) : json::object();
}

json* Profile::heroFor(const std::string& race) {
    auto it = obj_.find(race);
    return it != obj_.end() && it->is_object() ? &*it : nullptr;
}

json* Profile::hero() {
    return heroFor(st_.race);
}

const json* Profile::hero() const {
    auto it = obj_.find(st_.race);
    return it != obj_.end() && it->is_object() ? &*it : nullptr;
}

// Indexing inserts a null for an absent race, so the one type check covers both a missing hero and
// a value of the wrong type, which is replaced.
json& Profile::ensureHero(const std::string& race) {
    json& h = obj_[race];
    if (!h.is_object()) h = json::object();
    return h;
}

// ---- counters

double Profile::login_obj_get_item_count(const std::string& key) const {
    const json* h = hero();
    return h ? numberOr0(*h, key) : 0;
}

void Profile::login_obj_add_item_ex(const std::string& key, std::optional<double> n) {
    json* h = hero();
    if (h && given(n)) addTo(*h, key, *n);
}

void Profile::login_obj_set_item_count(const std::string& key, std::optional<double> n) {
    json* h = hero();
    if (h && given(n)) (*h)[key] = profileNumber(*n);
}

double Profile::login_obj_get_global_item_count(const std::string& key) const {
    return numberOr0(obj_, key);
}

// Global counters and flags sit at the same level as the heroes, so a key of "1", "2" or "3" would
// overwrite that race's hero.
void Profile::login_obj_add_global_item_ex(const std::string& key, std::optional<double> n) {
    if (given(n)) addTo(obj_, key, *n);
}

// ---- lists

const json& Profile::heroList(const char* key) const {
    const json* h = hero();
    if (!h) return emptyList();
    auto it = h->find(key);
    // Accepts objects as well as arrays because an army may be stored in either shape. The
    // reference points into the profile itself, so it is good only until that member or the record
    // is replaced.
    return it != h->end() && it->is_structured() ? *it : emptyList();
}

std::vector<std::string> Profile::heroTexts(const char* key) const {
    std::vector<std::string> out;
    const json& list = heroList(key);
    if (!list.is_array()) return out;
    for (const auto& v : list)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// The setters built on this ignore the result, so the log line is the only sign that a value was
// not stored.
bool Profile::setHeroMember(const char* key, json value) {
    json* h = hero();
    if (!h) {
        // Scenes set lists only once the hero exists; a call before that is a bug, not a reason to crash.
        log_.line(std::string("Profile: no hero for race ") + st_.race + ", " + key + " not set");
        return false;
    }
    (*h)[key] = std::move(value);
    return true;
}

const json& Profile::login_obj_get_army() const {
    return heroList("army");
}
void Profile::login_obj_set_army(json army) {
    setHeroMember("army", std::move(army));
}
const json& Profile::login_obj_get_stock() const {
    return heroList("stock");
}
void Profile::login_obj_set_stock(json stock) {
    setHeroMember("stock", std::move(stock));
}
std::vector<std::string> Profile::login_obj_get_magic() const {
    return heroTexts("magic");
}
void Profile::login_obj_set_magic(const std::vector<std::string>& magic) {
    setHeroMember("magic", magic);
}
std::vector<std::string> Profile::login_obj_get_skills() const {
    return heroTexts("skills");
}
void Profile::login_obj_set_skills(const std::vector<std::string>& skills) {
    setHeroMember("skills", skills);
}

json& Profile::login_obj_get_units() {
    json& h = ensureHero(st_.race);
    json& units = h["units"];
    // Only a missing or wrongly typed map is filled in. An existing one is returned as it is, even
    // if some unit types are absent from it.
    if (!units.is_object()) {
        // The two campaign races' unit types; the overlord's are never listed.
        units = json::object();
        for (const char* r : {"r1_", "r2_"})
            for (int i = 1; i <= 6; ++i) units[r + std::to_string(i)] = false;
    }
    return units;
}

// Reading also writes: a missing hero or mission record is created empty. After
// login_obj_get_global_wins, hero() is therefore non-null for each race in which it looked up a
// mission.
MissionRecord Profile::lvlFor(const std::string& race, const std::string& id) {
    json& h = ensureHero(race);
    json& rec = h[id];
    if (!rec.is_object()) rec = json::object();
    return toRecord(rec);
}

MissionRecord Profile::login_obj_get_lvl(const std::string& id) {
    return lvlFor(st_.race, id);
}

void Profile::login_obj_add_lvl(const std::string& id, const MissionRecord& record) {
    // A loss is not recorded, so it cannot wipe out an earlier win. Anything else replaces the
    // stored record whole, without merging.
    if (record.win && !*record.win) return;
    json rec = json::object();
    if (record.win) rec["win"] = *record.win;
    if (record.diff) rec["diff"] = *record.diff;
    setHeroMember(id.c_str(), std::move(rec));
}

// ---- flags

bool Profile::getFlag(const std::string& key) const {
    return isTrue(obj_, key);
}
void Profile::setFlag(const std::string& key, bool value) {
    obj_[key] = value;
}

bool Profile::getHeroFlag(const std::string& key) const {
    const json* h = hero();
    return h && isTrue(*h, key);
}

void Profile::setHeroFlag(const std::string& key, bool value) {
    setHeroMember(key.c_str(), value);
}

// ---- counters over the game data

std::optional<std::vector<std::string>> Profile::missions(const std::string& race) const {
    if (!missionIds_) return std::nullopt;
    return missionIds_(race);
}

std::optional<int> Profile::login_obj_get_wins() {
    auto ids = missions(st_.race);
    if (!ids) {
        log_.line("ERROR Main: missions_xml = nil");
        return std::nullopt;
    }
    // Starts at 1, so the result is one more than the missions won: with missions 1 and 2 won it
    // is 3. Ids that are not numbers, or are below 1, are left out.
    int wins = 1;
    for (const auto& id : *ids) {
        auto n = missionIdNumber(id);
        if (!n || *n < 1) continue;
        if (lvlFor(st_.race, id).win.value_or(false)) ++wins;
    }
    return wins;
}

int Profile::login_obj_get_global_wins() {
    // Starts at 0, unlike login_obj_get_wins. A race without a mission section ends the count, and
    // the wins of the races before it are returned.
    int wins = 0;
    for (const char* race : kRaces) {
        auto ids = missions(race);
        if (!ids) {
            log_.line("ERROR Main: missions_xml = nil");
            return wins;
        }
        for (const auto& id : *ids) {
            auto n = missionIdNumber(id);
            if (!n || *n < 1) continue;
            if (lvlFor(race, id).win.value_or(false)) ++wins;
        }
    }
    return wins;
}

int Profile::get_total_stars() const {
    // The tutorial of races 1 and 2 carries no stars; the overlord has none.
    int sum = 0;
    for (const char* race : kRaces) {
        auto ids = missions(race);
        if (!ids) {
            log_.line("ERROR Main: missions_xml = nil");
            return sum;
        }
        sum += static_cast<int>(ids->size()) - (std::string(race) == "3" ? 0 : 1);
    }
    // Three stars per mission: sections of 13, 13 and 6 ids give 3 * (12 + 12 + 6) = 90.
    return 3 * sum;
}

int Profile::login_obj_get_stars(const json& profile) const {
    int stars = 0;
    for (const char* race : kRaces) {
        auto ids = missions(race);
        if (!ids) {
            log_.line("ERROR Main: missions_xml = nil");
            return stars;
        }
        if (!profile.is_object()) continue;
        // Looks records up with find and not lvlFor, so the profile passed in, which need not be
        // the current one, gains no empty records.
        auto h = profile.find(race);
        if (h == profile.end() || !h->is_object()) continue;
        for (const auto& id : *ids) {
            auto rec = h->find(id);
            if (rec == h->end()) continue;
            MissionRecord r = toRecord(*rec);
            // diff is the number of stars earned; it counts only for a won mission, and a win
            // without it adds 0.
            if (r.win.value_or(false)) stars += r.diff.value_or(0);
        }
    }
    return stars;
}

// ---- skills

int Profile::getSkillCount(const std::string& group) const {
    int n = 0;
    // Matches the group anywhere in the skill's text, so "gold1" and "gold2" both count for
    // "gold". An empty group would match every skill.
    for (const auto& skill : login_obj_get_skills())
        if (skill.find(group) != std::string::npos) ++n;
    return std::min(n, 3);
}

int Profile::getSkillValue(const std::string& group) const {
    const int n = getSkillCount(group);
    const std::string& race = st_.race;
    if (group == "education" || group == "gold") return 5 * n;
    if (group == "leadership") return 10 * n;
    // One, two or three skills give 10, 15 or 20; none gives 0, not the base of 5.
    if (group == "health") return n > 0 ? 5 + 5 * n : 0;
    // The artifact counts even without a skill, and its size depends on the race: race 2 with two
    // magic skills and artifact1 gets 2 + 2 = 4, while race 3 gets no bonus.
    if (group == "magic") return n + (getHeroFlag("artifact1") ? (race == "1" ? 3 : race == "2" ? 2 : 0) : 0);
    if (group == "attack") return n + (getHeroFlag("artifact2") ? 4 : 0);
    if (group == "armor") return n + (getHeroFlag("artifact3") ? (race == "1" ? 2 : race == "2" ? 3 : 0) : 0);
    return 0;
}

// ---- army shapes

std::map<int, json> Profile::armyCells(const json& army) {
    // List entries are numbered from 1 and anything but an object is a gap, so [a, null, b] fills
    // cells 1 and 3.
    std::map<int, json> cells;
    if (army.is_array()) {
        for (size_t i = 0; i < army.size(); ++i)
            if (army[i].is_object()) cells[static_cast<int>(i) + 1] = army[i];
    } else if (army.is_object()) {
        for (const auto& [key, stack] : army.items()) {
            auto n = missionIdNumber(key);
            // Keys must be whole numbers from 1 to 1e6; the upper limit also keeps the cast to int
            // in range.
            if (!n || *n != std::floor(*n) || *n < 1 || *n > 1e6 || !stack.is_object()) continue;
            cells[static_cast<int>(*n)] = stack;
        }
    }
    return cells;
}

// Writes the keyed form so that gaps survive. The JSON object orders its keys as text, "10" before
// "2", but armyCells sorts them by number again.
json Profile::armyByCell(const std::map<int, json>& cells) {
    json army = json::object();
    for (const auto& [cell, stack] : cells) army[std::to_string(cell)] = stack;
    return army;
}

}  // namespace ch
