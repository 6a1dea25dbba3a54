/*
 * Expands a seed into four state words and steps them for each draw, so equal seeds give equal
 * sequences.
 */
#include "engine/Random.h"

#include <cmath>

namespace ch {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
    // splitmix advances seed by reference, so the four words differ even for seed 0.
    for (auto& s : s_) s = splitmix(seed);
}

double Random::next() {
    // xoshiro256**: small, fast and the same on every platform.
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    // The top 53 bits fit a double exactly, which keeps the result below 1.
    return static_cast<double>(result >> 11) * 0x1.0p-53;
}

// A draw of 0.5 with n = 6 gives 3.
int Random::oneToFromDraw(double draw, int n) {
    if (n <= 1) return 1;
    int v = static_cast<int>(std::ceil(draw * n));
    if (v < 1) v = 1;
    if (v > n) v = n;
    return v;
}

int Random::oneTo(int n) { return oneToFromDraw(next(), n); }

}  // namespace ch
