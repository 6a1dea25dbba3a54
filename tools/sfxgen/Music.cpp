/*
 * Composes two looping stereo pieces in code and renders them to samples. Each piece walks a list
 * of chords bar by bar and, with tables of melody notes, fills one note list per instrument, timed
 * in beats. Those lists become parts with an instrument function, level, pan and reverb send, and
 * renderLoop turns them into audio. An instrument renders a single note to its own mono buffer,
 * which may ring on past the note's length. Loudness variations come from a generator with a fixed
 * seed and noise seeds come from a note's place in its list, so adding or reordering notes also
 * changes how others sound.
 */
#include "tools/sfxgen/Music.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "tools/sfxgen/Sounds.h"

namespace ch::sfx {

namespace {

// Times are in beats and become seconds only at rendering, where the tempo is known. Unpitched
// drums carry a midi of 0.
struct Note {
    double beat;  // from the start of the loop
    double len;   // beats
    double midi;
    float vel;
};

// Renders one note (mono) given the seconds per beat and a seed for any noise in it.
using Instrument = std::function<Buffer(const Note&, double spb, uint64_t seed)>;

// gain scales both the dry signal and the send, so changing it keeps the wet/dry ratio. pan moves
// only the dry signal.
struct Part {
    std::vector<Note> notes;
    Instrument play;
    float gain;
    float pan;   // -1 left .. 1 right
    float send;  // into the reverb
};

// Only the third depends on the mode; the code below always takes the fifth as 7 semitones above
// the root.
struct Chord {
    int pc;  // pitch class of the root, C = 0
    bool minor;
};

// The chord's root placed in [lo, lo + 11].
int place(int pc, int lo) {
    // The second +12 and % are needed because C++ gives a negative remainder for a negative left
    // side. For pc 0 and lo 50, -50 % 12 is -2, which becomes 10, so the root lands on 60.
    return lo + ((pc - lo) % 12 + 12) % 12;
}
int third(const Chord& c) {
    return c.minor ? 3 : 4;
}

// Sine partials run as rotating phasors: exact pitch, cheap, no table.
void addPartial(Buffer& b, double hz, double amp, const std::function<double(double)>& env, size_t n) {
    // A partial close to half the sample rate would fold back as a wrong pitch, so it is left out.
    // High notes thus simply lose their top harmonics.
    if (hz >= kRate * 0.45) return;
    const double w = kTwoPi * hz / kRate;
    const double c = std::cos(w), s = std::sin(w);
    double x = 1, y = 0;
    for (size_t i = 0; i < n; ++i) {
        // y is the sine and starts at 0, so the partial begins without a step. n must not exceed
        // the buffer's size.
        b[i] += static_cast<float>(amp * y * env(static_cast<double>(i) / kRate));
        // nx holds the new x back because the next line still needs the old one.
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        if ((i & 1023) == 0) {  // keep the phasor on the unit circle
            const double m = std::sqrt(x * x + y * y);
            x /= m;
            y /= m;
        }
    }
}

// ---- instruments ----

Instrument pad(std::shared_ptr<const Wavetable> table, double cutoff) {
    // The captured shared_ptr keeps the table alive for as long as the instrument exists, even
    // after the piece's own pointer is gone.
    return [table, cutoff](const Note& n, double spb, uint64_t) {
        const double len = n.len * spb, rel = 1.2;
        // The buffer runs 1.2 seconds past the note, so one chord fades out beneath the next.
        Buffer b(samplesFor(len + rel), 0.f);
        // Three voices 7 cents apart beat slowly against each other and thicken the tone: around
        // 440 Hz the outer ones sit about 1.8 Hz away. Their different start phases keep them from
        // lining up at the onset.
        const double cents[] = {-7, 0, 7};
        Svf f;
        f.set(cutoff, 0.7);
        double ph[3] = {0, 0.31, 0.67};
        const double hz = midiHz(n.midi);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            double v = 0;
            for (int k = 0; k < 3; ++k) {
                v += table->at(ph[k]);
                ph[k] += hz * std::pow(2.0, cents[k] / 1200.0) / kRate;
            }
            b[i] = static_cast<float>(f.low(static_cast<float>(v / 3.0)) * n.vel *
                                      adsr(t, 0.6, 0.8, 0.8, rel, len));
        }
        return b;
    };
}

// Brass by FM: the index follows the level so the attack blooms. bright sets how far.
Instrument brass(double attack, double bright, double release) {
    return [=](const Note& n, double spb, uint64_t) {
        // Sounding for 95% of the written length separates repeated notes; at 84 BPM a one-beat
        // note is held for about 0.68 s before its release.
        const double len = n.len * spb * 0.95;
        Buffer b(samplesFor(len + release), 0.f);
        const double hz = midiHz(n.midi);
        double pc = 0, pm = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = adsr(t, attack, 0.15, 0.8, release, len);
            // Vibrato of 0.4% fades in from 0.25 s to 0.55 s, so short notes stay straight and
            // only held ones waver.
            const double vib = 1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t) * smoothStep(t - 0.25, 0.3);
            // The modulation index moves with env: with bright at 2 it peaks at 2.4 and settles at
            // 2.0 on the sustain.
            b[i] = static_cast<float>(n.vel * env *
                                      std::sin(kTwoPi * pc + (0.4 + bright * env) * std::sin(kTwoPi * pm)));
            // Carrier and modulator advance by the same step, vibrato included. This 1:1 ratio
            // keeps the FM sidebands on whole multiples of the note.
            pc += hz * vib / kRate;
            pm += hz * vib / kRate;
            // Dropping whole cycles doesn't change the sine, and keeps the phase small and
            // precise.
            pc -= std::floor(pc);
            pm -= std::floor(pm);
        }
        return b;
    };
}

// Plucked harp: upper harmonics die first.
Buffer harpNote(const Note& n, double, uint64_t) {
    // A plucked string rings for a fixed time, so the note's length and the tempo play no part.
    const double dur = 2.4;
    Buffer b(samplesFor(dur), 0.f);
    const double hz = midiHz(n.midi);
    for (int h = 1; h <= 6; ++h) {
        // The first harmonic falls with a time constant of 1.3 s, the sixth with about 0.26 s.
        const double tau = 1.3 / std::pow(h, 0.9);
        addPartial(
            b, hz * h, n.vel / std::pow(h, 1.6),
            [tau, dur](double t) {
                // A 2 ms rise softens the pluck. The last factor fades the final 50 ms, because
                // after 2.4 s the fundamental is still at about 16% and would click if cut.
                return smoothStep(t, 0.002) * expDecay(t, tau) * smoothStep(dur - t, 0.05);
            },
            b.size());
    }
    return b;
}

Buffer softBass(const Note& n, double spb, uint64_t) {
    const double len = n.len * spb, rel = 0.25;
    Buffer b(samplesFor(len + rel), 0.f);
    const double hz = midiHz(n.midi);
    // All three partials share this envelope, so the tone colour stays the same through the note.
    // It captures by value the times computed above.
    auto env = [=](double t) { return adsr(t, 0.02, 0.3, 0.7, rel, len); };
    addPartial(b, hz, n.vel, env, b.size());
    addPartial(b, hz * 2, n.vel * 0.35, env, b.size());
    addPartial(b, hz * 3, n.vel * 0.12, env, b.size());
    return b;
}

Instrument drivenBass(std::shared_ptr<const Wavetable> saw) {
    return [saw](const Note& n, double spb, uint64_t) {
        const double len = n.len * spb, rel = 0.05;
        Buffer b(samplesFor(len + rel), 0.f);
        const double hz = midiHz(n.midi);
        Svf f;
        double ph = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The cutoff drops from 1650 Hz towards 250 Hz and passes about 765 Hz after 60 ms,
            // which gives each note its bite. It moves every sample, so the coefficients are
            // recomputed inside the loop.
            f.set(250 + 1400 * std::exp(-t / 0.06), 1.2);
            // The sine skips the filter, so the fundamental keeps its weight once the cutoff has
            // closed.
            const double v = f.low(saw->at(ph)) + 0.6 * std::sin(kTwoPi * ph);
            b[i] = static_cast<float>(v * n.vel * adsr(t, 0.004, 0.1, 0.7, rel, len));
            ph += hz / kRate;
        }
        return b;
    };
}

Instrument staccatoStrings(std::shared_ptr<const Wavetable> saw) {
    return [saw](const Note& n, double spb, uint64_t) {
        const double len = n.len * spb, rel = 0.08;
        Buffer b(samplesFor(len + rel), 0.f);
        const double hz = midiHz(n.midi);
        Svf f;
        f.set(3000, 0.7);
        // The two saws start half a cycle apart and are detuned by 0.3% up and down, so they drift
        // against each other like two players.
        double p1 = 0, p2 = 0.5;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double v = 0.5 * (saw->at(p1) + saw->at(p2));
            b[i] = static_cast<float>(f.low(static_cast<float>(v)) * n.vel *
                                      adsr(t, 0.006, 0.08, 0.45, rel, len));
            p1 += hz * 1.003 / kRate;
            p2 += hz * 0.997 / kRate;
        }
        return b;
    };
}

// Drums: the note's pitch is ignored except by the timpani and toms.
Buffer kick(const Note& n, double, uint64_t seed) {
    // As in the other drums, length and tempo are ignored. Both layers scale with vel, so a softer
    // hit keeps the balance between them.
    Buffer b;
    addThud(b, 0, 140, 48, 0.03, 0.2, n.vel);
    addNoise(b, 0, {0.01, 3000, 2000, 0.7, 1, 0.0005, 0.002, 0.3 * n.vel}, seed);
    return b;
}

Buffer snare(const Note& n, double, uint64_t seed) {
    Buffer b;
    addThud(b, 0, 230, 180, 0.01, 0.06, 0.5 * n.vel);
    addNoise(b, 0, {0.3, 3500, 2500, 0.6, 1, 0.001, 0.09, 1.2 * n.vel}, seed);
    return b;
}

Buffer hat(const Note& n, double, uint64_t seed) {
    Buffer b;
    addNoise(b, 0, {0.08, 8000, 8000, 0.7, 2, 0.0008, 0.02, n.vel}, seed);
    return b;
}

Buffer shaker(const Note& n, double, uint64_t seed) {
    Buffer b;
    addNoise(b, 0, {0.09, 6000, 6000, 1.0, 1, 0.012, 0.025, n.vel}, seed);
    return b;
}

Buffer crash(const Note& n, double, uint64_t seed) {
    Buffer b;
    addNoise(b, 0, {2.2, 6000, 4500, 0.5, 2, 0.002, 0.6, n.vel}, seed);
    // These ringing modes sit at fixed frequencies, so the crash sounds the same whatever midi its
    // note holds.
    addModes(b, 0, {{3150, 0.05 * n.vel, 0.5}, {4720, 0.04 * n.vel, 0.4}, {5890, 0.03 * n.vel, 0.3}});
    return b;
}

Buffer tom(const Note& n, double, uint64_t seed) {
    Buffer b;
    const double hz = midiHz(n.midi);
    // Both frequencies follow the note: midi 45 gives 165 and 110 Hz.
    addThud(b, 0, hz * 1.5, hz, 0.03, 0.16, n.vel);
    addNoise(b, 0, {0.05, 1500, 900, 0.7, 1, 0.001, 0.015, 0.3 * n.vel}, seed);
    return b;
}

Buffer timpani(const Note& n, double, uint64_t seed) {
    Buffer b;
    const double hz = midiHz(n.midi);
    // The ratios above the fundamental aren't all whole numbers, which makes it a drum rather than
    // a string. At midi 45 the modes lie at 110, 165, 217.8 and 268.4 Hz.
    addModes(b, 0,
             {{hz, n.vel, 0.7},
              {hz * 1.5, 0.45 * n.vel, 0.45},
              {hz * 1.98, 0.3 * n.vel, 0.35},
              {hz * 2.44, 0.15 * n.vel, 0.25}},
             0.004);
    addNoise(b, 0, {0.06, 600, 300, 0.7, 0, 0.002, 0.02, 0.4 * n.vel}, seed);
    return b;
}

// ---- the loop renderer ----

// Renders two passes of the loop and keeps the second: it starts with the first pass's tails
// (reverb, releases) exactly as it will when the player hears it wrap, so the seam is inaudible.
Stereo renderLoop(const std::vector<Part>& parts, double loopBeats, double bpm, double room, double damp,
                  float wet) {
    const double spb = 60.0 / bpm;
    // Both pieces come to 3024000 samples: 96 beats of 31500 and 160 beats of 18900. A tempo
    // without a whole number of samples per beat would be rounded here and at each note's start.
    const size_t loop = samplesFor(loopBeats * spb);
    // The 6 extra seconds give notes near the end of the second pass room to ring; that part is
    // thrown away below.
    const size_t total = 2 * loop + samplesFor(6.0);
    Buffer l(total, 0.f), r(total, 0.f), send(total, 0.f);
    for (size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        // The squares of the two gains add up to 1, so loudness holds across the field. Centre
        // gives 0.707 on each side, and -1 gives left only.
        const double theta = (part.pan + 1.0) * kPi / 4.0;  // equal-power pan
        const float gl = static_cast<float>(std::cos(theta)) * part.gain;
        const float gr = static_cast<float>(std::sin(theta)) * part.gain;
        for (size_t j = 0; j < part.notes.size(); ++j) {
            const Note& n = part.notes[j];
            // Rendered once and placed twice, so both passes are identical. The seed combines part
            // and note index: note 5 of the first part gets 1000008, and its counterpart in the
            // second 2000011, so repeated hits don't share one seed.
            const Buffer b = part.play(n, spb, 1000003ull * (p + 1) + j);
            for (size_t pass = 0; pass < 2; ++pass) {
                const size_t at = pass * loop + samplesFor(n.beat * spb);
                // The inner min keeps the unsigned subtraction from wrapping when a note starts
                // beyond the end; m is then 0 and nothing is written.
                const size_t m = std::min(b.size(), total - std::min(total, at));
                for (size_t i = 0; i < m; ++i) {
                    l[at + i] += b[i] * gl;
                    r[at + i] += b[i] * gr;
                    send[at + i] += b[i] * part.gain * part.send;
                }
            }
        }
    }
    // One reverb runs over both passes without a break, before the cut, so the kept pass opens
    // with the echoes of the one before.
    Reverb rev(room, damp);
    rev.process(send, l, r, wet);
    // Filtering before the cut leaves the filter's own settling in the discarded first pass.
    dcBlock(l);
    dcBlock(r);
    Stereo out;
    // Keeps samples loop up to, but not including, 2 * loop. Nothing here limits or normalizes the
    // sum, so part gains and wet set the final level.
    out.l.assign(l.begin() + static_cast<long>(loop), l.begin() + static_cast<long>(2 * loop));
    out.r.assign(r.begin() + static_cast<long>(loop), r.begin() + static_cast<long>(2 * loop));
    return out;
}

// Chord helpers that fill a part bar by bar.
void padChords(std::vector<Note>& out, const std::vector<Chord>& bars, float vel) {
    for (size_t i = 0; i < bars.size(); ++i) {
        const Chord& c = bars[i];
        // Roots land between 50 and 61, so the pad stays in one register whatever the chord. D
        // major gives 50, 54, 57 and 62, held for the whole bar.
        const int r = place(c.pc, 50);
        for (int m : {r, r + third(c), r + 7, r + 12}) out.push_back({i * 4.0, 4.0, double(m), vel});
    }
}

// beat counts from the start of the bar here, unlike in Note; addMelody adds the bar's offset, so
// beat 1.5 in bar 2 becomes 9.5.
struct MelodyNote {
    double beat, len;
    int midi;
};
void addMelody(std::vector<Note>& out, int bar, const std::vector<MelodyNote>& notes, float vel) {
    for (const auto& m : notes) out.push_back({bar * 4.0 + m.beat, m.len, double(m.midi), vel});
}

Chord C(int pc, bool minor = false) {
    return {pc, minor};
}
// Semitones above C, as Chord::pc expects.
constexpr int kC = 0, kD = 2, kE = 4, kF = 5, kG = 7, kA = 9, kBb = 10, kB = 11;

// ---- "music_theme": D major, 84 BPM, 24 bars, calm and heroic ----
Stereo theme() {
    const double bpm = 84;  // 31500 samples a beat: the loop is a whole number of samples
    // One chord per bar, 24 in all; the loops below and the length passed to renderLoop rely on
    // that count. The closing A leads back to the opening D.
    const std::vector<Chord> bars = {
        C(kD),       C(kA), C(kB, true), C(kG), C(kD),       C(kG), C(kA),       C(kA),  // A
        C(kB, true), C(kG), C(kD),       C(kA), C(kB, true), C(kG), C(kE, true), C(kA),  // B
        C(kD),       C(kA), C(kB, true), C(kG), C(kE, true), C(kA), C(kD),       C(kA),  // A'
    };
    // The fixed seed repeats the same variations on every render. Each call to human() takes the
    // next draw, so an added call shifts the levels of all later ones.
    Random rng(84);
    auto human = [&](float v) { return v * static_cast<float>(0.9 + 0.1 * rng.next()); };

    std::vector<Note> padN, hornN, harpN, bassN, timpN, brushN, shakeN;
    padChords(padN, bars, 0.5f);

    // The horn tune: A, a higher B, A again with a new close that turns back to the start.
    const std::vector<std::vector<MelodyNote>> tune = {
        {{0, 2, 69}, {2, 1, 74}, {3, 1, 76}},
        {{0, 3, 78}, {3, 1, 76}},
        {{0, 2, 74}, {2, 1, 73}, {3, 1, 71}},
        {{0, 3, 71}, {3, 1, 69}},
        {{0, 2, 69}, {2, 1, 66}, {3, 1, 69}},
        {{0, 2, 74}, {2, 2, 71}},
        {{0, 2, 73}, {2, 2, 76}},
        {{0, 3.5, 69}},
        {{0, 2, 78}, {2, 1, 76}, {3, 1, 74}},
        {{0, 2, 74}, {2, 2, 71}},
        {{0, 1, 69}, {1, 1, 74}, {2, 2, 78}},
        {{0, 3.5, 76}},
        {{0, 1.5, 78}, {1.5, 0.5, 79}, {2, 1, 78}, {3, 1, 76}},
        {{0, 2, 74}, {2, 1, 71}, {3, 1, 74}},
        {{0, 2, 76}, {2, 2, 79}},
        {{0, 3, 76}},
        {{0, 2, 69}, {2, 1, 74}, {3, 1, 76}},
        {{0, 3, 78}, {3, 1, 76}},
        {{0, 2, 74}, {2, 1, 73}, {3, 1, 71}},
        {{0, 2, 71}, {2, 2, 74}},
        {{0, 2, 76}, {2, 1, 79}, {3, 1, 78}},
        {{0, 2, 76}, {2, 2, 73}},
        {{0, 3.5, 74}},
        {},
    };
    // tune needs a row for each of the 24 bars; the empty last one is a rest before the loop
    // restarts.
    for (int b = 0; b < 24; ++b) addMelody(hornN, b, tune[static_cast<size_t>(b)], 0.55f);

    for (int b = 0; b < 24; ++b) {
        const Chord& c = bars[static_cast<size_t>(b)];
        // Chord tones from the root up to the third above the octave. D major gives 62, 66, 69, 74
        // and 78.
        const int r = place(c.pc, 55);
        const int tones[] = {r, r + third(c), r + 7, r + 12, r + 12 + third(c)};
        const bool middle = b >= 8 && b < 16;
        // Flowing eighths in the outer sections, calmer quarters in the middle one.
        if (!middle) {
            // Up and back down without repeating the top, so the figure runs smoothly into the
            // next bar.
            const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
            for (int k = 0; k < 8; ++k)
                harpN.push_back({b * 4.0 + k * 0.5, 0.5, double(tones[order[k]]), human(0.32f)});
        } else {
            // The index skips the octave on the last beat: tones 0, 1, 2 and then 4.
            for (int k = 0; k < 4; ++k)
                harpN.push_back({b * 4.0 + k, 1, double(tones[k % 4 + (k == 3)]), human(0.3f)});
        }
        const int low = place(c.pc, 38);
        bassN.push_back({b * 4.0, 2, double(low), human(0.7f)});
        // Ends half a beat before the bar line. The middle section moves to the fifth here and
        // fills that gap with the octave above the root.
        bassN.push_back({b * 4.0 + 2, 1.5, double(middle ? low + 7 : low), human(0.6f)});
        if (middle) bassN.push_back({b * 4.0 + 3.5, 0.5, double(low + 12), human(0.5f)});

        timpN.push_back({b * 4.0, 1, double(place(c.pc, 38)), human(0.55f)});
        // Bars 7, 15 and 23 all have an A chord, so the fixed pitch 45, an A, fits each time.
        // Eight sixteenths grow from 0.15 to 0.5 over the last two beats.
        if (b % 8 == 7)  // a swelling roll into the next phrase
            for (int k = 0; k < 8; ++k)
                timpN.push_back({b * 4.0 + 2 + k * 0.25, 0.25, 45, 0.15f + 0.05f * k});
        // The first eight bars have no brush or shaker, so the percussion's entry marks the second
        // section, and its absence marks the loop's restart.
        if (b >= 8) {
            brushN.push_back({b * 4.0 + 1, 1, 0, human(0.22f)});
            brushN.push_back({b * 4.0 + 3, 1, 0, human(0.22f)});
            // The off-beat eighths are the louder ones, 0.2 against 0.12.
            for (int k = 0; k < 8; ++k)
                shakeN.push_back({b * 4.0 + k * 0.5, 0.5, 0, human(k % 2 ? 0.2f : 0.12f)});
        }
    }

    // The highest pad note used is 71, about 494 Hz, so its 16th harmonic stays near 7.9 kHz, far
    // below half the sample rate.
    auto padTable = std::make_shared<const Wavetable>(sawHarmonics(16, 1.4));
    // Each Part copies its note list, so the lists must be complete by now. A part's position
    // feeds the noise seeds, so reordering the rows changes the drums slightly.
    std::vector<Part> parts = {
        {padN, pad(padTable, 1400), 0.28f, 0.0f, 0.6f},
        {hornN, brass(0.08, 2.0, 0.3), 0.42f, -0.15f, 0.45f},
        {harpN, harpNote, 0.34f, 0.35f, 0.5f},
        {bassN, softBass, 0.27f, 0.0f, 0.15f},
        {timpN, timpani, 0.3f, -0.2f, 0.4f},
        {brushN, snare, 1.1f, 0.1f, 0.4f},
        {shakeN, shaker, 1.2f, 0.4f, 0.3f},
    };
    return renderLoop(parts, 24 * 4, bpm, 0.8, 0.4, 0.35f);
}

// ---- "music_battle": D minor, 140 BPM, 40 bars, driving ----
Stereo battle() {
    const double bpm = 140;  // 18900 samples a beat
    const std::vector<Chord> sectA = {C(kD, true), C(kD, true), C(kBb), C(kC),
                                      C(kD, true), C(kD, true), C(kBb), C(kA)};
    const std::vector<Chord> sectB = {C(kG, true), C(kG, true), C(kD, true), C(kD, true),
                                      C(kBb),      C(kC),       C(kA),       C(kA)};
    const std::vector<Chord> sectC = {C(kD, true), C(kBb), C(kF), C(kC), C(kG, true), C(kBb), C(kA), C(kA)};
    std::vector<Chord> bars;
    // Five sections of eight bars: A, B, A, C, B. The loop below finds its place by dividing by 8,
    // so every section must keep that length.
    for (const auto* s : {&sectA, &sectB, &sectA, &sectC, &sectB})
        bars.insert(bars.end(), s->begin(), s->end());
    const int nBars = static_cast<int>(bars.size());
    Random rng(140);
    auto human = [&](float v) { return v * static_cast<float>(0.9 + 0.1 * rng.next()); };

    // One row for each bar of a section, picked by inSect; both A sections replay it.
    const std::vector<std::vector<MelodyNote>> tuneA = {
        {{0, 1.5, 74}, {1.5, 0.5, 69}, {2, 1, 74}, {3, 1, 76}},
        {{0, 2, 77}, {2, 1, 76}, {3, 1, 74}},
        {{0, 1.5, 74}, {1.5, 0.5, 72}, {2, 2, 70}},
        {{0, 1.5, 72}, {1.5, 0.5, 70}, {2, 1, 69}, {3, 1, 67}},
        {{0, 1.5, 69}, {1.5, 0.5, 74}, {2, 1, 77}, {3, 1, 76}},
        {{0, 3, 74}},
        {{0, 1, 77}, {1, 1, 76}, {2, 1, 74}, {3, 1, 70}},
        {{0, 2, 73}, {2, 2, 69}},
    };
    const std::vector<std::vector<MelodyNote>> tuneB = {
        {{0, 1, 67}, {1, 1, 70}, {2, 2, 74}},
        {{0, 1, 74}, {1, 1, 72}, {2, 1, 70}, {3, 1, 69}},
        {{0, 1, 69}, {1, 1, 74}, {2, 2, 77}},
        {{0, 2, 76}, {2, 2, 74}},
        {{0, 2, 77}, {2, 2, 79}},
        {{0, 2, 76}, {2, 2, 72}},
        {{0, 1, 73}, {1, 1, 76}, {2, 2, 81}},
        {{0, 3, 81}},
    };

    std::vector<Note> strN, bassN, leadN, lowBrassN, kickN, snareN, hatN, tomN, crashN;
    for (int b = 0; b < nBars; ++b) {
        const Chord& c = bars[static_cast<size_t>(b)];
        // Bar 19, for example, is section 2, bar 3 within it.
        const int section = b / 8, inSect = b % 8;
        const double at = b * 4.0;
        const int r3 = place(c.pc, 50);
        // Root, fifth and octave, with the third saved for the last eighth, where it shows major
        // or minor. D minor gives 50, 57, 62, 57, 50, 57, 62, 65.
        const int ost[] = {r3, r3 + 7, r3 + 12, r3 + 7, r3, r3 + 7, r3 + 12, r3 + third(c) + 12};
        // Each note lasts 0.35 of a beat in a half-beat slot, which leaves the short gaps of a
        // staccato.
        for (int k = 0; k < 8; ++k)
            strN.push_back({at + k * 0.5, 0.35, double(ost[k]), human(k % 2 ? 0.35f : 0.45f)});
        // One octave below the strings' root. D gives 38, 38, 50, 38, 38, 38, 50, 45, with the
        // closing fifth pushing into the next bar.
        const int r2 = place(c.pc, 38);
        const int bassLine[] = {r2, r2, r2 + 12, r2, r2, r2, r2 + 12, r2 + 7};
        for (int k = 0; k < 8; ++k)
            bassN.push_back({at + k * 0.5, 0.4, double(bassLine[k]), human(k == 0 ? 0.75f : 0.6f)});

        // human() is called once here, so all melody notes of a bar share one level, while the
        // strings and bass draw one per note.
        if (section == 0 || section == 2)
            addMelody(leadN, b, tuneA[static_cast<size_t>(inSect)], human(0.5f));
        if (section == 1 || section == 4) {
            addMelody(leadN, b, tuneB[static_cast<size_t>(inSect)], human(0.5f));
            // Held chords an octave below the strings' register support the tune, and stop just
            // short of the bar line.
            for (int m : {r3, r3 + third(c), r3 + 7}) lowBrassN.push_back({at, 3.8, double(m - 12), 0.2f});
        }
        if (section == 3)  // the break: syncopated brass stabs instead of the tune
            for (double s : {0.0, 1.5, 3.0})
                for (int m : {r3, r3 + third(c), r3 + 7, r3 + 12})
                    lowBrassN.push_back({at + s, 0.45, double(m), 0.3f});

        kickN.push_back({at, 1, 0, 0.9f});
        kickN.push_back({at + 2, 1, 0, 0.85f});
        kickN.push_back({at + 2.5, 1, 0, 0.6f});
        snareN.push_back({at + 1, 1, 0, human(0.6f)});
        // The last bar of each section drops its second snare hit, because the toms start on that
        // same beat.
        const bool fill = inSect == 7;
        if (!fill) snareN.push_back({at + 3, 1, 0, human(0.6f)});
        for (int k = 0; k < 8; ++k) hatN.push_back({at + k * 0.5, 0.5, 0, human(k % 2 ? 0.35f : 0.22f)});
        if (fill) {  // toms down the kit into the next section
            // Four sixteenths fill the last beat, growing from 0.55 to 0.79 as the pitch falls.
            const double steps[] = {3.0, 3.25, 3.5, 3.75};
            const int pitch[] = {55, 52, 48, 45};
            for (int k = 0; k < 4; ++k)
                tomN.push_back({at + steps[k], 0.25, double(pitch[k]), 0.55f + 0.08f * k});
        }
        // Marks the start of each section, including the first, so the loop's restart is marked
        // too.
        if (inSect == 0) crashN.push_back({at, 1, 0, 0.35f});
    }

    // Strings and bass share this table. The highest string note is 76, about 659 Hz, whose 24th
    // harmonic is near 15.8 kHz, still below half the sample rate; more harmonics or higher notes
    // would need checking against that limit.
    auto saw = std::make_shared<const Wavetable>(sawHarmonics(24, 1.0));
    // Gains even out instruments whose raw levels differ, so 1.4 for the strings beside 0.23 for
    // the bass doesn't mean they are that much louder.
    std::vector<Part> parts = {
        {strN, staccatoStrings(saw), 1.4f, 0.3f, 0.25f},
        {bassN, drivenBass(saw), 0.23f, 0.0f, 0.05f},
        {leadN, brass(0.03, 3.0, 0.15), 0.40f, -0.2f, 0.35f},
        {lowBrassN, brass(0.02, 2.5, 0.12), 0.3f, -0.35f, 0.3f},
        {kickN, kick, 0.48f, 0.0f, 0.05f},
        {snareN, snare, 0.7f, 0.05f, 0.25f},
        {hatN, hat, 0.7f, 0.35f, 0.1f},
        {tomN, tom, 0.3f, -0.1f, 0.25f},
        {crashN, crash, 0.67f, 0.25f, 0.2f},
    };
    // The length follows the bar list, so adding a section needs no change here. The smaller room
    // and lower wet level keep the fast notes clearer than in the theme.
    return renderLoop(parts, nBars * 4.0, bpm, 0.6, 0.5, 0.22f);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. It holds the functions, not audio; a piece is rendered only when its function is called.
const std::vector<MusicRecipe>& musicRecipes() {
    static const std::vector<MusicRecipe> recipes = {{"music_battle", battle}, {"music_theme", theme}};
    return recipes;
}

}  // namespace ch::sfx
