#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/campaign/MapHost.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"

namespace ch {

class Main;

// The mission briefing: picture, title, description, whether and how it was won, the
// difficulty switch, "battle" and "back". The map parks it above the screen and slides it in.
// The difficulty itself is the run's (Main::options_diff), shared by every hero and map.
class WindowMap : public Group {
  public:
    static std::shared_ptr<WindowMap> create(Main& m, MapHost& map);
    WindowMap(Main& m, MapHost& map);
    ~WindowMap() override;

    void refreshInfo();
    void removeAllListener();
    void switchDifficulty();
    void onTouch(const TouchEvent& e);
    void onPointer(double x, double y);
    void onKey(const KeyEvent& e);

    double panelHeight() const { return h_; }
    ButtonSet buttons;
    MenuButtonPtr btnBattle, btnBack, btnDiff;
    std::shared_ptr<Text> title, completed, diffText, label;
    std::shared_ptr<MultiStateImage> picture;
    GroupPtr descript;
    std::shared_ptr<Image> unit;

  private:
    void build();
    void applyDifficulty();

    Main& m_;
    MapHost& map_;
    Scope scope_;
    double w_ = 860, h_ = 600;
    bool pressDown_ = false;
    bool empty_ = false;
};

}  // namespace ch
