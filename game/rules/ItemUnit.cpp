#include "game/rules/ItemUnit.h"

#include <charconv>
#include <string_view>

#include "engine/Log.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

namespace {

// Nick, set and sprite offsets (x for a stack facing left). No entry: the sprite stays put.
constexpr UnitArt UNIT_ART[] = {
    {"bat", "qz_bat", {{{"STAY", -2, -45}, {"RUN", -2, -45}, {"ATTACK", -45, -45}, {"DIE", 30, -45}}}, 4},
    {"overlord",
     "qz_boss",
     {{{"STAY", 0, -55},
       {"RUN", 0, -55},
       {"ATTACK", 0, -45},
       {"DIE", 0, -55},
       {"DAMAGE", 10, -55},
       {"SUMMONING", 0, -117}}},
     6},
    {"bull", "qz_bull", {{{"STAY", 0, -35}, {"RUN", 0, -35}, {"ATTACK", 10, -35}, {"DIE", 0, -35}}}, 4},
    {"cat", "qz_cat", {{{"STAY", 0, -45}, {"RUN", 0, -45}, {"ATTACK", -25, -58}, {"DIE", -10, -35}}}, 4},
    {"elephant",
     "qz_elephant",
     {{{"STAY", 0, -20}, {"ATTACK", -35, -15}, {"DIE", 0, -20}, {"TP", -4, -30}, {"TP2", -4, -30}}},
     5},
    {"gorrila", "qz_gorrila", {{{"STAY", 0, -35}, {"RUN", 0, -35}, {"ATTACK", -5, -37}, {"DIE", 0, -35}}}, 4},
    {"lion", "qz_lion", {}, 0},
    {"onhanger", "qz_minion", {}, 0},
    {"parrot", "qz_parrot", {{{"STAY", 0, -45}, {"RUN", 0, -45}, {"ATTACK", -30, -45}, {"DIE", 0, -45}}}, 4},
    {"pumpkin",
     "qz_pumpkin",
     {{{"STAY", 17, -38}, {"RUN", 14, -40}, {"ATTACK", -4, -37}, {"DIE", 26, -36}, {"DAMAGE", 13, -37}}},
     5},
    {"snake", "qz_snake", {{{"STAY", 0, -32}, {"RUN", 0, -32}, {"ATTACK", -13, -50}, {"DIE", 0, -32}}}, 4},
    {"treant", "qz_treant", {{{"STAY", 0, -35}, {"RUN", 5, -40}, {"ATTACK", 20, -45}, {"DIE", 0, -35}}}, 4},
    {"turtle", "qz_turtle", {{{"STAY", 0, -35}, {"RUN", 0, -35}, {"ATTACK", -12, -35}, {"DIE", 0, -35}}}, 4},
    {"venom", "qz_venom", {{{"STAY", 0, -37}, {"RUN", 0, -37}, {"ATTACK", 10, -37}, {"DIE", 10, -37}}}, 4},
};

}  // namespace

const SpriteOffset* UnitArt::offset(std::string_view anim) const {
    for (int i = 0; i < offsetCount; ++i)
        if (offsets[size_t(i)].anim == anim) return &offsets[size_t(i)];
    return nullptr;
}

const UnitArt* findUnitArt(std::string_view nick) {
    for (const UnitArt& a : UNIT_ART)
        if (a.nick == nick) return &a;
    return nullptr;
}

std::shared_ptr<ItemUnit> ItemUnit::create(const std::string& nick, ItemAnima& art, Log& log) {
    const UnitArt* entry = findUnitArt(nick);
    if (!entry) {
        log.line("ItemUnit: no animation set for nick " + nick);
        return nullptr;
    }
    AnimSet* set = art.ensureLoaded(std::string(entry->setId));
    return std::shared_ptr<ItemUnit>(new ItemUnit(*entry, set, log));
}

ItemUnit::ItemUnit(const UnitArt& art, AnimSet* set, Log& log) : art_(&art), unitData_(set), log_(log) {
    nick = std::string(art.nick);
    if (set && !set->sequences.empty()) {
        sprite.anim = AnimPlayer(set->sequences);
        sprite.height = set->table.frames.empty() ? 0 : set->table.frames.front().fullH();
    }
    // Lower edge 5 pixels below the stack's origin.
    sprite.x = 0;
    sprite.y = -(sprite.height / 2.0) + 5;
}

void ItemUnit::setAct(const std::string& name) {
    if (name == act_) return;
    if (!hasSprite()) {
        log_.line("ItemUnit refreshSet: sprite = nil, newAnima = " + name);
        // Still take the name: with nothing to play, a one-shot animation counts as ended at
        // once and the battle resolves it instead of waiting for ever.
        act_ = name;
        return;
    }
    act_ = name;
    if (const SpriteOffset* off = art_->offset(name)) {
        sprite.x = off->x * sprite.xScale;
        sprite.y = off->y;
    }
    if (sprite.anim.setSequence(name)) {
        sprite.anim.play();
    } else {
        // The sheet lacks it: a standing creature, already ended, until the next animation.
        if (!sprite.anim.showStill("STAY")) sprite.anim.pause();
    }
}

void ItemUnit::setDir(int dx, std::optional<int> dy) {
    if (dx > 0) {
        sprite.xScale = -1;
    } else if (dx <= -1) {
        sprite.xScale = 1;
    } else if (dy && *dy != 0) {
        // Straight up or down from an odd row lies half a column right, from an even row left.
        sprite.xScale = (yPos % 2 != 0) ? -1 : 1;
    }
}

void ItemUnit::setCount(int value) {
    count = value;
    tfCount = std::to_string(value);
}

void ItemUnit::setCount(const std::string& value) {
    int parsed = 0;
    const char* first = value.data();
    const char* last = first + value.size();
    if (!value.empty() && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, parsed);
    if (value.empty() || ec != std::errc() || end != last) {
        log_.line("ItemUnit setCount: not a count: " + value);
        return;
    }
    count = parsed;
    tfCount = value;
}

void ItemUnit::update() {
    if (!parent_) return;
    if (throwFrames > 0) {
        --throwFrames;
        if (throwFrames == 1 && act_ == "ATTACK"sv && (type == "archer"sv || type == "priest"sv))
            parent_->createWeaponArcher();
    }
    if (sprite.anim.isPlaying()) return;
    // A call-back may take the stack off the field; keep it alive until this step is done.
    const std::shared_ptr<ItemUnit> self = shared_from_this();
    if (act_ == "DIE"sv) {
        sprite.anim.pause();
        parent_->removeUnit(*this);
    } else if (act_ == "ATTACK"sv) {
        setAct("STAY");
        if (nick == "pumpkin"sv)
            parent_->castWaveOfDeath(*this);
        else
            parent_->callApplyAbility(*this);
    } else if (act_ == "HEAL"sv) {
        setAct("STAY");
        parent_->callApplyAbility(*this);
    } else if (act_ == "BORN"sv || act_ == "DAMAGE"sv) {
        setAct("STAY");
    }
}

}  // namespace ch
