/*
 * Draws shaded and textured shapes with cairo by building a path and then painting it. ellipse()
 * and limb() append to the context's current path; shade(), flat(), fill() and stroke() paint that
 * path and clear it, so the shape call comes first. The larger details, such as eye() and
 * sparkle(), are sequences of these two steps. shade() and grain() share material_, which picks
 * the texture, and part_, which seeds it, so the order of shade() calls decides which marks a part
 * gets.
 */
#include "tools/unitgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ch::art {

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Ramps from 0 at e0 to 1 at e1 with a flat slope at both ends, and holds 0 or 1 outside them. For
// example smooth(0, 0.4, 0.1) has t = 0.25 and returns 0.0625 * 2.5 = 0.156. The edges must
// differ, since their distance is the divisor.
double smooth(double e0, double e1, double v) {
    double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// t is not clamped, so values outside 0..1 run on past a and b.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

static void setRgb(cairo_t* cr, const Rgb& c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// cairo keeps the path in device space, so resetting the matrix leaves the shape where it was
// built while the extents, gradient and line width below are read as device pixels.
void Painter::shade(const Rgb& base, double outline, double glossK) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
    // The light sits near the top left of the part's box. A 40 by 20 box at the origin gets its
    // centre at (12, 4.4) and a radius of 42, so the plain base colour lies 18.9 pixels out.
    double lx = x0 + w * 0.3, ly = y0 + h * 0.22;
    cairo_pattern_t* pat = cairo_pattern_create_radial(lx, ly, 0, lx, ly, std::max(w, h) * 1.05);
    Rgb hi = base.lighter(glossK), lo = base.darker(0.42);
    cairo_pattern_add_color_stop_rgb(pat, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr_, pat);
    cairo_fill_preserve(cr_);
    cairo_pattern_destroy(pat);
    // Parts of 70 square pixels or less get no grain but still take a number. Without that, a part
    // whose box shrinks from 80 to 70 between frames would shift the seed of the parts after it.
    if (material_ != Material::None && w * h <= 70) ++part_;
    if (material_ != Material::None && w * h > 70) {
        // cairo_clip() consumes the path, and the outline still needs it, so a copy is put back
        // once the grain is drawn. Copy and append both run under the identity matrix, which keeps
        // the coordinates the same.
        cairo_path_t* path = cairo_copy_path(cr_);
        cairo_save(cr_);
        cairo_clip(cr_);
        grain(base, x0, y0, w, h);
        cairo_restore(cr_);
        cairo_new_path(cr_);
        cairo_append_path(cr_, path);
        cairo_path_destroy(path);
        ++part_;
    }
    if (outline > 0) {
        cairo_set_line_width(cr_, outline);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        setRgb(cr_, base.darker(0.68).mix(hex(0x1a0f14), 0.25));
        cairo_stroke(cr_);
    } else {
        // With no outline there is no stroke to consume the path, so it is dropped here and cannot
        // leak into the next shape.
        cairo_new_path(cr_);
    }
    cairo_restore(cr_);
}

// The grain sits in the part's own box (in device pixels), so it travels with the part.
void Painter::grain(const Rgb& base, double x0, double y0, double w, double h) {
    // The seed depends on the part number and material alone, so the same part repeats the same
    // marks. Adding or removing a rnd() call below changes the later marks of that part but not
    // those of other parts.
    uint32_t state = 2654435761u * (part_ + 1) + 97u * unsigned(material_);
    auto rnd = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Keeps 24 bits and divides by 2^24, giving a value from 0 up to but not including 1.
        return (state & 0xffffff) / double(0x1000000);
    };
    Rgb dark = base.darker(0.45), light = base.lighter(0.4);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    auto dash = [&](double x, double y, double dx, double dy, const Rgb& c, double a, double width) {
        cairo_new_path(cr_);
        cairo_move_to(cr_, x, y);
        cairo_line_to(cr_, x + dx, y + dy);
        setRgb(cr_, c, a);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    };
    switch (material_) {
        case Material::Fur:
        case Material::Chitin: {
            // Short hairs combed back and down, light on the lit side of the part.
            int n = int(w * h / (material_ == Material::Fur ? 18 : 40));
            for (int i = 0; i < n; ++i) {
                double u = rnd(), v = rnd(), x = x0 + u * w, y = y0 + v * h;
                // The angle stays within 0.45 to 0.95 radians, so both cosine and sine are
                // positive and hairs point right and down, away from the side eye() looks to. A 60
                // by 30 box gets 100 hairs as fur and 45 as chitin.
                double len = 2.5 + 2 * rnd(), a = 0.7 + 0.5 * (rnd() - 0.5);
                bool lit = u + v < 0.9;
                dash(x, y, std::cos(a) * len, std::sin(a) * len, lit ? light : dark, lit ? 0.3 : 0.28, 0.9);
            }
            if (material_ == Material::Chitin) {  // a glossy band across the shell
                cairo_new_path(cr_);
                cairo_move_to(cr_, x0 + w * 0.15, y0 + h * 0.35);
                cairo_curve_to(cr_, x0 + w * 0.4, y0 + h * 0.2, x0 + w * 0.6, y0 + h * 0.2, x0 + w * 0.85, y0 + h * 0.35);
                setRgb(cr_, hex(0xffffff), 0.22);
                cairo_set_line_width(cr_, std::max(1.0, h * 0.08));
                cairo_stroke(cr_);
            }
            break;
        }
        case Material::Feathers:
            // Rows of overlapping feather tips.
            for (double y = y0 + 4; y < y0 + h; y += 5)
                for (double x = x0 + std::fmod(y * 0.7, 6.0); x < x0 + w; x += 6) {
                    cairo_new_path(cr_);
                    // With y growing downward this is the lower half of the circle, so a tip hangs
                    // like a cup. Radius 3 at a spacing of 6 makes neighbours almost touch.
                    cairo_arc(cr_, x, y, 3, 0.2, kPi - 0.2);
                    setRgb(cr_, dark, 0.3);
                    cairo_set_line_width(cr_, 0.9);
                    cairo_stroke(cr_);
                }
            break;
        case Material::Scales:
            // Every other row is shifted by 3, half the spacing, to interlock the scales: offsets
            // 3, 7.5 and 12 give row numbers 0, 1 and 0. Both loops run 3 pixels past the box to
            // cover its far edges; the clip in shade() trims the excess.
            for (double y = y0 + 3; y < y0 + h + 3; y += 4.5)
                for (double x = x0 + (int((y - y0) / 4.5) % 2) * 3; x < x0 + w + 3; x += 6) {
                    cairo_new_path(cr_);
                    cairo_arc(cr_, x, y, 3.2, 0.15, kPi - 0.15);
                    setRgb(cr_, dark, 0.35);
                    cairo_set_line_width(cr_, 0.9);
                    cairo_stroke(cr_);
                    cairo_new_path(cr_);
                    // The upper half of a smaller circle, raised a little, puts a light rim inside
                    // the dark edge.
                    cairo_arc(cr_, x, y - 0.8, 2.2, kPi + 0.5, 2 * kPi - 0.5);
                    setRgb(cr_, light, 0.22);
                    cairo_set_line_width(cr_, 0.7);
                    cairo_stroke(cr_);
                }
            break;
        case Material::Hide: {
            // Wrinkles across the skin and a few pores.
            int n = int(w * h / 60);
            for (int i = 0; i < n; ++i) {
                double x = x0 + rnd() * w, y = y0 + rnd() * h, len = 3 + 4 * rnd();
                cairo_new_path(cr_);
                cairo_move_to(cr_, x, y);
                // The control points lie above and then below the line, so the wrinkle bends in a
                // slight S.
                cairo_curve_to(cr_, x + len * 0.3, y - 1, x + len * 0.7, y + 1, x + len, y);
                setRgb(cr_, dark, 0.26);
                cairo_set_line_width(cr_, 0.8);
                cairo_stroke(cr_);
            }
            break;
        }
        case Material::Bark:
            // Grooves are 3.5 to 6 pixels apart and run the full height, bowing by up to 1.5
            // pixels one way and then the other. A short light dash just left of the groove reads
            // as its lit edge.
            for (double x = x0 + 2 + rnd() * 2; x < x0 + w; x += 3.5 + rnd() * 2.5) {
                double wob = (rnd() - 0.5) * 3;
                cairo_new_path(cr_);
                cairo_move_to(cr_, x, y0);
                cairo_curve_to(cr_, x + wob, y0 + h * 0.35, x - wob, y0 + h * 0.65, x + wob * 0.5, y0 + h);
                setRgb(cr_, dark, 0.45);
                cairo_set_line_width(cr_, 1.1);
                cairo_stroke(cr_);
                dash(x - 1.1, y0 + rnd() * h, 0, 3 + rnd() * 5, light, 0.25, 0.7);
            }
            break;
        case Material::None:
            break;
    }
}

// Leaves part_ alone, unlike shade(), so replacing one with the other on a grained creature
// renumbers the parts that follow.
void Painter::flat(const Rgb& base, double outline) {
    setRgb(cr_, base);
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

// The width is in device pixels, so a scaled or mirrored part keeps an even line.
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

// Scales a unit circle, then rotates and moves it. The radii have a floor because cairo rejects a
// zero scale and puts the context in an error state. Restoring the matrix before painting does not
// disturb the path already built.
void Painter::ellipse(double cx, double cy, double rx, double ry, double rot) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_rotate(cr_, rot);
    cairo_scale(cr_, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

// Turns the axes so the limb runs along x, then joins two half circles. From (0, 0) to (30, 40)
// with widths 10 and 6 the length is 50, the angle 0.927 and the cap radii 5 and 3. The length has
// a floor for ends that coincide.
void Painter::limb(double x1, double y1, double x2, double y2, double w1, double w2) {
    double dx = x2 - x1, dy = y2 - y1;
    double len = std::max(0.01, std::hypot(dx, dy));
    double a = std::atan2(dy, dx);
    double r1 = w1 / 2, r2 = w2 / 2;
    cairo_save(cr_);
    cairo_translate(cr_, x1, y1);
    cairo_rotate(cr_, a);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, r1, kPi / 2, 3 * kPi / 2);
    cairo_line_to(cr_, len, -r2);
    cairo_arc(cr_, len, 0, r2, -kPi / 2, kPi / 2);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void Painter::shadow(double cx, double cy, double rx, double ry, double alpha) {
    if (rx <= 0.5 || alpha <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    // A pattern takes the matrix in force when it is set as source, so this unit gradient
    // stretches with the ellipse. An alpha of 0.32 falls to 0.24 at 60% of the radius and to 0 at
    // the rim.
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

// Discards any path in progress, so call it before building a shape, as sparkle() does.
void Painter::glow(double cx, double cy, double r, const Rgb& c, double alpha) {
    if (r <= 0.5 || alpha <= 0) return;
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 0.4, c.r, c.g, c.b, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr_, pat);
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr_);
    cairo_pattern_destroy(pat);
}

// ellipse() only appends, so a path left pending would be painted white as well.
void Painter::gloss(double cx, double cy, double rx, double ry, double alpha, double rot) {
    ellipse(cx, cy, rx, ry, rot);
    fill(hex(0xffffff), alpha);
}

void Painter::eye(double cx, double cy, double r, const Rgb& iris, double closed) {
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
    // Iris, pupil and highlight are shifted left by growing amounts to aim the gaze. With r = 10
    // the iris is centred 3.5 left with radius 6.8 and reaches 10.3, onto the outline, which is
    // why it is painted after it.
    circle(cx - r * 0.35, cy + r * 0.05, r * 0.68);
    fill(iris);
    circle(cx - r * 0.45, cy + r * 0.05, r * 0.36);
    fill(hex(0x120a10));
    circle(cx - r * 0.62, cy - r * 0.3, r * 0.2);
    fill(hex(0xffffff));
}

void Painter::sparkle(double cx, double cy, double r, const Rgb& c, double alpha) {
    if (alpha <= 0 || r <= 0.2) return;
    glow(cx, cy, r * 1.6, c, alpha * 0.5);
    cairo_new_path(cr_);
    cairo_move_to(cr_, cx, cy - r);
    // Both control points of a side coincide close to the centre, which pulls the edge inward and
    // leaves four sharp tips.
    cairo_curve_to(cr_, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr_, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr_, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr_, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr_);
    setRgb(cr_, c.lighter(0.6), alpha);
    cairo_fill(cr_);
}

}  // namespace ch::art
