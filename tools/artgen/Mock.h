#pragma once
// Review mock-ups of a few screens made from the generated pictures (for the contact folder).
#include <cairo.h>

#include <map>
#include <memory>
#include <string>

namespace ch::art {

// Rendered pictures by resource path or atlas frame name.
using Pictures = std::map<std::string, std::shared_ptr<cairo_surface_t>>;

// which: "battle" (on the forest edge), "battle_1" to "battle_6" (on each background), "options", "menu",
// "map", "map_desktop", "book", "result", "heroes", "achievements", "shop", "mission", "end" or "fields";
// draws a 1280 x 720 screen.
void drawMock(cairo_t* cr, const std::string& which, const Pictures& pics);

}  // namespace ch::art
