#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace ch {

class Group;
class Fonts;
class Texture;
struct DrawOp;
struct FramePools;

// Draws a display tree with SDL_Renderer: the window and the offscreen surface use the same
// code, so a headless screenshot shows what a player sees.
//
// A frame is first flattened into a list of drawing operations. On a GPU they are drawn at once,
// runs of one picture in one call. The software renderer copies axis-aligned pictures instead of
// rasterising triangles, and keeps the part of the list that did not change since the previous
// frames (the background, the field, decor...) in opaque pictures of its own, so a frame starts
// from one copy of them. A changed operation only ever shortens that prefix; the picture is the
// same as drawing every operation again.
class Renderer {
  public:
    Renderer(SDL_Renderer* r, Fonts& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(Group& root, int width, int height);
    SDL_Renderer* sdl() const { return r_; }
    bool software() const { return software_; }
    // Forgets the kept pictures (the window lost its targets, or a test wants a full redraw).
    void invalidate();
    // Turns the kept pictures off or on (a test draws both ways and compares).
    void setKeepLayers(bool on);

    // The last frame, for tests and the debug overlay: its operations, and how many of them
    // came from the kept pictures instead of being drawn again.
    int lastOps() const { return lastOps_; }
    int lastReused() const { return lastReused_; }

  private:
    // A kept picture: the result of the first hashes.size() operations of a frame.
    struct Layer {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::vector<uint64_t> hashes;
        std::vector<std::shared_ptr<Texture>> keep;  // its pictures stay alive, so no address is reused
        size_t size() const { return hashes.size(); }
    };
    void collect(Group& root);
    void drawRange(size_t from, size_t to);
    void drawOp(const DrawOp& op);
    void drawCached();
    void setClip(const DrawOp* op);
    bool prepareLayer(Layer& l);
    bool matches(const Layer& l) const;
    void extend(Layer& l, size_t to);
    void copyLayer(const Layer& from);
    void releaseLayer(Layer& l);

    SDL_Renderer* r_;
    Fonts& fonts_;
    std::shared_ptr<int> life_;
    bool software_ = false;
    bool keepLayers_ = true;
    int width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1;

    std::unique_ptr<FramePools> pools_;
    bool clipKnown_ = false, clipOn_ = false;
    SDL_Rect clipRect_{0, 0, 0, 0};
    std::vector<DrawOp> ops_;
    std::vector<uint64_t> prev_;  // the previous frame's operations
    std::vector<std::shared_ptr<Texture>> prevKeep_;
    std::vector<size_t> stableHistory_;  // unchanged prefix lengths of the last frames
    Layer base_, top_;
    int lastOps_ = 0, lastReused_ = 0;
};

}  // namespace ch
