/*
 * Blends a flat colour or a see-through picture straight into pixel memory, giving the results
 * SDL's software renderer would. A fill is cut to its target and clip, then worked either in the
 * screen's own pixels or, for a texture target, in bands that are read back, blended and uploaded
 * again. A picture is cut the same way and handed row by row to the blending functions of Blend.h.
 * Where the screen is written directly, the renderer's queue is flushed first so that earlier
 * drawing stays underneath. A false result comes before anything has been drawn, so the caller can
 * still let SDL do the whole job.
 */
#include "engine/BlendFill.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Blend.h"
#include "engine/Renderer.h"
#include "engine/RendererParts.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ch {

// For example a channel of 200 under a colour of 100 at alpha 128 gives 200 * 127 / 255 = 99 plus
// 100 * 128 / 255 = 50, so 149.
void blendFill(uint32_t* pixels, size_t pitchPixels, int w, int h, SDL_Color c) {
    const uint32_t a = c.a, inva = 255 - a;
    // The colour is weighted by its alpha once; no sum passes 255.
    const uint32_t addB = c.b * a / 255, addG = c.g * a / 255, addR = c.r * a / 255;
#ifdef __SSE2__
    // A product is at most 255 * 255 = 65025, which fits an unsigned 16-bit lane, so the low half
    // of the multiplication is the whole of it.
    const __m128i mul = _mm_set1_epi16(short(inva));
    // The lanes run blue, green, red, alpha, the byte order of an ARGB8888 pixel in little-endian
    // memory, twice for two pixels.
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
        // The loads and stores are unaligned ones, since a row may begin at any pixel of the
        // surface.
        for (; x + 4 <= w; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = part(_mm_unpacklo_epi8(p, zero)), hi = part(_mm_unpackhi_epi8(p, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        // The last one to three pixels of a row, or all of them without SSE2, with the same
        // rounding, so no seam shows between the two loops.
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
        // Without a target texture the surface must be exactly the size the caller draws to, or
        // its pixels can't be matched to the coordinates.
        if (!screen || !screen->format || screen->w != width || screen->h != height) return false;
        format = screen->format->format;
        tw = screen->w;
        th = screen->h;
    }
    if (format != SDL_PIXELFORMAT_ARGB8888) return false;
    const SDL_Rect bounds{0, 0, tw, th};
    SDL_Rect at;
    // Nothing left after the cutting counts as done, so the caller does not ask SDL for an empty
    // fill.
    if (!SDL_IntersectRect(&dst, &bounds, &at) || (clip && !SDL_IntersectRect(&at, clip, &at))) return true;
    if (!target) {
        // Queued commands must reach the surface now; run later, they would paint over this fill.
        SDL_RenderFlush(r);
        if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
        // SDL counts the pitch in bytes, blendFill in pixels of four bytes.
        const size_t pitch = size_t(screen->pitch) / 4;
        blendFill(static_cast<uint32_t*>(screen->pixels) + size_t(at.y) * pitch + size_t(at.x), pitch, at.w, at.h, c);
        if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
        return true;
    }
    constexpr size_t kBandPixels = size_t(64) << 10;
    // A band holds up to 65536 pixels: an area 1000 wide goes 65 rows at a time, and one wider
    // than a band still gets a row.
    const int rows = std::max(1, int(kBandPixels / size_t(at.w)));
    band.resize(size_t(at.w) * size_t(std::min(rows, at.h)));
    for (int y = at.y; y < at.y + at.h; y += rows) {
        const SDL_Rect b{at.x, y, at.w, std::min(rows, at.y + at.h - y)};
        if (SDL_RenderReadPixels(r, &b, SDL_PIXELFORMAT_ARGB8888, band.data(), at.w * 4) != 0) {
            // On the first band nothing has changed yet and SDL can take the whole fill. Later the
            // bands above are already blended, and filling them again would darken or tint them
            // twice.
            if (y == at.y) return false;
            // What is left goes to SDL after all, and the clip back as it was.
            const SDL_Rect rest{at.x, y, at.w, at.y + at.h - y};
            // The clip keeps the fill of the whole dst to the rows not yet done; they already lie
            // within the caller's clip.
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

// A see-through picture, at its size, onto the screen within `clip` (null: anywhere): the
// renderer's own blending done here, four pixels at a time (see Blend.h). False when its
// pixels cannot be read; the renderer then draws it.
bool Renderer::blendOntoScreen(const DrawOp& op, const SDL_Rect* clip) {
    // Without a scaled copy, the picture's own pixels where they are in memory as its texture
    // has them (a text's): drawn at its size.
    const SDL_Surface* own = nullptr;
    if (!op.scaled) {
        own = op.tex->surface();
        // Rows are read below without further checks, so the source rectangle must lie wholly
        // inside the surface, and its pixels must be readable without a lock or a colour key.
        if (!own || !own->pixels || own->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(own) ||
            SDL_HasColorKey(const_cast<SDL_Surface*>(own)) || op.src.x < 0 || op.src.y < 0 ||
            op.src.x + op.src.w > own->w || op.src.y + op.src.h > own->h)
            return false;
    }
    const SDL_Rect screen{0, 0, screen_->w, screen_->h};
    SDL_Rect area, cut;
    if (!SDL_IntersectRect(&op.dst, &screen, &area)) return true;
    if (clip) {
        if (!SDL_IntersectRect(&area, clip, &cut)) return true;
        area = cut;
    }
    void* px = nullptr;
    int pitch = 0;
    if (own) {
        // Points at the source's first pixel, which belongs to the top left of op.dst, just as the
        // start of a locked scaled copy does.
        px = static_cast<uint8_t*>(own->pixels) + size_t(op.src.y) * size_t(own->pitch) + size_t(op.src.x) * 4;
        pitch = own->pitch;
    } else if (SDL_LockTexture(op.scaled, nullptr, &px, &pitch) != 0) {
        return false;
    }
    SDL_RenderFlush(r_);  // what the renderer was asked to draw before lies under it
    const auto* src = static_cast<const uint8_t*>(px);
    auto* dst = static_cast<uint8_t*>(screen_->pixels);
    const SDL_Color& c = op.color;
    // The bitwise and is 255 only when all four values are; a single 254 already makes the picture
    // tinted.
    const bool tinted = (c.r & c.g & c.b & c.a) != 255, screenAlpha = screen_->format->Amask != 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        // Skips what was cut off: with op.dst.x at -10 and the area starting at 0, the row is read
        // from its eleventh pixel.
        const auto* from =
            reinterpret_cast<const uint32_t*>(src + size_t(y - op.dst.y) * size_t(pitch)) + (area.x - op.dst.x);
        auto* to = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(screen_->pitch)) + area.x;
        if (tinted)
            blendRowTinted(from, to, area.w, c.r, c.g, c.b, c.a, screenAlpha);
        else
            blendRow(from, to, area.w);
    }
    if (!own) SDL_UnlockTexture(op.scaled);
    return true;
}

}  // namespace ch
