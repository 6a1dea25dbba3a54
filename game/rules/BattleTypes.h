#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/HexCell.h"
#include "game/rules/HexaGrid.h"
#include "game/rules/ItemUnit.h"
#include "game/rules/Records.h"

namespace ch {

// ---- the battle's constants
inline constexpr int MAX_TURN = 1200;                // ms from the end of an action to the hand-over
inline constexpr int MAX_TURN_COMPUTER_DUEL = 2000;  // the same in a network game against the computer
inline constexpr int TIME_TURN_UNIT = 60000;         // ms a network player has for one stack

// Frames of a cell sprite.
enum HexFrame { HEX_EMPTY = 1, HEX_MOVE = 2, HEX_BUSY = 3, HEX_TARGET = 4, HEX_MAGIC = 5, HEX_CUR = 6 };

// Grid values. A stack and an obstacle block alike, so the grid cannot tell them apart.
inline constexpr int CELL_EMPTY = 1;
inline constexpr int CELL_BUSY = 11;
inline constexpr int CELL_BUSY_DECOR = 11;
inline constexpr int CELL_BODY_WIDTH = 72;
inline constexpr int CELL_BODY_HEIGHT = 24;
inline constexpr int CELL_END_HEIGHT = 11;

// Frames of the desktop cursor.
enum CursorFrame { CURSOR_SWORD = 1, CURSOR_MAGIC = 2, CURSOR_ARROW = 3, CURSOR_MOVE = 4, CURSOR_BLOCK = 5 };

inline constexpr double WALK_PIXELS = 4;      // a walker's or flier's step per frame, whatever its speed
inline constexpr double ARRIVE_PIXELS = 5;    // snapped onto a cell's centre when this close
inline constexpr double WEAPON_PIXELS = 30;   // a thrown weapon's flight per frame
inline constexpr int PAUSE_DELAY_FRAMES = 5;  // field input ignored after a window closes
inline constexpr int MINIONS_BASE = 15;

enum class BattleKind { Campaign, Hotseat, Survival, NetworkHuman, NetworkComputer };

// The hero of one side in hot-seat and network battles.
struct BattleHero {
    double manaMax = 0;
    double mana = 0;  // never refilled during the battle
    bool ally = false;
    int magicRound = 0;  // rounds its spells last
    bool castRound = false;
};

// The campaign hero's numbers the rules read (skill values and the hero's own points).
struct HeroNumbers {
    double userAttack = 0;
    double userDefense = 0;
    double userMagic = 0;
    double manaMax = 0;
    int skillAttack = 0;  // getSkillValue("attack")
    int skillArmor = 0;   // getSkillValue("armor")
    int skillHealth = 0;  // getSkillValue("health"), per cent
    int skillMagic = 0;   // getSkillValue("magic")
};

// Everything a battle reads when it is set up: the hand-over state of the hub, already resolved.
struct BattleSetup {
    BattleKind kind = BattleKind::Campaign;
    int missionNumber = 0;  // 0: the tutorial battle (only a campaign battle sets it)
    std::string race = "1";
    int background = 1;              // 1..6
    bool optionsAi = true;           // the computer plays the right side in campaign and survival battles
    bool computerBothSides = false;  // computer against computer (the arena): it plays the left too
    bool immortality = false;
    bool desktop = false;  // the "windows" build: the mouse's rules of teleporting
    int optionsDiff = 1;
    std::vector<ArmyPair> arLevels;
    HeroNumbers hero;
    double plagueValue = 0;  // the "plague" spell's value in the game data
    // Every spell's value in the game data ("value" of its "magic" child), by name.
    std::map<std::string, double> spellValues;
    // The in-battle tutorials already shown with this profile: crystals, defending, the spell book.
    bool tutor3Shown = false;
    bool tutor6Shown = false;
    bool tutor8Shown = false;
    // Network battles: this device's side, "l" from column 1 or "r" from column 11.
    std::string side = "l";
    // Test-only: the computer makes this device's choices in a network battle against a person.
    bool autoplay = false;
    // A fresh record of a unit type (summoned minions, the surviving army); nullopt when unknown.
    std::function<std::optional<UnitRecord>(const std::string& id)> getUnit;
};

// The hero's spells, read once from the spell book's names ("bolt", "wave_of_death", ...).
enum class Spell : uint8_t {
    Acceleration, Deceleration, Shield, Blessing, Counterblow, Curse, Rust, Blindness,
    Healing, Resurrection, Bolt, Fireball, WaveOfDeath, Plague,
    Minions,  // "onhanger_": the overlord's minions called onto a free cell
};
inline constexpr size_t SPELL_COUNT = 15;
// The book's and the effects' name of a spell.
const char* spellName(Spell spell);
std::optional<Spell> spellFromName(std::string_view name);

// A decor picture standing on a field cell and blocking it.
struct Obstacle {
    HexCell cell;
    int frame = 0;  // atlas frame "decor_" + frame
};

// A pick-up lying on a field cell: "Red" raises attack, "Blue" defense, by 2 for the battle.
enum class CrystalColor : uint8_t { Red, Blue };
// "Red" or "Blue", as the pictures are named.
inline const char* crystalColorName(CrystalColor c) {
    return c == CrystalColor::Red ? "Red" : "Blue";
}
struct Crystal {
    HexCell cell;
    CrystalColor color = CrystalColor::Red;
};

// A border picture around the field; it has a place but no cell of the field and blocks nothing.
struct BorderDecor {
    HexCell cell;  // may lie off the field (columns 0 and 12, rows 0 and 11)
    int frame = 0;
};

// The thrown weapon of a shooter, a picture only: the blow lands when the shooter's animation ends.
struct Weapon {
    std::string picture;
    double x = 0, y = 0;
    double targetX = 0, targetY = 0;
    double rotation = 0;
    bool mirrored = false;
    bool visible = false;
};

// One frame of a thrown weapon's flight toward its target; false on the frame it lands (it has
// moved all the same).
bool flyWeapon(Weapon& weapon);

// Creatures of one unit on one side, all its stacks summed.
struct TallyEntry {
    std::string id;
    std::string nick;
    int count = 0;
    friend bool operator==(const TallyEntry&, const TallyEntry&) = default;
};
using ArmyTally = std::map<std::string, TallyEntry>;

// What the end of a battle hands to the result window and the profile.
struct BattleResult {
    bool win = false;
    std::string reason;                 // "q": the network opponent left
    std::vector<TallyEntry> ownLosses;  // one entry per unit id of the start tally
    std::vector<TallyEntry> enemyLosses;
    std::vector<UnitRecord> survivors;  // the player's stacks still standing, with their counts
    int64_t timeGame = 0;               // ms the battle lasted
};

class BattleState;
struct BattleOrder;

// What the rules ask of the world around them: pictures, sounds, texts, the profile's counters,
// the computer opponent. Every call has a harmless default so the rules run with nothing attached.
class BattleHooks {
  public:
    virtual ~BattleHooks() = default;
    // False when nothing shows or plays what the hooks are told (a battle without a window): the
    // rules then make no texts for floating numbers and blows' sounds.
    virtual bool presents() const { return true; }
    virtual std::string text(const std::string& key) { return key; }  // get_txt
    virtual void playSound(const std::string& /*name*/, int /*delayMs*/) {}
    virtual void showEffect(const std::string& /*name*/, ItemUnit& /*on*/) {}
    // An effect on a point of the field rather than on a stack (the fireball's cell).
    virtual void showEffectAt(const std::string& /*name*/, FieldPoint /*at*/) {}
    // A spell took effect and its price was paid: the magic button dims. Outside a hot-seat
    // battle the price comes off the profile's mana.
    virtual void spellCast(const std::string& /*spell*/, double /*cost*/) {}
    virtual void showFloatingNumber(ItemUnit& /*on*/, const std::string& /*text*/, Tint /*colour*/) {}
    // Global counters of the profile: "dmg_ally", "dmg_enemy_physic", "dmg_magic".
    virtual void addCounter(const std::string& /*key*/, double /*amount*/) {}
    virtual void unitSeen(const std::string& /*id*/) {}
    virtual void roundBanner(int /*round*/) {}
    // A tutorial is due ("tutor_3", "tutor_6": a window holding the pause; "tutor_8": the arrow
    // at the magic button). The flag goes into the profile so it shows once.
    virtual void tutorialShown(const std::string& /*flag*/) {}
    // The current stack is the computer's: decide (it acts through the state's orders).
    virtual void computerTurn(BattleState& /*battle*/) {}
    // An order was carried out for a stack of the left side or the right; a record keeps it.
    virtual void orderApplied(BattleState& /*battle*/, const BattleOrder& /*order*/, bool /*left*/) {}
    virtual void stackAdded(ItemUnit& /*unit*/) {}
    virtual void stackRemoved(ItemUnit& /*unit*/) {}
    virtual void crystalTaken(const Crystal& /*crystal*/, ItemUnit& /*by*/) {}
    virtual void battleEnded(const BattleResult& /*result*/) {}
};

// ---- tallies and losses
// Sums counts by unit id; an entry keeps the nick of the first record of its id.
ArmyTally joinArmy(const std::vector<UnitRecord>& list);
// Losses per unit id of the start tally: start less end, or all of it when the id is gone.
std::vector<TallyEntry> getArmy(const ArmyTally& start, const ArmyTally& end);

// The mission's record after a battle: the best difficulty stays; a first record takes the
// difficulty played. firstWin tells the caller the mission had never been won (the overlord's
// mana grows then).
struct MissionOutcome {
    MissionRecord record;
    bool firstWin = false;
};
MissionOutcome missionOutcome(const MissionRecord& stored, int optionsDiff, bool win);

// Achievement ids earned by the profile's global counters at the end of a battle.
std::vector<int> battleAchievements(double dmgAlly, double dmgEnemyPhysic, double dmgMagic, double spentMana);

// ---- the combat formulas
// One blow's roll before modifiers: (ceil(min) + round(r x (max - min))) x creatures, r in [0, 1).
double combatRoll(double minimum, double maximum, double r, int count);
// An attack advantage adds 5 % a point up to +300 %, a defense advantage takes 2.5 % a point up
// to -70 %; the part added or taken is rounded half up.
double combatModified(double damage, double attack, double defense);

// Decor frame of an index 1..60 (obstacles 1..30, border pictures 31..60); 0 out of range.
int decorFrame(int index);

}  // namespace ch
