#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/rules/HexCell.h"
#include "game/rules/ItemAnima.h"

namespace ch {

class ItemUnit;
class Log;

// What a stack calls back into the battle scene when its animations say an action is due.
class UnitScene {
  public:
    virtual ~UnitScene() = default;
    virtual void createWeaponArcher() = 0;              // the thrown weapon leaves the hand
    virtual void removeUnit(ItemUnit& unit) = 0;        // its fall has ended
    virtual void callApplyAbility(ItemUnit& unit) = 0;  // its strike or heal lands
    virtual void castWaveOfDeath(ItemUnit& unit) = 0;   // the pumpkin's strike lands on every foe
};

// A multiplier of the picture's colours; 1 leaves it as drawn.
struct Tint {
    double r = 1, g = 1, b = 1;
    friend bool operator==(const Tint&, const Tint&) = default;
};
inline constexpr Tint TINT_NONE{1, 1, 1};
// Same-race enemy stacks are greyed so the two armies stay apart: lighter against the computer,
// darker against a human opponent.
inline constexpr Tint TINT_GREY{200 / 255.0, 200 / 255.0, 200 / 255.0};
inline constexpr Tint TINT_GREY_DUEL{175 / 255.0, 175 / 255.0, 175 / 255.0};

// What a stack does in battle, read once from its record's type ("warrior", "archer", ...).
enum class UnitType : uint8_t { Warrior, Archer, Mage, Priest, Fly, Teleport, Boss };
// The record's name of a type.
const char* unitTypeName(UnitType type);
// The type of a record's name; nullopt for a name that is none of them.
std::optional<UnitType> unitTypeFromName(std::string_view name);
// Shoots (and heals, a priest): archers, mages and priests.
constexpr bool isShooter(UnitType t) {
    return t == UnitType::Archer || t == UnitType::Mage || t == UnitType::Priest;
}
// Passes over stacks and obstacles: fliers and teleporters.
constexpr bool passesOver(UnitType t) {
    return t == UnitType::Fly || t == UnitType::Teleport;
}

// One creature's blow, least and most, as whole numbers.
struct DamageRange {
    int min = 0;
    int max = 0;
    friend bool operator==(const DamageRange&, const DamageRange&) = default;
};

// Where a nick's sprite stands for an animation, for a stack facing left.
struct SpriteOffset {
    Anim anim;
    int x;
    int y;
};

// A nick's animation set and its sprite offsets; the only nicks a stack can be made of.
struct UnitArt {
    std::string_view nick;
    std::string_view setId;
    std::array<SpriteOffset, 6> offsets;
    int offsetCount;
    const SpriteOffset* offset(Anim anim) const;
};
const UnitArt* findUnitArt(std::string_view nick);

// A set of field cells as bits, twelve a row: cell (x, y) is bit x - 1 of row y, rows 1..5 in lo
// and 6..9 in hi. The twelfth bit of a row stays clear, so a shift along the rows spills nothing
// into the next row that the field's mask does not take off again.
struct FieldBits {
    static constexpr int ROW = 12;
    static constexpr int LOW_ROWS = 5;
    uint64_t lo = 0;
    uint64_t hi = 0;

    static constexpr uint64_t rowsMask(int first, int count, int step = 1) {
        uint64_t m = 0;
        for (int r = first; r < count; r += step) m |= uint64_t((1u << MAP_W) - 1) << (r * ROW);
        return m;
    }
    static constexpr FieldBits field() { return {rowsMask(0, LOW_ROWS), rowsMask(0, MAP_H - LOW_ROWS)}; }

    bool has(HexCell c) const {
        const int r = c.y - 1;
        return r < LOW_ROWS ? (lo >> (r * ROW + c.x - 1)) & 1u : (hi >> ((r - LOW_ROWS) * ROW + c.x - 1)) & 1u;
    }
    // Off the field: nothing changes.
    void set(HexCell c) {
        if (!c.onField()) return;
        const int r = c.y - 1;
        if (r < LOW_ROWS)
            lo |= uint64_t(1) << (r * ROW + c.x - 1);
        else
            hi |= uint64_t(1) << ((r - LOW_ROWS) * ROW + c.x - 1);
    }
    bool any() const { return (lo | hi) != 0; }
    friend constexpr FieldBits operator|(FieldBits a, FieldBits b) { return {a.lo | b.lo, a.hi | b.hi}; }
    friend constexpr FieldBits operator&(FieldBits a, FieldBits b) { return {a.lo & b.lo, a.hi & b.hi}; }
    friend constexpr FieldBits operator~(FieldBits a) { return {~a.lo, ~a.hi}; }
    friend constexpr bool operator==(FieldBits a, FieldBits b) = default;
};

// The field cells beside any cell of a set, the set's own included.
FieldBits hexGrow(FieldBits cells);

// The move area: the cells a stack can reach this turn, its own first, then ring by ring, each
// cell's neighbours in the fixed order. The flood keeps only where it started, how far it went and
// which cells blocked it; the list is made the first time someone reads it (the computer never
// does), so a turn costs no list it doesn't need.
class MoveArea {
  public:
    using value_type = HexCell;
    using const_iterator = const HexCell*;
    using iterator = const HexCell*;

    void assign(HexCell from, int radius, const FieldBits& blocked) {
        from_ = from;
        radius_ = radius;
        blocked_ = blocked;
        set_ = true;
        built_ = false;
    }
    const HexCell* begin() const { return list().data(); }
    const HexCell* end() const { return list().data() + list().size(); }
    size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    const HexCell& operator[](size_t i) const { return list()[i]; }
    friend bool operator==(const MoveArea& a, const std::vector<HexCell>& b) { return a.list() == b; }

  private:
    const std::vector<HexCell>& list() const;
    HexCell from_;
    int radius_ = 0;
    FieldBits blocked_{};
    bool set_ = false;
    mutable bool built_ = false;
    mutable std::vector<HexCell> list_;
};

// Badge pictures by frame: plain, a friendly spell lies on it, a hostile one.
enum BadgeFrame { BADGE_PLAIN = 1, BADGE_FRIEND = 2, BADGE_FOE = 3 };

// The stack's picture as the rules see it: the animation player, where the sprite stands within
// the stack, its mirroring and tint. The display only copies these.
struct UnitSprite {
    AnimPlayer anim;
    double x = 0;
    double y = 0;
    double xScale = 1;  // 1 faces left as drawn, -1 faces right
    Tint tint = TINT_NONE;
    int height = 0;  // untrimmed frame height of the sheet
};

// One stack of creatures on the field: the record every battle rule reads and writes, and the
// rules of its animations. No display objects: ItemUnitView mirrors it on screen.
class ItemUnit : public std::enable_shared_from_this<ItemUnit> {
  public:
    // What the battle's loops over its stacks read of each (the frame loop every frame, a
    // selection, a blow, a hand-over), first and together, so such a loop touches two of each
    // stack's cache lines: the count, the cell, the flags, the call-back fields and the place on
    // the field, then the turn order's speed and the sprite's clock fields.
    int count = 0;
    int throwFrames = 0;  // frames until the thrown weapon flies
    int xPos = 0, yPos = 0;
    bool dead = false;

  private:
    Anim act_ = Anim::None;

  public:
    UnitType type = UnitType::Warrior;
    bool ally = false;
    bool went = false;
    bool blind = false;

  private:
    UnitScene* parent_ = nullptr;

  public:
    double x = 0, y = 0;  // display position: its cell's centre, moved while walking
    double depth = 0;     // drawing order, smallest first
    double speed = 0;
    UnitSprite sprite;

    // Null (and a log line) for a nick without an animation set. Loads the set when needed.
    static std::shared_ptr<ItemUnit> create(const std::string& nick, ItemAnima& art, Log& log);

    // The record. Names follow the battle rules that write them.
    std::string nick;
    std::string id;  // "r1_1".."r2_6", "r3_1", "r3_2"
    std::variant<std::monostate, int, std::string> multID;  // online: own slot number, or the peer's text
    int idTurn = 0;
    int countMax = 0;
    int health = 0;
    int healthMax = 0;
    double attack = 0;
    double defense = 0;
    DamageRange damage;
    int arrow = 0;
    int countCounterAttack = 0;
    int maxCounterAttack = 0;
    bool actAttack = false;
    bool shoot = false;
    bool findArcher = false;
    MoveArea arPath;  // the move area: cells it can reach this turn, its own included
    int magicRound = 0;
    bool plague = false;
    double crAttack = 0;
    double crDefense = 0;
    int countSummoning = 3;
    int icoCount = BADGE_PLAIN;

    Anim act() const { return act_; }
    // Its cell's name ("3_7"), for the messages of a duel and the logs.
    std::string cellID() const { return HexCell{xPos, yPos}.id(); }
    // The badge's text: the count, or the text a duel's message gave it.
    std::string countText() const { return countGiven_.empty() ? std::to_string(count) : countGiven_; }
    AnimSet* unitData() const { return unitData_; }
    const UnitArt& art() const { return *art_; }
    bool hasSprite() const { return sprite.anim.hasSequences(); }
    bool facingRight() const { return sprite.xScale < 0; }

    // Receiver of the call-backs; a stack without one does nothing in update().
    void setParent(UnitScene* scene) { parent_ = scene; }
    UnitScene* parent() const { return parent_; }

    // Shows an animation; asking for the one already shown changes nothing.
    void setAct(Anim anim);
    // The same by the sheet's name, as the kit and the tools give it.
    void setAct(std::string_view name) { setAct(animFromName(name)); }
    // Turns for a step or strike of dx columns and dy rows.
    void setDir(int dx, std::optional<int> dy = std::nullopt);
    void setCount(int value);
    // Text as the network carries it; text that is not a whole number is logged and ignored.
    void setCount(const std::string& value);
    // Plays the sprite on by ms. A battle's stacks play on its sprite clock instead (the battle
    // puts them on it when it makes them), so its frame loop walks no stack to move sprites.
    void animate(int64_t ms) { sprite.anim.advance(ms); }
    // The per-frame step: the thrown weapon's countdown and the end of one-shot animations.
    void update();
    void pauseSprite() { sprite.anim.pause(); }
    // Resumes only the stack's own animation: the standing picture shown for one its sheet lacks
    // must not start looping, or that animation would never end.
    void playSprite() {
        if (sprite.anim.kind() == act_ && act_ != Anim::None) sprite.anim.play();
    }

  private:
    ItemUnit(const UnitArt& art, AnimSet* set, Log& log);

    const UnitArt* art_;
    AnimSet* unitData_;
    Log& log_;
    std::string countGiven_;  // set only by a count from a message
};

}  // namespace ch
