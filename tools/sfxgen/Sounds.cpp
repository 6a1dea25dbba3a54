/*
 * Renders the game's sounds as mono buffers. Each recipe starts from silence and adds layers at
 * offsets in seconds: decaying modes, thuds, filtered noise, tones and FM voices. The adding
 * helpers sum into what is there and lengthen the buffer when a layer runs past its end, so the
 * starting length is a minimum. drive() and addRoom() instead process everything present so far,
 * so their place in a recipe decides which layers they affect. soundRecipes() pairs each stem with
 * its function, and giveBody() is a separate finishing step that picks its treatment by stem.
 */
#include "tools/sfxgen/Sounds.h"

#include <algorithm>
#include <functional>

namespace ch::sfx {

namespace {

Buffer silence(double seconds) {
    return Buffer(samplesFor(seconds), 0.f);
}

// Only ever grows, so a short layer cannot cut off a longer one added before it.
void ensure(Buffer& b, size_t n) {
    if (b.size() < n) b.resize(n, 0.f);
}

// The clamp matters because a negative time converted to size_t would become a huge offset.
size_t startOf(double at) {
    return samplesFor(std::max(0.0, at));
}

// A tone whose frequency and level follow functions of time; harmonics weights give the colour.
void addTone(Buffer& b, double at, double len, const std::function<double(double)>& hz,
             const std::function<double(double)>& amp, const std::vector<double>& harmonics = {1.0}) {
    // The functions get t counted from the start of this tone, not from the start of the buffer.
    const size_t s0 = startOf(at), n = samplesFor(len);
    ensure(b, s0 + n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz(t);
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h) {
            // Partials above 0.45 of the sample rate, 19845 Hz, are left out before they can fold
            // back as false tones near the 22050 Hz limit. Higher ones lie higher still, so the
            // loop can stop: a 5000 Hz tone keeps three harmonics.
            if (f * static_cast<double>(h + 1) > kRate * 0.45) break;
            v += harmonics[h] * std::sin(kTwoPi * phase * static_cast<double>(h + 1));
        }
        b[s0 + i] += static_cast<float>(v * amp(t));
        // Adding up the frequency sample by sample keeps the wave continuous while the pitch
        // glides; computing sin(2 pi f t) from a changing f would bend the pitch wrongly.
        phase += f / kRate;
        // Dropping whole cycles keeps the number small and precise. The harmonics do not notice,
        // being whole multiples of the phase.
        phase -= std::floor(phase);
    }
}

// Frequency-modulated voice: the index follows the level, so louder is brighter (brass, bells).
void addFm(Buffer& b, double at, double len, const std::function<double(double)>& hz, double ratio,
           const std::function<double(double)>& index, const std::function<double(double)>& amp) {
    const size_t s0 = startOf(at), n = samplesFor(len);
    ensure(b, s0 + n);
    // Carrier and modulator keep separate phases, because with a ratio such as 3.5 the modulator
    // could not be worked out from a carrier phase that has been wrapped. Index and level are both
    // the caller's functions; brightness follows loudness only where the caller ties them, as
    // addBrass() does.
    double pc = 0, pm = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz(t);
        b[s0 + i] += static_cast<float>(amp(t) * std::sin(kTwoPi * pc + index(t) * std::sin(kTwoPi * pm)));
        pc += f / kRate;
        pm += f * ratio / kRate;
        pc -= std::floor(pc);
        pm -= std::floor(pm);
    }
}

// A saw voice through a swept low-pass: growls and groans.
void addGrowl(Buffer& b, double at, double len, const std::function<double(double)>& hz,
              const std::function<double(double)>& cutoff, double q,
              const std::function<double(double)>& amp) {
    static const int kHarm = 40;
    const size_t s0 = startOf(at), n = samplesFor(len);
    ensure(b, s0 + n);
    Svf f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fr = hz(t);
        double v = 0;
        // The 1/h weights make a saw. At 200 Hz all 40 harmonics fit, at 1800 Hz only the first 11
        // lie under 19845 Hz.
        for (int h = 1; h <= kHarm && fr * h < kRate * 0.45; ++h) v += std::sin(kTwoPi * phase * h) / h;
        // The cutoff is set anew for every sample, while the filter keeps its state across the
        // changes, so the sweep has no steps.
        f.set(cutoff(t), q);
        b[s0 + i] += static_cast<float>(f.low(static_cast<float>(v)) * amp(t));
        phase += fr / kRate;
        phase -= std::floor(phase);
    }
}

// Mono room: the reverb's two channels averaged, added over a tail of extra seconds.
void addRoom(Buffer& b, double size, double damp, float wet, double tail) {
    // The buffer grows first so the reverb can ring on into the added silence; otherwise it would
    // be cut where the dry sound ends.
    ensure(b, b.size() + samplesFor(tail));
    // These start at zero and receive only the wet signal, so the loop below adds the room on top
    // of the untouched dry sound.
    Buffer l(b.size(), 0.f), r(b.size(), 0.f);
    Reverb rev(size, damp);
    rev.process(b, l, r, wet);
    for (size_t i = 0; i < b.size(); ++i) b[i] += 0.5f * (l[i] + r[i]);
}

// Gentle tanh drive for weight without hard clipping.
void drive(Buffer& b, float amount) {
    // Dividing by tanh(amount) keeps a sample of 1.0 at 1.0 while quiet ones rise by about amount
    // / tanh(amount), which is 2.25 times for 2.2. Samples beyond 1.0 level off at 1 /
    // tanh(amount). The amount must not be zero, or this becomes 0 / 0.
    const float norm = std::tanh(amount);
    for (float& v : b) v = std::tanh(v * amount) / norm;
}

// Brass note for the fanfare: index rises with the level, a slow vibrato once the note settles.
void addBrass(Buffer& b, double at, double len, double midi, double amp) {
    const double hz = midiHz(midi);
    const double rel = 0.18;
    // adsr() starts its release at len, so the voice is rendered for len + rel; with len alone the
    // note would break off at its sustain level.
    auto env = [=](double t) { return adsr(t, 0.035, 0.12, 0.78, rel, len); };
    addFm(
        b, at, len + rel,
        [=](double t) { return hz * (1.0 + 0.004 * std::sin(kTwoPi * 5.2 * t) * smoothStep(t, 0.4)); }, 1.0,
        [=](double t) { return 0.6 + 3.2 * env(t); }, [=](double t) { return amp * env(t); });
}

// ---- the recipes ----

Buffer clickApprove() {
    Buffer b = silence(0.045);
    addModes(b, 0.0, {{2100, 1.0, 0.004}, {3400, 0.5, 0.003}, {1250, 0.6, 0.006}});
    addNoise(b, 0.0, {0.006, 4000, 4000, 0.7, 2, 0.0005, 0.0015, 0.5}, 11);
    // The longest layer, a mode of 7 * 0.006 = 0.042 s, already fits; the resize holds the click
    // to 45 ms should a layer be made longer.
    b.resize(samplesFor(0.045));
    return b;
}

Buffer clickDeny() {
    Buffer b = silence(0.072);
    // Only harmonics 1, 3 and 5 have weight, which gives the hollow colour.
    const std::vector<double> hollow = {1.0, 0.0, 0.33, 0.0, 0.2};
    addTone(
        b, 0.0, 0.030, [](double) { return 420.0; },
        [](double t) { return adsr(t, 0.002, 0.01, 0.6, 0.006, 0.024); }, hollow);
    // Starts 6 ms after the first tone has ended at 0.030 s, so two separate, falling notes are
    // heard.
    addTone(
        b, 0.036, 0.034, [](double) { return 300.0; },
        [](double t) { return adsr(t, 0.002, 0.01, 0.6, 0.008, 0.026); }, hollow);
    b.resize(samplesFor(0.072));
    return b;
}

Buffer death1() {
    Buffer b = silence(1.0);
    addGrowl(
        b, 0.0, 0.62,
        [](double t) {
            // Falls from 260 Hz towards 90 Hz, with a wobble of 2 percent six times a second.
            return (90.0 + 170.0 * std::exp(-t / 0.22)) * (1.0 + 0.02 * std::sin(kTwoPi * 6 * t));
        },
        [](double t) { return 400.0 + 1500.0 * std::exp(-t / 0.25); }, 1.2,
        [](double t) { return 0.8 * adsr(t, 0.02, 0.1, 0.7, 0.15, 0.45); });
    // The body lands while the growl is in its release, from 0.45 to 0.60 s. This thud lasts 7 *
    // 0.13 = 0.91 s and so lengthens the buffer from 1.0 to 1.47 s.
    addThud(b, 0.56, 95, 42, 0.04, 0.13, 1.0);
    addNoise(b, 0.56, {0.25, 700, 300, 0.7, 0, 0.002, 0.06, 0.6}, 21);
    return b;
}

Buffer death2() {
    Buffer b = silence(1.1);
    addTone(
        b, 0.0, 0.6,
        [](double t) {
            return (180.0 + 360.0 * std::exp(-t / 0.25)) * (1.0 + 0.035 * std::sin(kTwoPi * 7.5 * t));
        },
        [](double t) { return 0.55 * adsr(t, 0.03, 0.12, 0.7, 0.18, 0.4); }, {1.0, 0.45, 0.3, 0.12, 0.08});
    addThud(b, 0.58, 110, 48, 0.03, 0.1, 0.9);
    addNoise(b, 0.58, {0.15, 900, 400, 0.7, 0, 0.002, 0.04, 0.5}, 22);
    // A second, weaker impact 0.18 s after the first.
    addThud(b, 0.76, 90, 45, 0.03, 0.08, 0.5);
    addNoise(b, 0.76, {0.12, 800, 400, 0.7, 0, 0.002, 0.03, 0.3}, 23);
    return b;
}

Buffer deathBoss() {
    Buffer b = silence(2.4);
    addGrowl(
        b, 0.0, 1.3,
        [](double t) { return (36.0 + 80.0 * std::exp(-t / 0.5)) * (1.0 + 0.03 * std::sin(kTwoPi * 9 * t)); },
        [](double t) { return 250.0 + 1400.0 * std::exp(-t / 0.45); }, 1.8,
        [](double t) { return adsr(t, 0.08, 0.3, 0.8, 0.25, 1.0); });
    addNoise(b, 0.0, {1.3, 300, 160, 0.7, 0, 0.2, 0.6, 0.5}, 31);
    addThud(b, 1.15, 75, 28, 0.06, 0.35, 1.4);
    addNoise(b, 1.15, {0.9, 1800, 200, 0.6, 0, 0.003, 0.22, 0.9}, 32);
    addModes(b, 1.15, {{180, 0.25, 0.6}, {467, 0.18, 0.45}, {811, 0.12, 0.3}, {1290, 0.06, 0.2}});
    // Saturates the dry layers before the room is added, so the reverb tail itself is not
    // distorted.
    drive(b, 1.6f);
    // The tail is counted from the end of the grown buffer: the slowest mode runs to 1.15 + 7 *
    // 0.6 = 5.35 s, so the sound becomes 5.95 s long.
    addRoom(b, 0.6, 0.5, 0.35f, 0.6);
    return b;
}

Buffer fanfare() {
    Buffer b = silence(3.6);
    // G4 G4 G4 triplet pick-up, C5, then E5 G5 up to a held C major chord.
    const double trip = 0.11;
    // Each note holds 0.088 s and then releases for 0.18 s, so it rings over the start of the next
    // one, 0.11 s later.
    for (int i = 0; i < 3; ++i) addBrass(b, i * trip, trip * 0.8, 67, 0.55);
    addBrass(b, 3 * trip, 0.42, 72, 0.7);
    addBrass(b, 3 * trip + 0.45, 0.16, 76, 0.6);
    addBrass(b, 3 * trip + 0.63, 0.16, 79, 0.6);
    // With trip at 0.11 the C5 falls at 0.33 s, E5 at 0.78, G5 at 0.96 and the chord at 1.15. All
    // are counted from 3 * trip, so a new trip moves them together.
    const double chordAt = 3 * trip + 0.82;
    for (double m : {60.0, 64.0, 67.0, 72.0}) addBrass(b, chordAt, 1.7, m, 0.42);
    addBrass(b, chordAt, 1.7, 84, 0.3);
    // Timpani under the chord: a short roll into one stroke.
    for (int i = 0; i < 8; ++i)
        addModes(b, chordAt - 0.4 + i * 0.05,
                 {{98, 0.10 + 0.02 * i, 0.25}, {147, 0.05, 0.18}, {195, 0.03, 0.12}});
    // The roll before it runs from 0.75 to 1.10 s, its lowest mode rising from 0.10 to 0.24; this
    // stroke at 0.7 lands with the chord.
    addModes(b, chordAt, {{98, 0.7, 0.8}, {147, 0.35, 0.5}, {195, 0.2, 0.35}, {239, 0.1, 0.25}});
    addNoise(b, chordAt, {1.6, 7000, 4000, 0.6, 2, 0.01, 0.6, 0.12}, 41);
    addRoom(b, 0.75, 0.35, 0.45f, 0.8);
    return b;
}

Buffer gold() {
    Buffer b = silence(0.7);
    Noise rng(51);
    const double times[] = {0.0, 0.07, 0.15, 0.21, 0.32};
    for (double at : times) {
        // One factor from 0.9 to 1.15 scales all four partials, so the coins differ in pitch but
        // keep the same metal. Both draws come from one sequence: an added draw changes every coin
        // after it.
        const double k = 0.9 + 0.25 * rng.uniform();
        const double a = 0.6 + 0.4 * rng.uniform();
        addModes(b, at,
                 {{2800 * k, a, 0.12},
                  {4130 * k, 0.6 * a, 0.08},
                  {6320 * k, 0.4 * a, 0.05},
                  {8150 * k, 0.25 * a, 0.03}});
        // The seed is derived from the start time, so each coin gets its own noise: 0.0 gives 52,
        // 0.15 gives 202.
        addNoise(b, at, {0.004, 6000, 6000, 0.8, 2, 0.0005, 0.001, 0.3 * a},
                 static_cast<uint64_t>(at * 1000) + 52);
    }
    addRoom(b, 0.3, 0.3, 0.2f, 0.2);
    return b;
}

// Hits: one character each, so stacks sound apart even when they share a field.
Buffer hitBat() {  // small and sharp: a leathery slap and a squeak
    Buffer b = silence(0.26);
    addNoise(b, 0.0, {0.08, 2600, 1800, 1.5, 1, 0.001, 0.022, 1.0}, 61);
    addThud(b, 0.0, 260, 180, 0.02, 0.04, 0.4);
    addTone(
        b, 0.012, 0.07, [](double t) { return 3200 + 14000 * t; },
        [](double t) { return 0.25 * adsr(t, 0.005, 0.02, 0.6, 0.03, 0.035); });
    return b;
}

Buffer hitBull() {  // heavy: a horn butt with a crunch
    Buffer b = silence(0.5);
    addThud(b, 0.0, 115, 50, 0.04, 0.15, 1.0);
    addNoise(b, 0.0, {0.16, 900, 500, 0.8, 0, 0.001, 0.04, 0.7}, 71);
    addModes(b, 0.0, {{320, 0.35, 0.05}, {610, 0.15, 0.03}});
    drive(b, 1.4f);
    return b;
}

Buffer hitElephant() {  // heaviest: a stomp that shakes the floor
    Buffer b = silence(0.75);
    addThud(b, 0.0, 85, 32, 0.06, 0.18, 1.0);
    addNoise(b, 0.0, {0.45, 180, 120, 0.7, 0, 0.004, 0.12, 0.8}, 81);
    // A softer second thud 90 ms later, overlapping the first, draws the stomp out.
    addThud(b, 0.09, 70, 35, 0.05, 0.15, 0.45);
    addNoise(b, 0.0, {0.05, 1200, 700, 0.7, 0, 0.001, 0.015, 0.4}, 82);
    drive(b, 1.3f);
    return b;
}

Buffer hitGorrila() {  // a fist: chest thump and slap
    Buffer b = silence(0.36);
    addThud(b, 0.0, 155, 70, 0.025, 0.08, 1.0);
    addNoise(b, 0.0, {0.06, 1200, 1000, 0.8, 1, 0.0008, 0.015, 1.1}, 91);
    addModes(b, 0.0, {{95, 0.5, 0.1}});
    return b;
}

Buffer hitLion() {  // sharp: a claw swipe and a rasp
    Buffer b = silence(0.42);
    addNoise(b, 0.0, {0.14, 1500, 6000, 2.0, 1, 0.06, 0.03, 0.9}, 101);
    // Three rasps at 0.12, 0.15 and 0.18 s, with levels 0.7, 0.55 and 0.4. Separate seeds keep
    // them from being copies of one burst.
    for (int i = 0; i < 3; ++i)
        addNoise(b, 0.12 + 0.03 * i, {0.03, 3500, 3000, 1.0, 2, 0.001, 0.008, 0.7 - 0.15 * i},
                 102 + static_cast<uint64_t>(i));
    addThud(b, 0.12, 180, 90, 0.02, 0.05, 0.45);
    return b;
}

Buffer hitOnhanger() {  // the minion's small jab
    Buffer b = silence(0.22);
    addModes(b, 0.0, {{1500, 0.6, 0.01}, {2600, 0.35, 0.007}});
    addThud(b, 0.0, 230, 120, 0.015, 0.04, 0.7);
    addNoise(b, 0.0, {0.03, 5000, 4000, 0.8, 2, 0.0005, 0.006, 0.4}, 111);
    return b;
}

Buffer hitOverlord() {  // the boss: a dark slam with a metallic ring
    Buffer b = silence(1.1);
    addThud(b, 0.0, 72, 28, 0.06, 0.2, 1.0);
    addNoise(b, 0.0, {0.5, 1400, 250, 0.7, 0, 0.002, 0.12, 0.9}, 121);
    addModes(b, 0.0,
             {{210, 0.3, 0.22}, {553, 0.22, 0.16}, {917, 0.15, 0.12}, {1390, 0.1, 0.09}, {2170, 0.05, 0.06}});
    drive(b, 1.8f);
    addRoom(b, 0.4, 0.6, 0.2f, 0.3);
    return b;
}

Buffer hitParrot() {  // two quick beak pecks and a squawk
    Buffer b = silence(0.24);
    for (double at : {0.0, 0.055})
        addModes(b, at, {{1900, 0.8, 0.012}, {3100, 0.45, 0.008}, {900, 0.5, 0.015}});
    addFm(
        b, 0.1, 0.08, [](double t) { return 1800 - 4000 * t; }, 1.5, [](double) { return 2.0; },
        [](double t) { return 0.3 * adsr(t, 0.008, 0.03, 0.5, 0.03, 0.05); });
    return b;
}

Buffer hitSnake() {  // wet: a bite, a squelch and a hiss
    Buffer b = silence(0.42);
    addThud(b, 0.0, 300, 150, 0.01, 0.025, 0.6);
    {
        // Written out because addNoise() sweeps its cutoff one way only, while the squelch wobbles
        // between 450 and 1750 Hz, 23 times a second. Nothing here grows the buffer, so these 0.3
        // s must stay within the 0.42 s set above.
        const size_t n = samplesFor(0.3);
        Noise nz(131);
        Svf f;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            f.set(1100 + 650 * std::sin(kTwoPi * 23 * t), 4.0);
            b[i] += static_cast<float>(f.band(nz.white()) * smoothStep(t, 0.004) * expDecay(t, 0.08) * 1.6);
        }
    }
    addNoise(b, 0.05, {0.3, 5500, 6500, 0.7, 2, 0.04, 0.12, 0.2}, 132);
    return b;
}

Buffer hitTreant() {  // wooden: a hollow knock and a crack
    Buffer b = silence(0.46);
    addModes(b, 0.0,
             {{180, 0.9, 0.12}, {410, 0.7, 0.09}, {733, 0.5, 0.06}, {1150, 0.35, 0.04}, {1820, 0.2, 0.03}});
    addNoise(b, 0.0, {0.03, 2500, 2000, 1.2, 1, 0.0005, 0.008, 0.9}, 141);
    addNoise(b, 0.02, {0.02, 3500, 3000, 1.5, 1, 0.0005, 0.005, 0.5}, 142);
    return b;
}

Buffer hitTurtle() {  // a hard shell: clonk
    Buffer b = silence(0.36);
    addModes(b, 0.0, {{520, 0.9, 0.06}, {1340, 0.5, 0.04}, {2210, 0.3, 0.03}, {3050, 0.12, 0.02}});
    addThud(b, 0.0, 140, 90, 0.02, 0.05, 0.6);
    addNoise(b, 0.0, {0.01, 4000, 4000, 0.8, 2, 0.0003, 0.002, 0.5}, 151);
    return b;
}

Buffer hitVenom() {  // wet: a splat and bubbles
    Buffer b = silence(0.48);
    addNoise(b, 0.0, {0.2, 900, 500, 1.0, 0, 0.002, 0.06, 1.0}, 161);
    Noise rng(162);
    for (int i = 0; i < 5; ++i) {
        // Each bubble takes two draws: a start between 0.03 and 0.25 s and a pitch between 380 and
        // 680 Hz.
        const double at = 0.03 + 0.22 * rng.uniform();
        const double f0 = 380 + 300 * rng.uniform();
        addTone(
            b, at, 0.03, [=](double t) { return f0 * std::exp(t / 0.025); },
            [](double t) { return 0.35 * adsr(t, 0.002, 0.01, 0.6, 0.01, 0.018); });
    }
    addThud(b, 0.0, 200, 90, 0.02, 0.05, 0.5);
    return b;
}

// Spells rise or crackle.
Buffer spellAny() {
    Buffer b = silence(1.3);
    const double base[] = {60, 64, 67, 71, 74, 79};
    int i = 0;
    for (double m : base) {
        // Tremolo rates run from 11.0 to 17.5 Hz across the six voices, so they shimmer against
        // each other instead of pulsing together.
        const double hz = midiHz(m), trem = 11.0 + 1.3 * i;
        addTone(
            b, 0.0, 1.1, [=](double t) { return hz * std::pow(2.0, t / 1.0); },
            [=](double t) {
                return 0.22 * adsr(t, 0.35, 0.2, 0.8, 0.35, 0.75) *
                       (0.75 + 0.25 * std::sin(kTwoPi * trem * t));
            });
        ++i;
    }
    Noise rng(171);
    for (int k = 0; k < 14; ++k) {
        // The square root skews an even draw towards 1: half of the sparkles fall after 0.9 *
        // 0.707, about 0.64 s.
        const double at = 0.9 * std::sqrt(rng.uniform());  // sparkles grow denser towards the top
        addModes(b, at, {{3000 + 4000 * rng.uniform(), 0.18, 0.05}});
    }
    // The spell goes off at the top of the rise: a soft low bloom gives it weight.
    addThud(b, 0.82, 150, 55, 0.06, 0.22, 0.45);
    addRoom(b, 0.6, 0.3, 0.35f, 0.5);
    return b;
}

Buffer spellFireball() {
    Buffer b = silence(1.7);
    // The noise swells for 0.5 s while its band climbs from 300 to 2600 Hz, leading into the blast
    // at 0.6 s.
    addNoise(b, 0.0, {0.62, 300, 2600, 2.0, 1, 0.5, 0.1, 0.8}, 181);
    addThud(b, 0.6, 90, 35, 0.05, 0.25, 1.0);
    addNoise(b, 0.6, {0.9, 2200, 300, 0.7, 0, 0.002, 0.3, 0.9}, 182);
    Noise rng(183);
    // Sized after the layers above may have grown the buffer, so the mixing loop below can use one
    // index for both.
    Buffer crackle(b.size(), 0.f);
    for (size_t i = samplesFor(0.62); i < samplesFor(1.65); ++i) {
        const double t = static_cast<double>(i) / kRate - 0.62;
        // The chance is per sample: 0.004 means about 176 clicks a second at first, thinning out
        // by a factor e every 0.4 s. The loop writes without a size check, so its end at 1.65 s
        // must stay inside the 1.7 s buffer.
        if (rng.uniform() < 0.004 * std::exp(-t / 0.4)) crackle[i] = static_cast<float>(rng.white() * 1.2);
    }
    Svf hp;
    hp.set(1500, 0.8);
    for (size_t i = 0; i < b.size(); ++i) b[i] += hp.high(crackle[i]) * 0.8f;
    drive(b, 1.3f);
    addRoom(b, 0.5, 0.4, 0.25f, 0.5);
    return b;
}

Buffer spellHealing() {
    Buffer b = silence(1.5);
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        const double hz = midiHz(notes[i]);
        addFm(
            b, 0.12 * i, 0.9, [=](double) { return hz; }, 2.0,
            [](double t) { return 1.2 * std::exp(-t / 0.2); },
            [](double t) { return 0.35 * std::exp(-t / 0.4) * smoothStep(t, 0.003); });
    }
    for (double m : {60.0, 64.0, 67.0})
        addTone(
            b, 0.0, 1.3, [=](double) { return midiHz(m); },
            [](double t) { return 0.12 * adsr(t, 0.4, 0.2, 0.8, 0.5, 0.8); }, {1.0, 0.3, 0.1});
    addRoom(b, 0.7, 0.3, 0.4f, 0.6);
    return b;
}

Buffer spellBolt() {
    Buffer b = silence(1.3);
    addGrowl(
        b, 0.0, 0.3, [](double t) { return 200.0 + 1600.0 * std::exp(-t / 0.07); },
        [](double t) { return 800.0 + 5000.0 * std::exp(-t / 0.1); }, 2.5,
        [](double t) { return 0.7 * adsr(t, 0.002, 0.05, 0.6, 0.1, 0.18); });
    Noise rng(191);
    Buffer crackle(b.size(), 0.f);
    for (size_t i = 0; i < samplesFor(0.55); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // About 880 clicks a second at the start, falling by a factor e every 0.2 s.
        if (rng.uniform() < 0.02 * std::exp(-t / 0.2)) crackle[i] = static_cast<float>(rng.white() * 1.5);
    }
    Svf hp;
    hp.set(2000, 0.9);
    // Has to run before addThud() below, which lengthens b to 1.544 s; crackle keeps the 1.3 s it
    // was made with, and a later loop over b.size() would read past its end.
    for (size_t i = 0; i < b.size(); ++i) b[i] += hp.high(crackle[i]);
    addNoise(b, 0.08, {1.1, 220, 120, 0.7, 0, 0.04, 0.35, 1.0}, 192);
    // The strike lands: a thump under the crack and thunder rolling away after it.
    addThud(b, 0.004, 120, 42, 0.035, 0.22, 0.8);
    addNoise(b, 0.12, {1.1, 160, 60, 0.8, 0, 0.08, 0.4, 2.4}, 193);
    addRoom(b, 0.6, 0.5, 0.25f, 0.4);
    return b;
}

Buffer spellResurrection() {
    Buffer b = silence(2.4);
    // A rising "ah" choir: saw voices through two vowel formants, each gliding up a fourth.
    const double voices[] = {57, 61, 64, 69};
    int seed = 0;
    for (double m : voices) {
        const double hz = midiHz(m);
        // Each voice gets a buffer of its own because the formant filters must work on that voice
        // alone. Its 2.0 s fit in the 2.4 s of b, which the mixing loop relies on.
        Buffer v = silence(2.0);
        addTone(
            v, 0.0, 2.0,
            [=](double t) {
                // Five semitones up over 1.5 s is a factor of 1.335: note 57 goes from 220 Hz to
                // about 294 Hz. `seed` is just the voice number here and gives vibrato rates of 5
                // to 8 Hz, so the voices drift apart like singers.
                return hz * std::pow(2.0, 5.0 / 12.0 * smoothStep(t, 1.5)) *
                       (1.0 + 0.006 * std::sin(kTwoPi * (5 + seed) * t));
            },
            [](double t) { return adsr(t, 0.6, 0.3, 0.85, 0.4, 1.6); }, sawHarmonics(30));
        Svf f1, f2;
        f1.set(800, 4);
        f2.set(1200, 5);
        // The two band-passes run side by side on the same input and are summed; one after the
        // other they would leave little but the overlap.
        for (size_t i = 0; i < v.size(); ++i) b[i] += 0.18f * (f1.band(v[i]) + 0.6f * f2.band(v[i]));
        ++seed;
    }
    addFm(
        b, 1.4, 0.9, [](double) { return midiHz(93); }, 3.5,
        [](double t) { return 2.0 * std::exp(-t / 0.15); },
        [](double t) { return 0.25 * std::exp(-t / 0.35) * smoothStep(t, 0.003); });
    addRoom(b, 0.8, 0.3, 0.45f, 0.8);
    return b;
}

Buffer teleport() {
    Buffer b = silence(0.95);
    // Up and back down: out of one cell and into another.
    auto arc = [](double t) { return std::sin(kPi * std::min(t / 0.8, 1.0)); };
    addFm(
        b, 0.0, 0.8, [=](double t) { return 300 + 1500 * arc(t); }, 1.5,
        [=](double t) { return 1.0 + 2.0 * arc(t); },
        [=](double t) { return 0.45 * adsr(t, 0.05, 0.1, 0.8, 0.15, 0.65); });
    {
        // Adds straight into b, so the 0.8 s must not exceed the buffer's length.
        const size_t n = samplesFor(0.8);
        Noise nz(201);
        Svf f;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            f.set(500 + 5000 * arc(t), 3.0);
            b[i] += static_cast<float>(f.band(nz.white()) * 0.5 * adsr(t, 0.1, 0.1, 0.8, 0.2, 0.6));
        }
    }
    Noise rng(202);
    for (int k = 0; k < 10; ++k)
        addModes(b, 0.1 + 0.6 * rng.uniform(), {{4000 + 3000 * rng.uniform(), 0.15, 0.04}});
    addRoom(b, 0.5, 0.3, 0.3f, 0.3);
    return b;
}

}  // namespace

void addModes(Buffer& b, double at, const std::vector<Mode>& modes, double attack) {
    double longest = 0;
    for (const Mode& m : modes) longest = std::max(longest, m.tau * 7.0);  // 7 tau: below -60 dB
    // All modes share the length of the slowest one; quicker ones have simply faded out long
    // before.
    const size_t s0 = startOf(at), n = samplesFor(longest);
    ensure(b, s0 + n);
    for (const Mode& m : modes) {
        // A mode this close to half the sample rate is dropped rather than left to alias.
        if (m.hz >= kRate * 0.45) continue;
        // The frequency is constant, so the phase can come straight from the sample index, with no
        // running sum.
        const double w = kTwoPi * m.hz / kRate;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            b[s0 + i] += static_cast<float>(m.amp * std::sin(w * static_cast<double>(i)) *
                                            expDecay(t, m.tau) * smoothStep(t, attack));
        }
    }
}

void addThud(Buffer& b, double at, double f0, double f1, double sweepTau, double decayTau, double amp) {
    const size_t s0 = startOf(at), n = samplesFor(decayTau * 7.0);
    ensure(b, s0 + n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Drops from f0 towards f1, quickly at first: 115 to 50 Hz with a sweepTau of 0.04 is at
        // about 74 Hz after 40 ms. sweepTau must be above zero, since the first sample has t = 0.
        const double f = f1 + (f0 - f1) * std::exp(-t / sweepTau);
        b[s0 + i] += static_cast<float>(amp * std::sin(kTwoPi * phase) * expDecay(t, decayTau) *
                                        smoothStep(t, 0.0015));
        phase += f / kRate;
        phase -= std::floor(phase);
    }
}

void addNoise(Buffer& b, double at, const NoiseShape& s, uint64_t seed) {
    const size_t s0 = startOf(at), n = samplesFor(s.len);
    ensure(b, s0 + n);
    Noise nz(seed);
    Svf f;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = s.len > 0 ? t / s.len : 0;
        // Sweeps by equal ratios, as pitch is heard: from 300 to 2600 Hz the halfway point is 883
        // Hz, not 1450. Both cutoffs therefore have to be positive.
        f.set(s.cutoff0 * std::pow(s.cutoff1 / s.cutoff0, u), s.q);
        const Svf::Out o = f.process(nz.white());
        // Mode 0 is low-pass and 1 band-pass; every other value gives high-pass.
        const float v = s.mode == 0 ? o.low : s.mode == 1 ? o.band : o.high;
        // The decay counts from the end of the attack, where both branches equal 1, so the
        // envelope has no jump there.
        const double env = t < s.attack ? smoothStep(t, s.attack) : expDecay(t - s.attack, s.tau);
        // The last 5 ms fade so a burst never stops on a step.
        const double tailFade = smoothStep(s.len - t, 0.005);
        b[s0 + i] += static_cast<float>(v * env * tailFade * s.amp);
    }
}

// Blows, shots and spells land with weight: a low thump under the loudest moment of a blow, and
// a soft saturation that lifts the body of the sound toward its peak without clipping it.
void giveBody(const std::string& stem, Buffer& b) {
    // rfind with position 0 tests for a prefix. Clicks, gold and the fanfare match neither group
    // and stay as rendered.
    const bool blow = stem.rfind("hit_", 0) == 0 || stem.rfind("death", 0) == 0;
    const bool spell = stem.rfind("spell_", 0) == 0 || stem == "teleport";
    if ((!blow && !spell) || b.empty()) return;
    size_t at = 0;
    float peak = 0;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::fabs(b[i]) > peak) {
            peak = std::fabs(b[i]);
            at = i;
        }
    // A silent buffer has no loudest moment and no level to scale from.
    if (peak <= 0) return;
    // Starts 3 ms ahead of the loudest sample, so its own 1.5 ms rise is over by then. Its level
    // is a share of the peak, so quiet and loud blows gain the same proportion.
    if (blow) addThud(b, std::max(0.0, static_cast<double>(at) / kRate - 0.003), 120, 46, 0.03, 0.08, 0.55 * peak);
    // Comes after the thud, which can raise the peak, and before drive(), which leaves a sample of
    // 1.0 at 1.0; in this order the result cannot exceed full scale.
    normalizePeak(b, 0.0);
    drive(b, blow ? 2.2f : 1.6f);
}

const std::vector<SoundRecipe>& soundRecipes() {
    // Built on the first call and kept for the whole run, so callers may hold the reference. A
    // stem's prefix also chooses its treatment in giveBody(), so renaming one can change how it
    // sounds.
    static const std::vector<SoundRecipe> recipes = {
        {"click_approve", clickApprove},
        {"click_deny", clickDeny},
        {"death_1", death1},
        {"death_2", death2},
        {"death_boss", deathBoss},
        {"fanfare_01", fanfare},
        {"gold", gold},
        {"hit_bat", hitBat},
        {"hit_bull", hitBull},
        {"hit_elephant", hitElephant},
        {"hit_gorrila", hitGorrila},
        {"hit_lion", hitLion},
        {"hit_onhanger", hitOnhanger},
        {"hit_overlord", hitOverlord},
        {"hit_parrot", hitParrot},
        {"hit_snake", hitSnake},
        {"hit_treant", hitTreant},
        {"hit_turtle", hitTurtle},
        {"hit_venom", hitVenom},
        {"spell_any", spellAny},
        {"spell_fireball", spellFireball},
        {"spell_healing", spellHealing},
        {"spell_bolt", spellBolt},
        {"spell_resurrection", spellResurrection},
        {"teleport", teleport},
    };
    return recipes;
}

}  // namespace ch::sfx
