#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/rules/BattleTypes.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"

namespace ch {

class Main;

// What the battle scene offers its pause window.
class OptionsHost {
  public:
    virtual ~OptionsHost() = default;
    virtual void setPause(bool paused) = 0;  // false: resume, the window slides out
    virtual bool getShowOptions() const = 0;
    virtual void showGrid() = 0;     // the cells follow options_grid
    virtual void leaveBattle() = 0;  // the battle's listeners go before the scene changes
};

// Build settings of the pause window: the game's web site, and the publisher account whose
// builds show no site button (empty: every build shows it).
struct OptionsConfig {
    std::string site = "https://crownhex.example/";
    std::string siteHiddenFor;
};

// The battle's pause window: resume, quit to where the battle came from, restart, and (outside
// the consoles) the grid, sound and music switches and the web site. Made with the scene and
// parked above the screen; the scene slides it in and out.
class WindowOptions : public Group {
  public:
    static std::shared_ptr<WindowOptions> create(Main& m, OptionsHost& scene, const BattleSetup& setup,
                                                 const OptionsConfig& cfg = OptionsConfig{});
    WindowOptions(Main& m, OptionsHost& scene, const BattleSetup& setup, const OptionsConfig& cfg);
    ~WindowOptions() override;
    void removeAllListener();

    void resume();
    void quit();
    void restart(bool byKey = false);
    void openSite();
    // Both switches of a setting show it: the "On" one selected while it is on.
    void refreshSwitches();

    // ---- for the scene, tests and the driver
    double windowHeight() const { return bgHeight_; }  // unscaled
    MenuButtonPtr button(const std::string& act) const { return buttons_.find(act); }
    const std::shared_ptr<MultiStateImage>& switchImage(const std::string& name) const;
    bool armed() const { return armed_; }

  private:
    void build();
    void addSwitchRow(const std::string& label, const std::string& on, const std::string& off, double y);
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);
    void toggle(const std::string& switchName);
    bool network() const {
        return setup_.kind == BattleKind::NetworkHuman || setup_.kind == BattleKind::NetworkComputer;
    }

    Main& m_;
    OptionsHost& scene_;
    BattleSetup setup_;
    OptionsConfig cfg_;
    Scope input_;
    ButtonSet buttons_;
    std::vector<std::shared_ptr<MultiStateImage>> switches_;
    std::shared_ptr<MultiStateImage> noSwitch_;
    bool armed_ = false;
    bool left_ = false;
    double bgWidth_ = 600, bgHeight_ = 640;
};

}  // namespace ch
