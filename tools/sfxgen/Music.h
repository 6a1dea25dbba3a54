#pragma once
#include <string>
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace ch::sfx {

struct Stereo {
    Buffer l, r;
};

// One looping track: its file stem and the function that renders exactly one loop.
struct MusicRecipe {
    std::string stem;
    Stereo (*render)();
};

// "music_theme" (calm, heroic) and "music_battle" (driving).
const std::vector<MusicRecipe>& musicRecipes();

}  // namespace ch::sfx
