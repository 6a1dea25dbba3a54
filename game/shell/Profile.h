#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/rules/Records.h"

namespace ch {

// The hub's hand-over state that the profile reads. Main owns every value; the profile only looks.
struct ProfileState {
    const std::string& race;      // current hero: "1", "2" or "3"
    const std::string& saveName;  // options_save_fname
    const bool& hotseat;          // options_hotseat
    const bool& survival;         // options_survival
    const bool& multiplayer;      // options_multiplayer
};

// The achievement registry's live unlock list as the profile reaches it. Either may be empty
// (no registry yet): then saving leaves the stored list alone and loading adopts nothing.
struct UnlockListLink {
    std::function<std::vector<int>()> get;      // getAchievments
    std::function<void(std::vector<int>)> set;  // setAchievments (pads to the registered count)
};

class GameData;

// The ids of a race's missions section in document order; nullopt when the data has no section.
using MissionIdsFn = std::function<std::optional<std::vector<std::string>>(const std::string& race)>;
// The missions sections of the game data as the counters read them (the data must outlive it).
MissionIdsFn missionIdsFrom(const GameData& data);

// How a profile file read went.
struct ProfileRead {
    enum Status { Missing, Empty, Unreadable, Ok } status = Missing;
    std::string text;   // the file's content when Ok
    std::string error;  // why, when Unreadable
};

// The player profile (login_obj) and its files. One hero per race under "1", "2", "3" plus
// profile-wide counters and flags, kept as JSON so members this build doesn't know survive a
// load and a save. Everything that reads a file checks it: a bad member is dropped, never trusted.
class Profile {
  public:
    Profile(Files& files, Log& log, ProfileState state, MissionIdsFn missionIds = {},
            UnlockListLink unlocks = {});

    // ---- the record itself
    nlohmann::json& login_obj() { return obj_; }
    const nlohmann::json& login_obj() const { return obj_; }
    // Replaces the whole record; anything but an object becomes an empty profile.
    void setLoginObj(nlohmann::json record);
    // The current hero, or nullptr when the race has none.
    nlohmann::json* hero();
    const nlohmann::json* hero() const;

    // ---- files (documents folder)
    // Saves are written in the background (Files::writeDocLater): true means the save is on its
    // way; a write that then fails logs its lines when the engine next reports. Reads of a
    // profile file wait for the saves before them. done, when given, hears on a later frame
    // whether the save reached the disk (at once when it could not even be queued); a save that
    // writes nothing in the current mode never calls it.
    using SaveDone = std::function<void(bool written)>;
    void saveData(SaveDone done = {});
    bool saveFile(const std::string& name);  // record = login_obj
    bool saveFile(const std::string& name, SaveDone done);
    bool saveFile(const std::string& name, const nlohmann::json& record);
    void loadData();
    std::optional<std::string> loadFile(const std::string& name);
    // Choosing a save slot: the slot's profile becomes login_obj (an empty one when the file is
    // missing or empty) and its unlock list goes to the registry. A damaged file is kept aside.
    void loadSlot(const std::string& name);
    ProfileRead readProfileFile(const std::string& name) const;
    // Parses and checks a profile's text; nullopt when it isn't a JSON object. *dropped gets one
    // line per member that could not be trusted and was left out.
    static std::optional<nlohmann::json> decodeProfile(const std::string& text,
                                                       std::vector<std::string>* dropped = nullptr);
    static constexpr size_t kMaxFileBytes = 2u << 20;  // a real profile is a few kilobytes
    // Damaged copies kept beside a profile ("user01.corrupt", "user01.corrupt2", ...); past
    // them a damaged profile is left as it is rather than a copy written over.
    static constexpr int kMaxDamagedCopies = 999;

    // ---- counters of the current hero
    double login_obj_get_item_count(const std::string& key) const;
    void login_obj_add_item_ex(const std::string& key, std::optional<double> n);
    void login_obj_set_item_count(const std::string& key, std::optional<double> n);
    double login_obj_get_global_item_count(const std::string& key) const;
    void login_obj_add_global_item_ex(const std::string& key, std::optional<double> n);

    // ---- lists of the current hero; getters give an empty list (not stored) when absent
    const nlohmann::json& login_obj_get_army() const;  // keyed by cell ({"1":..,"3":..}) or a list
    void login_obj_set_army(nlohmann::json army);
    const nlohmann::json& login_obj_get_stock() const;
    void login_obj_set_stock(nlohmann::json stock);
    std::vector<std::string> login_obj_get_magic() const;
    void login_obj_set_magic(const std::vector<std::string>& magic);
    std::vector<std::string> login_obj_get_skills() const;
    void login_obj_set_skills(const std::vector<std::string>& skills);
    // The hero's unit-unlock map, created (with the hero) when absent. The reference is the
    // profile's own map and stays valid until the record is replaced.
    nlohmann::json& login_obj_get_units();
    MissionRecord login_obj_get_lvl(const std::string& id);
    void login_obj_add_lvl(const std::string& id, const MissionRecord& record);

    // ---- flags and texts (true only for a stored true)
    bool getFlag(const std::string& key) const;
    void setFlag(const std::string& key, bool value);
    bool getHeroFlag(const std::string& key) const;
    void setHeroFlag(const std::string& key, bool value);

    // ---- counters over the game data
    std::optional<int> login_obj_get_wins();
    int login_obj_get_global_wins();
    int get_total_stars() const;
    int login_obj_get_stars(const nlohmann::json& profile) const;

    // ---- skill bonuses of the current hero
    int getSkillCount(const std::string& group) const;
    int getSkillValue(const std::string& group) const;

    // ---- army shapes: a table keyed by cell (gaps allowed) or a plain list (cells 1..n)
    static std::map<int, nlohmann::json> armyCells(const nlohmann::json& army);
    static nlohmann::json armyByCell(const std::map<int, nlohmann::json>& cells);

  private:
    nlohmann::json* heroFor(const std::string& race);
    nlohmann::json& ensureHero(const std::string& race);
    MissionRecord lvlFor(const std::string& race, const std::string& id);
    std::optional<std::vector<std::string>> missions(const std::string& race) const;
    bool writeProfile(const std::string& name, const nlohmann::json& record, const std::string& failLine,
                      SaveDone done = {});
    void refreshUnlockList();
    void adoptRead(const std::string& name, const ProfileRead& r, bool slot);
    void adoptText(const std::string& name, const std::string& text);
    void keepDamagedCopy(const std::string& name);
    const nlohmann::json& heroList(const char* key) const;
    std::vector<std::string> heroTexts(const char* key) const;
    bool setHeroMember(const char* key, nlohmann::json value);

    Files& files_;
    Log& log_;
    ProfileState st_;
    MissionIdsFn missionIds_;
    UnlockListLink unlocks_;
    nlohmann::json obj_ = nlohmann::json::object();
    // Files found damaged whose copy could not be made: never written over.
    std::set<std::string> guarded_;
};

}  // namespace ch
