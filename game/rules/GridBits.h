#pragma once
// Cells of a grid's values as bits, four values a step where the processor compares four at once.
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ch {

using IndexBits = std::array<uint64_t, 2>;  // bit i of the pair: value i, for up to 128 values

namespace gridbits {

// Bit i set when a[i] == b[i] (same == true) or a[i] != b[i] (same == false); b may be one value
// repeated (step 0).
template <bool same>
IndexBits compare(const int* a, const int* b, int bStep, int n) {
    IndexBits bits{};
    int i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(*b);
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = bStep ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)) : one;
        const unsigned m = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y))));
        // Four bits never straddle the two words: 64 is a multiple of four.
        bits[size_t(i >> 6)] |= uint64_t(same ? m : ~m & 15u) << (i & 63);
    }
#endif
    for (; i < n; ++i) bits[size_t(i >> 6)] |= uint64_t((a[i] == b[i * bStep]) == same) << (i & 63);
    return bits;
}

}  // namespace gridbits

// The values (at most 128) equal to `value`.
inline IndexBits valuesEqual(const int* values, int n, int value) {
    return gridbits::compare<true>(values, &value, 0, n);
}
// The places (at most 128) where two runs of values differ.
inline IndexBits valuesDiffer(const int* a, const int* b, int n) {
    return gridbits::compare<false>(a, b, 1, n);
}

}  // namespace ch
