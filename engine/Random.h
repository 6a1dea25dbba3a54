#pragma once
#include <cstdint>

namespace ch {

// Seedable uniform source in [0, 1). The rules draw from one instance, cosmetics from another,
// so eye candy never shifts a replayed battle.
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    double next();  // uniform in [0, 1)
    // 1..n from a draw: the safe form of ceil(random * n), which yields 0 when the draw is 0.
    int oneTo(int n);
    static int oneToFromDraw(double draw, int n);

private:
    uint64_t s_[4];
};

}  // namespace ch
