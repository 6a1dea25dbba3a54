#pragma once
#include <cstdint>

namespace ch {

// A rectangle of ARGB pixels at another size (sw x sh to dw x dh), mirrored by `flip`
// (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), pixel for pixel as the software renderer's nearest
// scaling gives it: each pixel's centre, in 16.16 steps, picks its source pixel. `src` is the
// rectangle's first pixel; pitches are in bytes.
void scaleNearest(const uint32_t* src, int srcPitch, int sw, int sh, uint32_t* dst, int dstPitch, int dw, int dh,
                  int flip);

}  // namespace ch
