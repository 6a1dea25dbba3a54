// The world: six battlefields, the menu and screen backdrops, the two campaign maps, the
// obstacles that stand on the fields, and the spell pictures and effects.
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/Painters.h"

namespace ch::art {
namespace {

// Paints battlefields, backdrops, maps and icons onto a cairo context out of simple shapes,
// gradients and seeded noise. paintWorld, at the end, picks a painter by kind, and that painter
// lays its layers from back to front, so the order of the calls is the order of overlap. The
// terrain number picks a palette in look(), while a spell key picks a colour and an emblem that
// the icon and the effect share. Random placement comes from Noise objects seeded here, and
// several steps often share one, so an added or removed draw moves whatever the same object places
// later. Some layers use cairo_paint, which ignores w and h and is bounded by the surface or the
// current clip.
struct TerrainLook {
    // look() fills these by position, so their order has to match the braces there. The sky pair
    // also tints the haze at the horizon, far colours two ridges, and the three ground tones serve
    // the base, the patches and the grain. accent is read for the fallen leaves of terrain 2
    // alone.
    Rgb skyTop, skyLow, far, ground, groundDark, groundLight, accent;
};

// Terrains 2 to 6 have a palette of their own; 1 and every other number fall through to the meadow
// colours. That tolerance ends here, since paintTerrain also uses the number to index its scenery
// table.
TerrainLook look(int t) {
    switch (t) {
        case 2:
            return {rgb(120, 160, 190), rgb(200, 214, 200), rgb(34, 66, 40),  rgb(92, 116, 54),
                    rgb(62, 82, 38),    rgb(130, 150, 70),  rgb(170, 110, 50)};
        case 3:
            return {rgb(130, 180, 220), rgb(250, 230, 190), rgb(214, 170, 110), rgb(222, 190, 128),
                    rgb(190, 150, 92),  rgb(240, 214, 160), rgb(170, 120, 70)};
        case 4:
            return {rgb(150, 170, 200), rgb(224, 230, 240), rgb(170, 184, 210), rgb(212, 220, 234),
                    rgb(180, 194, 220), rgb(250, 252, 255), rgb(120, 140, 170)};
        case 5:
            return {rgb(110, 128, 118), rgb(180, 190, 168), rgb(60, 76, 60),  rgb(86, 98, 58),
                    rgb(58, 70, 42),    rgb(110, 120, 72),  rgb(60, 110, 100)};
        case 6:
            return {rgb(60, 24, 22), rgb(170, 70, 40), rgb(50, 34, 34),  rgb(74, 64, 62),
                    rgb(46, 38, 38), rgb(100, 88, 82), rgb(255, 110, 30)};
        default:
            return {rgb(110, 170, 230), rgb(220, 236, 244), rgb(100, 150, 110), rgb(112, 160, 66),
                    rgb(82, 128, 48),   rgb(150, 190, 84),  rgb(240, 220, 90)};
    }
}

// A soft ellipse: a unit circle is stretched by the scale, so the round gradient stretches with
// it, from opacity a in the middle to nothing at the rim. Both radii must be non-zero, because
// cairo_scale with a zero factor puts the context into an error state.
void blob(cairo_t* cr, double x, double y, double rx, double ry, Rgb c, double a) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    fillRadial(cr, circle(0, 0, 1), 0, 0, 1, c, c, a, 0);
    cairo_restore(cr);
}

// A far horizon silhouette made of bumps.
void ridge(cairo_t* cr, double w, double y, double amp, double period, Rgb c, double alpha, unsigned seed,
           bool peaks) {
    Noise n(seed);
    cairo_new_path(cr);
    // The outline starts and ends four amplitudes below y, well under the wave, which stays within
    // 0.8 of an amplitude of it. The extra 8 on the loop's limit carries the crest past the right
    // edge even when w is not a multiple of the step.
    cairo_move_to(cr, 0, y + amp * 4);
    double ph = n.range(0, 6);
    for (double x = 0; x <= w + 8; x += 8) {
        double v = std::sin(x / period + ph) * 0.5 + std::sin(x / (period * 0.37) + ph * 2) * 0.3;
        // Replaces the gentle sum of two sines. With the absolute sine between 0 and 1, v runs
        // from -0.4 in the notches to 1.0 on the crests, so the bumps stand mostly above y.
        if (peaks) v = std::fabs(std::sin(x / period + ph)) * 1.4 - 0.4;
        cairo_line_to(cr, x, y - v * amp);
    }
    cairo_line_to(cr, w, y + amp * 4);
    cairo_close_path(cr);
    setRgb(cr, c, alpha);
    cairo_fill(cr);
}

// Trees overlap into a closed wall: the step is at most 0.6 of size, while the lower tier is at
// least 2 x 0.45 x 1.15 = 1.035 of size wide. Starting one size before the left edge and ending
// one past the right lets the edges cut through trees. size must be above zero, because the loop
// advances by a fraction of it.
void treeLine(cairo_t* cr, double w, double y, double size, Rgb c, unsigned seed) {
    Noise n(seed);
    for (double x = -size; x < w + size; x += size * n.range(0.35, 0.6)) {
        double hh = size * n.range(0.8, 1.5), ww = size * n.range(0.45, 0.6);
        Rgb cc = shade(c, n.range(0.85, 1.15));
        fillFlat(cr, polygon({x, y - hh, x + ww, y + size * 0.1, x - ww, y + size * 0.1}), cc);
        fillFlat(cr,
                 polygon({x, y - hh * 0.7, x + ww * 1.15, y + size * 0.35, x - ww * 1.15, y + size * 0.35}),
                 cc);
    }
}

// Clear out to 0.35 of the shorter side, then darker towards a radius of 0.62 of the diagonal,
// which lies beyond the corners, so a is never quite reached. At 1920 x 1080 the radii are 378 and
// about 1366; a top corner is about 1129 from the centre and gets roughly 0.76 of a. The paint
// covers the whole clip, so a painter calls this near its end.
void vignette(cairo_t* cr, double w, double h, double a) {
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.55, std::min(w, h) * 0.35, w / 2, h * 0.55,
                                                     std::hypot(w, h) * 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.02, 0, a);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Five blades fan out from almost one root: the roots spread by 0.12 s per blade and the tips by
// 0.4 s. The middle blade is 0.9 s high and the outer two 0.6 s. The stroke never gets thinner
// than 1, so small tufts stay visible.
void grassTuft(cairo_t* cr, double x, double y, double s, Rgb c) {
    for (int i = -2; i <= 2; ++i)
        curve(cr, x + i * s * 0.12, y, x + i * s * 0.15, y - s * 0.4, x + i * s * 0.3, y - s * 0.7,
              x + i * s * 0.4, y - s * (0.9 - std::abs(i) * 0.15), c, std::max(1.0, s * 0.08));
}

// Snow lying on the scenery of the snowfield: on each tier of a pine, on top of a rock.
void snowCap(cairo_t* cr, std::string_view kind, double w, double h) {
    Rgb snow = rgb(250, 252, 255), blue = rgb(170, 190, 225);
    // The caller has just drawn the same kind at the same size in the same translated space, and
    // this adds snow over it. Kinds other than these two, such as the stones of the snowfield,
    // stay bare.
    if (kind == "pine") {
        for (int i = 0; i < 3; ++i) {
            double top = h * (0.04 + i * 0.2), bot = h * (0.42 + i * 0.17), half = w * (0.26 + i * 0.1);
            // The cap's outer corners sit 60% down the tier and 60% out, so they lie on the slope
            // from the tier's top to its lower corner. For the first tier at h = 100, top is 4,
            // bot is 42 and y is 26.8.
            double y = top + (bot - top) * 0.6, hw = half * 0.6;
            Shape cap = polygon({w / 2, top - 1, w / 2 + hw, y, w / 2 + hw * 0.5, y - 3, w / 2, y + 2,
                                 w / 2 - hw * 0.6, y - 2, w / 2 - hw, y});
            fillFlat(cr, cap, snow, 0.95);
            fillFlat(cr, polygon({w / 2, top - 1, w / 2 + hw, y, w / 2 + hw * 0.5, y - 3, w / 2 + 1, y}),
                     blue, 0.6);
        }
    } else if (kind == "boulder") {
        Shape cap = ellipse(w * 0.45, h * 0.42, w * 0.28, h * 0.08);
        fillFlat(cr, cap, snow, 0.9);
        fillFlat(cr, ellipse(w * 0.52, h * 0.45, w * 0.18, h * 0.04), blue, 0.45);
    }
}

}  // namespace

// Works from the sky forward to the scenery and finishes with light and vignette over everything.
// Without the sky the horizon and gy are both 0, the ground fills the picture, and the ridges,
// haze and side scenery are left out. With the sky, t must be 1 to 6, because the scenery table
// has a row for those numbers and no others.
void paintTerrain(cairo_t* cr, int t, double w, double h, bool withSky) {
    TerrainLook L = look(t);
    double horizon = withSky ? h * 0.2 : 0;
    // Sky.
    fillVertical(cr, roundRect(0, 0, w, horizon + 4, 0), L.skyTop, L.skyLow, 0, horizon);
    // Offsets from this one number keep the parts independent: terrain 3 gives 3007 for the
    // ground, 3008 and 3009 for the ridges, 3012 for the dunes and 3016 for the scenery. The sky
    // block takes nothing from n, so a change there leaves the ground's random sequence as it was.
    unsigned seed = unsigned(t * 1000 + 7);
    Noise n(seed);
    if (withSky) {
        if (t == 6) {  // a smoking volcano on the horizon
            fillFlat(cr,
                     polygon({w * 0.62, horizon, w * 0.72, horizon * 0.35, w * 0.76, horizon * 0.35, w * 0.88,
                              horizon}),
                     rgb(40, 26, 26));
            // The glow goes down first and eight smoke puffs follow over it, drifting right and up
            // from 0.74 to 0.88 of the width. The ridges painted next cover the foot of the cone.
            blob(cr, w * 0.74, horizon * 0.3, w * 0.05, horizon * 0.15, rgb(255, 120, 40), 0.8);
            for (int i = 0; i < 8; ++i)
                blob(cr, w * (0.74 + i * 0.02), horizon * (0.25 - i * 0.03), w * 0.05, horizon * 0.12,
                     rgb(70, 50, 50), 0.5);
        }
        bool peaks = t == 4 || t == 6;
        ridge(cr, w, horizon * 0.8, h * 0.03, w * 0.08, shade(L.far, 1.2), 0.6, seed + 1, peaks);
        // Snow on the ridge just drawn: seed, height, period and the peaks flag are the same, so
        // the outline is identical and the half-opaque white falls exactly on it. A change to the
        // line above must be repeated here.
        if (t == 4) ridge(cr, w, horizon * 0.8, h * 0.03, w * 0.08, rgb(250, 252, 255), 0.5, seed + 1, true);
        ridge(cr, w, horizon * 0.95, h * 0.02, w * 0.05, L.far, 0.9, seed + 2, false);
        if (t == 2) treeLine(cr, w, horizon + h * 0.02, h * 0.09, rgb(30, 60, 36), seed + 3);
        if (t == 1) treeLine(cr, w, horizon + h * 0.005, h * 0.03, rgb(60, 110, 70), seed + 3);
        if (t == 5) treeLine(cr, w, horizon + h * 0.01, h * 0.05, rgb(50, 66, 52), seed + 3);
    }
    // Ground: a gradient from the horizon down, lighter in the middle where the field lies.
    double gy = withSky ? horizon + (t == 2 ? h * 0.02 : 0) : 0;
    fillVertical(cr, roundRect(0, gy, w, h - gy, 0), shade(L.ground, 0.9), shade(L.ground, 0.8), gy, h);
    blob(cr, w / 2, h * 0.58, w * 0.55, h * 0.42, L.groundLight, 0.35);
    // Soft patches.
    for (int i = 0; i < 160; ++i) {
        // Patches, grain and the details of each terrain all draw from n in turn, so changing the
        // 160 patches or the 5000 grains also moves the tufts, pools or cracks further down.
        double x = n.range(0, w), y = n.range(gy, h), r = n.range(0.02, 0.09) * w;
        blob(cr, x, y, r, r * 0.4, n.next() < 0.5 ? L.groundDark : L.groundLight, n.range(0.18, 0.4));
    }
    // Sizes below are given for a picture 1920 wide: at a width of 960, s is 0.5 and a 20-unit
    // tuft becomes 10. The counts are not scaled, so a small picture holds just as many marks,
    // only smaller.
    double s = w / 1920.0;
    // Grain of the ground itself: grit, snow crust, ash, soil.
    for (int i = 0; i < 5000; ++i)
        fillFlat(cr, circle(n.range(0, w), n.range(gy, h), n.range(0.8, 1.8) * s),
                 n.next() < 0.5 ? L.groundDark : L.groundLight, 0.16);
    if (t == 3 || t == 4) {
        // Long dunes or drifts: a lit crest facing the upper left, shade on the far side.
        Noise d(seed + 5);
        // These shapes take their numbers from d, not n, so this block, which runs for two
        // terrains, has no effect on the random sequence that the switch below goes on with.
        for (int i = 0; i < 9; ++i) {
            double y = gy + h * (0.08 + i * 0.11) + d.range(-20, 20) * s, x = d.range(-0.2, 0.6) * w;
            double len = d.range(0.3, 0.6) * w, amp = d.range(26, 44) * s;
            // A lens between two curves that share their ends: the upper one is pulled up by amp,
            // the lower one down by 0.6 of it. It opens its own subpath and closes it, so the fill
            // has no edge leading in from elsewhere.
            Shape shadeBand = [=](cairo_t* c) {
                cairo_new_sub_path(c);
                cairo_move_to(c, x, y);
                cairo_curve_to(c, x + len * 0.3, y - amp, x + len * 0.7, y - amp, x + len, y);
                cairo_curve_to(c, x + len * 0.7, y + amp * 0.6, x + len * 0.3, y + amp * 0.6, x, y);
                cairo_close_path(c);
            };
            fillFlat(cr, shadeBand, t == 4 ? rgb(150, 170, 214) : rgb(170, 120, 70), 0.22);
            // Uses the same four points as the upper edge of the lens, so the highlight runs
            // exactly along the crest. Moving one without the other would part them.
            curve(cr, x, y, x + len * 0.3, y - amp, x + len * 0.7, y - amp, x + len, y,
                  t == 4 ? rgb(255, 255, 255) : rgb(250, 226, 176), 3 * s, 0.4);
        }
    }
    switch (t) {
        case 1:  // meadow: tufts and a few flowers
            for (int i = 0; i < 220; ++i) {
                double x = n.range(0, w), y = n.range(gy + 10 * s, h);
                grassTuft(cr, x, y, n.range(10, 20) * s, shade(L.groundDark, n.range(0.8, 1.1)));
                // The flower is set 5 to the right of the root and 10 up, in scaled units, which
                // puts it among the blades. The test draws from n even when no flower follows.
                if (n.next() < 0.25)
                    fillFlat(cr, circle(x + 5 * s, y - 10 * s, 2.5 * s),
                             n.next() < 0.5 ? rgb(250, 240, 120) : rgb(250, 250, 250));
            }
            break;
        case 2:  // forest edge: leaves and roots, darker shade from the trees
            fillVertical(cr, roundRect(0, gy, w, h * 0.15, 0), rgb(20, 40, 20), L.ground, gy, gy + h * 0.15,
                         0.5);
            for (int i = 0; i < 260; ++i) {
                double x = n.range(0, w), y = n.range(gy, h);
                Rgb c = n.next() < 0.5 ? L.accent : rgb(190, 150, 60);
                cairo_save(cr);
                // Moving to the spot before turning makes the leaf spin about its own middle. The
                // other way round, the turn would swing it around the corner of the picture.
                cairo_translate(cr, x, y);
                cairo_rotate(cr, n.range(0, 6.28));
                fillFlat(cr, ellipse(0, 0, 6 * s, 3 * s), c, 0.7);
                cairo_restore(cr);
            }
            break;
        case 3:  // desert: wind ripples
            for (int i = 0; i < 90; ++i) {
                double x = n.range(-100, w), y = n.range(gy, h), len = n.range(120, 320) * s;
                // Each ripple is a dark line with a thinner light one 3 units above it, which
                // reads as a small raised edge. Both use the same x and bend, so they run
                // parallel.
                curve(cr, x, y, x + len * 0.3, y - 8 * s, x + len * 0.7, y + 8 * s, x + len, y, L.groundDark,
                      2.5 * s, 0.35);
                curve(cr, x, y - 3 * s, x + len * 0.3, y - 11 * s, x + len * 0.7, y + 5 * s, x + len,
                      y - 3 * s, L.groundLight, 1.5 * s, 0.5);
            }
            break;
        case 4:  // snow: blue shadows and sparkles
            for (int i = 0; i < 60; ++i)
                blob(cr, n.range(0, w), n.range(gy, h), n.range(60, 200) * s, n.range(15, 40) * s,
                     rgb(160, 180, 220), 0.25);
            for (int i = 0; i < 300; ++i)
                fillFlat(cr, circle(n.range(0, w), n.range(gy, h), 1.5 * s), rgb(255, 255, 255), 0.8);
            break;
        case 5:  // swamp: pools at the edges, reeds and mist
            for (int i = 0; i < 14; ++i) {
                // Pool centres are drawn from the outer 18% on the left or right, which leaves the
                // middle, where the field lies, free of them.
                double x = n.next() < 0.5 ? n.range(0, w * 0.18) : n.range(w * 0.82, w),
                       y = n.range(gy + h * 0.1, h);
                double r = n.range(60, 150) * s;
                fillRadial(cr, ellipse(x, y, r, r * 0.35), x, y, r, rgb(70, 110, 100), rgb(40, 70, 60), 0.9,
                           0.8);
                strokeShape(cr, ellipse(x, y, r, r * 0.35), rgb(40, 50, 30), 3 * s, 0.6);
                for (int k = 0; k < 6; ++k) {
                    double rx = x + n.range(-r, r);
                    // Reeds root 0.2 r above the pool's centre, inside its upper half, since the
                    // ellipse is 0.35 r high there. They rise 30 to 60 units and lean by at most
                    // 4.
                    line(cr, rx, y - r * 0.2, rx + n.range(-4, 4) * s, y - r * 0.2 - n.range(30, 60) * s,
                         rgb(70, 80, 40), 3 * s);
                }
            }
            for (int i = 0; i < 12; ++i)
                blob(cr, n.range(0, w), n.range(gy, h), n.range(200, 400) * s, n.range(30, 60) * s,
                     rgb(220, 230, 220), 0.12);
            break;
        case 6:                           // volcanic: cracks glowing near the edges, ash
            for (int i = 0; i < 50; ++i)  // darker basalt slabs
                blob(cr, n.range(0, w), n.range(gy, h), n.range(60, 140) * s, n.range(20, 40) * s,
                     rgb(34, 28, 28), 0.35);
            for (int i = 0; i < 26; ++i) {  // jagged glowing cracks, kept off the middle of the field
                double x = n.range(0, w), y = n.range(gy, h);
                // The box left free is centred where the ground is lightest. At 1920 x 1080 it
                // spans about 422 to 1498 across and 346 to 907 down. The test looks at the
                // starting point, and from there a crack can still run up to 6 x 30 = 180 units
                // sideways.
                if (std::fabs(x - w / 2) < w * 0.28 && std::fabs(y - h * 0.58) < h * 0.26) continue;
                double a = n.range(0, 6.28);
                std::vector<std::pair<double, double>> pts{{x, y}};
                for (int k = 0; k < 6; ++k) {
                    // The heading changes by up to 0.9 radians per step, so the line wanders
                    // without doubling straight back. Vertical steps are half the horizontal ones,
                    // which flattens the cracks onto the ground.
                    a += n.range(-0.9, 0.9);
                    x += std::cos(a) * n.range(14, 30) * s;
                    y += std::sin(a) * n.range(7, 15) * s;
                    pts.push_back({x, y});
                }
                // The same points are stroked three times, from wide and faint to thin and almost
                // white, so the crack seems to glow. cairo_stroke clears the path, so it is built
                // anew for each pass; the first cairo_line_to on an empty path acts as a move.
                for (int pass = 0; pass < 3; ++pass) {
                    cairo_new_path(cr);
                    for (auto [px, py] : pts) cairo_line_to(cr, px, py);
                    Rgb c = pass == 0 ? rgb(255, 90, 20) : pass == 1 ? rgb(255, 150, 40) : rgb(255, 230, 140);
                    setRgb(cr, c, pass == 0 ? 0.18 : pass == 1 ? 0.5 : 0.95);
                    cairo_set_line_width(cr, (pass == 0 ? 14 : pass == 1 ? 6 : 2) * s);
                    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_stroke(cr);
                }
            }
            // Ash is spread from the very top instead of from gy, so it also hangs in front of the
            // sky.
            for (int i = 0; i < 200; ++i)
                fillFlat(cr, circle(n.range(0, w), n.range(0, h), 1.6 * s), rgb(200, 190, 180), 0.4);
            break;
    }
    // Haze where the ground meets the sky.
    if (withSky)
        fillVertical(cr, roundRect(0, gy, w, h * 0.1, 0), L.skyLow, L.ground, gy, gy + h * 0.1, 0.45);
    // Light from the top left.
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, w * 0.7, h);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 0.95, 0.8, t == 6 ? 0.05 : 0.16);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 0.95, 0.8, 0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    // Scenery along the two sides, outside the field, in the terrain's own kind.
    if (withSky) {
        // One row per terrain, picked by t - 1, and four kinds in each. The names go to
        // decorPicture and are compared again below and in snowCap, so a renamed kind has to
        // change in all these places.
        static const char* kinds[6][4] = {
            {"bush", "boulder", "grass", "bush"},          {"pine", "oldstump", "pine", "mushrooms"},
            {"tallcactus", "rock", "cactus", "bones"},     {"pine", "boulder", "pine", "stones"},
            {"deadtree", "fern", "deadtree", "mushrooms"}, {"obsidian", "lavarock", "vent", "ashrock"}};
        Noise d(seed + 9);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 5; ++i) {
                // Rows go from 0.3 to 0.94 of the height, and later ones are drawn over earlier
                // ones, so the lowest stand in front. Their x stays within 2% to 12% of the width
                // from either edge, which keeps them beside the field.
                double y = h * (0.3 + i * 0.16) + d.range(-20, 20) * s;
                double x = side ? w - d.range(0.02, 0.12) * w : d.range(0.02, 0.12) * w;
                // Adding side shifts the right edge one kind along, so the two sides do not mirror
                // each other. The fifth item wraps round: on the left, i = 4 takes the first kind
                // again.
                std::string_view kind = kinds[t - 1][(i + side) % 4];
                bool tall =
                    kind == "pine" || kind == "deadtree" || kind == "tallcactus" || kind == "obsidian";
                // Things grow as they come nearer, from 0.7 of the drawn size in the first row to
                // full size in the last. At s = 1 a pine is 77 to 119 in the first row and 110 to
                // 170 in the last; low kinds get 0.6 of that.
                double sz = d.range(110, 170) * s * (0.7 + 0.3 * i / 4.0) * (tall ? 1.0 : 0.6);
                cairo_save(cr);
                // Places the middle of the picture's lower edge on (x, y), so y is where the thing
                // touches the ground whatever its size. snowCap has to run before the restore to
                // share this position.
                cairo_translate(cr, x - sz / 2, y - sz);
                decorPicture(cr, kind, sz, sz);
                if (t == 4) snowCap(cr, kind, sz, sz);
                cairo_restore(cr);
            }
    }
    vignette(cr, w, h, 0.45);
}

namespace {

// A band of hills whose crest catches the low sun from the left.
void litRidge(cairo_t* cr, double w, double y, double amp, double period, Rgb top, Rgb bottom, double depth,
              unsigned seed) {
    Noise n(seed);
    const double ph = n.range(0, 6);
    // One function gives the height for both the filled band and the lit line, so the light cannot
    // drift off the crest. The height stays within 0.8 of amp either side of y.
    auto crest = [&](double x) {
        return y - (std::sin(x / period + ph) * 0.5 + std::sin(x / (period * 0.37) + ph * 2) * 0.3) * amp;
    };
    Shape band = [&](cairo_t* c) {
        cairo_move_to(c, -8, y + depth);
        for (double x = -8; x <= w + 8; x += 6) cairo_line_to(c, x, crest(x));
        cairo_line_to(c, w + 8, y + depth);
        cairo_close_path(c);
    };
    fillVertical(cr, band, top, bottom, y - amp, y + depth);
    cairo_save(cr);
    cairo_new_path(cr);
    // Sits 1.5 below the crest to keep most of the stroke on the hill. It starts 8 before the left
    // edge and ends beyond the right one, so the ends of the stroke are out of sight. Its opacity
    // falls from 0.55 on the left to 0.05 on the right.
    for (double x = -8; x <= w + 8; x += 6) cairo_line_to(cr, x, crest(x) + 1.5);
    setLinear(cr, 0, 0, w, 0,
              {{0, {1, 0.86, 0.6}, 0.55}, {0.6, {1, 0.8, 0.6}, 0.18}, {1, {1, 0.8, 0.6}, 0.05}});
    cairo_set_line_width(cr, std::max(2.0, amp * 0.12));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A far peak: the face turned to the sun pale and warm, the other in cool shade.
void farPeak(cairo_t* cr, double x, double base, double ht, double half, Rgb lit, Rgb dark, bool snow) {
    // Both faces share the line from the summit to a point 0.1 of half right of the middle, so
    // they meet without a gap and the sunlit face is the slightly wider one.
    fillFlat(cr, polygon({x - half, base, x, base - ht, x + half * 0.1, base}), lit);
    fillFlat(cr, polygon({x, base - ht, x + half, base, x + half * 0.1, base}), dark);
    if (snow)
        fillFlat(cr,
                 polygon({x - half * 0.22, base - ht * 0.78, x, base - ht, x + half * 0.24, base - ht * 0.76,
                          x + half * 0.05, base - ht * 0.82, x - half * 0.08, base - ht * 0.74}),
                 rgb(255, 236, 220), 0.8);
}

// Draws `body` clipped to a shape in a group of its own, puts a grain on what it drew and paints
// the group.
template <class Body>
void textured(cairo_t* cr, const Shape& s, double x, double y, double w, double h, double cell, double amount,
              unsigned seed, Body&& body) {
    // The group gives the grain a layer that holds nothing but what body painted. body may use
    // cairo_paint freely, since the clip holds it inside the shape, but it must leave its saves
    // and restores balanced, or the restore here would undo the wrong state and the clip would
    // stay.
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    s(cr);
    cairo_clip(cr);
    body();
    cairo_restore(cr);
    surfaceGrain(cr, x, y, w, h, cell, amount, seed);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Cloth inside a banner: folds running down it, light from the left, a fine weave.
void clothFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, Rgb base, unsigned seed) {
    textured(cr, s, x, y, w, h, 1.5, 0.07, seed, [&] {
        // The stops alternate light and dark across the width to suggest upright folds, while the
        // overall trend darkens to the right. The shading below is laid over this one within the
        // same clip.
        setLinear(cr, x, 0, x + w, 0,
                  {{0, shade(base, 1.2)},
                   {0.16, shade(base, 1.45)},
                   {0.34, shade(base, 0.9)},
                   {0.52, shade(base, 1.2)},
                   {0.7, shade(base, 0.72)},
                   {0.86, shade(base, 0.95)},
                   {1, shade(base, 0.55)}});
        cairo_paint(cr);
        // The top sags under the pole; the lower cloth sinks into its own shade.
        setLinear(cr, 0, y, 0, y + h, {{0, {}, 0.25}, {0.08, {}, 0}, {0.7, {}, 0.05}, {1, {}, 0.35}});
        cairo_paint(cr);
    });
}

// Stone: coursed blocks with a tone of their own, lit from the left like a round tower when
// `round`, with a fine grain.
void stoneFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, Rgb base, double course,
               bool round, unsigned seed) {
    textured(cr, s, x, y, w, h, 1.6, 0.09, seed + 3, [&] {
        // A round tower has its middle tone at 0.3 of the width, so more than half of it turns
        // away from the light. A flat wall has that stop at the centre and falls off evenly.
        setLinear(cr, x, 0, x + w, 0,
                  {{0, shade(base, 1.3)},
                   {round ? 0.3 : 0.5, shade(base, round ? 1.05 : 1.0)},
                   {1, shade(base, 0.62)}});
        cairo_paint(cr);
        Noise n(seed);
        int row = 0;
        for (double yy = y; yy < y + h; yy += course, ++row) {
            // Odd rows start half a block to the left, so the upright joints do not line up from
            // row to row. With a course of 10, blocks are 18 wide and odd rows begin 9 before x;
            // the clip cuts the overhang. course must be above zero for both loops to end.
            double bw = course * 1.8, off = (row % 2) * bw * 0.5;
            for (double xx = x - off; xx < x + w; xx += bw) {
                // One number decides both things: its sign picks a dark or a cream tint and its
                // size the strength, at most 0.08, so blocks differ a little without losing the
                // base colour.
                double t = n.range(-1, 1);
                fillFlat(cr, roundRect(xx, yy, bw, course, 0), t < 0 ? rgb(0, 0, 0) : rgb(255, 240, 220),
                         std::fabs(t) * 0.08);
                line(cr, xx, yy, xx, yy + course, rgb(20, 14, 24), std::max(0.6, course * 0.08), 0.35);
            }
            line(cr, x, yy, x + w, yy, rgb(20, 14, 24), std::max(0.6, course * 0.09), 0.4);
            line(cr, x, yy + std::max(0.8, course * 0.1), x + w, yy + std::max(0.8, course * 0.1),
                 rgb(255, 230, 200), std::max(0.5, course * 0.05), 0.12);
        }
    });
}

// Every layer covers part of the one before it: sky, sun, clouds, mountains, hills, castle, haze,
// banners, meadow. Clouds, mountains and grass share one Noise object, so an extra draw for a
// cloud also reshapes the mountains and moves the grass. The ridges and the stonework have seeds
// of their own.
void menuBackdrop(cairo_t* cr, double w, double h) {
    const double horizon = h * 0.62;
    // Evening sky, the sun sinking at the upper left: deep blue above, violet, then gold.
    setLinear(cr, 0, 0, 0, horizon,
              {{0, {0.11, 0.12, 0.3}},
               {0.3, {0.26, 0.2, 0.45}},
               {0.62, {0.72, 0.42, 0.4}},
               {1, {0.98, 0.7, 0.38}}});
    cairo_paint(cr);
    const double sunX = w * 0.27, sunY = h * 0.43;
    blob(cr, sunX, sunY, w * 0.55, h * 0.4, rgb(255, 200, 120), 0.45);
    blob(cr, sunX, sunY, w * 0.16, h * 0.14, rgb(255, 236, 180), 0.6);
    fillRadial(cr, circle(sunX, sunY, w * 0.03), sunX - w * 0.008, sunY - w * 0.008, w * 0.03,
               rgb(255, 252, 232), rgb(255, 214, 140), 1, 0.9);
    // Long clouds, lit from beneath on the sun's side.
    Noise n(17);
    for (int i = 0; i < 7; ++i) {
        double cx = n.range(0, w), cy = n.range(h * 0.12, h * 0.36), cw = n.range(w * 0.12, w * 0.26),
               ch = n.range(h * 0.015, h * 0.03);
        // Falls from 1 at the sun's x to 0 at 0.7 of the width away, and is held at 0 beyond. A
        // cloud at 0.62 w, with the sun at 0.27 w, gets 0.5, halfway between the cool and the warm
        // colours.
        double nearSun = std::max(0.0, 1 - std::fabs(cx - sunX) / (w * 0.7));
        Shape cl = [=](cairo_t* c) {
            // Five ellipses go into one path. The restore brings back the matrix but leaves the
            // path alone, and the new subpath stops cairo from joining neighbours with a line. A
            // single fill then gives an even opacity where they overlap, which five separate fills
            // would not.
            for (int k = 0; k < 5; ++k) {
                cairo_new_sub_path(c);
                cairo_save(c);
                cairo_translate(c, cx - cw / 2 + cw * (k + 0.5) / 5, cy - ch * (k % 2 ? 0.35 : 0.0));
                cairo_scale(c, cw * 0.16, ch * (k == 2 ? 1.3 : 1.0));
                cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(c);
            }
        };
        fillVertical(cr, cl, mix(rgb(90, 70, 120), rgb(120, 80, 110), nearSun),
                     mix(rgb(200, 120, 110), rgb(255, 196, 130), nearSun), cy - ch * 1.3, cy + ch, 0.75);
    }
    // Far mountains, hazy with distance.
    Rgb farLit = rgb(196, 140, 140), farDark = rgb(112, 90, 128);
    for (int i = 0; i < 9; ++i) {
        double x = w * (i / 8.0) + n.range(-w * 0.04, w * 0.04), ht = n.range(h * 0.07, h * 0.14);
        // The width follows the height, so tall peaks are also broad. Snow goes on those above a
        // tenth of the picture's height, out of a range of 0.07 to 0.14.
        farPeak(cr, x, horizon - h * 0.06, ht, ht * n.range(1.3, 1.8), farLit, farDark, ht > h * 0.1);
    }
    blob(cr, w * 0.5, horizon - h * 0.06, w * 0.8, h * 0.05, rgb(246, 180, 120), 0.55);
    litRidge(cr, w, h * 0.55, h * 0.04, w * 0.1, rgb(120, 90, 120), rgb(84, 70, 100), h * 0.3, 11);
    // A far castle on its hill, hazy with distance so the menu buttons stand out over it.
    litRidge(cr, w, h * 0.62, h * 0.025, w * 0.07, rgb(78, 76, 92), rgb(56, 58, 70), h * 0.3, 12);
    fillVertical(cr, ellipse(w * 0.5, h * 0.7, w * 0.36, h * 0.12), rgb(70, 74, 70), rgb(44, 50, 50),
                 h * 0.58, h * 0.82);
    Rgb stone = rgb(118, 104, 124), roof = rgb(150, 52, 48), lit = rgb(255, 214, 120);
    // tx is the centre line and top the upper end of the stonework; the foot is fixed at the
    // horizon. Roof and flag rise above top by up to 1.5 tw, so room has to be left for them. The
    // parts are sized from tw, apart from a few thin lines.
    auto tower = [&](double tx, double top, double tw, unsigned seed) {
        const double base = horizon;
        Shape t = roundRect(tx - tw / 2, top, tw, base - top, 0);
        stoneFill(cr, t, tx - tw / 2, top, tw, base - top, stone, tw * 0.16, true, seed);
        // Three blocks 0.2 tw wide at steps of 0.4 tw cover 0 to 0.2, 0.4 to 0.6 and 0.8 to 1.0 of
        // the width, so the outer ones end flush with the walls. Each is darker than the one to
        // its left.
        for (int i = 0; i < 3; ++i) {  // crenels
            Shape cren = roundRect(tx - tw / 2 + i * tw * 0.4, top - tw * 0.18, tw * 0.2, tw * 0.2, 0);
            fillFlat(cr, cren, shade(stone, 1.2 - i * 0.25));
        }
        fillFlat(cr, roundRect(tx - tw / 2, top - 1, tw, tw * 0.06, 0), rgb(30, 22, 34), 0.35);
        // Cone roof: the sunward slope bright, the far one dark, a few tile rows.
        Shape cone =
            polygon({tx - tw * 0.62, top - tw * 0.15, tx, top - tw * 1.1, tx + tw * 0.62, top - tw * 0.15});
        cairo_new_path(cr);
        cone(cr);
        setLinear(cr, tx - tw * 0.62, 0, tx + tw * 0.62, 0,
                  {{0, shade(roof, 1.45)}, {0.4, roof}, {1, shade(roof, 0.5)}});
        cairo_fill(cr);
        for (int k = 1; k < 4; ++k) {
            // f is the share of the way from the tip to the eaves. The half-width uses the same f,
            // so each tile row ends on the slopes: at f = 0.5 it lies 0.625 tw above top and
            // reaches 0.31 tw to either side.
            double f = k / 4.0, yy = top - tw * 1.1 + (tw * 0.95) * f;
            line(cr, tx - tw * 0.62 * f, yy, tx + tw * 0.62 * f, yy, shade(roof, 0.45), 1, 0.45);
        }
        strokeShape(cr, cone, rgb(60, 20, 20), 1, 0.6);
        // A lit window with a glow around it.
        double wx = tx - tw * 0.1, wy = top + tw * 0.5;
        blob(cr, wx + tw * 0.1, wy + tw * 0.17, tw * 0.35, tw * 0.35, lit, 0.35);
        fillFlat(cr, roundRect(wx - 1, wy - 1, tw * 0.2 + 2, tw * 0.35 + 2, tw * 0.1), rgb(40, 30, 40), 0.8);
        fillVertical(cr, roundRect(wx, wy, tw * 0.2, tw * 0.35, tw * 0.1), rgb(255, 236, 170),
                     rgb(240, 160, 70), wy, wy + tw * 0.35);
        line(cr, tx, top - tw * 1.1, tx, top - tw * 1.5, rgb(60, 50, 50), 1.5);
        Shape pen = polygon({tx, top - tw * 1.5, tx + tw * 0.45, top - tw * 1.38, tx, top - tw * 1.26});
        fillVertical(cr, pen, rgb(240, 100, 70), rgb(170, 40, 30), top - tw * 1.5, top - tw * 1.26);
    };
    Shape wall = roundRect(w * 0.4, h * 0.5, w * 0.2, h * 0.12, 0);
    stoneFill(cr, wall, w * 0.4, h * 0.5, w * 0.2, h * 0.12, shade(stone, 0.92), w * 0.0075, false, 21);
    for (int i = 0; i < 9; ++i)
        fillFlat(cr, roundRect(w * 0.4 + i * w * 0.0235, h * 0.49, w * 0.012, h * 0.012, 0),
                 shade(stone, 1.15 - i * 0.05));
    // Towers follow the wall so that they stand in front of it, and go from the corners inwards.
    // The tallest comes last and covers the edges of its neighbours.
    tower(w * 0.4, h * 0.42, w * 0.045, 31);
    tower(w * 0.6, h * 0.42, w * 0.045, 32);
    tower(w * 0.47, h * 0.36, w * 0.04, 33);
    tower(w * 0.53, h * 0.36, w * 0.04, 34);
    tower(w * 0.5, h * 0.3, w * 0.05, 35);
    // The gate: a dark arch with its planks and a warm light under it.
    Shape gate = roundRect(w * 0.485, h * 0.56, w * 0.03, h * 0.06, w * 0.015);
    fillVertical(cr, gate, rgb(30, 20, 26), rgb(70, 44, 30), h * 0.56, h * 0.62);
    for (int i = 1; i < 4; ++i)
        line(cr, w * (0.485 + i * 0.0075), h * 0.565, w * (0.485 + i * 0.0075), h * 0.62, rgb(20, 12, 10), 1,
             0.6);
    strokeShape(cr, gate, rgb(200, 170, 140), 1.2, 0.35);
    for (int i = 0; i < 6; ++i) {
        double wx = w * (0.42 + i * 0.032), wy = h * 0.53;
        blob(cr, wx + w * 0.004, wy + h * 0.009, w * 0.012, h * 0.016, lit, 0.3);
        fillFlat(cr, roundRect(wx, wy, w * 0.008, h * 0.018, 2), lit, 0.9);
    }
    // Evening haze over the castle, warmer on the sun's side.
    blob(cr, w * 0.46, h * 0.48, w * 0.42, h * 0.26, rgb(240, 170, 120), 0.32);
    // The road down the hill, its sunward edge lit.
    curve(cr, w * 0.5, h * 0.62, w * 0.46, h * 0.68, w * 0.56, h * 0.74, w * 0.5, h * 0.8, rgb(110, 86, 64),
          12, 0.6);
    // The same curve as the dark stroke before it at half the width, which leaves a dark edge 3
    // wide on either side of the road.
    curve(cr, w * 0.5, h * 0.62, w * 0.46, h * 0.68, w * 0.56, h * 0.74, w * 0.5, h * 0.8, rgb(196, 160, 120),
          6, 0.55);
    // Two banners on their poles: warm gold and red for one army, cool green and purple for the
    // other.
    Shape left = polygon(
        {w * 0.07, h * 0.08, w * 0.17, h * 0.08, w * 0.17, h * 0.5, w * 0.12, h * 0.45, w * 0.07, h * 0.5});
    Shape right = polygon(
        {w * 0.83, h * 0.08, w * 0.93, h * 0.08, w * 0.93, h * 0.5, w * 0.88, h * 0.45, w * 0.83, h * 0.5});
    dropShadow(cr, left, 5, 7, 7, 0.5);
    dropShadow(cr, right, 5, 7, 7, 0.5);
    clothFill(cr, left, w * 0.07, h * 0.08, w * 0.1, h * 0.42, rgb(176, 44, 32), 41);
    clothFill(cr, right, w * 0.83, h * 0.08, w * 0.1, h * 0.42, rgb(54, 116, 66), 42);
    strokeShape(cr, left, rgb(60, 12, 8), 2.5);
    strokeShape(cr, right, rgb(16, 44, 24), 2.5);
    // Each pole begins 0.01 w before its banner and is 0.12 w long against the cloth's 0.1 w, so
    // it sticks out equally at both ends. It is drawn after the cloth and reaches down to 0.082 h,
    // which hides the banner's top edge at 0.08 h.
    for (double x : {w * 0.06, w * 0.82}) {  // the poles, wood with brass finials
        Shape pole = roundRect(x, h * 0.06, w * 0.12, h * 0.022, 4);
        dropShadow(cr, pole, 3, 4, 4, 0.45);
        woodFill(cr, pole, x, h * 0.06, w * 0.12, h * 0.022, rgb(120, 78, 40), unsigned(x));
        gloss(cr, roundRect(x + 3, h * 0.061, w * 0.12 - 6, h * 0.008, 3), x, h * 0.06, x, h * 0.07, 0.35);
        strokeShape(cr, pole, rgb(50, 28, 12), 2);
        for (double fx : {x, x + w * 0.12}) {
            Shape fin = circle(fx, h * 0.071, h * 0.016);
            fillRadial(cr, fin, fx - h * 0.006, h * 0.065, h * 0.02, rgb(255, 240, 170), rgb(130, 86, 24));
            strokeShape(cr, fin, rgb(70, 44, 10), 1.5);
        }
    }
    symbol(cr, "crown", w * 0.12, h * 0.22, w * 0.07);
    symbol(cr, "magic", w * 0.88, h * 0.22, w * 0.07);
    // Gold and violet trim a little inside each banner's edge.
    auto trim = [&](double x0, Rgb c) {
        // x0 is the banner's left edge. The outline repeats the swallow-tailed shape of the cloth
        // with its sides 0.008 w further in, so a change to the banner's shape has to be made here
        // too.
        Shape t = polygon({x0 + w * 0.008, h * 0.085, x0 + w * 0.092, h * 0.085, x0 + w * 0.092, h * 0.484,
                           x0 + w * 0.05, h * 0.442, x0 + w * 0.008, h * 0.484});
        strokeShape(cr, t, c, 2.2, 0.85);
    };
    trim(w * 0.07, rgb(240, 196, 80));
    trim(w * 0.83, rgb(190, 150, 235));
    // Foreground: a hex-tiled meadow fading into the dark, its grass lit from the left.
    fillVertical(cr, roundRect(0, h * 0.7, w, h * 0.3, 0), rgb(58, 80, 44), rgb(22, 28, 18), h * 0.7, h);
    fillRadial(cr, roundRect(0, h * 0.7, w, h * 0.3, 0), w * 0.25, h * 0.7, w * 0.6, rgb(200, 170, 90),
               rgb(200, 170, 90), 0.16, 0.0);
    for (int i = 0; i < 70; ++i) {
        double gx = n.range(0, w), gy = n.range(h * 0.71, h);
        // The share (gy - 0.7 h) / 0.3 h runs from about 0 at the back to 1 at the front. It
        // scales the size from 0.6 to 1.6 and fades the colour into the dark: at gy = 0.85 h it is
        // 0.5, giving 1.1 times the size and the middle colour.
        grassTuft(cr, gx, gy, n.range(6, 14) * (0.6 + (gy - h * 0.7) / (h * 0.3)),
                  mix(rgb(80, 110, 56), rgb(30, 40, 24), (gy - h * 0.7) / (h * 0.3)));
    }
    surfaceGrain(cr, 0, h * 0.7, w, h * 0.3, 2.5, 0.08, 61);
    for (int row = 0; row < 6; ++row)
        for (int col = -1; col < 16; ++col) {
            // Spacing is taken from a 1024 x 768 picture: 72 across, 35 down, and odd rows moved
            // half a step of 36. Starting at column -1 fills the left edge. The lines fade from
            // 0.2 in the first row to 0.06 in the sixth.
            double cx = col * 72 * w / 1024 + (row % 2) * 36 * w / 1024, cy = h * 0.74 + row * 35 * h / 768;
            strokeShape(cr, hexagon(cx, cy, 35 * w / 1024, 11, 24), rgb(220, 236, 170), 1.2,
                        0.2 - row * 0.028);
        }
    vignette(cr, w, h, 0.5);
}

void screenBackdrop(cairo_t* cr, double w, double h) {
    // Dark tooled leather behind the campaign windows: a pool of warm light from the upper left,
    // hex tiles pressed into it (their upper-left edges catch the light, the lower-right ones sink
    // into shade), a grain in the hide and the edges falling off into the dark.
    fillRadial(cr, roundRect(0, 0, w, h, 0), w * 0.3, h * 0.22, std::hypot(w, h) * 0.8, rgb(140, 70, 42),
               rgb(16, 7, 5));
    // Fixed in drawing units, so a larger picture shows more tiles and not larger ones. Columns
    // are 90 apart, rows 52.2, and odd rows move 45 to the right; both loops run past the edges so
    // that no border is left bare.
    const double sz = 60;
    Noise n(5);
    const double diag = std::hypot(w, h);
    for (int row = 0; row * sz * 0.87 < h + sz; ++row)
        for (int col = 0; col * sz * 1.5 < w + sz * 2; ++col) {
            double cx = col * sz * 1.5 + (row % 2) * sz * 0.75, cy = row * sz * 0.87;
            // 1 at the pool of light and 0 from three quarters of the diagonal outwards. It uses
            // the same centre as the leather's gradient, so the tiles brighten where the hide
            // does; the two should be moved together.
            double lit = std::max(0.0, 1 - std::hypot(cx - w * 0.3, cy - h * 0.22) / (diag * 0.75));
            Shape tile = hexagon(cx, cy, sz * 0.62, sz * 0.17, sz * 0.34);
            double tone = n.range(-1, 1);
            fillFlat(cr, tile, tone < 0 ? rgb(0, 0, 0) : rgb(255, 200, 140), std::fabs(tone) * 0.05);
            // The pressed groove around each tile.
            cairo_save(cr);
            cairo_translate(cr, 1.6, 1.8);
            strokeShape(cr, hexagon(cx, cy, sz * 0.7, sz * 0.2, sz * 0.4), rgb(6, 2, 0), 2.6,
                        0.2 + 0.2 * lit);
            cairo_restore(cr);
            cairo_save(cr);
            cairo_translate(cr, -0.8, -0.9);
            strokeShape(cr, hexagon(cx, cy, sz * 0.7, sz * 0.2, sz * 0.4), rgb(255, 214, 150), 1.0,
                        0.03 + 0.16 * lit);
            cairo_restore(cr);
            // A gilt dot tooled in the middle of every tile, brighter where the light falls.
            fillRadial(cr, circle(cx, cy, 2.6), cx - 0.8, cy - 0.8, 2.6, rgb(255, 220, 140), rgb(140, 90, 30),
                       0.1 + 0.45 * lit, 0.05 + 0.25 * lit);
        }
    // These blotches draw from the object that has already given one number to every tile, so a
    // different picture size, with another number of tiles, also places them differently.
    for (int i = 0; i < 40; ++i)
        blob(cr, n.range(0, w), n.range(0, h), n.range(100, 300), n.range(60, 200), rgb(0, 0, 0), 0.12);
    for (int i = 0; i < 12; ++i)
        blob(cr, n.range(0, w * 0.6), n.range(0, h * 0.5), n.range(80, 220), n.range(50, 140),
             rgb(200, 120, 70), 0.06);
    surfaceGrain(cr, 0, 0, w, h, 3.0, 0.08, 51);
    surfaceGrain(cr, 0, 0, w, h, 40.0, 0.07, 52);
    vignette(cr, w, h, 0.7);
}

// A peak lit from the upper left: a pale lit face, a shaded face hatched in ink, a snow cap.
void mountain(cairo_t* cr, double x, double y, double s, Rgb ink) {
    // (x, y) is the middle of the foot, s the half-width, and the height is 1.2 s. The ink outline
    // is stroked last, over the shaded face and the snow.
    Shape m = polygon({x - s, y, x, y - s * 1.2, x + s, y});
    paintBody(cr, m, rgb(160, 138, 112), 0, 1.25, 0.7);
    fillFlat(cr, polygon({x, y - s * 1.2, x + s, y, x + s * 0.1, y}), rgb(70, 50, 40), 0.3);
    for (int i = 1; i < 6; ++i) {
        // Each stroke runs from near the right slope down to the foot, leaning inwards. At t = 0.5
        // it goes from x + 0.55 s, 0.5 s above the foot, to x + 0.45 s, while the slope there is
        // 0.54 s high.
        double t = i / 6.0;
        line(cr, x + s * 0.15 + s * 0.8 * t, y - s * 1.2 * (1 - t) + s * 0.1, x + s * 0.15 + s * 0.6 * t, y,
             ink, std::max(0.6, s * 0.04), 0.55);
    }
    fillFlat(cr,
             polygon({x - s * 0.3, y - s * 0.84, x, y - s * 1.2, x + s * 0.3, y - s * 0.84, x + s * 0.1,
                      y - s * 0.9, x, y - s * 0.74, x - s * 0.12, y - s * 0.88}),
             rgb(252, 252, 255), 0.95);
    strokeShape(cr, m, ink, std::max(1.0, s * 0.07));
}

// A rounded hill: a light crest and a few ink strokes on its shaded side.
void hill(cairo_t* cr, double x, double y, double s, Rgb c, Rgb ink) {
    Shape hs = [=](cairo_t* cc) {
        cairo_new_sub_path(cc);
        // Angles grow clockwise on screen because y points down, so pi to 2 pi passes over the top
        // and y is the hill's ground line.
        cairo_arc(cc, x, y, s, M_PI, 2 * M_PI);
        cairo_close_path(cc);
    };
    paintBody(cr, hs, c, 0, 1.2, 0.75);
    for (int i = 0; i < 3; ++i)
        line(cr, x + s * (0.25 + i * 0.2), y - s * (0.7 - i * 0.2), x + s * (0.15 + i * 0.2), y - s * 0.05,
             ink, std::max(0.6, s * 0.05), 0.5);
    // The arc is drawn again without closing it, so the ink follows the dome and the base stays
    // open to the land around it.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, s, M_PI, 2 * M_PI);
    setRgb(cr, ink, 0.85);
    cairo_set_line_width(cr, std::max(0.8, s * 0.07));
    cairo_stroke(cr);
}

void mapTree(cairo_t* cr, double x, double y, double s, Rgb c, Rgb ink) {
    // The trunk goes first and reaches 0.4 s up, while the crown starts at 0.25 s, so the trunk's
    // end is hidden behind the leaves.
    line(cr, x, y, x, y - s * 0.4, rgb(90, 60, 30), std::max(1.0, s * 0.15));
    Shape crown = circle(x, y - s * 0.7, s * 0.45);
    paintBody(cr, crown, c, 0, 1.35, 0.65);
    fillFlat(cr, circle(x - s * 0.15, y - s * 0.85, s * 0.14), rgb(255, 250, 220), 0.35);
    strokeShape(cr, crown, ink, std::max(1.0, s * 0.08));
}

// Both maps share the coast, the relief, the river and the roads; painted switches colours and
// opacities, adds islets, and leaves out the parchment, the age marks and the border. Everything
// between the clip to the land and its restore is cut at the coast. The islets come after that,
// since they lie partly in the sea and depend on the finished colours.
void campaignMap(cairo_t* cr, double w, double h, bool painted) {
    // Sea, then land masses, then the details; sizes scale with the map. The classic map is an
    // old chart on parchment: a tinted wash over the paper, coasts drawn in ink with ripple lines
    // off shore, relief and woods inked in; the desktop map is the same land in full colour.
    double s = w / 1186.0;
    Rgb ink = painted ? rgb(40, 50, 36) : rgb(74, 46, 26);
    Rgb sea = painted ? rgb(70, 130, 170) : rgb(62, 136, 168);
    if (!painted) {
        parchmentFill(cr, roundRect(0, 0, w, h, 0), 0, 0, w, h, 31);
        fillRadial(cr, roundRect(0, 0, w, h, 0), w * 0.45, h * 0.45, w * 0.7, shade(sea, 1.15),
                   shade(sea, 0.7), 0.62, 0.82);
    } else {
        fillRadial(cr, roundRect(0, 0, w, h, 0), w * 0.45, h * 0.4, w * 0.7, shade(sea, 1.1),
                   shade(sea, 0.75));
    }
    Noise n(painted ? 21 : 22);
    for (int i = 0; i < 120; ++i) {  // little wave marks on the sea
        double x = n.range(0, w), y = n.range(0, h), l = n.range(10, 22) * s;
        curve(cr, x, y, x + l * 0.3, y - l * 0.3, x + l * 0.7, y - l * 0.3, x + l, y,
              painted ? shade(sea, 1.3) : shade(sea, 0.55), 1.5 * s, painted ? 0.6 : 0.45);
    }
    auto landPath = [=](cairo_t* c, double grow) {
        cairo_new_sub_path(c);
        // The generator is made afresh in each call, so every call traces the same coast. With a
        // shared one, the ripples, the clip, the shading and the ink line would each follow a
        // different shore.
        Noise m(9);
        const int N = 64;
        for (int i = 0; i < N; ++i) {
            double a = i * 2 * M_PI / N;
            // r stays between 0.70 and 1.02, so the land reaches at most 0.469 w from the centre.
            // At w = 1186 that is about 556.5, and the outermost ripple, 36 further out, still
            // ends just inside the half-width of 593.
            double r = 0.86 + 0.08 * std::sin(a * 3 + 1) + 0.05 * std::sin(a * 7) + m.range(-0.03, 0.03);
            // grow moves each point outwards along its own angle by a fixed distance: positive for
            // ripples and shallows, negative for lines inside the shore.
            cairo_line_to(c, w / 2 + std::cos(a) * (w * 0.46 * r + grow),
                          h / 2 + std::sin(a) * (h * 0.44 * r + grow));
        }
        cairo_close_path(c);
    };
    Shape land = [=](cairo_t* c) { landPath(c, 0); };
    // Ripple lines following the coast out to sea, fainter as they go.
    for (int k = 4; k >= 1; --k) {
        Shape ring = [=](cairo_t* c) { landPath(c, k * 9 * s); };
        strokeShape(cr, ring, painted ? rgb(220, 240, 250) : ink, 1.3 * s,
                    (painted ? 0.35 : 0.5) * (1 - k * 0.18));
    }
    fillFlat(
        cr, [=](cairo_t* c) { landPath(c, 5 * s); }, painted ? rgb(150, 200, 210) : rgb(170, 210, 200),
        painted ? 0.5 : 0.55);
    dropShadow(cr, land, 0, 0, 14 * s, 0.3);
    Rgb landC = painted ? rgb(140, 170, 90) : rgb(226, 204, 156);
    fillRadial(cr, land, w * 0.45, h * 0.45, w * 0.55, shade(landC, 1.1), shade(landC, 0.85));
    // Regions: desert in the south-east, snow in the north, swamp in the west, volcano in the east.
    cairo_save(cr);
    cairo_new_path(cr);
    land(cr);
    cairo_clip(cr);
    if (!painted) {
        // Meadow green washed over the heartland, the paper showing through.
        blob(cr, w * 0.42, h * 0.52, w * 0.32, h * 0.3, rgb(124, 172, 72), 0.95);
        blob(cr, w * 0.36, h * 0.5, w * 0.18, h * 0.16, rgb(82, 136, 60), 0.8);
    }
    // The tints are laid twice because a blob fades towards its rim. Where one pass covers half,
    // two cover 0.75, so a region keeps a firmer colour further out while its edge stays soft.
    for (int k = 0; k < 2; ++k) {
        blob(cr, w * 0.72, h * 0.75, w * 0.22, h * 0.22, painted ? rgb(236, 204, 120) : rgb(232, 184, 96), 1);
        blob(cr, w * 0.45, h * 0.12, w * 0.32, h * 0.16, rgb(250, 252, 255), painted ? 1 : 0.9);
        blob(cr, w * 0.16, h * 0.55, w * 0.16, h * 0.22, painted ? rgb(80, 100, 60) : rgb(108, 126, 76), 1);
        blob(cr, w * 0.86, h * 0.38, w * 0.12, h * 0.16, painted ? rgb(90, 56, 46) : rgb(164, 84, 62), 1);
    }
    // Blue shade on the snowfield's lower slopes.
    blob(cr, w * 0.5, h * 0.2, w * 0.26, h * 0.06, rgb(170, 190, 220), 0.45);
    // The land stands up from the sea: light along the coasts that face the upper left, shade
    // along those that face away, in soft steps inside the coast.
    for (int k = 1; k <= 5; ++k) {
        // Moving the coast down and right (side 1) leaves a strip of land uncovered at the upper
        // left, which gets the light; moving it up and left leaves one at the lower right for the
        // shade. The five steps, 4 to 20 units wide, all cover the land next to the shore, where
        // 0.07 builds up to about 0.3.
        for (int side : {1, -1}) {
            const double d = k * 4 * s * side;
            cairo_save(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, -w, -h, 3 * w, 3 * h);
            cairo_translate(cr, d, d);
            landPath(cr, 0);
            // The restore undoes the shift but keeps the path, which now holds a large rectangle
            // and the shifted land. Under the even-odd rule the land is a hole in the rectangle,
            // so the fill lands outside the shifted copy, and the clip keeps it on the real land.
            cairo_restore(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            if (side > 0)
                setRgb(cr, rgb(255, 250, 225), 0.07);
            else
                setRgb(cr, painted ? rgb(30, 40, 20) : rgb(90, 56, 24), 0.07);
            cairo_fill(cr);
            // The fill rule stays with the context, so it is set back at once; later fills of
            // overlapping subpaths would otherwise show holes.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
    }
    if (!painted) {
        // Paper grain and age over the colour: fibres and a few stains.
        Noise g(77);
        for (int i = 0; i < 260; ++i) {
            double x = g.range(0, w), y = g.range(0, h), l = g.range(4, 14) * s;
            line(cr, x, y, x + l, y + g.range(-2, 2) * s, rgb(120, 84, 44), 0.7 * s, 0.18);
        }
        for (int i = 0; i < 10; ++i) {
            double x = g.range(0, w), y = g.range(0, h), r = g.range(30, 90) * s;
            fillRadial(cr, circle(x, y, r), x, y, r, rgb(150, 104, 50), rgb(150, 104, 50), 0.12, 0);
        }
    }
    for (int i = 0; i < 24; ++i) {  // swamp reeds and desert dunes
        double rx = w * n.range(0.08, 0.24), ry = h * n.range(0.42, 0.68);
        line(cr, rx, ry, rx + 2 * s, ry - 10 * s, painted ? rgb(70, 90, 50) : ink, 1.5 * s);
        double dx = w * n.range(0.6, 0.84), dy = h * n.range(0.64, 0.86);
        curve(cr, dx, dy, dx + 8 * s, dy - 6 * s, dx + 16 * s, dy - 6 * s, dx + 24 * s, dy,
              painted ? rgb(190, 150, 90) : rgb(150, 100, 50), 1.5 * s);
    }
    for (int i = 0; i < 7; ++i)
        hill(cr, w * (0.26 + i * 0.07), h * (0.3 + (i % 2) * 0.04), (14 + (i % 3) * 3) * s,
             painted ? rgb(120, 150, 80) : rgb(196, 180, 120), ink);
    // Downs in the south-west and the east, and a spur of peaks running to the volcano.
    const double downs[][3] = {{0.26, 0.74, 15}, {0.31, 0.78, 12}, {0.36, 0.73, 17}, {0.3, 0.85, 13},
                               {0.4, 0.82, 11},  {0.67, 0.5, 14},  {0.72, 0.55, 16}, {0.7, 0.62, 12},
                               {0.77, 0.5, 13},  {0.64, 0.7, 11}};
    // A row holds x and y as shares of the map and a radius to be scaled by s. At w = 1186 the
    // first hill stands at x = 308 with a radius of 15.
    for (const auto& d : downs)
        hill(cr, w * d[0], h * d[1], d[2] * s, painted ? rgb(120, 150, 80) : rgb(196, 180, 120), ink);
    for (int i = 0; i < 9; ++i)
        mountain(cr, w * (0.3 + i * 0.05), h * (0.2 + (i % 2) * 0.03), (18 + (i % 3) * 6) * s, ink);
    // The four peaks step right and down from 0.76 to 0.835 of the width, alternating in size, and
    // lead up to the volcano at 0.86, which is drawn after them and so stands in front.
    for (int i = 0; i < 4; ++i)
        mountain(cr, w * (0.76 + i * 0.025), h * (0.28 + i * 0.035 - (i % 2) * 0.02), (15 + (i % 2) * 6) * s,
                 ink);
    mountain(cr, w * 0.86, h * 0.38, 36 * s, ink);
    fillRadial(cr, circle(w * 0.86, h * 0.32, 16 * s), w * 0.86, h * 0.32, 16 * s, rgb(255, 150, 60),
               rgb(255, 80, 30), 0.8, 0);
    fillFlat(cr, circle(w * 0.86, h * 0.32, 6 * s), rgb(255, 110, 40));
    for (int i = 0; i < 5; ++i)
        blob(cr, w * (0.865 + i * 0.012), h * (0.29 - i * 0.03), 14 * s, 8 * s, rgb(90, 80, 80), 0.35);
    for (int i = 0; i < 70; ++i) {
        double x = w * n.range(0.2, 0.6), y = h * n.range(0.35, 0.62);
        mapTree(cr, x, y, n.range(12, 18) * s, painted ? rgb(60, 120, 60) : rgb(96, 136, 70), ink);
    }
    // A river and a few roads.
    curve(cr, w * 0.5, h * 0.2, w * 0.45, h * 0.45, w * 0.6, h * 0.6, w * 0.55, h * 0.95, ink, 9.5 * s, 0.8);
    // Blue over the wider ink stroke leaves a bank 1.25 units wide on either side, and a thin
    // glint follows a little to the left. The river's lower end, at 0.95 h, lies beyond the
    // southernmost reach of the coast, so the clip ends it at the shore.
    curve(cr, w * 0.5, h * 0.2, w * 0.45, h * 0.45, w * 0.6, h * 0.6, w * 0.55, h * 0.95, rgb(80, 140, 190),
          7 * s);
    curve(cr, w * 0.498, h * 0.2, w * 0.448, h * 0.45, w * 0.598, h * 0.6, w * 0.548, h * 0.95,
          rgb(190, 225, 240), 2 * s, 0.6);
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        const double dash[] = {6 * s, 4 * s};
        // Dashes stay set on a context until changed. The save and restore around each road keep
        // them from the coast line and the strokes that follow.
        cairo_set_dash(cr, dash, 2, 0);
        curve(cr, w * (0.15 + i * 0.16), h * 0.8, w * (0.2 + i * 0.1), h * 0.5, w * (0.3 + i * 0.1), h * 0.4,
              w * (0.35 + i * 0.1), h * 0.25, painted ? rgb(140, 100, 60) : ink, 2.5 * s, 0.6);
        cairo_restore(cr);
    }
    // The clip has to end before the coast is inked: a stroke lies half on either side of its
    // path, and the clip would cut away the seaward half.
    cairo_restore(cr);
    // The coast in ink, with a lighter line just inside where the shore catches the light.
    strokeShape(cr, land, ink, 3 * s);
    strokeShape(
        cr, [=](cairo_t* c) { landPath(c, -3.5 * s); }, rgb(255, 246, 210), 1.2 * s, 0.45);
    if (painted) {
        // Firm ground under every mission flag of the three campaigns (the flags' feet, in the
        // picture's own pixels at 1800 x 1000): islets off the coast, clearings on the river.
        static const double kFeet[][2] = {
            {97, 197},   {290, 328},  {480, 197},  {660, 360},  {397, 536},  {853, 240},
            {1044, 405}, {937, 589},  {1153, 733}, {710, 765},  {1357, 557}, {1560, 709},
            {1404, 885}, {1670, 939}, {1164, 962}, {1680, 197}, {1500, 317}, {1333, 187},
            {1140, 339}, {1404, 514}, {937, 219},  {744, 382},  {853, 579},  {613, 709},
            {1070, 754}, {420, 536},  {230, 699},  {384, 874},  {110, 928},  {637, 962},
            {804, 120},  {1020, 296}, {757, 459},  {1020, 624}, {757, 787},  {924, 952}};
        // Flag positions are given for 1800 x 1000, with separate factors for the two directions,
        // so a map of other proportions stretches them along with it. At 900 x 500 the first foot
        // falls at 48.5, 98.5.
        const double kx = w / 1800.0, ky = h / 1000.0;
        // Only where the foot is wet: flags on land keep the land as it is painted.
        cairo_surface_t* target = cairo_get_target(cr);
        // cairo may hold back drawing, so the surface is flushed before its pixels are read
        // directly. One flush is enough, as nothing is drawn until the last probe is done.
        cairo_surface_flush(target);
        const bool canLook = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                             cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32;
        auto wet = [&](double x, double y) {
            // When the target is not an image of the expected format there is nothing to read, so
            // every foot counts as wet and gets an islet. Points off the image count as dry
            // instead, which also keeps the read below within the buffer.
            if (!canLook) return true;
            double dx = x, dy = y;
            // Pixels are addressed in device space, so a point has to pass through the current
            // matrix first, in case the map is drawn scaled or moved.
            cairo_user_to_device(cr, &dx, &dy);
            const int px = int(dx), py = int(dy);
            if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(target) ||
                py >= cairo_image_surface_get_height(target))
                return false;
            const unsigned char* d =
                cairo_image_surface_get_data(target) + py * cairo_image_surface_get_stride(target) + px * 4;
            // The format stores each pixel as one 32-bit word, and reading blue from the first
            // byte fits a little-endian machine.
            const int b = d[0], g = d[1], r = d[2];  // premultiplied, opaque here
            // Water is clearly bluer than it is red and somewhat bluer than it is green. The plain
            // sea, 70, 130, 170, passes, since 170 exceeds 115 and 140; the land, 140, 170, 90,
            // fails. New sea or land colours have to be checked against these margins.
            return b > r + 45 && b > g + 10;
        };
        // Wet feet are gathered before the first islet is painted. If probing and painting took
        // turns, the sand and grass of one islet could make a neighbouring foot look dry.
        std::vector<std::pair<double, double>> wetFeet;
        for (const auto& f : kFeet) {
            const double fx = f[0] * kx, fy = f[1] * ky;
            // Nine points are tried, up to 30 to the side and 6 up or down in the picture's units,
            // and one wet point is enough. A flag beside the river therefore counts even if its
            // exact foot is dry.
            bool any = false;
            for (double ox : {-30.0, 0.0, 30.0})
                for (double oy : {-6.0, 0.0, 6.0}) any = any || wet(fx + ox * kx, fy + oy * ky);
            if (any) wetFeet.emplace_back(fx, fy);
        }
        // Each islet a small land of its own: shallows and ripples round an inked coast, a sand
        // rim, grass lit from the upper left, a shaded lee and a copse or a rock.
        unsigned seed = 0;
        for (const auto& foot : wetFeet) {
            const double fx = foot.first, fy = foot.second;
            // The seed follows the order of the wet feet, so a foot added to the table, or one
            // that turns dry, changes the outlines and plants of the islets after it.
            Noise q(101 + seed++);
            double ph[3] = {q.range(0, 6.3), q.range(0, 6.3), q.range(0, 6.3)};
            // The three phases are copied into the function, so each call gives the same outline
            // at a different grow. r lies between 0.79 and 1.21, which makes the islet at least 47
            // by 27 from its centre, more than the area probed around the foot.
            auto isletPath = [=](cairo_t* c, double grow) {
                cairo_new_sub_path(c);
                const int N = 28;
                for (int i = 0; i < N; ++i) {
                    double a = i * 2 * M_PI / N;
                    double r = 1 + 0.1 * std::sin(a * 2 + ph[0]) + 0.07 * std::sin(a * 3 + ph[1]) +
                               0.04 * std::sin(a * 5 + ph[2]);
                    cairo_line_to(c, fx + std::cos(a) * (60 * kx * r + grow),
                                  fy + std::sin(a) * (34 * ky * r + grow));
                }
                cairo_close_path(c);
            };
            Shape islet = [=](cairo_t* c) { isletPath(c, 0); };
            Shape grass = [=](cairo_t* c) { isletPath(c, -7 * s); };
            fillFlat(
                cr, [=](cairo_t* c) { isletPath(c, 10 * s); }, rgb(150, 200, 210), 0.45);
            for (int k = 2; k >= 1; --k)
                strokeShape(
                    cr, [=](cairo_t* c) { isletPath(c, k * 8 * s); }, rgb(220, 240, 250), 1.1 * s,
                    0.35 * (1 - k * 0.25));
            dropShadow(cr, islet, 3 * s, 4 * s, 6 * s, 0.3);
            fillRadial(cr, islet, fx - 20 * kx, fy - 12 * ky, 70 * kx, rgb(246, 226, 170),
                       rgb(206, 176, 116));
            fillRadial(cr, grass, fx - 22 * kx, fy - 14 * ky, 64 * kx, shade(landC, 1.22),
                       shade(landC, 0.78));
            // The lee: the lower right of the grass in shade, a crest of light at the upper left.
            cairo_save(cr);
            cairo_new_path(cr);
            grass(cr);
            cairo_clip(cr);
            // Both ellipses are placed off-centre and may reach past the grass; the clip trims
            // them, so the shade and the light follow its edge.
            fillFlat(cr, ellipse(fx + 30 * kx, fy + 20 * ky, 52 * kx, 26 * ky), rgb(40, 60, 30), 0.22);
            fillFlat(cr, ellipse(fx - 24 * kx, fy - 14 * ky, 30 * kx, 12 * ky), rgb(255, 250, 210), 0.2);
            cairo_restore(cr);
            strokeShape(cr, islet, ink, 2.2 * s);
            strokeShape(cr, grass, shade(landC, 0.6), 0.9 * s, 0.6);
            if (q.next() < 0.5) {
                // The first two trees stand 40 and 54 to the right of the foot, each a little
                // higher. The third is pulled back by 50 to 18 and set 4 below the foot, so it is
                // drawn in front, and the flag's own spot stays free.
                for (int i = 0; i < 3; ++i)
                    mapTree(cr, fx + (40 + i * 14 - (i == 2 ? 50 : 0)) * kx,
                            fy + (i == 2 ? 4 : -4 - i * 5) * ky, 12 * s, rgb(60, 120, 60), ink);
            } else {
                Shape rock = polygon({fx + 30 * kx, fy + 6 * ky, fx + 38 * kx, fy - 12 * ky, fx + 50 * kx,
                                      fy - 16 * ky, fx + 58 * kx, fy + 6 * ky});
                paintBody(cr, rock, rgb(150, 140, 126), 1.2 * s, 1.3, 0.65);
            }
            for (int i = 0; i < 4; ++i)
                line(cr, fx + (i * 22 - 44) * kx, fy + 18 * ky, fx + (i * 22 - 44) * kx + 2 * s, fy + 10 * ky,
                     shade(landC, 0.6), 1.3 * s, 0.7);
        }
    }
    // Compass rose, out at sea where no flag stands.
    double cx = painted ? w * 620 / 1800 : w * 0.08, cy = painted ? h * 0.07 : h * 0.14;
    double r = (painted ? 40 : 50) * s;
    paintBody(cr, star(cx, cy, r, r * 0.25, 4), rgb(240, 220, 170), 2 * s);
    // A smaller star turned by an eighth of a circle puts its points midway between those of the
    // star beneath, which are a quarter apart.
    paintBody(cr, star(cx, cy, r * 0.6, r * 0.18, 4, M_PI / 4), rgb(180, 60, 40), 1.5 * s);
    strokeShape(cr, circle(cx, cy, r * 1.15), ink, 1.2 * s, 0.7);
    strokeShape(cr, circle(cx, cy, r * 1.28), ink, 0.8 * s, 0.5);
    // Aged edges, and on the chart a double ink rule round the border.
    if (!painted) {
        vignette(cr, w, h, 0.5);
        // The rules come after the vignette, so the darkened edges do not dull them.
        strokeShape(cr, roundRect(10 * s, 10 * s, w - 20 * s, h - 20 * s, 0), ink, 2.5 * s, 0.7);
        strokeShape(cr, roundRect(16 * s, 16 * s, w - 32 * s, h - 32 * s, 0), ink, 1 * s, 0.6);
    } else {
        vignette(cr, w, h, 0.3);
    }
}

// --- Spell pictures: a coloured disc and an emblem ---

void lightning(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    Shape b =
        polygon({cx + s * 0.1, cy - s * 0.45, cx - s * 0.22, cy + s * 0.05, cx - s * 0.02, cy + s * 0.05,
                 cx - s * 0.12, cy + s * 0.45, cx + s * 0.24, cy - s * 0.08, cx + s * 0.04, cy - s * 0.08});
    paintBody(cr, b, c, std::max(1.2, s * 0.04));
}

void flame(cairo_t* cr, double cx, double cy, double s, Rgb outer, Rgb inner) {
    // Gives the flame's outline scaled by k about its centre, so the inner flame is the outer one
    // at 0.55. The values are captured by copy because the returned function is used after this
    // call has ended.
    auto f = [=](double k) {
        return [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, cx, cy - s * 0.5 * k);
            cairo_curve_to(c, cx + s * 0.15 * k, cy - s * 0.2 * k, cx + s * 0.4 * k, cy, cx + s * 0.3 * k,
                           cy + s * 0.25 * k);
            cairo_curve_to(c, cx + s * 0.2 * k, cy + s * 0.45 * k, cx - s * 0.2 * k, cy + s * 0.45 * k,
                           cx - s * 0.3 * k, cy + s * 0.25 * k);
            cairo_curve_to(c, cx - s * 0.4 * k, cy, cx - s * 0.15 * k, cy - s * 0.2 * k, cx,
                           cy - s * 0.5 * k);
            cairo_close_path(c);
        };
    };
    paintBody(cr, f(1.0), outer, std::max(1.2, s * 0.04));
    paintBody(cr, f(0.55), inner, 0);
}

void eye(cairo_t* cr, double cx, double cy, double s, bool crossed) {
    Shape e = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, cx - s * 0.42, cy);
        cairo_curve_to(c, cx - s * 0.2, cy - s * 0.3, cx + s * 0.2, cy - s * 0.3, cx + s * 0.42, cy);
        cairo_curve_to(c, cx + s * 0.2, cy + s * 0.3, cx - s * 0.2, cy + s * 0.3, cx - s * 0.42, cy);
        cairo_close_path(c);
    };
    paintBody(cr, e, rgb(240, 236, 220), 2);
    paintBody(cr, circle(cx, cy, s * 0.13), rgb(60, 40, 80), 1.2);
    // The bar comes last, so it crosses both the white of the eye and the pupil.
    if (crossed) line(cr, cx - s * 0.4, cy + s * 0.3, cx + s * 0.4, cy - s * 0.3, rgb(40, 20, 30), s * 0.08);
}

void hourglass(cairo_t* cr, double cx, double cy, double s) {
    paintBody(cr,
              polygon({cx - s * 0.28, cy - s * 0.4, cx + s * 0.28, cy - s * 0.4, cx + s * 0.04, cy,
                       cx + s * 0.28, cy + s * 0.4, cx - s * 0.28, cy + s * 0.4, cx - s * 0.04, cy}),
              rgb(220, 236, 250), 2);
    fillFlat(cr, polygon({cx - s * 0.18, cy + s * 0.36, cx + s * 0.18, cy + s * 0.36, cx, cy + s * 0.14}),
             rgb(230, 190, 90));
    paintBody(cr, roundRect(cx - s * 0.34, cy - s * 0.46, s * 0.68, s * 0.1, 2), rgb(140, 90, 50), 1.5);
    paintBody(cr, roundRect(cx - s * 0.34, cy + s * 0.36, s * 0.68, s * 0.1, 2), rgb(140, 90, 50), 1.5);
}

void ankh(cairo_t* cr, double cx, double cy, double s) {
    Rgb c = rgb(255, 226, 120);
    // The loop is a stroke and not a filled shape, so its outline is made by a wider dark stroke
    // beneath the gold: 0.13 s under 0.08 s leaves 0.025 s showing on each side. The two bars
    // follow and cover the loop's lower end.
    strokeShape(cr, ellipse(cx, cy - s * 0.22, s * 0.14, s * 0.18), shade(c, 0.4), s * 0.13);
    strokeShape(cr, ellipse(cx, cy - s * 0.22, s * 0.14, s * 0.18), c, s * 0.08);
    paintBody(cr, roundRect(cx - s * 0.05, cy - s * 0.06, s * 0.1, s * 0.5, 2), c, 1.6);
    paintBody(cr, roundRect(cx - s * 0.3, cy - s * 0.04, s * 0.6, s * 0.1, 2), c, 1.6);
}

// An unknown key gets the last colour without complaint, and spellEmblem treats it the same way,
// so a misspelt name still yields a picture, but that of the last spell. A new spell needs an
// entry in both.
Rgb spellColour(std::string_view k) {
    if (k == "acceleration") return rgb(90, 200, 230);
    if (k == "blessing") return rgb(250, 210, 90);
    if (k == "blindness") return rgb(110, 90, 140);
    if (k == "bolt") return rgb(80, 120, 230);
    if (k == "counterblow") return rgb(220, 120, 50);
    if (k == "curse") return rgb(140, 60, 170);
    if (k == "deceleration") return rgb(90, 110, 160);
    if (k == "fireball") return rgb(230, 80, 30);
    if (k == "healing") return rgb(90, 200, 90);
    if (k == "onhanger_") return rgb(120, 40, 130);
    if (k == "plague") return rgb(120, 150, 40);
    if (k == "resurrection") return rgb(250, 240, 200);
    if (k == "rust") return rgb(180, 100, 50);
    if (k == "shield") return rgb(80, 140, 220);
    return rgb(60, 40, 70);  // wave of death
}

// Emblems are built around (cx, cy) with sizes given as shares of s, so the icon and the effect
// can use the same drawing at different scales. It sets no opacity for the whole; a caller that
// wants a halo or a fade draws it into a group.
void spellEmblem(cairo_t* cr, std::string_view k, double cx, double cy, double s) {
    if (k == "acceleration")
        symbol(cr, "speed", cx, cy, s);
    else if (k == "blessing") {
        paintBody(cr, star(cx, cy, s * 0.45, s * 0.3, 12), rgb(255, 230, 120), 1.5);
        paintBody(cr, circle(cx, cy, s * 0.22), rgb(255, 250, 220), 1.5);
    } else if (k == "blindness")
        eye(cr, cx, cy, s, true);
    else if (k == "bolt")
        lightning(cr, cx, cy, s, rgb(250, 240, 120));
    else if (k == "counterblow") {
        symbol(cr, "sword", cx - s * 0.1, cy, s * 0.8);
        cairo_save(cr);
        // Together with the flip below this maps x to 2 cx - x, a mirror about the centre line.
        // The second sword, asked for at cx - 0.1 s, therefore appears at cx + 0.1 s, crossing the
        // first.
        cairo_translate(cr, 2 * cx, 0);
        cairo_scale(cr, -1, 1);
        symbol(cr, "sword", cx - s * 0.1, cy, s * 0.8);
        cairo_restore(cr);
    } else if (k == "curse")
        symbol(cr, "skull", cx, cy, s * 0.8);
    else if (k == "deceleration")
        hourglass(cr, cx, cy, s);
    else if (k == "fireball")
        flame(cr, cx, cy, s, rgb(240, 90, 30), rgb(255, 220, 90));
    else if (k == "healing")
        symbol(cr, "health", cx, cy, s * 0.8);
    else if (k == "onhanger_") {
        paintBody(cr, circle(cx, cy + s * 0.05, s * 0.3), rgb(120, 60, 160), 2);
        fillFlat(cr, ellipse(cx - s * 0.1, cy, s * 0.06, s * 0.08), rgb(255, 220, 60));
        fillFlat(cr, ellipse(cx + s * 0.1, cy, s * 0.06, s * 0.08), rgb(255, 220, 60));
        paintBody(cr,
                  polygon({cx - s * 0.25, cy - s * 0.15, cx - s * 0.32, cy - s * 0.45, cx - s * 0.1,
                           cy - s * 0.25}),
                  rgb(90, 40, 120), 1.5);
        paintBody(cr,
                  polygon({cx + s * 0.25, cy - s * 0.15, cx + s * 0.32, cy - s * 0.45, cx + s * 0.1,
                           cy - s * 0.25}),
                  rgb(90, 40, 120), 1.5);
    } else if (k == "plague") {
        flame(cr, cx, cy, s * 0.9, rgb(130, 180, 40), rgb(200, 240, 100));
        symbol(cr, "skull", cx, cy + s * 0.08, s * 0.4);
    } else if (k == "resurrection")
        ankh(cr, cx, cy, s);
    else if (k == "rust") {
        symbol(cr, "shield", cx, cy, s * 0.8);
        // The spots step evenly to the right while (i * 7) % 5 - 2 scatters their heights: for i
        // from 0 to 4 it gives -2, 0, 2, -1, 1, so no two share a row.
        for (int i = 0; i < 5; ++i)
            fillFlat(cr, circle(cx + (i - 2) * s * 0.08, cy + ((i * 7) % 5 - 2) * s * 0.06, s * 0.06),
                     rgb(170, 80, 30));
    } else if (k == "shield")
        symbol(cr, "shield", cx, cy, s * 0.85);
    else {  // wave of death
        for (int i = 0; i < 3; ++i)
            curve(cr, cx - s * 0.42, cy + s * (0.2 - i * 0.16), cx - s * 0.15, cy + s * (0.0 - i * 0.16),
                  cx + s * 0.15, cy + s * (0.4 - i * 0.16), cx + s * 0.42, cy + s * (0.1 - i * 0.16),
                  rgb(170, 120, 220), s * 0.08);
        symbol(cr, "skull", cx, cy - s * 0.05, s * 0.35);
    }
}

// A trail of light sweeping round the centre, thin and faint at its tail, bright at its head.
void sweep(cairo_t* cr, double cx, double cy, double r, double a0, double len, Rgb c, double width) {
    // The trail is ten short arcs, as one stroke cannot change width or opacity along its way. t
    // climbs from 0.1 to 1, taking the opacity from about 0.09 to 0.68 and the width from 0.37 to
    // full. len must be positive: cairo_arc turns towards growing angles and would otherwise go
    // nearly full circle.
    const int steps = 10;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < steps; ++i) {
        double t = (i + 1.0) / steps;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a0 + len * i / steps, a0 + len * (i + 1) / steps);
        setRgb(cr, c, 0.08 + 0.6 * t * t);
        cairo_set_line_width(cr, width * (0.3 + 0.7 * t));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void spellIcon(cairo_t* cr, std::string_view k, double w, double h) {
    // Taking 2 off the radius leaves room for the outline, whose 2-wide stroke lies half outside
    // the disc. In a picture that is not square the shorter side decides and the disc stays
    // centred.
    double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s / 2 - 2;
    Rgb c = spellColour(k);
    Shape d = circle(cx, cy, R);
    // A deep disc that glows from within: dark at the rim, the spell's light welling up behind
    // the emblem.
    fillRadial(cr, d, cx - s * 0.12, cy - s * 0.14, s * 0.62, shade(c, 1.25), shade(c, 0.3));
    fillRadial(cr, d, cx, cy, R, shade(c, 1.8), shade(c, 1.2), 0.55, 0.0);
    // Two sweeps of light turning round the emblem: the spell on the move.
    sweep(cr, cx, cy, R * 0.8, -2.6, 1.9, shade(c, 1.8), std::max(1.6, s * 0.075));
    sweep(cr, cx, cy, R * 0.8, 0.55, 1.9, shade(c, 1.6), std::max(1.3, s * 0.06));
    // The emblem with a halo of its own light.
    cairo_push_group(cr);
    // Drawn into a group so the whole emblem becomes one pattern, used first as a mask for the
    // halo and then as the picture itself.
    spellEmblem(cr, k, cx, cy, s * 0.8);
    cairo_pattern_t* emblem = cairo_pop_group(cr);
    Rgb halo = shade(c, 1.75);
    // A pattern's matrix leads from the drawing back to the pattern, so scaling by 1 / f enlarges
    // the emblem by f, here 1.21, 1.14 and 1.07 about the centre. The masks go from large to
    // small, and where all three overlap 0.22 adds up to about 0.53, so the halo is densest close
    // to the emblem.
    for (int i = 3; i >= 1; --i) {
        double f = 1 + 0.07 * i;
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, cx, cy);
        cairo_matrix_scale(&m, 1 / f, 1 / f);
        cairo_matrix_translate(&m, -cx, -cy);
        cairo_pattern_set_matrix(emblem, &m);
        setRgb(cr, halo, 0.22);
        cairo_mask(cr, emblem);
    }
    cairo_matrix_t id;
    cairo_matrix_init_identity(&id);
    cairo_pattern_set_matrix(emblem, &id);
    cairo_set_source(cr, emblem);
    cairo_paint(cr);
    // cairo_pop_group hands its pattern over to the caller, so it has to be released here. The
    // context holds a reference of its own while the pattern is its source.
    cairo_pattern_destroy(emblem);
    // Sparks where the sweeps lead.
    for (double a : {-0.7, 2.45}) {
        double sx = cx + std::cos(a) * R * 0.8, sy = cy + std::sin(a) * R * 0.8;
        fillRadial(cr, circle(sx, sy, s * 0.09), sx, sy, s * 0.09, rgb(255, 255, 240), halo, 0.9, 0.0);
        fillFlat(cr, star(sx, sy, s * 0.07, s * 0.018, 4), rgb(255, 255, 245), 0.95);
    }
    // A rim lit on the upper left, with its dark outline.
    setLinear(cr, cx - R, cy - R, cx + R, cy + R,
              {{0, {1, 1, 0.95}, 0.75}, {0.45, {1, 1, 1}, 0.0}, {1, {}, 0.35}});
    cairo_new_path(cr);
    // The shape is called directly to add its path, because this stroke takes the gradient just
    // set as its source rather than one colour.
    circle(cx, cy, R - 1.6)(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    strokeShape(cr, d, shade(c, 0.25), 2);
}

void skillIcon(cairo_t* cr, std::string_view group, int level, double w, double h) {
    static const std::pair<const char*, const char*> syms[] = {
        {"armor", "def"},     {"attack", "atk"},       {"education", "book"}, {"gold", "coins"},
        {"health", "health"}, {"leadership", "crown"}, {"magic", "magic"}};
    const char* sym = "star";
    // A group not in the table keeps the star set above.
    for (auto& p : syms)
        if (group == p.first) sym = p.second;
    // Level 1 is bronze, 2 silver, and every other number gold. The level is also the number of
    // small stars below, so 0 would give a gold plate without one.
    Rgb metal = level == 1 ? rgb(190, 120, 64) : level == 2 ? rgb(200, 206, 214) : rgb(240, 196, 80);
    double cx = w / 2, cy = h / 2;
    Shape plate = roundRect(4, 4, w - 8, h - 8, 14);
    dropShadow(cr, plate, 1.5, 2.5, 2, 0.4);
    paintBody(cr, plate, metal, 2.5);
    fillRadial(cr, roundRect(10, 10, w - 20, h - 20, 10), cx - 10, cy - 12, w * 0.6, rgb(96, 62, 40),
               rgb(32, 18, 10));
    symbol(cr, sym, cx, cy - 5, w * 0.58);
    // Centres the row of stars at steps of 16: one sits at 0, two at -8 and 8, three at -16, 0 and
    // 16. Dividing by 2.0 matters, since whole-number division would push two stars off to one
    // side.
    for (int i = 0; i < level; ++i)
        paintBody(cr, star(cx + (i - (level - 1) / 2.0) * 16, h - 18, 7, 3, 5), metal, 1.2);
}

void particle(cairo_t* cr, std::string_view k, double w, double h) {
    double cx = w / 2, cy = h / 2, s = std::min(w, h);
    if (k == "meteor_body") {
        // A fading glow lies behind the rock and another goes over it at the end, so the stone
        // looks hot from within and its dark pits are partly veiled.
        fillRadial(cr, circle(cx, cy, s / 2), cx, cy, s / 2, rgb(255, 160, 60), rgb(255, 80, 20), 0.7, 0);
        Shape rock = star(cx, cy, s * 0.32, s * 0.27, 9, 0.2);
        paintBody(cr, rock, rgb(96, 66, 54), 2.5);
        fillFlat(cr, circle(cx - s * 0.08, cy + s * 0.05, s * 0.06), rgb(60, 40, 30), 0.8);
        fillFlat(cr, circle(cx + s * 0.1, cy - s * 0.08, s * 0.04), rgb(60, 40, 30), 0.8);
        fillRadial(cr, circle(cx, cy, s * 0.3), cx, cy, s * 0.3, rgb(255, 230, 120), rgb(255, 120, 30), 0.6,
                   0);
    } else if (k == "meteor_fire") {
        // Three twelve-pointed stars, each smaller and turned further than the last, lie on one
        // another so their spikes fall between those beneath. They share one gradient centre and
        // radius, so the colour runs on evenly from layer to layer.
        for (int i = 0; i < 3; ++i)
            fillRadial(cr, star(cx, cy, s * (0.5 - i * 0.1), s * (0.25 - i * 0.04), 12, i * 0.3), cx, cy,
                       s * 0.5, rgb(255, 240, 150), rgb(240, 80, 20), 0.9, 0.2);
    } else if (k == "healing") {
        fillRadial(cr, circle(cx, cy, s / 2), cx, cy, s / 2, rgb(200, 255, 160), rgb(90, 220, 90), 0.8, 0);
        paintBody(cr, star(cx, cy, s * 0.42, s * 0.12, 4), rgb(230, 255, 200), 1.2);
    } else {
        // A glowing rune ring with the spell's emblem, growing and fading over the target.
        Rgb c = spellColour(k);
        fillRadial(cr, circle(cx, cy, s / 2), cx, cy, s / 2, shade(c, 1.4), c, 0.55, 0);
        strokeShape(cr, circle(cx, cy, s * 0.4), shade(c, 1.5), 3, 0.8);
        for (int i = 0; i < 8; ++i) {
            // Eight small stars an eighth of a turn apart, at the ring's own radius of 0.4 s, so
            // they sit on the line.
            double a = i * M_PI / 4;
            paintBody(cr, star(cx + std::cos(a) * s * 0.4, cy + std::sin(a) * s * 0.4, s * 0.05, s * 0.02, 4),
                      shade(c, 1.6), 0);
        }
        // The group lets the emblem fade as one picture. Giving each part an opacity of 0.85
        // instead would let the lower parts show through the upper ones.
        cairo_push_group(cr);
        spellEmblem(cr, k, cx, cy, s * 0.55);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.85);
    }
}

}  // namespace

// arg is the terrain number for Terrain and MissionPic and the level for Skill; key names the
// obstacle, spell, skill group or effect. The other kinds ignore both. Terrain is always painted
// with its sky here, so arg must be 1 to 6 for those two. A kind without a case draws nothing and
// reports nothing.
void paintWorld(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h) {
    switch (kind) {
        case Kind::Terrain:
            paintTerrain(cr, arg, w, h, true);
            break;
        case Kind::MenuBg:
            menuBackdrop(cr, w, h);
            break;
        case Kind::ScreenBg:
            screenBackdrop(cr, w, h);
            break;
        case Kind::MapOld:
            campaignMap(cr, w, h, false);
            break;
        case Kind::MapNew:
            campaignMap(cr, w, h, true);
            break;
        // The braces give s a scope of its own; without them the jumps to the later cases would
        // pass over its initialisation, which C++ does not allow.
        case Kind::MissionPic: {
            Shape s = roundRect(3, 3, w - 6, h - 6, 10);
            dropShadow(cr, s, 1.5, 2.5, 2.5, 0.45);
            cairo_save(cr);
            cairo_new_path(cr);
            s(cr);
            // The terrain painter lays its light and vignette over the whole clip, so without this
            // they would spill past the rounded corners and over the shadow. The clip is lifted
            // before the frame is drawn, as half the gold stroke lies outside the shape.
            cairo_clip(cr);
            paintTerrain(cr, arg, w, h, true);
            cairo_restore(cr);
            strokeShape(cr, s, rgb(214, 168, 72), 4);
            strokeShape(cr, roundRect(7, 7, w - 14, h - 14, 7), rgb(60, 36, 12), 1.5);
            break;
        }
        case Kind::Decor:
            decorPicture(cr, key, w, h);
            break;
        case Kind::Spell:
            spellIcon(cr, key, w, h);
            break;
        case Kind::Skill:
            skillIcon(cr, key, arg, w, h);
            break;
        case Kind::Particle:
            particle(cr, key, w, h);
            break;
        default:
            break;
    }
}

}  // namespace ch::art
