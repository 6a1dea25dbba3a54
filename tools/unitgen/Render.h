#pragma once
#include <cairo.h>

#include <string>
#include <vector>

#include "tools/unitgen/Creature.h"

namespace ch::art {

struct SeqInfo {
    std::string name;
    int start = 0, count = 0;
    int anchorX = 0, anchorY = 0;  // feet within the untrimmed frame
};

// What one creature set came out as: written files plus what the report and the line-up need.
struct SetResult {
    std::string id;
    bool ok = false;
    int frameW = 0, frameH = 0, sheetW = 0, sheetH = 0;
    std::vector<SeqInfo> seqs;
    cairo_surface_t* stay1 = nullptr;  // untrimmed first STAY frame, owned by the caller
    double stayOffX = 0, stayOffY = 0;  // where the stack puts that frame's centre
};

void renderCreature(cairo_t* cr, const CreatureDef& def, const Pose& pose);

// Key poses drawn large, for judging the art.
bool writeCloseup(const CreatureDef& def, const std::string& path);

// Draws every frame of a set, writes <id>.png and <id>.json into unitsDir and the
// labelled contact sheet under contactDir.
SetResult buildCreatureSet(const CreatureDef& def, const std::string& unitsDir,
                           const std::string& contactDir);

// All creatures in their first STAY frame on a meadow, the way a 1280 x 720 battle shows them.
bool writeLineup(const std::vector<SetResult>& sets, const std::string& path);

// The crystals and spells sheets.
bool buildCrystals(const std::string& unitsDir, const std::string& contactDir);
bool buildSpells(const std::string& unitsDir, const std::string& contactDir);

// A contact sheet of a packed sheet's frames, rebuilt at their untrimmed size, labelled.
struct ContactRow {
    std::string label;
    std::vector<int> frames;  // indices into the sheet's frame list
};

}  // namespace ch::art
