#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Display.h"
#include "engine/Fonts.h"
#include "engine/Texture.h"

namespace ch {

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
    SDL_Color color{255, 255, 255, 255};
    uint32_t v0 = 0, vn = 0, i0 = 0, in = 0;  // its vertices and indices in the frame's pools
    uint64_t hash = 0;
};

struct FramePools {
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    std::vector<int> batch;  // rebased indices of a run sent in one call
};

namespace {

constexpr size_t kStableFrames = 240;  // a prefix unchanged this long goes into the base picture
constexpr size_t kRecentFrames = 8;    // and one unchanged this long into the top picture

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

uint64_t mixBytes(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, b, 8);
        h = mix(h, v);
        b += 8;
        n -= 8;
    }
    uint64_t v = 0;
    std::memcpy(&v, b, n);
    return mix(h, v ^ n);
}

SDL_Color vcolor(const Color& c, double alpha) {
    return SDL_Color{c.r, c.g, c.b, uint8_t(std::clamp(alpha * c.a, 0.0, 255.0))};
}

// The pixels whose centres lie inside [a, b): what the triangle rasteriser fills.
int snap(float v) {
    return int(std::ceil(v - 0.5f));
}

struct Collector {
    Fonts& fonts;
    std::vector<DrawOp>& ops;
    FramePools& pools;
    SDL_Rect clip{0, 0, 0, 0};
    bool clipped = false;

    SDL_Vertex vert(const Affine& m, double x, double y, SDL_Color c, float u = 0, float v = 0) const {
        double ox, oy;
        m.apply(x, y, ox, oy);
        return SDL_Vertex{SDL_FPoint{float(ox), float(oy)}, c, SDL_FPoint{u, v}};
    }

    DrawOp& begin(SDL_BlendMode blend) {
        DrawOp& op = ops.emplace_back();
        op.blend = blend;
        op.clipped = clipped;
        op.clip = clip;
        op.v0 = uint32_t(pools.verts.size());
        op.i0 = uint32_t(pools.idx.size());
        return op;
    }

    void finish(DrawOp& op) {
        op.vn = uint32_t(pools.verts.size()) - op.v0;
        op.in = uint32_t(pools.idx.size()) - op.i0;
        uint64_t h = mix(0x243f6a8885a308d3ull, uint64_t(reinterpret_cast<uintptr_t>(op.tex.get())));
        h = mix(h, uint64_t(op.blend) | (uint64_t(op.clipped) << 8) | (uint64_t(op.axis) << 9));
        if (op.clipped) h = mixBytes(h, &op.clip, sizeof op.clip);
        h = mixBytes(h, &op.src, sizeof op.src);
        h = mixBytes(h, pools.verts.data() + op.v0, op.vn * sizeof(SDL_Vertex));
        h = mixBytes(h, pools.idx.data() + op.i0, op.in * sizeof(int));
        op.hash = h;
    }

    void quad(const Affine& m, double x0, double y0, double x1, double y1, SDL_Color c, SDL_BlendMode blend,
              std::shared_ptr<Texture> tex = nullptr, const SDL_Rect& src = {}, float u0 = 0, float v0 = 0,
              float u1 = 0, float v1 = 0) {
        DrawOp& op = begin(blend);
        op.tex = std::move(tex);
        op.src = src;
        op.color = c;
        const int base = int(pools.verts.size()) - int(op.v0);
        pools.verts.push_back(vert(m, x0, y0, c, u0, v0));
        pools.verts.push_back(vert(m, x1, y0, c, u1, v0));
        pools.verts.push_back(vert(m, x1, y1, c, u1, v1));
        pools.verts.push_back(vert(m, x0, y1, c, u0, v1));
        for (int i : {0, 1, 2, 0, 2, 3}) pools.idx.push_back(base + i);
        if (m.b == 0 && m.c == 0) {
            op.axis = true;
            op.x0 = float(m.a * x0 + m.tx);
            op.x1 = float(m.a * x1 + m.tx);
            op.y0 = float(m.d * y0 + m.ty);
            op.y1 = float(m.d * y1 + m.ty);
        }
        finish(op);
    }

    void polygon(const Affine& m, const std::vector<std::pair<double, double>>& pts, SDL_Color c,
                 SDL_BlendMode blend) {
        if (pts.size() < 3) return;
        DrawOp& op = begin(blend);
        op.color = c;
        for (auto& p : pts) pools.verts.push_back(vert(m, p.first, p.second, c));
        for (size_t i = 1; i + 1 < pts.size(); ++i)
            for (int k : {0, int(i), int(i + 1)}) pools.idx.push_back(k);
        finish(op);
    }

    void thickLine(const Affine& m, double x0, double y0, double x1, double y1, double w, SDL_Color c,
                   SDL_BlendMode blend) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len = std::hypot(dx, dy);
        if (len <= 0) return;
        const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
        polygon(m, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c,
                blend);
    }

    void strokeOutline(const Affine& m, const std::vector<std::pair<double, double>>& pts, double w,
                       SDL_Color c, SDL_BlendMode blend) {
        for (size_t i = 0; i < pts.size(); ++i) {
            auto& a = pts[i];
            auto& b = pts[(i + 1) % pts.size()];
            thickLine(m, a.first, a.second, b.first, b.second, w, c, blend);
        }
    }

    void texture(const Affine& m, std::shared_ptr<Texture> t, double x0, double y0, double w, double h,
                 int sx, int sy, int sw, int sh, SDL_Color c, bool additive) {
        if (!t) return;
        const float tw = float(t->width()), th = float(t->height());
        if (tw <= 0 || th <= 0) return;
        // Opaque pictures need no blending: the same pixels, without reading what is under them.
        const SDL_BlendMode blend = additive                      ? SDL_BLENDMODE_ADD
                                    : (c.a == 255 && t->opaque()) ? SDL_BLENDMODE_NONE
                                                                  : SDL_BLENDMODE_BLEND;
        quad(m, x0, y0, x0 + w, y0 + h, c, blend, std::move(t), SDL_Rect{sx, sy, sw, sh}, sx / tw, sy / th,
             (sx + sw) / tw, (sy + sh) / th);
    }

    static SDL_BlendMode shapeBlend(const DisplayObject& o, SDL_Color c) {
        return o.additive ? SDL_BLENDMODE_ADD : c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }

    void group(const Group& g, const Affine& m, double alpha) {
        const SDL_Rect saved = clip;
        const bool savedClipped = clipped;
        if (g.clip) {
            // Masks are axis-aligned on screen: the transformed rectangle's bounds.
            double xs[4], ys[4];
            m.apply(g.clip->xMin, g.clip->yMin, xs[0], ys[0]);
            m.apply(g.clip->xMax, g.clip->yMin, xs[1], ys[1]);
            m.apply(g.clip->xMax, g.clip->yMax, xs[2], ys[2]);
            m.apply(g.clip->xMin, g.clip->yMax, xs[3], ys[3]);
            double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
            double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
            SDL_Rect r{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1 - x0)),
                       int(std::ceil(y1 - y0))};
            if (clipped) {
                SDL_Rect out;
                if (!SDL_IntersectRect(&r, &clip, &out)) out = SDL_Rect{0, 0, 0, 0};
                r = out;
            }
            if (r.w <= 0 || r.h <= 0) return;
            clip = r;
            clipped = true;
        }
        for (const auto& c : g.children()) node(*c, m, alpha);
        clip = saved;
        clipped = savedClipped;
    }

    void node(const DisplayObject& o, const Affine& parentM, double parentAlpha) {
        if (!o.isVisible) return;
        const double alpha = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
        if (alpha <= 0.002) return;
        const Affine m = parentM * o.localMatrix();
        switch (o.kind()) {
            case Kind::Group:
                group(static_cast<const Group&>(o), m, alpha);
                break;
            case Kind::Rect: {
                auto& r = static_cast<const Rect&>(o);
                Bounds b = r.localBounds();
                if (r.color.a > 0) {
                    const SDL_Color c = vcolor(r.color, alpha);
                    quad(m, b.xMin, b.yMin, b.xMax, b.yMax, c, shapeBlend(o, c));
                }
                if (r.strokeWidth > 0) {
                    const SDL_Color c = vcolor(r.strokeColor, alpha);
                    strokeOutline(m, {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}},
                                  r.strokeWidth, c, shapeBlend(o, c));
                }
                break;
            }
            case Kind::RoundedRect: {
                auto& r = static_cast<const RoundedRect&>(o);
                Bounds b = r.localBounds();
                auto outline = roundedOutline(b.xMin, b.yMin, b.xMax, b.yMax, r.radius);
                if (r.color.a > 0) {
                    // A fan from the centre keeps the convex outline filled.
                    auto pts = outline;
                    pts.insert(pts.begin(), {b.cx(), b.cy()});
                    pts.push_back(pts[1]);
                    const SDL_Color c = vcolor(r.color, alpha);
                    polygon(m, pts, c, shapeBlend(o, c));
                }
                if (r.strokeWidth > 0) {
                    const SDL_Color c = vcolor(r.strokeColor, alpha);
                    strokeOutline(m, outline, r.strokeWidth, c, shapeBlend(o, c));
                }
                break;
            }
            case Kind::Circle: {
                auto& c = static_cast<const Circle&>(o);
                Bounds b = c.localBounds();
                std::vector<std::pair<double, double>> pts;
                const int seg = std::clamp(int(c.radius), 16, 64);
                for (int i = 0; i < seg; ++i) {
                    double a = 2 * M_PI * i / seg;
                    pts.emplace_back(b.cx() + c.radius * std::cos(a), b.cy() + c.radius * std::sin(a));
                }
                if (c.color.a > 0) {
                    const SDL_Color col = vcolor(c.color, alpha);
                    polygon(m, pts, col, shapeBlend(o, col));
                }
                if (c.strokeWidth > 0) {
                    const SDL_Color col = vcolor(c.strokeColor, alpha);
                    strokeOutline(m, pts, c.strokeWidth, col, shapeBlend(o, col));
                }
                break;
            }
            case Kind::Line: {
                auto& l = static_cast<const Line&>(o);
                const SDL_Color col = vcolor(l.color, alpha);
                for (size_t i = 1; i < l.points.size(); ++i)
                    thickLine(m, l.points[i - 1].first, l.points[i - 1].second, l.points[i].first,
                              l.points[i].second, std::max(1.0, l.strokeWidth), col, shapeBlend(o, col));
                break;
            }
            case Kind::Image: {
                auto& im = static_cast<const Image&>(o);
                if (!im.texture) break;
                Bounds b = im.localBounds();
                // Trimmed frames: the source rectangle sits inside the untrimmed frame.
                const double fw = im.frameW > 0 ? im.frameW : im.srcW,
                             fh = im.frameH > 0 ? im.frameH : im.srcH;
                const double kx = fw > 0 ? im.w / fw : 1, ky = fh > 0 ? im.h / fh : 1;
                texture(m, im.texture, b.xMin + im.trimX * kx, b.yMin + im.trimY * ky, im.srcW * kx,
                        im.srcH * ky, im.srcX, im.srcY, im.srcW, im.srcH, vcolor(im.color, alpha),
                        im.additive);
                break;
            }
            case Kind::Sprite: {
                auto& sp = static_cast<const Sprite&>(o);
                if (!sp.sheet || !sp.sheet->texture) break;
                const Frame* f = sp.sheet->frame(sp.sheetFrame());
                if (!f) break;
                Bounds b = sp.localBounds();
                texture(m, sp.sheet->texture, b.xMin + f->offX, b.yMin + f->offY, f->w, f->h, f->x, f->y,
                        f->w, f->h, vcolor(sp.color, alpha), sp.additive);
                break;
            }
            case Kind::Text: {
                auto& t = static_cast<const Text&>(o);
                auto tex = fonts.render(t);
                if (!tex) break;
                Bounds b = t.localBounds();
                const int w = tex->width(), h = tex->height();
                texture(m, std::move(tex), b.xMin, b.yMin, w, h, 0, 0, w, h, vcolor(t.color, alpha),
                        t.additive);
                break;
            }
        }
    }

    static std::vector<std::pair<double, double>> roundedOutline(double x0, double y0, double x1, double y1,
                                                                 double rad) {
        rad = std::max(0.0, std::min(rad, std::min(x1 - x0, y1 - y0) / 2));
        std::vector<std::pair<double, double>> pts;
        const int seg = 8;
        auto arc = [&](double cx, double cy, double a0) {
            for (int i = 0; i <= seg; ++i) {
                double a = a0 + (M_PI / 2) * i / seg;
                pts.emplace_back(cx + rad * std::cos(a), cy + rad * std::sin(a));
            }
        };
        arc(x1 - rad, y0 + rad, -M_PI / 2);
        arc(x1 - rad, y1 - rad, 0);
        arc(x0 + rad, y1 - rad, M_PI / 2);
        arc(x0 + rad, y0 + rad, M_PI);
        return pts;
    }
};

}  // namespace

Renderer::Renderer(SDL_Renderer* r, Fonts& fonts)
    : r_(r), fonts_(fonts), life_(std::make_shared<int>(0)), pools_(std::make_unique<FramePools>()) {
    SDL_RendererInfo info;
    software_ = r_ && SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (software_ && !(info.flags & SDL_RENDERER_TARGETTEXTURE)) keepLayers_ = false;
}

Renderer::~Renderer() {
    releaseLayer(base_);
    releaseLayer(top_);
}

void Renderer::releaseLayer(Layer& l) {
    if (l.tex) SDL_DestroyTexture(l.tex);
    l.tex = nullptr;
    l.w = l.h = 0;
    l.hashes.clear();
    l.keep.clear();
}

void Renderer::invalidate() {
    releaseLayer(base_);
    releaseLayer(top_);
    prev_.clear();
    prevKeep_.clear();
    stableHistory_.clear();
}

void Renderer::setKeepLayers(bool on) {
    if (keepLayers_ == on) return;
    keepLayers_ = on;
    invalidate();
}

void Renderer::collect(Group& root) {
    ops_.clear();
    pools_->verts.clear();
    pools_->idx.clear();
    Collector c{fonts_, ops_, *pools_};
    c.node(root, Affine{}, 1.0);
}

void Renderer::setClip(const DrawOp* op) {
    const bool want = op && op->clipped;
    if (clipKnown_ && want == clipOn_ && (!want || SDL_RectEquals(&op->clip, &clipRect_))) return;
    SDL_RenderSetClipRect(r_, want ? &op->clip : nullptr);
    clipKnown_ = true;
    clipOn_ = want;
    if (want) clipRect_ = op->clip;
}

void Renderer::drawOp(const DrawOp& op) {
    setClip(&op);
    const FramePools& p = *pools_;
    if (!op.tex) {
        SDL_SetRenderDrawBlendMode(r_, op.blend);
        if (software_ && op.axis) {
            const int x0 = snap(std::min(op.x0, op.x1)), x1 = snap(std::max(op.x0, op.x1));
            const int y0 = snap(std::min(op.y0, op.y1)), y1 = snap(std::max(op.y0, op.y1));
            if (x1 <= x0 || y1 <= y0) return;
            SDL_SetRenderDrawColor(r_, op.color.r, op.color.g, op.color.b, op.color.a);
            const SDL_Rect rc{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderFillRect(r_, &rc);
            return;
        }
        SDL_RenderGeometry(r_, nullptr, p.verts.data() + op.v0, int(op.vn), p.idx.data() + op.i0, int(op.in));
        return;
    }
    SDL_Texture* t = op.tex->textureFor(r_, life_);
    if (!t) return;
    SDL_SetTextureBlendMode(t, op.blend);
    SDL_SetTextureScaleMode(t, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (software_ && op.axis) {
        const bool flipX = op.x0 > op.x1, flipY = op.y0 > op.y1;
        const int x0 = snap(std::min(op.x0, op.x1)), x1 = snap(std::max(op.x0, op.x1));
        const int y0 = snap(std::min(op.y0, op.y1)), y1 = snap(std::max(op.y0, op.y1));
        if (x1 <= x0 || y1 <= y0 || op.src.w <= 0 || op.src.h <= 0) return;
        SDL_SetTextureColorMod(t, op.color.r, op.color.g, op.color.b);
        SDL_SetTextureAlphaMod(t, op.color.a);
        const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        if (flipX || flipY)
            SDL_RenderCopyEx(
                r_, t, &op.src, &dst, 0, nullptr,
                SDL_RendererFlip((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0)));
        else
            SDL_RenderCopy(r_, t, &op.src, &dst);
        return;
    }
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(r_, t, p.verts.data() + op.v0, int(op.vn), p.idx.data() + op.i0, int(op.in));
}

void Renderer::drawRange(size_t from, size_t to) {
    if (software_) {
        for (size_t i = from; i < to; ++i) drawOp(ops_[i]);
        return;
    }
    // A run of operations on one picture with one blending and one clip goes out in one call.
    FramePools& p = *pools_;
    size_t i = from;
    while (i < to) {
        const DrawOp& first = ops_[i];
        size_t j = i + 1;
        while (j < to && ops_[j].tex == first.tex && ops_[j].blend == first.blend &&
               ops_[j].clipped == first.clipped &&
               (!first.clipped || SDL_RectEquals(&ops_[j].clip, &first.clip)))
            ++j;
        if (j == i + 1) {
            drawOp(first);
            i = j;
            continue;
        }
        setClip(&first);
        p.batch.clear();
        for (size_t k = i; k < j; ++k) {
            const int shift = int(ops_[k].v0 - first.v0);
            for (uint32_t n = 0; n < ops_[k].in; ++n) p.batch.push_back(p.idx[ops_[k].i0 + n] + shift);
        }
        const DrawOp& last = ops_[j - 1];
        const int vcount = int(last.v0 + last.vn - first.v0);
        SDL_Texture* t = first.tex ? first.tex->textureFor(r_, life_) : nullptr;
        if (first.tex && !t) {
            i = j;
            continue;
        }
        if (t) {
            SDL_SetTextureBlendMode(t, first.blend);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
        } else {
            SDL_SetRenderDrawBlendMode(r_, first.blend);
        }
        SDL_RenderGeometry(r_, t, p.verts.data() + first.v0, vcount, p.batch.data(), int(p.batch.size()));
        i = j;
    }
}

bool Renderer::matches(const Layer& l) const {
    if (l.hashes.empty() || l.size() > ops_.size()) return false;
    for (size_t i = 0; i < l.size(); ++i)
        if (l.hashes[i] != ops_[i].hash) return false;
    return true;
}

bool Renderer::prepareLayer(Layer& l) {
    const int w = std::max(1, int(std::lround(width_ * scaleX_))),
              h = std::max(1, int(std::lround(height_ * scaleY_)));
    if (!l.tex || l.w != w || l.h != h) {
        if (l.tex) SDL_DestroyTexture(l.tex);
        l.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        l.w = w;
        l.h = h;
        if (!l.tex) return false;
    }
    l.hashes.clear();
    l.keep.clear();
    return true;
}

// Draws operations onto a kept picture until it holds the first `to` of the frame.
void Renderer::extend(Layer& l, size_t to) {
    if (!l.tex || SDL_SetRenderTarget(r_, l.tex) != 0) {
        l.hashes.clear();
        return;
    }
    SDL_RenderSetScale(r_, scaleX_, scaleY_);
    clipKnown_ = false;
    if (l.hashes.empty()) {
        setClip(nullptr);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
    }
    drawRange(l.size(), to);
    for (size_t i = l.size(); i < to; ++i) {
        l.hashes.push_back(ops_[i].hash);
        if (ops_[i].tex) l.keep.push_back(ops_[i].tex);
    }
    SDL_SetRenderTarget(r_, nullptr);
    clipKnown_ = false;
}

void Renderer::copyLayer(const Layer& from) {
    setClip(nullptr);
    SDL_SetTextureBlendMode(from.tex, SDL_BLENDMODE_NONE);
    const SDL_Rect dst{0, 0, width_, height_};
    SDL_RenderCopy(r_, from.tex, nullptr, &dst);
}

void Renderer::drawCached() {
    const size_t n = ops_.size();
    size_t stable = 0;
    while (stable < n && stable < prev_.size() && prev_[stable] == ops_[stable].hash) ++stable;
    stableHistory_.push_back(stable);
    if (stableHistory_.size() > kStableFrames) stableHistory_.erase(stableHistory_.begin());
    const size_t longStable = stableHistory_.size() < kStableFrames
                                  ? 0
                                  : *std::min_element(stableHistory_.begin(), stableHistory_.end());
    // Pictures that change every other frame (a stack's breathing) end the top; a prefix that
    // held for a few frames is worth keeping.
    const size_t recent = std::min(stableHistory_.size(), kRecentFrames);
    const size_t shortStable = *std::min_element(stableHistory_.end() - long(recent), stableHistory_.end());

    if (!matches(base_)) base_.hashes.clear(), base_.keep.clear();
    if (!matches(top_) || top_.size() <= base_.size()) top_.hashes.clear(), top_.keep.clear();
    // The base holds what has not changed for a long while; the top, on a copy of it, what has
    // not changed since the last frame.
    if (longStable > base_.size()) {
        if (base_.hashes.empty() && !prepareLayer(base_)) {
            keepLayers_ = false;
        } else {
            extend(base_, longStable);
            if (top_.size() <= base_.size()) top_.hashes.clear(), top_.keep.clear();
        }
    }
    if (keepLayers_ && shortStable > std::max(base_.size(), top_.size())) {
        if (top_.hashes.empty()) {
            if (!prepareLayer(top_)) {
                keepLayers_ = false;
            } else if (!base_.hashes.empty()) {
                SDL_SetRenderTarget(r_, top_.tex);
                SDL_RenderSetScale(r_, scaleX_, scaleY_);
                clipKnown_ = false;
                copyLayer(base_);
                SDL_SetRenderTarget(r_, nullptr);
                clipKnown_ = false;
                top_.hashes = base_.hashes;
                top_.keep = base_.keep;
            }
        }
        if (keepLayers_) extend(top_, shortStable);
    }

    setClip(nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    const Layer* use = top_.size() > base_.size() ? &top_ : !base_.hashes.empty() ? &base_ : nullptr;
    size_t from = 0;
    if (use && use->tex) {
        copyLayer(*use);
        from = use->size();
    }
    drawRange(from, n);
    lastReused_ = int(from);

    prev_.resize(n);
    prevKeep_.clear();
    for (size_t i = 0; i < n; ++i) {
        prev_[i] = ops_[i].hash;
        if (ops_[i].tex) prevKeep_.push_back(ops_[i].tex);
    }
}

void Renderer::draw(Group& root, int width, int height) {
    float sx = 1, sy = 1;
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderGetScale(r_, &sx, &sy);
    if (width != width_ || height != height_ || sx != scaleX_ || sy != scaleY_) {
        invalidate();
        width_ = width;
        height_ = height;
        scaleX_ = sx;
        scaleY_ = sy;
    }
    clipKnown_ = false;
    collect(root);
    lastOps_ = int(ops_.size());
    if (software_ && keepLayers_) {
        drawCached();
    } else {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        drawRange(0, ops_.size());
        lastReused_ = 0;
    }
    SDL_RenderSetClipRect(r_, nullptr);
}

}  // namespace ch
