#pragma once
#include <cstdint>

struct SDL_PixelFormat;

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

}  // namespace ch
