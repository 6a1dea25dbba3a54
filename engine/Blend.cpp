/*
 * Blends and darkens rows of 32-bit pixels on the processor. Each operation has a plain one-pixel
 * form and wider forms for SSE2 or AVX2 that do the same integer arithmetic; the wide loop takes
 * whole blocks and the plain form finishes the row, so a pixel's result does not depend on its
 * column. Two predicates tell whether a pixel format fits. The row and surface functions do not
 * test this themselves, so callers have to ask first.
 */
#include "engine/Blend.h"

#include <SDL_pixels.h>
#include <SDL_surface.h>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ch {

// Accepts four-byte pixels with red, green and blue from the high end down to bit 0, and the top
// byte either alpha or unused. The row functions have these positions fixed in their shifts.
bool blendsLikeTheRenderer(const SDL_PixelFormat& screen) {
    return screen.BytesPerPixel == 4 && screen.Rmask == 0x00FF0000u && screen.Gmask == 0x0000FF00u &&
           screen.Bmask == 0x000000FFu && (screen.Amask == 0 || screen.Amask == 0xFF000000u);
}

namespace {

uint32_t blendOne(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    // These two shortcuts are needed for exact results, since the mix below divides by 256: a 255
    // at full alpha would come out as 65025 >> 8 = 254, and a fully clear source would darken the
    // destination the same way.
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // Source 200 at alpha 128 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 + 49 = 149. The
        // alpha byte is weighted by 255 instead of by itself, so it is not squared.
        const uint32_t v = ((sc * (shift == 24 ? 255 : a)) >> 8) + ((dc * (255 - a)) >> 8);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// Here the division is by 255, rounded down at each step, and m is in byte order: blue, green,
// red, alpha. Source 200 with alpha 255, tint 128 and tint alpha 128 over 100: the alpha is 128,
// the colour goes 200 to 100 to 50, the destination adds 49, and the result is 99.
uint32_t tintOne(uint32_t s, uint32_t d, const uint32_t m[4], uint32_t keep) {
    const uint32_t sa = ((s >> 24) * m[3]) / 255;
    uint32_t out = 0;
    for (int k = 0, shift = 0; k < 3; ++k, shift += 8) {
        const uint32_t sc = ((((s >> shift) & 0xFF) * m[k]) / 255) * sa / 255;
        out |= (sc + (255 - sa) * ((d >> shift) & 0xFF) / 255) << shift;
    }
    out |= (sa + (255 - sa) * (d >> 24) / 255) << 24;
    // Clears the top byte when the screen has no alpha there.
    return out & keep;
}

}  // namespace

void blendRowTinted(const uint32_t* src, uint32_t* dst, int width, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    bool screenAlpha) {
    const uint32_t keep = screenAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), ff = _mm_set1_epi16(0xFF);
    // Lane order follows the bytes in memory, lowest first, so blue leads and alpha comes last,
    // for two pixels.
    const __m128i tint = _mm_setr_epi16(b, g, r, a, b, g, r, a);
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, 0xFF, 0, 0, 0, 0xFF);
    const __m128i kept = _mm_set1_epi32(int(keep));
    // v / 255 for every v up to 255 * 255, in 16-bit lanes.
    auto div255 = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
    // Handles two pixels widened to 16 bits per channel. The largest product is 65025, and 65025 +
    // 1 + 254 = 65280 still fits a lane.
    auto half = [&](__m128i s, __m128i d) {
        s = div255(_mm_mullo_epi16(s, tint));
        // Copies each pixel's tinted alpha into all four of its lanes, so that one multiplication
        // weights the whole pixel.
        __m128i sa = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        sa = _mm_shufflehi_epi16(sa, _MM_SHUFFLE(3, 3, 3, 3));
        // The colour by its alpha; the alpha lane by 255, which keeps it.
        s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(sa, colourLanes), alphaLane)));
        // The weighted source is at most sa and the destination share at most 255 - sa, so the sum
        // stays within 255.
        return _mm_add_epi16(s, div255(_mm_mullo_epi16(_mm_sub_epi16(ff, sa), d)));
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        // The low and high pixel pairs are worked on separately and packed back in their old
        // order.
        const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                             half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_and_si128(out, kept));
    }
#endif
    const uint32_t m[4] = {b, g, r, a};
    // Finishes the up to three pixels left over, or the whole row without SSE2.
    for (; x < width; ++x) dst[x] = tintOne(src[x], dst[x], m, keep);
}

void blendRow(const uint32_t* src, uint32_t* dst, int width) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(0xFF);
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, 0xFF, 0, 0, 0, 0xFF);
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i a = _mm_and_si128(s, amask);
        const __m128i clear = _mm_cmpeq_epi32(a, zero), solid = _mm_cmpeq_epi32(a, amask);
        // Four clear pixels leave the destination untouched, and four solid ones below are copied
        // without reading it. Only mixed groups pay for the arithmetic.
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        if (_mm_movemask_epi8(solid) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        // Each pixel's alpha in its four 16-bit lanes.
        const __m128i a32 = _mm_srli_epi32(s, 24);
        // Alpha 128 becomes 0x00800080, and the unpacking then doubles that word, so all four
        // lanes of a pixel hold 128.
        const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        const __m128i aLo = _mm_unpacklo_epi32(a16, a16), aHi = _mm_unpackhi_epi32(a16, a16);
        auto half = [&](__m128i sv, __m128i dv, __m128i av) {
            // The or turns the weight in the alpha lane into 255, as blendOne does.
            const __m128i sm = _mm_srli_epi16(_mm_mullo_epi16(sv, _mm_or_si128(av, alphaLane)), 8);
            // Flipping the low eight bits gives 255 - alpha: 128 becomes 127.
            const __m128i dm = _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_xor_si128(av, ff)), 8);
            return _mm_add_epi16(sm, dm);
        };
        __m128i r = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), aLo),
                                     half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), aHi));
        // A group may hold solid or clear pixels beside the mixed ones. Their slightly low results
        // are replaced by the exact source here and the exact destination next.
        r = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, r));
        r = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), r);
    }
#endif
    for (; x < width; ++x) dst[x] = blendOne(src[x], dst[x]);
}

// Red and blue may be in either order, since all three colours get the same factor; green has to
// be the middle one. A null surface or one of another size gives false.
bool darkenable(const SDL_Surface* s, int w, int h) {
    if (!s || !s->format || s->format->BytesPerPixel != 4 || s->w != w || s->h != h) return false;
    const SDL_PixelFormat& f = *s->format;
    const bool rgb = (f.Rmask | f.Gmask | f.Bmask) == 0x00FFFFFFu && f.Gmask == 0x0000FF00u;
    return rgb && (f.Amask == 0 || f.Amask == 0xFF000000u);
}

namespace {

// One row: each colour c of `from` becomes c * m / 255 rounded down in `to` (which may be
// `from`), the alpha lane kept. v / 255 = (v + 1 + (v >> 8)) >> 8 for every v up to 255 * 255,
// so no lane overflows.
void darkenRowPlain(const uint32_t* from, uint32_t* to, int x, int w, uint32_t m) {
    for (; x < w; ++x) {
        const uint32_t p = from[x];
        // Red and blue share one multiplication: each product is at most 65025, so the lower
        // cannot carry into the upper.
        uint32_t rb = (p & 0x00FF00FFu) * m;
        uint32_t g = ((p >> 8) & 0xFFu) * m;
        // The same division, lane by lane in one word.
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        // For 200 * 128 = 25600 this is (25600 + 1 + 100) >> 8 = 100, the same as 25600 / 255
        // rounded down.
        g = ((g + 1 + (g >> 8)) >> 8) & 0xFFu;
        to[x] = (p & 0xFF000000u) | rb | (g << 8);
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define CH_DARKEN_WIDE 1
// Eight pixels at a time where the processor has the lanes for it: the same arithmetic.
__attribute__((target("avx2"))) void darkenRowWide(const uint32_t* from, uint32_t* to, int w, uint32_t m) {
    const short k = short(m);
    const __m256i mul = _mm256_setr_epi16(k, k, k, 255, k, k, k, 255, k, k, k, 255, k, k, k, 255);
    const __m256i one = _mm256_set1_epi16(1), zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), mul);
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), mul);
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, one), _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, one), _mm256_srli_epi16(hi, 8)), 8);
        // Unpacking and packing both work within each 128-bit half, so the eight pixels return to
        // their places without a permute.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_packus_epi16(lo, hi));
    }
    darkenRowPlain(from, to, x, w, m);
}
#endif

void darkenRow(const uint32_t* from, uint32_t* to, int w, uint32_t m) {
#ifdef CH_DARKEN_WIDE
    // Chosen at run time; processors without AVX2 go on to the SSE2 loop or the plain one.
    if (__builtin_cpu_supports("avx2")) {
        darkenRowWide(from, to, w, m);
        return;
    }
#endif
    int x = 0;
#ifdef __SSE2__
    // The alpha lane is multiplied by 255, which gives it back unchanged.
    const __m128i mul = _mm_setr_epi16(short(m), short(m), short(m), 255, short(m), short(m), short(m), 255);
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    auto div255 = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
    for (; x + 4 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), mul));
        const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), mul));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
    }
#endif
    darkenRowPlain(from, to, x, w, m);
}

// The pitch counts bytes and may include padding, so the step is made on a byte pointer before the
// cast.
uint32_t* rowOf(void* pixels, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
}

}  // namespace

// Multiplies the colours in place by k / 255: 255 changes nothing and 0 gives black. If the lock
// fails, the surface stays as it was.
void darken(SDL_Surface* s, uint8_t k) {
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = rowOf(s->pixels, s->pitch, y);
        darkenRow(row, row, s->w, k);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// Reads s->h rows of s->w pixels from the buffer and overwrites the surface. Working from a kept
// copy keeps darkening from adding up: at 128, a 200 becomes 100 each time, where darkening in
// place twice gives 50.
void darkenFrom(const void* from, int fromPitch, SDL_Surface* s, uint8_t k) {
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    for (int y = 0; y < s->h; ++y)
        darkenRow(rowOf(const_cast<void*>(from), fromPitch, y), rowOf(s->pixels, s->pitch, y), s->w, k);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

void keepAndDarken(SDL_Surface* s, void* keep, int keepPitch, uint8_t k) {
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = rowOf(s->pixels, s->pitch, y);
        // The copy has to come first, as the next call overwrites the row. Only the pixels are
        // copied, not the padding, so keep needs s->h rows of at least s->w * 4 bytes.
        std::memcpy(rowOf(keep, keepPitch, y), row, size_t(s->w) * 4);
        darkenRow(row, row, s->w, k);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace ch
