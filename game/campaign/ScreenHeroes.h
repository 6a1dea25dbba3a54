#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/shell/Director.h"
#include "game/shell/MenuButton.h"
#include "game/shell/Scene.h"

namespace ch {

// A race's hero counts as made once it got its starting values; the empty records that
// mission reads leave behind have no level.
bool raceHasHero(const nlohmann::json& login_obj, const std::string& race);
// The starting record of a new hero of race "1", "2" or "3".
nlohmann::json newRaceProfile(const std::string& race);

// The entrance to the campaign: three heroes to pick from, the overlord locked until the
// campaign is won. A new warrior or magician plays the tutorial first.
class ScreenHeroes : public Scene {
  public:
    static ScenePtr create(Main& m, const SceneParams& p);
    explicit ScreenHeroes(Main& m);
    ~ScreenHeroes() override;

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override;

    // For tests and the driver.
    const std::vector<MenuButtonPtr>& buttons() const { return buttons_.list; }
    MenuButtonPtr pickButton(int hero) const;  // 1..3; null for a locked overlord
    MenuButtonPtr portraitButton(int hero) const;
    MenuButtonPtr selected() const { return selected_ < 0 ? nullptr : pads_[size_t(selected_)]; }
    int describedHero() const { return described_; }  // 0: none yet
    bool overlordUnlocked() const { return unlocked_; }

  private:
    void build();
    void pointer(double x, double y, bool hints);
    void release();
    void onKey(const KeyEvent& e);
    void describe(int hero);
    void select(int index);
    void pick(int hero);
    void back(bool sound);

    ButtonSet buttons_;
    Scope input_;  // touch, key and mouse listeners
    GroupPtr panel_;
    GroupPtr descGroup_;
    std::vector<MenuButtonPtr> pads_;  // the pad's selection ring: the pick buttons
    std::vector<int> heroOf_;          // hero of each button in buttons_.list, 0 for "back"
    int selected_ = -1;
    int described_ = 0;
    bool unlocked_ = false;
    bool picked_ = false;
};

}  // namespace ch
