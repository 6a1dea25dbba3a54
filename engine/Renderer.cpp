#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Blend.h"
#include "engine/BlendFill.h"
#include "engine/Display.h"
#include "engine/Fonts.h"
#include "engine/PictureMemory.h"
#include "engine/RendererParts.h"
#include "engine/JobThread.h"
#include "engine/ScaledCopy.h"
#include "engine/Texture.h"

namespace ch {

namespace {

// The largest scaled copy of a see-through picture kept where its pixels can be read: making it
// so costs a copy of it, once.
constexpr long kReadableScaledPixels = 256 * 256;
// How far into a frame new pictures may still be uploaded and scaled; past it, what is left
// waits for a later frame (a frame with time left takes one at least, so the pictures come).
// The rest of the frame is the scene's step and the drawing. Under the scene change's cover the
// frame also darkens the screen or draws the kept frame in pieces: new pictures get less of it.
constexpr int kNewPicturesMs = 4;
constexpr int kNewPicturesUnderCoverMs = 2;
// Frames in a row that could begin no new picture before the next begins one past its time.
constexpr int kHungryFrames = 3;
// A frame with time to spare for a trim of the scaled copies has taken less than this; frames a
// trim may wait for one.
constexpr int kTrimWithinMs = 2;
constexpr int64_t kTrimPatienceFrames = 30;

// The result depends on the order of the values, so swapping two fields changes the hash.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// Takes eight bytes at a time through memcpy, as the data need not be aligned for a 64-bit read.
// Four vertices of 20 bytes make ten full words and an empty tail. The raw bytes are hashed, so a
// struct with padding must not be passed here.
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

// The fraction is cut off: alpha 0.5 on a full 255 gives 127.
SDL_Color vcolor(const Color& c, double alpha) {
    return SDL_Color{c.r, c.g, c.b, uint8_t(std::clamp(alpha * c.a, 0.0, 255.0))};
}

// The pixels whose centres lie inside [a, b): what the triangle rasteriser fills.
int snap(float v) {
    // The span 2.6 to 5.5 becomes 3 to 5, which is pixels 3 and 4 with centres 3.5 and 4.5; the
    // centre at 5.5 is outside because the end is open.
    return int(std::ceil(v - 0.5f));
}

struct Collector {
    Fonts& fonts;
    std::vector<DrawOp>& ops;
    FramePools& pools;
    PictureGate* gate = nullptr;
    bool axisWithoutVerts = false;
    bool copiesFromPixels = false;  // the software renderer at the content's scale (see prepareScaled)
    bool wholeAsCopies = false;     // big pictures drawn whole at their size too (under a cover)
    SDL_Rect clip{0, 0, 0, 0};
    bool clipped = false;

    // The transform is applied here, so the vertices in the pool are already in content
    // coordinates.
    SDL_Vertex vert(const Affine& m, double x, double y, SDL_Color c, float u = 0, float v = 0) const {
        double ox, oy;
        m.apply(x, y, ox, oy);
        return SDL_Vertex{SDL_FPoint{float(ox), float(oy)}, c, SDL_FPoint{u, v}};
    }

    // The returned reference is valid until the next begin, which may move the ops vector. Each
    // operation must therefore be finished before another is started.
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
        if (op.axis) {
            // A copy or a fill is its corners and its colour; the vertices say no more.
            const float corners[4] = {op.x0, op.y0, op.x1, op.y1};
            h = mixBytes(h, corners, sizeof corners);
            h = mix(h, uint64_t(op.color.r) | uint64_t(op.color.g) << 8 | uint64_t(op.color.b) << 16 |
                           uint64_t(op.color.a) << 24);
        } else {
            h = mixBytes(h, pools.verts.data() + op.v0, op.vn * sizeof(SDL_Vertex));
            h = mixBytes(h, pools.idx.data() + op.i0, op.in * sizeof(int));
        }
        op.hash = h;
        if (op.axis) {
            const int x0 = snap(std::min(op.x0, op.x1)), x1 = snap(std::max(op.x0, op.x1));
            const int y0 = snap(std::min(op.y0, op.y1)), y1 = snap(std::max(op.y0, op.y1));
            op.dst = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
            op.flip = (op.x0 > op.x1 ? SDL_FLIP_HORIZONTAL : 0) | (op.y0 > op.y1 ? SDL_FLIP_VERTICAL : 0);
            op.bounds = op.dst;
        } else {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (uint32_t i = 0; i < op.vn; ++i) {
                const SDL_FPoint& q = pools.verts[op.v0 + i].position;
                x0 = std::min(x0, q.x);
                y0 = std::min(y0, q.y);
                x1 = std::max(x1, q.x);
                y1 = std::max(y1, q.y);
            }
            if (op.vn == 0 || !(x1 >= x0) || !(y1 >= y0) || x1 - x0 > 1e6f || y1 - y0 > 1e6f) {
                op.bounds = SDL_Rect{-1000000, -1000000, 2000000, 2000000};
            } else {
                const int bx = int(std::floor(x0)) - 1, by = int(std::floor(y0)) - 1;
                op.bounds = SDL_Rect{bx, by, int(std::ceil(x1)) + 1 - bx, int(std::ceil(y1)) + 1 - by};
            }
        }
        if (op.clipped) {
            SDL_Rect r;
            if (!SDL_IntersectRect(&op.bounds, &op.clip, &r)) r = SDL_Rect{0, 0, 0, 0};
            op.bounds = r;
        }
    }

    void quad(const Affine& m, double x0, double y0, double x1, double y1, SDL_Color c, SDL_BlendMode blend,
              std::shared_ptr<Texture> tex = nullptr, const SDL_Rect& src = {}, float u0 = 0, float v0 = 0,
              float u1 = 0, float v1 = 0) {
        DrawOp& op = begin(blend);
        op.tex = std::move(tex);
        op.src = src;
        op.color = c;
        if (m.b == 0 && m.c == 0) {
            op.axis = true;
            op.x0 = float(m.a * x0 + m.tx);
            op.x1 = float(m.a * x1 + m.tx);
            op.y0 = float(m.d * y0 + m.ty);
            op.y1 = float(m.d * y1 + m.ty);
        }
        // The software renderer copies and fills what is axis-aligned: it needs no triangles.
        if (!op.axis || !axisWithoutVerts) {
            const int base = int(pools.verts.size()) - int(op.v0);
            pools.verts.push_back(vert(m, x0, y0, c, u0, v0));
            pools.verts.push_back(vert(m, x1, y0, c, u1, v0));
            pools.verts.push_back(vert(m, x1, y1, c, u1, v1));
            pools.verts.push_back(vert(m, x0, y1, c, u0, v1));
            for (int i : {0, 1, 2, 0, 2, 3}) pools.idx.push_back(base + i);
        }
        finish(op);
    }

    // Cuts the shape into triangles that all share the first point, n points giving n - 2. This
    // fills correctly when each triangle lies inside the shape, as for convex outlines. Fewer than
    // three points draw nothing.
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

    // Builds a four-cornered strip by moving both ends sideways by half the width. From (0,0) to
    // (10,0) with width 4 the offset is (0,2), so the strip runs from y = -2 to y = 2.
    void thickLine(const Affine& m, double x0, double y0, double x1, double y1, double w, SDL_Color c,
                   SDL_BlendMode blend) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len = std::hypot(dx, dy);
        // A line of no length has no direction, and the division below would fail.
        if (len <= 0) return;
        const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
        polygon(m, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c,
                blend);
    }

    // Draws each side as its own strip, centred on the outline, so half the width falls outside
    // the shape. The modulo joins the last point back to the first.
    void strokeOutline(const Affine& m, const std::vector<std::pair<double, double>>& pts, double w,
                       SDL_Color c, SDL_BlendMode blend) {
        for (size_t i = 0; i < pts.size(); ++i) {
            auto& a = pts[i];
            auto& b = pts[(i + 1) % pts.size()];
            thickLine(m, a.first, a.second, b.first, b.second, w, c, blend);
        }
    }

    // Whether the picture lands on screen at another size than its rectangle's, or mirrored,
    // as quad and finish work it out (or is a big one drawn whole, when those are copied too):
    // drawn through a copy made from its pixels (see prepareScaled).
    bool throughCopy(const Affine& m, const Texture& t, double x0, double y0, double w, double h, int sx, int sy,
                     int sw, int sh) const {
        if (!copiesFromPixels || m.b != 0 || m.c != 0 || sw <= 0 || sh <= 0) return false;
        const float ax = float(m.a * x0 + m.tx), bx = float(m.a * (x0 + w) + m.tx);
        const float ay = float(m.d * y0 + m.ty), by = float(m.d * (y0 + h) + m.ty);
        const int dw = snap(std::max(ax, bx)) - snap(std::min(ax, bx));
        const int dh = snap(std::max(ay, by)) - snap(std::min(ay, by));
        if (dw <= 0 || dh <= 0) return false;
        if (dw != sw || dh != sh || ax > bx || ay > by) return true;
        return wholeAsCopies && sx == 0 && sy == 0 && sw == t.width() && sh == t.height() &&
               long(sw) * sh >= PictureGate::kSmallPixels;
    }

    void texture(const Affine& m, std::shared_ptr<Texture> t, double x0, double y0, double w, double h,
                 int sx, int sy, int sw, int sh, SDL_Color c, bool additive) {
        if (!t) return;
        const float tw = float(t->width()), th = float(t->height());
        if (tw <= 0 || th <= 0) return;
        if (gate && !gate->take(*t, throughCopy(m, *t, x0, y0, w, h, sx, sy, sw, sh))) return;
        // Opaque pictures need no blending: the same pixels, without reading what is under them.
        const SDL_BlendMode blend = additive                      ? SDL_BLENDMODE_ADD
                                    : (c.a == 255 && t->opaque()) ? SDL_BLENDMODE_NONE
                                                                  : SDL_BLENDMODE_BLEND;
        quad(m, x0, y0, x0 + w, y0 + h, c, blend, std::move(t), SDL_Rect{sx, sy, sw, sh}, sx / tw, sy / th,
             (sx + sw) / tw, (sy + sh) / th);
    }

    // A solid colour replaces what is under it, so blending would only cost time.
    static SDL_BlendMode shapeBlend(const DisplayObject& o, SDL_Color c) {
        return o.additive ? SDL_BLENDMODE_ADD : c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }

    // The mask applies to this group's children alone, hence the saved values put back at the end.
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
            // A nested mask can only narrow the outer one.
            if (clipped) {
                SDL_Rect out;
                if (!SDL_IntersectRect(&r, &clip, &out)) out = SDL_Rect{0, 0, 0, 0};
                r = out;
            }
            // Nothing inside an empty mask can show. Returning here is possible without a restore
            // because clip has not been changed yet.
            if (r.w <= 0 || r.h <= 0) return;
            clip = r;
            clipped = true;
        }
        // Children are collected in list order, so later ones are painted over earlier ones.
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
                constexpr int kFewest = 16, kMost = 64;
                const int seg = std::clamp(int(c.radius), kFewest, kMost);
                if (pools.circles.empty()) pools.circles.resize(kMost - kFewest + 1);
                auto& unit = pools.circles[size_t(seg - kFewest)];
                if (unit.empty())
                    for (int i = 0; i < seg; ++i) {
                        double a = 2 * M_PI * i / seg;
                        unit.emplace_back(std::cos(a), std::sin(a));
                    }
                auto& pts = pools.points;
                pts.clear();
                for (const auto& [cs, sn] : unit) pts.emplace_back(b.cx() + c.radius * cs, b.cy() + c.radius * sn);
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
                if (t.text.empty()) break;
                std::shared_ptr<Texture> tex = gate ? fonts.rendered(t) : nullptr;
                if (!tex && gate) {
                    // A text not rendered yet is a new picture too: it waits for a frame with
                    // time for it.
                    if (!gate->mayBegin()) {
                        ++gate->lateTexts;
                        break;
                    }
                    ++gate->taken;
                }
                if (!tex) tex = fonts.render(t);
                if (!tex) break;
                // A text's size is its picture's: measuring it again would look the picture up twice more.
                const int w = tex->width(), h = tex->height();
                const Bounds b{-t.anchorX * w, -t.anchorY * h, (1 - t.anchorX) * w, (1 - t.anchorY) * h};
                texture(m, std::move(tex), b.xMin, b.yMin, w, h, 0, 0, w, h, vcolor(t.color, alpha),
                        t.additive);
                break;
            }
        }
    }

    static std::vector<std::pair<double, double>> roundedOutline(double x0, double y0, double x1, double y1,
                                                                 double rad) {
        // The radius is held to half the shorter side, so opposite corners can't overlap: 30 on a
        // box of 100 by 40 becomes 20. A negative radius becomes 0.
        rad = std::max(0.0, std::min(rad, std::min(x1 - x0, y1 - y0) / 2));
        std::vector<std::pair<double, double>> pts;
        const int seg = 8;
        auto arc = [&](double cx, double cy, double a0) {
            // Both ends of the quarter turn are included, so a corner has nine points and the next
            // one joins it by a straight side.
            for (int i = 0; i <= seg; ++i) {
                double a = a0 + (M_PI / 2) * i / seg;
                pts.emplace_back(cx + rad * std::cos(a), cy + rad * std::sin(a));
            }
        };
        // The corners run clockwise on screen from the top right. Changing the order or the start
        // angles would make the outline cross itself.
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
    // A null renderer, or one whose details can't be read, counts as not software and takes the
    // plain drawing path.
    software_ = r_ && SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Kept frames are painted into a texture, so without target textures they are turned off.
    if (software_ && !(info.flags & SDL_RENDERER_TARGETTEXTURE)) keepLayers_ = false;
}

Renderer::~Renderer() {
    releaseKept();
}

// The numbers pass through uint32_t so that a negative one doesn't spread its sign over the upper
// 32 bits.
size_t Renderer::ScaledHash::operator()(const ScaledKey& k) const {
    uint64_t h = mix(0x9e3779b97f4a7c15ull, uint64_t(reinterpret_cast<uintptr_t>(k.tex)));
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip}) h = mix(h, uint64_t(uint32_t(v)));
    return size_t(h);
}

void Renderer::releaseKept() {
    takeCopies(true);
    releaseBase();
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameW_ = frameH_ = 0;
    frameValid_ = false;
    for (auto& [k, s] : scaled_) {
        if (s.tex) SDL_DestroyTexture(s.tex);
        if (auto source = s.source.lock()) source->copyGone();
    }
    scaled_.clear();
    scaledBlocks_.clear();
    baseBlock_ = {};
    frameBlock_ = {};
    ++scaledGen_;
    scaledBytes_ = 0;
}

void Renderer::invalidate() {
    releaseKept();
    owed_.clear();
    blackScreen_ = nullptr;
    stillFrom_.clear();
    screenHoldsFrame_ = false;
    keptOnScreen_ = false;
    prevOps_.clear();
}

void Renderer::setKeepLayers(bool on) {
    if (keepLayers_ == on) return;
    keepLayers_ = on;
    invalidate();
}

void Renderer::collect(Group& root, PictureGate* gate) {
    ops_.clear();
    pools_->verts.clear();
    pools_->idx.clear();
    const bool copies = software_ && scaleX_ == 1 && scaleY_ == 1;
    Collector c{fonts_, ops_, *pools_, gate, software_, copies, copies && coverLast_};
    c.node(root, Affine{}, 1.0);
}

// Skips the SDL call when the clip is already as wanted. This holds only while the remembered
// state is true, so code that changes the render target or sets a clip directly must clear
// clipKnown_.
void Renderer::setClip(const SDL_Rect* clip) {
    const bool want = clip != nullptr;
    if (clipKnown_ && want == clipOn_ && (!want || SDL_RectEquals(clip, &clipRect_))) return;
    SDL_RenderSetClipRect(r_, clip);
    clipKnown_ = true;
    clipOn_ = want;
    if (want) clipRect_ = *clip;
}

// Scaled and mirrored pictures of the frame, made once at their size on screen: drawing them
// is then a plain copy, which clips pixel for pixel.
void Renderer::prepareScaled(bool beside) {
    int made = 0, postponed = 0;
    // A picture whose copy stood for it and that is now drawn another way is decoded again off
    // this thread; till then a frame of the window loop leaves it for later, as a new picture.
    const bool waiting = scaledDeadline_ == PictureGate::Clock::time_point::max();
    takeCopies(waiting);
    auto notBack = [&](DrawOp& op) {
        if (waiting || !op.tex->standsAsCopy() || op.tex->decodedBy(PictureGate::Clock::now())) return false;
        op.late = true;
        return true;
    };
    // An operation where the last frame had the same one finds its copy there, while no copy
    // has gone since (the last frame's operations hold their pictures, so none is stale).
    for (size_t i = 0; i < ops_.size(); ++i) {
        DrawOp& op = ops_[i];
        op.scaled = nullptr;
        op.scaledReadable = false;
        op.scaledUsed = nullptr;
        if (!op.tex) continue;
        // Beside the window loop's frames a big picture drawn whole at its size is copied from
        // its pixels too, instead of uploaded; one whose copy stands for it is drawn through that.
        const bool asItIs = op.dst.w == op.src.w && op.dst.h == op.src.h && !op.flip;
        const bool whole = op.src.x == 0 && op.src.y == 0 && op.src.w == op.tex->width() &&
                           op.src.h == op.tex->height() && long(op.src.w) * op.src.h >= PictureGate::kSmallPixels;
        if (!op.axis || op.dst.w <= 0 || op.dst.h <= 0 || op.src.w <= 0 || op.src.h <= 0 ||
            (asItIs && !(whole && (op.tex->standsAsCopy() || (beside && !waiting && !op.tex->heldBy(r_)))))) {
            if (notBack(op)) ++postponed;
            continue;
        }
        if (scaledGen_ == prevScaledGen_ && i < prevOps_.size()) {
            const DrawOp& was = prevOps_[i];
            if (was.scaled && was.tex == op.tex && SDL_RectEquals(&was.src, &op.src) && was.dst.w == op.dst.w &&
                was.dst.h == op.dst.h && was.flip == op.flip) {
                op.scaled = was.scaled;
                op.scaledReadable = was.scaledReadable;
                op.scaledUsed = was.scaledUsed;
                *op.scaledUsed = frames_;
                continue;
            }
        }
        const ScaledKey key{op.tex.get(), op.src.x, op.src.y, op.src.w,
                            op.src.h,     op.dst.w, op.dst.h, op.flip};
        auto it = scaled_.find(key);
        if (it != scaled_.end() && it->second.source.expired()) {
            scaledBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.tex);
            scaled_.erase(it);
            ++scaledGen_;
            it = scaled_.end();
        }
        if (it == scaled_.end() && pendingCopies_.count(key)) {
            op.late = true;  // still being made
            ++postponed;
            continue;
        }
        const size_t bytes = size_t(op.dst.w) * size_t(op.dst.h) * 4;
        std::shared_ptr<PixelBlock> block;
        if (it == scaled_.end()) {
            // A frame that has had its time for new pictures leaves this one for a later frame;
            // the first one too unless the frames before could make none.
            if ((made > 0 || !overrun_) && PictureGate::Clock::now() > scaledDeadline_) {
                op.late = true;
                ++postponed;
                continue;
            }
            if (notBack(op)) {
                ++postponed;
                continue;
            }
            // In the window loop a big copy waits for its block, laid out beside the frame.
            if (scaledDeadline_ != PictureGate::Clock::time_point::max()) {
                auto b = scaledBlocks_.find(key);
                if (b == scaledBlocks_.end()) {
                    auto f = PixelBlock::prepare(bytes + PixelBlock::kSlack);
                    if (f.valid()) b = scaledBlocks_.emplace(key, AskedBlock{std::move(f), frames_}).first;
                }
                if (b != scaledBlocks_.end()) {
                    if (b->second.block.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                        op.late = true;
                        ++postponed;
                        continue;
                    }
                    block = b->second.block.get();
                    scaledBlocks_.erase(b);
                }
            }
            ++made;
            // A picture whose pixels are in memory is copied from them, a big one beside the
            // frames; any other through its texture.
            bool pending = false;
            if (SDL_Texture* t = copyFromPixels(key, op.tex, block.get(), waiting || !beside, pending)) {
                Scaled s{t, op.tex, frames_, bytes, true, frames_};
                scaledBytes_ += s.bytes;
                it = scaled_.emplace(key, std::move(s)).first;
            } else if (pending) {
                op.late = true;
                ++postponed;
                continue;
            }
        }
        if (it == scaled_.end() && asItIs) continue;  // drawn through its own texture after all
        if (it == scaled_.end()) {
            SDL_Texture* src = op.tex->textureFor(r_, life_);
            if (!src) continue;
            SDL_Texture* t = nullptr;
            {
                PixelBlock::Use use(block.get(), bytes);
                t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, op.dst.w, op.dst.h);
            }
            if (!t) continue;
            if (SDL_SetRenderTarget(r_, t) != 0) {
                SDL_DestroyTexture(t);
                continue;
            }
            clipKnown_ = false;
            setClip(nullptr);
            SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(src, SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(src, 255, 255, 255);
            SDL_SetTextureAlphaMod(src, 255);
            const SDL_Rect dst{0, 0, op.dst.w, op.dst.h};
            if (op.flip)
                SDL_RenderCopyEx(r_, src, &op.src, &dst, 0, nullptr, SDL_RendererFlip(op.flip));
            else
                SDL_RenderCopy(r_, src, &op.src, &dst);
            // A small see-through picture is kept where its pixels can be read, so that it is
            // blended onto the screen here (see blendOntoScreen).
            bool readable = false;
            if (!op.tex->opaque() && long(op.dst.w) * op.dst.h <= kReadableScaledPixels) {
                SDL_Texture* kept = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                      op.dst.w, op.dst.h);
                void* px = nullptr;
                int pitch = 0;
                if (kept && SDL_LockTexture(kept, nullptr, &px, &pitch) == 0) {
                    readable = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, px, pitch) == 0;
                    SDL_UnlockTexture(kept);
                }
                if (readable) std::swap(t, kept);
                if (kept) SDL_DestroyTexture(kept);
            }
            SDL_SetRenderTarget(r_, nullptr);
            clipKnown_ = false;
            Scaled s{t, op.tex, frames_, bytes, readable, frames_};
            scaledBytes_ += s.bytes;
            it = scaled_.emplace(key, std::move(s)).first;
        }
        it->second.used = frames_;
        op.scaled = it->second.tex;
        op.scaledReadable = it->second.readable;
        op.scaledUsed = &it->second.used;
    }
    madeScaled_ = made;
    // What was left for later is not drawn, nor taken for drawn: it comes as a new operation.
    if (postponed > 0) {
        std::erase_if(ops_, [](const DrawOp& op) { return op.late; });
        lastLate_ += postponed;
    }
}

void Renderer::drawOp(const DrawOp& op, const SDL_Rect* limit) {
    SDL_Rect clip;
    const SDL_Rect* use = nullptr;
    if (op.clipped && limit) {
        if (!SDL_IntersectRect(&op.clip, limit, &clip)) return;
        use = &clip;
    } else if (op.clipped) {
        use = &op.clip;
    } else if (limit) {
        use = limit;
    }
    setClip(use);
    const FramePools& p = *pools_;
    if (!op.tex) {
        SDL_SetRenderDrawBlendMode(r_, op.blend);
        if (software_ && op.axis) {
            if (op.dst.w <= 0 || op.dst.h <= 0) return;
            if (op.blend == SDL_BLENDMODE_BLEND && scaleX_ == 1 && scaleY_ == 1 &&
                fillBlended(r_, screen_, width_, height_, op.dst, use, op.color, band_))
                return;
            SDL_SetRenderDrawColor(r_, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRect(r_, &op.dst);
            return;
        }
        SDL_RenderGeometry(r_, nullptr, p.verts.data() + op.v0, int(op.vn), p.idx.data() + op.i0, int(op.in));
        return;
    }
    if (software_ && op.axis && op.scaled) {
        if (blendOnScreen_ && op.scaledReadable && op.blend == SDL_BLENDMODE_BLEND && blendOntoScreen(op, use))
            return;
        SDL_SetTextureBlendMode(op.scaled, op.blend);
        SDL_SetTextureColorMod(op.scaled, op.color.r, op.color.g, op.color.b);
        SDL_SetTextureAlphaMod(op.scaled, op.color.a);
        SDL_RenderCopy(r_, op.scaled, nullptr, &op.dst);
        return;
    }
    if (software_ && op.axis && blendOnScreen_ && op.blend == SDL_BLENDMODE_BLEND && op.dst.w == op.src.w &&
        op.dst.h == op.src.h && !op.flip && blendOntoScreen(op, use))
        return;
    SDL_Texture* t = op.tex->textureFor(r_, life_);
    if (!t) return;
    SDL_SetTextureBlendMode(t, op.blend);
    SDL_SetTextureScaleMode(t, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (software_ && op.axis) {
        if (op.dst.w <= 0 || op.dst.h <= 0 || op.src.w <= 0 || op.src.h <= 0) return;
        SDL_SetTextureColorMod(t, op.color.r, op.color.g, op.color.b);
        SDL_SetTextureAlphaMod(t, op.color.a);
        if (op.flip)
            SDL_RenderCopyEx(r_, t, &op.src, &op.dst, 0, nullptr, SDL_RendererFlip(op.flip));
        else
            SDL_RenderCopy(r_, t, &op.src, &op.dst);
        return;
    }
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(r_, t, p.verts.data() + op.v0, int(op.vn), p.idx.data() + op.i0, int(op.in));
}

// Draws the operations from from up to but not including to, in order. The software path sends
// them singly, since most of its work is copies and fills, not triangles.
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
        // Only neighbours in the list are joined, so the painting order is unchanged.
        while (j < to && ops_[j].tex == first.tex && ops_[j].blend == first.blend &&
               ops_[j].clipped == first.clipped &&
               (!first.clipped || SDL_RectEquals(&ops_[j].clip, &first.clip)))
            ++j;
        // A single operation needs no shifted indices and goes through drawOp.
        if (j == i + 1) {
            drawOp(first);
            i = j;
            continue;
        }
        setClip(first.clipped ? &first.clip : nullptr);
        p.batch.clear();
        for (size_t k = i; k < j; ++k) {
            // Indices are moved to count from the run's first vertex: with first.v0 at 100 and
            // this v0 at 108, the index 3 becomes 11.
            const int shift = int(ops_[k].v0 - first.v0);
            for (uint32_t n = 0; n < ops_[k].in; ++n) p.batch.push_back(p.idx[ops_[k].i0 + n] + shift);
        }
        const DrawOp& last = ops_[j - 1];
        // The vertices of a run lie next to each other in the pool, so they can be passed in place
        // without a copy.
        const int vcount = int(last.v0 + last.vn - first.v0);
        SDL_Texture* t = first.tex ? first.tex->textureFor(r_, life_) : nullptr;
        // Without its texture the whole run is skipped, and drawing goes on with the next one.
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

void Renderer::draw(Group& root, int width, int height, bool waitForPictures) {
    const auto start = PictureGate::Clock::now();
    if (!frameStarted_) frameStart_ = start;
    frameStarted_ = false;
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
    ++frames_;
    clipKnown_ = false;
    newPictures_ = madeScaled_ = 0;
    const auto share = std::chrono::milliseconds(coverLast_ ? kNewPicturesUnderCoverMs : kNewPicturesMs);
    scaledDeadline_ = waitForPictures ? PictureGate::Clock::time_point::max() : frameStart_ + share;
    if (waitForPictures) {
        collect(root, nullptr);
        lastLate_ = 0;
    } else {
        PictureGate gate{r_, life_, frameStart_ + share, overrun_, {}, 0};
        collect(root, &gate);
        lastLate_ = int(gate.late.size()) + gate.lateTexts;
        newPictures_ = gate.taken;
    }
    lastOps_ = int(ops_.size());
    // A window drawn at another scale than its content keeps nothing: its copies would be
    // scaled twice.
    if (keptScreen()) {
        drawKept();
    } else {
        coverLast_ = false;
        blackScreen_ = nullptr;
        if (software_ && scaleX_ == 1 && scaleY_ == 1) prepareScaled();
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        setClip(nullptr);
        SDL_RenderClear(r_);
        drawRange(0, ops_.size());
        lastRedrawn_ = long(width) * height;
        screenHoldsFrame_ = false;
        screenRects_.assign(1, SDL_Rect{0, 0, width, height});
    }
    whole_ = lastLate_ == 0 && owed_.empty();
    if (!waitForPictures) {
        // Frames that leave new pictures for later and could begin none let the next one
        // begin one past its time.
        hungry_ = lastLate_ > 0 && newPictures_ + madeScaled_ == 0 ? hungry_ + 1 : 0;
        overrun_ = hungry_ >= kHungryFrames;
    }
    // Letting copies go unmaps their pixels, milliseconds for a big one: in the window loop a
    // busy frame leaves it to one with time to spare, for a while.
    if (frames_ % 5 == 0 && trimDueSince_ < 0) trimDueSince_ = frames_;
    const bool spare = waitForPictures ||
                       PictureGate::Clock::now() < frameStart_ + std::chrono::milliseconds(kTrimWithinMs) ||
                       frames_ - trimDueSince_ >= kTrimPatienceFrames;
    if (scaledBytes_ > kMaxScaledBytes || (trimDueSince_ >= 0 && spare))
        trimDueSince_ = trimScaled(!waitForPictures) ? -1 : trimDueSince_;
    letCopiesStand(!waitForPictures);
    SDL_RenderSetClipRect(r_, nullptr);
}

}  // namespace ch
