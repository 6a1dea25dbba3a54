// Race 2, the cool side: greens, teals and purples.
#include <cmath>

#include "tools/unitgen/Parts.h"

namespace ch::art {

namespace {

// Darker and more violet than the ink of the warm race, and local to this file, so a change here
// affects the brows, mouth line and nostrils drawn below and nothing in Race1.cpp.
const Rgb kInk = hex(0x140f1e);

// A thick tube along a cubic curve: outline, fill, then a lighter belly line.
void tube(Painter& p, double x0, double y0, double c1x, double c1y, double c2x, double c2y, double x1,
          double y1, double w, const Rgb& c, const Rgb& belly) {
    cairo_t* cr = p.cr();
    // The four strokes below each start from a freshly built path, so the curve is written once
    // here and can't differ between them.
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, x1, y1);
    };
    path();
    // The extra 4.4 leaves a dark rim of 2.2 on either side once the stroke of width w covers the
    // middle.
    p.stroke(c.darker(0.65), w + 4.4);
    path();
    p.stroke(c, w);
    cairo_save(cr);
    // Shifts the same curve up and towards -x for the highlight; the later shift goes down and
    // towards +x for the belly line. Both scale with w: at w = 9 the highlight moves by about 1.6
    // and 1.8, and its stroke is 3.15 wide.
    cairo_translate(cr, -w * 0.18, -w * 0.2);
    path();
    p.stroke(c.lighter(0.35), w * 0.35, 0.7);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, w * 0.22, w * 0.25);
    path();
    p.stroke(belly, w * 0.3, 0.8);
    cairo_restore(cr);
}

void drawSnake(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb scale = hex(0x3a9a4a), belly = hex(0xd8e870), mark = hex(0x6a2a8a);
    // Runs at twice the walk phase, so the body sways two times per cycle, by up to 3 units at
    // stride 1. With stride 0 it vanishes and the coils lie still.
    double slither = q.stride * std::sin(q.walk * 2) * 3;
    double f = q.fall;
    // Coils on the ground.
    p.ellipse(8 + slither, -8, 22, 8);
    p.shade(scale.darker(0.15));
    // The upper coil moves against the lower one by half as much, which makes them slide over each
    // other. The four marks repeat the same two terms to stay on this coil.
    p.ellipse(4 - slither * 0.5, -14 + f * 4, 17, 7.5);
    p.shade(scale);
    for (int k = 0; k < 4; ++k) {
        p.ellipse(-6 + k * 8 - slither * 0.5, -15 + f * 4, 2.5, 1.6);
        p.fill(mark, 0.8);
    }
    // Tail tip.
    cairo_new_path(cr);
    cairo_move_to(cr, 28 + slither, -8);
    cairo_curve_to(cr, 36, -8, 40, -12, 40 + slither, -18);
    p.stroke(scale.darker(0.6), 6);
    cairo_move_to(cr, 28 + slither, -8);
    cairo_curve_to(cr, 36, -8, 40, -12, 40 + slither, -18);
    p.stroke(scale, 3);
    // Neck rising in an S; drawn back in the wind-up, thrown forward at the strike, down in death.
    double rise = (1 - f) * (1 + 0.04 * q.breathe);
    // At rest the head is at x = -14; a full wind-up draws it back to -2 and a full strike throws
    // it out to -36. In death it moves 6 back, towards the coils.
    double hx = -14 + 12 * q.windup - 22 * q.strike + 6 * f - slither;
    // rise scales the whole neck height. With no breathing the head is at y = -50 at rest, -56
    // wound up and -40 at the strike; at fall 1 rise is 0 and the head lies at -14, level with the
    // coils.
    double hy = -14 - (36 + 6 * q.windup - 10 * q.strike) * rise;
    // The neck starts within the upper coil and ends just behind the head centre. The head is
    // painted later and hides the open end.
    tube(p, 6, -16, 10, -30 * rise - 6, -4 + 10 * q.windup, -30 * rise - 4, hx + 6, hy + 4, 9, scale, belly);
    for (int k = 0; k < 3; ++k) {
        double t = 0.3 + k * 0.22;
        // Spots sit at 0.3, 0.52 and 0.74 of the straight line between the neck's two ends, not on
        // the curve itself. The figures 6, -16, hx + 6 and hy + 4 repeat the ends given to tube
        // and must change with them.
        double x = (1 - t) * 6 + t * (hx + 6), y = (1 - t) * -16 + t * (hy + 4);
        p.ellipse(x + 2, y, 2.2, 1.6);
        p.fill(mark, 0.85);
    }
    // Head.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, -0.2 * q.windup + 0.15 * q.strike + 0.3 * f);
    double m = q.mouth;
    if (m > 0.1) {
        cairo_new_path(cr);
        cairo_move_to(cr, -10, 2);
        cairo_line_to(cr, -18 - 4 * m, 2 + 2 * m);
        cairo_line_to(cr, -21 - 4 * m, 0 + 2 * m);
        // Goes back to the fork so that the second prong starts there, which makes one stroke draw
        // the whole tongue. At m = 1 the fork is at (-22, 4) and the prongs end at (-25, 2) and
        // (-25, 7).
        cairo_move_to(cr, -18 - 4 * m, 2 + 2 * m);
        cairo_line_to(cr, -21 - 4 * m, 5 + 2 * m);
        p.stroke(hex(0xe03050), 1.3);
        p.ellipse(-5, 4 + m * 2, 7, 2 + m * 2.5, 0.1);
        p.flat(hex(0x5a1030), 1.5);
        p.limb(-9, 3, -9, 6 + m * 3, 1.6, 0.8);
        p.fill(hex(0xffffff));
    }
    // The head shape follows the tongue, mouth and fang so that it covers their roots.
    cairo_new_path(cr);
    cairo_move_to(cr, 6, -5);
    cairo_curve_to(cr, 0, -9, -10, -7, -12, 0);
    cairo_curve_to(cr, -10, 4, 0, 5, 6, 4);
    cairo_close_path(cr);
    p.shade(scale);
    p.ellipse(-1, -4.5, 5, 1.8);
    p.fill(mark, 0.7);
    p.eye(-3, -2.5, 2.5, hex(0xf0e040), blink(q));
    cairo_restore(cr);
}

void drawVenom(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb body = hex(0x5a2a7a), legC = hex(0x3e1e58), mark = hex(0x7ae05a);
    double br = q.breathe, f = q.fall;
    double lift = 8 * q.windup - 3 * q.strike;  // front rears up to spit
    // Legs: four pairs; far legs first.
    auto legsAt = [&](bool near) {
        // k runs from the front leg, 0, to the hindmost, 3. It is called once for the far side
        // before the body and once for the near side after it.
        for (int k = 0; k < 4; ++k) {
            // The hips stand at x = -8, -2, 4 and 10. The rearing lift reaches the first in full,
            // the second by half and the last two not at all, so the spider tips up at the front
            // while its hind legs stay planted.
            double bx = -8 + k * 6, by = -17 - (k < 2 ? lift * (2 - k) * 0.5 : 0);
            // Neighbouring legs are a quarter cycle apart and the two sides half a cycle, so the
            // eight legs don't step in unison.
            double ph = q.walk + k * kPi * 0.5 + (near ? kPi : 0);
            // Spreads the feet at -19.5, -6.5, 6.5 and 19.5 from their hips. The sign also decides
            // which way the knee is pushed out.
            double reach = (k - 1.5) * 13;
            Foot ft = stepFoot(bx + reach, ph, q.stride, 5, 5);
            if (k == 0 && near) {
                ft.x -= 6 * q.windup;
                ft.y -= 14 * q.windup;
            }
            double kx = (bx + ft.x) / 2 + (reach < 0 ? -4 : 4), ky = -30 - (near ? 0 : 2);
            // Dying legs curl in under the sinking body.
            kx = lerp(kx, bx + reach * 0.7, f);
            ky = lerp(ky, -24 + f * 4, f);
            ft.x = lerp(ft.x, bx + reach * 0.2, f);
            ft.y = lerp(ft.y, -10, f);
            by += f * 10;
            Rgb c = near ? legC : legC.darker(0.3);
            p.limb(bx, by, kx, ky, 4.5, 3.5);
            p.shade(c, 1.8, 0.3);
            p.limb(kx, ky, ft.x, ft.y - 1, 3.5, 2);
            p.shade(c, 1.8, 0.3);
        }
    };
    legsAt(false);
    // Abdomen with its glowing mark, head with many eyes.
    double sink = f * 10;
    // The abdomen takes up 0.3 of the front lift and the head the whole of it, which gives the
    // rearing its slope. sink, up to 10, matches the amount by which legsAt lowers the hips, so
    // body and legs go down together.
    p.ellipse(16, -22 - br * 0.6 - lift * 0.3 + sink, 16, 13 + br * 0.6, -0.2);
    p.shade(body);
    cairo_new_path(cr);
    cairo_move_to(cr, 12, -30 + sink);
    cairo_line_to(cr, 18, -24 + sink);
    cairo_line_to(cr, 12, -18 + sink);
    cairo_line_to(cr, 6, -24 + sink);
    cairo_close_path(cr);
    // The mark fades with f but stays faintly visible, 0.85 * 0.4 = 0.34 at the end, while its
    // glow goes out completely.
    p.fill(mark, 0.85 * (1 - 0.6 * f));
    p.glow(12, -24 + sink, 8, mark, 0.3 * (1 - f));
    double hl = lift - sink;  // the head sinks with the body
    p.ellipse(-6, -20 - hl, 10, 8.5);
    p.shade(body.lighter(0.08));
    legsAt(true);
    // Fangs and spit.
    double m = q.mouth;
    p.limb(-13, -15 - hl, -15, -10 - hl + m * 2, 3, 1.2);
    p.shade(hex(0xe8e0f0), 1.2);
    p.limb(-9, -15 - hl, -10, -10 - hl + m * 2, 3, 1.2);
    p.shade(hex(0xe8e0f0), 1.2);
    // The spit glow appears once the wind-up or the strike passes 0.3. The larger of the two sets
    // its strength, but the radius, 7 to 12, follows the strike alone.
    if (q.windup > 0.3 || q.strike > 0.3) {
        double g = std::max(q.windup, q.strike);
        p.glow(-15, -14 - hl, 7 + 5 * q.strike, mark, 0.7 * g);
    }
    double closed = blink(q);
    p.eye(-11, -24 - hl, 2.6, hex(0xd0ff60), closed);
    p.eye(-5, -25 - hl, 2.2, hex(0xd0ff60), closed);
    p.circle(-8, -28.5 - hl, 1.2);
    p.fill(hex(0xd0ff60));
    p.circle(-3, -28.5 - hl, 1);
    p.fill(hex(0xd0ff60));
}

void drawBat(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb fur = hex(0x5a3a7a), wingC = hex(0x7a4a9a), membrane = hex(0x9a6ab8);
    double w = q.wing;
    // Places a wing at the shoulder, turns it and scales it in that order, so the flap pivots at
    // the shoulder. spread shortens the wing along its length; the far one uses 0.9.
    auto wingAt = [&](double bx, double by, double ang, bool near, double spread) {
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_rotate(cr, ang);
        // Mirrored so the membrane trails behind the bones, away from the face.
        cairo_scale(cr, spread, -1);
        // A membrane wing with three finger bones, scalloped trailing edge.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 14, -12);
        cairo_line_to(cr, 38, -8);
        cairo_curve_to(cr, 34, -2, 32, 2, 34, 6);
        cairo_curve_to(cr, 28, 4, 24, 6, 24, 11);
        cairo_curve_to(cr, 18, 8, 13, 10, 12, 14);
        cairo_curve_to(cr, 8, 10, 4, 8, 0, 8);
        cairo_close_path(cr);
        p.shade(near ? membrane : membrane.darker(0.3));
        cairo_new_path(cr);
        // The bones end on the corners of the membrane outline, (38, -8), (34, 6), (24, 11) and
        // (12, 14), and fan out from the joint at (14, -12). Moving a corner above means moving
        // the bone here.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 14, -12);
        cairo_line_to(cr, 38, -8);
        cairo_move_to(cr, 14, -12);
        cairo_line_to(cr, 34, 6);
        cairo_move_to(cr, 14, -12);
        cairo_line_to(cr, 24, 11);
        cairo_move_to(cr, 14, -12);
        cairo_line_to(cr, 12, 14);
        p.stroke(wingC.darker(0.45), 1.6);
        cairo_restore(cr);
    };
    double up = -1.2 * w;
    wingAt(7, -25, up - kPi * 0.5 - 0.1, false, 0.9);
    // Feet.
    p.limb(0, -12, 0, -6, 2.5, 2);
    p.shade(hex(0x3a2a4a), 1.2);
    p.limb(4, -12, 5, -6, 2.5, 2);
    p.shade(hex(0x3a2a4a), 1.2);
    // Body.
    p.ellipse(1, -21 - q.breathe * 0.5, 10, 12 + q.breathe * 0.5, 0.2);
    p.shade(fur);
    p.ellipse(-2, -18, 5, 7, 0.2);
    p.fill(hex(0xc0a0d8), 0.3);
    // Head with tall ears and fangs.
    double hx = -6 - 5 * q.strike + 2 * q.windup, hy = -33 + 3 * q.strike;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, 0.3 * q.strike - 0.15 * q.windup);
    for (int e = 0; e < 2; ++e) {
        double ex = e ? 4 : -3;
        cairo_new_path(cr);
        cairo_move_to(cr, ex - 4, -4);
        cairo_line_to(cr, ex + (e ? 3 : -1), -17);
        cairo_line_to(cr, ex + 4, -4);
        cairo_close_path(cr);
        p.shade(e ? fur : fur.darker(0.15), 1.8);
        cairo_new_path(cr);
        cairo_move_to(cr, ex - 2, -5);
        cairo_line_to(cr, ex + (e ? 2.2 : -0.5), -13);
        cairo_line_to(cr, ex + 2, -5);
        cairo_close_path(cr);
        p.fill(hex(0xe0a0c0), 0.7);
    }
    p.ellipse(0, 0, 8.5, 7.5);
    p.shade(fur);
    p.ellipse(-6, 2, 3.5, 2.8);
    p.shade(fur.lighter(0.25), 1.4);
    double m = q.mouth;
    // Unlike the larger mouths in this file, this one is drawn even when closed: at m = 0 it is a
    // slit with a half-height of 0.8.
    p.ellipse(-4.5, 5 + m, 3.5, 0.8 + m * 2.5);
    p.fill(hex(0x4a0a20));
    p.limb(-6, 4.5, -6, 7.5 + m, 1.6, 0.6);
    p.fill(hex(0xffffff));
    p.limb(-3, 4.5, -3, 7.5 + m, 1.6, 0.6);
    p.fill(hex(0xffffff));
    // Open eyes are glowing dots, which have no lid to lower. Once blink reaches 0.5 they give way
    // to a single eye drawn fully shut.
    if (blink(q) < 0.5) {
        p.glow(-3, -2, 4, hex(0xff4060), 0.6);
        p.circle(-3.5, -2, 1.8);
        p.fill(hex(0xff5070));
        p.circle(2, -2, 1.5);
        p.fill(hex(0xff5070));
    } else {
        p.eye(-3.5, -2, 2, hex(0xff5070), 1);
    }
    cairo_restore(cr);
    wingAt(5, -23, up - kPi * 0.5 + 0.45, true, 1.0);
}

void drawTurtle(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb skin = hex(0x8ac060), shell = hex(0x2a7a6a), plate = hex(0x6a4a9a), rim = hex(0xc8d890);
    double drop = q.fall * 8, br = q.breathe;
    auto legAt = [&](double hx, double phase, bool near) {
        Foot f = stepFoot(hx, phase, q.stride, 6, 4);
        // The sign of hx separates front legs from hind ones, so the front hips must stay negative
        // for the feet to slide apart the right way as the turtle sinks.
        f.x += q.fall * (hx < 0 ? -6 : 6);
        Rgb c = near ? skin : skin.darker(0.25);
        p.limb(hx, -14 + drop, f.x, f.y - 4, 12, 11);
        p.shade(c, 2.0, 0.3);
        p.ellipse(f.x - 1, f.y - 3, 7, 3.5);
        p.shade(c.darker(0.1), 1.6, 0.2);
    };
    // Same diagonal pairing as the lion: far hind goes with near front, far front with near hind.
    // The near pair waits until the shell is done so that it covers the rim.
    legAt(18, q.walk + kPi, false);
    legAt(-14, q.walk, false);
    // Tail.
    p.limb(28, -16 + drop, 38, -10 + drop, 6, 2);
    p.shade(skin.darker(0.15), 1.6);
    // Neck and head: thrust out at the bite, pulled in at the wind-up and at death.
    double out = 1 - 0.6 * q.windup + 0.9 * q.strike - 0.7 * q.fall;
    // out is 1 at rest, which gives x = -30. A full wind-up makes it 0.4 and pulls the head in to
    // -24, a full bite 1.9 and pushes it out to -39, and death 0.3, ending at -23.
    double hx = -30 - 10 * (out - 1), hy = -27 + drop + 6 * q.fall + 2 * q.strike;
    // The neck begins well inside the outline of the shell, which is painted later and hides that
    // end, so the head can move without showing a gap.
    p.limb(-12, -18 + drop, hx + 4, hy + 2, 10, 8);
    p.shade(skin);
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, 0.1 * q.strike + 0.2 * q.fall);
    p.ellipse(0, 0, 10, 8);
    p.shade(skin);
    double m = q.mouth;
    cairo_new_path(cr);
    cairo_move_to(cr, -9, 2);
    cairo_line_to(cr, -2, 3 + m * 4);
    p.stroke(kInk, 1.6);
    if (m > 0.2) {
        p.ellipse(-6, 3.5 + m * 1.5, 4, m * 2.5);
        p.fill(hex(0x6a1a2a));
    }
    p.eye(-3, -2.5, 2.5, hex(0x8a4ab0), blink(q));
    cairo_new_path(cr);
    cairo_move_to(cr, -7, -6);
    cairo_line_to(cr, 0, -5.5 + q.windup * 1.5);
    p.stroke(kInk, 1.5);
    cairo_restore(cr);
    // The big domed shell with purple plates and pale rim.
    double sy = -20 + drop - br * 0.3;
    cairo_new_path(cr);
    cairo_move_to(cr, -20, sy + 6);
    cairo_curve_to(cr, -20, sy - 18, 28, sy - 20, 32, sy + 6);
    cairo_close_path(cr);
    p.shade(shell, 2.4);
    for (int k = 0; k < 3; ++k) {
        // The plates are centred at x = -8, 6 and 20, with the middle one 4 higher to follow the
        // dome.
        double cx = -8 + k * 14, cy = sy - 4 - (k == 1 ? 4 : 0);
        cairo_new_path(cr);
        for (int v = 0; v < 6; ++v) {
            // Six corners 60 degrees apart starting at 30, on an ellipse 6.5 wide and 5 high each
            // way from the centre, give a slightly flattened hexagon.
            double a = v * kPi / 3 + kPi / 6;
            double x = cx + std::cos(a) * 6.5, y = cy + std::sin(a) * 5;
            if (v == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        p.shade(plate, 1.5, 0.35);
    }
    p.limb(-21, sy + 6, 33, sy + 6, 6, 6);
    p.shade(rim, 1.8, 0.3);
    // Horn spikes along the ridge: the tough one.
    for (int k = 0; k < 4; ++k) {
        double a = kPi * (0.22 + 0.19 * k);
        // The spikes stand on an ellipse round (6, sy + 7), at 0.22, 0.41, 0.6 and 0.79 of a half
        // turn, counted from the head end. The first has its base near (-12.5, sy - 3.5). Tips go
        // 7 units further out along the same angle, so they fan away from the shell.
        double bx = 6 - std::cos(a) * 24, by = sy + 7 - std::sin(a) * 16.5;
        cairo_new_path(cr);
        cairo_move_to(cr, bx - 3.5, by + 1);
        cairo_line_to(cr, bx - std::cos(a) * 7, by - std::sin(a) * 7);
        cairo_line_to(cr, bx + 3.5, by + 1);
        cairo_close_path(cr);
        p.shade(hex(0xe8e0c8), 1.5, 0.3);
    }
    legAt(14, q.walk, true);
    legAt(-18, q.walk + kPi, true);
}

void drawGorilla(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb fur = hex(0x4a3a6a), skin = hex(0x8a8aa0), band = hex(0x40c080);
    double br = q.breathe;
    double raise = q.windup, slam = q.strike;
    // Legs.
    for (int s = 0; s < 2; ++s) {
        bool near = s == 1;
        double hx0 = near ? 4 : 12;
        Foot f = stepFoot(hx0, q.walk + (near ? 0 : kPi), q.stride, 7, 5);
        Rgb c = near ? fur : fur.darker(0.25);
        leg(p, hx0, -24, f.x, f.y - 3, -4, 12, 9, c);
        p.ellipse(f.x - 2, f.y - 2.5, 6, 3);
        p.shade(skin.darker(0.3), 1.6);
    }
    // Arms: knuckles on the ground, raised overhead in the wind-up, slammed down at the blow.
    auto arm = [&](double sx, double sy, double phase, bool near) {
        double walkSwing = q.stride * std::cos(phase) * 6;
        // The max lifts the hand during the positive half of the sine and keeps it on the ground
        // for the rest. Without it the knuckles would sink below the ground line in the other
        // half.
        double fx = sx - 14 + walkSwing, fy = -4 - q.stride * 3 * std::max(0.0, std::sin(phase));
        fx = lerp(fx, sx - 4, raise);
        fy = lerp(fy, sy - 34, raise);
        // The slam is blended in after the raise and so overrides it: with both at 1 the fist is
        // at the blow. For the near arm the hand goes from (-4, -82) raised to (-22, -3) slammed.
        fx = lerp(fx, sx - 22, slam);
        fy = lerp(fy, -3, slam);
        Rgb c = near ? fur : fur.darker(0.25);
        // The elbow starts from the midpoint between shoulder and hand, 6 units forward at rest
        // and 4 back when fully raised, so the bend changes sides as the arm goes up.
        double ex = (sx + fx) / 2 - 6 + 10 * raise, ey = (sy + fy) / 2;
        p.limb(sx, sy, ex, ey, 12, 10);
        p.shade(c);
        p.limb(ex, ey, fx, fy, 10, 9);
        p.shade(c);
        // The band starts at the elbow and covers the first 35 percent of the forearm, so it
        // follows the arm through any pose.
        p.limb(ex + 1, ey - 1, ex - (ex - fx) * 0.35, ey - (ey - fy) * 0.35, 4, 4);
        p.fill(band, near ? 0.9 : 0.6);
        p.circle(fx, fy, 5.5);
        p.shade(skin.darker(0.2), 1.8);
    };
    arm(14, -48, q.walk + kPi, false);
    // Hunched torso.
    cairo_new_path(cr);
    cairo_move_to(cr, 20, -22);
    cairo_curve_to(cr, 26, -40, 18, -60 - br, 2, -60 - br);
    cairo_curve_to(cr, -14, -58 - br, -16, -40, -8, -26);
    cairo_curve_to(cr, 0, -18, 12, -18, 20, -22);
    cairo_close_path(cr);
    p.shade(fur);
    p.ellipse(-3, -40 - br * 0.5, 9, 11);
    p.shade(skin, 1.8, 0.3);
    // Head, thrust low and forward.
    double hx = -10 - 4 * slam + 2 * raise, hy = -58 - br * 0.5 - 3 * raise + 4 * slam;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, -0.2 * raise + 0.15 * slam);
    p.ellipse(2, -3, 11, 10);
    p.shade(fur);
    p.ellipse(-3, 2, 8, 7);
    p.shade(skin);
    double m = q.mouth;
    p.ellipse(-6, 6 + m, 4, 0.8 + 2.8 * m);
    p.fill(hex(0x3a0a1a));
    p.circle(-9, 0.5, 1.1);
    p.fill(kInk);
    p.circle(-6, 0.5, 1.1);
    p.fill(kInk);
    p.limb(-8, -5, 2, -5, 4, 4);
    p.shade(fur.darker(0.2), 1.4);
    p.eye(-4, -2.5, 2.2, hex(0xc09020), blink(q));
    cairo_restore(cr);
    // Drawn after the torso and the head, so a raised near arm passes in front of the face while
    // the far one stays behind the body.
    arm(0, -48, q.walk, true);
}

void drawPumpkin(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb rind = hex(0x5a7ab0), cloak = hex(0x4a2a6a), glowC = hex(0xb8ff50), vine = hex(0x3a6a2a);
    double br = q.breathe;
    // The larger of the two keeps the casting light on while the pose passes from wind-up to
    // strike.
    double cast = std::max(q.windup, q.strike);
    // Hem of the cloak sways; the pumpkin floats on it.
    double sway = std::sin(2 * kPi * q.t) * 2 + q.stride * std::sin(q.walk) * 3;
    cairo_new_path(cr);
    cairo_move_to(cr, -12, -30);
    // sway is added to the hem points and the controls next to them but not to the shoulders at y
    // = -30, so the cloak swings from a fixed top.
    cairo_curve_to(cr, -18, -16, -16 + sway, -6, -14 + sway, -2);
    cairo_curve_to(cr, -8 + sway, -5, -4 + sway, 0, 0 + sway, -3);
    cairo_curve_to(cr, 4 + sway, 0, 10 + sway, -4, 16 + sway, -2);
    cairo_curve_to(cr, 16 + sway, -10, 16, -20, 12, -30);
    cairo_close_path(cr);
    p.shade(cloak);
    // Arms: vine hands raised to cast.
    auto arm = [&](double sx, bool near) {
        // With no glow the near hand rests at (-16, -22), goes to (-22, -40) at windup 1 and to
        // (-22, -30) at strike 1, so the strike pushes it down from its raised place.
        double hx = sx - 10 - 6 * cast, hy = -22 - 18 * q.windup - 8 * q.strike + 2 * q.glow;
        p.limb(sx, -30, hx, hy, 6, 4);
        p.shade(near ? cloak.lighter(0.1) : cloak.darker(0.2));
        for (int k = -1; k <= 1; ++k) {
            p.limb(hx, hy, hx - 5, hy + k * 3, 2.4, 1.4);
            p.shade(vine, 1.4, 0.3);
        }
        if (cast > 0.05) {
            p.glow(hx - 4, hy, 8 + 10 * q.strike, glowC, 0.7 * cast);
            p.sparkle(hx - 5, hy, 3 + 3 * q.strike, glowC, cast);
        }
    };
    arm(8, false);
    // Collar.
    lobes(p, 0, -31, 11, 2.5, 8, 0.2, 0.45);
    p.shade(cloak.lighter(0.15), 2.0);
    // The pumpkin head: ribbed, carved face glowing from inside.
    double hx = -1 - 3 * q.strike, hy = -46 - br * 0.8 - 2 * q.windup;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, -0.1 * q.windup + 0.12 * q.strike + 0.1 * std::sin(2 * kPi * q.t) * (q.anim == Anim::Stay));
    // The two side ribs come first and the middle one last, overlapping both, which makes the
    // pumpkin look round.
    p.ellipse(9, 0, 9, 13);
    p.shade(rind.darker(0.1));
    p.ellipse(-9, 0, 9, 13);
    p.shade(rind.darker(0.05));
    p.ellipse(0, 0, 11, 14);
    p.shade(rind);
    // Stalk with a curl.
    p.limb(1, -13, 3, -19, 4, 3);
    p.shade(hex(0x6a4a2a), 1.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 3, -17);
    cairo_curve_to(cr, 8, -20, 10, -16, 7, -14);
    p.stroke(vine, 1.6);
    // Face.
    double g = 0.65 + 0.35 * std::max(cast, std::fabs(br) * 0.3);
    // Cuts one opening of the face from a list of corners; the first becomes the move and the rest
    // become lines, with the shape closed at the end. It fills through cairo directly, not through
    // the painter.
    auto hole = [&](std::initializer_list<std::pair<double, double>> pts) {
        cairo_new_path(cr);
        bool first = true;
        for (auto [x, y] : pts) {
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.2, 0.35, 0.05);
        // Keeps the path so that the glow can be laid over the same shape. The dark green beneath
        // shows through by 1 - g, so a weaker g gives a dimmer opening.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, glowC.r, glowC.g, glowC.b, g);
        cairo_fill(cr);
    };
    p.glow(-3, 0, 14, glowC, 0.3 * g);
    if (blink(q) < 0.5) {
        hole({{-12, -3}, {-8, -9}, {-4, -3}});
        hole({{-1, -3}, {3, -9}, {6, -3}});
    } else {
        // Closed eyes are slits one unit high with the same width and position as the triangles
        // they replace.
        hole({{-12, -4}, {-4, -4}, {-4, -3}, {-12, -3}});
        hole({{-1, -4}, {6, -4}, {6, -3}, {-1, -3}});
    }
    double m = q.mouth;
    // The first eight corners form the jagged upper edge and stay fixed. The last two are the
    // lower lip, which drops from 9 to 12 as m goes to 1.
    hole({{-13, 3}, {-10, 5}, {-8, 3}, {-5, 6}, {-2, 3}, {1, 6}, {4, 3}, {6, 4}, {2, 9 + m * 3},
          {-9, 9 + m * 3}});
    cairo_restore(cr);
    arm(-6, true);
}

}  // namespace

// Appends six definitions after whatever out already holds. Each is filled in completely before
// its push_back, since that stores a copy.
void addRace2(std::vector<CreatureDef>& out) {
    const std::vector<Anim> base = {Anim::Stay, Anim::Run, Anim::Attack, Anim::Damage, Anim::Die};
    CreatureDef snake;
    snake.id = "qz_snake";
    snake.prefix = "snake";
    snake.build = Build::Serpent;
    snake.anims = base;
    snake.offsets = {{Anim::Stay, {0, -32}}, {Anim::Run, {0, -32}}, {Anim::Attack, {-13, -50}}, {Anim::Die, {0, -32}}};
    snake.strikeAt = 0.66;
    snake.lungePx = 4;
    snake.height = 56;
    snake.shadowRx = 30;
    snake.material = Material::Scales;
    snake.draw = drawSnake;
    out.push_back(snake);

    CreatureDef venom;
    venom.id = "qz_venom";
    venom.prefix = "venom";
    venom.build = Build::Spider;
    venom.anims = base;
    venom.offsets = {{Anim::Stay, {0, -37}}, {Anim::Run, {0, -37}}, {Anim::Attack, {10, -37}}, {Anim::Die, {10, -37}}};
    // The venom flies at the 19th update of a 20-frame throw count.
    venom.strikeAt = 0.42;
    // strikeAt stands at 0.42 here, as it does for the bull, the other creature that throws;
    // drawVenom has no release time of its own and follows q.windup and q.strike.
    venom.lungePx = 4;
    venom.height = 40;
    venom.thick = 17;
    venom.shadowRx = 34;
    venom.material = Material::Chitin;
    venom.draw = drawVenom;
    out.push_back(venom);

    CreatureDef bat;
    bat.id = "qz_bat";
    bat.prefix = "bat";
    bat.build = Build::Flyer;
    bat.anims = base;
    bat.offsets = {{Anim::Stay, {-2, -45}}, {Anim::Run, {-2, -45}}, {Anim::Attack, {-45, -45}}, {Anim::Die, {30, -45}}};
    bat.strikeAt = 0.66;
    bat.lungePx = 16;
    bat.height = 44;
    bat.thick = 9;
    // Set for the bat alone in this list, as hover is for the parrot in addRace1; both are
    // Build::Flyer.
    bat.hover = 26;
    bat.shadowRx = 22;
    bat.material = Material::Fur;
    bat.draw = drawBat;
    out.push_back(bat);

    CreatureDef turtle;
    turtle.id = "qz_turtle";
    turtle.prefix = "turtle";
    turtle.build = Build::Quad;
    turtle.anims = base;
    turtle.offsets = {{Anim::Stay, {0, -35}}, {Anim::Run, {0, -35}}, {Anim::Attack, {-12, -35}}, {Anim::Die, {0, -35}}};
    turtle.strikeAt = 0.68;
    turtle.lungePx = 6;
    turtle.height = 44;
    turtle.shadowRx = 36;
    turtle.material = Material::Scales;
    turtle.draw = drawTurtle;
    out.push_back(turtle);

    CreatureDef gor;
    gor.id = "qz_gorrila";
    gor.prefix = "gorrila";
    gor.build = Build::Biped;
    gor.anims = base;
    gor.offsets = {{Anim::Stay, {0, -35}}, {Anim::Run, {0, -35}}, {Anim::Attack, {-5, -37}}, {Anim::Die, {0, -35}}};
    gor.strikeAt = 0.7;
    gor.lungePx = 8;
    gor.height = 70;
    gor.thick = 15;
    gor.shadowRx = 32;
    gor.material = Material::Fur;
    gor.draw = drawGorilla;
    out.push_back(gor);

    CreatureDef pump;
    pump.id = "qz_pumpkin";
    pump.prefix = "pumpkin";
    pump.build = Build::Biped;
    pump.anims = base;
    // The one offsets table in the two races with an entry for Damage.
    pump.offsets = {{Anim::Stay, {17, -38}}, {Anim::Run, {14, -40}}, {Anim::Attack, {-4, -37}},
                    {Anim::Die, {26, -36}}, {Anim::Damage, {13, -37}}};
    pump.strikeAt = 0.62;
    pump.lungePx = 4;
    pump.height = 64;
    pump.thick = 13;
    pump.shadowRx = 22;
    // The same value as glowC in drawPumpkin; change both together so that the face, the hands and
    // this setting keep one colour.
    pump.glowColor = hex(0xb8ff50);
    pump.material = Material::Hide;
    pump.draw = drawPumpkin;
    out.push_back(pump);
}

}  // namespace ch::art
