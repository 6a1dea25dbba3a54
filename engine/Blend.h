#pragma once
#include <cstdint>

struct SDL_PixelFormat;
struct SDL_Surface;

namespace ch {

// The software renderer's alpha blending of a picture with its own alpha (no colour or alpha
// modulation) onto four-byte pixels of the same red, green and blue places, done four pixels
// at a time with the very arithmetic of the renderer's own blitter: a see-through pixel leaves
// the screen's, a solid one is copied, and any other gives each lane (s*a >> 8) + (d*(255-a) >> 8),
// the alpha lane s*255 in place of s*a.
// Whether a screen of this format takes it: the pictures are ARGB8888.
bool blendsLikeTheRenderer(const SDL_PixelFormat& screen);
void blendRow(const uint32_t* src, uint32_t* dst, int width);
// The same for a picture drawn with a tint or a fade (r, g, b, a not all 255), as the renderer's
// modulating blitter does it: s = s*m/255, then colour s = s*sa/255, then d = s + (255-sa)*d/255
// in every lane; a screen without alpha gets 0 there.
void blendRowTinted(const uint32_t* src, uint32_t* dst, int width, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    bool screenAlpha);


// Screens of four bytes a pixel, eight bits a colour and the alpha (or nothing) on top, w x h,
// are darkened in place; others get the renderer's colour-modulated copy.
bool darkenable(const SDL_Surface* s, int w, int h);
// Each colour c of the screen becomes c * k / 255 rounded down, as a black fill of alpha
// 255 - k blends it or a copy modulated by k gives it; alpha kept. Four pixels at a time where
// the processor has the lanes for it: a cover's frame darkens the whole screen.
void darken(SDL_Surface* s, uint8_t k);
// The same with the screen taking the darkened pixels of `from` (the kept frame: the screen's
// size and format, `fromPitch` bytes a row), in one pass instead of a copy and a darkening.
void darkenFrom(const void* from, int fromPitch, SDL_Surface* s, uint8_t k);
// The screen's pixels go to `keep` as they are and stay on the screen darkened, in one pass.
void keepAndDarken(SDL_Surface* s, void* keep, int keepPitch, uint8_t k);

}  // namespace ch
