#pragma once
#include <vector>

#include "game/shell/Director.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"
#include "game/shell/Scene.h"

namespace ch {

// How the achievements fill the window: columns, rows per page and pages.
struct AchievementPages {
    int columns = 2;
    int rows = 1;
    int pages = 1;
};
// For a screen of w x h at scale s and n entries. A screen too short for one row still gets one.
AchievementPages achievementPages(double w, double h, double s, int n);

// The fourteen achievements on pages the player swipes through; unlocked ones in full, locked
// ones darkened and untitled. Leads back to the map.
class ScreenAchievements : public Scene {
  public:
    static ScenePtr create(Main& m, const SceneParams& p);
    explicit ScreenAchievements(Main& m);
    ~ScreenAchievements() override;

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override;

    // For tests and the driver.
    const AchievementPages& pages() const { return pages_; }
    int currentPage() const { return page_; }
    bool sliding() const { return sliding_; }
    const GroupPtr& listLayer() const { return layer_; }
    const std::vector<GroupPtr>& entries() const { return entries_; }
    const std::vector<std::shared_ptr<MultiStateImage>>& dots() const { return dots_; }
    const MenuButtonPtr& backButton() const { return back_; }

  private:
    void build();
    void buildEntry(int i, bool unlocked, double x, double y);
    void onTouch(const TouchEvent& e);
    void onAxis(const AxisEvent& e);
    // One page on (1) or back (-1), sliding as a swipe does.
    void turnPage(int dir);
    void slideTo(double x);
    void refreshDots();
    void leave(bool sound);

    ButtonSet buttons_;
    Scope input_;  // touch, key and mouse listeners
    AchievementPages pages_;
    GroupPtr layer_;  // moves sideways inside the masked area
    std::vector<GroupPtr> entries_;
    std::vector<std::shared_ptr<MultiStateImage>> dots_;
    MenuButtonPtr back_;
    int page_ = 1;
    double position_ = 0;  // the layer's x at the start of a gesture
    double startX_ = 0;
    double offset_ = 0;  // layer x minus finger x
    bool touching_ = false;
    bool sliding_ = false;
    bool leaving_ = false;
    int stickHeld_ = 0;  // the stick's side while it is pushed
};

}  // namespace ch
