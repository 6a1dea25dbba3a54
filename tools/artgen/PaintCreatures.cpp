// Creature heads and portraits (facing left, like the creature art), and the three heroes.
// Colours follow the battle sprites: race 1 warm golds and reds, race 2 cool greens and
// purples, the overlord in dark armour with a crimson cape, his minion a small red imp.
#include <cmath>
#include <map>

#include "tools/artgen/LightPass.h"
#include "tools/artgen/Painters.h"

namespace ch::art {
namespace {

// Unpacks a 0xRRGGBB literal one byte per channel, so 0xe8b04a becomes 232, 176, 74. The masks
// drop whatever lies above the low 24 bits.
Rgb hex(unsigned v) {
    return rgb((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// Carries the cairo context and the outline width to the head painters, so that they need no other
// arguments. It only borrows the context. Painters work in head units around the origin, and later
// shapes cover earlier ones, so the order of calls in a painter is its depth order.
struct P {
    cairo_t* cr;
    // Outline width in head units, not in pixels. The caller has already divided it by the scale
    // it set on cr, so it comes out at the intended width once cairo scales it up again.
    double ol;
    void body(const Shape& s, Rgb c) const { paintBody(cr, s, c, ol); }
    // Builds the eye from back to front: white, iris, pupil, highlight. The iris and pupil sit
    // left of the centre, which turns the gaze left. With r = 4 the iris centre is 1 unit to the
    // left and its radius 2.2, so it reaches 3.2 units out and stays inside the white.
    void eye(double x, double y, double r, Rgb iris) const {
        paintBody(cr, ellipse(x, y, r, r * 0.9), rgb(255, 251, 239), ol * 0.6);
        fillFlat(cr, circle(x - r * 0.25, y, r * 0.55), iris);
        fillFlat(cr, circle(x - r * 0.3, y, r * 0.28), rgb(20, 12, 10));
        fillFlat(cr, circle(x - r * 0.05, y - r * 0.35, r * 0.2), rgb(255, 255, 255));
    }
    // The halo goes down first and spreads to 2.4 times the eye's radius, so the surface it should
    // light has to be painted before this call. The flattened eye then covers the middle of the
    // halo.
    void glowEye(double x, double y, double r, Rgb c) const {
        fillRadial(cr, circle(x, y, r * 2.4), x, y, r * 2.4, c, c, 0.6, 0);
        paintBody(cr, ellipse(x, y, r, r * 0.7), shade(c, 1.3), ol * 0.5);
    }
};

// The two mane stars come first and the face ellipse covers their middles, leaving just the points
// as a fringe. The larger, darker star has to precede the smaller, lighter one or it would hide
// it.
void lion(P& p) {
    Rgb fur = hex(0xe8b04a), mane = hex(0xb8441c), paw = hex(0xf2c878);
    p.body(star(4, 0, 46, 36, 14, 0.1), mane);
    p.body(star(4, 0, 38, 30, 12, 0.3), shade(mane, 1.2));
    p.body(ellipse(-2, 4, 27, 29), fur);
    p.body(ellipse(-16, 16, 15, 12), paw);
    fillFlat(p.cr, ellipse(-24, 10, 6, 4.5), rgb(90, 40, 30));
    line(p.cr, -24, 14, -24, 20, rgb(90, 40, 30), 2);
    curve(p.cr, -32, 22, -28, 27, -20, 27, -16, 22, rgb(90, 40, 30), 2);
    p.eye(-12, -6, 5.5, rgb(200, 140, 30));
    p.eye(6, -7, 5, rgb(200, 140, 30));
    p.body(ellipse(16, -24, 7, 8), fur);
}

// Both horns are painted before the skull, which hides the ends where they join the head. Move
// them after the hide ellipse and their cut bases would show on the forehead.
void bull(P& p) {
    Rgb hide = hex(0xb0502a), dark = hex(0x6e2e1a), horn = hex(0xf3e0b0), gold = hex(0xf0c040);
    Shape hornL = polygon({8, -20, 30, -44, 40, -46, 22, -18});
    Shape hornR = polygon({-8, -22, -26, -46, -18, -48, -2, -18});
    p.body(hornL, horn);
    p.body(hornR, horn);
    p.body(ellipse(4, -2, 28, 30), hide);
    p.body(ellipse(-12, 20, 20, 16), shade(hide, 1.15));
    fillFlat(p.cr, ellipse(-20, 20, 3.5, 4), dark);
    fillFlat(p.cr, ellipse(-6, 21, 3.5, 4), dark);
    // Stroked rather than filled, so the muzzle stays visible through the middle of the ring.
    strokeShape(p.cr, ellipse(-13, 30, 8, 6), gold, 3.5);
    p.body(ellipse(28, -8, 10, 6), dark);
    p.eye(-10, -6, 5, rgb(60, 20, 10));
    p.eye(10, -8, 4.5, rgb(60, 20, 10));
    line(p.cr, -18, -14, -4, -10, dark, 3);
}

void parrot(P& p) {
    Rgb red = hex(0xe0302a), yel = hex(0xffc83a), blue = hex(0x2f7fd8), beak = hex(0xf4ecd8);
    p.body(polygon({16, -20, 40, -48, 30, -20, 46, -30, 34, -6}), yel);
    p.body(ellipse(6, 2, 28, 34), red);
    p.body(ellipse(14, 22, 18, 16), blue);
    // A Shape only adds a path to the context it is given and paints nothing itself. That lets the
    // same outline be replayed for filling, stroking or clipping, so its body must not fill,
    // stroke or change the colour.
    Shape bk = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -14, -6);
        cairo_curve_to(c, -34, -10, -44, 6, -36, 22);
        cairo_curve_to(c, -30, 12, -22, 8, -12, 10);
        cairo_close_path(c);
    };
    p.body(bk, beak);
    p.body(ellipse(-4, -6, 12, 11), rgb(250, 245, 235));
    p.eye(-5, -6, 5, rgb(30, 30, 30));
}

void elephant(P& p) {
    Rgb skin = hex(0xa89a90), cloth = hex(0xc8302a), gold = hex(0xf2c23c);
    p.body(ellipse(22, 0, 22, 30), shade(skin, 0.9));  // ear
    p.body(ellipse(2, -4, 28, 28), skin);
    Shape trunk = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -16, 4);
        cairo_curve_to(c, -26, 20, -34, 34, -40, 44);
        cairo_line_to(c, -30, 46);
        cairo_curve_to(c, -22, 34, -10, 24, -4, 12);
        cairo_close_path(c);
    };
    p.body(trunk, skin);
    p.body(polygon({-4, 12, -20, 30, -12, 32, 2, 16}), rgb(250, 240, 220));
    p.body(polygon({-22, -26, 22, -30, 28, -14, -18, -10}), cloth);
    // The gold border repeats the points of the cloth above. Both lists have to change together or
    // the trim comes away from its edge.
    strokeShape(p.cr, polygon({-22, -26, 22, -30, 28, -14, -18, -10}), gold, 2);
    paintBody(p.cr, circle(2, -20, 4), gold, 1.2);
    p.eye(-8, -2, 4.5, rgb(60, 40, 30));
}

void cat(P& p) {
    Rgb fur = hex(0xf0a040), robe = hex(0xb02838), trim = hex(0xf4c84a);
    p.body(polygon({-22, -18, -26, -48, -4, -26}), fur);
    p.body(polygon({10, -24, 24, -48, 28, -16}), fur);
    fillFlat(p.cr, polygon({-20, -22, -22, -40, -10, -26}), rgb(240, 170, 150));
    p.body(ellipse(2, 0, 28, 26), fur);
    p.body(polygon({-30, 22, 34, 22, 40, 48, -36, 48}), robe);  // hooded collar
    strokeShape(p.cr, polygon({-30, 22, 34, 22, 40, 48, -36, 48}), trim, 2.5);
    p.body(ellipse(-10, 10, 12, 9), rgb(255, 230, 190));
    fillFlat(p.cr, polygon({-18, 4, -12, 4, -15, 8}), rgb(200, 80, 90));
    // The whiskers fan out: they start 3 units apart at y = 7, 10 and 13 and end 6 units apart at
    // y = 2, 8 and 14.
    for (int i = -1; i <= 1; ++i) line(p.cr, -20, 10 + i * 3, -38, 8 + i * 6, rgb(90, 60, 30), 1.2);
    // Painted by hand instead of through eye(), because a cat needs a tall iris and a slit pupil
    // where eye() draws round ones. The white still uses the same 0.6 share of the outline width.
    for (int k : {-1, 1}) {
        double x = k < 0 ? -14 : 6;
        paintBody(p.cr, ellipse(x, -6, 5.5, 6), rgb(255, 251, 239), p.ol * 0.6);
        fillFlat(p.cr, ellipse(x - 1, -6, 4, 5.5), rgb(120, 190, 60));
        fillFlat(p.cr, ellipse(x - 1, -6, 1.3, 4.5), rgb(20, 12, 10));
    }
}

void treant(P& p) {
    Rgb bark = hex(0x8a5a32), barkD = hex(0x5e3a20), leafA = hex(0xe8a030), leafB = hex(0xc8482a);
    const double leaves[][3] = {{-20, -36, 16}, {4, -42, 18}, {26, -32, 16}, {-30, -18, 12}, {34, -12, 12}};
    // The crown goes down before the trunk so that the bark covers the lower leaves. The bound 5
    // is the number of rows in the table and has to follow it; odd rows take the redder leaf.
    for (int i = 0; i < 5; ++i)
        p.body(circle(leaves[i][0], leaves[i][1], leaves[i][2]), i % 2 ? leafB : leafA);
    p.body(roundRect(-26, -26, 52, 72, 18), bark);
    // The grooves spread slightly toward the roots, 10 units apart at the top and 11 at the
    // bottom: the first runs from x = -16 to -18, the last from 14 to 15.
    for (int i = 0; i < 4; ++i) line(p.cr, -16 + i * 10, -20, -18 + i * 11, 40, barkD, 2);
    fillFlat(p.cr, ellipse(-10, 22, 10, 6), rgb(40, 22, 12));
    fillRadial(p.cr, circle(-12, -4, 7), -12, -4, 7, rgb(255, 220, 100), rgb(200, 140, 40), 1, 0.3);
    fillRadial(p.cr, circle(8, -4, 6), 8, -4, 6, rgb(255, 220, 100), rgb(200, 140, 40), 1, 0.3);
    line(p.cr, -22, -14, -4, -10, barkD, 4);
    line(p.cr, 2, -10, 16, -13, barkD, 4);
}

void snake(P& p) {
    Rgb sc = hex(0x3a9a4a), belly = hex(0xd8e870), mark = hex(0x6a2a8a);
    Shape neck = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 4, 0);
        cairo_curve_to(c, 30, 10, 30, 36, 10, 48);
        cairo_line_to(c, 34, 48);
        cairo_curve_to(c, 48, 30, 40, 4, 24, -6);
        cairo_close_path(c);
    };
    // The neck comes before the head, whose back edge then covers the place where the two meet.
    p.body(neck, sc);
    Shape head = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -42, 4);
        cairo_curve_to(c, -40, -16, -10, -26, 14, -20);
        cairo_curve_to(c, 32, -14, 32, 10, 14, 14);
        cairo_curve_to(c, -6, 18, -30, 16, -42, 4);
        cairo_close_path(c);
    };
    p.body(head, sc);
    for (int i = 0; i < 3; ++i) p.body(ellipse(-4 + i * 10, -14 + i, 4, 3), mark);
    curve(p.cr, -40, 6, -24, 12, -6, 12, 12, 10, belly, 3);
    p.eye(-16, -8, 5, hex(0xf0e040));
    fillFlat(p.cr, ellipse(-16, -8, 1, 3.5), rgb(10, 10, 10));
    // The tongue is one stem and two tips. Both tips start at (-50, 4), where the stem ends, so
    // moving the fork means changing all three lines.
    line(p.cr, -42, 6, -50, 4, hex(0xe03050), 1.6);
    line(p.cr, -50, 4, -54, 0, hex(0xe03050), 1.2);
    line(p.cr, -50, 4, -54, 8, hex(0xe03050), 1.2);
}

void venom(P& p) {
    Rgb body = hex(0x5a2a7a), leg = hex(0x3e1e58), mark = hex(0x7ae05a);
    for (int i = 0; i < 4; ++i) {
        // The angle runs through 0.5, 1.0, 1.5 and 2.0 radians, and the two curves of each pass
        // mirror each other. Left feet land at about x = -40, -25, -3 and 19: past a right angle
        // the cosine turns negative, so the last pair crosses over. All feet stand at y = 44, and
        // the body painted next hides the common root at (0, 4).
        double a = 0.5 + i * 0.5;
        curve(p.cr, 0, 4, -30 * std::cos(a) - 10, -30 * std::sin(a) + 4, -44 * std::cos(a),
              -20 * std::sin(a) + 30, -46 * std::cos(a), 44, leg, 5);
        curve(p.cr, 0, 4, 30 * std::cos(a) + 10, -30 * std::sin(a) + 4, 44 * std::cos(a),
              -20 * std::sin(a) + 30, 46 * std::cos(a), 44, leg, 5);
    }
    p.body(ellipse(16, 8, 26, 22), body);
    p.body(star(18, 8, 10, 4, 4), mark);
    p.body(ellipse(-14, 0, 18, 16), shade(body, 1.15));
    for (int i = 0; i < 4; ++i)
        p.glowEye(-22 + (i % 2) * 9, -6 + (i / 2) * 7, 2.6 - (i / 2) * 0.6, hex(0xd0ff60));
    p.body(polygon({-26, 12, -22, 24, -18, 12}), hex(0xe8e0f0));
    p.body(polygon({-16, 13, -12, 25, -8, 13}), hex(0xe8e0f0));
}

void bat(P& p) {
    Rgb fur = hex(0x5a3a7a), wing = hex(0x7a4a9a), mem = hex(0x9a6ab8);
    for (int s : {-1, 1}) {
        // One wing is drawn twice, mirrored by a negative x scale. The save and restore belong
        // inside the loop: without them the flip from s = -1 would still hold in the second pass
        // and both wings would land on the same side.
        cairo_save(p.cr);
        cairo_scale(p.cr, s, 1);
        p.body(polygon({14, 6, 50, -30, 46, -6, 52, 4, 40, 10, 44, 22, 14, 22}), mem);
        line(p.cr, 14, 8, 50, -30, wing, 3);
        cairo_restore(p.cr);
    }
    p.body(polygon({-20, -14, -16, -46, -4, -18}), fur);
    p.body(polygon({4, -18, 16, -46, 20, -14}), fur);
    fillFlat(p.cr, polygon({-16, -18, -14, -38, -8, -18}), hex(0xe0a0c0));
    p.body(ellipse(0, 2, 22, 22), fur);
    p.body(ellipse(-4, 10, 10, 8), shade(fur, 1.3));
    fillFlat(p.cr, ellipse(-4, 14, 6, 3), hex(0x4a0a20));
    p.body(polygon({-8, 14, -6, 22, -4, 14}), rgb(255, 255, 255));
    p.body(polygon({0, 14, 2, 22, 4, 14}), rgb(255, 255, 255));
    p.glowEye(-10, -2, 4, hex(0xff5070));
    p.glowEye(6, -2, 4, hex(0xff5070));
}

void turtle(P& p) {
    Rgb skin = hex(0x8ac060), shell = hex(0x2a7a6a), plate = hex(0x6a4a9a), rim = hex(0xc8d890);
    Shape sh = [](cairo_t* c) {
        cairo_new_sub_path(c);
        // Cairo's y axis points down, so the arc from pi to 2 pi runs over the top. It goes from
        // (-14, 20) through (20, -14) to (54, 20), and closing the path adds the flat underside.
        cairo_arc(c, 20, 20, 34, M_PI, 2 * M_PI);
        cairo_close_path(c);
    };
    p.body(sh, shell);
    for (int i = 0; i < 3; ++i) p.body(hexagon(6 + i * 14, 4 + (i % 2) * 4, 6, 3, 6), plate);
    p.body(roundRect(-14, 18, 68, 8, 4), rim);
    p.body(ellipse(-22, -4, 18, 15), skin);
    p.body(roundRect(-18, 2, 16, 18, 6), skin);
    curve(p.cr, -38, 2, -32, 6, -24, 6, -18, 4, hex(0x6a1a2a), 2);
    p.eye(-26, -8, 4.5, hex(0x8a4ab0));
}

void gorilla(P& p) {
    Rgb fur = hex(0x4a3a6a), skin = hex(0x8a8aa0), band = hex(0x40c080);
    p.body(circle(24, 0, 7), skin);  // ear
    // Fur, crest, face, brow and headband are stacked in this order, and the eyes follow the band
    // so that the heavy brow does not cover them.
    p.body(ellipse(4, -6, 27, 28), fur);
    p.body(ellipse(2, -30, 14, 8), shade(fur, 1.2));  // crest
    p.body(ellipse(-8, 8, 20, 18), skin);
    p.body(ellipse(-8, -8, 22, 7), shade(fur, 0.8));  // heavy brow
    p.body(roundRect(-14, -22, 40, 7, 3), band);
    p.eye(-15, -2, 3.6, hex(0xc09020));
    p.eye(-2, -2, 3.6, hex(0xc09020));
    p.body(ellipse(-14, 10, 9, 6), shade(skin, 1.15));  // muzzle
    fillFlat(p.cr, ellipse(-18, 9, 1.8, 1.4), rgb(20, 14, 20));
    fillFlat(p.cr, ellipse(-11, 9, 1.8, 1.4), rgb(20, 14, 20));
    curve(p.cr, -22, 19, -16, 22, -8, 22, -2, 19, hex(0x3a0a1a), 2.5);
}

void pumpkin(P& p) {
    Rgb rind = hex(0x5a7ab0), cloak = hex(0x4a2a6a), glow = hex(0xb8ff50), vine = hex(0x3a6a2a);
    p.body(polygon({-36, 26, 36, 26, 44, 50, -44, 50}), cloak);
    // Five overlapping ribs make the rind, painted from left to right so that each covers the
    // right edge of the one before. Outer ribs are lower and darker: the half height goes 24, 26,
    // 28, 26, 24 and the shade drops by 0.06 for each step from the middle.
    for (int i = -2; i <= 2; ++i)
        p.body(ellipse(i * 11, 0, 16, 28 - std::abs(i) * 2), shade(rind, 1.0 - std::abs(i) * 0.06));
    p.body(roundRect(-4, -38, 8, 12, 3), vine);
    curve(p.cr, 2, -34, 10, -44, 20, -40, 22, -32, vine, 2.5);
    // Two eyes and the mouth are three closed sub-paths in one Shape, so a single fill lights them
    // all in the same colour. The zigzag along the upper lip makes the teeth.
    Shape face = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -24, -4);
        cairo_line_to(c, -14, -16);
        cairo_line_to(c, -6, -4);
        cairo_close_path(c);
        cairo_new_sub_path(c);
        cairo_move_to(c, 4, -4);
        cairo_line_to(c, 12, -16);
        cairo_line_to(c, 20, -4);
        cairo_close_path(c);
        cairo_new_sub_path(c);
        cairo_move_to(c, -22, 8);
        cairo_line_to(c, -14, 12);
        cairo_line_to(c, -8, 8);
        cairo_line_to(c, -2, 12);
        cairo_line_to(c, 4, 8);
        cairo_line_to(c, 10, 12);
        cairo_line_to(c, 18, 8);
        cairo_line_to(c, 14, 18);
        cairo_line_to(c, -18, 18);
        cairo_close_path(c);
    };
    // The soft glow has to lie on the rind before the face is cut in, or it would wash over the
    // sharp edges of the eyes and mouth.
    fillRadial(p.cr, circle(-2, 2, 30), -2, 2, 30, glow, glow, 0.4, 0);
    fillFlat(p.cr, face, shade(glow, 1.2));
}

// Serves two callers: headOf uses it for "r3_1", and heroBust falls back to it for a hero it does
// not paint itself. A change here shows in both, at slightly different scales. Unlike the other
// creatures' heads, most of it is symmetrical about x = 0.
void overlord(P& p) {
    Rgb armor = hex(0x3a3448), armorHi = hex(0x6a5a80), cape = hex(0x3a1040), capeIn = hex(0x8a1a2a),
        horn = hex(0xd8c8b0), red = hex(0xff3020), gold = hex(0xc8a040);
    p.body(polygon({-46, 50, -30, 14, 30, 14, 46, 50}), capeIn);
    p.body(polygon({-44, 50, -36, 20, -20, 50}), cape);
    p.body(polygon({44, 50, 36, 20, 20, 50}), cape);
    p.body(ellipse(-26, 22, 16, 12), armorHi);  // pauldrons
    p.body(ellipse(26, 22, 16, 12), armorHi);
    Shape hornL = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -14, -24);
        cairo_curve_to(c, -34, -30, -40, -44, -34, -58);
        cairo_curve_to(c, -30, -46, -20, -40, -6, -34);
        cairo_close_path(c);
    };
    p.body(hornL, horn);
    cairo_save(p.cr);
    // Mirrors the left horn instead of keeping a second list of points. The scale is -1, so the
    // outline keeps its width.
    cairo_scale(p.cr, -1, 1);
    p.body(hornL, horn);
    cairo_restore(p.cr);
    Shape helm = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -22, -20);
        cairo_curve_to(c, -20, -44, 20, -44, 22, -20);
        cairo_line_to(c, 18, 16);
        cairo_line_to(c, 0, 26);
        cairo_line_to(c, -18, 16);
        cairo_close_path(c);
    };
    // The helm follows the horns and hides their roots, while the eye slits have to follow the
    // helm and the glowing eyes the slits.
    p.body(helm, armor);
    strokeShape(p.cr, polygon({-4, -40, 4, -40, 2, 20, -2, 20}), armorHi, 1.5, 0.7);
    fillFlat(p.cr, polygon({-18, -8, -4, -4, -4, 2, -18, -2}), rgb(10, 6, 10));
    fillFlat(p.cr, polygon({18, -8, 4, -4, 4, 2, 18, -2}), rgb(10, 6, 10));
    p.glowEye(-11, -3, 3.5, red);
    p.glowEye(11, -3, 3.5, red);
    paintBody(p.cr, polygon({-6, -30, 0, -38, 6, -30, 0, -24}), gold, 1.2);
}

void minion(P& p) {
    Rgb skin = hex(0xa04a5a), rag = hex(0x4a3a4a), horn = hex(0xe8d8b8);
    // The rag, the ears and then the round head are layered so that the head covers the inner ends
    // of the ears. The fangs come last, over the line of the mouth.
    p.body(polygon({-30, 48, -22, 22, 22, 22, 30, 48}), rag);
    p.body(polygon({-36, -14, -22, -6, -24, 6}), skin);  // big ears
    p.body(polygon({36, -14, 22, -6, 24, 6}), skin);
    p.body(ellipse(0, 0, 24, 24), skin);
    p.body(polygon({-12, -20, -18, -40, -4, -22}), horn);
    p.body(polygon({12, -20, 18, -40, 4, -22}), horn);
    p.eye(-9, -4, 5.5, rgb(250, 210, 40));
    p.eye(8, -4, 5, rgb(250, 210, 40));
    curve(p.cr, -12, 10, -6, 16, 6, 16, 12, 10, rgb(60, 10, 20), 2.5);
    p.body(polygon({-6, 12, -4, 18, -2, 13}), rgb(255, 255, 255));
    p.body(polygon({4, 13, 6, 18, 8, 12}), rgb(255, 255, 255));
}

using HeadFn = void (*)(P&);
// Looks up the painter for a unit id. An unknown id gets the lion instead of a null pointer, which
// is why creatureHead can call the result without a check. The map is built once, on the first
// call, and its keys are literals, so the views stay valid.
HeadFn headOf(std::string_view id) {
    static const std::map<std::string_view, HeadFn> ids = {
        {"r1_1", lion},    {"r1_2", bull},    {"r1_3", parrot},   {"r1_4", elephant}, {"r1_5", cat},
        {"r1_6", treant},  {"r2_1", snake},   {"r2_2", venom},    {"r2_3", bat},      {"r2_4", turtle},
        {"r2_5", gorilla}, {"r2_6", pumpkin}, {"r3_1", overlord}, {"r3_2", minion}};
    auto it = ids.find(id);
    return it == ids.end() ? lion : it->second;
}

// The shoulders under a portrait's head, in the creature's main colour.
Rgb bodyColour(std::string_view id) {
    // These values are copies of colours inside the head painters and do not follow them. Some
    // match clothing rather than skin: "r1_5" repeats the cat's robe and "r3_1" the inner cape.
    // When a painter's colour changes, change the entry here too. An unknown id gets grey.
    static const std::map<std::string_view, unsigned> c = {
        {"r1_1", 0xe8b04a}, {"r1_2", 0xb0502a}, {"r1_3", 0xe0302a}, {"r1_4", 0xa89a90}, {"r1_5", 0xb02838},
        {"r1_6", 0x8a5a32}, {"r2_1", 0x3a9a4a}, {"r2_2", 0x5a2a7a}, {"r2_3", 0x5a3a7a}, {"r2_4", 0x2a7a6a},
        {"r2_5", 0x4a3a6a}, {"r2_6", 0x4a2a6a}, {"r3_1", 0x8a1a2a}, {"r3_2", 0x4a3a4a}};
    auto it = c.find(id);
    return hex(it == c.end() ? 0x808080 : it->second);
}

// Only the first two characters count. substr from position 0 is valid even for an empty or
// one-character id, which then simply matches neither race and takes the crimson of the last line.
Rgb raceGlow(std::string_view id) {
    if (id.substr(0, 2) == "r1") return rgb(255, 190, 90);
    if (id.substr(0, 2) == "r2") return rgb(120, 220, 150);
    return rgb(200, 60, 90);
}

}  // namespace

// Moves the origin to (cx, cy) and then scales, so the painters can draw around (0, 0) without
// knowing the target size. s must be above zero, since k is a divisor below and cairo does not
// accept a zero scale.
void creatureHead(cairo_t* cr, std::string_view unitId, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    double k = s / 110.0;  // heads are drawn in about -55..55
    cairo_scale(cr, k, k);
    // The clamp works in the caller's units and the division by k turns the result into head
    // units. For s = 55, k is 0.5 and the width 1.925, stored as 3.85 and halved again by the
    // scale. Large heads stop at 2.8 and small ones keep at least 1.2.
    P p{cr, std::clamp(s * 0.035, 1.2, 2.8) / k};
    headOf(unitId)(p);
    cairo_restore(cr);
}

void heroBust(cairo_t* cr, std::string_view hero, double x, double y, double w, double h) {
    // The bust is limited by the width or by 0.8 of the height, whichever is less. A box of 100 by
    // 100 gives s = 80 and k = 0.8. Cloaks and the tall hat can reach past the box, so the caller
    // has to clip.
    double cx = x + w / 2, s = std::min(w, h * 0.8);
    cairo_save(cr);
    cairo_translate(cr, cx, y + h * 0.52);
    double k = s / 100.0;
    cairo_scale(cr, k, k);
    P p{cr, std::clamp(s * 0.03, 1.5, 3.0) / k};
    if (hero == "warrior") {
        // A knight in a crested helm over a red cloak with a gold lion badge.
        p.body(polygon({-48, 64, -36, 18, 36, 18, 48, 64}), rgb(180, 50, 36));
        p.body(ellipse(-30, 22, 16, 11), rgb(190, 196, 206));
        p.body(ellipse(30, 22, 16, 11), rgb(190, 196, 206));
        paintBody(cr, circle(0, 40, 10), rgb(240, 196, 80), p.ol);
        p.body(ellipse(0, -8, 24, 28), rgb(236, 196, 156));
        Shape helm = [](cairo_t* c) {
            cairo_new_sub_path(c);
            // The arc draws the dome from left to right over the top and ends at (26, -14). The
            // two lines then drop the sides to y = -4, and closing the path returns to the left
            // end of the arc.
            cairo_arc(c, 0, -14, 26, M_PI, 2 * M_PI);
            cairo_line_to(c, 26, -4);
            cairo_line_to(c, -26, -4);
            cairo_close_path(c);
        };
        p.body(helm, rgb(196, 206, 218));
        p.body(ellipse(0, -44, 8, 14), rgb(210, 50, 40));
        line(cr, -26, -6, 26, -6, rgb(120, 126, 140), 3);
        // The eyes lie below the rim at y = -6, and they come after the helm, which would
        // otherwise cover their tops.
        p.eye(-9, 0, 4, rgb(70, 110, 170));
        p.eye(9, 0, 4, rgb(70, 110, 170));
        p.body(ellipse(0, 14, 14, 6), rgb(150, 90, 50));  // beard
    } else if (hero == "magician") {
        // A sorceress in a tall violet hat over long copper hair, a green-trimmed robe and a
        // moonstone at her throat.
        Rgb hair = rgb(178, 82, 40);
        p.body(polygon({-30, -16, 30, -16, 38, 40, 26, 52, -26, 52, -38, 40}), shade(hair, 0.8));  // hair behind
        p.body(polygon({-48, 64, -30, 18, 30, 18, 48, 64}), rgb(90, 60, 150));
        strokeShape(cr, polygon({-10, 18, 10, 18, 6, 64, -6, 64}), rgb(90, 200, 120), 3);
        p.body(polygon({-7, 8, 7, 8, 6, 20, -6, 20}), rgb(236, 200, 166));  // neck
        p.body(ellipse(0, -4, 19, 24), rgb(240, 206, 174));
        // Locks framing the face down to the shoulders.
        p.body(polygon({-22, -18, -8, -20, -16, 6, -20, 34, -30, 30, -26, 4}), hair);
        p.body(polygon({22, -18, 8, -20, 16, 6, 20, 34, 30, 30, 26, 4}), hair);
        // The hat follows the hair and the face so that it sits on them. The brim comes after the
        // cone and is centred on its base line at y = -18, which hides the straight lower edge.
        p.body(polygon({-34, -18, 34, -18, 0, -80}), rgb(110, 70, 180));
        p.body(ellipse(0, -18, 36, 7), rgb(90, 56, 150));
        paintBody(cr, star(4, -44, 7, 3, 5), rgb(250, 230, 120), p.ol * 0.6);
        p.eye(-7, -5, 3.8, rgb(80, 160, 110));
        p.eye(7, -5, 3.8, rgb(80, 160, 110));
        // Lashes, a little rouge and lips.
        line(cr, -11, -9, -13, -11, rgb(40, 20, 16), 1.4);
        line(cr, 11, -9, 13, -11, rgb(40, 20, 16), 1.4);
        fillRadial(cr, circle(-11, 4, 5), -11, 4, 5, rgb(236, 120, 120), rgb(236, 120, 120), 0.45, 0);
        fillRadial(cr, circle(11, 4, 5), 11, 4, 5, rgb(236, 120, 120), rgb(236, 120, 120), 0.45, 0);
        p.body(ellipse(0, 10, 5, 2.4), rgb(196, 70, 80));
        paintBody(cr, circle(0, 24, 4), rgb(200, 230, 250), p.ol * 0.6);
    } else {
        // Reached by any key other than the two above, not just by "overlord".
        overlord(p);
    }
    cairo_restore(cr);
}

// Paints one picture of w by h from the origin. The meaning of key depends on kind: a unit id for
// heads and portraits, a hero name or "user" for avatars. Other kinds paint nothing here.
void paintCreature(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h) {
    (void)arg;
    if (kind == Kind::Head) {
        double s = std::min(w, h);
        // The ground shadow is painted before drawLit and outside its callback, so it is not part
        // of what is drawn as the lit figure.
        fillRadial(cr, ellipse(w / 2, h * 0.88, w * 0.42, h * 0.1), w / 2, h * 0.88, w * 0.42, rgb(0, 0, 0),
                   rgb(0, 0, 0), 0.35, 0);
        // The 1.1 cancels most of the 110 in creatureHead: a picture of 100 by 100 gives s = 110
        // and a scale of exactly 1.
        drawLit(cr, [&] { creatureHead(cr, key, w / 2, h / 2, s * 1.1); });
    } else if (kind == Kind::Portrait) {
        // A soft halo in the race's colour behind a big head; the screens fade it to half.
        Rgb g = raceGlow(key);
        fillRadial(cr, ellipse(w / 2, h * 0.5, w * 0.5, h * 0.5), w / 2, h * 0.45, std::max(w, h) * 0.5, g, g,
                   0.55, 0);
        fillRadial(cr, ellipse(w / 2, h * 0.93, w * 0.42, h * 0.06), w / 2, h * 0.93, w * 0.42, rgb(0, 0, 0),
                   rgb(0, 0, 0), 0.4, 0);
        Rgb b = bodyColour(key);
        // The outline is symmetrical about the middle: 0.08 pairs with 0.92, 0.1 with 0.9 and 0.3
        // with 0.7. To keep it even, change the x factors in pairs.
        Shape shoulders = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, w * 0.08, h - 2);
            cairo_curve_to(c, w * 0.1, h * 0.7, w * 0.3, h * 0.62, w * 0.5, h * 0.62);
            cairo_curve_to(c, w * 0.7, h * 0.62, w * 0.9, h * 0.7, w * 0.92, h - 2);
            cairo_close_path(c);
        };
        // Shoulders and head share one drawLit call, so they are lit as one figure. The head comes
        // last, to cover the top of the shoulders.
        drawLit(cr, [&] {
            paintBody(cr, shoulders, b, 2.5);
            gloss(cr, shoulders, 0, h * 0.6, w * 0.5, h, 0.2);
            creatureHead(cr, key, w / 2, h * 0.44, std::min(w, h) * 1.02);
        });
    } else if (kind == Kind::Avatar) {
        Rgb bg = key == "warrior"    ? rgb(150, 50, 36)
                 : key == "magician" ? rgb(70, 60, 150)
                 : key == "overlord" ? rgb(60, 20, 40)
                                     : rgb(70, 90, 120);
        Shape frame = roundRect(4, 4, w - 8, h - 8, 16);
        dropShadow(cr, frame, 2, 3, 3, 0.45);
        fillRadial(cr, frame, w * 0.45, h * 0.4, std::hypot(w, h) * 0.55, shade(bg, 1.5), shade(bg, 0.5));
        // Keeps the bust inside the rounded frame. The path is cleared first, since cairo_clip
        // takes whatever path is current and a leftover one would widen the clip.
        cairo_save(cr);
        cairo_new_path(cr);
        frame(cr);
        cairo_clip(cr);
        if (key == "user")
            symbol(cr, "person", w / 2, h * 0.55, w * 0.8);
        else
            drawLit(cr, [&] { heroBust(cr, key, 8, 14, w - 16, h - 14); });
        // The clip has to end before the border is stroked. The stroke is centred on the edge of
        // the frame, so with the clip still active its outer half would be cut away.
        cairo_restore(cr);
        strokeShape(cr, frame, rgb(214, 168, 72), 5);
        strokeShape(cr, roundRect(10, 10, w - 20, h - 20, 12), rgb(60, 36, 12), 1.5);
        // The last two arguments change sign with the side of the picture, so one corner piece
        // serves all four corners.
        brassCorner(cr, 6, 6, 28, 1, 1);
        brassCorner(cr, w - 6, 6, 28, -1, 1);
        brassCorner(cr, 6, h - 6, 28, 1, -1);
        brassCorner(cr, w - 6, h - 6, 28, -1, -1);
    }
}

}  // namespace ch::art
