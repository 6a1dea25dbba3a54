/*
 * Repairs a decoded JSON profile in place so that code reading it meets the types and ranges it
 * expects. checkProfile hands the object to a Checker, whose top method goes through the shared
 * members and passes each hero to hero, which in turn handles army, stock, units and mission
 * records. Wrong types are removed or blanked first, then numbers are brought into range, and
 * excess nesting is cut last. Each change adds one line to the caller's dropped list. Absent
 * members are accepted and never filled in.
 */
#include "game/shell/ProfileCheck.h"

#include <cmath>
#include <optional>

#include "game/rules/GameData.h"

namespace ch {

using nlohmann::json;

namespace {

// Deeper than anything the game writes (an army stack's damage list sits at depth 5). The limit
// also keeps the recursive writer clear of the stack on a hostile file.
constexpr int kMaxDepth = 32;

// The game reads these counters as int and adds to them: far below the int limit, never below 0.
constexpr double kMaxCount = 1e9;
// Upper end for a hero's level, whose lower end is 1; the other checked numbers run from 0 to
// kMaxCount.
constexpr double kMaxLevel = 22;  // Main::MAX_LEVEL

const char* const kHeroNumbers[] = {"money",       "level",        "exp",     "userAttack",
                                    "userDefense", "userMagic",    "mana",    "manaMax",
                                    "leadership",  "newLevelHero", "newMagic"};
const char* const kHeroFlags[] = {"artifact1", "artifact2", "artifact3"};
const char* const kTopFlags[] = {"overlord", "facebookGold", "tutor_1", "tutor_1_1",
                                 "tutor_2",  "tutor_3",      "tutor_6", "tutor_8"};
const char* const kTopNumbers[] = {"optionsDiff",      "rich",      "dmg_ally",
                                   "dmg_enemy_physic", "dmg_magic", "spent_mana"};
const char* const kTopTexts[] = {"google_user_name", "google_user_id"};
const char* const kStackTexts[] = {"id", "nick", "type"};
const char* const kStackNumbers[] = {"count",  "arrow",   "speed", "health", "countCounterAttack",
                                     "attack", "defense", "price", "cellId"};

// Depth of v counted from 1, stopping as soon as `limit` is passed.
int depthOf(const json& v, int limit) {
    // A scalar counts as 1 and so does an empty container, while [5] counts as 2. At limit 0 the
    // walk stops without looking inside, so recursion is bounded however deep the value goes.
    if (!v.is_structured() || limit <= 0) return 1;
    int deepest = 0;
    for (const auto& child : v) {
        deepest = std::max(deepest, depthOf(child, limit - 1));
        // Once a child reaches the limit the answer is already limit + 1 or more, which is all the
        // caller needs, so the siblings are not measured.
        if (deepest >= limit) break;
    }
    return deepest + 1;
}

// Lives for one checkProfile call. The methods take a JSON key for the lookup and a separate path
// such as "1.money" for the report, because the same key occurs under several heroes.
class Checker {
  public:
    explicit Checker(std::vector<std::string>& dropped) : dropped_(dropped) {}

    void top(json& obj) {
        for (const char* race : {"1", "2", "3"}) {
            auto it = obj.find(race);
            if (it == obj.end()) continue;
            if (!it->is_object()) {
                drop(obj, race, race);
                continue;
            }
            hero(*it, race);
        }
        // The json type test is passed as a member pointer, so one helper serves flags and texts
        // alike.
        for (const char* k : kTopFlags) expect(obj, k, k, &json::is_boolean);
        for (const char* k : kTopNumbers) {
            // Type first, range second: the member may have been erased here, so it is looked up
            // again before clamping. A "rich" of -5 becomes 0, while a "rich" of "5" is removed.
            expectNumber(obj, k, k);
            if (auto it = obj.find(k); it != obj.end()) clampValue(*it, 0, kMaxCount, k);
        }
        for (const char* k : kTopTexts) expect(obj, k, k, &json::is_string);
        // This member may be a plain number or an object of values. Both forms are clamped below,
        // and values in the object that are not numbers are left as they are.
        if (auto it = obj.find("dailyReward"); it != obj.end() && !isProfileNumber(*it) && !it->is_object())
            drop(obj, "dailyReward", "dailyReward");
        if (auto it = obj.find("dailyReward"); it != obj.end()) {
            if (it->is_object()) {
                for (auto& [k, v] : it->items()) clampValue(v, 0, kMaxCount, "dailyReward." + k);
            } else {
                clampValue(*it, 0, kMaxCount, "dailyReward");
            }
        }
        unlockList(obj);
        // Runs last, so depth is measured on what the type checks left. The starting depth of 1
        // counts obj itself.
        deepMembers(obj, "", 1, 0);
    }

  private:
    void hero(json& h, const std::string& race) {
        const std::string at = race + ".";
        for (const char* k : kHeroNumbers) {
            expectNumber(h, k, at + k);
            // A level has a lower end of 1: level 0 becomes 1 and level 40 becomes 22, while money
            // of -5 becomes 0.
            if (auto it = h.find(k); it != h.end())
                clampValue(*it, std::string(k) == "level" ? 1 : 0,
                           std::string(k) == "level" ? kMaxLevel : kMaxCount, at + k);
        }
        for (const char* k : kHeroFlags) expect(h, k, at + k, &json::is_boolean);
        for (const char* k : {"magic", "skills"}) textList(h, k, at + k);
        // Null is a valid value here, unlike in the members checked through expect.
        if (auto it = h.find("selectedSpell"); it != h.end() && !it->is_string() && !it->is_null())
            drop(h, "selectedSpell", at + "selectedSpell");
        army(h, at + "army");
        stock(h, at + "stock");
        units(h, at + "units");
        // What is left and has a number for a name is a mission record.
        std::vector<std::string> bad;
        // Bad keys are collected and dropped after the loop, since erasing a member during the
        // walk would invalidate the iterator it stands on.
        for (auto& [key, value] : h.items()) {
            if (!missionIdNumber(key)) continue;
            if (!value.is_object()) {
                bad.push_back(key);
                continue;
            }
            expect(value, "win", at + key + ".win", &json::is_boolean);
            expectNumber(value, "diff", at + key + ".diff");
            if (auto d = value.find("diff"); d != value.end())
                clampValue(*d, 0, kMaxCount, at + key + ".diff");
        }
        for (const auto& key : bad) drop(h, key, at + key);
    }

    // Accepts an army as an object keyed by cell or as a list. A null stack is dropped from an
    // object, but in a list it is an ordinary gap and passes without a report.
    void army(json& h, const std::string& at) {
        auto it = h.find("army");
        if (it == h.end()) return;
        json& a = *it;
        if (a.is_object()) {
            std::vector<std::string> bad;
            for (auto& [cell, stack] : a.items()) {
                if (!stackOk(stack))
                    bad.push_back(cell);
                else
                    clampStack(stack, at + "." + cell);
            }
            for (const auto& cell : bad) drop(a, cell, at + "." + cell);
        } else if (a.is_array()) {
            // A list keeps its positions: a bad stack becomes a gap, not a shift of the others.
            for (size_t i = 0; i < a.size(); ++i) {
                if (a[i].is_null()) continue;
                if (stackOk(a[i])) {
                    clampStack(a[i], at + "[" + std::to_string(i) + "]");
                    continue;
                }
                dropped_.push_back(at + "[" + std::to_string(i) + "]: wrong type");
                a[i] = nullptr;
            }
        } else {
            drop(h, "army", at);
        }
    }

    // A stack the battle can place: it knows its unit and its count, and what it carries is typed.
    static bool stackOk(const json& s) {
        // One ill-typed field rejects the whole stack. Ranges are not judged here: a count of -5
        // passes and clampStack then makes it 0, whereas a count of "5" loses the stack.
        if (!s.is_object()) return false;
        auto id = s.find("id");
        auto count = s.find("count");
        if (id == s.end() || !id->is_string() || count == s.end() || !isProfileNumber(*count)) return false;
        for (const char* k : kStackTexts)
            if (auto f = s.find(k); f != s.end() && !f->is_string()) return false;
        for (const char* k : kStackNumbers)
            if (auto f = s.find(k); f != s.end() && !isProfileNumber(*f)) return false;
        // Damage entries may be strings or numbers mixed; a null or nested entry rejects the
        // stack.
        if (auto d = s.find("damage"); d != s.end()) {
            if (!d->is_array()) return false;
            for (const auto& v : *d)
                if (!v.is_string() && !isProfileNumber(v)) return false;
        }
        return true;
    }

    // Call after stackOk has accepted the stack: the loop over damage relies on it being an array.
    // String entries in it pass through, because clampValue ignores what is not a number.
    void clampStack(json& s, const std::string& at) {
        for (const char* k : kStackNumbers)
            if (auto f = s.find(k); f != s.end()) clampValue(*f, 0, kMaxCount, at + "." + k);
        if (auto d = s.find("damage"); d != s.end())
            for (auto& v : *d) clampValue(v, 0, kMaxCount, at + ".damage");
    }

    // A number outside what the game uses is brought to the nearest end of that range.
    void clampValue(json& v, double lo, double hi, const std::string& at) {
        if (!isProfileNumber(v)) return;
        // Unsigned is tested first because is_number_integer is also true for unsigned values.
        // Read as int64_t, 18446744073709551615 would turn into -1 and be clamped to the low end
        // instead of the high one.
        const double x = v.is_number_unsigned()  ? static_cast<double>(v.get<uint64_t>())
                         : v.is_number_integer() ? static_cast<double>(v.get<int64_t>())
                                                 : v.get<double>();
        if (x >= lo && x <= hi) return;
        // Stored through profileNumber so that a whole bound is written as an integer: 5e9 becomes
        // 1000000000, in the file and in the report.
        v = profileNumber(x < lo ? lo : hi);
        // Profile::adoptText searches for ": out of range, set to " to tell a clamped number from
        // a removed member, so the two texts must change together.
        dropped_.push_back(at + ": out of range, set to " + v.dump());
    }

    // A bad record becomes null so that later records keep their index. Count and name are both
    // optional, and null records are left alone.
    void stock(json& h, const std::string& at) {
        auto it = h.find("stock");
        if (it == h.end()) return;
        if (!it->is_array()) {
            drop(h, "stock", at);
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            json& rec = (*it)[i];
            if (rec.is_null()) continue;
            bool ok = rec.is_object();
            if (ok)
                if (auto c = rec.find("count"); c != rec.end() && !isProfileNumber(*c)) ok = false;
            if (ok)
                if (auto n = rec.find("name"); n != rec.end() && !n->is_string()) ok = false;
            if (!ok) {
                dropped_.push_back(at + "[" + std::to_string(i) + "]: wrong type");
                rec = nullptr;
            } else if (auto c = rec.find("count"); c != rec.end()) {
                clampValue(*c, 0, kMaxCount, at + "[" + std::to_string(i) + "].count");
            }
        }
    }

    // Maps a unit id to a boolean; an entry of another type is removed by itself and the rest
    // stay.
    void units(json& h, const std::string& at) {
        auto it = h.find("units");
        if (it == h.end()) return;
        if (!it->is_object()) {
            drop(h, "units", at);
            return;
        }
        std::vector<std::string> bad;
        for (auto& [id, met] : it->items())
            if (!met.is_boolean()) bad.push_back(id);
        for (const auto& id : bad) drop(*it, id, at + "." + id);
    }

    // Unlike stock, the list closes up around a bad entry: ["a", 3, "b"] becomes ["a", "b"] with
    // one line reported.
    void textList(json& h, const char* key, const std::string& at) {
        auto it = h.find(key);
        if (it == h.end()) return;
        if (!it->is_array()) {
            drop(h, key, at);
            return;
        }
        json kept = json::array();
        for (const auto& v : *it) {
            if (v.is_string())
                kept.push_back(v);
            else
                dropped_.push_back(at + ": an entry of the wrong type");
        }
        *it = std::move(kept);
    }

    // Bad entries are overwritten rather than removed, so the length and each entry's position
    // stay the same.
    void unlockList(json& obj) {
        auto it = obj.find("unlockAchievments");
        if (it == obj.end()) return;
        if (!it->is_array()) {
            drop(obj, "unlockAchievments", "unlockAchievments");
            return;
        }
        // Only a stored 1 counts as unlocked; anything else reads as locked.
        for (auto& v : *it) {
            // The comparison is by numeric value, so 1.0 is kept. A boolean true is no number and
            // becomes 0, as does 2.
            if (isProfileNumber(v) && (v == 0 || v == 1)) continue;
            dropped_.push_back("unlockAchievments: an entry that is not 0 or 1");
            v = 0;
        }
    }

    // Members this build doesn't know are kept as they are, within the depth any profile has.
    // A member that goes deeper is left out whole, except that a hero and an army are entered so
    // one bad member doesn't take the rest with it (a list keeps its positions with a null).
    void deepMembers(json& v, const std::string& at, int depth, int level) {
        std::vector<std::string> cutKeys;
        size_t index = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++index) {
            json& child = *it;
            // depth is the level of v itself. At depth 1 a child measuring 31 just fits in 32, and
            // one measuring 32 is cut or entered.
            if (!child.is_structured() || depth + depthOf(child, kMaxDepth) <= kMaxDepth) continue;
            // An array iterator has no key and key() would throw, so the running index names the
            // entry.
            const std::string name = v.is_object() ? it.key() : "[" + std::to_string(index) + "]";
            const bool enter =
                (level == 0 && isRace(name) && child.is_object()) || (level == 1 && name == "army");
            if (enter) {
                deepMembers(child, at + name + ".", depth + 1, level + 1);
            } else if (v.is_object()) {
                cutKeys.push_back(it.key());
            } else {
                child = nullptr;
                dropped_.push_back(at + name + ": nested too deep");
            }
        }
        // Erased after the walk to keep its iterators valid.
        for (const auto& key : cutKeys) {
            v.erase(key);
            dropped_.push_back(at + key + ": nested too deep");
        }
    }

    static bool isRace(const std::string& key) { return key == "1" || key == "2" || key == "3"; }

    // A missing member passes. A failing one is erased, so callers must look it up again
    // afterwards.
    void expect(json& obj, const char* key, const std::string& at, bool (json::*ok)() const noexcept) {
        auto it = obj.find(key);
        if (it != obj.end() && !((*it).*ok)()) drop(obj, key, at);
    }
    void expectNumber(json& obj, const char* key, const std::string& at) {
        auto it = obj.find(key);
        if (it != obj.end() && !isProfileNumber(*it)) drop(obj, key, at);
    }
    void drop(json& obj, const std::string& key, const std::string& at) {
        obj.erase(key);
        dropped_.push_back(at + ": wrong type");
    }

    // The caller's list, appended to and never cleared: decodeProfile may already have put a line
    // about stray bytes in it.
    std::vector<std::string>& dropped_;
};

}  // namespace

// A value that is not an object is left untouched and unreported; decodeProfile turns such values
// away before calling.
void checkProfile(json& obj, std::vector<std::string>& dropped) {
    if (!obj.is_object()) return;
    Checker(dropped).top(obj);
}

json profileNumber(double v) {
    // Below 2^53 a double holds every whole number exactly and the cast fits in 64 bits. So 100.0
    // becomes 100, while 2.5 and 1e300 stay floating point.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9007199254740992.0)
        return json(static_cast<std::int64_t>(v));
    return json(v);
}

bool isProfileNumber(const json& v) {
    if (v.is_number_float()) return std::isfinite(v.get<double>());
    return v.is_number();
}

// The hero check uses just whether there is a value, to tell mission records from other members.
std::optional<double> missionIdNumber(const std::string& id) {
    return toNumber(id);
}

}  // namespace ch
