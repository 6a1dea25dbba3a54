#pragma once
// Cells of a grid's values as bits, sixteen values a step where the processor compares four at once.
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
    auto equal4 = [&](int at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = bStep ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)) : one;
        return _mm_cmpeq_epi32(x, y);
    };
    // Sixteen at a time: the four comparisons narrowed to a byte each (all ones stays all ones),
    // one bit a value. Sixteen bits never straddle the two words: 64 is a multiple of sixteen.
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_packs_epi32(equal4(i), equal4(i + 4));
        const __m128i high = _mm_packs_epi32(equal4(i + 8), equal4(i + 12));
        const unsigned m = unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        bits[size_t(i >> 6)] |= uint64_t(same ? m : ~m & 0xffffu) << (i & 63);
    }
    for (; i + 4 <= n; i += 4) {
        const unsigned m = unsigned(_mm_movemask_ps(_mm_castsi128_ps(equal4(i))));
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
