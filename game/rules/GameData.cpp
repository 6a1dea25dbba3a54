/*
 * Turns the game-data XML tree into sections, unit records and background numbers. Each lookup
 * scans children in document order and caches nothing, so a new root counts from the next call. A
 * missing node travels on as null through the chained lookups, which lets callers test once at the
 * end. A unit is found in two steps: its id selects a race section, then the section's children
 * are searched for the full id.
 */
#include "game/rules/GameData.h"

#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "game/rules/Helpers.h"

namespace ch {

// Blank text, trailing characters ("12abc") and values that are not finite ("inf", "1e999") all
// give nullopt.
std::optional<double> toNumber(const std::string& text) {
    // Most numbers in the data are a few plain digits: read at once, as strtod reads them.
    if (!text.empty() && text.size() <= 9) {
        int v = 0;
        bool digits = true;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                // A sign, point, blank or exponent is no failure yet; strtod below decides about
                // it.
                break;
            }
            v = v * 10 + (c - '0');
        }
        if (digits) return double(v);
    }
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    if (!*s) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end || !std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {
// An absent attribute and an unreadable one both become 0, so the caller cannot tell them apart.
double numberOr0(const XmlNode& n, const char* attr) {
    const std::string* v = n.properties.find(attr);
    return v ? toNumber(*v).value_or(0) : 0;
}
}  // namespace

XmlNodePtr GameData::get_xml_by_cname(const XmlNodePtr& node, const std::string& tag) {
    if (!node) return nullptr;
    for (const auto& c : node->child)
        if (c->name == tag) return c;
    return nullptr;
}

XmlNodePtr GameData::get_xml_by_attr(const XmlNodePtr& node, const std::string& attr,
                                     const std::string& value) {
    if (!node) return nullptr;
    for (const auto& c : node->child) {
        const std::string* v = c->properties.find(attr);
        // A child without the attribute is skipped, so even an empty value matches only an
        // attribute that is present.
        if (v && *v == value) return c;
    }
    return nullptr;
}

XmlNodePtr GameData::findSection(const std::string& tag, const std::string& type) const {
    if (!root_) return nullptr;
    for (const auto& c : root_->child) {
        if (c->name != tag) continue;
        const std::string* t = c->properties.find("type");
        if (t && *t == type) return c;
    }
    return nullptr;
}

XmlNodePtr GameData::get_missions_xml(const std::string& race) const {
    return findSection("missions", race);
}

XmlNodePtr GameData::getRaceXml(const std::string& type) const {
    return findSection("race", type);
}

XmlNodePtr GameData::getRacesXml(const std::string& unitId) const {
    // The length test also guards substr, which throws when the start lies beyond the end of the
    // text.
    if (!root_ || unitId.size() < 2) return nullptr;
    // Only one character is read, so an id such as "x25" belongs to race 2, and a section typed
    // "2" or "02" would match.
    auto digit = toNumber(unitId.substr(1, 1));
    if (!digit) return nullptr;
    for (const auto& c : root_->child) {
        if (c->name != "race") continue;
        const std::string* t = c->properties.find("type");
        if (!t) continue;
        auto n = toNumber(*t);
        if (n && *n == *digit) return c;
    }
    return nullptr;
}

std::optional<UnitRecord> GameData::getUnit(const std::string& unitId) const {
    XmlNodePtr race = getRacesXml(unitId);
    if (!race) return std::nullopt;
    for (const auto& c : race->child) {
        const std::string* r = c->properties.find("r");
        if (!r || *r != unitId) continue;
        UnitRecord u;
        u.nick = c->attr("name");
        u.id = *r;
        u.arrow = numberOr0(*c, "arrow");
        u.speed = numberOr0(*c, "speed");
        u.health = numberOr0(*c, "health");
        u.countCounterAttack = numberOr0(*c, "countCounterAttack");
        u.type = c->attr("type");
        // Damage stays text here: "3,5" becomes the two strings "3" and "5".
        u.damage = split(c->attr("damage"), ",");
        u.attack = numberOr0(*c, "attack");
        u.defense = numberOr0(*c, "defense");
        u.count = numberOr0(*c, "count");
        u.price = numberOr0(*c, "price");
        return u;
    }
    return std::nullopt;
}

int GameData::battleBackground(const std::string& race, const std::string& missionId) const {
    XmlNodePtr mission = get_xml_by_attr(get_missions_xml(race), "id", missionId);
    if (mission) {
        auto frame = toNumber(mission->attr("frame"));
        // The floor test turns away fractions such as 2.5, which the cast would cut to 2. Anything
        // refused here falls through to the log line and background 1.
        if (frame && *frame >= 1 && *frame <= 6 && std::floor(*frame) == *frame)
            return static_cast<int>(*frame);
    }
    log_.line("GameData: no background for mission " + missionId + " of race " + race + ", using 1");
    return 1;
}

}  // namespace ch
