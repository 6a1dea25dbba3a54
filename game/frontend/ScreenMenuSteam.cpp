/*
 * Fixes the shared menu to the desktop layout and hands it out already built.
 */
#include "game/frontend/ScreenMenuSteam.h"

#include "game/shell/Main.h"

namespace ch {

ScreenMenuSteam::ScreenMenuSteam(Main& m) : MenuScene(m, Layout::Desktop) {}

ScenePtr ScreenMenuSteam::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenMenuSteam>(m);
    s->build();
    return s;
}

}  // namespace ch
