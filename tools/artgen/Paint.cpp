/*
 * Draws shapes, gradients, text and textures on a cairo context. A shape builder paints nothing:
 * it returns a closure holding copies of its numbers, and a painter empties the current path, runs
 * the closure to fill it, sets a source and paints. The same shape can therefore go to several
 * painters in turn, and call order is stacking order, so a shadow comes before its body and a
 * shine after it. The wood and parchment painters clip to the shape and layer simpler painters
 * inside it, placed by seeded noise.
 */
#include "tools/artgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ch::art {

Rgb shade(Rgb c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f};
    double t = std::min(1.0, f - 1);
    return mix(c, {1, 1, 1}, t);
}

// t is not clamped here, so a value outside 0..1 runs past the two colours; shade caps its own t
// first.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Shape roundRect(double x, double y, double w, double h, double r) {
    return [=](cairo_t* cr) {
        // Capped at half the shorter side so opposite corners cannot overlap: a 20 x 8 box asked
        // for r = 10 gets 4.
        double rr = std::min(r, std::min(w, h) / 2);
        cairo_new_sub_path(cr);
        // The arcs go clockwise from the top right corner. Cairo joins each arc to the previous
        // end with a straight line, which supplies the sides.
        cairo_arc(cr, x + w - rr, y + rr, rr, -M_PI / 2, 0);
        cairo_arc(cr, x + w - rr, y + h - rr, rr, 0, M_PI / 2);
        cairo_arc(cr, x + rr, y + h - rr, rr, M_PI / 2, M_PI);
        cairo_arc(cr, x + rr, y + rr, rr, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
    return [=](cairo_t* cr) {
        // A zero scale would put the context into an error state, so a flat ellipse adds nothing
        // to the path.
        if (rx <= 0 || ry <= 0) return;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        // The restore undoes the scale but keeps the path, so a later stroke has an even width
        // instead of a stretched one.
        cairo_restore(cr);
    };
}

Shape circle(double cx, double cy, double r) {
    return ellipse(cx, cy, r, r);
}

Shape polygon(std::initializer_list<double> xy) {
    // The list's storage ends with the caller's expression, so the numbers are copied for the
    // closure to own.
    std::vector<double> p(xy);
    return [p](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // With no current point the first line_to acts as a move_to. A last x without its y is
        // ignored.
        for (size_t i = 0; i + 1 < p.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
        cairo_close_path(cr);
    };
}

// Vertices alternate between the two radii, so a 5-pointed star has 10, spaced 36 degrees apart.
// The first is an outer tip pointing straight up; turn is in radians and rotates clockwise on
// screen.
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

// The upright sides are body long and the tips add slant above and below: cy = 4, slant = 3, body
// = 6 spans y from -2 to 10.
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

// Passes run from the widest stroke to the narrowest, so the rim gets fewer layers than the middle
// and looks soft. The widest reaches spread beyond the edge.
void dropShadow(cairo_t* cr, const Shape& s, double dx, double dy, double spread, double alpha) {
    const int steps = 5;
    for (int i = steps; i >= 1; --i) {
        double t = double(i) / steps;
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        cairo_new_path(cr);
        s(cr);
        // The alpha is shared among the passes. With 0.35 each lays 0.07, and five stacked fills
        // cover about 0.30 in the interior.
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
    // The gradient is fitted to the bounds of the path itself, so callers need not pass a box. It
    // must be read before the path is consumed.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x0 + (x1 - x0) * 0.6, y1);
    Rgb l = shade(base, light), d = shade(base, dark);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can be dropped while it is still
    // the source.
    cairo_pattern_destroy(g);
    if (outline > 0) {
        // The outline is a dark version of the base colour, centred on the edge, so half of its
        // width lies outside the shape.
        setRgb(cr, shade(base, 0.35));
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // With no outline the preserved fill leaves its path behind; this clears it in both cases.
    cairo_new_path(cr);
}

void fillFlat(cairo_t* cr, const Shape& s, Rgb c, double alpha) {
    cairo_new_path(cr);
    s(cr);
    setRgb(cr, c, alpha);
    cairo_fill(cr);
}

// The gradient span is independent of the shape. Parts above y0 or below y1 keep the nearest end
// colour.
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

void fillRadial(cairo_t* cr, const Shape& s, double cx, double cy, double r, Rgb inner, Rgb outer, double aIn,
                double aOut) {
    cairo_new_path(cr);
    s(cr);
    // Both circles share a centre and the first has radius 0. Beyond r the outer colour and alpha
    // carry on, so aOut = 0 gives a glow that ends at r.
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

// Only the alpha changes along the gradient. The part before (x0, y0) keeps the full alpha, and
// past (x1, y1) nothing shows.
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

void line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double w, double alpha) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setRgb(cr, c, alpha);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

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
    // Too wide text is shrunk in proportion: size 40 measuring 200 against a limit of 150 becomes
    // 30. It is measured again because the centring below needs the new extents.
    if (maxWidth > 0 && e.width > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / e.width);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    // The bearings are the offset from the pen position to the inked box, so removing them centres
    // the visible glyphs rather than the advance or baseline.
    double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    setRgb(cr, outline);
    cairo_set_line_width(cr, std::max(2.0, size * 0.14));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroked first, so the fill then covers the inner half. At size 40 the line is 5.6 wide and
    // about 2.8 of it shows.
    cairo_stroke_preserve(cr);
    setRgb(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void woodFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, Rgb base, unsigned seed) {
    cairo_save(cr);
    cairo_new_path(cr);
    s(cr);
    // A clip can only be narrowed, so the surrounding save and restore is what lifts it again.
    cairo_clip(cr);
    fillVertical(cr, roundRect(x - 2, y - 2, w + 4, h + 4, 0), shade(base, 1.18), shade(base, 0.78), y,
                 y + h);
    // The draws below are taken in sequence from one generator, so adding or removing one changes
    // the rest of the picture for the same seed.
    Noise n(seed);
    int streaks = int(h / 3) + 4;
    for (int i = 0; i < streaks; ++i) {
        double yy = y + n.range(0, h);
        double amp = n.range(0.5, 2.5), ph = n.range(0, 6.28), len = n.range(w * 0.3, w);
        // A streak may begin left of the box or run past its right side, and the clip trims it.
        // With w = 100 it starts between -20 and 80.
        double x0 = x + n.range(-w * 0.2, w * 0.8);
        cairo_new_path(cr);
        for (double xx = x0; xx < x0 + len; xx += 4)
            cairo_line_to(cr, xx, yy + amp * std::sin(ph + xx * 0.03));
        setRgb(cr, shade(base, n.next() < 0.6 ? 0.55 : 1.3), n.range(0.2, 0.45));
        cairo_set_line_width(cr, n.range(0.6, 1.8));
        cairo_stroke(cr);
    }
    // A knot or two.
    for (int k = 0; k < int(w * h / 40000) + 1; ++k) {
        // The count grows with area and is at least one: 400 x 300 gives 4. Each knot is two
        // nested rings, the outer one fainter.
        double kx = x + n.range(0.1, 0.9) * w, ky = y + n.range(0.2, 0.8) * h, kr = n.range(3, 6);
        strokeShape(cr, ellipse(kx, ky, kr * 2, kr), shade(base, 0.55), 1.2, 0.4);
        strokeShape(cr, ellipse(kx, ky, kr * 3.2, kr * 1.8), shade(base, 0.6), 0.8, 0.25);
    }
    cairo_restore(cr);
}

void parchmentFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, unsigned seed) {
    cairo_save(cr);
    cairo_new_path(cr);
    s(cr);
    cairo_clip(cr);
    Rgb paper = rgb(236, 214, 168), edge = rgb(190, 150, 96);
    double r = std::hypot(w, h) / 2;
    // The light spot sits up and left of the middle. In a 100 x 100 box r is about 71, so the
    // bottom right corner, 86 away, gets the full edge colour.
    fillRadial(cr, roundRect(x, y, w, h, 0), x + w * 0.4, y + h * 0.38, r, shade(paper, 1.08), edge);
    Noise n(seed);
    for (int i = 0; i < 14; ++i) {
        double bx = x + n.range(0, w), by = y + n.range(0, h), br = n.range(0.05, 0.16) * std::min(w, h);
        // Same colour at both ends with alpha falling to 0, so a blotch has no visible rim.
        fillRadial(cr, circle(bx, by, br), bx, by, br, rgb(170, 128, 72), rgb(170, 128, 72), 0.10, 0.0);
    }
    cairo_restore(cr);
}

void brassRivet(cairo_t* cr, double x, double y, double r) {
    // The highlight is shifted up and left. The opposite rim is about 1.57 r from it, past the
    // gradient's 1.4 r, and so takes the darkest brass.
    fillRadial(cr, circle(x, y, r), x - r * 0.4, y - r * 0.4, r * 1.4, rgb(255, 240, 170), rgb(120, 80, 20));
    strokeShape(cr, circle(x, y, r), rgb(70, 45, 10), std::max(0.8, r * 0.25));
}

// The signs mirror the coordinates instead of the context, so the shadow still falls down and
// right at all four corners.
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
    // The shadow consumed its path, so the leaf is built again for the gradient fill and the
    // outline.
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

}  // namespace ch::art
