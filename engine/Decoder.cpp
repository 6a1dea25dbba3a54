#include "engine/Decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <utility>

namespace ch {

Decoder::Decoder(int threads, Loader loader) : loader_(loader ? std::move(loader) : Loader(&Decoder::load)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

Decoder::~Decoder() {
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between testing
        // the condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
}

void Decoder::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_);
            // Queued work is done even when stopping, held or not: every promise is kept.
            auto next = [this] {
                return std::find_if(jobs_.begin(), jobs_.end(), [this](const Job& j) { return stop_ || !j.held; });
            };
            cv_.wait(lock, [&] { return stop_ || next() != jobs_.end(); });
            const auto it = next();
            if (it == jobs_.end()) return;
            job = std::move(it->run);
            jobs_.erase(it);
        }
        job();
    }
}

std::shared_future<SDL_Surface*> Decoder::decode(const std::string& fullPath) {
    auto promise = std::make_shared<std::promise<SDL_Surface*>>();
    std::shared_future<SDL_Surface*> f = promise->get_future().share();
    if (threads_.empty()) {
        promise->set_value(loader_(fullPath));
        return f;
    }
    {
        std::lock_guard<std::mutex> lock(m_);
        jobs_.push_back(Job{fullPath, false, holding_, [this, promise, fullPath] {
            SDL_Surface* s = loader_(fullPath);
            if (s) opaque(s);  // here, not on the thread that first draws it
            if (!s) {
                std::lock_guard<std::mutex> lock(m_);
                errors_.push_back(fullPath + " (" + IMG_GetError() + ")");
            }
            promise->set_value(s);
        }});
    }
    cv_.notify_one();
    return f;
}

void Decoder::hurry(const std::string& fullPath) {
    std::unique_lock<std::mutex> lock(m_);
    // Every decoding of the file is let go if held: the one waited for need not be the first
    // queued (a picture asked for again after its first copy was let go).
    bool freed = false;
    for (Job& j : jobs_)
        if (j.path == fullPath && j.held) {
            j.held = false;
            freed = true;
        }
    auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.path == fullPath; });
    if (it != jobs_.end() && !it->urgent) {
        Job job = std::move(*it);
        jobs_.erase(it);
        job.urgent = true;
        // Behind the ones hurried before it: the frame's own order among them stays.
        auto at = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return !j.urgent; });
        jobs_.insert(at, std::move(job));
        freed = true;
    }
    lock.unlock();
    if (freed) cv_.notify_all();
}

void Decoder::hold() {
    std::lock_guard<std::mutex> lock(m_);
    holding_ = true;
}

void Decoder::release() {
    {
        std::lock_guard<std::mutex> lock(m_);
        holding_ = false;
        for (Job& j : jobs_) j.held = false;
    }
    cv_.notify_all();
}

std::vector<std::string> Decoder::takeErrors() {
    std::lock_guard<std::mutex> lock(m_);
    // The swap empties the list, so each error is handed out once.
    return std::exchange(errors_, {});
}

namespace {

// The file's pixels turned into ARGB in the block they were decoded into, so a picture is never
// in memory twice while it is converted: RGBA swaps two bytes a pixel, RGB grows its block by a
// third (the picture memory moves the pages, nothing is copied) and spreads its pixels from the
// last one back. Null when the surface is not one of those plain layouts.
SDL_Surface* argbInPlace(SDL_Surface* s) {
    const uint32_t from = s->format->format;
    const bool rgba = from == SDL_PIXELFORMAT_ABGR8888;
    const bool rgb = from == SDL_PIXELFORMAT_RGB24;
    // Only pixels SDL owns, in one aligned block, with nothing a conversion would also apply.
    if ((!rgba && !rgb) || s->w < 1 || s->h < 1 || (s->flags & SDL_PREALLOC) || !(s->flags & SDL_SIMD_ALIGNED) ||
        SDL_MUSTLOCK(s) || SDL_HasColorKey(s))
        return nullptr;
    const size_t w = size_t(s->w), h = size_t(s->h), pitch = size_t(s->pitch);
    if (pitch < w * (rgba ? 4 : 3) || pitch > w * 4) return nullptr;
    // The new header first: past this point the old one's pixels are no longer what it says.
    SDL_Surface* t = SDL_CreateRGBSurfaceWithFormatFrom(nullptr, s->w, s->h, 32, int(w * 4), SDL_PIXELFORMAT_ARGB8888);
    if (!t) return nullptr;
    auto* px = static_cast<uint8_t*>(s->pixels);
    if (rgba) {
        for (size_t y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(px + y * pitch);
            for (size_t x = 0; x < w; ++x) {
                const uint32_t v = row[x];  // bytes R G B A
                row[x] = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
            }
        }
    } else {
        auto* grown = static_cast<uint8_t*>(SDL_SIMDRealloc(px, w * h * 4));
        if (!grown) {
            SDL_FreeSurface(t);
            return nullptr;
        }
        s->pixels = px = grown;
        // Pixel i's source ends before pixel i+1's place, so going back reads nothing written.
        auto* out = reinterpret_cast<uint32_t*>(px);
        for (size_t y = h; y-- > 0;) {
            const uint8_t* row = px + y * pitch;
            for (size_t x = w; x-- > 0;) {
                const uint8_t* p = row + x * 3;
                out[y * w + x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
        }
    }
    // The block changes hands: the new header frees it as SDL's own aligned block, the old none.
    t->pixels = px;
    t->flags = (t->flags & ~Uint32(SDL_PREALLOC)) | SDL_SIMD_ALIGNED;
    s->flags |= SDL_PREALLOC;
    s->pixels = nullptr;
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

SDL_Surface* Decoder::load(const std::string& fullPath) {
    return toArgb(IMG_Load(fullPath.c_str()));
}

SDL_Surface* Decoder::toArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    if (SDL_Surface* t = argbInPlace(s)) return t;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return conv;
}

namespace {
// Marks in SDL_Surface::userdata, the field SDL leaves to its user.
char kOpaque, kSeeThrough;
}  // namespace

bool Decoder::opaque(SDL_Surface* s) {
    if (!s || !s->format) return false;
    if (s->userdata == &kOpaque) return true;
    if (s->userdata == &kSeeThrough) return false;
    bool all = true;
    if (s->format->Amask) {
        if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) {
            all = false;
        } else {
            const uint32_t amask = s->format->Amask;
            for (int y = 0; y < s->h && all; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                    size_t(y) * size_t(s->pitch));
                uint32_t both = amask;
                for (int x = 0; x < s->w; ++x) both &= row[x];
                all = (both & amask) == amask;
            }
        }
    }
    if (!s->userdata) s->userdata = all ? &kOpaque : &kSeeThrough;
    return all;
}

bool Decoder::peekSize(const std::string& fullPath, int& w, int& h) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    unsigned char b[32];
    // 24 bytes reach just past the PNG height: signature 8, chunk length 4, type 4, width 4,
    // height 4.
    if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
    auto be32 = [](const unsigned char* p) {
        return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::equal(kPng, kPng + 8, b)) {
        if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
        const uint32_t pw = be32(b + 16), ph = be32(b + 20);
        if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
        w = int(pw);
        h = int(ph);
        return true;
    }
    if (b[0] != 0xFF || b[1] != 0xD8) return false;
    // JPEG: walk the markers to the frame header.
    in.seekg(2);
    // The bound ends the walk on a file with endless markers.
    for (int guard = 0; guard < 512; ++guard) {
        unsigned char mk[4];
        if (!in.read(reinterpret_cast<char*>(mk), 2) || mk[0] != 0xFF) return false;
        // Extra 0xFF bytes may pad a marker, so skip to the first other byte.
        while (mk[1] == 0xFF)
            if (!in.read(reinterpret_cast<char*>(mk + 1), 1)) return false;
        const unsigned char type = mk[1];
        // These markers stand alone, with no length after them.
        if (type == 0xD8 || (type >= 0xD0 && type <= 0xD7) || type == 0x01) continue;
        // Image end or scan data came before a frame header, so there is no size to find.
        if (type == 0xD9 || type == 0xDA) return false;
        if (!in.read(reinterpret_cast<char*>(mk + 2), 2)) return false;
        const int len = (mk[2] << 8) | mk[3];
        if (len < 2) return false;
        const bool frame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (frame) {
            unsigned char f[5];
            if (len < 7 || !in.read(reinterpret_cast<char*>(f), 5)) return false;
            // f[0] is the sample precision; height comes before width, high byte first, so 0x04
            // 0x38 is 1080.
            h = (f[1] << 8) | f[2];
            w = (f[3] << 8) | f[4];
            return w > 0 && h > 0;
        }
        // The length counts its own two bytes, already read: a length of 16 leaves 14 to skip.
        in.seekg(len - 2, std::ios::cur);
    }
    return false;
}

}  // namespace ch
