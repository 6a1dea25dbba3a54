#pragma once
#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/unitgen/Render.h"
#include "tools/unitgen/Sheet.h"

namespace ch::art {

// The frame rebuilt at its untrimmed size (caller owns it).
cairo_surface_t* untrimmed(const PackFrame& f);

// One row per sequence, every frame labelled with its sequence and number; a cross marks the
// feet when anchors are given (one per row).
bool writeContact(const std::vector<PackFrame>& frames, const std::vector<ContactRow>& rows,
                  const std::vector<std::pair<int, int>>& anchors, const std::string& path,
                  const std::string& title);

}  // namespace ch::art
