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

// Bit i set when a[i] == b[i] (same == true) or a[i] != b[i] (same == false); or against one
// value b[0] for every place (repeated == true).
template <bool same, bool repeated>
IndexBits compare(const int* a, const int* b, int n) {
    IndexBits bits{};
    // `width` bits of comparisons from place `at` on; they never straddle the two words, as
    // every run below starts at a multiple of its width and 64 is a multiple of each.
    auto put = [&bits](unsigned equal, int width, int at) {
        const unsigned m = same ? equal : ~equal & ((1u << width) - 1);
        bits[size_t(at >> 6)] |= uint64_t(m) << (at & 63);
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(*b);
    auto equal4 = [&](int at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = repeated ? one : _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
        return _mm_cmpeq_epi32(x, y);
    };
    auto mask4 = [](__m128i equal) { return unsigned(_mm_movemask_ps(_mm_castsi128_ps(equal))); };
    // Sixteen at a time: the four comparisons narrowed to a byte each (all ones stays all ones).
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_packs_epi32(equal4(i), equal4(i + 4));
        const __m128i high = _mm_packs_epi32(equal4(i + 8), equal4(i + 12));
        put(unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high))), 16, i);
    }
    for (; i + 4 <= n; i += 4) put(mask4(equal4(i)), 4, i);
    // The last one to three from the four that end with them.
    if (i < n && n >= 4) {
        put(mask4(equal4(n - 4)) >> (4 - (n - i)), n - i, i);
        i = n;
    }
#endif
    for (; i < n; ++i) put(unsigned(a[i] == b[repeated ? 0 : i]), 1, i);
    return bits;
}

}  // namespace gridbits

// The values (at most 128) equal to `value`.
inline IndexBits valuesEqual(const int* values, int n, int value) {
    return gridbits::compare<true, true>(values, &value, n);
}
// The places (at most 128) where two runs of values differ.
inline IndexBits valuesDiffer(const int* a, const int* b, int n) {
    return gridbits::compare<false, false>(a, b, n);
}

}  // namespace ch
