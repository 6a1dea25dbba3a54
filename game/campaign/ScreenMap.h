#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/campaign/MapHost.h"
#include "game/campaign/MapRules.h"
#include "game/campaign/WindowLevelUp.h"
#include "game/campaign/WindowMap.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"
#include "game/rules/QuarnXml.h"
#include "game/shell/Scene.h"
#include "game/shell/WindowInfo.h"

namespace ch {

// What the map takes from outside the rules: the local clock of the daily reward and the
// address of the social page.
struct MapConfig {
    std::function<LocalTime()> now = localTimeNow;
    std::string socialPage = "https://crownhex.example/community/friends";
};

// One mission's marker on the map.
class MapMarker : public Group {
  public:
    std::string id, parentId;
    int listPos = 0;
    bool locked = true;
    int state = 5;
    bool highlighted = false;
    XmlNodePtr entry;       // open markers only
    double ax = 0, ay = 0;  // the classic map's position attributes, for pad links
    DisplayPtr body, over;
    std::vector<PadLink> links;
};
using MapMarkerPtr = std::shared_ptr<MapMarker>;

// The campaign's hub for the current hero: one marker per mission, the briefing, level-ups,
// achievements, the daily reward and the social bonus; saves the profile on every arrival.
class ScreenMap : public Scene, public MapHost {
  public:
    static ScenePtr create(Main& m, const MapConfig& cfg = MapConfig{});
    ScreenMap(Main& m, const MapConfig& cfg);
    ~ScreenMap() override;
    void build();

    // ---- MapHost
    void refreshLevel() override;
    void closeMap() override;
    bool getWindowShow(const std::string& name) const override;
    void selectedMap() override;

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override { removeAllListener(); }
    void removeAllListener();
    void checkDailyReward();

    // ---- input, as the listeners deliver it (also for tests)
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);
    void openBriefing(const MapMarkerPtr& marker);
    void moveSelection(double kx, double ky);

    // ---- state, for tests
    double mapScale() const { return s_; }
    int wins() const { return wins_; }
    const std::vector<MapMarkerPtr>& markers() const { return markers_; }
    const std::vector<MapMarkerPtr>& openMarkers() const { return open_; }
    MapMarkerPtr marker(const std::string& id) const;
    const MapMarkerPtr& selected() const { return selected_; }
    const std::shared_ptr<WindowMap>& briefing() const { return briefing_; }
    const std::shared_ptr<WindowLevelUp>& levelUp() const { return levelUp_; }
    const std::shared_ptr<WindowInfo>& rewardDialog() const { return rewardDialog_; }
    bool briefingShown() const { return briefShown_; }
    int inputBlock() const { return inputBlock_; }
    bool rewardOffered() const { return rewardOffered_; }
    ButtonSet buttons;
    GroupPtr rewardPanel;
    std::shared_ptr<Text> rewardText, rewardColon, moneyText, levelText, starsText;
    GroupPtr savedBanner;  // "Game saved" once the save is on the disk, or that it failed
    std::shared_ptr<Text> savedText;
    std::shared_ptr<Image> savedRibbon;
    std::shared_ptr<Image> arrow, facebookGold;
    std::shared_ptr<Rect> dimLevel, dimBrief;

  private:
    void buildHud();
    void buildButtons();
    void buildMarkers();
    void grantAchievements();
    void linkMissions();
    void startSelection();
    void select(const MapMarkerPtr& m);
    void highlight(const MapMarkerPtr& m, bool on);
    void hover(double x, double y);
    void release(double x, double y);
    void frame();
    void applyLevelUp();
    void showLevelUp();
    void showSaved(bool written);
    void fitSavedRibbon();
    void claimDailyReward();
    void blinkOut();
    void blinkIn();
    void social();
    // Leaves for a scene; one not built yet is only asked for and the map stays live.
    void leave(const std::string& scene, const std::function<void()>& show, bool click = false);
    bool blocked() const;

    MapConfig cfg_;
    double s_ = 1;
    double briefScale_ = 1;  // the briefing's own scale
    bool classic_ = true, console_ = false;
    int wins_ = 1;
    std::vector<MapMarkerPtr> markers_, open_;
    MapMarkerPtr selected_;
    int startIndex_ = 0;
    std::shared_ptr<WindowMap> briefing_;
    bool briefShown_ = false;
    int closeDelay_ = 0;
    int inputBlock_ = 0;
    int rewardAmount_ = 0;
    bool rewardOffered_ = false;
    std::shared_ptr<WindowLevelUp> levelUp_;
    bool levelUpDue_ = false;
    // Parts of the building that lay out texts by their measures, each made in a frame of its
    // own after the one that built the map, under the scene change's black cover: the frame
    // that measures a text at a size first opens the face at that size.
    std::deque<std::function<void()>> later_;
    int64_t builtFrame_ = -1;
    std::shared_ptr<WindowInfo> rewardDialog_;
    bool arrowGrowing_ = false;
    bool facebookPaidNow_ = false;
};

}  // namespace ch
