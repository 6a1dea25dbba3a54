#pragma once
#include <memory>

#include "game/frontend/MenuScene.h"
#include "game/shell/Director.h"

namespace ch {

// The main menu of the desktop build: the touch layout with mouse hover, a new-game button and
// the window-mode switch, one profile file and no save slots.
class ScreenMenuSteam : public MenuScene {
  public:
    explicit ScreenMenuSteam(Main& m);
    static ScenePtr create(Main& m, const SceneParams& params = {});
};

}  // namespace ch
