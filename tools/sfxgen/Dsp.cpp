/*
 * Holds the signal blocks the sounds are built from. One group computes a value for a given time
 * or phase (envelope, fade curve, wavetable), another runs sample by sample and remembers its past
 * (filter, reverb), and the rest rework a whole buffer in place. The filter gives useful output
 * only after its coefficients are set, and the reverb's delay lines carry over from one call to
 * the next, so a fresh object is needed for an unrelated sound.
 */
#include "tools/sfxgen/Dsp.h"

#include <algorithm>

namespace ch::sfx {

// The release starts from the level reached at len, not from sustain, so a short note doesn't
// jump. With attack 0.6 and len 0.3 it falls from 0.5. A zero release returns before the division.
double adsr(double t, double attack, double decay, double sustain, double release, double len) {
    if (t < 0) return 0.0;
    auto held = [&](double u) {
        if (u < attack) return attack > 0 ? u / attack : 1.0;
        u -= attack;
        if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
        return sustain;
    };
    if (t < len) return held(t);
    const double r = t - len;
    if (r >= release) return 0.0;
    return held(len) * (1.0 - r / release);
}

// A zero width is a plain step, since one of the two early returns catches every t before the
// division.
double smoothStep(double t, double width) {
    if (t <= 0) return 0.0;
    if (t >= width) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * t / width);
}

void Svf::set(double cutoffHz, double q) {
    // Keeps tan() below its pole at half the sample rate; the top is 19845 Hz. The integrator
    // states aren't touched, so the cutoff can move mid-sound.
    cutoffHz = std::clamp(cutoffHz, 10.0, kRate * 0.45);
    g_ = std::tan(kPi * cutoffHz / kRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

// Every call advances the state by one sample, so low(), band() and high() can't be combined on
// one input; take several outputs from a single process() instead. Before set(), low and band stay
// 0.
Svf::Out Svf::process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    const double high = x - k_ * v1 - v2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(high)};
}

Wavetable::Wavetable(const std::vector<double>& amps, size_t size) : table_(size + 1) {
    for (size_t i = 0; i < size; ++i) {
        const double ph = kTwoPi * static_cast<double>(i) / static_cast<double>(size);
        double v = 0;
        for (size_t h = 0; h < amps.size(); ++h) v += amps[h] * std::sin(ph * static_cast<double>(h + 1));
        table_[i] = static_cast<float>(v);
    }
    // The extra point repeats the first, so at() can interpolate across the wrap without a special
    // case.
    table_[size] = table_[0];
    float peak = 0;
    for (float v : table_) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : table_) v /= peak;
}

float Wavetable::at(double phase) const {
    // floor() also brings negative phases into the cycle: -0.25 becomes 0.75, which is position
    // 3072 in a 4096-step table.
    phase -= std::floor(phase);
    const double pos = phase * static_cast<double>(table_.size() - 1);
    const size_t i = static_cast<size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i));
    return table_[i] + (table_[i + 1] - table_[i]) * frac;
}

std::vector<double> sawHarmonics(int count, double rolloff) {
    std::vector<double> a(static_cast<size_t>(count));
    for (int h = 1; h <= count; ++h) a[static_cast<size_t>(h - 1)] = 1.0 / std::pow(h, rolloff);
    return a;
}

std::vector<double> squareHarmonics(int count) {
    std::vector<double> a(static_cast<size_t>(count), 0.0);
    for (int h = 1; h <= count; h += 2) a[static_cast<size_t>(h - 1)] = 1.0 / h;
    return a;
}

// Room 0 to 1 maps to a feedback of 0.7 to 0.98. It must stay below 1 or the echoes stop dying
// away.
Reverb::Reverb(double roomSize, double damping)
    : feedback_(static_cast<float>(0.7 + 0.28 * roomSize)), damp_(static_cast<float>(damping)) {
    // Mutually prime delays (samples at 44.1 kHz) so the echoes never line up into a buzz.
    const int combLens[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int apLens[] = {556, 441, 341, 225};
    const int spread = 23;
    for (int len : combLens) {
        combsL_.push_back({std::vector<float>(static_cast<size_t>(len), 0.f)});
        combsR_.push_back({std::vector<float>(static_cast<size_t>(len + spread), 0.f)});
    }
    for (int len : apLens) {
        apsL_.push_back({std::vector<float>(static_cast<size_t>(len), 0.f)});
        apsR_.push_back({std::vector<float>(static_cast<size_t>(len + spread), 0.f)});
    }
}

float Reverb::runChannel(std::vector<Comb>& combs, std::vector<Allpass>& aps, float in) {
    float out = 0;
    for (auto& c : combs) {
        // Reading before overwriting makes the delay exactly the line's length. The fed-back
        // sample goes through a low-pass first, so high frequencies fade faster than low ones;
        // more damping means a duller tail.
        const float y = c.line[c.pos];
        c.store = y * (1.0f - damp_) + c.store * damp_;
        c.line[c.pos] = in + c.store * feedback_;
        if (++c.pos == c.line.size()) c.pos = 0;
        out += y;
    }
    for (auto& a : aps) {
        const float buf = a.line[a.pos];
        const float y = buf - out;
        a.line[a.pos] = out + buf * 0.5f;
        if (++a.pos == a.line.size()) a.pos = 0;
        out = y;
    }
    return out;
}

void Reverb::process(const Buffer& send, Buffer& outL, Buffer& outR, float wet) {
    // The tail ends with the shortest buffer, so callers must leave room for it.
    const size_t n = std::min({send.size(), outL.size(), outR.size()});
    // The comb bank sums eight lines; scale the input so the tail sits near the dry level.
    const float inGain = 0.015f;
    for (size_t i = 0; i < n; ++i) {
        const float in = send[i] * inGain;
        outL[i] += wet * runChannel(combsL_, apsL_, in);
        outR[i] += wet * runChannel(combsR_, apsR_, in);
    }
}

float peakOf(const Buffer& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

void normalizePeak(Buffer& b, double dbfs) {
    const float p = peakOf(b);
    if (p <= 0) return;
    const float g = static_cast<float>(dbToGain(dbfs) / p);
    for (float& v : b) v *= g;
}

void normalizePeak(Buffer& l, Buffer& r, double dbfs) {
    // One gain from the louder channel keeps the stereo balance: peaks of 0.5 and 0.25 raised to 0
    // dBFS become 1.0 and 0.5.
    const float p = std::max(peakOf(l), peakOf(r));
    if (p <= 0) return;
    const float g = static_cast<float>(dbToGain(dbfs) / p);
    for (float& v : l) v *= g;
    for (float& v : r) v *= g;
}

// The very first and last samples become 0. In a buffer shorter than both fades they overlap and
// multiply.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const size_t n = b.size();
    const size_t fin = std::min(n, samplesFor(inSeconds));
    const size_t fout = std::min(n, samplesFor(outSeconds));
    for (size_t i = 0; i < fin; ++i)
        b[i] *= static_cast<float>(smoothStep(static_cast<double>(i), static_cast<double>(fin)));
    for (size_t i = 0; i < fout; ++i)
        b[n - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i), static_cast<double>(fout)));
}

void mixInto(Buffer& dst, const Buffer& src, size_t offset, float gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

// Scans back from the end, so a quiet gap in the middle survives. The buffer never grows, and a
// silent one shrinks to at most `keep` seconds.
void trimTail(Buffer& b, double floorDb, double keep) {
    const float limit = peakOf(b) * static_cast<float>(dbToGain(floorDb));
    size_t last = b.size();
    while (last > 0 && std::fabs(b[last - 1]) <= limit) --last;
    b.resize(std::min(b.size(), last + samplesFor(keep)));
}

void dcBlock(Buffer& b, double cutoffHz) {
    const double r = std::exp(-kTwoPi * cutoffHz / kRate);
    double x1 = 0, y1 = 0;
    for (float& v : b) {
        // A constant input cancels against x1, leaving only the old output to decay by r each
        // sample.
        const double y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = static_cast<float>(y);
    }
}

}  // namespace ch::sfx
