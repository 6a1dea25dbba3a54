#pragma once
#include "game/frontend/ScreenHotseat.h"

namespace ch {

// The survival set-up: the first preset of each side, no choice.
class ScreenSurvival : public ArmySetupScene {
  public:
    explicit ScreenSurvival(Main& m) : ArmySetupScene(m, Mode::Survival) {}
    static ScenePtr create(Main& m, const SceneParams& params = {});
};

}  // namespace ch
