/*
 * Ties each scene's name to the code that builds its screen, so the Director can be given a name
 * instead of a class. No screen is built during registration: registerScenes hands over small
 * functions, and a screen's create runs when its function is called.
 */
#include "game/battle/ScreenGame.h"
#include "game/campaign/ScreenAchievements.h"
#include "game/campaign/ScreenEnd.h"
#include "game/campaign/ScreenHeroes.h"
#include "game/campaign/ScreenMap.h"
#include "game/campaign/ScreenShop.h"
#include "game/frontend/ScreenMenu.h"
#include "game/frontend/ScreenMenuSteam.h"
#include "game/frontend/ScreenHotseat.h"
#include "game/frontend/ScreenSurvival.h"
#include "game/frontend/ScreenMultiplayer.h"
#include "game/shell/Main.h"

namespace ch {

// The functions capture nothing, so they stay valid after this call has returned. The names are
// plain text the compiler can't check: a rename here must be matched wherever the scene is asked
// for.
void registerScenes(Director& d) {
    d.registerScene("ScreenMenu", [](Main& m, const SceneParams& p) { return ScreenMenu::create(m, p); });
    d.registerScene("ScreenMenuSteam",
                    [](Main& m, const SceneParams& p) { return ScreenMenuSteam::create(m, p); });
    d.registerScene("ScreenHeroes", [](Main& m, const SceneParams& p) { return ScreenHeroes::create(m, p); });
    // The parameters are dropped here, as for ScreenGame below, since create takes just Main.
    d.registerScene("ScreenMap", [](Main& m, const SceneParams&) { return ScreenMap::create(m); });
    d.registerScene("ScreenAchievements",
                    [](Main& m, const SceneParams& p) { return ScreenAchievements::create(m, p); });
    d.registerScene("ScreenEnd", [](Main& m, const SceneParams& p) { return ScreenEnd::create(m, p); });
    d.registerScene("ScreenShop", [](Main& m, const SceneParams& p) { return ScreenShop::create(m, p); });
    d.registerScene("ScreenGame", [](Main& m, const SceneParams&) { return ScreenGame::create(m); });
    d.registerScene("ScreenHotseat", [](Main& m, const SceneParams& p) { return ScreenHotseat::create(m, p); });
    d.registerScene("ScreenSurvival", [](Main& m, const SceneParams& p) { return ScreenSurvival::create(m, p); });
    d.registerScene("ScreenMultiplayer",
                    [](Main& m, const SceneParams& p) { return ScreenMultiplayer::create(m, p); });
}

}  // namespace ch
