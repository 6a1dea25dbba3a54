// The obstacles and border pictures that stand on and around the battlefields, drawn standing
// with the base near the bottom edge. Light comes from the upper left; every piece casts a soft
// contact shadow toward the lower right so it sits on whatever ground it is put on. Several
// pieces serve more than one land (meadow, snow and swamp share their grass, pebbles and ferns),
// so those are painted in hardy colours that belong on green grass and on snow alike.
#include <array>
#include <cmath>
#include <string>

#include "tools/artgen/Painters.h"

namespace ch::art {
namespace {

// A shade on the ground: a wide soft falloff and a darker core right under the base.
void contactShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The wide shade is shifted right by a tenth of its radius, away from the light. This has to
    // be the first thing a piece paints, or it would darken the piece itself.
    fillRadial(cr, ellipse(cx + rx * 0.1, cy + 1, rx * 1.1, ry * 1.3), cx + rx * 0.1, cy + 1, rx * 1.1,
               rgb(10, 8, 6), rgb(10, 8, 6), 0.32, 0);
    cairo_save(cr);
    cairo_translate(cr, cx + rx * 0.05, cy);
    // Squashing the axes flattens the circle and its gradient together, so the core fades evenly
    // all round. With rx = 46 and ry = 5.5 the core measures about 32 by 3.9. rx is a divisor and
    // must not be zero.
    cairo_scale(cr, 1, ry / rx);
    fillRadial(cr, circle(0, 0, rx * 0.7), 0, 0, rx * 0.7, rgb(6, 4, 4), rgb(6, 4, 4), 0.5, 0);
    cairo_restore(cr);
}

// Clips to a shape for the texture painted inside it.
struct Clip {
    // Saves the state, then narrows the clip to the shape. The old path is cleared first, because
    // it would otherwise count as part of the clip. Give the object a name: an unnamed temporary
    // would be destroyed at once and the clip with it.
    Clip(cairo_t* c, const Shape& s) : cr(c) {
        cairo_save(cr);
        cairo_new_path(cr);
        s(cr);
        cairo_clip(cr);
    }
    // Ends the clip when the scope closes, which is why several painters open a block just for the
    // texture. The restore must meet the save made in the constructor, so any other save inside
    // the scope needs its own restore first.
    ~Clip() { cairo_restore(cr); }
    cairo_t* cr;
};

// Light and shade laid over a body already painted: a bright band on the upper left, shade on
// the lower right.
void formLight(cairo_t* cr, const Shape& s, double x0, double y0, double x1, double y1, double k = 1) {
    cairo_new_path(cr);
    s(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.86, 0.38 * k);
    cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 0.97, 0.86, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.62, 0.05, 0.04, 0.1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.04, 0.1, 0.42 * k);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so this gives up only ours. Without
    // it a pattern would leak on every call.
    cairo_pattern_destroy(g);
}

// Stone grain: speckles of light and dark, a few hairline veins.
void stoneGrain(cairo_t* cr, const Shape& s, double x, double y, double w, double h, Rgb c, unsigned seed) {
    // Specks and veins are scattered over the whole box x, y, w, h, and the clip trims them to the
    // shape. The box therefore only needs to cover the shape, not to fit it.
    Clip clip(cr, s);
    Noise n(seed * 7 + 3);
    // One speck for every 14 square units keeps the density equal at any size: a box of 70 by 56
    // gets 280. A box smaller than 14 square units gets none.
    int count = int(w * h / 14);
    for (int i = 0; i < count; ++i) {
        double px = x + n.range(0, w), py = y + n.range(0, h);
        bool lightSpeck = n.next() < 0.45;
        fillFlat(cr, circle(px, py, n.range(0.4, 1.2)), lightSpeck ? shade(c, 1.45) : shade(c, 0.55),
                 n.range(0.25, 0.6));
    }
    for (int i = 0; i < 3; ++i) {
        // Veins start in the upper left part of the box and run down to the right, at most 16
        // units across and 18 down.
        double px = x + n.range(0.15, 0.7) * w, py = y + n.range(0.2, 0.6) * h;
        curve(cr, px, py, px + n.range(2, 8), py + n.range(3, 8), px + n.range(4, 12), py + n.range(6, 12),
              px + n.range(8, 16), py + n.range(10, 18), shade(c, 0.45), 0.9, 0.55);
    }
}

// Works from the ground up: shadow, body, grain, facets, moss, overall light and finally the
// outline. A negative red channel in moss means no moss, which is the default, so a real moss
// colour must have red at zero or above.
void rockShape(cairo_t* cr, double w, double h, Rgb c, unsigned seed, Rgb moss = {-1, 0, 0}) {
    contactShadow(cr, w / 2, h - 7, w * 0.46, 5.5);
    Shape r = [=](cairo_t* cc) {
        // The noise is created inside the lambda so that each replay starts from the same seed.
        // The outline is used for the body, the clips, the light and the stroke; a generator
        // shared between those calls would give each of them a different edge.
        Noise m(seed);
        cairo_new_sub_path(cc);
        const int N = 12;
        for (int i = 0; i < N; ++i) {
            // The twelve points run from pi to 2 pi, from the left foot over the top to the right
            // foot. With w = 100 and no jitter the feet stand at x = 6 and x = 94, both at y = h -
            // 8. The jitter pulls a point inward by up to 15 percent or pushes it out by 5.
            double a = M_PI + i * M_PI / (N - 1);
            double rr = m.range(0.85, 1.05);
            cairo_line_to(cc, w / 2 + std::cos(a) * w * 0.44 * rr, h - 8 + std::sin(a) * (h - 12) * rr);
        }
        cairo_close_path(cc);
    };
    // An outline width of 0 leaves the edge to strokeShape at the end. Stroked now, it would be
    // speckled over by the grain and the facets.
    paintBody(cr, r, c, 0, 1.3, 0.62);
    stoneGrain(cr, r, 0, 0, w, h, c, seed);
    {
        // A lit top face and a shaded flank split by a ridge.
        Clip clip(cr, r);
        fillFlat(cr, polygon({0, 0, w * 0.62, 0, w * 0.48, h * 0.42, w * 0.12, h * 0.6, 0, h * 0.6}),
                 shade(c, 1.5), 0.22);
        fillFlat(cr, polygon({w * 0.62, h * 0.15, w, h * 0.2, w, h, w * 0.5, h, w * 0.48, h * 0.42}),
                 rgb(20, 18, 40), 0.2);
        // Both ridge lines start at (0.48 w, 0.42 h), the corner that the light and dark facets
        // share. Move that corner in all four places together.
        line(cr, w * 0.48, h * 0.42, w * 0.62, h * 0.12, shade(c, 1.6), 1.4, 0.5);
        line(cr, w * 0.48, h * 0.42, w * 0.5, h * 0.85, shade(c, 0.5), 1.2, 0.45);
        if (moss.r >= 0)
            for (int i = 0; i < 3; ++i)
                fillRadial(cr, ellipse(w * (0.28 + i * 0.1), h * (0.32 + i * 0.05), w * 0.14, h * 0.06),
                           w * (0.28 + i * 0.1), h * (0.32 + i * 0.05), w * 0.14, moss, moss, 0.45, 0);
        // Darkens the lowest 22 percent so that the rock seems to sink into its own shadow.
        fillVertical(cr, roundRect(0, h * 0.78, w, h * 0.22, 0), c, rgb(10, 8, 8), h * 0.78, h - 6, 0.35);
    }
    formLight(cr, r, w * 0.1, h * 0.1, w * 0.9, h);
    strokeShape(cr, r, shade(c, 0.3), 2.4);
}

void pebbles(cairo_t* cr, double w, double h, Rgb c) {
    // Each row holds a centre x, a centre y and a radius. The radius is a fraction of the width
    // alone, so the stones keep their form when the height changes.
    const double p[][3] = {{0.3, 0.7, 0.2}, {0.62, 0.74, 0.16}, {0.48, 0.52, 0.14}, {0.78, 0.56, 0.1}};
    int k = 0;
    for (auto& q : p) {
        double x = w * q[0], y = h * q[1], r = w * q[2];
        contactShadow(cr, x + 1.5, y + r * 0.55, r * 1.05, 3);
        // Shades run 0.9, 0.98, 1.06 and then 0.9 again. k is raised here, before the grain below
        // uses it, so the four stones get the seeds 41 to 44 and their speckles are seeded apart.
        Rgb cc = shade(c, 0.9 + 0.08 * (k++ % 3));
        Shape s = ellipse(x, y, r, r * 0.7);
        paintBody(cr, s, cc, 0, 1.35, 0.6);
        stoneGrain(cr, s, x - r, y - r, 2 * r, 2 * r, cc, unsigned(k + 40));
        formLight(cr, s, x - r, y - r * 0.7, x + r * 0.6, y + r * 0.7);
        fillFlat(cr, ellipse(x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.14), rgb(255, 255, 250), 0.45);
        strokeShape(cr, s, shade(cc, 0.3), 1.8);
    }
}

// Bark: dark grooves running up the trunk, light on their left lips.
void barkGrain(cairo_t* cr, const Shape& s, double x0, double x1, double y0, double y1, Rgb c, unsigned seed) {
    Clip clip(cr, s);
    Noise n(seed);
    // Random steps of 3.5 to 6 keep the grooves from looking ruled. The lower limit has to stay
    // above zero or the loop would not advance.
    for (double x = x0 + 2; x < x1; x += n.range(3.5, 6)) {
        double wob = n.range(-2, 2);
        curve(cr, x, y1, x + wob, y0 + (y1 - y0) * 0.6, x - wob, y0 + (y1 - y0) * 0.3, x + wob * 0.5, y0,
              shade(c, 0.45), 1.4, 0.75);
        curve(cr, x - 1.2, y1, x - 1.2 + wob, y0 + (y1 - y0) * 0.6, x - 1.2 - wob, y0 + (y1 - y0) * 0.3,
              x - 1.2 + wob * 0.5, y0, shade(c, 1.45), 0.7, 0.4);
    }
}

// The height 0.28 h is where the trunk ends and where the cut is centred. It appears in the body,
// the grain, the cut, the rings and the crack, so a taller or shorter stump means changing all of
// them.
void stumpShape(cairo_t* cr, double w, double h, bool mossy) {
    contactShadow(cr, w / 2, h - 6, w * 0.46, 5);
    Rgb bark = rgb(112, 74, 44);
    Shape body = polygon({w * 0.18, h - 8, w * 0.24, h * 0.28, w * 0.76, h * 0.28, w * 0.82, h - 8});
    Shape rootL = polygon({w * 0.04, h - 6, w * 0.2, h - 16, w * 0.26, h - 6});
    Shape rootR = polygon({w * 0.96, h - 6, w * 0.8, h - 18, w * 0.74, h - 6});
    // The roots are finished, outline included, before the trunk is painted. The trunk then covers
    // their inner ends, which reach to 0.26 w and 0.74 w.
    for (const Shape* s : {&rootL, &rootR}) {
        paintBody(cr, *s, shade(bark, 0.9), 0);
        barkGrain(cr, *s, 0, w, h * 0.7, h, shade(bark, 0.9), 5);
        formLight(cr, *s, 0, h * 0.7, w, h);
        strokeShape(cr, *s, shade(bark, 0.35), 2);
    }
    paintBody(cr, body, bark, 0);
    barkGrain(cr, body, w * 0.18, w * 0.82, h * 0.28, h, bark, 3);
    formLight(cr, body, w * 0.18, h * 0.3, w * 0.82, h * 0.8, 1.2);
    strokeShape(cr, body, shade(bark, 0.35), 2.5);
    // The cut: pale wood with its growth rings and a crack.
    Shape top = ellipse(w / 2, h * 0.28, w * 0.27, h * 0.08);
    // The cut is slightly wider than the trunk below it, 0.27 w against 0.26 w to each side, so it
    // hides the trunk's straight top edge.
    paintBody(cr, top, rgb(214, 176, 116), 0, 1.15, 0.85);
    // Four rings at one to four fifths of the cut's size; the fifth would fall on its rim. Each
    // moves 0.4 further right, so the rings are not quite concentric.
    for (int i = 1; i <= 4; ++i)
        strokeShape(cr, ellipse(w / 2 + i * 0.4, h * 0.28, w * 0.27 * i / 5.0, h * 0.08 * i / 5.0),
                    rgb(160, 116, 64), 0.9, 0.7);
    line(cr, w / 2, h * 0.28, w * 0.7, h * 0.25, rgb(110, 74, 40), 1.1, 0.8);
    strokeShape(cr, top, shade(bark, 0.4), 2);
    if (mossy) {
        // The moss goes on after the bark has been outlined, and the clip keeps it on the trunk
        // and off the roots. The patches step down to the right.
        Clip clip(cr, body);
        for (int i = 0; i < 4; ++i)
            fillRadial(cr, ellipse(w * (0.3 + i * 0.07), h * (0.5 + i * 0.08), w * 0.14, h * 0.07),
                       w * (0.3 + i * 0.07), h * (0.5 + i * 0.08), w * 0.14, rgb(120, 170, 70), rgb(70, 120, 50),
                       0.9, 0);
    }
}

// A cluster of leafy lobes, each lit on its upper left, with a few berries.
void bushShape(cairo_t* cr, double w, double h, Rgb c, bool berries) {
    contactShadow(cr, w / 2, h - 6, w * 0.46, 5);
    // Centre and radius of the lobes as fractions, painted in this order. The big lower lobe comes
    // first and the upper ones last, so the crown overlaps the base.
    const double pts[][3] = {{0.5, 0.72, 0.3}, {0.28, 0.64, 0.22}, {0.72, 0.64, 0.22}, {0.42, 0.46, 0.22},
                             {0.6, 0.42, 0.2}};
    int k = 0;
    for (auto& p : pts) {
        double x = w * p[0], y = h * p[1], r = w * p[2];
        // Later lobes are lighter, from 0.85 for the first to 1.09 for the fifth, which lifts the
        // top of the bush out of the lower mass. Since k is raised here, the leaf seeds below are
        // 13, 26 and so on up to 65.
        Rgb cc = shade(c, 0.85 + 0.06 * k++);
        Shape s = circle(x, y, r);
        paintBody(cr, s, cc, 0, 1.35, 0.6);
        {
            Clip clip(cr, s);
            Noise n(unsigned(k * 13));
            for (int i = 0; i < 14; ++i) {
                double lx = x + n.range(-r, r), ly = y + n.range(-r, r);
                // The sum of the two offsets splits the lobe along its diagonal. A leaf 5 units
                // left and 2 below the centre gives -3 and is lit, one 2 left and 5 below gives 3
                // and is dark.
                double lit = (lx - x + ly - y) < 0 ? 1.45 : 0.7;
                fillFlat(cr, ellipse(lx, ly, 2.6, 1.4), shade(cc, lit), 0.6);
            }
        }
        formLight(cr, s, x - r, y - r, x + r, y + r);
        strokeShape(cr, s, shade(cc, 0.35), 1.8);
    }
    if (berries)
        for (int i = 0; i < 5; ++i) {
            // The berries cross the bush from 0.3 w to 0.7 w and alternate between two heights,
            // 0.5 h and 0.64 h. They come after the lobes so that no leaf covers them.
            double bx = w * (0.3 + i * 0.1), by = h * (0.5 + (i % 2) * 0.14);
            paintBody(cr, circle(bx, by, 2.6), rgb(210, 40, 44), 0.8);
            fillFlat(cr, circle(bx - 0.8, by - 0.9, 0.8), rgb(255, 230, 230), 0.9);
        }
}

void pineShape(cairo_t* cr, double w, double h, Rgb c) {
    contactShadow(cr, w / 2, h - 6, w * 0.42, 5);
    // The trunk starts at 0.72 h, above the lowest tier's hem at 0.76 h, so the tiers painted
    // later hide its top end.
    Shape trunk = roundRect(w * 0.44, h * 0.72, w * 0.12, h * 0.25, 2);
    paintBody(cr, trunk, rgb(100, 64, 34), 0);
    barkGrain(cr, trunk, w * 0.44, w * 0.56, h * 0.72, h, rgb(100, 64, 34), 9);
    strokeShape(cr, trunk, rgb(50, 30, 14), 1.6);
    for (int i = 0; i < 3; ++i) {
        // Each tier is lower and wider than the last: they span 0.04 to 0.42, 0.24 to 0.59 and
        // 0.44 to 0.76 of the height. They overlap on purpose, since any gap would show bare
        // background between them.
        double top = h * (0.04 + i * 0.2), bot = h * (0.42 + i * 0.17), half = w * (0.26 + i * 0.1);
        // A tier with a saw edge of needle tufts along its hem.
        Shape tier = [=](cairo_t* cc) {
            cairo_new_sub_path(cc);
            cairo_move_to(cc, w / 2, top);
            cairo_line_to(cc, w / 2 + half, bot);
            const int teeth = 6;
            for (int t = 1; t <= teeth; ++t) {
                // Walks the hem from right to left, notching up by 4 units between points. With
                // half = 30 and six teeth the points are 10 apart: the first notch is at +25 and
                // the first point at +20, and the last point lands on -30, the tier's left corner.
                double x = w / 2 + half - 2 * half * t / teeth;
                cairo_line_to(cc, x + half / teeth, bot - 4);
                cairo_line_to(cc, x, bot);
            }
            cairo_close_path(cc);
        };
        Rgb cc = shade(c, 1.0 - i * 0.08);
        paintBody(cr, tier, cc, 0, 1.3, 0.6);
        {
            Clip clip(cr, tier);
            Noise n(unsigned(31 + i));
            for (int k = 0; k < 22; ++k) {
                // Needles are scattered over the tier's full rectangle, and those beside the
                // slanted sides are cut off by the clip. They lean outward from the trunk, bright
                // on the left half and dark on the right.
                double nx = w / 2 + n.range(-half, half), ny = n.range(top + 6, bot);
                line(cr, nx, ny, nx + (nx < w / 2 ? -3 : 3), ny + 3, shade(cc, nx < w / 2 ? 1.5 : 0.6), 1, 0.6);
            }
            // The side away from the light in shade.
            fillFlat(cr, polygon({w / 2, top, w / 2 + half, bot, w / 2 + 2, bot}), rgb(10, 20, 30), 0.22);
        }
        strokeShape(cr, tier, shade(cc, 0.35), 1.8);
    }
}

// The two kinds share everything but the height of the left arm and the flower, which only the
// shorter one carries.
void cactusShape(cairo_t* cr, double w, double h, bool tall) {
    Rgb c = rgb(96, 156, 84);
    contactShadow(cr, w / 2, h - 5, w * 0.42, 4);
    // Paints one finished part. A Shape cannot tell its own extent, so the caller passes the box
    // again as x0, x1, y0, y1 to place the ribs and spines. When a part is moved, change both its
    // shape and its box.
    auto arm = [&](const Shape& s, double x0, double x1, double y0, double y1) {
        paintBody(cr, s, c, 0, 1.35, 0.6);
        {
            Clip clip(cr, s);
            // Ribs running along the stem and a row of spines on each.
            for (double x = x0 + 3; x < x1 - 1; x += 4) {
                line(cr, x, y0, x, y1, shade(c, 0.6), 1, 0.6);
                line(cr, x - 1.2, y0, x - 1.2, y1, shade(c, 1.4), 0.7, 0.5);
                // A spine every 5 units along the rib, pointing up and to the left.
                for (double y = y0 + 3; y < y1; y += 5) line(cr, x, y, x - 1.8, y - 1.6, rgb(250, 240, 200), 0.6, 0.9);
            }
        }
        // The gradient's length follows the part's width, not its height, so a long stem is not
        // lit just at its top.
        formLight(cr, s, x0, y0, x1, y0 + (x1 - x0) * 1.5);
        strokeShape(cr, s, shade(c, 0.3), 2);
    };
    arm(roundRect(w * 0.1, h * (tall ? 0.3 : 0.35), w * 0.18, h * 0.3, w * 0.09), w * 0.1, w * 0.28, h * 0.3, h * 0.65);
    arm(roundRect(w * 0.1, h * 0.55, w * 0.34, w * 0.14, w * 0.07), w * 0.1, w * 0.44, h * 0.55, h * 0.7);
    arm(roundRect(w * 0.72, h * 0.22, w * 0.18, h * 0.28, w * 0.09), w * 0.72, w * 0.9, h * 0.22, h * 0.5);
    arm(roundRect(w * 0.56, h * 0.44, w * 0.34, w * 0.14, w * 0.07), w * 0.56, w * 0.9, h * 0.44, h * 0.6);
    // The main stem comes last. The two elbows reach under it, to 0.44 w and 0.56 w, and it covers
    // their rounded inner ends.
    arm(roundRect(w * 0.38, h * 0.06, w * 0.24, h * 0.9, w * 0.12), w * 0.38, w * 0.62, h * 0.06, h * 0.96);
    if (!tall) {
        paintBody(cr, circle(w / 2, h * 0.07, w * 0.08), rgb(240, 110, 150), 1.5);
        fillFlat(cr, circle(w / 2 - 1, h * 0.06, w * 0.03), rgb(255, 220, 120));
    }
}

void deadTree(cairo_t* cr, double w, double h) {
    Rgb c = rgb(136, 114, 92);
    contactShadow(cr, w / 2, h - 5, w * 0.42, 4);
    struct Branch {
        double x0, y0, x1, y1, width;
    };
    // Ends are fractions of the picture, and widths are plain units. A limb starts at or near the
    // end of another, so moving a joint means changing each row that meets there.
    const Branch bs[] = {{0.5, 1.0, 0.48, 0.2, 7},   {0.48, 0.5, 0.2, 0.3, 4},  {0.2, 0.3, 0.12, 0.12, 2.5},
                         {0.49, 0.38, 0.8, 0.2, 4}, {0.8, 0.2, 0.86, 0.06, 2.5}, {0.48, 0.2, 0.58, 0.04, 2.5}};
    // The passes form the outer loop so that all outlines lie under all bodies. Finishing one limb
    // at a time would draw the dark outline of the next across the joint.
    for (int pass = 0; pass < 3; ++pass)
        for (const Branch& b : bs) {
            // A start at 1.0 stands for the ground and is moved to h - 5, level with the contact
            // shadow.
            double y0 = b.y0 >= 1 ? h - 5 : h * b.y0;
            // Outline, body, then a lit streak on the upper-left side of each limb.
            Rgb cc = pass == 0 ? shade(c, 0.3) : pass == 1 ? c : shade(c, 1.45);
            // For the trunk of width 7 the three passes are 9.4, 7 and 2.1 wide. That leaves a
            // dark rim of 1.2 on each side and a thin streak of light, moved up and left by 1.75.
            double wd = pass == 0 ? b.width + 2.4 : pass == 1 ? b.width : b.width * 0.3;
            double off = pass == 2 ? -b.width * 0.25 : 0;
            line(cr, w * b.x0 + off, y0 + off, w * b.x1 + off, h * b.y1 + off, cc, wd, pass == 2 ? 0.7 : 1);
        }
    // Knots and cracks in the bark.
    line(cr, w * 0.5, h * 0.9, w * 0.49, h * 0.55, shade(c, 0.5), 1, 0.7);
    fillFlat(cr, ellipse(w * 0.485, h * 0.62, 1.8, 2.6), shade(c, 0.4));
}

void bonesShape(cairo_t* cr, double w, double h) {
    contactShadow(cr, w / 2, h - 6, w * 0.46, 5);
    Rgb bone = rgb(238, 228, 200);
    for (int i = 0; i < 3; ++i) {
        double y = h * (0.55 + i * 0.12);
        // Each rib is one curve stroked three times, from wide and dark to narrow and light. The
        // highlight follows the same curve 1 unit higher, so the shade stays on the underside.
        curve(cr, w * 0.16, y, w * 0.4, y - 12, w * 0.6, y - 12, w * 0.84, y, shade(bone, 0.4), 6.5);
        curve(cr, w * 0.16, y, w * 0.4, y - 12, w * 0.6, y - 12, w * 0.84, y, shade(bone, 0.85), 4);
        curve(cr, w * 0.16, y - 1, w * 0.4, y - 13, w * 0.6, y - 13, w * 0.84, y - 1, rgb(255, 252, 240), 1.4,
              0.8);
    }
    symbol(cr, "skull", w * 0.3, h * 0.5, h * 0.5);
}

void ventShape(cairo_t* cr, double w, double h) {
    rockShape(cr, w, h * 0.6 + 0, rgb(62, 54, 52), 47);
    // The wide faint glow lies under the small bright mouth. The smoke comes last, so its lowest
    // puffs partly veil the glow.
    fillRadial(cr, circle(w / 2, h * 0.3, w * 0.3), w / 2, h * 0.3, w * 0.3, rgb(255, 140, 40), rgb(255, 90, 20),
               0.45, 0);
    fillRadial(cr, ellipse(w / 2, h * 0.3, w * 0.1, h * 0.06), w / 2, h * 0.3, w * 0.1, rgb(255, 230, 140),
               rgb(255, 90, 20), 1, 0.8);
    for (int i = 0; i < 5; ++i) {
        // The puffs rise, drift to the right and grow: from 0.5 w, 0.24 h and radius 0.12 w to 0.7
        // w, 0.04 h and radius 0.2 w. Their gradient is centred up and to the left, toward the
        // light.
        double x = w * (0.5 + i * 0.05), y = h * (0.24 - i * 0.05), r = w * (0.12 + i * 0.02);
        fillRadial(cr, circle(x, y, r), x - r * 0.3, y - r * 0.3, r, rgb(150, 140, 140), rgb(90, 84, 84), 0.55,
                   0);
    }
}

void lavaRock(cairo_t* cr, double w, double h) {
    rockShape(cr, w, h, rgb(64, 54, 54), 16);
    // Three cracks that meet at (0.45, 0.6). Only the first spells out std::array, and the list
    // takes its element type from it, so the first entry has to keep the type.
    for (auto [x0, y0, x1, y1] : {std::array<double, 4>{0.3, 0.4, 0.45, 0.6}, {0.45, 0.6, 0.7, 0.55},
                                  {0.45, 0.6, 0.42, 0.8}}) {
        // Heat is built from three strokes on the same line, wide and faint under narrow and
        // bright. In the reverse order the orange would dull the hot core.
        line(cr, w * x0, h * y0, w * x1, h * y1, rgb(255, 90, 20), 7, 0.25);
        line(cr, w * x0, h * y0, w * x1, h * y1, rgb(255, 140, 40), 3.5, 0.6);
        line(cr, w * x0, h * y0, w * x1, h * y1, rgb(255, 230, 130), 1.4);
    }
}

void obsidian(cairo_t* cr, double w, double h) {
    contactShadow(cr, w / 2, h - 5, w * 0.46, 4);
    Rgb c = rgb(52, 42, 68);
    // Left foot, height of the peak and right foot of each shard. The peak's x is chosen by index
    // in the loop below, so reordering the rows breaks the pairing. The tall middle shard is last
    // because it stands in front.
    const double shards[][3] = {{0.15, 0.3, 0.42}, {0.62, 0.4, 0.9}, {0.32, 0.04, 0.72}};
    for (int i = 0; i < 3; ++i) {
        auto& s = shards[i];
        double peakX = i == 2 ? w * 0.52 : i == 0 ? w * 0.3 : w * 0.78;
        Shape sh = polygon({w * s[0], h - 6, peakX, h * s[1], w * s[2], h - 6});
        Rgb cc = shade(c, i == 2 ? 1.2 : 1.0);
        paintBody(cr, sh, cc, 0, 1.5, 0.5);
        // Glassy faces: a bright left face, a mirror streak.
        fillFlat(cr, polygon({w * s[0], h - 6, peakX, h * s[1], peakX - 1, h - 6}), rgb(170, 150, 220), 0.25);
        line(cr, peakX - 2, h * s[1] + 8, peakX - 4, h - 14, rgb(230, 220, 255), 1.2, 0.7);
        strokeShape(cr, sh, rgb(20, 14, 30), 2);
    }
}

void mushrooms(cairo_t* cr, double w, double h) {
    contactShadow(cr, w / 2, h - 6, w * 0.44, 4.5);
    const double m[][3] = {{0.3, 0.75, 0.22}, {0.66, 0.8, 0.17}, {0.5, 0.55, 0.28}};
    for (auto& p : m) {
        double x = w * p[0], y = h * p[1], r = w * p[2];
        // The height is worked out so that a stem ends at h - 6 wherever its cap sits. With h =
        // 80, y = 60 and r = 20 it starts at 56 and is 18 high, ending at 74.
        Shape stem = roundRect(x - r * 0.25, y - r * 0.2, r * 0.5, h - 6 - y + r * 0.2, 3);
        paintBody(cr, stem, rgb(240, 230, 210), 1.5);
        Shape cap = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, x, y, r, M_PI, 2 * M_PI);
            cairo_close_path(c);
        };
        paintBody(cr, cap, rgb(204, 50, 40), 0, 1.4, 0.6);
        // Straddles the cap's flat edge: the upper half darkens its rim and the lower half falls
        // on the stem as shade.
        fillFlat(cr, ellipse(x, y, r * 0.95, r * 0.16), rgb(120, 30, 24), 0.6);  // the gills' shade
        fillFlat(cr, circle(x - r * 0.4, y - r * 0.45, r * 0.15), rgb(255, 255, 250));
        fillFlat(cr, circle(x + r * 0.3, y - r * 0.6, r * 0.12), rgb(255, 255, 250));
        fillFlat(cr, circle(x + r * 0.55, y - r * 0.25, r * 0.09), rgb(255, 255, 250));
        gloss(cr, cap, x - r, y - r, x, y, 0.4);
        strokeShape(cr, cap, rgb(90, 20, 16), 2);
    }
}

// Hardy grass: olive blades with straw tips, dark at the root and lit on the left.
void grassTuft(cairo_t* cr, double x, double y, double s, unsigned seed) {
    Noise n(seed);
    Rgb root = rgb(86, 98, 50), tip = rgb(206, 186, 116);
    for (int i = -3; i <= 3; ++i) {
        // The middle blade is 0.95 of s high and the outermost 0.59. Lean is drawn once per blade,
        // outside the pass loop, so that the dark outline and the coloured blade follow the same
        // curve.
        double lean = i * s * 0.14 + n.range(-2, 2), top = y - s * (0.95 - std::abs(i) * 0.12);
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_move_to(cr, x + i * s * 0.06, y);
            cairo_curve_to(cr, x + i * s * 0.08, y - s * 0.4, x + lean * 0.7, y - s * 0.7, x + lean, top);
            // Both ends of the gradient share one x, so the colour changes with height alone, from
            // root at y to tip at top.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, top);
            Rgb a = pass ? root : shade(root, 0.4), b = pass ? (i < 0 ? shade(tip, 1.15) : tip) : shade(root, 0.5);
            cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
            cairo_set_source(cr, g);
            // The lower limits keep small tufts visible and leave the dark pass wider than the
            // coloured one, so the outline never disappears.
            cairo_set_line_width(cr, pass ? std::max(1.0, s * 0.07) : std::max(1.8, s * 0.12));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            cairo_pattern_destroy(g);
        }
    }
}

// A low evergreen sprig: dark blue-green needles fanned out, pale sunlit tips.
void sprigShape(cairo_t* cr, double w, double h) {
    Rgb c = rgb(44, 92, 70);
    for (int i = -2; i <= 2; ++i) {
        // Five stems fan out from one foot. The middle tip is at 0.1 h and the outer ones at 0.4
        // h.
        double tx = w / 2 + i * w * 0.18, ty = h * (0.1 + std::abs(i) * 0.15);
        curve(cr, w / 2, h - 6, w / 2 + i * w * 0.05, h * 0.6, tx, ty + h * 0.2, tx, ty, rgb(60, 40, 24), 3.4);
        for (int k = 1; k <= 6; ++k) {
            // Dividing by 6.5 instead of 6 stops the last needles at about 0.92 of the way,
            // leaving room for the pale tip. Needles shorten from about 5.6 units near the foot to
            // 3.5 near the top.
            double t = k / 6.5, px = w / 2 + (tx - w / 2) * t, py = h - 6 + (ty - (h - 6)) * t;
            double len = 5.5 * (1.1 - t * 0.5);
            for (int side = -1; side <= 1; side += 2) {
                line(cr, px, py, px + side * len, py - len * 0.5, shade(c, 0.45), 3);
                line(cr, px, py, px + side * len, py - len * 0.5, shade(c, side < 0 ? 1.3 : 0.9), 1.6);
            }
        }
        fillFlat(cr, circle(tx, ty, 2.4), rgb(150, 190, 160));
        fillFlat(cr, circle(tx - 0.6, ty - 0.6, 1.2), rgb(235, 245, 240), 0.9);
    }
}

void deadShrub(cairo_t* cr, double w, double h) {
    contactShadow(cr, w / 2, h - 6, w * 0.32, 3.5);
    // All dark strokes come before the light ones, so the twigs merge at their shared foot without
    // outlines crossing it. The tips spread 30 units to each side whatever the width of the
    // picture.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = -3; i <= 3; ++i)
            curve(cr, w / 2, h - 6, w / 2 + i * 4, h * 0.6, w / 2 + i * 8, h * 0.4, w / 2 + i * 10,
                  h * (0.15 + std::abs(i) * 0.08), pass ? rgb(132, 98, 70) : rgb(60, 40, 28), pass ? 1.8 : 3.2);
}

}  // namespace

// Matches the key exactly and paints the piece standing in a box of w by h. The fixed seeds give
// each kind of rock its own outline. An unknown key paints nothing and returns false, so the
// caller can tell that no picture was made.
bool decorPicture(cairo_t* cr, std::string_view key, double w, double h) {
    if (key == "boulder")
        rockShape(cr, w, h, rgb(150, 146, 140), 1, rgb(140, 150, 110));
    else if (key == "stones")
        pebbles(cr, w, h, rgb(160, 156, 150));
    else if (key == "stump")
        stumpShape(cr, w, h, false);
    else if (key == "oldstump")
        stumpShape(cr, w, h, true);
    else if (key == "bush")
        bushShape(cr, w, h, rgb(70, 130, 56), true);
    else if (key == "deadtree")
        deadTree(cr, w, h);
    else if (key == "rock")
        rockShape(cr, w, h, rgb(122, 108, 96), 12);
    else if (key == "bones")
        bonesShape(cr, w, h);
    else if (key == "lavarock")
        lavaRock(cr, w, h);
    else if (key == "obsidian")
        obsidian(cr, w, h);
    else if (key == "grass") {
        contactShadow(cr, w / 2, h - 6, w * 0.4, 3.5);
        // Three tufts at 0.3, 0.5 and 0.7 of the width with the seeds 3, 4 and 5, so their blades
        // are seeded apart. The middle one stands 4 units higher, which makes it look further
        // back.
        for (int i = 0; i < 3; ++i) grassTuft(cr, w * (0.3 + i * 0.2), h - 6 - (i % 2) * 4, h * 0.8, unsigned(i + 3));
    } else if (key == "pebbles")
        pebbles(cr, w, h, rgb(170, 166, 160));
    else if (key == "fern") {
        // The shadow is painted here because sprigShape, unlike most of the other painters, does
        // not cast one.
        contactShadow(cr, w / 2, h - 6, w * 0.38, 3.5);
        sprigShape(cr, w, h);
    } else if (key == "mushrooms")
        mushrooms(cr, w, h);
    else if (key == "shrub")
        bushShape(cr, w, h, rgb(50, 100, 50), false);
    else if (key == "pine")
        pineShape(cr, w, h, rgb(40, 100, 56));
    else if (key == "cactus")
        cactusShape(cr, w, h, false);
    else if (key == "tallcactus")
        cactusShape(cr, w, h, true);
    else if (key == "ashrock")
        rockShape(cr, w, h, rgb(84, 76, 74), 46);
    else if (key == "vent")
        ventShape(cr, w, h);
    else if (key == "deadshrub")
        deadShrub(cr, w, h);
    else
        return false;
    return true;
}

}  // namespace ch::art
