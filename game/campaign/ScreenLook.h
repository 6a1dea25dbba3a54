#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace ch {

class Main;

// The backdrop of the campaign screens, scaled to cover the whole screen.
std::shared_ptr<Image> addCoverBackground(Main& m, Group& parent, const std::string& picture = "image/gui/bgScreen.jpg");

// A framed window picture at the middle of the screen at the given scale.
std::shared_ptr<Image> addCentredWindow(Main& m, Group& parent, const std::string& picture, double scale);

}  // namespace ch
