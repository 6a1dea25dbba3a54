#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/frontend/MenuHost.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// The three profile slots of the touch builds, a panel that the menu parks below the screen
// and slides in. Reads the slot files once, when it is made.
class WindowSave : public Group {
  public:
    static constexpr int kSlots = 3;
    static std::string slotFile(int slot);  // "user01" ...

    struct Row {
        int slot = 0;
        std::string file;
        bool used = false;
        int stars = 0;
        MenuButtonPtr slotButton;
        MenuButtonPtr deleteButton;       // used slots only
        std::shared_ptr<Text> newGame;    // empty slots only
        std::shared_ptr<Text> starsText;  // used slots only
    };

    static std::shared_ptr<WindowSave> create(Main& m, MenuHost& parent);
    WindowSave(Main& m, MenuHost& parent);
    ~WindowSave() override;

    // Reads the "new_game" text of each empty slot again (after a language change).
    void refreshText();
    void removeAllListener();
    // Whether the last release ran one of the panel's buttons; reading clears it. The menu's
    // own buttons lie under the panel and must not fire on the same release.
    bool takeHandledRelease();

    double panelWidth() const { return bgWidth_; }
    double panelHeight() const { return bgHeight_; }
    const std::vector<Row>& rows() const { return rows_; }
    int totalStars() const { return totalStars_; }
    ButtonSet buttons;                           // close, then per slot: slot button, delete button
    std::vector<std::shared_ptr<Text>> arSlots;  // the "new_game" texts of the empty rows

  private:
    void build();
    void buildRow(int slot, double y);
    void onTouch(const TouchEvent& e);
    void release();
    void choose(const Row& row);

    Main& m_;
    MenuHost& parent_;
    Scope scope_;
    std::vector<Row> rows_;
    int totalStars_ = 0;
    double bgWidth_ = 600, bgHeight_ = 440;
    bool handledRelease_ = false;
};

}  // namespace ch
