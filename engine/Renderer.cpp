#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Display.h"
#include "engine/Fonts.h"
#include "engine/Texture.h"

namespace ch {

namespace {

struct Ctx {
    SDL_Renderer* r;
    Fonts& fonts;
    const std::shared_ptr<int>& life;
    SDL_Rect clip;
    bool clipped;
};

SDL_Color vcolor(const Color& c, double alpha) {
    return SDL_Color{c.r, c.g, c.b, uint8_t(std::clamp(alpha * c.a, 0.0, 255.0))};
}

SDL_Vertex vert(const Affine& m, double x, double y, SDL_Color c, float u = 0, float v = 0) {
    double ox, oy;
    m.apply(x, y, ox, oy);
    return SDL_Vertex{SDL_FPoint{float(ox), float(oy)}, c, SDL_FPoint{u, v}};
}

void quad(Ctx& ctx, const Affine& m, double x0, double y0, double x1, double y1, SDL_Color c,
          SDL_Texture* tex = nullptr, float u0 = 0, float v0 = 0, float u1 = 0, float v1 = 0) {
    SDL_Vertex v[4] = {vert(m, x0, y0, c, u0, v0), vert(m, x1, y0, c, u1, v0), vert(m, x1, y1, c, u1, v1),
                       vert(m, x0, y1, c, u0, v1)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(ctx.r, tex, v, 4, idx, 6);
}

void polygon(Ctx& ctx, const Affine& m, const std::vector<std::pair<double, double>>& pts, SDL_Color c) {
    if (pts.size() < 3) return;
    std::vector<SDL_Vertex> v;
    v.reserve(pts.size());
    for (auto& p : pts) v.push_back(vert(m, p.first, p.second, c));
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < pts.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
    SDL_RenderGeometry(ctx.r, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void thickLine(Ctx& ctx, const Affine& m, double x0, double y0, double x1, double y1, double w, SDL_Color c) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    if (len <= 0) return;
    const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    std::vector<std::pair<double, double>> pts{{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}};
    polygon(ctx, m, pts, c);
}

std::vector<std::pair<double, double>> roundedOutline(double x0, double y0, double x1, double y1, double rad) {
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

void strokeOutline(Ctx& ctx, const Affine& m, const std::vector<std::pair<double, double>>& pts, double w, SDL_Color c) {
    for (size_t i = 0; i < pts.size(); ++i) {
        auto& a = pts[i];
        auto& b = pts[(i + 1) % pts.size()];
        thickLine(ctx, m, a.first, a.second, b.first, b.second, w, c);
    }
}

void drawTexture(Ctx& ctx, const Affine& m, Texture* t, double x0, double y0, double w, double h, int sx, int sy,
                 int sw, int sh, SDL_Color c, bool additive) {
    if (!t) return;
    SDL_Texture* tex = t->textureFor(ctx.r, ctx.life);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    const float tw = float(t->width()), th = float(t->height());
    if (tw <= 0 || th <= 0) return;
    quad(ctx, m, x0, y0, x0 + w, y0 + h, c, tex, sx / tw, sy / th, (sx + sw) / tw, (sy + sh) / th);
}

void drawNode(Ctx& ctx, const DisplayObject& o, const Affine& parentM, double parentAlpha);

void drawGroup(Ctx& ctx, const Group& g, const Affine& m, double alpha) {
    SDL_Rect saved = ctx.clip;
    bool savedClipped = ctx.clipped;
    if (g.clip) {
        // Masks are axis-aligned on screen: the transformed rectangle's bounds.
        double xs[4], ys[4];
        m.apply(g.clip->xMin, g.clip->yMin, xs[0], ys[0]);
        m.apply(g.clip->xMax, g.clip->yMin, xs[1], ys[1]);
        m.apply(g.clip->xMax, g.clip->yMax, xs[2], ys[2]);
        m.apply(g.clip->xMin, g.clip->yMax, xs[3], ys[3]);
        double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
        double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
        SDL_Rect r{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1 - x0)), int(std::ceil(y1 - y0))};
        if (ctx.clipped) {
            SDL_Rect out;
            if (!SDL_IntersectRect(&r, &ctx.clip, &out)) out = SDL_Rect{0, 0, 0, 0};
            r = out;
        }
        if (r.w <= 0 || r.h <= 0) return;
        ctx.clip = r;
        ctx.clipped = true;
        SDL_RenderSetClipRect(ctx.r, &r);
    }
    for (const auto& c : g.children()) drawNode(ctx, *c, m, alpha);
    if (g.clip) {
        ctx.clip = saved;
        ctx.clipped = savedClipped;
        SDL_RenderSetClipRect(ctx.r, savedClipped ? &saved : nullptr);
    }
}

void drawNode(Ctx& ctx, const DisplayObject& o, const Affine& parentM, double parentAlpha) {
    if (!o.isVisible) return;
    const double alpha = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
    if (alpha <= 0.002) return;
    const Affine m = parentM * o.localMatrix();
    SDL_SetRenderDrawBlendMode(ctx.r, o.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    switch (o.kind()) {
        case Kind::Group:
            drawGroup(ctx, static_cast<const Group&>(o), m, alpha);
            break;
        case Kind::Rect: {
            auto& r = static_cast<const Rect&>(o);
            Bounds b = r.localBounds();
            if (r.color.a > 0) quad(ctx, m, b.xMin, b.yMin, b.xMax, b.yMax, vcolor(r.color, alpha));
            if (r.strokeWidth > 0) {
                std::vector<std::pair<double, double>> pts{
                    {b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
                strokeOutline(ctx, m, pts, r.strokeWidth, vcolor(r.strokeColor, alpha));
            }
            break;
        }
        case Kind::RoundedRect: {
            auto& r = static_cast<const RoundedRect&>(o);
            Bounds b = r.localBounds();
            auto pts = roundedOutline(b.xMin, b.yMin, b.xMax, b.yMax, r.radius);
            // A fan from the centre keeps the convex outline filled.
            pts.insert(pts.begin(), {b.cx(), b.cy()});
            pts.push_back(pts[1]);
            if (r.color.a > 0) polygon(ctx, m, pts, vcolor(r.color, alpha));
            if (r.strokeWidth > 0) {
                auto outline = roundedOutline(b.xMin, b.yMin, b.xMax, b.yMax, r.radius);
                strokeOutline(ctx, m, outline, r.strokeWidth, vcolor(r.strokeColor, alpha));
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
            if (c.color.a > 0) polygon(ctx, m, pts, vcolor(c.color, alpha));
            if (c.strokeWidth > 0) strokeOutline(ctx, m, pts, c.strokeWidth, vcolor(c.strokeColor, alpha));
            break;
        }
        case Kind::Line: {
            auto& l = static_cast<const Line&>(o);
            for (size_t i = 1; i < l.points.size(); ++i)
                thickLine(ctx, m, l.points[i - 1].first, l.points[i - 1].second, l.points[i].first,
                          l.points[i].second, std::max(1.0, l.strokeWidth), vcolor(l.color, alpha));
            break;
        }
        case Kind::Image: {
            auto& im = static_cast<const Image&>(o);
            if (!im.texture) break;
            Bounds b = im.localBounds();
            // Trimmed frames: the source rectangle sits inside the untrimmed frame.
            const double fw = im.frameW > 0 ? im.frameW : im.srcW, fh = im.frameH > 0 ? im.frameH : im.srcH;
            const double kx = fw > 0 ? im.w / fw : 1, ky = fh > 0 ? im.h / fh : 1;
            drawTexture(ctx, m, im.texture.get(), b.xMin + im.trimX * kx, b.yMin + im.trimY * ky, im.srcW * kx,
                        im.srcH * ky, im.srcX, im.srcY, im.srcW, im.srcH, vcolor(im.color, alpha), im.additive);
            break;
        }
        case Kind::Sprite: {
            auto& sp = static_cast<const Sprite&>(o);
            if (!sp.sheet || !sp.sheet->texture) break;
            const Frame* f = sp.sheet->frame(sp.sheetFrame());
            if (!f) break;
            Bounds b = sp.localBounds();
            drawTexture(ctx, m, sp.sheet->texture.get(), b.xMin + f->offX, b.yMin + f->offY, f->w, f->h, f->x, f->y,
                        f->w, f->h, vcolor(sp.color, alpha), sp.additive);
            break;
        }
        case Kind::Text: {
            auto& t = static_cast<const Text&>(o);
            auto tex = ctx.fonts.render(t);
            if (!tex) break;
            Bounds b = t.localBounds();
            drawTexture(ctx, m, tex.get(), b.xMin, b.yMin, tex->width(), tex->height(), 0, 0, tex->width(),
                        tex->height(), vcolor(t.color, alpha), t.additive);
            break;
        }
    }
}

}  // namespace

void Renderer::draw(Group& root, int width, int height) {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    Ctx ctx{r_, fonts_, life_, SDL_Rect{0, 0, width, height}, false};
    drawNode(ctx, root, Affine{}, 1.0);
    SDL_RenderSetClipRect(r_, nullptr);
}

}  // namespace ch
