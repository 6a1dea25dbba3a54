#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/shell/Director.h"
#include "game/rules/GameData.h"
#include "game/shell/MenuButton.h"
#include "game/shell/Scene.h"

namespace ch {

// The online lobby: connects to the match server, shows who the player is, the preset army,
// the players online, the rating and the top list, and finds an opponent (or, after a long
// search, starts a game against the computer).
class ScreenMultiplayer : public Scene {
  public:
    explicit ScreenMultiplayer(Main& m);
    ~ScreenMultiplayer() override;
    static ScenePtr create(Main& m, const SceneParams& params = {});

    // Builds everything in its order and starts the connect step; called once.
    void build();

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override;
    bool offersResponse() const override { return true; }
    void response(const std::string& msg) override;

    // ---- actions, as the controls and keys run them
    void connectStep();
    void requestBattle();
    void cancelSearch();
    void stepPreset(int by);
    void leave(bool withSound);

    // ---- for the scene's tests
    const std::string& nick() const { return nick_; }
    const std::string& userId() const { return userId_; }
    const std::vector<std::string>& presets() const { return presets_; }
    int presetIndex() const { return index_; }
    const std::vector<UnitRecord>& army() const { return army_; }
    bool searching() const { return searching_; }
    double searchBudget() const { return searchBudget_; }
    double fallbackThreshold() const { return fallbackThreshold_; }
    int onlineExtra() const { return onlineExtra_; }
    bool identityTaken() const { return identityTaken_; }
    MenuButtonPtr button(const std::string& name) const { return buttons_.find(name); }
    void pointer(double x, double y);
    void release();

  private:
    void drawScreen();
    void makeButtons();
    void takeStoreIdentity();
    void checkPhoneIdentity();
    void showPreset();
    void resultStep();
    void connectionMade(bool made);
    void spin();
    void stopSpinner();
    void onFrame();
    void onKey(const KeyEvent& e);
    void showTopList(const std::string& msg);
    void showNick(const std::string& shown);
    void fitInside(Text& t, double maxWidth);
    void gameVsComputer();
    void startBattle(const std::vector<UnitRecord>& enemy);
    void send(const std::string& msg);
    MenuButtonPtr addButton(const MenuButtonSpec& spec, const std::string& name);
    void setStatus(const std::string& text);
    void setShown(const char* name, bool shown);

    Scope input_;  // touch, key, axis, mouse and frame listeners
    ButtonSet buttons_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for answers that outlive the scene
    double cx_ = 0, cy_ = 0, k_ = 1;

    std::string nick_, userId_;
    std::vector<std::string> presets_;
    int index_ = 1;
    std::vector<UnitRecord> army_;
    bool searching_ = false;
    double searchBudget_ = 0;
    double fallbackThreshold_ = 0;
    int64_t prevFrame_ = 0;
    int onlineExtra_ = 0;
    bool identityTaken_ = false;
    bool spinning_ = false;
    bool left_ = false;
    int connected_ = -1;  // the last result step: -1 none yet, 0 failed, 1 made

    std::shared_ptr<Text> status_, nickText_, onlineText_, indexText_, ratingText_;
    std::shared_ptr<Image> spinner_, avatar_;
    GroupPtr armyRow_, topList_;
};

}  // namespace ch
