#include "engine/BlendFill.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ch {

void blendFill(uint32_t* pixels, size_t pitchPixels, int w, int h, SDL_Color c) {
    const uint32_t a = c.a, inva = 255 - a;
    // The colour is weighted by its alpha once; no sum passes 255.
    const uint32_t addB = c.b * a / 255, addG = c.g * a / 255, addR = c.r * a / 255;
#ifdef __SSE2__
    const __m128i mul = _mm_set1_epi16(short(inva));
    const __m128i add = _mm_setr_epi16(short(addB), short(addG), short(addR), short(a), short(addB), short(addG),
                                       short(addR), short(a));
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    auto part = [&](__m128i v) {
        v = _mm_mullo_epi16(v, mul);
        // v / 255 = (v + 1 + (v >> 8)) >> 8 for every v up to 255 * 255: no lane overflows.
        v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(v, add);
    };
#endif
    for (int y = 0; y < h; ++y) {
        uint32_t* row = pixels + size_t(y) * pitchPixels;
        int x = 0;
#ifdef __SSE2__
        for (; x + 4 <= w; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = part(_mm_unpacklo_epi8(p, zero)), hi = part(_mm_unpackhi_epi8(p, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t b = (p & 0xFF) * inva / 255 + addB, g = ((p >> 8) & 0xFF) * inva / 255 + addG;
            const uint32_t r = ((p >> 16) & 0xFF) * inva / 255 + addR, al = (p >> 24) * inva / 255 + a;
            row[x] = (al << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

}  // namespace ch
