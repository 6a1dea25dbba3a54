/*
 * Holds the decisions behind the campaign map as free functions: marker states, the daily reward,
 * level-up raises and offers, and pad navigation. Apart from the clock reading, results depend on
 * the arguments alone. Chance enters as a number or a draw callback and openness as a predicate,
 * so a caller can replay a case exactly. Nothing is kept between calls.
 */
#include "game/campaign/MapRules.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/GameData.h"

namespace ch {

LocalTime localTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C calendar counts years from 1900 and months from 0.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

MarkerLook markerLook(const std::string& race, const std::string& id, int listPos, const MissionRecord& own,
                      const MissionRecord& parent, int wins, bool debug, bool classicMap) {
    MarkerLook look;
    const bool won = own.win.value_or(false);
    // A won record without its difficulty (an old or hand-edited file) shows one star.
    if (won) look.state = std::clamp(own.diff.value_or(1), 1, 3);
    look.open = parent.win.value_or(false) || id == "1" || debug;
    const bool heroRace = race == "1" || race == "2";
    // As wins starts at 1, fewer than four won missions keep this marker shut even when its parent
    // is won. Debug lifts the rule, except on the classic map.
    if (heroRace && id == "6" && wins < 5 && (!debug || classicMap)) look.open = false;
    if (!look.open) {
        // Locked overrides a won state set above, and a locked marker past position 15 is hidden
        // altogether.
        look.state = 5;
        look.visible = listPos <= 15;
    } else if (!won) {
        look.state = listPos > 15 ? 6 : 4;
    }
    return look;
}

std::string rewardCountdown(int hour, int minute) {
    // The minutes left until midnight, whole hours and the rest: 14:00 leaves "10 00", 22:59
    // "01 01", 23:59 "00 01". The minute under way counts, so it never reads zero before midnight.
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    const int left =
        std::clamp(24 * 60 - (std::clamp(hour, 0, 23) * 60 + std::clamp(minute, 0, 59)), 1, 24 * 60);
    return two(left / 60) + " " + two(left % 60);
}

int storedRewardDay(const nlohmann::json& dailyReward) {
    if (!dailyReward.is_object()) return 0;
    auto it = dailyReward.find("day");
    if (it == dailyReward.end() || !it->is_number()) return 0;
    return it->get<int>();
}

nlohmann::json rewardRecord(const LocalTime& t) {
    return nlohmann::json{{"year", t.year}, {"month", t.month}, {"day", t.day},
                          {"hour", t.hour}, {"min", t.minute},  {"sec", t.second}};
}

int rewardAmount(double draw) {
    // The cap keeps a draw of 1.0 from reaching 2000. For example, 0.37 gives floor(3.7) = 3, so
    // 1300.
    return 1000 + 100 * int(std::floor(std::clamp(draw, 0.0, 0.999999) * 10));
}

StatRaise rollLevelUp(const std::string& race, int levelBefore, const Draw& draw) {
    StatRaise up;
    const bool magician = race == "2";
    // The first draw picks the branch; a second is taken only to split two stats, so the number of
    // draws consumed varies.
    const double r1 = draw();
    if (levelBefore < 10) {
        up.manaMax = magician ? 10 : 5;
        if (magician) {
            if (r1 > 0.9)
                (draw() > 0.5 ? up.attack : up.defense) = 1;
            else
                up.magic = 1;
        } else {
            if (r1 > 0.9)
                up.magic = 1;
            else
                (draw() > 0.5 ? up.attack : up.defense) = 1;
        }
    } else {
        // From level 10 the race affects only mana: attack comes at 30%, defense at 0.7 * 0.6 =
        // 42%, magic at 28%.
        if (r1 < 0.3)
            up.attack = 1;
        else
            (draw() < 0.6 ? up.defense : up.magic) = 1;
        up.manaMax = magician ? 10 : 5;
    }
    return up;
}

namespace {
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

std::vector<std::string> drawOffers(const std::vector<OfferItem>& children,
                                    const std::vector<std::string>& owned, int heroLevel, bool skills,
                                    const Draw& draw, Log& log) {
    // With five children and four owned only one round runs; at zero or below the loop is skipped
    // and the result is empty.
    const int draws = std::min<int>(2, int(children.size()) - int(owned.size()));
    std::vector<std::string> candidates;
    for (const auto& c : children)
        if (c.level <= heroLevel && !contains(owned, c.name)) candidates.push_back(c.name);
    std::vector<std::string> offered;
    for (int d = 0; d < draws; ++d) {
        // Redraws until a name is accepted or none is left. Each retry removes a candidate first,
        // so the loop ends.
        for (;;) {
            // Spells leave out the last candidate: the overlord's summoning is filed last.
            const int k = int(candidates.size()) - (skills ? 0 : 1);
            if (k <= 0) break;
            const int i = Random::oneToFromDraw(draw(), k);
            const std::string c = candidates[size_t(i - 1)];
            auto drop = [&] { candidates.erase(candidates.begin() + (i - 1)); };
            // An accepted name stays among the candidates, so the second round can hit it again.
            if (contains(offered, c)) {
                drop();
                continue;
            }
            if (skills) {
                const auto cut = c.find('_');
                if (cut == std::string::npos) {
                    log.line("error: in skill '" + c + "' no space");
                    break;
                }
                const int rank = int(toNumber(c.substr(cut + 1)).value_or(1));
                // A higher rank needs the one below it: "attack_3" is dropped unless "attack_2" is
                // owned. A suffix that is no number counts as rank 1.
                if (rank > 1 && !contains(owned, c.substr(0, cut + 1) + std::to_string(rank - 1))) {
                    drop();
                    continue;
                }
            }
            offered.push_back(c);
            break;
        }
    }
    return offered;
}

std::vector<std::string> skillGroups(const std::vector<std::string>& skills) {
    std::vector<std::string> groups;
    for (const auto& s : skills) {
        const auto cut = s.find('_');
        if (cut == std::string::npos) break;
        const std::string g = s.substr(0, cut + 1);
        if (!contains(groups, g)) groups.push_back(g);
    }
    return groups;
}

std::string padNeighbour(const std::vector<PadLink>& links, double kx, double ky,
                         const std::function<bool(const std::string&)>& isOpen) {
    const PadLink* best = nullptr;
    double bestDD = 0;
    for (const auto& l : links) {
        // Squared distance between the tips of the two vectors. For key (100, 0), a link at (80,
        // 60) gives 400 + 3600 = 4000 and can be chosen, while one at (0, 100) gives 20000 and is
        // refused. This presumes a key vector of length 100 too.
        const double dd = (kx - l.dx) * (kx - l.dx) + (ky - l.dy) * (ky - l.dy);
        // On a tie the earlier link stays. Openness is tested only on the final nearest, so a
        // locked one yields "" rather than the next best.
        if (!best || dd < bestDD) {
            best = &l;
            bestDD = dd;
        }
    }
    // 19600 = 20000 (1 - 0.02): only neighbours within about 89 degrees of the key.
    if (!best || bestDD >= 19600 || !isOpen(best->id)) return "";
    return best->id;
}

}  // namespace ch
