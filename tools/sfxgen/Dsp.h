#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Random.h"

// Small synthesis kit for the sound generator: oscillators, envelopes, filters, reverb.
namespace ch::sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

inline size_t samplesFor(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}
inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// Exponential fall to 1/e after tau seconds.
inline double expDecay(double t, double tau) {
    return t < 0 ? 0.0 : std::exp(-t / tau);
}

// Attack, decay to sustain, hold until len, then release; 0 outside.
double adsr(double t, double attack, double decay, double sustain, double release, double len);

// A smooth 0..1 rise over [0, width] (half cosine), for fades that don't click.
double smoothStep(double t, double width);

// White noise from a fixed seed: every render of a sound is bit-identical.
class Noise {
  public:
    explicit Noise(uint64_t seed) : rng_(seed) {}
    float white() { return static_cast<float>(rng_.next() * 2.0 - 1.0); }
    double uniform() { return rng_.next(); }

  private:
    Random rng_;
};

// Trapezoidal state-variable filter: stays stable while the cutoff is swept every sample.
class Svf {
  public:
    void set(double cutoffHz, double q);
    struct Out {
        float low, band, high;
    };
    Out process(float x);
    float low(float x) { return process(x).low; }
    float band(float x) { return process(x).band; }
    float high(float x) { return process(x).high; }

  private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

// One-cycle band-limited table; notes read it with linear interpolation.
class Wavetable {
  public:
    // amps[h] is the amplitude of harmonic h + 1.
    explicit Wavetable(const std::vector<double>& amps, size_t size = 4096);
    float at(double phase) const;  // phase in cycles, any value

  private:
    std::vector<float> table_;
};

// Harmonic amplitudes of a saw (1/n) and a square (odd 1/n), cut at count harmonics.
std::vector<double> sawHarmonics(int count, double rolloff = 1.0);
std::vector<double> squareHarmonics(int count);

// Plate-like stereo reverb: parallel damped combs into series all-passes, the right channel's
// delays spread a little so the tail is wide.
class Reverb {
  public:
    Reverb(double roomSize, double damping);
    // Adds the wet signal of the (mono) send into outL/outR.
    void process(const Buffer& send, Buffer& outL, Buffer& outR, float wet);

  private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    float runChannel(std::vector<Comb>& combs, std::vector<Allpass>& aps, float in);
    std::vector<Comb> combsL_, combsR_;
    std::vector<Allpass> apsL_, apsR_;
    float feedback_, damp_;
};

float peakOf(const Buffer& b);
// Scales so the largest sample sits at the given level (dBFS).
void normalizePeak(Buffer& b, double dbfs);
void normalizePeak(Buffer& l, Buffer& r, double dbfs);
// Short half-cosine fades at both ends so a sound starts and stops without a click.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);
// Adds src * gain into dst starting at offset, growing dst when needed.
void mixInto(Buffer& dst, const Buffer& src, size_t offset, float gain = 1.0f);
// Cuts the tail once it stays below floorDb under the peak, keeping `keep` seconds after.
void trimTail(Buffer& b, double floorDb, double keep);
// Removes DC and sub-audio rumble (one-pole high-pass).
void dcBlock(Buffer& b, double cutoffHz = 20.0);

}  // namespace ch::sfx
