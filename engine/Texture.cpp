#include "engine/Texture.h"

#include <SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace ch {

Texture::Texture(SDL_Surface* surface) : surface_(surface) {
    if (surface_) {
        w_ = surface_->w;
        h_ = surface_->h;
    }
}

Texture::~Texture() {
    if (tex_ && !life_.expired()) SDL_DestroyTexture(tex_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& life) {
    if (!surface_ || !renderer) return nullptr;
    const bool alive = !life_.expired();
    if (tex_ && alive && texRenderer_ == renderer) return tex_;
    if (tex_ && alive) SDL_DestroyTexture(tex_);
    tex_ = SDL_CreateTextureFromSurface(renderer, surface_);
    texRenderer_ = tex_ ? renderer : nullptr;
    life_ = life;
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
        if (!fr.name.empty()) out.index.emplace(fr.name, int(out.frames.size()));
    }
    if (bad) {
        if (error) *error = "the sheet size is out of range";
        return false;
    }
    return true;
}

}  // namespace ch
