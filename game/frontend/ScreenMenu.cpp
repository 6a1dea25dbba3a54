/*
 * Chooses the console or the touch layout from the console option and hands out the menu already
 * built.
 */
#include "game/frontend/ScreenMenu.h"

#include "game/shell/Main.h"

namespace ch {

ScreenMenu::ScreenMenu(Main& m) : MenuScene(m, m.options_console ? Layout::Console : Layout::Touch) {}

ScenePtr ScreenMenu::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenMenu>(m);
    s->build();
    return s;
}

}  // namespace ch
