#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/frontend/MenuConfig.h"
#include "game/frontend/MenuHost.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// The credits panel: the studio and, by role, the people. The menu parks it below the screen
// and slides it in and out; its close button or pad keys ask the menu to slide it out.
class WindowCredits : public Group {
  public:
    static std::shared_ptr<WindowCredits> create(Main& m, MenuHost& parent,
                                                 const CreditsConfig& names = CreditsConfig{});
    WindowCredits(Main& m, MenuHost& parent);
    ~WindowCredits() override;

    MenuHost* _parent;
    // Reads the role labels again and puts each name right after its label.
    void refresh();
    void removeAllListeners();
    // Whether the last release ran the close button; reading clears it.
    bool takeHandledRelease();
    // Pads: the next key only arms the panel again, so the press that brought it in can't close it.
    void disarm() { pressDown_ = false; }

    double panelWidth() const { return bgWidth_; }
    double panelHeight() const { return bgHeight_; }
    MenuButtonPtr closeButton;
    ButtonSet buttons;

    struct RoleRow {
        std::string key;  // text key of the label
        std::shared_ptr<Text> label;
        std::shared_ptr<Text> person;
        double gap = 0;  // extra room between label and name
    };
    const std::vector<RoleRow>& roles() const { return roles_; }

  private:
    void build(const CreditsConfig& names);
    void close();
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);

    Main& m_;
    Scope scope_;
    std::vector<RoleRow> roles_;
    double bgWidth_ = 600, bgHeight_ = 440;
    bool pressDown_ = false;
    bool handledRelease_ = false;
};

}  // namespace ch
