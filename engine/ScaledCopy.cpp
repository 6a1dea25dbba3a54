#include "engine/ScaledCopy.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/JobThread.h"
#include "engine/PictureMemory.h"
#include "engine/Renderer.h"
#include "engine/RendererParts.h"
#include "engine/Texture.h"

namespace ch {

void scaleNearest(const uint32_t* src, int srcPitch, int sw, int sh, uint32_t* dst, int dstPitch, int dw, int dh,
                  int flip) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const uint64_t incx = (uint64_t(sw) << 16) / uint64_t(dw), incy = (uint64_t(sh) << 16) / uint64_t(dh);
    // Every row picks the same columns: worked out once, in the order they are written.
    std::vector<int> columns(static_cast<size_t>(dw));
    uint64_t pos = incx / 2;
    for (int x = 0; x < dw; ++x, pos += incx) columns[size_t(flip & 1 ? dw - 1 - x : x)] = int(pos >> 16);
    pos = incy / 2;
    for (int y = 0; y < dh; ++y, pos += incy) {
        const auto* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) +
                                                             size_t(pos >> 16) * size_t(srcPitch));
        auto* to =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + size_t(flip & 2 ? dh - 1 - y : y) * size_t(dstPitch));
        if (dw == sw && !(flip & 1))
            std::memcpy(to, from, size_t(dw) * 4);
        else
            for (int x = 0; x < dw; ++x) to[x] = from[columns[size_t(x)]];
    }
}

// A scaled copy from the picture's pixels, when they are in memory as the renderer's own copy
// would take them: a streaming texture, so its pixels can be read for blending. Small ones, and
// any when `atOnce`, are made here; a big one is written on the copy thread and comes out of
// takeCopies (`pending`). Null otherwise: the copy is then made through the picture's texture.
SDL_Texture* Renderer::copyFromPixels(const ScaledKey& key, const std::shared_ptr<Texture>& source, PixelBlock* block,
                                      bool atOnce, bool& pending) {
    constexpr long kAtOncePixels = 256 * 256;
    pending = false;
    SDL_Surface* px = source->surface();
    if (!px || !px->pixels || px->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(px) ||
        SDL_HasColorKey(px) || key.sx < 0 || key.sy < 0 || key.sx + key.sw > px->w || key.sy + key.sh > px->h)
        return nullptr;
    SDL_Texture* t = nullptr;
    {
        PixelBlock::Use use(block, size_t(key.w) * size_t(key.h) * 4);
        t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, key.w, key.h);
    }
    void* out = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t, nullptr, &out, &pitch) != 0) {
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    const int srcPitch = px->pitch;
    const auto* from =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->pixels) + size_t(key.sy) * size_t(srcPitch)) +
        key.sx;
    auto* to = static_cast<uint32_t*>(out);
    if (atOnce || long(key.w) * key.h <= kAtOncePixels) {
        scaleNearest(from, srcPitch, key.sw, key.sh, to, pitch, key.w, key.h, key.flip);
        SDL_UnlockTexture(t);
        return t;
    }
    // The pixels stay while the copy reads them, whatever the picture does meanwhile.
    ++px->refcount;
    if (!copier_) copier_ = std::make_unique<JobThread>();
    auto done = copier_->run(
        [from, srcPitch, to, pitch, key] { scaleNearest(from, srcPitch, key.sw, key.sh, to, pitch, key.w, key.h, key.flip); });
    pendingCopies_.emplace(key, PendingCopy{t, px, source, std::move(done)});
    pending = true;
    return nullptr;
}

// The copies made beside the frames that are done (all of them, when `wait`) join the others.
void Renderer::takeCopies(bool wait) {
    for (auto it = pendingCopies_.begin(); it != pendingCopies_.end();) {
        PendingCopy& p = it->second;
        if (!wait && p.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        p.done.wait();
        SDL_UnlockTexture(p.tex);
        SDL_FreeSurface(p.pixels);  // the reference the copy held
        const ScaledKey& key = it->first;
        const size_t bytes = size_t(key.w) * size_t(key.h) * 4;
        if (scaled_.count(key)) {
            SDL_DestroyTexture(p.tex);
        } else {
            scaled_.emplace(key, Scaled{p.tex, p.source, frames_, bytes, true, frames_});
            scaledBytes_ += bytes;
        }
        it = pendingCopies_.erase(it);
    }
}

namespace {
// The bytes of copies a frame of the window loop lets go at most (about a screen's).
constexpr size_t kTrimBytesPerFrame = size_t(12) << 20;
}  // namespace

bool Renderer::trimScaled(bool bounded) {
    // Scaled copies are quick to make again: they stay while drawn, and a second after. One
    // standing for its picture stays as long as the picture (the engine's kept pictures count it).
    constexpr int64_t kUnusedFrames = 60;
    std::erase_if(scaledBlocks_, [&](const auto& kv) { return frames_ - kv.second.asked > kUnusedFrames; });
    if (baseBlock_.valid() && frames_ - baseBlockAsked_ > kUnusedFrames) baseBlock_ = {};
    auto standing = [](const Scaled& s) {
        const auto source = s.source.lock();
        return source && source->standsAsCopy();
    };
    size_t let = 0;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (bounded && let >= kTrimBytesPerFrame) return false;  // the rest in a later frame
        const auto source = it->second.source.lock();
        // One kept for a return keeps the copy standing for it alone.
        const bool keptOnly = source && source->keptOnly() && !(source->standsAsCopy() && it->second.stands);
        if ((frames_ - it->second.used > kUnusedFrames && !standing(it->second)) || !source || keptOnly) {
            let += it->second.bytes;
            scaledBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.tex);
            it = scaled_.erase(it);
            ++scaledGen_;
        } else {
            ++it;
        }
    }
    while (scaledBytes_ > kMaxScaledBytes && !scaled_.empty()) {
        auto oldest = scaled_.end();
        for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
            if ((oldest == scaled_.end() || it->second.used < oldest->second.used) && !standing(it->second))
                oldest = it;
        if (oldest == scaled_.end() || oldest->second.used == frames_)
            break;  // every one of them is on screen, or stands for its picture
        scaledBytes_ -= oldest->second.bytes;
        SDL_DestroyTexture(oldest->second.tex);
        scaled_.erase(oldest);
        ++scaledGen_;
    }
    return true;
}

void Renderer::letGoUnheld() {
    ops_.clear();  // the frame before the last one's, kept only till the next frame collects its own
    scaledBlocks_.clear();
    std::vector<const Texture*> refs, unheld;
    for (const DrawOp& op : prevOps_)
        if (op.tex) refs.push_back(op.tex.get());
    std::sort(refs.begin(), refs.end());
    for (const DrawOp& op : prevOps_) {
        if (!op.tex) continue;
        const auto [from, to] = std::equal_range(refs.begin(), refs.end(), op.tex.get());
        if (op.tex.use_count() <= (to - from) + 1) unheld.push_back(op.tex.get());
    }
    std::sort(unheld.begin(), unheld.end());
    // Such an operation matches none of a later frame's, even one of a picture that comes to the
    // same address (its mark changes): its place is drawn again, as the next scene's would be.
    for (DrawOp& op : prevOps_)
        if (op.tex && std::binary_search(unheld.begin(), unheld.end(), op.tex.get())) {
            op.tex.reset();
            op.hash ^= 0x9e3779b97f4a7c15ull;
        }
}

void Renderer::letGoCopiesOfGone() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        scaledBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.tex);
        it = scaled_.erase(it);
        ++scaledGen_;
    }
}

// A big picture drawn a while through one copy of all of it, and no other way, lets its own
// texture go: a background or a window drawn at another size than its file's is then in memory
// once, at its size on screen. Looked at every frame: a new scene's pictures arrive with their
// copies, and each picture held beside its copy would stack on the next one's. A frame of the
// window loop (`bounded`) lets at most a trim's share go; the rest goes in the next frames.
void Renderer::letCopiesStand(bool bounded) {
    constexpr int64_t kSteadyFrames = 5;
    auto candidate = [&](const ScaledKey& k, const Scaled& s) {
        if (s.used != frames_ || frames_ - s.made < kSteadyFrames || k.sx != 0 || k.sy != 0 ||
            long(k.sw) * k.sh < PictureGate::kSmallPixels)
            return false;
        const auto source = s.source.lock();
        return source && !source->standsAsCopy();
    };
    // Most frames have none: the list of the other ways pictures are drawn is made only then.
    bool any = false;
    for (const auto& [k, s] : scaled_) any = any || candidate(k, s);
    if (!any) return;
    auto& others = standScratch_;  // pictures with another copy, or drawn as they are
    others.clear();
    for (const auto& [k, s] : scaled_) others.push_back(k.tex);
    for (const DrawOp& op : prevOps_)
        if (op.tex && !op.scaled) others.push_back(op.tex.get());
    std::sort(others.begin(), others.end());
    size_t let = 0;
    for (auto& [k, s] : scaled_) {
        if (bounded && let >= kTrimBytesPerFrame) return;
        if (!candidate(k, s)) continue;
        const auto [from, to] = std::equal_range(others.begin(), others.end(), k.tex);
        if (to - from != 1) continue;
        const auto source = s.source.lock();
        // Its pixels go whether uploaded or only decoded (a copy made from them).
        if (!source || k.sw != source->width() || k.sh != source->height() || source->standsAsCopy() ||
            !(source->heldBy(r_) || source->surface()))
            continue;
        let += size_t(source->width()) * size_t(source->height()) * 4;
        source->letGoUpload(s.bytes);
        s.stands = true;
    }
}

}  // namespace ch
