// The interface frames of the gui atlas: bars, plates, banners, slots, artifacts and weapons.
#include <cmath>

#include "tools/artgen/LightPass.h"
#include "tools/artgen/Painters.h"

namespace ch::art {
namespace {

// Shared base colours, so the wood, brass and gold of every frame painted here match; the detail
// shades nearby are literals.
const Rgb kWood = rgb(128, 80, 42), kBrass = rgb(214, 168, 72), kGold = rgb(240, 196, 80),
          kDark = rgb(46, 30, 18);

// Written as fractions of 1, unlike the 0 to 255 arguments of rgb(). It is used only as a
// translucent gradient stop, for the bevel of the plates and the rim of the battle arch.
const Rgb kLitEdge{1, 0.93, 0.74};

// Brass lit from the upper left, from (x0, y0) bright to (x1, y1) dark, as the source.
void setBrass(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // Only the source of the context is set here. The caller still has to build a path and stroke
    // it, and must not set another source in between.
    setLinear(cr, x0, y0, x1, y1, {{0, {1, 0.92, 0.6}}, {0.5, {0.8, 0.6, 0.25}}, {1, {0.48, 0.32, 0.1}}});
}

void darkPlate(cairo_t* cr, double x, double y, double w, double h, double rad, double rim = 3) {
    Shape s = roundRect(x, y, w, h, rad);
    dropShadow(cr, s, 2, 3, 3, 0.45);
    // The last argument comes from the size alone, so two plates of equal size pass the same
    // number wherever they stand.
    woodFill(cr, s, x, y, w, h, kWood, unsigned(w * 7 + h));
    // Width of the wooden border between the board's edge and the recess: 9% of the shorter side,
    // but at least 5. A side of 100 gives 9, a side of 40 gives 5 instead of 3.6.
    double b = std::max(5.0, std::min(w, h) * 0.09);
    // Bevel of the frame: its outer edge catches the light on the upper left and falls into shade
    // on the lower right.
    setLinear(cr, x, y, x + std::min(w, h * 3), y + h,
              {{0, kLitEdge, 0.5}, {0.45, kLitEdge, 0.08}, {0.6, {}, 0.1}, {1, {}, 0.45}});
    // Drops any path left on the context, so that the stroke below draws only the bevel. The
    // gradient set above stays, since building a path does not touch the source.
    cairo_new_path(cr);
    // Inset so that the whole stroke lies on the board: with b = 9 the line is centred 1.8 inside
    // the edge and is 2.88 wide, so it covers about 0.4 to 3.2.
    roundRect(x + b * 0.2, y + b * 0.2, w - b * 0.4, h - b * 0.4, rad * 0.9)(cr);
    cairo_set_line_width(cr, std::max(1.5, b * 0.32));
    cairo_stroke(cr);
    // The recess, sunk into the board: its upper-left lip throws a shadow in, its lower-right lip
    // is lit.
    Shape in = roundRect(x + b, y + b, w - 2 * b, h - 2 * b, rad * 0.6);
    fillVertical(cr, in, rgb(70, 46, 28), rgb(34, 20, 10), y + b, y + h - b, 0.95);
    // The clip keeps the wood and both lip strokes inside the recess. The strokes are shifted
    // copies of its outline, and without the clip their far sides would run over the border.
    cairo_save(cr);
    cairo_new_path(cr);
    in(cr);
    cairo_clip(cr);
    woodFill(cr, in, x + b, y + b, w - 2 * b, h - 2 * b, rgb(58, 36, 20), unsigned(w * 3 + h * 5));
    // Laid over the wood at less than half strength, so the grain still shows while the floor of
    // the recess gets darker towards the bottom.
    fillVertical(cr, in, rgb(40, 24, 12), rgb(20, 10, 4), y + b, y + h - b, 0.45);
    // Three copies shifted right and down by 1.5, 2.5 and 3.5. At the upper left their faint
    // strokes overlap into a soft shadow from 0.25 to 4.75 inside the lip; at the lower right they
    // fall outside the recess and are clipped away.
    for (int i = 0; i < 3; ++i)
        strokeShape(cr, roundRect(x + b + 1.5 + i, y + b + 1.5 + i, w - 2 * b, h - 2 * b, rad * 0.6),
                    rgb(10, 4, 0), 2.5, 0.22);
    // The opposite shift, up and left by 1.2, so here only the lower and right sides survive the
    // clip, as a thin light line.
    strokeShape(cr, roundRect(x + b - 1.2, y + b - 1.2, w - 2 * b, h - 2 * b, rad * 0.6), rgb(230, 190, 130),
                1.4, 0.28);
    // The clip must end before the recess is outlined, or the outer half of that line would be
    // lost.
    cairo_restore(cr);
    strokeShape(cr, in, rgb(20, 10, 4), 1.5, 0.8);
    // A thin brass inlay between the board's edge and the recess.
    double m = b * 0.55;
    // Plates whose shorter side is below about 67 have a border under 6 wide, too narrow for the
    // inlay, and go without it.
    if (b >= 6) {
        Shape inlay = roundRect(x + m, y + m, w - 2 * m, h - 2 * m, rad * 0.75);
        // The dark line is twice as wide as the brass drawn over it, which leaves about 0.55 of it
        // showing on each side as a groove.
        strokeShape(cr, inlay, rgb(60, 36, 10), 2.2, 0.7);
        setBrass(cr, x, y, x + w, y + h);
        cairo_new_path(cr);
        inlay(cr);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    // Drawn after the bevel and the wood so that neither covers the outline.
    strokeShape(cr, s, rgb(40, 22, 10), rim * 0.8);
    gloss(cr, roundRect(x + 3, y + 2, w - 6, h * 0.3, rad), x, y, x, y + h * 0.35, 0.14);
}

// Brass corner pieces on a plate, pointing in.
void plateCorners(cairo_t* cr, double x, double y, double w, double h, double size) {
    // The last two arguments give the inward direction in x and y: 1 is right or down, -1 is left
    // or up. The corners are set 1 unit inside the plate.
    brassCorner(cr, x + 1, y + 1, size, 1, 1);
    brassCorner(cr, x + w - 1, y + 1, size, -1, 1);
    brassCorner(cr, x + 1, y + h - 1, size, 1, -1);
    brassCorner(cr, x + w - 1, y + h - 1, size, -1, -1);
}

// r is half the width; the height is 10% less, so the coin looks slightly tilted. The line widths
// grow with r but have a floor: r = 24 gives an edge of 2.88, while r = 9 would give 1.08 and gets
// 1.2.
void coin(cairo_t* cr, double cx, double cy, double r) {
    paintBody(cr, ellipse(cx, cy, r, r * 0.9), kGold, std::max(1.2, r * 0.12));
    strokeShape(cr, ellipse(cx, cy, r * 0.68, r * 0.6), shade(kGold, 0.65), std::max(0.8, r * 0.08));
    gloss(cr, ellipse(cx - r * 0.25, cy - r * 0.3, r * 0.35, r * 0.2), cx - r, cy - r, cx, cy, 0.7);
}

// Everything is scaled by s around (cx, cy), from 0.48 s above the centre to 0.45 s below it. The
// bag comes first, then the neck, the cord and the coin, each on top of the last.
void moneyBag(cairo_t* cr, double cx, double cy, double s) {
    // A Shape only adds a path to the context it is given. It captures by value and sets no
    // colour, so the same one can serve the shadow and the body.
    Shape bag = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, cx - s * 0.18, cy - s * 0.32);
        cairo_curve_to(c, cx - s * 0.6, cy - s * 0.05, cx - s * 0.55, cy + s * 0.45, cx, cy + s * 0.45);
        cairo_curve_to(c, cx + s * 0.55, cy + s * 0.45, cx + s * 0.6, cy - s * 0.05, cx + s * 0.18,
                       cy - s * 0.32);
        cairo_close_path(c);
    };
    dropShadow(cr, bag, 1.5, 2, 2, 0.4);
    paintBody(cr, bag, rgb(176, 130, 76), 2);
    // The neck ends at 0.3 s above the centre, just below the bag's top edge at 0.32 s, so the two
    // overlap without a gap. The cord at 0.31 s then hides the seam.
    paintBody(cr,
              polygon({cx - s * 0.26, cy - s * 0.48, cx + s * 0.26, cy - s * 0.48, cx + s * 0.16,
                       cy - s * 0.3, cx - s * 0.16, cy - s * 0.3}),
              rgb(150, 104, 60), 1.8);
    line(cr, cx - s * 0.2, cy - s * 0.31, cx + s * 0.2, cy - s * 0.31, rgb(120, 40, 30), s * 0.06);
    coin(cr, cx, cy + s * 0.08, s * 0.17);
}

// Sizes follow the shorter side, so a picture keeps its proportions and stays centred in a frame
// that is not square. A code without a case of its own gets the orb.
void artifact(cairo_t* cr, int code, double w, double h) {
    double cx = w / 2, cy = h / 2, s = std::min(w, h);
    switch (code) {
        case 11:
            symbol(cr, "atk", cx, cy, s * 0.95);
            break;  // the warrior's blade
        case 12: {  // a crested helm
            Shape helm = [=](cairo_t* c) {
                // cairo_arc joins its start to the current point with a line if there is one.
                // Starting a new sub-path prevents a stray edge into the helm.
                cairo_new_sub_path(c);
                // With y pointing down, angles from pi to 2 pi run over the top, from left to
                // right, and give the dome. The lines that follow go down the right cheek, round
                // the face opening and down the left cheek.
                cairo_arc(c, cx, cy, s * 0.3, M_PI, 2 * M_PI);
                cairo_line_to(c, cx + s * 0.3, cy + s * 0.3);
                cairo_line_to(c, cx + s * 0.08, cy + s * 0.3);
                cairo_line_to(c, cx + s * 0.08, cy + s * 0.05);
                cairo_line_to(c, cx - s * 0.08, cy + s * 0.05);
                cairo_line_to(c, cx - s * 0.08, cy + s * 0.3);
                cairo_line_to(c, cx - s * 0.3, cy + s * 0.3);
                cairo_close_path(c);
            };
            dropShadow(cr, helm, 1.5, 2, 2, 0.4);
            paintBody(cr, helm, rgb(196, 206, 218), 2.2);
            // The crest reaches from 0.48 s to 0.2 s above the centre and the dome ends at 0.3 s,
            // so it must be painted after the helm to sit on it.
            paintBody(cr, ellipse(cx, cy - s * 0.34, s * 0.08, s * 0.14), rgb(210, 50, 40), 1.6);
            break;
        }
        case 13: {  // a ruby amulet
            // The chain is only a stroked ellipse. Its lower end, 0.14 s below the centre, lies
            // under the gold disc painted next, so it seems to hang from the chain.
            strokeShape(cr, ellipse(cx, cy - s * 0.12, s * 0.22, s * 0.26), kGold, s * 0.04);
            paintBody(cr, circle(cx, cy + s * 0.16, s * 0.2), kGold, 2);
            paintBody(cr, circle(cx, cy + s * 0.16, s * 0.13), rgb(210, 30, 50), 1.6);
            gloss(cr, circle(cx - s * 0.04, cy + s * 0.12, s * 0.05), cx - s * 0.1, cy, cx, cy + s * 0.2,
                  0.9);
            break;
        }
        case 21:
            symbol(cr, "typeM", cx, cy, s * 1.05);
            break;  // the magician's staff
        case 22:
            symbol(cr, "book", cx, cy, s * 0.95);
            break;
        default: {  // a seeing orb on a claw stand
            paintBody(cr,
                      polygon({cx - s * 0.2, cy + s * 0.38, cx + s * 0.2, cy + s * 0.38, cx + s * 0.1,
                               cy + s * 0.18, cx - s * 0.1, cy + s * 0.18}),
                      kGold, 2);
            // A glow of one colour fading from half strength to nothing. It is wider than the
            // ball, 0.38 s against 0.24 s, and is painted first so that only a halo shows around
            // it.
            fillRadial(cr, circle(cx, cy - s * 0.04, s * 0.38), cx, cy, s * 0.38, rgb(160, 120, 255),
                       rgb(160, 120, 255), 0.5, 0);
            // The ball ends 0.2 s below the centre and the stand begins at 0.18 s, so the ball
            // covers the top of the stand and seems to rest on it.
            paintBody(cr, circle(cx, cy - s * 0.04, s * 0.24), rgb(90, 70, 200), 2);
            gloss(cr, circle(cx - s * 0.08, cy - s * 0.12, s * 0.08), cx - s * 0.2, cy - s * 0.2, cx, cy,
                  0.9);
        }
    }
}

// Side 1 gets the red plate and any other value the violet one. The margins are fixed units, while
// the shoulders and the point follow the frame's height.
void heroBackPlate(cairo_t* cr, int which, double w, double h) {
    // The "S" plate behind a hot-seat portrait: a banner-shield in the side's colours.
    Rgb col = which == 1 ? rgb(170, 50, 36) : rgb(70, 60, 150);
    Shape s = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 4, 4);
        cairo_line_to(c, w - 4, 4);
        cairo_line_to(c, w - 4, h * 0.72);
        cairo_line_to(c, w / 2, h - 4);
        cairo_line_to(c, 4, h * 0.72);
        cairo_close_path(c);
    };
    dropShadow(cr, s, 2, 3, 3, 0.45);
    paintBody(cr, s, col, 2.5);
    strokeShape(
        cr,
        [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 10, 10);
            cairo_line_to(c, w - 10, 10);
            cairo_line_to(c, w - 10, h * 0.7);
            cairo_line_to(c, w / 2, h - 12);
            cairo_line_to(c, 10, h * 0.7);
            cairo_close_path(c);
        },
        kGold, 2, 0.8);
}

// The emblem is scaled by the height and centred, while the ribbon follows the width. The ribbon
// is painted last, over the lower ends of the emblem.
void bigBanner(cairo_t* cr, bool win, double w, double h) {
    double cx = w / 2;
    if (win) {
        // Laurel wreath, crossed swords, a crown and a golden ribbon (the game writes the word).
        for (int side : {-1, 1}) {
            for (int i = 0; i < 10; ++i) {  // leaves along an arc from the bottom to the top
                // The angle is measured from straight down: i = 0 gives 0.18 pi, a leaf low at
                // about 0.75 h, and i = 9 gives 0.81 pi, a leaf high at about 0.15 h. The factor
                // 1.25 below widens the circle into an oval, and side mirrors it.
                double a = M_PI * (0.18 + 0.07 * i), r = h * 0.36;
                double lx = cx + side * r * 1.25 * std::sin(a), ly = h * 0.45 + r * std::cos(a);
                // Saved and restored for each leaf, since otherwise the shifts and turns would add
                // up from one leaf to the next.
                cairo_save(cr);
                cairo_translate(cr, lx, ly);
                cairo_rotate(cr, side * (M_PI - a) + (side < 0 ? 0 : 0));
                paintBody(cr, ellipse(side * h * 0.03, 0, h * 0.06, h * 0.028), rgb(120, 170, 60), 1.5);
                cairo_restore(cr);
            }
        }
        symbol(cr, "sword", cx - h * 0.12, h * 0.45, h * 0.62);
        cairo_save(cr);
        // Shift and flip together send x to 2 cx - x, a mirror about the middle of the banner.
        // With cx = 100 and h = 100 the sword at 88 reappears at 112, crossing the first.
        cairo_translate(cr, 2 * cx, 0);
        cairo_scale(cr, -1, 1);
        symbol(cr, "sword", cx - h * 0.12, h * 0.45, h * 0.62);
        cairo_restore(cr);
        symbol(cr, "crown", cx, h * 0.16, h * 0.28);
    } else {
        // A torn dark banner and a broken blade.
        Shape flag = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, cx - h * 0.35, h * 0.06);
            cairo_line_to(c, cx + h * 0.35, h * 0.06);
            // From here the hem zigzags between 0.5 h and 0.66 h. The ribbon's upper edge is at
            // 0.6 h in the middle, so the high notches stay visible above it and the low tips
            // vanish behind it.
            cairo_line_to(c, cx + h * 0.33, h * 0.62);
            cairo_line_to(c, cx + h * 0.18, h * 0.52);
            cairo_line_to(c, cx + h * 0.05, h * 0.66);
            cairo_line_to(c, cx - h * 0.1, h * 0.5);
            cairo_line_to(c, cx - h * 0.22, h * 0.62);
            cairo_line_to(c, cx - h * 0.34, h * 0.54);
            cairo_close_path(c);
        };
        dropShadow(cr, flag, 3, 4, 4, 0.45);
        paintBody(cr, flag, rgb(90, 30, 40), 3);
        symbol(cr, "skull", cx, h * 0.3, h * 0.3);
        cairo_save(cr);
        // The blade is laid out around its own origin, so it is moved into place first and then
        // turned about 52 degrees clockwise.
        cairo_translate(cr, cx + h * 0.3, h * 0.5);
        cairo_rotate(cr, 0.9);
        paintBody(cr, polygon({-6, -40, 6, -40, 6, 10, -6, 18}), rgb(160, 166, 176), 2);
        cairo_restore(cr);
    }
    // Ribbon across the lower part for the title.
    Rgb rc = win ? rgb(190, 40, 34) : rgb(70, 60, 70);
    // The edges bow upwards: in the middle the band runs from 0.6 h to 0.88 h, against 0.66 h to
    // 0.94 h at the tips. The points at 0.1 w and 0.9 w cut a notch into each end.
    Shape rib = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, w * 0.04, h * 0.66);
        cairo_curve_to(c, w * 0.3, h * 0.58, w * 0.7, h * 0.58, w * 0.96, h * 0.66);
        cairo_line_to(c, w * 0.9, h * 0.8);
        cairo_line_to(c, w * 0.96, h * 0.94);
        cairo_curve_to(c, w * 0.7, h * 0.86, w * 0.3, h * 0.86, w * 0.04, h * 0.94);
        cairo_line_to(c, w * 0.1, h * 0.8);
        cairo_close_path(c);
    };
    dropShadow(cr, rib, 3, 4, 4, 0.45);
    paintBody(cr, rib, rc, 3);
    strokeShape(cr, rib, win ? kGold : rgb(150, 140, 140), 1.6, 0.7);
}

// The whole key is compared, prefix included. A name that matches none of the three gets the
// hooked blade.
void weapon(cairo_t* cr, std::string_view which, double w, double h) {
    double cx = w / 2, cy = h / 2;
    if (which == "weaponBull") {  // a tumbling horned war-axe
        // A wide dark line under a narrower light one leaves 1.5 of dark wood on each side as the
        // shaft's outline.
        line(cr, cx, cy + h * 0.42, cx, cy - h * 0.3, rgb(60, 34, 16), 8);
        line(cr, cx, cy + h * 0.42, cx, cy - h * 0.3, rgb(150, 98, 52), 5);
        // Half of the axe head, with its straight side on the shaft's axis. The curve bulges to
        // 0.375 w from the axis, three quarters of the way to its control points, so it stays
        // within the frame.
        Shape bladeL = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, cx, cy - h * 0.34);
            cairo_curve_to(c, cx - w * 0.5, cy - h * 0.42, cx - w * 0.5, cy, cx, cy - h * 0.08);
            cairo_close_path(c);
        };
        paintBody(cr, bladeL, rgb(196, 206, 218), 2);
        cairo_save(cr);
        // The same mirroring as for the crossed swords: it reuses the left half for the right one
        // and keeps the head symmetrical.
        cairo_translate(cr, 2 * cx, 0);
        cairo_scale(cr, -1, 1);
        paintBody(cr, bladeL, rgb(196, 206, 218), 2);
        cairo_restore(cr);
    } else if (which == "weaponCat") {  // a claw star
        paintBody(cr, star(cx, cy, w * 0.46, w * 0.16, 4, 0.3), rgb(200, 206, 214), 2);
        paintBody(cr, circle(cx, cy, w * 0.1), rgb(220, 150, 50), 1.5);
    } else if (which == "weaponVenom") {  // a long green spit of venom
        // Both curves meet in a point at the top, and their lower control points are almost level
        // with the bottom end, which makes the drop thin above and full below.
        Shape s = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, cx, 3);
            cairo_curve_to(c, cx + w * 0.4, h * 0.45, cx + w * 0.45, h - 4, cx, h - 3);
            cairo_curve_to(c, cx - w * 0.45, h - 4, cx - w * 0.4, h * 0.45, cx, 3);
            cairo_close_path(c);
        };
        // The glow goes under the drop and is centred on its thick lower part.
        fillRadial(cr, circle(cx, h * 0.7, w * 0.6), cx, h * 0.7, w * 0.6, rgb(160, 255, 80),
                   rgb(160, 255, 80), 0.5, 0);
        paintBody(cr, s, rgb(110, 200, 40), 2);
        gloss(cr, ellipse(cx - w * 0.1, h * 0.65, w * 0.1, h * 0.12), cx - w * 0.2, h * 0.5, cx, h * 0.8,
              0.8);
    } else {  // the minion's spinning hooked blade
        // One hook is drawn at 0, 120 and 240 degrees. Restoring the context inside the loop makes
        // each turn start from the upright position instead of from the last hook.
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, i * 2 * M_PI / 3);
            Shape hook = [=](cairo_t* c) {
                cairo_new_sub_path(c);
                cairo_move_to(c, -w * 0.06, 0);
                cairo_curve_to(c, -w * 0.1, -w * 0.3, w * 0.1, -w * 0.46, w * 0.3, -w * 0.4);
                cairo_curve_to(c, w * 0.12, -w * 0.3, w * 0.06, -w * 0.15, w * 0.08, 0);
                cairo_close_path(c);
            };
            paintBody(cr, hook, rgb(216, 220, 232), 2);
            cairo_restore(cr);
        }
        // The hub goes on last because it hides the roots of the hooks, which end within 0.08 w of
        // the centre, under its radius of 0.12 w.
        paintBody(cr, circle(cx, cy, w * 0.12), rgb(74, 58, 74), 1.8);
        paintBody(cr, circle(cx, cy, w * 0.05), rgb(232, 216, 184), 1);
    }
}

}  // namespace

// Picks the painting by key and draws it in a frame of w by h from the origin. arg matters only
// for "artifact", "flag", "heroBack" and "moneypack". A key that matches no branch paints nothing
// and reports nothing, so a new frame needs its own branch here.
void paintGuiFrame(cairo_t* cr, std::string_view key, int arg, double w, double h) {
    if (key == "addCrystalBlue" || key == "addCrystalRed") {
        bool red = key == "addCrystalRed";
        Rgb c = red ? rgb(240, 80, 60) : rgb(80, 160, 255);
        symbol(cr, red ? "atk" : "def", h * 0.55, h / 2, h * 0.95);
        outlinedText(cr, "+2", w * 0.66, h / 2, h * 0.7, shade(c, 1.3), rgb(20, 14, 10), "DejaVu Sans");
    } else if (key == "arrowTutor") {
        // Points upwards: the tip is at the top middle, the head takes 42% of the height and the
        // shaft the middle 32% of the width.
        Shape a = polygon({w / 2, 4, w - 4, h * 0.42, w * 0.66, h * 0.42, w * 0.66, h - 4, w * 0.34, h - 4,
                           w * 0.34, h * 0.42, 4, h * 0.42});
        dropShadow(cr, a, 2, 3, 3, 0.45);
        paintBody(cr, a, kGold, 3);
        gloss(cr, a, 0, 0, w * 0.6, h * 0.5, 0.5);
    } else if (key == "artifact") {
        artifact(cr, arg, w, h);
    } else if (key == "bgEncycUnit") {
        darkPlate(cr, 3, 3, w - 7, h - 7, 12);
    } else if (key == "borderEncycUnit" || key == "borderSpell") {
        Shape s = roundRect(4, 4, w - 8, h - 8, 14);
        // The outline is inset by 4, so this stroke of width 8 just reaches the frame's edge. The
        // narrower one on the same path leaves 2.25 of it on each side as a glow.
        strokeShape(cr, s, rgb(255, 220, 90), 8, 0.35);
        strokeShape(cr, s, rgb(255, 236, 150), 3.5);
        strokeShape(cr, roundRect(8, 8, w - 16, h - 16, 10), rgb(255, 250, 220), 1.2, 0.6);
        for (double x : {8.0, w - 8}) {
            // With centres 8 from the edges and a radius of 7, the corner stars stay inside the
            // frame.
            for (double y : {8.0, h - 8}) paintBody(cr, star(x, y, 7, 2.5, 4), kGold, 1);
        }
    } else if (key == "bgPhrase") {
        // A speech bubble for black text, its tail up-left toward the portrait.
        Shape s = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            roundRect(4, 20, w - 8, h - 26, 22)(c);
            // The tail is a second sub-path in the same Shape, so shadow and fill treat it as part
            // of the bubble. Its base at y = 26 reaches 6 into the box, which starts at y = 20.
            cairo_new_sub_path(c);
            cairo_move_to(c, 22, 26);
            cairo_line_to(c, 18, 3);
            cairo_line_to(c, 48, 26);
            cairo_close_path(c);
        };
        dropShadow(cr, s, 2, 3, 3, 0.4);
        fillVertical(cr, s, rgb(255, 252, 236), rgb(236, 222, 190), 0, h);
        // Only the box is outlined, so the line also runs across the root of the tail. The patch
        // in the fill's colour then wipes out that piece, and the two lines redraw the sides of
        // the tail; these steps depend on their order.
        strokeShape(cr, roundRect(4, 20, w - 8, h - 26, 22), rgb(90, 64, 40), 2.5);
        fillFlat(cr, polygon({23, 27, 19, 6, 46, 27}), rgb(255, 252, 236));
        line(cr, 19, 5, 22, 24, rgb(90, 64, 40), 2.5);
        line(cr, 19, 5, 46, 23, rgb(90, 64, 40), 2.5);
    } else if (key == "expBar") {
        // The radius is half of the height h - 4, which makes the ends full half circles. The dark
        // trough is inset by 4 more, leaving a brass rim of that width.
        Shape s = roundRect(2, 2, w - 4, h - 4, h / 2 - 2);
        dropShadow(cr, s, 1, 2, 2, 0.45);
        paintBody(cr, s, kBrass, 2);
        fillVertical(cr, roundRect(6, 6, w - 12, h - 12, h / 2 - 6), rgb(20, 12, 6), rgb(60, 40, 24), 6,
                     h - 6);
    } else if (key == "expBar_bar") {
        Shape s = roundRect(1, 1, w - 2, h - 2, h / 2 - 1);
        fillVertical(cr, s, rgb(255, 236, 130), rgb(200, 120, 20), 1, h - 1);
        gloss(cr, roundRect(4, 2, w - 8, h * 0.35, 3), 0, 2, 0, h * 0.5, 0.6);
        strokeShape(cr, s, rgb(120, 70, 10), 1.2);
    } else if (key == "expBar_point") {
        fillRadial(cr, circle(w / 2, h / 2, w / 2), w / 2, h / 2, w / 2, rgb(255, 240, 160),
                   rgb(255, 200, 60), 0.9, 0);
        paintBody(cr, star(w / 2, h / 2, w * 0.36, w * 0.14, 4), rgb(255, 250, 220), 1.5);
    } else if (key == "facebookGold") {
        // Drawn in the untrimmed 70 x 70 box; the trimmed rectangle (1, 3, 68, 64) holds it.
        for (int i = 0; i < 3; ++i) coin(cr, 22 + i * 13, 52 - i * 3, 14);
        coin(cr, 35, 30, 24);
        paintBody(cr, star(35, 30, 11, 4.5, 5), shade(kGold, 0.8), 1.2);
    } else if (key == "flag") {
        static const char* states[] = {"easy", "normal", "hard", "open", "lock", "surv"};
        // The pennant fills x 8..68, y 1..71 of its 72-unit box.
        double k = std::min(w / 60.0, h / 70.0);
        cairo_save(cr);
        // Centres the pennant and cancels its offset in the box. For a frame of 120 x 70, k is 1
        // and the shift is (22, -1), so x 8..68 lands on 30..90 and y 1..71 on 0..70.
        cairo_translate(cr, (w - 60 * k) / 2 - 8 * k, (h - 70 * k) / 2 - 1 * k);
        cairo_scale(cr, k, k);
        // arg counts from 1: 1 is "easy", 6 is "surv", and 7 wraps round to "easy".
        paint(cr, Kind::MapFlag, states[(arg - 1) % 6], 0, 72, 72);
        cairo_restore(cr);
    } else if (key == "guiLevel" || key == "guiMoney") {
        bool lvl = key == "guiLevel";
        // The plate starts at 0.4 h, so the emblem painted afterwards around 0.5 h overlaps its
        // left end and the rest stays free.
        darkPlate(cr, h * 0.4, h * 0.22, w - h * 0.4 - 4, h * 0.56, h * 0.2);
        if (lvl) {
            symbol(cr, "shield", h * 0.48, h / 2, h * 0.9);
            paintBody(cr, star(h * 0.48, h * 0.46, h * 0.16, h * 0.07, 5), rgb(255, 240, 170), 1.2);
        } else {
            for (int i = 0; i < 3; ++i) coin(cr, h * 0.3 + i * h * 0.18, h * 0.62 - i * 0.04 * h, h * 0.2);
            coin(cr, h * 0.5, h * 0.36, h * 0.24);
        }
    } else if (key == "icoAmount") {
        paint(cr, Kind::Icon, "amount", 0, w, h);
    } else if (key == "icoAtk" || key == "icoDef" || key == "icoHealth" || key == "icoDamage") {
        // The last alternative needs no test, because the branch admits only these four keys.
        std::string_view sym = key == "icoAtk"      ? "atk"
                               : key == "icoDef"    ? "def"
                               : key == "icoHealth" ? "health"
                                                    : "damage";
        symbol(cr, sym, w / 2, h / 2, std::min(w, h) * 1.1);
    } else if (key == "icoCountUnit") {
        symbol(cr, "person", w / 2, h / 2, std::min(w, h));
    } else if (key == "icoBtnBattle") {
        // The arched plate the three battle buttons sit on.
        Shape s = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 4, h - 3);
            cairo_curve_to(c, 4, h * 0.3, w * 0.3, h * 0.08, w / 2, h * 0.08);
            cairo_curve_to(c, w * 0.7, h * 0.08, w - 4, h * 0.3, w - 4, h - 3);
            cairo_close_path(c);
        };
        dropShadow(cr, s, 2, -1, 3, 0.45);
        woodFill(cr, s, 0, 0, w, h, kWood, 33);
        {  // the arch's rim: lit on the left shoulder, in shade on the right
            // The clip cuts off the outer half of the stroke of width 9, leaving a rim of 4.5
            // inside the arch. It is lifted again before the dark outline, which may spread to
            // both sides.
            cairo_save(cr);
            cairo_new_path(cr);
            s(cr);
            cairo_clip(cr);
            setLinear(cr, 0, 0, w, h * 0.6, {{0, kLitEdge, 0.55}, {0.5, kLitEdge, 0.05}, {1, {}, 0.5}});
            cairo_new_path(cr);
            s(cr);
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        strokeShape(cr, s, rgb(40, 22, 10), 2.5);
        strokeShape(
            cr,
            [=](cairo_t* c) {
                cairo_new_sub_path(c);
                cairo_move_to(c, 14, h - 3);
                cairo_curve_to(c, 14, h * 0.38, w * 0.32, h * 0.2, w / 2, h * 0.2);
                cairo_curve_to(c, w * 0.68, h * 0.2, w - 14, h * 0.38, w - 14, h - 3);
            },
            kBrass, 2, 0.8);
        brassCorner(cr, 6, h - 4, 22, 1, -1);
        brassCorner(cr, w - 6, h - 4, 22, -1, -1);
    } else if (key == "icoDescBattle") {
        darkPlate(cr, 3, 3, w - 7, h - 7, 14);
        plateCorners(cr, 3, 3, w - 7, h - 7, 20);
    } else if (key == "icoHeroChar") {
        // Campaign hero plate: a portrait socket at the left and three stat rows at the right.
        darkPlate(cr, h * 0.35, h * 0.12, w - h * 0.35 - 5, h * 0.76, 16);
        Shape sock = circle(h * 0.48, h / 2, h * 0.46);
        dropShadow(cr, sock, 2, 3, 3, 0.45);
        woodFill(cr, sock, 0, 0, h, h, kWood, 41);
        const double px = h * 0.48, py = h / 2;
        setBrass(cr, px - h * 0.42, py - h * 0.42, px + h * 0.42, py + h * 0.42);  // lit from the upper left
        cairo_new_path(cr);
        circle(px, py, h * 0.42)(cr);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // The brass ring is 5 wide and ends 2.5 outside its centre line, so this dark line at 2.8
        // edges it against the wood.
        strokeShape(cr, circle(px, py, h * 0.42 + 2.8), rgb(50, 30, 8), 1.2, 0.8);
        fillRadial(cr, circle(px, py, h * 0.38), h * 0.42, h * 0.42, h * 0.4, rgb(90, 60, 36),
                   rgb(40, 24, 12));
        strokeShape(cr, circle(px + 1.5, py + 1.5, h * 0.38), rgb(10, 4, 0), 3, 0.35);
        brassCorner(cr, w - 6, h * 0.12 + 1, 16, -1, 1);
        brassCorner(cr, w - 6, h * 0.88 - 1, 16, -1, -1);
        const char* syms[] = {"atk", "def", "magic"};
        // The rows sit at 0.28, 0.5 and 0.72 of the height, in a column a fixed 26 units from the
        // right edge.
        for (int i = 0; i < 3; ++i) symbol(cr, syms[i], w - 26, h * 0.28 + i * h * 0.22, h * 0.2);
    } else if (key == "heroMag" || key == "heroWar" || key == "heroOverlord") {
        drawLit(cr, [&] {
            heroBust(cr, key == "heroMag" ? "magician" : key == "heroWar" ? "warrior" : "overlord", 0, 0, w, h);
        });
    } else if (key == "heroBack") {
        heroBackPlate(cr, arg, w, h);
    } else if (key == "icoWin" || key == "icoLose") {
        bigBanner(cr, key == "icoWin", w, h);
    } else if (key == "icoPush") {
        paintBody(cr, circle(w / 2, h / 2, w / 2 - 2), rgb(220, 50, 40), 2);
        outlinedText(cr, "!", w / 2, h / 2, h * 0.7, rgb(255, 255, 255), rgb(90, 10, 10), "DejaVu Sans");
    } else if (key == "icoSkillLock" || key == "slotArtEmpty") {
        // Both keys share this socket; the locked skill only adds a faded padlock on top.
        Shape s = roundRect(4, 4, w - 8, h - 8, 12);
        dropShadow(cr, s, 1.5, 2.5, 2.5, 0.45);
        paintBody(cr, s, kBrass, 2.5);
        fillRadial(cr, roundRect(11, 11, w - 22, h - 22, 8), w * 0.42, h * 0.4, w * 0.6, rgb(80, 52, 30),
                   rgb(26, 14, 6));
        if (key == "icoSkillLock") {
            // The padlock is painted into a group and blended in as one picture. Fading its parts
            // one by one would let them show through each other where they overlap. Each push
            // needs its pop, which also brings back the earlier drawing state.
            cairo_push_group(cr);
            symbol(cr, "lock", w / 2, h / 2, w * 0.5);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.75);
        }
    } else if (key == "inventHero") {
        darkPlate(cr, 3, 3, w - 7, h - 7, 18);
        // A faint knight outline for the equipment slots.
        cairo_push_group(cr);
        // Head, trunk and two legs, centred near 0.42 w and so left of the middle. They are drawn
        // at full strength here and faded together at the end.
        paintBody(cr, circle(w * 0.42, h * 0.2, w * 0.1), rgb(150, 120, 90), 2);
        paintBody(cr, roundRect(w * 0.27, h * 0.3, w * 0.3, h * 0.32, 14), rgb(150, 120, 90), 2);
        paintBody(cr, roundRect(w * 0.28, h * 0.62, w * 0.11, h * 0.28, 6), rgb(150, 120, 90), 2);
        paintBody(cr, roundRect(w * 0.45, h * 0.62, w * 0.11, h * 0.28, 6), rgb(150, 120, 90), 2);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.22);
    } else if (key == "itemSaved") {
        // Drawn in the untrimmed 160 x 40 box; the trimmed rectangle starts at x = 1.
        Shape rib = polygon({2, 4, 158, 4, 150, 20, 158, 36, 2, 36, 10, 20});
        paintBody(cr, rib, rgb(60, 120, 60), 2);
        strokeShape(cr, polygon({14, 8, 146, 8, 140, 20, 146, 32, 14, 32, 20, 20}), kGold, 1.2, 0.7);
    } else if (key == "lockEncycUnit") {
        symbol(cr, "lock", w / 2, h / 2, w * 0.9);
    } else if (key == "moneypack") {
        if (arg == 1) {
            // Four coins at x = 12, 25, 38 and 51, alternating between y = 24 and y = 20. The step
            // of 13 is less than a coin's width of 22, so each overlaps the one before.
            for (int i = 0; i < 4; ++i) coin(cr, 12 + i * 13, 24 - (i % 2) * 4, 11);
        } else if (arg == 2) {
            moneyBag(cr, w * 0.42, h * 0.52, h * 0.9);
            coin(cr, w * 0.8, h * 0.78, 9);
        } else {
            // Used for any arg other than 1 and 2. The smaller bag comes second and stands in
            // front of the larger one.
            moneyBag(cr, w * 0.36, h * 0.52, h * 0.85);
            moneyBag(cr, w * 0.66, h * 0.58, h * 0.7);
            coin(cr, w * 0.88, h * 0.84, 9);
        }
    } else if (key.substr(0, 6) == "weapon") {
        // Any key starting with "weapon" gets here, and the full key is passed on. A key shorter
        // than six letters is harmless in the test, as substr then returns just what there is.
        weapon(cr, key, w, h);
    }
}

}  // namespace ch::art
