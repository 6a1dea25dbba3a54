#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Decoder.h"
#include "engine/PictureMemory.h"

namespace ch {

namespace {

bool allOpaque(SDL_Surface* s) {
    return Decoder::opaque(s);
}

}  // namespace

Texture::Texture(SDL_Surface* surface) : surface_(surface) {
    if (surface_) {
        w_ = surface_->w;
        h_ = surface_->h;
        opaque_ = allOpaque(surface_);
        opaqueKnown_ = true;
    }
}

Texture::Texture(int w, int h, std::shared_future<SDL_Surface*> pending)
    : pending_(std::move(pending)), w_(w), h_(h) {}

void Texture::settle() const {
    if (!pending_.valid()) return;
    // Waited for: a decoding held back begins now.
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        if (auto d = decoder_.lock()) d->hurry(reload_);
    SDL_Surface* s = pending_.get();
    pending_ = {};
    if (s && (s->w != w_ || s->h != h_)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) {
        // The header promised a picture the data did not hold (the decoder logged why): the
        // placeholder checker, at the promised size.
        s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w_), std::max(1, h_), 32, SDL_PIXELFORMAT_ARGB8888);
        if (s)
            for (int y = 0; y < s->h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x) row[x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FF : 0xFF200020;
            }
    }
    surface_ = s;
    if (!opaqueKnown_) opaque_ = allOpaque(surface_);
    opaqueKnown_ = true;
}

bool Texture::decodedBy(std::chrono::steady_clock::time_point until) const {
    if (copyBytes_ > 0 && !tex_ && !surface_ && !pending_.valid())
        if (auto d = decoder_.lock()) pending_ = d->decode(reload_);
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Wanted now: it goes before the pictures no one has asked for yet.
        if (auto d = decoder_.lock()) d->hurry(reload_);
        if (pending_.wait_until(until) != std::future_status::ready) return false;
    }
    settle();
    return true;
}

bool Texture::blockReady() {
    settle();
    if (tex_ || !surface_) return true;
    if (!block_.valid()) {
        if (blockAsked_ != std::chrono::steady_clock::time_point{}) return true;  // none could be had
        blockAsked_ = std::chrono::steady_clock::now();
        block_ = PixelBlock::prepare(size_t(surface_->h) * size_t(surface_->pitch) + PixelBlock::kSlack);
        return !block_.valid();
    }
    return block_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Texture::dropBlock(std::chrono::steady_clock::time_point before) {
    if (block_.valid() && blockAsked_ < before) {
        block_ = {};
        blockAsked_ = {};
    }
}

void Texture::letGoUpload(size_t copyBytes) {
    // Uploaded, the pixels are the texture's; a picture the copy was made from before any
    // upload still has them decoded.
    if ((!tex_ && !surface_) || reload_.empty() || copyBytes == 0 || pending_.valid()) return;
    if (tex_ && !life_.expired()) SDL_DestroyTexture(tex_);
    tex_ = nullptr;
    texRenderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    copyBytes_ = copyBytes;
}

void Texture::setKeptOnly(bool on) {
    keptOnly_ = on;
    // Pixels decoded again for another way of drawing it: a picture drawn no way needs only its copy.
    if (!on || copyBytes_ == 0 || tex_) return;
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    settle();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

SDL_Surface* Texture::surface() const {
    settle();
    return surface_;
}

bool Texture::opaque() const {
    if (!opaqueKnown_) settle();
    return opaque_;
}

Texture::~Texture() {
    settle();
    // SDL destroys a renderer's textures along with it, so with the token expired tex_ is already
    // gone and must not be destroyed again.
    if (tex_ && !life_.expired()) SDL_DestroyTexture(tex_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& life) {
    if (!renderer) return nullptr;
    settle();
    const bool alive = !life_.expired();
    if (tex_ && alive && texRenderer_ == renderer) return tex_;
    if (tex_ && alive) SDL_DestroyTexture(tex_);
    tex_ = nullptr;
    texRenderer_ = nullptr;
    if (!surface_ && !reload_.empty()) {
        // Another renderer: the pixels were let go, so the file gives them again.
        surface_ = Decoder::load(reload_);
        if (surface_ && (surface_->w != w_ || surface_->h != h_)) {
            SDL_FreeSurface(surface_);
            surface_ = nullptr;
        }
    }
    if (!surface_) return nullptr;
    {
        // A block still being laid out is not waited for.
        std::shared_ptr<PixelBlock> block;
        if (block_.valid() && block_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            block = block_.get();
        PixelBlock::Use use(block.get(), size_t(surface_->h) * size_t(surface_->pitch));
        tex_ = SDL_CreateTextureFromSurface(renderer, surface_);
    }
    block_ = {};  // taken or not, its moment has passed
    blockAsked_ = {};
    texRenderer_ = tex_ ? renderer : nullptr;
    if (tex_) copyBytes_ = 0;
    life_ = life;
    if (tex_ && !reload_.empty()) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return tex_;
}

bool parseFrameTable(const std::string& text, ImageSheet& out, std::string* error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("frames") || !j["frames"].is_array()) {
        if (error) *error = "not a frame table";
        return false;
    }
    // A whole number within int range (a packer may write 12.0); anything else is a bad table.
    bool bad = false;
    auto num = [&bad](const nlohmann::json& o, const char* k, int def) {
        auto it = o.find(k);
        if (it == o.end() || !it->is_number()) return def;
        const double v = it->get<double>();
        // Written as a negated range so that NaN fails as well. 12.0 passes as 12; 12.5 sets bad.
        if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != std::floor(v)) {
            bad = true;
            return def;
        }
        return static_cast<int>(v);
    };
    out.width = num(j, "width", 0);
    out.height = num(j, "height", 0);
    out.frames.clear();
    out.index.clear();
    for (const auto& f : j["frames"]) {
        if (!f.is_object()) continue;
        Frame fr;
        if (f.contains("name") && f["name"].is_string()) fr.name = f["name"].get<std::string>();
        fr.x = num(f, "x", 0);
        fr.y = num(f, "y", 0);
        fr.w = num(f, "w", 0);
        fr.h = num(f, "h", 0);
        // Defaults to the frame's own width, so w must be read first.
        fr.sourceW = num(f, "sourceW", fr.w);
        fr.sourceH = num(f, "sourceH", fr.h);
        fr.offX = num(f, "offX", 0);
        fr.offY = num(f, "offY", 0);
        if (bad || fr.w < 0 || fr.h < 0) {
            if (error)
                *error = "frame " + std::to_string(out.frames.size() + 1) + " has a number out of range";
            out.frames.clear();
            out.index.clear();
            return false;
        }
        out.frames.push_back(fr);
        // The index is 1-based, since the size is taken after the push: the first frame gets 1.
        // With a repeated name, emplace keeps the earlier frame.
        if (!fr.name.empty()) out.index.emplace(fr.name, int(out.frames.size()));
    }
    if (bad) {
        if (error) *error = "the sheet size is out of range";
        return false;
    }
    return true;
}

}  // namespace ch
