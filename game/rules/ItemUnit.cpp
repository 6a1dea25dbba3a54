#include "game/rules/ItemUnit.h"

#include <charconv>
#include <string_view>

#include "engine/Log.h"

namespace ch {

using namespace std::literals;  // a string_view compares its length first

namespace {

// Nick, set and sprite offsets (x for a stack facing left). No entry: the sprite stays put.
constexpr UnitArt UNIT_ART[] = {
    {"bat", "qz_bat", {{{Anim::Stay, -2, -45}, {Anim::Run, -2, -45}, {Anim::Attack, -45, -45}, {Anim::Die, 30, -45}}}, 4},
    {"overlord",
     "qz_boss",
     {{{Anim::Stay, 0, -55},
       {Anim::Run, 0, -55},
       {Anim::Attack, 0, -45},
       {Anim::Die, 0, -55},
       {Anim::Damage, 10, -55},
       {Anim::Summoning, 0, -117}}},
     6},
    {"bull", "qz_bull", {{{Anim::Stay, 0, -35}, {Anim::Run, 0, -35}, {Anim::Attack, 10, -35}, {Anim::Die, 0, -35}}}, 4},
    {"cat", "qz_cat", {{{Anim::Stay, 0, -45}, {Anim::Run, 0, -45}, {Anim::Attack, -25, -58}, {Anim::Die, -10, -35}}}, 4},
    {"elephant",
     "qz_elephant",
     {{{Anim::Stay, 0, -20}, {Anim::Attack, -35, -15}, {Anim::Die, 0, -20}, {Anim::Tp, -4, -30}, {Anim::Tp2, -4, -30}}},
     5},
    {"gorrila", "qz_gorrila", {{{Anim::Stay, 0, -35}, {Anim::Run, 0, -35}, {Anim::Attack, -5, -37}, {Anim::Die, 0, -35}}}, 4},
    {"lion", "qz_lion", {}, 0},
    {"onhanger", "qz_minion", {}, 0},
    {"parrot", "qz_parrot", {{{Anim::Stay, 0, -45}, {Anim::Run, 0, -45}, {Anim::Attack, -30, -45}, {Anim::Die, 0, -45}}}, 4},
    {"pumpkin",
     "qz_pumpkin",
     {{{Anim::Stay, 17, -38}, {Anim::Run, 14, -40}, {Anim::Attack, -4, -37}, {Anim::Die, 26, -36}, {Anim::Damage, 13, -37}}},
     5},
    {"snake", "qz_snake", {{{Anim::Stay, 0, -32}, {Anim::Run, 0, -32}, {Anim::Attack, -13, -50}, {Anim::Die, 0, -32}}}, 4},
    {"treant", "qz_treant", {{{Anim::Stay, 0, -35}, {Anim::Run, 5, -40}, {Anim::Attack, 20, -45}, {Anim::Die, 0, -35}}}, 4},
    {"turtle", "qz_turtle", {{{Anim::Stay, 0, -35}, {Anim::Run, 0, -35}, {Anim::Attack, -12, -35}, {Anim::Die, 0, -35}}}, 4},
    {"venom", "qz_venom", {{{Anim::Stay, 0, -37}, {Anim::Run, 0, -37}, {Anim::Attack, 10, -37}, {Anim::Die, 10, -37}}}, 4},
};

}  // namespace

namespace {

constexpr const char* TYPE_NAMES[] = {"warrior", "archer", "mage", "priest", "fly", "teleport", "boss"};

}  // namespace

const char* unitTypeName(UnitType type) {
    return TYPE_NAMES[size_t(type)];
}

std::optional<UnitType> unitTypeFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(TYPE_NAMES); ++i)
        if (name == TYPE_NAMES[i]) return UnitType(i);
    return std::nullopt;
}

FieldBits hexGrow(FieldBits s) {
    // Rows 1, 3, ... (odd) touch x - 1 and x in the rows above and below, even rows x and x + 1.
    constexpr FieldBits ODD = {FieldBits::rowsMask(0, FieldBits::LOW_ROWS, 2),
                               FieldBits::rowsMask(1, MAP_H - FieldBits::LOW_ROWS, 2)};
    constexpr FieldBits EVEN = {FieldBits::rowsMask(1, FieldBits::LOW_ROWS, 2),
                                FieldBits::rowsMask(0, MAP_H - FieldBits::LOW_ROWS, 2)};
    constexpr int R = FieldBits::ROW;
    constexpr int SPLIT = FieldBits::LOW_ROWS * R;  // lo's bits in use
    const FieldBits odd = s & ODD, even = s & EVEN;
    const FieldBits across{odd.lo | (odd.lo >> 1) | even.lo | (even.lo << 1),
                           odd.hi | (odd.hi >> 1) | even.hi | (even.hi << 1)};
    FieldBits out{s.lo | (s.lo << 1) | (s.lo >> 1), s.hi | (s.hi << 1) | (s.hi >> 1)};
    // A row down, and a row up; lo's last row carries into hi's first and back.
    out.lo |= across.lo << R;
    out.hi |= (across.hi << R) | (across.lo >> (SPLIT - R));
    out.lo |= (across.lo >> R) | ((across.hi & ((uint64_t(1) << R) - 1)) << (SPLIT - R));
    out.hi |= across.hi >> R;
    return out & FieldBits::field();
}

const std::vector<HexCell>& MoveArea::list() const {
    if (built_) return list_;
    built_ = true;
    list_.clear();
    if (!set_) return list_;
    // Breadth first: a cell is queued once, when first reached and not blocked, so the order of
    // first queueing is the order of first visits. The start may lie off the field.
    auto blocked = [&](HexCell c) { return blocked_.has(c); };
    std::array<std::array<bool, MAP_H + 1>, MAP_W + 1> seen{};
    std::vector<std::pair<HexCell, int>> queue;
    list_.push_back(from_);
    if (from_.onField()) seen[size_t(from_.x)][size_t(from_.y)] = true;
    auto open = [&](HexCell c, int radius) {
        if (radius < 0) return;
        for (const HexCell& n : hexNeighbors(c, MAP_W, MAP_H)) {
            if (seen[size_t(n.x)][size_t(n.y)]) continue;
            seen[size_t(n.x)][size_t(n.y)] = true;
            if (!blocked(n)) queue.emplace_back(n, radius);
        }
    };
    if (radius_ > 0) open(from_, radius_ - 1);
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto [cell, radius] = queue[head];
        list_.push_back(cell);
        if (radius > 0) open(cell, radius - 1);
    }
    return list_;
}

const SpriteOffset* UnitArt::offset(Anim anim) const {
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
        sprite.anim = AnimPlayer(set->track());
        sprite.height = set->table.frames.empty() ? 0 : set->table.frames.front().fullH();
    }
    // Lower edge 5 pixels below the stack's origin.
    sprite.x = 0;
    sprite.y = -(sprite.height / 2.0) + 5;
}

void ItemUnit::setAct(Anim name) {
    if (name == act_) return;
    if (!hasSprite()) {
        log_.line(std::string("ItemUnit refreshSet: sprite = nil, newAnima = ") + animName(name));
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
        if (!sprite.anim.showStill(Anim::Stay)) sprite.anim.pause();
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
    countGiven_.clear();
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
    countGiven_ = value;
}

void ItemUnit::update() {
    if (!parent_) return;
    if (throwFrames > 0) {
        --throwFrames;
        if (throwFrames == 1 && act_ == Anim::Attack && (type == UnitType::Archer || type == UnitType::Priest))
            parent_->createWeaponArcher();
    }
    if (sprite.anim.isPlaying()) return;
    // A call-back may take the stack off the field; keep it alive until this step is done.
    const std::shared_ptr<ItemUnit> self = shared_from_this();
    if (act_ == Anim::Die) {
        sprite.anim.pause();
        parent_->removeUnit(*this);
    } else if (act_ == Anim::Attack) {
        setAct(Anim::Stay);
        if (nick == "pumpkin"sv)
            parent_->castWaveOfDeath(*this);
        else
            parent_->callApplyAbility(*this);
    } else if (act_ == Anim::Heal) {
        setAct(Anim::Stay);
        parent_->callApplyAbility(*this);
    } else if (act_ == Anim::Born || act_ == Anim::Damage) {
        setAct(Anim::Stay);
    }
}

}  // namespace ch
