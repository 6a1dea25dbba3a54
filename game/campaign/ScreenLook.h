#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// The backdrop of the campaign screens, scaled to cover the whole screen.
std::shared_ptr<Image> addCoverBackground(Main& m, Group& parent,
                                          const std::string& picture = "image/gui/bgScreen.jpg");

// A framed window picture at the middle of the screen at the given scale.
std::shared_ptr<Image> addCentredWindow(Main& m, Group& parent, const std::string& picture, double scale);

// The "back" plaque of the campaign's full screens at (x, y): label and picture follow the
// graphics scale; on consoles it carries the pad picture of "buttonB".
MenuButtonPtr addBackButton(Main& m, Group& parent, double x, double y, std::function<void()> onRelease);

}  // namespace ch
