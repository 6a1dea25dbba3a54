#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/shell/PlatformServices.h"

namespace ch {

class Main;

// One achievement of the game and the id the phone game services know it by.
struct AchievementDef {
    int n;
    std::string word;       // the iOS id is "grp.qz_u." + word
    std::string androidId;  // configured for the phone game services
};
// The fourteen achievements, in number order.
const std::vector<AchievementDef>& achievementTable();

// The achievement registry: the platform ids of each achievement, the unlock list the profile
// saves, the reports to the platform's service, the unlock banners (its group is their layer,
// above the scenes) and, on "android", the sign-in to the phone game services.
class ItemAchievement {
  public:
    // services: the phone game services (only with options_gamecenter), store: the desktop
    // store client (only on "windows"); either may be null. Both must outlive the registry.
    ItemAchievement(Main& m, Group* parent, GameServices* services, StoreClient* store);
    ~ItemAchievement();
    ItemAchievement(const ItemAchievement&) = delete;
    ItemAchievement& operator=(const ItemAchievement&) = delete;

    GroupPtr group;  // the banner layer

    void addItemGCID(int n, const std::string& iosId, const std::string& androidId,
                     const std::string& desktopId);
    // addItemGCID for every entry of achievementTable(), with the ids this game uses.
    void registerGameAchievements();
    // Grants n. False when this build has no id for it (nothing recorded, sent or shown).
    bool createAchievement(int n);
    const std::vector<int>& getAchievments() const { return list_; }
    // Adopts a loaded list, padded with zeros up to the registered count.
    void setAchievments(std::vector<int> list);
    // Called after every new unlock, so the profile's copy of the list follows at once.
    std::function<void()> onUnlock;

    void iniGoogle();
    bool google_ok() const { return googleOk_; }

    void show(int n);
    void network_submit_achievement(const std::string& id, int percent);

    // ---- state, for the screens and tests
    std::string idFor(int n) const;  // this build's id of n, "" when none
    int registeredCount() const { return int(ids_.size()); }
    const std::deque<int>& queue() const { return queue_; }
    int bannersLeft() const { return bannerCount_; }
    bool idle() const { return idle_; }
    GroupPtr banner(int n) const;
    const std::set<std::string>& confirmed() const { return confirmed_; }

  private:
    struct Ids {
        std::string ios, android, desktop;
    };
    void buildBanner(int n);
    void onUserProgress(const UserProgressEvent& e);
    void onStart(const SystemEvent& e);

    Main& m_;
    GameServices* services_;
    StoreClient* store_;
    Scope scope_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards late service answers
    Listener startListener_;
    Listener progressListener_;
    std::map<int, Ids> ids_;
    std::vector<int> list_;
    std::set<std::string> confirmed_;
    std::deque<int> queue_;
    int bannerCount_ = 0;
    bool idle_ = true;
    std::map<int, GroupPtr> banners_;
    bool googleOk_ = false;
};

}  // namespace ch
