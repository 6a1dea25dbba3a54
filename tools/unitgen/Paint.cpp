/*
 * Builds vector shapes on a cairo context and paints them with gradients and dark outlines. Work
 * goes in two steps: ellipse and limb add closed outlines to the context's current path, then
 * shade, flat, fill or stroke paints that path and leaves it empty. The compound shapes, such as
 * the eye and the sparkle, do both steps themselves. They should start with no path pending, since
 * one left over would be thrown away or painted along with them.
 */
#include "tools/unitgen/Paint.h"

#include <algorithm>
#include <cmath>

namespace ch::art {

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

double smooth(double e0, double e1, double v) {
    // The edges must differ, or this divides by zero. For edges 0 and 0.4, the value 0.1 gives t =
    // 0.25 and a result of about 0.16.
    double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

static void setRgb(cairo_t* cr, const Rgb& c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void Painter::shade(const Rgb& base, double outline, double glossK) {
    cairo_save(cr_);
    // Cairo keeps the path in device coordinates, so resetting the matrix leaves the shape alone
    // while the extents, gradient and line width become pixels.
    cairo_identity_matrix(cr_);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    // The lower limit of 1 keeps the gradient radius above zero for an empty or very thin path.
    double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
    // The light sits 30 percent across and 22 percent down the bounding box: a 100x50 shape at the
    // origin has it at (30, 11), with a radius of 105.
    double lx = x0 + w * 0.3, ly = y0 + h * 0.22;
    cairo_pattern_t* pat = cairo_pattern_create_radial(lx, ly, 0, lx, ly, std::max(w, h) * 1.05);
    Rgb hi = base.lighter(glossK), lo = base.darker(0.42);
    cairo_pattern_add_color_stop_rgb(pat, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr_, pat);
    cairo_fill_preserve(cr_);
    cairo_pattern_destroy(pat);
    if (outline > 0) {
        cairo_set_line_width(cr_, outline);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        setRgb(cr_, base.darker(0.68).mix(hex(0x1a0f14), 0.25));
        cairo_stroke(cr_);
    } else {
        // Without an outline nothing has consumed the path yet, so it is cleared here; otherwise
        // it would leak into the next shape.
        cairo_new_path(cr_);
    }
    cairo_restore(cr_);
}

void Painter::flat(const Rgb& base, double outline) {
    setRgb(cr_, base);
    // The fill goes first so that the inner half of the outline covers its edge.
    cairo_fill_preserve(cr_);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_line_width(cr_, outline);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    setRgb(cr_, base.darker(0.65).mix(hex(0x1a0f14), 0.25));
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void Painter::fill(const Rgb& c, double alpha) {
    setRgb(cr_, c, alpha);
    cairo_fill(cr_);
}

void Painter::stroke(const Rgb& c, double width, double alpha) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    setRgb(cr_, c, alpha);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void Painter::ellipse(double cx, double cy, double rx, double ry, double rot) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_rotate(cr_, rot);
    // A zero scale would put the context into an error state that stops all later drawing, so the
    // radii are held at 0.01 or more.
    cairo_scale(cr_, std::max(rx, 0.01), std::max(ry, 0.01));
    // Starting a sub-path stops cairo from joining the arc to an earlier point. The finished path
    // outlives the restore below, which undoes only the transform.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void Painter::limb(double x1, double y1, double x2, double y2, double w1, double w2) {
    double dx = x2 - x1, dy = y2 - y1;
    // The minimum length lets a limb with equal ends come out as a round blob.
    double len = std::max(0.01, std::hypot(dx, dy));
    double a = std::atan2(dy, dx);
    double r1 = w1 / 2, r2 = w2 / 2;
    cairo_save(cr_);
    cairo_translate(cr_, x1, y1);
    cairo_rotate(cr_, a);
    cairo_new_sub_path(cr_);
    // With the x axis turned along the limb, this is the cap behind the start. It ends at (0,
    // -r1), the line runs to the far cap, and closing the path draws the other side. The widths
    // are full ones, hence the halves above.
    cairo_arc(cr_, 0, 0, r1, kPi / 2, 3 * kPi / 2);
    cairo_line_to(cr_, len, -r2);
    cairo_arc(cr_, len, 0, r2, -kPi / 2, kPi / 2);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void Painter::shadow(double cx, double cy, double rx, double ry, double alpha) {
    // Shapes too small or faint to see are skipped before a pattern is made; glow does the same.
    if (rx <= 0.5 || alpha <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0.08, 0.05, 0.08, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.6, 0.08, 0.05, 0.08, alpha * 0.75);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.08, 0.05, 0.08, 0);
    cairo_set_source(cr_, pat);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr_);
    cairo_pattern_destroy(pat);
    cairo_restore(cr_);
}

void Painter::glow(double cx, double cy, double r, const Rgb& c, double alpha) {
    if (r <= 0.5 || alpha <= 0) return;
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.4, c.r, c.g, c.b, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr_, pat);
    // Discards a pending path so that the glow does not fill it too.
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr_);
    cairo_pattern_destroy(pat);
}

void Painter::gloss(double cx, double cy, double rx, double ry, double alpha, double rot) {
    ellipse(cx, cy, rx, ry, rot);
    fill(hex(0xffffff), alpha);
}

void Painter::eye(double cx, double cy, double r, const Rgb& iris, double closed) {
    // The lid does not close by degrees: above 0.5 the eye becomes a single downward curve,
    // otherwise it is fully open.
    if (closed > 0.5) {
        cairo_new_path(cr_);
        cairo_move_to(cr_, cx - r, cy);
        cairo_curve_to(cr_, cx - r * 0.5, cy + r * 0.6, cx + r * 0.5, cy + r * 0.6, cx + r, cy);
        stroke(hex(0x1a0f14), std::max(1.2, r * 0.45));
        return;
    }
    ellipse(cx, cy, r, r * 1.1);
    setRgb(cr_, hex(0xfffbef));
    cairo_fill_preserve(cr_);
    stroke(hex(0x1a0f14), std::max(1.0, r * 0.3));
    // The later layers sit further left, which gives the leftward look. With r = 10 the iris is
    // centred 3.5 left and the pupil 4.5 left. The order matters, as each layer covers part of the
    // one before.
    circle(cx - r * 0.35, cy + r * 0.05, r * 0.68);
    fill(iris);
    circle(cx - r * 0.45, cy + r * 0.05, r * 0.36);
    fill(hex(0x120a10));
    circle(cx - r * 0.62, cy - r * 0.3, r * 0.2);
    fill(hex(0xffffff));
}

void Painter::sparkle(double cx, double cy, double r, const Rgb& c, double alpha) {
    if (alpha <= 0 || r <= 0.2) return;
    // The halo is painted first, under the star, and it also clears the path.
    glow(cx, cy, r * 1.6, c, alpha * 0.5);
    cairo_new_path(cr_);
    cairo_move_to(cr_, cx, cy - r);
    // Both control points lie close to the centre, which pulls each side inwards and leaves four
    // thin points.
    cairo_curve_to(cr_, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr_, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr_, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr_, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr_);
    setRgb(cr_, c.lighter(0.6), alpha);
    cairo_fill(cr_);
}

}  // namespace ch::art
