#pragma once
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/shell/Director.h"
#include "game/rules/HexaGrid.h"
#include "game/rules/HexaPath.h"
#include "game/rules/ItemAnima.h"
#include "game/frontend/MultiplayerObj.h"
#include "game/shell/ClientLib.h"
#include "game/shell/FrameRegistry.h"
#include "game/shell/Profile.h"
#include "game/rules/GameData.h"
#include "game/rules/ItemAnima.h"
#include "game/rules/Records.h"
#include "game/shell/ItemAchievement.h"
#include "game/shell/PlatformServices.h"
#include "game/shell/QuarnMsgs.h"
#include "game/shell/QuarnSounds.h"
#include "game/shell/QuarnLang.h"
#include "game/shell/QuarnText.h"
#include "game/rules/QuarnXml.h"

#ifndef CROWNHEX_BUILD
#define CROWNHEX_BUILD "windows"
#endif
#ifndef CROWNHEX_PUBLISHER
#define CROWNHEX_PUBLISHER "quarnstudio"
#endif

namespace ch {

// How this run was built: fixed before start-up, never changed by the game.
struct BuildConfig {
    std::string build = CROWNHEX_BUILD;          // optionsBuild
    std::string publisher = CROWNHEX_PUBLISHER;  // optionsPublisher
    std::string makerPublisher = "quarnstudio";  // the account the phone game services need
    bool debug = false;                          // options_debug
    ClientSettings server;                       // the match server (a setting, not a flag)
    LobbySettings lobby;                         // the online lobby's settings
};

// The seven builds the game knows.
const std::vector<std::string>& knownBuilds();

// The hub of the game: build flags, screen metrics, the shared services and the hand-over
// state through which scenes pass a battle to each other. One per run (or per test).
class Main {
public:
    Main(Engine& engine, const BuildConfig& cfg = BuildConfig{});
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    Engine& engine;
    Log& log;

    // ---- build flags
    std::string optionsBuild;
    std::string optionsPublisher;
    bool options_debug = false;
    bool options_ai = true;
    bool options_grid = true;
    bool options_immortality = false;
    bool options_hotseat = false;
    bool options_survival = false;
    bool options_multiplayer = false;
    bool options_console = false;
    bool options_gamecenter = false;
    int options_diff = 1;
    double options_txt_offset = 0;
    std::string options_save_fname = "user01";
    double options_save_border_w = 0, options_save_border_h = 0;

    // ---- screen metrics
    double _W = 0, _H = 0, _WB = 0, _HB = 0, _WE = 0, _HE = 0;
    double scaleGraphics = 1, scaleOUYA = 1, minScale = 1;
    static constexpr int MAX_LEVEL = 22;
    std::string fontMain = "Franklin Gothic Heavy";

    // ---- display layers, bottom to top
    GroupPtr mainGroup;
    GroupPtr hintGroup;

    // ---- services
    Director director;
    // Platform services this machine lacks are recording stand-ins (PlatformServices.h).
    std::unique_ptr<GameServices> gameServices;  // phone game services, with options_gamecenter
    std::unique_ptr<StoreClient> storeClient;    // desktop store client, on "windows"
    std::unique_ptr<ItemAchievement> itemAchievement;
    std::unique_ptr<QuarnSounds> quarnSoundsIns;
    XmlParser xml;
    XmlNodePtr data_xml;
    GameData gameData;  // lookups over data_xml
    FrameRegistry dataImage;
    std::unique_ptr<QuarnLang> language;
    std::unique_ptr<QuarnText> quarnText;
    std::unique_ptr<QuarnMsgs> quarnMsgsIns;
    std::unique_ptr<QuarnProfiling> profiling;
    HintBar hints;
    std::unique_ptr<Profile> profile;  // login_obj and its files
    std::unique_ptr<ItemAnima> game_art;  // made by boot task 5
    ClientLib clientLib;
    std::shared_ptr<Connection> client;  // none until the lobby makes it
    LobbySettings lobbySettings;

    // ---- hand-over state
    std::string race = "1";
    std::string missionId = "0";
    bool hotseatPlay = false;
    std::vector<ArmyPair> arLevels;
    std::vector<UnitRecord> arLevelEnemy;
    MultiplayerObj multiplayer_obj;  // the online match record

    void setRace(const std::string& r) { race = r; }
    const std::string& getRace() const { return race; }
    void setMissionId(const std::string& id) { missionId = id; }
    const std::string& getMissionId() const { return missionId; }
    void setHotseat(bool v) { options_hotseat = v; }
    void setSurvival(bool v) { options_survival = v; }
    void setMultiplayer(bool v) { options_multiplayer = v; }
    void setGrid(bool v) { options_grid = v; }
    void setSaveName(const std::string& n) { options_save_fname = n; }
    void setHotseatPlay(bool v) { hotseatPlay = v; }
    void setArLevels(std::vector<ArmyPair> a) { arLevels = std::move(a); }
    const std::vector<ArmyPair>& getArLevels() const { return arLevels; }
    void setArLevelEnemy(std::vector<UnitRecord> a) { arLevelEnemy = std::move(a); }
    void setLoginObj(const nlohmann::json& record) { profile->setLoginObj(record); }
    bool getHotseatPlay() const { return hotseatPlay; }

    // ---- start-up
    // Runs the start-up steps and queues the boot tasks; frames then run them one by one.
    void start();
    bool booted() const { return booted_; }
    void refreshScaleGraphics();
    bool loaderShow();
    void loaderClose();
    bool loaderShown() const { return loader_ != nullptr; }

    // ---- scenes
    void show_fade_gfx(std::function<void()> fn);
    void showScene(const std::string& name);
    void showMenu();
    void showHeroes() { showScene("ScreenHeroes"); }
    void showMap() { showScene("ScreenMap"); }
    void showShop() { showScene("ScreenShop"); }
    void showGame() { showScene("ScreenGame"); }
    void showEnd() { showScene("ScreenEnd"); }
    void showAchievements() { showScene("ScreenAchievements"); }
    void showHotseat() { showScene("ScreenHotseat"); }
    void showSurvival() { showScene("ScreenSurvival"); }
    void showMultiplayer() { showScene("ScreenMultiplayer"); }
    void callbackServer(const std::string& msg);

    // ---- texts (the language registry answers once it is made)
    std::string get_txt(const std::string& key) const;
    std::string getText(const std::string& key) const { return get_txt(key); }

    // ---- sound (the sound registry answers once it is made)
    void playSound(const std::string& name) { soundPlay(name); }
    void soundPlay(const std::string& name);
    void sound_play(const std::string& name) { soundPlay(name); }
    void musicPlay(const std::string& name);
    void setSound(bool b);
    void setMusic(bool b);
    bool soundSwith();
    bool musicSwith();
    bool getSoundBol() const { return quarnSoundsIns && quarnSoundsIns->getSoundBol(); }
    bool getMusicBol() const { return quarnSoundsIns && quarnSoundsIns->getMusicBol(); }
    // Suspend and resume: silent while away, the player's switches kept.
    void onSystem(const SystemEvent& e);

    // ---- overlays
    void addHint(const std::string& key) { hints.addHint(key); }
    void removeHint() { hints.removeHint(); }
    // Raises the message column above everything, then adds a row.
    void show_msg(const std::string& text);

    // ---- pictures
    std::shared_ptr<Image> addObj(const std::string& name) { return dataImage.addObj(name); }

private:
    void bootFrame(const FrameEvent& e);
    void onResize(const ResizeEvent& e);
    // The scene change's full black goes once the frames have the new scene whole (or held long
    // enough); `firstLook` at its usual end.
    void liftFadeWhenWhole(const DisplayPtr& first, const DisplayPtr& second, int64_t changedAt, bool firstLook);

    BuildConfig cfg_;
    Scope scope_;
    Listener bootListener_;
    bool booted_ = false;
    int bootTotal_ = 0;
    int64_t bootStart_ = 0;
    std::deque<std::function<void()>> tasks_;
    GroupPtr loader_;
    std::shared_ptr<Text> loaderText_;
    std::shared_ptr<Rect> debugArea_;
};

// Registers every scene module the game has with the director.
void registerScenes(Director& d);

}  // namespace ch
