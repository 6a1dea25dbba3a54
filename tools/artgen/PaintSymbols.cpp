// Symbols drawn in a 100 x 100 box centred on the origin, then scaled to the icon's size, so
// the same sword or heart reads alike on a 32 px icon and on an 80 px button.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/artgen/Painters.h"

namespace ch::art {
namespace {

// These colours are shared by the symbols below, and changing one recolours every symbol that uses
// it. Most darker edges are derived from them with shade, so they follow along.
const Rgb kSteel = rgb(196, 206, 218), kGold = rgb(238, 190, 64), kRed = rgb(214, 52, 40),
          kGreen = rgb(92, 178, 64), kBlue = rgb(70, 140, 220), kWood = rgb(150, 98, 52),
          kPurple = rgb(150, 84, 200), kParch = rgb(240, 222, 178), kWhite = rgb(250, 246, 232);

// Passed to every painter so that it can draw in symbol units without knowing the final size. The
// outline width is worked out once in symbol() and then used by body and shadowed.
struct Ctx {
    cairo_t* cr;
    double ol;  // outline width in symbol units
};

void body(Ctx& c, const Shape& s, Rgb col) {
    paintBody(c.cr, s, col, c.ol);
}
// Meant for a symbol's main mass. Smaller parts laid on top go through body instead, so that they
// do not cast shadows onto the shape beneath them.
void shadowed(Ctx& c, const Shape& s, Rgb col) {
    dropShadow(c.cr, s, 2, 3, 2, 0.3);
    body(c, s, col);
}

// At angle 0 the blade points up, with the tip at y = -46 and the pommel ending at 49. Positive
// angles turn clockwise because y points down, so pi / 4 leans the tip to the upper right and -pi
// / 4 to the upper left.
void sword(Ctx& c, double angle, double len = 1.0) {
    cairo_save(c.cr);
    cairo_rotate(c.cr, angle);
    cairo_scale(c.cr, len, len);
    Shape blade = polygon({-7, 20, -7, -32, 0, -46, 7, -32, 7, 20});
    shadowed(c, blade, kSteel);
    line(c.cr, 0, -38, 0, 16, shade(kSteel, 1.4), 1.6);
    // The guard starts at y = 17 and the blade ends at 20, and the grip starts at 25 under a guard
    // that ends at 26. These overlaps prevent gaps, and the painting order decides which part lies
    // on top.
    body(c, roundRect(-19, 17, 38, 9, 3), kGold);
    body(c, roundRect(-5, 25, 10, 15, 2), rgb(110, 62, 30));
    body(c, circle(0, 43, 6), kGold);
    cairo_restore(c.cr);
}

void shield(Ctx& c, Rgb col, double sc = 1.0) {
    cairo_save(c.cr);
    cairo_scale(c.cr, sc, sc);
    Shape s = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, -42);
        cairo_curve_to(cr, 18, -34, 30, -36, 36, -38);
        cairo_curve_to(cr, 38, 0, 26, 28, 0, 44);
        cairo_curve_to(cr, -26, 28, -38, 0, -36, -38);
        cairo_curve_to(cr, -30, -36, -18, -34, 0, -42);
        cairo_close_path(cr);
    };
    shadowed(c, s, col);
    // The trim is a smaller copy of the shield's outline with its own control points, not a scaled
    // one, so changing the outer curve means adjusting this one by hand.
    Shape inner = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, -30);
        cairo_curve_to(cr, 12, -25, 20, -26, 25, -27);
        cairo_curve_to(cr, 26, -2, 18, 18, 0, 31);
        cairo_curve_to(cr, -18, 18, -26, -2, -25, -27);
        cairo_curve_to(cr, -20, -26, -12, -25, 0, -30);
        cairo_close_path(cr);
    };
    strokeShape(c.cr, inner, kGold, c.ol * 1.2);
    gloss(c.cr, s, -30, -40, 10, 10, 0.35);
    cairo_restore(c.cr);
}

void heart(Ctx& c, Rgb col) {
    Shape s = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, 40);
        cairo_curve_to(cr, -30, 18, -46, 0, -44, -18);
        // The two upper curves meet at (0, -22), which forms the notch, and the right half repeats
        // the left with x negated. A point moved on one side needs its mirror moved too.
        cairo_curve_to(cr, -42, -40, -12, -44, 0, -22);
        cairo_curve_to(cr, 12, -44, 42, -40, 44, -18);
        cairo_curve_to(cr, 46, 0, 30, 18, 0, 40);
        cairo_close_path(cr);
    };
    shadowed(c, s, col);
    gloss(c.cr, ellipse(-22, -20, 12, 9), -30, -30, -10, -10, 0.7);
}

void bow(Ctx& c) {
    // The limb is stroked twice along the same curve, 11 wide in dark and 7 wide in wood, leaving
    // a border of 2 on each side. Open lines have no fill to outline, so other symbols here use
    // the same pair of strokes.
    curve(c.cr, -18, -44, 30, -30, 30, 30, -18, 44, shade(kWood, 0.4), 11);
    curve(c.cr, -18, -44, 30, -30, 30, 30, -18, 44, kWood, 7);
    line(c.cr, -18, -44, -18, 44, kWhite, 1.5);
    // Arrow across.
    line(c.cr, -40, 0, 34, 0, shade(kWood, 0.4), 5);
    line(c.cr, -40, 0, 34, 0, rgb(200, 160, 110), 2.8);
    body(c, polygon({34, -7, 48, 0, 34, 7}), kSteel);
    body(c, polygon({-44, -8, -34, 0, -44, 8, -38, 0}), kRed);
}

void orbStaff(Ctx& c) {
    line(c.cr, 22, 44, -8, -18, shade(kWood, 0.4), 10);
    line(c.cr, 22, 44, -8, -18, kWood, 6);
    fillRadial(c.cr, circle(-14, -28, 26), -14, -28, 26, kPurple, kPurple, 0.45, 0);
    // The staff ends at (-8, -18), about 11.7 from the orb's centre and thus inside its radius of
    // 14. Painting the orb afterwards hides the blunt end; the glow lies between the two.
    shadowed(c, circle(-14, -28, 14), kBlue);
    gloss(c.cr, circle(-18, -32, 7), -24, -38, -12, -26, 0.9);
}

void boot(Ctx& c) {
    Shape s = polygon({-18, -40, 10, -40, 10, 10, 38, 20, 40, 38, -22, 38, -22, 10});
    shadowed(c, s, rgb(150, 96, 50));
    body(c, roundRect(-22, 30, 62, 9, 3), rgb(80, 50, 28));
    // Wing.
    Shape wing = polygon({-18, -30, -46, -40, -40, -28, -50, -22, -40, -14, -46, -6, -20, -10});
    body(c, wing, kWhite);
}

void blockSign(Ctx& c) {
    strokeShape(c.cr, circle(0, 0, 34), shade(kRed, 0.4), 17);
    strokeShape(c.cr, circle(0, 0, 34), kRed, 11);
    // The bar's ends are about 31 from the centre, within the red ring that spans 28.5 to 39.5, so
    // the bar joins the ring without a gap and does not stick out of it.
    line(c.cr, -22, 22, 22, -22, shade(kRed, 0.4), 17);
    line(c.cr, -22, 22, 22, -22, kRed, 11);
}

// The glow comes first as a backdrop. The wand ends at (2, 6), beneath the big star, so the star
// has to be painted after it.
void magicStar(Ctx& c) {
    fillRadial(c.cr, circle(0, -4, 46), 0, -4, 46, rgb(190, 150, 255), rgb(120, 60, 220), 0.5, 0);
    line(c.cr, 28, 40, 2, 6, shade(kWood, 0.4), 9);
    line(c.cr, 28, 40, 2, 6, rgb(70, 40, 30), 5);
    shadowed(c, star(-4, -10, 30, 13, 5), kGold);
    gloss(c.cr, star(-4, -10, 30, 13, 5), -30, -40, 0, 0, 0.6);
    body(c, star(24, -30, 9, 3.5, 4), kWhite);
    body(c, star(-32, 20, 7, 3, 4), kWhite);
}

void arrowShot(Ctx& c) {
    cairo_save(c.cr);
    // The arrow is laid out along the x axis and turned as a whole by 45 degrees counterclockwise,
    // so it flies to the upper right. Edit its points as if it were lying flat.
    cairo_rotate(c.cr, -M_PI / 4);
    line(c.cr, -44, 0, 30, 0, shade(kWood, 0.4), 7);
    line(c.cr, -44, 0, 30, 0, rgb(200, 160, 110), 4);
    Shape head = polygon({26, -10, 48, 0, 26, 10});
    shadowed(c, head, kSteel);
    body(c, polygon({-46, -12, -30, 0, -46, 12, -38, 0}), kRed);
    body(c, polygon({-34, -12, -20, 0, -34, 12, -26, 0}), kRed);
    cairo_restore(c.cr);
}

void burst(Ctx& c, Rgb col) {
    shadowed(c, star(0, 0, 44, 20, 9, 0.2), col);
    body(c, star(0, 0, 24, 11, 9, 0.5), kGold);
}

void arrowUpDown(Ctx& c, bool up) {
    Shape s = up ? polygon({0, -36, 42, 26, -42, 26}) : polygon({0, 36, 42, -26, -42, -26});
    shadowed(c, s, kGold);
    gloss(c.cr, s, -20, -30, 10, 10, 0.5);
}

void cross(Ctx& c, Rgb col) {
    // Both shadows are cast before either bar is painted. In a single loop the second bar's shadow
    // would fall on the first bar and break the look of one flat cross.
    for (double a : {M_PI / 4, -M_PI / 4}) {
        cairo_save(c.cr);
        cairo_rotate(c.cr, a);
        Shape bar = roundRect(-40, -9, 80, 18, 6);
        dropShadow(c.cr, bar, 2, 3, 2, 0.3);
        cairo_restore(c.cr);
    }
    for (double a : {M_PI / 4, -M_PI / 4}) {
        cairo_save(c.cr);
        cairo_rotate(c.cr, a);
        body(c, roundRect(-40, -9, 80, 18, 6), col);
        cairo_restore(c.cr);
    }
}

void check(Ctx& c, Rgb col) {
    Shape s = polygon({-38, 0, -24, -14, -8, 4, 26, -34, 40, -20, -8, 32});
    shadowed(c, s, col);
    gloss(c.cr, s, -30, -30, 10, 10, 0.4);
}

void resetArrow(Ctx& c) {
    cairo_t* cr = c.cr;
    // The first pass lays a dark arc 16 wide and the second a green one 11 wide, which leaves an
    // edge of 2.5. The arc runs clockwise from -27 to 261 degrees, so 72 degrees stay open.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 28, -M_PI * 0.15, M_PI * 1.45);
        setRgb(cr, pass ? kGreen : shade(kGreen, 0.3));
        cairo_set_line_width(cr, pass ? 11 : 16);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // The head is placed at the arc's starting end, about (25, -12.7). Its angle repeats the -0.15
    // pi used above, and the two must be changed together.
    double a = -M_PI * 0.15, x = 28 * std::cos(a), y = 28 * std::sin(a);
    body(c, polygon({x - 16, y - 4, x + 16, y - 8, x + 2, y + 18}), kGreen);
}

void gear(Ctx& c) {
    Shape g = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        for (int i = 0; i < 32; ++i) {
            // Integer division groups the 32 points in pairs: i = 0 and 1 lie at radius 40, 2 and
            // 3 at 30, 4 and 5 at 40 again. That makes 8 teeth with flat tops, and the added pi /
            // 32 centres each pair.
            double a = i * M_PI / 16, r = (i / 2) % 2 ? 30 : 40;
            cairo_line_to(cr, r * std::cos(a + M_PI / 32), r * std::sin(a + M_PI / 32));
        }
        cairo_close_path(cr);
    };
    shadowed(c, g, kSteel);
    // The hub is a painted disc and not a hole, so the background does not show through the gear.
    body(c, circle(0, 0, 13), rgb(90, 70, 50));
    gloss(c.cr, g, -30, -30, 10, 10, 0.4);
}

void pauseBars(Ctx& c) {
    shadowed(c, roundRect(-26, -32, 18, 64, 5), kWhite);
    shadowed(c, roundRect(8, -32, 18, 64, 5), kWhite);
}

void book(Ctx& c) {
    Shape cover = roundRect(-36, -40, 72, 80, 6);
    shadowed(c, cover, rgb(120, 40, 36));
    body(c, roundRect(-28, -36, 60, 70, 3), kParch);
    // The spine is painted after the pages because it reaches to x = -22 and the pages start at
    // -28; it hides their left edge. The medallion that follows carries two eyes and a mouth.
    body(c, roundRect(-36, -40, 14, 80, 4), rgb(96, 30, 28));
    body(c, circle(4, -2, 14), kGold);
    fillFlat(c.cr, ellipse(0, -5, 4, 3), rgb(60, 40, 20));
    fillFlat(c.cr, ellipse(9, -5, 4, 3), rgb(60, 40, 20));
    fillFlat(c.cr, roundRect(-1, 3, 11, 4, 1), rgb(60, 40, 20));
}

void scrollQuill(Ctx& c) {
    Shape paper = roundRect(-32, -30, 58, 64, 4);
    shadowed(c, paper, kParch);
    // Each roller sticks out 6 beyond the paper on both sides and covers its cut edge. The feather
    // comes last so that it lies over the lines of writing.
    body(c, roundRect(-38, -38, 70, 12, 6), rgb(210, 180, 120));
    body(c, roundRect(-38, 28, 70, 12, 6), rgb(210, 180, 120));
    for (int i = 0; i < 4; ++i) line(c.cr, -24, -14 + i * 10, 16, -14 + i * 10, rgb(120, 90, 60), 2.5);
    Shape feather = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 6, 34);
        cairo_curve_to(cr, 20, 0, 34, -24, 46, -44);
        cairo_curve_to(cr, 44, -16, 30, 14, 6, 34);
        cairo_close_path(cr);
    };
    body(c, feather, kWhite);
}

void friends(Ctx& c) {
    // The order 1, 0 is deliberate in effect: figure 1 stands higher and to the right and is
    // painted first, so figure 0 overlaps it and appears nearer.
    for (int i : {1, 0}) {
        double x = i ? 14 : -12, y = i ? -6 : 2;
        Rgb col = i ? rgb(90, 130, 200) : rgb(70, 110, 190);
        body(c, ellipse(x, y + 30, 24, 18), col);
        body(c, circle(x, y - 8, 15), rgb(240, 200, 160));
    }
}

void bird(Ctx& c) {
    Shape b = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -40, 10);
        cairo_curve_to(cr, -20, 30, 20, 30, 30, -4);
        cairo_line_to(cr, 44, -16);
        cairo_line_to(cr, 30, -16);
        cairo_curve_to(cr, 22, -30, 8, -28, 6, -14);
        cairo_curve_to(cr, -14, -14, -30, -24, -36, -34);
        cairo_curve_to(cr, -40, -16, -30, -4, -24, 0);
        cairo_close_path(cr);
    };
    shadowed(c, b, rgb(100, 180, 240));
    fillFlat(c.cr, circle(20, -14, 3), rgb(20, 20, 30));
}

void bubble(Ctx& c) {
    Shape s = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // The arc sweeps 1.85 pi clockwise and leaves a small opening at the lower left. The line
        // to (-34, 40) and the closing segment fill that opening with the tail, so the bubble is
        // one outline.
        cairo_arc(cr, 0, -6, 38, M_PI * 0.7, M_PI * 0.55 + 2 * M_PI);
        cairo_line_to(cr, -34, 40);
        cairo_close_path(cr);
    };
    shadowed(c, s, rgb(90, 130, 200));
    for (int i = -1; i <= 1; ++i) fillFlat(c.cr, circle(i * 16, -6, 6), kWhite);
}

void note(Ctx& c) {
    // Both stems and the beam form a single path, which keeps outlines from appearing where they
    // meet. The heads are painted afterwards and cover the feet of the stems.
    Shape s = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -10, 24);
        cairo_line_to(cr, -10, -34);
        cairo_line_to(cr, 30, -44);
        cairo_line_to(cr, 30, 14);
        cairo_line_to(cr, 24, 14);
        cairo_line_to(cr, 24, -30);
        cairo_line_to(cr, -4, -22);
        cairo_line_to(cr, -4, 24);
        cairo_close_path(cr);
    };
    shadowed(c, s, kGold);
    body(c, ellipse(-18, 26, 13, 10), kGold);
    body(c, ellipse(18, 16, 13, 10), kGold);
}

void speaker(Ctx& c) {
    Shape s = polygon({-36, -12, -20, -12, 4, -34, 4, 34, -20, 12, -36, 12});
    shadowed(c, s, kGold);
    for (int i = 1; i <= 2; ++i) {
        cairo_new_path(c.cr);
        // The two waves have radii 26 and 38 and open about 51 degrees to either side. Clearing
        // the path first matters, since cairo_arc would otherwise draw a line from any point left
        // over.
        cairo_arc(c.cr, 6, 0, 14 + i * 12, -M_PI / 3.5, M_PI / 3.5);
        setRgb(c.cr, kGold);
        cairo_set_line_width(c.cr, 6);
        cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(c.cr);
    }
}

void windowFrame(Ctx& c) {
    Shape s = roundRect(-38, -32, 76, 64, 6);
    shadowed(c, s, rgb(120, 160, 210));
    body(c, roundRect(-38, -32, 76, 14, 5), rgb(70, 90, 140));
    fillFlat(c.cr, roundRect(-32, -12, 64, 38, 3), rgb(220, 236, 250));
    // The dots run leftwards from x = 18 to 9 and 0, and y = -25 is the middle of the title bar,
    // which spans -32 to -18.
    for (int i = 0; i < 3; ++i) fillFlat(c.cr, circle(18 + i * -9, -25, 3), kWhite);
}

void starSym(Ctx& c) {
    shadowed(c, star(0, 2, 42, 18, 5), kGold);
    gloss(c.cr, star(0, 2, 42, 18, 5), -30, -30, 10, 10, 0.6);
}

void padlock(Ctx& c) {
    cairo_new_path(c.cr);
    cairo_arc(c.cr, 0, -10, 18, M_PI, 2 * M_PI);
    setRgb(c.cr, shade(kSteel, 0.4));
    cairo_set_line_width(c.cr, 14);
    cairo_stroke(c.cr);
    // The preceding stroke has emptied the path, so this second arc starts afresh. Steel 8 wide
    // over a dark 14 leaves a border of 3.
    cairo_arc(c.cr, 0, -10, 18, M_PI, 2 * M_PI);
    setRgb(c.cr, kSteel);
    cairo_set_line_width(c.cr, 8);
    cairo_stroke(c.cr);
    cairo_new_path(c.cr);
    // The body begins at y = -12 and the shackle ends at -10, so painting the body after it hides
    // the shackle's open ends.
    shadowed(c, roundRect(-28, -12, 56, 46, 7), kGold);
    fillFlat(c.cr, circle(0, 6, 6), rgb(60, 40, 10));
    fillFlat(c.cr, polygon({-3, 8, 3, 8, 5, 22, -5, 22}), rgb(60, 40, 10));
}

void spinner(Ctx& c) {
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4, x = 32 * std::cos(a), y = 32 * std::sin(a);
        // The dots go clockwise from the right in steps of 45 degrees, growing from radius 5 to
        // 11.3 while the shade factor rises from 0.6 to 1.09. This makes a still image look as if
        // it turns.
        body(c, circle(x, y, 5 + i * 0.9), shade(kGold, 0.6 + i * 0.07));
    }
}

// The shield is the smaller of the two and goes first, so the sword lies across it, its tip to the
// upper left.
void swordShield(Ctx& c) {
    shield(c, kRed, 0.85);
    sword(c, -M_PI / 4, 0.9);
}

void dropBlood(Ctx& c) {
    Shape s = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, -44);
        cairo_curve_to(cr, 10, -20, 34, 2, 34, 16);
        cairo_curve_to(cr, 34, 36, 18, 44, 0, 44);
        cairo_curve_to(cr, -18, 44, -34, 36, -34, 16);
        cairo_curve_to(cr, -34, 2, -10, -20, 0, -44);
        cairo_close_path(cr);
    };
    burst(c, rgb(250, 130, 40));
    (void)s;
}

void person(Ctx& c) {
    body(c, ellipse(0, 34, 32, 22), rgb(110, 120, 150));
    body(c, circle(0, -8, 22), rgb(236, 196, 156));
    body(c, ellipse(0, -26, 22, 10), rgb(110, 80, 50));
}

void coinStack(Ctx& c) {
    for (int i = 0; i < 4; ++i) {
        // The coins are painted from the bottom up at y = 24, 12, 0 and -12, each hiding the back
        // of the one below. The separate top coin at -24 continues the same step of 12.
        body(c, ellipse(0, 24 - i * 12, 30, 10), kGold);
    }
    body(c, ellipse(0, -24, 30, 10), shade(kGold, 1.2));
    fillFlat(c.cr, ellipse(0, -24, 16, 5), shade(kGold, 0.75));
}

void crown(Ctx& c, Rgb col) {
    Shape s = polygon({-40, 26, -44, -22, -22, 2, 0, -34, 22, 2, 44, -22, 40, 26});
    shadowed(c, s, col);
    body(c, roundRect(-40, 20, 80, 14, 3), shade(col, 0.9));
    // Only the middle jewel has i = 0 and becomes red; those at -22 and 22 are blue.
    for (int i = -1; i <= 1; ++i) body(c, circle(i * 22, 27, 4), i ? kBlue : kRed);
    body(c, circle(0, -36, 5), kRed);
}

void skull(Ctx& c) {
    Shape s = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // The arc covers the cranium from the lower left over the top to the lower right, 1.3 pi
        // in all. The straight lines then narrow to the jaw, 40 wide at y = 36, and closing the
        // path draws the left cheek.
        cairo_arc(cr, 0, -8, 34, M_PI * 0.85, M_PI * 2.15);
        cairo_line_to(cr, 20, 36);
        cairo_line_to(cr, -20, 36);
        cairo_close_path(cr);
    };
    shadowed(c, s, rgb(236, 230, 210));
    fillFlat(c.cr, ellipse(-13, -4, 9, 10), rgb(40, 30, 30));
    fillFlat(c.cr, ellipse(13, -4, 9, 10), rgb(40, 30, 30));
    fillFlat(c.cr, polygon({0, 8, 5, 18, -5, 18}), rgb(40, 30, 30));
    for (int i = -1; i <= 1; ++i) line(c.cr, i * 8, 26, i * 8, 36, rgb(90, 80, 70), 2);
}

void potion(Ctx& c, Rgb col) {
    Shape s = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -8, -30);
        cairo_line_to(cr, 8, -30);
        cairo_line_to(cr, 8, -14);
        cairo_curve_to(cr, 40, -4, 38, 40, 0, 40);
        cairo_curve_to(cr, -38, 40, -40, -4, -8, -14);
        cairo_close_path(cr);
    };
    shadowed(c, s, col);
    // The cork reaches down to y = -28 and so covers the flat top of the neck at -30. It keeps its
    // wood colour whatever colour the potion has.
    body(c, roundRect(-10, -42, 20, 14, 3), kWood);
    gloss(c.cr, ellipse(-12, 6, 8, 14), -20, -10, -4, 20, 0.7);
}

}  // namespace

// Draws the named symbol centred on (cx, cy), with s as the pixel size of its 100-unit box. An
// unknown name returns false before the context is touched; the calls in PaintGuiFrames.cpp ignore
// that result, so a wrong name there only leaves the symbol out. s must be above zero, because the
// outline width is divided by the scale.
bool symbol(cairo_t* cr, std::string_view name, double cx, double cy, double s) {
    using Fn = void (*)(Ctx&);
    // The table is built on the first call and kept. Its keys are views of string literals, which
    // live as long as the program, and lambdas without captures convert to the plain function
    // pointer. Painters with extra parameters are wrapped to fix their colour, angle or size; some
    // names, such as def and shield, draw the same picture.
    static const std::map<std::string_view, Fn> table = {
        {"sword", [](Ctx& c) { sword(c, M_PI / 4); }},
        {"atk", [](Ctx& c) { sword(c, M_PI / 4, 1.2); }},
        {"def", [](Ctx& c) { shield(c, kBlue); }},
        {"shield", [](Ctx& c) { shield(c, kBlue); }},
        {"health", [](Ctx& c) { heart(c, kRed); }},
        {"damage", [](Ctx& c) { dropBlood(c); }},
        {"arrow", arrowShot},
        {"speed", boot},
        {"block", blockSign},
        {"magic", magicStar},
        {"typeA", bow},
        {"typeM", orbStaff},
        {"typeW", swordShield},
        {"up", [](Ctx& c) { arrowUpDown(c, true); }},
        {"down", [](Ctx& c) { arrowUpDown(c, false); }},
        {"cross", [](Ctx& c) { cross(c, kRed); }},
        {"cancel", [](Ctx& c) { cross(c, kRed); }},
        {"ok", [](Ctx& c) { check(c, kGreen); }},
        {"reset", resetArrow},
        {"options", gear},
        {"pause", pauseBars},
        {"book", book},
        {"credits", scrollQuill},
        {"friends", friends},
        {"bird", bird},
        {"bubble", bubble},
        {"star", starSym},
        {"music", note},
        {"sound", speaker},
        {"window", windowFrame},
        {"lock", padlock},
        {"loading", spinner},
        {"person", person},
        {"coins", coinStack},
        {"crown", [](Ctx& c) { crown(c, kGold); }},
        {"skull", skull},
        {"potion", [](Ctx& c) { potion(c, kRed); }},
        {"manapotion", [](Ctx& c) { potion(c, kBlue); }},
    };
    auto it = table.find(name);
    if (it == table.end()) return false;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    double k = s / 100.0;
    cairo_scale(cr, k, k);
    // The width is chosen in pixels, limited to 1.3 to 3, and divided by k because the scaling
    // multiplies it again. From 26 to 60 px this gives a constant 5 units. At 20 px it is 1.3 /
    // 0.2 = 6.5 units, so small icons keep a visible line, and at 80 px it is 3 / 0.8 = 3.75, so
    // large ones do not look heavy.
    Ctx c{cr, std::clamp(s * 0.05, 1.3, 3.0) / k};
    it->second(c);
    cairo_restore(cr);
    return true;
}

}  // namespace ch::art
