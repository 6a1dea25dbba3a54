#pragma once
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace ch {

// One colour blended over a block of ARGB8888 pixels, every channel as SDL's software renderer
// blends a filled rectangle: v' = v * (255 - a) / 255 + colour * a / 255, divisions rounded
// down, the alpha channel likewise with the colour's own alpha. The same pixels, four at a time
// where the processor has the lanes for it: SDL's own blended fill of a window's dimmer over a
// whole screen costs ten times more.
void blendFill(uint32_t* pixels, size_t pitchPixels, int w, int h, SDL_Color c);

// The same fill of `dst`, cut to `clip` (null: none), drawn by hand on the software renderer's
// target where its pixels can be had: the screen (`screen`, the surface it draws the screen
// into, of that size; null when unknown) in place, a texture a band at a time through `band`.
// False leaves the fill to SDL.
bool fillBlended(SDL_Renderer* r, SDL_Surface* screen, int width, int height, const SDL_Rect& dst,
                 const SDL_Rect* clip, SDL_Color c, std::vector<uint32_t>& band);

}  // namespace ch
