#pragma once
#include <memory>

#include "game/frontend/MenuScene.h"
#include "game/shell/Director.h"

namespace ch {

// The main menu of the touch builds (with the save slots) and of the consoles (pad layout).
class ScreenMenu : public MenuScene {
  public:
    explicit ScreenMenu(Main& m);
    static ScenePtr create(Main& m, const SceneParams& params = {});
};

}  // namespace ch
