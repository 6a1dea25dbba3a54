#pragma once
// What the software renderer's files share: a frame's drawing operations, the pools they are
// collected in, and the gate that decides which new pictures a frame takes.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Texture.h"

namespace ch {

inline constexpr size_t kMaxScaledBytes = size_t(24) << 20;  // scaled copies of pictures

// One drawing operation of a frame, in content coordinates.
struct DrawOp {
    std::shared_ptr<Texture> tex;  // null: plain coloured triangles
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    // Axis-aligned on screen: a picture is a copy of the source rectangle to x0,y0 - x1,y1
    // (x0 > x1 when mirrored), a plain quad a filled rectangle.
    bool axis = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_Rect src{0, 0, 0, 0};
    SDL_Rect dst{0, 0, 0, 0};  // axis-aligned: the pixels it covers
    int flip = SDL_FLIP_NONE;
    SDL_Rect bounds{0, 0, 0, 0};    // every pixel it may touch
    SDL_Texture* scaled = nullptr;  // its picture at its size on screen, for this frame
    bool scaledReadable = false;    // whose pixels may be read (see blendOntoScreen)
    int64_t* scaledUsed = nullptr;  // when that picture was last drawn
    SDL_Color color{255, 255, 255, 255};
    uint32_t v0 = 0, vn = 0, i0 = 0, in = 0;  // its vertices and indices in the frame's pools
    uint64_t hash = 0;
    bool late = false;  // its picture is left for a later frame
};

struct FramePools {
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    std::vector<int> batch;  // rebased indices of a run sent in one call
    // The cosines and sines of a circle's corners, by their count less the fewest, made once;
    // and the points of the circle being collected.
    std::vector<std::vector<std::pair<double, double>>> circles;
    std::vector<std::pair<double, double>> points;
};

// Decides, in a frame that need not wait, which new pictures it takes: a picture is taken once
// its pixels are decoded, and a big one once the block its texture takes is laid out (so making
// it meets no page faults) and its upload fits the frame's time for new pictures; it is then
// uploaded at once, so the cost falls inside that time. Waiting for one decoding would hold up
// the frame and the pictures behind it that are ready, so nothing waits.
struct PictureGate {
    using Clock = std::chrono::steady_clock;
    static constexpr long kSmallPixels = 256 * 256;
    static constexpr double kNsPerPixel = 8;  // upload and a scaled copy, software renderer

    SDL_Renderer* r;
    const std::shared_ptr<int>& life;
    Clock::time_point deadline;
    bool overrun = false;  // the first picture is taken even past the deadline
    std::unordered_set<const Texture*> late;
    int lateTexts = 0;
    int taken = 0;

    // Whether the frame may still begin a new picture whose cost is not known beforehand: past
    // the deadline only the first, when the frames before could begin none (a scene's first
    // frame after such frames has dozens of texts, each some milliseconds).
    bool mayBegin() const { return (overrun && taken == 0) || Clock::now() < deadline; }

    // `throughCopy`: it is drawn through a copy at its size on screen, made from its pixels.
    bool take(Texture& t, bool throughCopy) {
        // One drawn through the copy standing for it is the copies' business (see prepareScaled).
        if (t.heldBy(r) || t.standsAsCopy()) return true;
        const long pixels = long(t.width()) * t.height();
        if (late.count(&t)) return false;
        if (pixels < kSmallPixels || throughCopy) {
            // Small ones cost no upload time worth counting, and one copied from its pixels is
            // not uploaded at all; but one still being decoded waits for a later frame.
            if (t.decodedBy(Clock::now())) return true;
            late.insert(&t);
            return false;
        }
        const auto cost = std::chrono::nanoseconds(long(double(pixels) * kNsPerPixel));
        // The first picture of a frame is taken even when it alone overruns, while the frame
        // has time left (or when the frames before could take none), so the pictures come.
        const auto now = Clock::now();
        const bool fits = taken > 0 ? now + cost <= deadline : overrun || now < deadline;
        // Asked whether decoded first, so a picture past the frame's time is still hurried.
        if (!t.decodedBy(now) || !fits || !t.blockReady()) {
            late.insert(&t);
            return false;
        }
        t.textureFor(r, life);
        ++taken;
        return true;
    }
};

}  // namespace ch
