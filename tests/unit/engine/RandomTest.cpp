#include <gtest/gtest.h>

#include "engine/Random.h"

namespace ch {

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
}

TEST(Random, DrawsStayInHalfOpenUnitInterval) {
    Random r(7);
    for (int i = 0; i < 10000; ++i) {
        double d = r.next();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

// ceil(draw * n) is 0 for a draw of exactly 0; the helper must still give 1..n.
TEST(Random, OneToNeverLeavesRange) {
    struct Case { double draw; int n; int want; };
    for (Case c : {Case{0.0, 5, 1}, Case{0.2, 5, 1}, Case{0.2000001, 5, 2}, Case{0.999999, 5, 5},
                   Case{0.5, 1, 1}, Case{0.3, 0, 1}}) {
        EXPECT_EQ(Random::oneToFromDraw(c.draw, c.n), c.want) << c.draw << " " << c.n;
    }
}

}  // namespace ch
