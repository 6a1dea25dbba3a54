#pragma once
#include <memory>

struct SDL_Renderer;

namespace ch {

class Group;
class Fonts;

// Draws a display tree with SDL_Renderer geometry: the window and the offscreen surface use
// the same code, so a headless screenshot shows what a player sees.
class Renderer {
public:
    Renderer(SDL_Renderer* r, Fonts& fonts) : r_(r), fonts_(fonts), life_(std::make_shared<int>(0)) {}
    void draw(Group& root, int width, int height);
    SDL_Renderer* sdl() const { return r_; }

private:
    SDL_Renderer* r_;
    Fonts& fonts_;
    std::shared_ptr<int> life_;
};

}  // namespace ch
