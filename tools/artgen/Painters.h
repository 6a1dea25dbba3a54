#pragma once
// The painters: each draws one kind of picture into the box (0, 0, w, h) of the context.
#include <string_view>

#include "tools/artgen/Inventory.h"
#include "tools/artgen/Paint.h"

namespace ch::art {

// Any inventory kind; w and h are the picture's (untrimmed) size.
void paint(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h);

// A symbol centred on (cx, cy) fitting a box of size s; false when the name is unknown.
bool symbol(cairo_t* cr, std::string_view name, double cx, double cy, double s);

// Painters by family (PaintGui.cpp, PaintWorld.cpp, PaintCreatures.cpp).
void paintGui(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h);
void paintGuiFrame(cairo_t* cr, std::string_view key, int arg, double w, double h);
void paintWindow(cairo_t* cr, std::string_view key, int style, double w, double h);
void paintTerrain(cairo_t* cr, int terrain, double w, double h, bool withSky);
void paintWorld(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h);
void paintCreature(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h);
// An obstacle or border picture standing on the bottom of the box; false when the name is unknown.
bool decorPicture(cairo_t* cr, std::string_view key, double w, double h);
// A creature's head in a box of size s centred on (cx, cy), facing left.
void creatureHead(cairo_t* cr, std::string_view unitId, double cx, double cy, double s);
// A hero bust (warrior, magician, overlord) filling the box.
void heroBust(cairo_t* cr, std::string_view hero, double x, double y, double w, double h);

}  // namespace ch::art
