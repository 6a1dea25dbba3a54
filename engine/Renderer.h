#pragma once
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <chrono>
#include <future>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace ch {

class JobThread;
class Group;
class Fonts;
class PixelBlock;
class Texture;
struct DrawOp;
struct FramePools;
struct PictureGate;

// Draws a display tree with SDL_Renderer: the window and the offscreen surface use the same
// code, so a headless screenshot shows what a player sees.
//
// A frame is first flattened into a list of drawing operations. On a GPU they are drawn at once,
// runs of one picture in one call. The software renderer copies axis-aligned pictures instead of
// rasterising triangles (a scaled or mirrored picture is scaled once and kept), and keeps the
// last frame: only the rectangles where an operation appeared, went, moved or changed its place
// in the order are drawn again, clipped to them, straight onto a screen that keeps its pixels
// (small see-through pictures blended there by the renderer itself, as SDL would blend them).
// Every copy is then pixel for pixel, so the picture is the same as drawing every operation again.
class Renderer {
  public:
    Renderer(SDL_Renderer* r, Fonts& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A frame that need not wait for pictures (the window's and the benchmark's) leaves a big
    // picture that is still being decoded, or that no longer fits the frame's time for new
    // pictures, for a later frame; a screenshot waits for every picture.
    void draw(Group& root, int width, int height, bool waitForPictures = true);
    // The frame the next draw belongs to began now (before its step), so the draw knows how
    // much of the frame's time is gone.
    void startFrame() {
        frameStart_ = std::chrono::steady_clock::now();
        frameStarted_ = true;
    }
    SDL_Renderer* sdl() const { return r_; }
    // The surface the software renderer draws the screen into, when its pixels may be read and
    // written between draws (the offscreen picture, the window's own surface); null otherwise.
    void setScreen(SDL_Surface* s) { screen_ = s; }
    bool software() const { return software_; }
    // Forgets the kept frame and pictures (the window lost its targets).
    void invalidate();
    // A scene went: the last frames' operations let go the pictures no one else holds but the
    // engine's kept pictures, and no block is laid out for the copies its frames were about to
    // make; then (once the engine let those pictures go) the copies of pictures gone go too.
    void letGoUnheld();
    void letGoCopiesOfGone();
    // Turns the kept frame off or on (a test draws both ways and compares).
    void setKeepLayers(bool on);

    // The last frame, for tests and the debug overlay: its operations, and how many pixels
    // were drawn again.
    int lastOps() const { return lastOps_; }
    long lastRedrawn() const { return lastRedrawn_; }
    // How many of the last frame's first operations its kept layer holds (see keepBase).
    size_t layerOps() const { return baseValid_ ? baseEnd_ : 0; }
    // Pictures the last frame left for a later one.
    int lastLate() const { return lastLate_; }
    // The last frame left nothing for later: every picture in, and under a whole cover the
    // kept frame drawn all through (see drawInPieces).
    bool frameWhole() const { return whole_; }
    // Whether frames keep the screen's pixels and write only what changed (the software
    // renderer drawing at the content's own scale).
    bool keptScreen() const { return software_ && keepLayers_ && scaleX_ == 1 && scaleY_ == 1; }
    // The rectangles of the screen the last frame wrote; the rest holds the frame before.
    const std::vector<SDL_Rect>& screenRects() const { return screenRects_; }

  private:
    struct ScaledKey {
        const Texture* tex;
        int sx, sy, sw, sh, w, h, flip;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        SDL_Texture* tex = nullptr;
        std::weak_ptr<Texture> source;  // gone: the entry is stale, whatever now sits at the address
        int64_t used = 0;
        size_t bytes = 0;
        bool readable = false;  // a streaming texture, whose pixels may be read
        int64_t made = 0;
        bool stands = false;  // its picture let its own pixels go for it
    };
    void collect(Group& root, PictureGate* gate);
    void prepareScaled(bool beside = false);
    SDL_Texture* copyFromPixels(const ScaledKey& key, const std::shared_ptr<Texture>& source, PixelBlock* block,
                                bool atOnce, bool& pending);
    void takeCopies(bool wait);
    void drawRange(size_t from, size_t to);
    void drawOp(const DrawOp& op, const SDL_Rect* limit = nullptr);
    bool blendOntoScreen(const DrawOp& op, const SDL_Rect* clip);
    void drawKept();
    void drawInPieces(const std::vector<SDL_Rect>& rects, bool full, bool direct);
    int takeCover();
    bool mergeRects(std::vector<SDL_Rect>& rects) const;
    void drawUnder(size_t to, const SDL_Rect* r);
    size_t keepBase(size_t end, const std::vector<SDL_Rect>& mend, size_t still, size_t whole, bool onScreen,
                    bool allOnScreen);
    void releaseBase();
    void keepFrameOffScreen();
    void* framePixels(int& pitch);
    bool opaqueOp(const DrawOp& op) const;
    bool hides(const DrawOp& op, const SDL_Rect& r) const;
    size_t firstShown(size_t n, const SDL_Rect& r) const;
    void setClip(const SDL_Rect* clip);
    // False when a bounded trim left some of it for later.
    bool trimScaled(bool bounded = false);
    void letCopiesStand(bool bounded);
    void releaseKept();

    SDL_Renderer* r_;
    SDL_Surface* screen_ = nullptr;
    Fonts& fonts_;
    std::shared_ptr<int> life_;
    bool software_ = false;
    bool keepLayers_ = true;
    int width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    int64_t frames_ = 0;
    int64_t trimDueSince_ = -1;  // the frame a trim of the scaled copies fell due, or -1
    bool coverLast_ = false;  // the last frame had the scene change's cover over it

    std::unique_ptr<FramePools> pools_;
    bool clipKnown_ = false, clipOn_ = false;
    SDL_Rect clipRect_{0, 0, 0, 0};
    std::vector<DrawOp> ops_;
    std::vector<uint32_t> band_;  // a band of a texture's pixels, blended by hand

    // The kept frame and what it was drawn from.
    SDL_Texture* frame_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
    bool frameValid_ = false;
    // The kept frame is a streaming texture whose pixels are read and written as they lie:
    // nothing is drawn into it, the frame is drawn on the screen and goes to it from there.
    bool frameReadable_ = false;
    bool screenHoldsFrame_ = false;  // the screen shows the kept frame as it is
    bool keptOnScreen_ = false;      // the screen is the kept frame (frame_ is stale)
    bool blendOnScreen_ = false;     // see-through pictures are blended onto the screen here
    const SDL_Surface* keptScreen_ = nullptr;
    uint32_t frameFormat_ = 0;
    std::vector<SDL_Rect> screenRects_;
    std::vector<SDL_Rect> owed_;  // what of the kept frame is still to draw (see drawInPieces)
    const SDL_Surface* blackScreen_ = nullptr;  // the screen, left all black by the last frame
    bool whole_ = true;
    // The layer of the frame's first operations, those that keep still (see keepBase).
    static constexpr size_t kStillFrames = 8, kMinBaseOps = 2;
    static constexpr long kLayerWorkScreens = 2;  // a frame's share of making it, in screens copied
    SDL_Texture* base_ = nullptr;
    bool baseValid_ = false;
    size_t baseEnd_ = 0;                // how many operations of the last frame it holds
    bool layerOnScreen_ = false;        // this frame's new layer was drawn on the screen, which holds it
    std::vector<size_t> stillFrom_;     // the first changed operation of the last few frames
    std::vector<SDL_Rect> damage_, baseDamage_;
    std::vector<size_t> opaqueOps_;  // this frame's operations that hide what lies under them
    std::chrono::steady_clock::time_point frameStart_{};
    std::chrono::steady_clock::time_point scaledDeadline_{};
    bool frameStarted_ = false;
    std::vector<DrawOp> prevOps_;  // the last frame's operations
    // The matching of a frame's operations with the last one's, kept so a frame allocates none.
    std::vector<uint64_t> slotKey_;
    std::vector<int> slotFirst_, nextSame_, matchedPrev_, matchedCur_, curPrev_;
    std::vector<int> lisTails_, lisTailIdx_, lisPrev_;
    std::vector<char> prevUsed_, curInOrder_, inOrder_;
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    std::vector<const Texture*> standScratch_;  // letCopiesStand's list, kept so a frame allocates none
    // Blocks being laid out for scaled copies the window loop is about to make.
    struct AskedBlock {
        std::shared_future<std::shared_ptr<PixelBlock>> block;
        int64_t asked = 0;
    };
    std::unordered_map<ScaledKey, AskedBlock, ScaledHash> scaledBlocks_;
    std::shared_future<std::shared_ptr<PixelBlock>> baseBlock_;   // for the next layer
    std::shared_future<std::shared_ptr<PixelBlock>> frameBlock_;  // for the next kept frame
    int64_t baseBlockAsked_ = 0;
    // Copies being made beside the frames from their pictures' pixels (see copyFromPixels).
    struct PendingCopy {
        SDL_Texture* tex = nullptr;     // locked while the copy is written into it
        SDL_Surface* pixels = nullptr;  // the picture's, one reference held till then
        std::shared_ptr<Texture> source;
        std::shared_future<void> done;
    };
    std::unordered_map<ScaledKey, PendingCopy, ScaledHash> pendingCopies_;
    std::unique_ptr<JobThread> copier_;  // the big scaled copies
    size_t scaledBytes_ = 0;
    // Counts the scaled copies that went: pointers into scaled_ stay good while it stands still.
    uint64_t scaledGen_ = 0, prevScaledGen_ = ~uint64_t(0);
    int lastOps_ = 0;
    long lastRedrawn_ = 0;
    int lastLate_ = 0;
    // New pictures this frame began (uploads, scaled copies), and whether the next frame may
    // begin one past its time.
    int newPictures_ = 0, madeScaled_ = 0, hungry_ = 0;
    bool overrun_ = false;
};

}  // namespace ch
