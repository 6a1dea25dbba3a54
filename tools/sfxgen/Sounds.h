#pragma once
#include <string>
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace ch::sfx {

// One short effect: its file stem and the function that renders it (mono, unnormalised).
struct SoundRecipe {
    std::string stem;
    Buffer (*render)();
};

// The 25 effects the game registers, in its registration order.
const std::vector<SoundRecipe>& soundRecipes();

// Gives the blows, shots and spells their weight (by stem); other sounds pass unchanged.
void giveBody(const std::string& stem, Buffer& b);

// Building blocks shared with the music: each adds into b starting at `at` seconds.
// A partial of a struck body: frequency, level, decay time.
struct Mode {
    double hz, amp, tau;
};
void addModes(Buffer& b, double at, const std::vector<Mode>& modes, double attack = 0.0015);
// A sine whose pitch falls from f0 to f1 (time constant sweepTau) while it decays: drums, thuds.
void addThud(Buffer& b, double at, double f0, double f1, double sweepTau, double decayTau, double amp);
// A noise burst through a state-variable filter; mode 0 low, 1 band, 2 high pass.
struct NoiseShape {
    double len;      // seconds
    double cutoff0;  // filter cutoff at the start (Hz)
    double cutoff1;  // ... and at the end, swept exponentially
    double q;
    int mode;
    double attack;  // seconds
    double tau;     // exponential decay after the attack
    double amp;
};
void addNoise(Buffer& b, double at, const NoiseShape& s, uint64_t seed);

}  // namespace ch::sfx
