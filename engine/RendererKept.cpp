// The kept frame: what the screen showed, kept so that a frame where little changed draws only
// the changed rectangles over it, and so that a scene change's cover darkens it instead of
// drawing the scene again.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/Blend.h"
#include "engine/PictureMemory.h"
#include "engine/Renderer.h"
#include "engine/RendererParts.h"

namespace ch {

namespace {
// Under a whole cover the kept frame is drawn in pieces of at most this many rows while the
// frame is younger than this: a frame that has taken that long already draws only the black.
constexpr int kPieceRows = 64;
constexpr int kBusyUnderCoverMs = 3;
}  // namespace

namespace {

long area(const SDL_Rect& r) {
    return long(r.w) * long(r.h);
}

// Which entries of seq (a permutation's part) keep their order: a longest increasing run,
// marked in keep; the other vectors are the work's, kept by the caller so a frame allocates none.
void increasingKeep(const std::vector<int>& seq, std::vector<char>& keep, std::vector<int>& tails,
                    std::vector<int>& tailIdx, std::vector<int>& prevIdx) {
    tails.clear();
    tailIdx.clear();
    prevIdx.assign(seq.size(), -1);
    for (size_t i = 0; i < seq.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), seq[i]);
        const size_t pos = size_t(it - tails.begin());
        if (it == tails.end()) {
            tails.push_back(seq[i]);
            tailIdx.push_back(int(i));
        } else {
            *it = seq[i];
            tailIdx[pos] = int(i);
        }
        prevIdx[i] = pos > 0 ? tailIdx[pos - 1] : -1;
    }
    keep.assign(seq.size(), 0);
    for (int k = tailIdx.empty() ? -1 : tailIdx.back(); k >= 0; k = prevIdx[size_t(k)])
        keep[size_t(k)] = 1;
}

}  // namespace

// A plain fill or copy, not clipped, that covers its rectangle with its own pixels: whatever
// was drawn there before it does not show.
bool Renderer::opaqueOp(const DrawOp& op) const {
    if (op.clipped || !op.axis || op.blend != SDL_BLENDMODE_NONE || op.bounds.w <= 0) return false;
    return !op.tex || op.scaled ||
           (op.dst.w == op.src.w && op.dst.h == op.src.h && !op.flip && op.tex->heldBy(r_));
}

bool Renderer::hides(const DrawOp& op, const SDL_Rect& r) const {
    return opaqueOp(op) && op.dst.x <= r.x && op.dst.y <= r.y && op.dst.x + op.dst.w >= r.x + r.w &&
           op.dst.y + op.dst.h >= r.y + r.h;
}

// The last of the first `n` operations that hides all of `r`, from which drawing it may start
// (0: none does). Only the frame's opaque operations are looked at (see drawKept).
size_t Renderer::firstShown(size_t n, const SDL_Rect& r) const {
    for (size_t k = opaqueOps_.size(); k-- > 0;) {
        const size_t i = opaqueOps_[k];
        if (i < n && hides(ops_[i], r)) return i;
    }
    return 0;
}

// The scene change's cover: black rectangles over the whole screen as the last operations. The
// kept frame holds what lies under them, and the screen gets that frame darkened on its way
// there, which is the very picture of the black drawn over it. Returns the cover's alpha, or
// -1 without one.
int Renderer::takeCover() {
    auto alphaOf = [this](const DrawOp& op) {
        if (op.tex || !op.axis || op.clipped || op.color.r || op.color.g || op.color.b) return -1;
        if (op.blend != SDL_BLENDMODE_NONE && op.blend != SDL_BLENDMODE_BLEND) return -1;
        if (op.dst.x > 0 || op.dst.y > 0 || op.dst.x + op.dst.w < width_ || op.dst.y + op.dst.h < height_)
            return -1;
        return op.blend == SDL_BLENDMODE_NONE ? 255 : int(op.color.a);
    };
    int cover = -1;
    while (!ops_.empty()) {
        const int a = alphaOf(ops_.back());
        // Two faint covers darken in two roundings: the lower one stays in the frame.
        if (a < 0 || (cover >= 0 && cover < 255 && a < 255)) break;
        cover = cover < 0 ? a : 255;
        ops_.pop_back();
    }
    return cover;
}

// Overlapping or close rectangles, cut to the screen, become one. False when there are too
// many of them or they cover most of the screen: drawing it all is then as quick.
bool Renderer::mergeRects(std::vector<SDL_Rect>& rects) const {
    const SDL_Rect screen{0, 0, width_, height_};
    size_t kept = 0;
    for (const SDL_Rect& d : rects) {
        SDL_Rect r;
        if (d.w > 0 && d.h > 0 && SDL_IntersectRect(&d, &screen, &r)) rects[kept++] = r;
    }
    rects.resize(kept);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < rects.size() && !merged; ++a)
            for (size_t b = a + 1; b < rects.size() && !merged; ++b) {
                const SDL_Rect grown{rects[a].x - 8, rects[a].y - 8, rects[a].w + 16, rects[a].h + 16};
                if (!SDL_HasIntersection(&grown, &rects[b])) continue;
                SDL_Rect u;
                SDL_UnionRect(&rects[a], &rects[b], &u);
                rects[a] = u;
                rects.erase(rects.begin() + long(b));
                merged = true;
            }
        if (rects.size() > 48) return false;
    }
    long sum = 0;
    for (const SDL_Rect& r : rects) sum += area(r);
    return sum * 2 <= area(screen);
}

// Draws the first `to` operations into the target, in `r` only (null: everywhere), from the
// last one that hides all of it; black where none does.
void Renderer::drawUnder(size_t to, const SDL_Rect* r) {
    const SDL_Rect screen{0, 0, width_, height_};
    const SDL_Rect& where = r ? *r : screen;
    setClip(r);
    const size_t from = firstShown(to, where);
    if (from == 0 && !(to > 0 && hides(ops_[0], where))) {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderFillRect(r_, &where);
    }
    for (size_t i = from; i < to; ++i)
        if (!r || SDL_HasIntersection(&ops_[i].bounds, r)) drawOp(ops_[i], r);
}

// The layer under what moves: the first operations of the frame, those that stayed as they
// were for a few frames (a field under its stacks, a screen under its window's dimmer), kept
// drawn on their own, so a changed rectangle is mended from one copy of it and what lies above.
// Where they change, the layer is mended too; it grows as more of them keep still, a few
// operations a frame so no frame pays for all of it at once, but at once on a frame that draws
// everything anyway, up to its first change (`whole`); it goes when its last operation does.
// Returns how many operations it holds (0: none).
size_t Renderer::keepBase(size_t end, const std::vector<SDL_Rect>& mend, size_t still, size_t whole,
                          bool onScreen, bool allOnScreen) {
    layerOnScreen_ = false;
    if (!baseValid_) releaseBase();
    const SDL_Rect screen{0, 0, width_, height_};
    // Drawing the next operations over the whole screen, as far as a frame's share allows (and
    // one at least): blending reads what lies under it, so it counts four times a plain copy.
    long budget = kLayerWorkScreens * area(screen);
    still = std::max(still, whole);
    auto reach = [&](size_t from) {
        size_t k = std::max(from, whole);  // what the frame draws anyway costs nothing more
        for (const size_t first = k; k < still; ++k) {
            SDL_Rect r;
            const long cost = SDL_IntersectRect(&ops_[k].bounds, &screen, &r)
                                  ? area(r) * (ops_[k].blend == SDL_BLENDMODE_NONE ? 1 : 4)
                                  : 0;
            if (cost > budget && k > first) break;
            budget -= cost;
        }
        return k;
    };
    auto target = [this] {
        if (!base_) {
            // In the window loop its pixels are laid out beside the frame first, so making it
            // meets no page faults: it comes a frame or so after it is first wanted.
            const size_t bytes = size_t(width_) * size_t(height_) * 4;
            std::shared_ptr<PixelBlock> block;
            if (scaledDeadline_ != PictureGate::Clock::time_point::max()) {
                if (!baseBlock_.valid()) {
                    baseBlock_ = PixelBlock::prepare(bytes + PixelBlock::kSlack);
                    baseBlockAsked_ = frames_;
                }
                if (baseBlock_.valid()) {
                    if (baseBlock_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
                    block = baseBlock_.get();
                    baseBlock_ = {};
                }
            }
            // In the kept frame's format, so the layer goes to a screen that holds the frame as
            // it lies (see drawKept).
            PixelBlock::Use use(block.get(), bytes);
            base_ = SDL_CreateTexture(r_, frameFormat_, SDL_TEXTUREACCESS_TARGET, width_, height_);
            if (base_) SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
        }
        if (!base_ || SDL_SetRenderTarget(r_, base_) != 0) return false;
        clipKnown_ = false;
        return true;
    };
    if (baseValid_) {
        const size_t grown = still > end ? reach(end) : end;
        if (!mend.empty() || grown > end) {
            // On a screen that holds the kept frame the changed rectangles are drawn on the
            // screen, where the frame is drawn again over them, and go to the layer from there
            // as they lie: the screen blends see-through pictures the quicker.
            bool mended = false;
            if (onScreen && !mend.empty() && !SDL_MUSTLOCK(screen_) && SDL_SetRenderTarget(r_, nullptr) == 0) {
                clipKnown_ = false;
                mended = true;
                blendOnScreen_ = blendsLikeTheRenderer(*screen_->format);
                for (const SDL_Rect& r : mend) {
                    drawUnder(end, &r);
                    SDL_RenderFlush(r_);
                    const void* at = static_cast<const uint8_t*>(screen_->pixels) +
                                     size_t(r.y) * size_t(screen_->pitch) + size_t(r.x) * 4;
                    if (SDL_UpdateTexture(base_, &r, at, screen_->pitch) != 0) mended = false;
                }
                blendOnScreen_ = false;
            }
            if (!target()) {
                releaseBase();
                return 0;
            }
            if (!mended)
                for (const SDL_Rect& r : mend) drawUnder(end, &r);
            // More of the frame kept still: it goes onto the layer as it is.
            setClip(nullptr);
            drawRange(end, grown);
            end = grown;
            SDL_SetRenderTarget(r_, nullptr);
            clipKnown_ = false;
        }
        return end;
    }
    if (still < kMinBaseOps) return 0;
    const size_t from = firstShown(still, screen);
    const size_t to = reach(from);
    if (to < kMinBaseOps || to <= from || !target()) return 0;
    if (allOnScreen && !SDL_MUSTLOCK(screen_) && SDL_SetRenderTarget(r_, nullptr) == 0) {
        // A frame drawn whole on the screen draws its new layer there first, where see-through
        // pictures blend the quicker, and the layer takes it as it lies.
        clipKnown_ = false;
        blendOnScreen_ = blendsLikeTheRenderer(*screen_->format);
        drawUnder(to, nullptr);
        blendOnScreen_ = false;
        SDL_RenderFlush(r_);
        if (SDL_UpdateTexture(base_, nullptr, screen_->pixels, screen_->pitch) != 0) {
            releaseBase();
            return 0;
        }
        layerOnScreen_ = true;
    } else {
        drawUnder(to, nullptr);
        SDL_SetRenderTarget(r_, nullptr);
    }
    clipKnown_ = false;
    baseValid_ = true;
    return to;
}

// The kept frame, held by the screen, goes to the kept texture as it is (both have the
// screen's format), so the screen may show something else.
void Renderer::keepFrameOffScreen() {
    if (!keptOnScreen_) return;
    keptOnScreen_ = false;
    SDL_RenderFlush(r_);
    if (SDL_MUSTLOCK(screen_) && SDL_LockSurface(screen_) != 0) {
        frameValid_ = false;
        return;
    }
    if (SDL_UpdateTexture(frame_, nullptr, screen_->pixels, screen_->pitch) != 0) frameValid_ = false;
    if (SDL_MUSTLOCK(screen_)) SDL_UnlockSurface(screen_);
}

// The kept frame's pixels, when they may be read and written as they lie; null otherwise.
void* Renderer::framePixels(int& pitch) {
    void* px = nullptr;
    if (!frame_ || !frameReadable_ || SDL_LockTexture(frame_, nullptr, &px, &pitch) != 0) return nullptr;
    SDL_UnlockTexture(frame_);  // a software texture's pixels stay where they are
    return px;
}

void Renderer::releaseBase() {
    if (base_) SDL_DestroyTexture(base_);
    base_ = nullptr;
    baseValid_ = false;
    baseEnd_ = 0;
}

// Under a whole cover nothing of the frame shows, and what the kept frame has to take (a new
// scene's first frame, its pictures as they arrive) is drawn into it in pieces, as many as the
// frame has time for; the rest is owed to the next frames, and drawn before the cover lifts.
// On a screen that keeps its pixels a piece is drawn there, where see-through pictures blend
// the quicker, and goes to the kept frame from there; the screen is black again after it.
void Renderer::drawInPieces(const std::vector<SDL_Rect>& rects, bool full, bool direct) {
    const SDL_Rect screen{0, 0, width_, height_};
    const bool waiting = scaledDeadline_ == PictureGate::Clock::time_point::max();
    const size_t n = ops_.size();
    // Nothing of the layer shows either; it is made again once the cover has gone.
    releaseBase();
    baseEnd_ = 0;
    stillFrom_.clear();
    if (keptOnScreen_ && !full) keepFrameOffScreen();
    keptOnScreen_ = false;
    const bool onScreen = direct && !SDL_MUSTLOCK(screen_);
    const bool black = screen_ && blackScreen_ == screen_;
    screenRects_.clear();
    bool ok = true;
    long drawn = 0;
    for (const SDL_Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; y += kPieceRows) {
            const SDL_Rect piece{r.x, y, r.w, std::min(kPieceRows, r.y + r.h - y)};
            const auto age = PictureGate::Clock::now() - frameStart_;
            if (!ok || (!waiting && age > std::chrono::milliseconds(kBusyUnderCoverMs))) {
                owed_.push_back(piece);
                continue;
            }
            if (SDL_SetRenderTarget(r_, onScreen ? nullptr : frame_) != 0) {
                ok = false;
                owed_.push_back(piece);
                continue;
            }
            clipKnown_ = false;
            blendOnScreen_ = onScreen && blendsLikeTheRenderer(*screen_->format);
            drawUnder(n, &piece);
            blendOnScreen_ = false;
            drawn += area(piece);
            if (!onScreen) continue;
            SDL_RenderFlush(r_);
            const void* at = static_cast<const uint8_t*>(screen_->pixels) + size_t(piece.y) * size_t(screen_->pitch) +
                             size_t(piece.x) * 4;
            if (SDL_UpdateTexture(frame_, &piece, at, screen_->pitch) != 0) {
                ok = false;
                owed_.push_back(piece);
            }
            if (black) {
                setClip(nullptr);
                SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
                SDL_RenderFillRect(r_, &piece);
            }
        }
    SDL_SetRenderTarget(r_, nullptr);
    clipKnown_ = false;
    setClip(nullptr);
    if (!black) {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderFillRect(r_, &screen);
        screenRects_.assign(1, screen);
    }
    if (!ok) owed_.assign(1, screen);
    frameValid_ = true;
    screenHoldsFrame_ = false;
    blackScreen_ = screen_;
    lastRedrawn_ = drawn;
}

void Renderer::drawKept() {
    const SDL_Rect screen{0, 0, width_, height_};
    // A screen that keeps its pixels holds the kept frame itself: the frame is drawn on it, and
    // nothing is copied to it. The kept texture then has the screen's own format, so the frame
    // moves between them as it is when a cover comes.
    const bool direct = darkenable(screen_, width_, height_);
    if (keptOnScreen_ && (!direct || screen_ != keptScreen_)) {
        keptOnScreen_ = false;
        frameValid_ = false;
        screenHoldsFrame_ = false;
    }
    const uint32_t format = direct ? screen_->format->format : uint32_t(SDL_PIXELFORMAT_ARGB8888);
    // On a screen whose pixels are at hand the kept frame is one of pixels at hand too: the
    // darkened copy under a cover is then one pass from it.
    const bool readable = direct && !SDL_MUSTLOCK(screen_);
    if (!frame_ || frameW_ != width_ || frameH_ != height_ || frameFormat_ != format || frameReadable_ != readable) {
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = nullptr;
        if (frameFormat_ != format) releaseBase();
        frameW_ = width_;
        frameH_ = height_;
        frameFormat_ = format;
        frameReadable_ = readable;
        // In the window loop its pixels are laid out beside the frames first, so making it meets
        // no page faults (a run's first frame paid milliseconds for them): till then the frames
        // are drawn whole, straight onto the screen.
        const size_t bytes = size_t(width_) * size_t(height_) * 4;
        std::shared_ptr<PixelBlock> block;
        bool later = false;
        if (scaledDeadline_ != PictureGate::Clock::time_point::max() && !keptOnScreen_) {
            if (!frameBlock_.valid()) frameBlock_ = PixelBlock::prepare(bytes + PixelBlock::kSlack);
            if (frameBlock_.valid()) {
                later = frameBlock_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
                if (!later) {
                    block = frameBlock_.get();
                    frameBlock_ = {};
                }
            }
        }
        if (!later) {
            PixelBlock::Use use(block.get(), bytes);
            frame_ = SDL_CreateTexture(r_, format, readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET,
                                       width_, height_);
        }
        if (!keptOnScreen_) frameValid_ = false;
        screenHoldsFrame_ = keptOnScreen_;
    }
    const int cover = frame_ ? takeCover() : -1;
    coverLast_ = cover >= 0;
    // Under the scene change's cover, or while it fades, big copies are made beside the frames.
    prepareScaled(coverLast_);  // may leave operations for a later frame
    const size_t n = ops_.size();
    opaqueOps_.clear();
    for (size_t i = 0; i < n; ++i)
        if (opaqueOp(ops_[i])) opaqueOps_.push_back(i);
    screenRects_.clear();
    if (!frame_) {
        keptOnScreen_ = false;
        frameValid_ = false;
        blackScreen_ = nullptr;
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        setClip(nullptr);
        SDL_RenderClear(r_);
        drawRange(0, n);
        lastRedrawn_ = area(screen);
        screenRects_.push_back(screen);
        return;
    }
    // Where the frame differs from the last one: operations that came, went or changed, and
    // those whose place in the order changed against the others. Those among the layer's
    // operations, then or now, change the layer too.
    std::vector<SDL_Rect>& rects = damage_;
    std::vector<SDL_Rect>& mend = baseDamage_;
    rects.clear();
    mend.clear();
    bool full = !frameValid_;
    bool baseKept = baseValid_ && !full;
    size_t baseEnd = 0;
    size_t firstChange = full ? 0 : n;  // the lowest operation that changed
    if (!full) {
        const std::vector<DrawOp>& prev = prevOps_;
        const size_t m = prev.size();
        prevUsed_.assign(m, 0);
        curPrev_.assign(n, -1);
        curInOrder_.assign(n, 0);
        // What kept its place at either end is the same, in order: most of a frame.
        size_t head = 0, tail = 0;
        while (head < n && head < m && ops_[head].hash == prev[head].hash) ++head;
        while (tail < n - head && tail < m - head && ops_[n - 1 - tail].hash == prev[m - 1 - tail].hash) ++tail;
        auto same = [&](size_t i, size_t j) {
            prevUsed_[j] = 1;
            curPrev_[i] = int(j);
            curInOrder_[i] = 1;
        };
        for (size_t i = 0; i < head; ++i) same(i, i);
        for (size_t k = 0; k < tail; ++k) same(n - 1 - k, m - 1 - k);
        // Between them, the last frame's operations by hash, the earliest first among equals:
        // each of this frame's takes the earliest of its hash not yet taken. An open table of
        // the hashes (their high bits, which the mixing spreads) holds the earliest untaken of
        // each, and each operation the next of its hash.
        constexpr int kEmpty = -2, kAllTaken = -1;
        const size_t between = m - tail - head;
        int bits = 4;
        while ((size_t(1) << bits) < 2 * between) ++bits;
        const size_t mask = (size_t(1) << bits) - 1;
        slotKey_.resize(mask + 1);
        slotFirst_.assign(mask + 1, kEmpty);
        nextSame_.resize(m);
        auto slotOf = [&](uint64_t h) {
            size_t s = size_t(h >> (64 - bits));
            while (slotFirst_[s] != kEmpty && slotKey_[s] != h) s = (s + 1) & mask;
            return s;
        };
        for (size_t j = m - tail; j-- > head;) {
            const size_t s = slotOf(prev[j].hash);
            nextSame_[j] = slotFirst_[s] == kEmpty ? kAllTaken : slotFirst_[s];
            slotKey_[s] = prev[j].hash;
            slotFirst_[s] = int(j);
        }
        matchedPrev_.clear();
        matchedCur_.clear();
        for (size_t i = head; i < n - tail; ++i) {
            const size_t s = slotOf(ops_[i].hash);
            const int j = slotFirst_[s];
            if (j < 0) continue;  // no such hash, or all of it taken
            slotFirst_[s] = nextSame_[size_t(j)];
            prevUsed_[size_t(j)] = 1;
            curPrev_[i] = j;
            matchedPrev_.push_back(j);
            matchedCur_.push_back(int(i));
        }
        increasingKeep(matchedPrev_, inOrder_, lisTails_, lisTailIdx_, lisPrev_);
        for (size_t k = 0; k < matchedCur_.size(); ++k) curInOrder_[size_t(matchedCur_[k])] = inOrder_[k];
        // The layer's last operation, found again in its order: what lies under it is the layer.
        if (baseKept) {
            for (size_t i = 0; i < n && baseEnd == 0; ++i)
                if (curInOrder_[i] && curPrev_[i] == int(baseEnd_) - 1) baseEnd = i + 1;
            baseKept = baseEnd > 0;
        }
        for (size_t i = 0; i < n; ++i) {
            if (curPrev_[i] >= 0 && curInOrder_[i]) continue;
            rects.push_back(ops_[i].bounds);
            firstChange = std::min(firstChange, i);
            if (baseKept && (i < baseEnd || (curPrev_[i] >= 0 && size_t(curPrev_[i]) < baseEnd_)))
                mend.push_back(ops_[i].bounds);
        }
        for (size_t j = 0; j < m; ++j) {
            if (prevUsed_[j]) continue;
            rects.push_back(prev[j].bounds);
            firstChange = std::min(firstChange, std::min(j, n));
            if (baseKept && j < baseEnd_) mend.push_back(prev[j].bounds);
        }
    }
    // What earlier frames under a whole cover left undrawn is drawn with what changed.
    if (!full) rects.insert(rects.end(), owed_.begin(), owed_.end());
    owed_.clear();
    const bool inPieces = cover >= 255;
    // In pieces many rectangles are no reason to draw all of it: what is left of it is owed.
    if (!full && !mergeRects(rects) && !inPieces) full = true;
    if (baseKept && !mergeRects(mend)) baseKept = false;  // as quick to make it again
    long redrawn = 0;
    for (const SDL_Rect& r : rects) redrawn += area(r);

    if (inPieces) {
        drawInPieces(full ? std::vector<SDL_Rect>{screen} : rects, full, direct);
        std::swap(ops_, prevOps_);
        prevScaledGen_ = scaledGen_;
        return;
    }
    // How many of the first operations kept still over the last few frames.
    stillFrom_.push_back(firstChange);
    if (stillFrom_.size() > kStillFrames) stillFrom_.erase(stillFrom_.begin());
    size_t still = 0;
    if (stillFrom_.size() == kStillFrames) {
        still = n;
        for (size_t v : stillFrom_) still = std::min(still, v);
    }
    // While a cover is up the layer is neither made, grown nor mended: the frame darkens the
    // screen already, and mending it would draw what changed twice. What changed is drawn past
    // it, and a new scene's layer is made once the cover has gone.
    if (cover >= 0) {
        still = 0;
        if (!mend.empty()) baseKept = false;
    }
    if (!baseKept) baseValid_ = false;
    // The frame is drawn on the screen while the screen holds it and no black hides it all, and
    // when it is drawn whole: the screen blends see-through pictures the quicker, and under the
    // black the frame goes to the kept texture from there.
    const bool onScreen = direct && (full || keptOnScreen_);
    // Under a cover a layer that is gone keeps its pixels till the whole black lets them go.
    const size_t under = cover >= 0 && !baseValid_
                             ? 0
                             : keepBase(baseEnd, mend, still, full && cover < 0 ? firstChange : 0, onScreen,
                                        onScreen && full);
    baseEnd_ = under;
    if (!onScreen && keptOnScreen_ && !full) keepFrameOffScreen();
    keptOnScreen_ = false;
    // A kept frame of pixels at hand takes what changed from the screen, where it is drawn.
    const bool drawnOnScreen = onScreen || frameReadable_;
    if (full || !rects.empty()) {
        if (SDL_SetRenderTarget(r_, drawnOnScreen ? nullptr : frame_) != 0) {
            frameValid_ = false;
        } else {
            blendOnScreen_ = drawnOnScreen && !SDL_MUSTLOCK(screen_) && blendsLikeTheRenderer(*screen_->format);
            clipKnown_ = false;
            if (full) rects.assign(1, screen);
            // On the screen the layer's pixels are read out into it as they lie, each rectangle's
            // before anything is drawn over it (the rectangles do not overlap): a plain copy,
            // which leaves them in the caches for what is drawn over them, where the renderer's
            // own copy writes past the caches.
            bool layerRead = layerOnScreen_;
            if (!layerRead && drawnOnScreen && under > 0 && !SDL_MUSTLOCK(screen_) && SDL_SetRenderTarget(r_, base_) == 0) {
                layerRead = true;
                for (const SDL_Rect& r : rects) {
                    if (firstShown(n, r) >= under) continue;
                    void* at = static_cast<uint8_t*>(screen_->pixels) + size_t(r.y) * size_t(screen_->pitch) +
                               size_t(r.x) * 4;
                    if (SDL_RenderReadPixels(r_, &r, frameFormat_, at, screen_->pitch) != 0) layerRead = false;
                }
                SDL_SetRenderTarget(r_, nullptr);
                clipKnown_ = false;
            }
            for (const SDL_Rect& r : rects) {
                const SDL_Rect* limit = full ? nullptr : &r;
                if (under > 0 && firstShown(n, r) < under) {
                    setClip(limit);
                    if (!layerRead) SDL_RenderCopy(r_, base_, &r, &r);
                    for (size_t i = under; i < n; ++i)
                        if (full || SDL_HasIntersection(&ops_[i].bounds, &r)) drawOp(ops_[i], limit);
                } else {
                    drawUnder(n, limit);
                }
            }
            blendOnScreen_ = false;
            if (full) redrawn = area(screen);
            SDL_SetRenderTarget(r_, nullptr);
            clipKnown_ = false;
            frameValid_ = true;
            if (!onScreen && drawnOnScreen) {
                SDL_RenderFlush(r_);
                int pitch = 0;
                auto* px = static_cast<uint8_t*>(framePixels(pitch));
                if (!px) frameValid_ = false;
                for (const SDL_Rect& r : rects) {
                    if (!px) break;
                    for (int y = r.y; y < r.y + r.h; ++y)
                        std::memcpy(px + size_t(y) * size_t(pitch) + size_t(r.x) * 4,
                                    static_cast<const uint8_t*>(screen_->pixels) + size_t(y) * size_t(screen_->pitch) +
                                        size_t(r.x) * 4,
                                    size_t(r.w) * 4);
                }
            }
        }
    }
    // The screen: when it still holds the last frame as it was kept, only the changed rectangles
    // go to it; under a faint cover the whole frame goes, darkened.
    setClip(nullptr);
    blackScreen_ = nullptr;
    if (cover > 0) {
        const uint8_t k = uint8_t(255 - cover);
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        int pitch = 0;
        void* px = framePixels(pitch);
        SDL_RenderFlush(r_);
        if (onScreen && px) {
            // The screen holds the frame as it is: the kept frame takes it as it darkens.
            keptScreen_ = screen_;
            keptOnScreen_ = false;
            keepAndDarken(screen_, px, pitch, k);
        } else if (onScreen) {
            keptScreen_ = screen_;
            keptOnScreen_ = frameValid_;
            keepFrameOffScreen();
            darken(screen_, k);
        } else if (px) {
            darkenFrom(px, pitch, screen_, k);
        } else if (darkenable(screen_, width_, height_)) {
            SDL_RenderCopy(r_, frame_, nullptr, &screen);
            SDL_RenderFlush(r_);
            darken(screen_, k);
        } else {
            SDL_SetTextureColorMod(frame_, k, k, k);
            SDL_RenderCopy(r_, frame_, nullptr, &screen);
            SDL_SetTextureColorMod(frame_, 255, 255, 255);
        }
        screenRects_.push_back(screen);
        screenHoldsFrame_ = false;
    } else if (onScreen) {
        screenRects_ = full ? std::vector<SDL_Rect>{screen} : rects;
        screenHoldsFrame_ = frameValid_;
        keptOnScreen_ = frameValid_;
        keptScreen_ = screen_;
    } else {
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        if (!screenHoldsFrame_ || full) {
            SDL_RenderCopy(r_, frame_, nullptr, &screen);
            screenRects_.push_back(screen);
        } else {
            for (const SDL_Rect& r : rects) {
                SDL_RenderCopy(r_, frame_, &r, &r);
                screenRects_.push_back(r);
            }
        }
        screenHoldsFrame_ = frameValid_;
        // From the next frame on the screen holds the kept frame itself.
        keptOnScreen_ = direct && frameValid_;
        keptScreen_ = screen_;
    }
    lastRedrawn_ = redrawn;

    // The next frame is matched against this one, whose operations hold their pictures meanwhile
    // so no address is reused.
    std::swap(ops_, prevOps_);
    prevScaledGen_ = scaledGen_;
}

}  // namespace ch
