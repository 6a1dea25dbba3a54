/*
 * Turns a battle's result into gold, experience and an artifact, and books them in the hero's
 * profile. payWin notes level and experience before it pays anything and returns them in a ledger.
 * payExperience needs that ledger, since the start level in it decides whether experience is due,
 * and takeBack undoes the numbers from it. LevelBar plays the gain on its own copy of the level
 * and never touches the profile.
 */
#include "game/battle/BattleAwards.h"

#include <algorithm>
#include <cmath>

#include "game/rules/GameData.h"
#include "game/rules/Helpers.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"

namespace ch {

GoldRates goldRatesFrom(const GameData& data) {
    GoldRates r;
    const XmlNodePtr gold = GameData::get_xml_by_cname(data.root(), "gold");
    // Without the element the rates stay 0; an attribute that gives no number also counts as 0.
    if (!gold) return r;
    r.addGoldFirst = toNumber(gold->attr("addGoldFirst")).value_or(0);
    r.addGoldSecond = toNumber(gold->attr("addGoldSecond")).value_or(0);
    r.addMission = toNumber(gold->attr("addMission")).value_or(0);
    return r;
}

long long levelThreshold(int level) {
    if (level <= 1) return 0;
    // Widened before multiplying, so a high level can't overflow int. Level 2 starts at 250, level
    // 3 at 750, level 4 at 1500.
    const long long l = level;
    return l * (l - 1) / 2 * 250;  // l(l - 1) is even: no rounding
}

long long goldForWin(const GoldRates& rates, int mission, bool firstWin, const std::string& race,
                     int goldSkill) {
    if (mission <= 0) return 0;
    double base = firstWin ? rates.addGoldFirst + rates.addMission * mission
                           : rates.addGoldSecond + rates.addGoldSecond * mission;
    if (race == "1") base += rates.addGoldSecond;
    // The race bonus is already in base, so the skill raises it too: a base of 180 with skill 7
    // gives 192.6, paid as 193.
    return static_cast<long long>(std::ceil(base + base * goldSkill / 100.0));
}

std::optional<ArtifactAward> artifactFor(const std::string& race, int mission) {
    struct Row {
        const char* race;
        int mission;
        const char* flag;
        const char* picture;
    };
    static constexpr Row rows[] = {
        {"1", 6, "artifact3", "artifact1_3"},  {"1", 8, "artifact1", "artifact1_1"},
        {"1", 13, "artifact2", "artifact1_2"}, {"2", 6, "artifact1", "artifact2_1"},
        {"2", 9, "artifact3", "artifact2_3"},  {"2", 12, "artifact2", "artifact2_2"},
    };
    for (const Row& r : rows)
        if (race == r.race && mission == r.mission) return ArtifactAward{r.flag, r.picture};
    return std::nullopt;
}

long long experienceFor(const std::vector<TallyEntry>& enemyLosses,
                        const std::function<double(const std::string& id)>& healthOf, int startLevel,
                        int educationSkill) {
    if (startLevel >= Main::MAX_LEVEL) return 0;
    double sum = 0;
    for (const TallyEntry& e : enemyLosses)
        if (e.count > 0) sum += (healthOf ? healthOf(e.id) : 0) * e.count;
    // Rounded down before and after the skill: a sum of 19.5 with skill 10 becomes 19, then 20.9,
    // then 20.
    const double gain = std::floor(sum);
    return static_cast<long long>(std::floor(gain + gain * educationSkill / 100.0));
}

// ---------------------------------------------------------------- the level bar

LevelBar::LevelBar(int level, long long startExp, long long exp)
    : level_(std::clamp(level, 1, Main::MAX_LEVEL)), startExp_(startExp), exp_(exp) {
    refresh();
}

void LevelBar::refresh() {
    lower_ = levelThreshold(level_);
    // No next threshold exists here; returning early also avoids dividing by a span of 0.
    if (level_ >= Main::MAX_LEVEL) {
        upper_ = lower_;
        fill_ = target_ = 1;
        return;
    }
    upper_ = levelThreshold(level_ + 1);
    const double span = double(upper_ - lower_);
    // Level 2 runs from 250 to 750, so 300 starts the bar at 0.1. If the battle brought 800, the
    // bar fills, and level 3 then starts at 0.01, because 300 lies below its threshold.
    const double start = double(startExp_ - lower_) / span;
    fill_ = start > 0 ? std::min(1.0, start) : 0.01;
    // The bar shows the way through this level, from its threshold to the next one, as its start
    // does: a target over the whole way would leave the bar further on than the next window starts
    // it for the same experience.
    target_ = exp_ > upper_ ? 1.0 : std::max(0.01, double(exp_ - lower_) / span);
    fill_ = std::min(fill_, target_);
}

bool LevelBar::step() {
    if (done_) return false;
    if (fill_ < target_) fill_ = std::min(target_, fill_ + GROWTH);
    if (fill_ < target_) return false;
    // One call raises one level at most, and refresh() sets the bar for the next. Experience equal
    // to upper_ fills the bar but ends here without a level.
    if (exp_ > upper_ && level_ < Main::MAX_LEVEL) {
        ++level_;
        ++gained_;
        refresh();
        return true;
    }
    done_ = true;
    return false;
}

std::string LevelBar::expText() const {
    // At the highest level upper_ is that level's own threshold, so experience beyond it isn't
    // shown.
    const long long shown = level_ >= Main::MAX_LEVEL ? upper_ : exp_;
    return std::to_string(shown) + "/" + std::to_string(upper_);
}

// ---------------------------------------------------------------- the profile's side

AwardLedger payWin(Profile& profile, const GoldRates& rates, int mission, const std::string& race) {
    AwardLedger l;
    l.startLevel = int(profile.login_obj_get_item_count("level"));
    l.startExp = static_cast<long long>(profile.login_obj_get_item_count("exp"));
    // The ledger already holds the start values, which payExperience and takeBack need even when
    // no gold is due.
    if (mission <= 0) return l;
    const MissionRecord stored = profile.login_obj_get_lvl(std::to_string(mission));
    // A record with no win stored counts as not yet won.
    l.firstWin = !(stored.win && *stored.win);
    l.goldPaid = goldForWin(rates, mission, l.firstWin, race, profile.getSkillValue("gold"));
    profile.login_obj_add_item_ex("money", double(l.goldPaid));
    // The ledger names an artifact only if the hero lacked its flag until now.
    if (auto art = artifactFor(race, mission); art && !profile.getHeroFlag(art->flag)) {
        profile.setHeroFlag(art->flag, true);
        l.artifact = art;
    }
    return l;
}

long long payExperience(Profile& profile, AwardLedger& ledger, const std::vector<TallyEntry>& enemyLosses,
                        const std::function<double(const std::string& id)>& healthOf) {
    ledger.expGained =
        experienceFor(enemyLosses, healthOf, ledger.startLevel, profile.getSkillValue("education"));
    if (ledger.expGained > 0) profile.login_obj_add_item_ex("exp", double(ledger.expGained));
    return ledger.expGained;
}

void takeBack(Profile& profile, const AwardLedger& ledger) {
    // Gold is subtracted, so other changes to the money survive; experience and level are set
    // outright to their start values.
    if (ledger.goldPaid) profile.login_obj_add_item_ex("money", -double(ledger.goldPaid));
    profile.login_obj_set_item_count("exp", double(ledger.startExp));
    profile.login_obj_set_item_count("level", double(ledger.startLevel));
}

std::string ratingText(const std::string& nick, const std::string& oldRating, const std::string& newRating) {
    if (nick == "guest") return "1600";
    const std::optional<double> now = toNumber(newRating);
    if (!now) return newRating;
    const long long n = static_cast<long long>(std::llround(*now));
    // An unreadable old rating counts as equal to the new one, which shows as "(+0)".
    const long long old = static_cast<long long>(std::llround(toNumber(oldRating).value_or(*now)));
    const long long d = n > old ? n - old : old - n;
    return std::to_string(n) + (n < old ? " (-" : " (+") + std::to_string(d) + ")";
}

}  // namespace ch
