/*
 * Creates the survival set-up scene and builds it before returning it.
 */
#include "game/frontend/ScreenSurvival.h"

namespace ch {

ScenePtr ScreenSurvival::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenSurvival>(m);
    s->build();
    return s;
}

}  // namespace ch
