/*
 * Builds vector pictures with cairo from small reusable pieces. A shape function returns a closure
 * that only appends a path, so one shape can be shadowed, filled, stroked and glossed in turn. The
 * basic painters drop any current path, run the closure, set a source and then fill or stroke.
 * Source colour and line settings live on the shared context, so they stay changed after a call
 * unless the helper saves and restores. The wood and parchment textures clip to a shape and take
 * their variation from a seed, while the surface grain leaves cairo's drawing calls aside and
 * rewrites pixels directly.
 */
#include "tools/artgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ch::art {

// The two directions work differently: up to 1 the channels are multiplied, above 1 the colour
// moves toward white by f - 1. At f = 1.35 a channel of 0.2 becomes 0.2 + 0.8 * 0.35 = 0.48, so
// even black lightens. From f = 2 on the result is pure white.
Rgb shade(Rgb c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f};
    double t = std::min(1.0, f - 1);
    return mix(c, {1, 1, 1}, t);
}

// t is not clamped; a value outside 0 to 1 extrapolates past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Shape roundRect(double x, double y, double w, double h, double r) {
    return [=](cairo_t* cr) {
        // The radius is capped at half the shorter side so the corner arcs cannot overlap: a 100 x
        // 20 box with r = 30 gets 10 and becomes a pill.
        double rr = std::min(r, std::min(w, h) / 2);
        // Starting a sub-path keeps cairo from joining an earlier current point to the first arc.
        // The straight sides come from cairo linking each arc to the next.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - rr, y + rr, rr, -M_PI / 2, 0);
        cairo_arc(cr, x + w - rr, y + h - rr, rr, 0, M_PI / 2);
        cairo_arc(cr, x + rr, y + h - rr, rr, M_PI / 2, M_PI);
        cairo_arc(cr, x + rr, y + rr, rr, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
    return [=](cairo_t* cr) {
        // Scaling by zero would put the context into an error state that blocks later drawing, so
        // a flat ellipse adds no path at all.
        if (rx <= 0 || ry <= 0) return;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        // The path keeps its stretched form after the restore, while a later stroke uses the
        // caller's transform and so has an even width all round.
        cairo_restore(cr);
    };
}

Shape circle(double cx, double cy, double r) {
    return ellipse(cx, cy, r, r);
}

Shape polygon(std::initializer_list<double> xy) {
    // The values are copied because the initializer list's storage does not outlive the call,
    // while the closure may run much later.
    std::vector<double> p(xy);
    return [p](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // Without a current point the first line_to acts as a move_to. A leftover odd number at
        // the end is ignored.
        for (size_t i = 0; i + 1 < p.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
        cairo_close_path(cr);
    };
}

// Walks 2 * points vertices, alternating outer and inner radius, at steps of pi / points. With 5
// points that is 36 degrees per step. The first outer tip points straight up when turn, in
// radians, is 0.
Shape star(double cx, double cy, double rOut, double rIn, int points, double turn) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        for (int i = 0; i < points * 2; ++i) {
            double a = turn - M_PI / 2 + i * M_PI / points;
            double r = (i % 2) ? rIn : rOut;
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
    };
}

// Points face up and down. body is the length of the vertical sides and slant the extra height of
// each tip, so body 10 and slant 5 span 20 in total.
Shape hexagon(double cx, double cy, double halfW, double slant, double body) {
    return [=](cairo_t* cr) {
        double top = cy - body / 2 - slant, bot = cy + body / 2 + slant;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, cx + halfW, cy - body / 2);
        cairo_line_to(cr, cx + halfW, cy + body / 2);
        cairo_line_to(cr, cx, bot);
        cairo_line_to(cr, cx - halfW, cy + body / 2);
        cairo_line_to(cr, cx - halfW, cy - body / 2);
        cairo_close_path(cr);
    };
}

// Softness comes from five copies whose strokes reach out by spread * t, from the full spread down
// to a fifth of it. The outer rim is covered by one faint layer, and layers add up inward. With
// alpha 0.35 each layer has 0.07, and five of them give about 0.30 in the middle.
void dropShadow(cairo_t* cr, const Shape& s, double dx, double dy, double spread, double alpha) {
    const int steps = 5;
    for (int i = steps; i >= 1; --i) {
        double t = double(i) / steps;
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        cairo_new_path(cr);
        s(cr);
        cairo_set_source_rgba(cr, 0.05, 0.03, 0.02, alpha / steps);
        cairo_set_line_width(cr, spread * 2 * t);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void paintBody(cairo_t* cr, const Shape& s, Rgb base, double outline, double light, double dark) {
    cairo_new_path(cr);
    s(cr);
    double x0, y0, x1, y1;
    // The gradient is fitted to the path's own bounds, so callers need not pass a box.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x0 + (x1 - x0) * 0.6, y1);
    Rgb l = shade(base, light), d = shade(base, dark);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only gives up ours. The other
    // gradient painters rely on the same rule.
    cairo_pattern_destroy(g);
    if (outline > 0) {
        setRgb(cr, shade(base, 0.35));
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // The fill preserved the path for the outline; when no outline is drawn it would otherwise
    // linger on the context.
    cairo_new_path(cr);
}

void fillFlat(cairo_t* cr, const Shape& s, Rgb c, double alpha) {
    cairo_new_path(cr);
    s(cr);
    setRgb(cr, c, alpha);
    cairo_fill(cr);
}

// The gradient range is independent of the shape's height. Parts above y0 or below y1 take the
// nearer end colour.
void fillVertical(cairo_t* cr, const Shape& s, Rgb top, Rgb bottom, double y0, double y1, double alpha) {
    cairo_new_path(cr);
    s(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Beyond radius r the outer colour and aOut continue, so aOut = 0 gives a spot that fades out
// fully at r.
void fillRadial(cairo_t* cr, const Shape& s, double cx, double cy, double r, Rgb inner, Rgb outer, double aIn,
                double aOut) {
    cairo_new_path(cr);
    s(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, aIn);
    cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, aOut);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void strokeShape(cairo_t* cr, const Shape& s, Rgb c, double width, double alpha) {
    cairo_new_path(cr);
    s(cr);
    setRgb(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Fades a faintly warm white from alpha at (x0, y0) to nothing at (x1, y1); past that end the
// shape stays untouched.
void gloss(cairo_t* cr, const Shape& s, double x0, double y0, double x1, double y1, double alpha) {
    cairo_new_path(cr);
    s(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.95, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.95, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Round caps extend the stroke by w / 2 beyond both end points.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double w, double alpha) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setRgb(cr, c, alpha);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A cubic Bezier: (x1, y1) and (x2, y2) are the control points that pull the curve, and it ends at
// (x3, y3).
void curve(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
           double y3, Rgb c, double w, double alpha) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    setRgb(cr, c, alpha);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                  Rgb outline, const char* family, bool bold, double maxWidth) {
    cairo_save(cr);
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Shrinks the font in proportion and measures again: size 40 with a width of 200 and a limit
    // of 100 becomes 20. A maxWidth of 0 turns the limit off.
    if (maxWidth > 0 && e.width > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / e.width);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    // Centres the visible ink rather than the baseline, by taking off the bearing from the text
    // origin to the ink. With height 20, y_bearing -18 and cy 50 the baseline lands at 58 and the
    // ink covers 40 to 60.
    double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    setRgb(cr, outline);
    cairo_set_line_width(cr, std::max(2.0, size * 0.14));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke goes first so that the fill covers its inner half and letters keep their weight.
    // At size 40 the stroke is 5.6 wide and 2.8 of it shows.
    cairo_stroke_preserve(cr);
    setRgb(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Layers a base gradient, light, bands, streaks, pores and knots inside a clip. All variation
// comes from one generator, so adding, removing or reordering a draw changes everything after it
// for the same seed.
void woodFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, Rgb base, unsigned seed) {
    cairo_save(cr);
    cairo_new_path(cr);
    s(cr);
    // Grain lines below run past the board on purpose; the clip trims them to the shape until the
    // final restore.
    cairo_clip(cr);
    fillVertical(cr, roundRect(x - 2, y - 2, w + 4, h + 4, 0), shade(base, 1.18), shade(base, 0.78), y,
                 y + h);
    // Light from the upper left across the board, falling off to the lower right.
    const Rgb warm{1, 0.9, 0.7}, black{};
    setLinear(cr, x, y, x + w, y + h * 0.6, {{0, warm, 0.14}, {0.55, warm, 0}, {1, black, 0.18}});
    cairo_paint(cr);
    Noise n(seed);
    // Knots first: the grain bends around them.
    struct Knot {
        double x, y, r;
    };
    std::vector<Knot> knots;
    // At least one knot, plus one per 40000 square units: a 400 x 200 board gets 3. The braces
    // evaluate left to right, which fixes the order of the random draws.
    for (int k = 0; k < int(w * h / 40000) + 1; ++k)
        knots.push_back({x + n.range(0.1, 0.9) * w, y + n.range(0.2, 0.8) * h, n.range(3, 6)});
    const double flowA = n.range(0.6, 1.6), flowF = n.range(0.008, 0.016), flowP = n.range(0, 6.28);
    // Maps a grain line's resting height to its bent height at xx. A slow sine sways it, up to
    // twice as strongly at the bottom as at the top. Each knot then pushes lines away, up above
    // its centre and down below it, fading over about 5 radii sideways and 3 vertically. For r = 4
    // a line right at the centre moves by 8.8, one 12 units below by about 3.2.
    auto grainY = [&](double xx, double yy) {
        double v = yy + flowA * std::sin(flowP + xx * flowF) * (1 + (yy - y) / std::max(1.0, h));
        for (const Knot& k : knots) {
            double dx = (xx - k.x) / (k.r * 5), dy = yy - k.y;
            double f = std::exp(-dx * dx) * k.r * 2.2 * std::exp(-dy * dy / (k.r * k.r * 9));
            v += dy >= 0 ? f : -f;
        }
        return v;
    };
    // Broad late-wood bands, then fine lines: dark streaks and a few pale ones.
    int bands = int(h / 9) + 2;
    for (int i = 0; i < bands; ++i) {
        double yy = y + n.range(-2, h + 2);
        cairo_new_path(cr);
        for (double xx = x - 4; xx < x + w + 8; xx += 6) cairo_line_to(cr, xx, grainY(xx, yy));
        setRgb(cr, shade(base, 0.6), n.range(0.06, 0.14));
        // The inner maximum keeps the upper limit above 2.5 on thin boards; a board 100 high
        // allows up to 6.
        cairo_set_line_width(cr, n.range(2.5, std::max(3.0, h * 0.06)));
        cairo_stroke(cr);
    }
    int streaks = int(h / 2.2) + 6;
    for (int i = 0; i < streaks; ++i) {
        double yy = y + n.range(0, h);
        // Streaks may start left of the board and end beyond it, so their ends do not line up.
        double len = n.range(w * 0.3, w * 1.1), x0 = x + n.range(-w * 0.3, w * 0.8);
        double wob = n.range(0.2, 0.9), ph = n.range(0, 6.28);
        cairo_new_path(cr);
        for (double xx = x0; xx < x0 + len; xx += 4)
            cairo_line_to(cr, xx, grainY(xx, yy) + wob * std::sin(ph + xx * 0.05));
        // About 28 percent are pale. Both kinds use two further draws, so the choice does not
        // shift the sequence for later streaks.
        bool pale = n.next() > 0.72;
        setRgb(cr, shade(base, pale ? 1.35 : 0.5), pale ? n.range(0.12, 0.25) : n.range(0.22, 0.45));
        cairo_set_line_width(cr, pale ? n.range(0.5, 1.0) : n.range(0.6, 1.6));
        cairo_stroke(cr);
    }
    // Pores: short dark dashes along the grain.
    int pores = int(w * h / 260) + 4;
    for (int i = 0; i < pores; ++i) {
        double px = x + n.range(0, w), py = y + n.range(0, h), l = n.range(1.5, 4);
        // A pore is short enough to stay straight, so the grain's shift is taken once at its left
        // end.
        double gy = grainY(px, py) - py;
        line(cr, px, py + gy, px + l, py + gy, shade(base, 0.45), 0.8, n.range(0.12, 0.3));
    }
    // Knots are painted last so that their core and rings lie over the grain bent around them. The
    // pale ring sits slightly up and left as a highlight.
    for (const Knot& k : knots) {
        fillRadial(cr, ellipse(k.x, k.y, k.r * 1.6, k.r * 0.9), k.x, k.y, k.r * 1.6, shade(base, 0.4),
                   shade(base, 0.7), 0.7, 0.2);
        strokeShape(cr, ellipse(k.x, k.y, k.r * 2, k.r), shade(base, 0.5), 1.2, 0.45);
        strokeShape(cr, ellipse(k.x, k.y, k.r * 3.2, k.r * 1.8), shade(base, 0.55), 0.8, 0.3);
        strokeShape(cr, ellipse(k.x - 0.6, k.y - 0.6, k.r * 2.6, k.r * 1.4), shade(base, 1.4), 0.6, 0.18);
    }
    cairo_restore(cr);
}

void parchmentFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, unsigned seed) {
    cairo_save(cr);
    cairo_new_path(cr);
    s(cr);
    cairo_clip(cr);
    Rgb paper = rgb(236, 214, 168), edge = rgb(190, 150, 96);
    // Half the diagonal, measured from a centre shifted up and left, so the lower right corner
    // lies beyond it and gets the full edge colour.
    double r = std::hypot(w, h) / 2;
    fillRadial(cr, roundRect(x, y, w, h, 0), x + w * 0.4, y + h * 0.38, r, shade(paper, 1.08), edge);
    Noise n(seed);
    for (int i = 0; i < 14; ++i) {
        double bx = x + n.range(0, w), by = y + n.range(0, h), br = n.range(0.05, 0.16) * std::min(w, h);
        // Each blotch fades to zero alpha exactly at its own radius, so no rim shows.
        fillRadial(cr, circle(bx, by, br), bx, by, br, rgb(170, 128, 72), rgb(170, 128, 72), 0.10, 0.0);
    }
    cairo_restore(cr);
}

// The gradient's centre lies up and left of the rivet's, which makes the disc look domed.
void brassRivet(cairo_t* cr, double x, double y, double r) {
    fillRadial(cr, circle(x, y, r), x - r * 0.4, y - r * 0.4, r * 1.4, rgb(255, 240, 170), rgb(120, 80, 20));
    strokeShape(cr, circle(x, y, r), rgb(70, 45, 10), std::max(0.8, r * 0.25));
}

// The signs mirror the leaf for each frame corner. Two curves meet at 0.35 of the size on the
// diagonal, leaving a hollow inner edge between the arms. The gradient mirrors too and stays
// brightest at the corner point, while the shadow offset is the same for all signs. Size 40 puts a
// rivet of radius 3.2 at 6.8 from both edges.
void brassCorner(cairo_t* cr, double x, double y, double size, int sx, int sy) {
    double s = size;
    Shape leaf = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, x, y);
        cairo_line_to(c, x + sx * s, y);
        cairo_curve_to(c, x + sx * s * 0.7, y + sy * s * 0.25, x + sx * s * 0.45, y + sy * s * 0.3,
                       x + sx * s * 0.35, y + sy * s * 0.35);
        cairo_curve_to(c, x + sx * s * 0.3, y + sy * s * 0.45, x + sx * s * 0.25, y + sy * s * 0.7, x,
                       y + sy * s);
        cairo_close_path(c);
    };
    dropShadow(cr, leaf, 1.5, 2, 1.5, 0.4);
    cairo_new_path(cr);
    leaf(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + sx * s, y + sy * s);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.92, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.78, 0.58, 0.22);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.5, 0.33, 0.1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRgb(cr, rgb(70, 42, 10));
    cairo_set_line_width(cr, std::max(1.2, s * 0.05));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    brassRivet(cr, x + sx * s * 0.17, y + sy * s * 0.17, std::max(1.5, s * 0.08));
}

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const Stop& st : stops) cairo_pattern_add_color_stop_rgba(g, st.at, st.c.r, st.c.g, st.c.b, st.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

namespace {

// Hashes a grid point to a repeatable value in [0, 1). Unsigned arithmetic wraps by definition, so
// large products are fine, and the low 24 bits are divided by 2^24.
double hashUnit(int x, int y, unsigned seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffffff) / double(0x1000000);
}

}  // namespace

// Writes pixels directly, so the current clip and path have no effect. cell counts target pixels,
// not user units. The noise grid is anchored to the surface, so neighbouring boxes with equal seed
// and cell join without a seam. Repeated calls multiply their effect.
void surfaceGrain(cairo_t* cr, double x, double y, double w, double h, double cell, double amount,
                  unsigned seed) {
    cairo_surface_t* s = cairo_get_group_target(cr);
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
        return;
    // Pending drawing must reach the pixel memory before it is read here; the mark_dirty at the
    // end tells cairo that it changed.
    cairo_surface_flush(s);
    double ax = x, ay = y, bx = x + w, by = y + h;
    cairo_user_to_device(cr, &ax, &ay);
    cairo_user_to_device(cr, &bx, &by);
    double ox = 0, oy = 0;  // a pushed group's pixels are offset from the device space
    cairo_surface_get_device_offset(s, &ox, &oy);
    ax += ox, bx += ox, ay += oy, by += oy;
    const int W = cairo_image_surface_get_width(s), H = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    if (!data) return;
    // Min and max allow for a mirrored transform, and the box is cut to the surface. A span of
    // -3.5 to 10.2 on a width of 8 becomes 0 to 8, and a box wholly outside leaves the loops
    // empty.
    const int x0 = std::max(0, int(std::min(ax, bx))), x1 = std::min(W, int(std::ceil(std::max(ax, bx))));
    const int y0 = std::max(0, int(std::min(ay, by))), y1 = std::min(H, int(std::ceil(std::max(ay, by))));
    // Guards the divisions below against a zero or tiny cell.
    cell = std::max(1.0, cell);
    for (int py = y0; py < y1; ++py) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(py) * stride);
        const double gy = py / cell;
        const int iy = int(std::floor(gy));
        double fy = gy - iy;
        // Smoothstep flattens the slope at cell borders, which would otherwise show as creases;
        // 0.25 becomes about 0.16.
        fy = fy * fy * (3 - 2 * fy);
        for (int px = x0; px < x1; ++px) {
            const double gx = px / cell;
            const int ix = int(std::floor(gx));
            double fx = gx - ix;
            fx = fx * fx * (3 - 2 * fx);
            double a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
            double c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
            // Blends the four surrounding grid values, first across, then down.
            double v = (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
            // Three parts smooth noise and one part speckle, mapped from 0..1 to -1..1. With v =
            // 0.8, speckle 0.4 and amount 0.1 the sum is 0.7 and f is 1.04. The shifted seed keeps
            // the speckle separate from the grid values.
            double f = 1 + amount * (2 * (0.75 * v + 0.25 * hashUnit(px, py, seed + 7)) - 1);
            uint32_t p = row[px];
            const uint32_t A = p >> 24;
            auto ch = [&](int sh) {
                // ARGB32 colours are premultiplied, so a channel may not exceed alpha: 125 * 1.04
                // = 130 is held to 128 when alpha is 128. Fully transparent pixels stay zero.
                return uint32_t(std::clamp(std::lround((p >> sh & 255) * f), 0L, long(A))) << sh;
            };
            row[px] = (p & 0xff000000u) | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace ch::art
