#pragma once
#include <SDL_pixels.h>

#include <cstddef>
#include <cstdint>

namespace ch {

// One colour blended over a block of ARGB8888 pixels, every channel as SDL's software renderer
// blends a filled rectangle: v' = v * (255 - a) / 255 + colour * a / 255, divisions rounded
// down, the alpha channel likewise with the colour's own alpha. The same pixels, four at a time
// where the processor has the lanes for it: SDL's own blended fill of a window's dimmer over a
// whole screen costs ten times more.
void blendFill(uint32_t* pixels, size_t pitchPixels, int w, int h, SDL_Color c);

}  // namespace ch
