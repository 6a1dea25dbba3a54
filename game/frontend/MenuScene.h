#pragma once
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/frontend/MenuConfig.h"
#include "game/frontend/MenuHost.h"
#include "game/frontend/WindowCredits.h"
#include "game/frontend/WindowSave.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"
#include "game/shell/Scene.h"
#include "game/shell/WindowInfo.h"

namespace ch {

// What the two menu modules share: backdrop, the touch layout, pointer, keys, the exit and
// restart questions, the sliding panels, languages and switches, and the ways out.
class MenuScene : public Scene, public MenuHost {
  public:
    enum class Layout { Touch, Console, Desktop };

    MenuScene(Main& m, Layout layout, const MenuConfig& cfg = MenuConfig{});
    ~MenuScene() override;

    // Builds everything in its order; called once, right after construction.
    void build();

    // ---- the menu's methods
    void showSave() override;
    void showCredits() override;
    bool getWindowShow() const override { return panelShown_; }
    void removeSaveWindow(const std::string& file, int slot) override;
    void showHeroes() override;
    void showHotSeat();
    void showSurvival();
    void showMultiplayer();
    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override;
    bool dialogOpen() const override { return dialog_ != nullptr; }

    // ---- for the scene's tests
    Layout layout() const { return layout_; }
    const std::vector<MenuButtonPtr>& buttons() const { return buttons_; }
    MenuButtonPtr button(const std::string& act) const;
    const std::shared_ptr<WindowSave>& savePanel() const { return save_; }
    const std::shared_ptr<WindowCredits>& creditsPanel() const { return credits_; }
    const std::shared_ptr<WindowInfo>& dialog() const { return dialog_; }
    const std::string& confirmedRestart() const { return confirmedRestart_; }
    const MenuButtonPtr& selected() const { return selected_; }
    double coverScale() const { return k_; }
    // The pointer as the scene's listeners see it (touch began/moved, mouse moves).
    void pointer(double x, double y);
    void release();

  protected:
    // The controls of the layout, in creation order.
    void buildControls();
    void buildTouchControls();
    void buildConsoleControls();

    MenuButtonPtr addButton(const MenuButtonSpec& spec);
    void fitLabel(const MenuButtonPtr& b) const;
    void relabel(const MenuButtonPtr& b) const;
    void afterLanguageChange();
    void chooseLanguage(const std::string& id);
    void stepConsoleLanguage();
    void refreshSwitches();
    void toggleMusic();
    void toggleSound();
    void openQuestion(const std::string& key, std::function<void(const std::string&)> onAnswer);
    void askExit();
    void askRestart(const std::string& file, int slot);
    void slide(const GroupPtr& panel, double panelHeight, bool in);
    double panelScale(double panelWidth, double panelHeight) const;
    void park(const GroupPtr& panel, double panelHeight);
    bool panelIsParked(const GroupPtr& panel) const;
    void makeCredits();
    void onKey(const KeyEvent& e);
    void onAxis(const AxisEvent& e);
    void selectConsole(const MenuButtonPtr& b);
    void moveSelection(int dCol, int dRow);
    void activateSelected();
    // Leaves the menu for a scene; a scene not built yet is only asked for, the menu stays live.
    bool leave(const std::string& scene);
    void openPage(const char* url);

    Layout layout_;
    MenuConfig cfg_;
    Scope input_;    // the menu's own touch, key, axis and mouse listeners
    double k_ = 1;   // cover scale of backdrop and panels
    double sc_ = 1;  // interface scale of the buttons (1 on a 1024 x 768 screen)
    std::vector<MenuButtonPtr> buttons_;
    bool panelShown_ = false;
    bool saveIn_ = false, creditsIn_ = false;  // where each panel is going
    std::shared_ptr<WindowInfo> dialog_;
    std::shared_ptr<WindowSave> save_;
    std::shared_ptr<WindowCredits> credits_;
    std::string confirmedRestart_;
    std::map<const MenuButton*, double> labelSize_;  // each label's own size before fitting
    // The labels the building frame left to fit, one a frame after it under the scene change's
    // cover, each hidden until it is fitted: a label measured at a size new to the run opens
    // the face at that size.
    mutable std::deque<MenuButtonPtr> unfitted_;
    int64_t builtFrame_ = -1;

    // Touch layout
    std::map<std::string, MenuButtonPtr> flags_;
    // Console layout
    MenuButtonPtr selected_;
    std::vector<std::vector<MenuButtonPtr>> columns_;
    std::shared_ptr<MultiStateImage> musicIcon_, soundIcon_, langIcon_;
    std::vector<std::string> langIconIds_;
    std::map<std::string, bool> keyBlocked_;  // per key: its press belonged to a panel or a question
    int axisX_ = 0, axisY_ = 0;
};

}  // namespace ch
