#pragma once
// A light pass over a finished silhouette (creatures, their heads and the heroes' busts), in
// device pixels so every picture is lit from the same side whatever its transform.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ch::art {

inline double lightClamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double lightSmooth(double e0, double e1, double v) {
    double t = lightClamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// One light for the body as a whole, in device pixels, on top of each part's own shading: the
// edges facing the upper left catch warm light, the edges facing away a cool rim that lifts the
// silhouette off the grass, the lower body sinks into shade near the ground, and the outer edge
// gets a firm dark line that still reads when the field is drawn small.
inline void lightSilhouette(cairo_surface_t* s, double px) {
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
        return;
    cairo_surface_flush(s);
    const int W = cairo_image_surface_get_width(s), H = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    if (!data || W <= 0 || H <= 0) return;
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(data + size_t(y) * stride); };
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (int y = 0; y < H; ++y) {
        const uint32_t* r = row(y);
        for (int x = 0; x < W; ++x)
            if (r[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < x0) return;
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    std::vector<float> a(size_t(bw) * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) a[size_t(y) * bw + x] = float(row(y0 + y)[x0 + x] >> 24) / 255.f;
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= bw || y >= bh ? 0.f : a[size_t(y) * bw + x]; };
    const int d = std::max(1, int(std::lround(2.0 * px))), e = std::max(1, int(std::lround(px)));
    const int rimD = std::max(1, int(std::lround(3.0 * px)));
    for (int y = 0; y < bh; ++y) {
        uint32_t* r = row(y0 + y) + x0;
        const double fy = bh > 1 ? double(y) / (bh - 1) : 0;
        for (int x = 0; x < bw; ++x) {
            const float al = at(x, y);
            if (al <= 0) continue;
            const double fx = bw > 1 ? double(x) / (bw - 1) : 0;
            uint32_t v = r[x];
            double A = al, R = (v >> 16 & 255) / 255.0, G = (v >> 8 & 255) / 255.0, B = (v & 255) / 255.0;
            // Shade falling off toward the lower right and the ground.
            double dark = 0.14 * lightClamp01(fx * 0.6 + fy * 0.8 - 0.5) + 0.26 * lightSmooth(0.55, 1.0, fy);
            double lit = 0.12 * lightClamp01(1 - (fx + fy) * 1.1);
            R *= 1 - dark;
            G *= 1 - dark;
            B *= 1 - dark * 0.85;
            R += (A - R) * lit;
            G += (A - G) * lit;
            B += (A - B) * lit;
            // The outer line: where any near neighbour is empty. The lights sit just inside it.
            double out = 1 - std::min({at(x - e, y), at(x + e, y), at(x, y - e), at(x, y + e)});
            double inner = al * (1 - out);
            // Warm key light on the upper-left edges.
            double key = inner * (1 - at(x - d, y - d)) * (1 - 0.6 * fy);
            R += (A * 1.0 - R) * 0.5 * key;
            G += (A * 0.96 - G) * 0.5 * key;
            B += (A * 0.84 - B) * 0.5 * key;
            // A pale rim on the edges turned away, strongest up the back.
            double rim = inner * (1 - at(x + rimD, y - e)) * (1 - 0.5 * fy);
            R += (A * 0.92 - R) * 0.42 * rim;
            G += (A * 0.96 - G) * 0.42 * rim;
            B += (A * 1.0 - B) * 0.42 * rim;
            double ink = 0.7 * out;
            R = R * (1 - ink) + A * 0.09 * ink;
            G = G * (1 - ink) + A * 0.05 * ink;
            B = B * (1 - ink) + A * 0.07 * ink;
            auto q = [&](double c) { return uint32_t(std::lround(std::clamp(c, 0.0, A) * 255)); };
            r[x] = (v & 0xff000000u) | q(R) << 16 | q(G) << 8 | q(B);
        }
    }
    cairo_surface_mark_dirty(s);
}


// Lights a group popped from cr, at cr's scale.
inline void lightGroup(cairo_t* cr, cairo_pattern_t* body) {
    cairo_surface_t* drawn = nullptr;
    if (cairo_pattern_get_surface(body, &drawn) != CAIRO_STATUS_SUCCESS) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    lightSilhouette(drawn, std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx)));
}

// Draws with `draw` into a group, lights the group's silhouette and paints it.
template <class Draw>
void drawLit(cairo_t* cr, Draw&& draw) {
    cairo_push_group(cr);
    draw();
    cairo_pattern_t* body = cairo_pop_group(cr);
    lightGroup(cr, body);
    cairo_set_source(cr, body);
    cairo_paint(cr);
    cairo_pattern_destroy(body);
}

}  // namespace ch::art
