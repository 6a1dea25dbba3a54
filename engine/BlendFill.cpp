#include "engine/BlendFill.h"

#include <SDL.h>

#include <algorithm>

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

bool fillBlended(SDL_Renderer* r, SDL_Surface* screen, int width, int height, const SDL_Rect& dst,
                 const SDL_Rect* clip, SDL_Color c, std::vector<uint32_t>& band) {
    SDL_Texture* target = SDL_GetRenderTarget(r);
    uint32_t format = 0;
    int tw = 0, th = 0;
    if (target) {
        int access = 0;
        if (SDL_QueryTexture(target, &format, &access, &tw, &th) != 0) return false;
    } else {
        if (!screen || !screen->format || screen->w != width || screen->h != height) return false;
        format = screen->format->format;
        tw = screen->w;
        th = screen->h;
    }
    if (format != SDL_PIXELFORMAT_ARGB8888) return false;
    const SDL_Rect bounds{0, 0, tw, th};
    SDL_Rect at;
    if (!SDL_IntersectRect(&dst, &bounds, &at) || (clip && !SDL_IntersectRect(&at, clip, &at))) return true;
    if (!target) {
        SDL_RenderFlush(r);
        if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
        const size_t pitch = size_t(screen->pitch) / 4;
        blendFill(static_cast<uint32_t*>(screen->pixels) + size_t(at.y) * pitch + size_t(at.x), pitch, at.w, at.h, c);
        if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
        return true;
    }
    constexpr size_t kBandPixels = size_t(64) << 10;
    const int rows = std::max(1, int(kBandPixels / size_t(at.w)));
    band.resize(size_t(at.w) * size_t(std::min(rows, at.h)));
    for (int y = at.y; y < at.y + at.h; y += rows) {
        const SDL_Rect b{at.x, y, at.w, std::min(rows, at.y + at.h - y)};
        if (SDL_RenderReadPixels(r, &b, SDL_PIXELFORMAT_ARGB8888, band.data(), at.w * 4) != 0) {
            if (y == at.y) return false;
            // What is left goes to SDL after all, and the clip back as it was.
            const SDL_Rect rest{at.x, y, at.w, at.y + at.h - y};
            SDL_RenderSetClipRect(r, &rest);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(r, &dst);
            SDL_RenderSetClipRect(r, clip);
            return true;
        }
        blendFill(band.data(), size_t(at.w), b.w, b.h, c);
        SDL_UpdateTexture(target, &b, band.data(), at.w * 4);
    }
    return true;
}

}  // namespace ch
