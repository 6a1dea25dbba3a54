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

}  // namespace ch
