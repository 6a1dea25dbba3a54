// Race 1, the warm side: golds, ambers and reds.
#include <cmath>

#include "tools/unitgen/Parts.h"

namespace ch::art {

namespace {

// Lives in the unnamed namespace, as the kInk of a different colour in Race2.cpp does, so each
// file keeps its own value without a clash at link time.
const Rgb kInk = hex(0x24140e);

// Paints back to front: tail, far legs, body, near legs, head. Later shapes cover earlier ones, so
// moving a block changes what hides what. The creature faces -x, up is -y and the feet stand near
// y = 0, so a forward thrust subtracts from x and a lift subtracts from y.
void drawLion(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb fur = hex(0xe8b04a), mane = hex(0xb8441c), paw = hex(0xf2c878);
    // As q.fall goes from 0 to 1 the lion sinks by 13: the hip goes from -21 to -8 and the body
    // centre from -27 to -14. Tail, body and head add drop to their own y, so a new body part has
    // to add it too or it stays hanging in the air.
    double drop = q.fall * 13;
    double hipY = -21 + drop, br = q.breathe;
    double stride = q.stride;
    // Tail with its tuft, swaying.
    double sway = std::sin(2 * kPi * q.t) * 3 + q.windup * 6 - q.fall * 10;
    cairo_new_path(cr);
    cairo_move_to(cr, 27, -27 + drop);
    // sway enters the second control point and the tip but not the root, so the tail bends while
    // staying fixed to the rump. It is subtracted from y: a wind-up of 1 adds 6 and lifts the tip
    // from -46 to -52, before the sine is counted.
    cairo_curve_to(cr, 40, -28 + drop, 42, -40 + drop - sway, 46, -46 + drop - sway);
    p.stroke(fur.darker(0.55), 6);
    cairo_move_to(cr, 27, -27 + drop);
    cairo_curve_to(cr, 40, -28 + drop, 42, -40 + drop - sway, 46, -46 + drop - sway);
    // A narrower, lighter stroke over the same curve leaves 1.3 units of the darker one showing on
    // either side, (6 - 3.4) / 2, which serves as the outline. Both copies of the curve must stay
    // identical or the rim becomes uneven.
    p.stroke(fur.darker(0.1), 3.4);
    lobes(p, 47, -48 + drop - sway, 4, 2, 6, q.t * 3);
    p.shade(mane);
    // Legs: hind at +19, front at -11; far pair first, darker.
    double splay = q.fall;
    // Draws one leg from hip hx. phase places it in the walk cycle, near picks the lighter colours
    // and the thicker limb, and front sets the knee bend, the splay direction and, together with
    // near, which paw strikes.
    auto legAt = [&](double hx, double phase, bool near, bool front) {
        Foot f = stepFoot(hx, phase, stride, 9, 6);
        if (front && near) {  // the striking paw
            f.x -= 8 * q.windup + 10 * q.strike;
            // The second term is an arc that is zero at strike 0 and 1 and peaks halfway: at
            // strike 0.5 it lifts the paw by 6 * 0.25 = 1.5. The paw therefore leaves and reaches
            // its end points without a jump.
            f.y -= 14 * q.windup + 6 * q.strike * (1 - q.strike);
        }
        f.x += (front ? -1 : 1) * splay * 12;
        // Blends the foot towards y = -2 as the lion falls. At splay 1 the step height and the paw
        // lift are cancelled entirely, so this has to run after the striking paw has been moved.
        f.y = f.y * (1 - splay) - splay * 2;
        Rgb c = near ? fur : fur.darker(0.22);
        double hy = hipY + (front ? -1 : 0);
        leg(p, hx, hy, f.x, f.y - 2, front ? 2 : -3, near ? 10 : 9, 7, c);
        p.ellipse(f.x - 1.5, f.y - 2.5, 5, 3.2);
        p.shade(near ? paw : paw.darker(0.2), 2.0, 0.3);
    };
    // Far hind and near front share the phase walk + pi, far front and near hind share walk, so
    // diagonal pairs step together as in a trot. The near pair is drawn further down, after the
    // body, to overlap it.
    legAt(21, q.walk + kPi, false, false);
    legAt(-9, q.walk, false, true);
    // Body.
    p.ellipse(5, -27 + drop - br * 0.5, 25, 13 + br * 0.7);
    p.shade(fur);
    p.ellipse(4, -20 + drop, 18, 5);
    p.fill(hex(0xfff0c0), 0.35);
    legAt(17, q.walk, true, false);
    legAt(-12, q.walk + kPi, true, true);
    // Head with its mane; it thrusts forward in the roar and drops in death.
    double hx = -20 - 5 * q.strike + 3 * q.windup, hy = -38 + drop * 1.25 + 0.6 * br;
    double hr = -0.15 * q.windup + 0.1 * q.strike + 0.35 * q.fall;
    // From here to the matching restore, coordinates are relative to the head centre and turn with
    // it. With the face towards -x, a positive hr raises the muzzle and a negative one lowers it.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, hr);
    // The last argument wobbles by 0.05 around 0.3 with q.t, one full sine per unit of t, so the
    // mane stirs and returns to its starting value when t wraps from 1 to 0.
    lobes(p, 2, -1, 15, 5, 11, 0.3 + std::sin(q.t * 2 * kPi) * 0.05);
    p.shade(mane, 2.4);
    lobes(p, 3, -2, 10, 3, 9, 0.1);
    p.shade(mane.lighter(0.18), 0, 0.2);
    p.ellipse(4, -12, 4, 4);
    p.shade(fur);
    p.ellipse(-3, 1, 11, 10);
    p.shade(fur);
    double m = q.mouth;
    // Below this threshold the mouth is left out altogether. Fully open, m = 1, its ellipse is
    // centred at y = 11 with a half-height of 5.5, and the tooth tip reaches y = 12.
    if (m > 0.05) {
        p.ellipse(-10, 9 + m * 2, 5.5, 1 + m * 4.5);
        p.flat(hex(0x7a1a18), 1.5);
        cairo_new_path(cr);
        cairo_move_to(cr, -14, 7 + m);
        cairo_line_to(cr, -13, 10 + m * 2);
        cairo_line_to(cr, -12, 7 + m);
        p.fill(hex(0xffffff));
    }
    // The muzzle goes on after the mouth and covers its upper edge and the root of the tooth, so
    // the jaw seems to open from underneath.
    p.ellipse(-10, 4, 7, 5.2);
    p.shade(paw.lighter(0.3), 1.8, 0.3);
    cairo_new_path(cr);
    cairo_move_to(cr, -17, 0.5);
    cairo_line_to(cr, -12, 0);
    cairo_line_to(cr, -14.5, 3.5);
    cairo_close_path(cr);
    p.flat(hex(0x5a2a20), 1.2);
    p.eye(-7, -3.5, 2.6, hex(0x8a5a10), blink(q));
    cairo_new_path(cr);
    cairo_move_to(cr, -11, -7.5 + q.windup);
    cairo_line_to(cr, -4, -6.5);
    p.stroke(kInk, 1.6);
    // Balances the save before the head. Without it the head's shift and turn would carry over to
    // whatever is painted next.
    cairo_restore(cr);
}

void drawBull(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb hide = hex(0xb0502a), dark = hex(0x6e2e1a), horn = hex(0xf3e0b0), gold = hex(0xf0c040);
    double br = q.breathe;
    double legLen = 24;
    double hipY = -legLen + q.fall * 0;
    // Legs with hooves.
    for (int side = 0; side < 2; ++side) {
        bool near = side == 1;
        // The near leg uses the plain walk phase and the far one is half a cycle behind, so the
        // feet alternate. The loop runs far side first, which lets the near leg cover it.
        Foot f = stepFoot(near ? -3 : 5, q.walk + (near ? 0 : kPi), q.stride, 7, 5);
        Rgb c = near ? dark : dark.darker(0.25);
        leg(p, near ? -3 : 5, hipY, f.x, f.y - 3, -3, 11, 8, c);
        p.ellipse(f.x - 1, f.y - 2.5, 5.5, 3);
        p.flat(hex(0x2a1a14), 1.5);
    }
    // Far arm holds nothing; near arm throws the spear.
    double throwA = -0.4 + 1.9 * q.windup - 1.6 * q.strike;  // shoulder angle, 0 = down
    double sx = 2, sy = -50 + br * 0.5;
    // Hand position on a slightly flattened circle round the shoulder; a positive angle swings it
    // back, towards +x. With br = 0 the hand rests at about (-4.6, -36.2), goes back to (19,
    // -48.9) at windup 1 and forward to (-13.5, -56.2) at strike 1.
    double ax = sx + std::sin(throwA) * 17, ay = sy + std::cos(throwA) * 15;
    p.limb(sx + 6, sy, sx + 8, sy + 16, 9, 7);
    p.shade(hide.darker(0.25));
    // Torso: a heavy chest.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, hipY + 2);
    cairo_curve_to(cr, -16, -40, -14, -58 - br, 0, -60 - br);
    cairo_curve_to(cr, 14, -60 - br, 16, -44, 11, hipY + 2);
    cairo_close_path(cr);
    p.shade(hide);
    // Belt with a gold buckle.
    p.limb(-11, hipY, 12, hipY, 6, 6);
    p.shade(hex(0x4a2a1a), 1.6);
    p.circle(-2, hipY, 3);
    p.shade(gold, 1.4);
    // Head: broad snout, horns and a gold nose ring.
    double hx = -8 - 3 * q.strike + 2 * q.windup, hy = -64 - br * 0.6;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, -0.1 * q.windup + 0.15 * q.strike);
    // Both horns are drawn before the skull ellipse, which then hides their roots.
    cairo_new_path(cr);
    cairo_move_to(cr, 2, -8);
    cairo_curve_to(cr, 10, -14, 14, -20, 9, -25);
    cairo_curve_to(cr, 16, -20, 14, -10, 6, -4);
    cairo_close_path(cr);
    p.shade(horn, 1.8);
    cairo_new_path(cr);
    cairo_move_to(cr, -6, -8);
    cairo_curve_to(cr, -14, -14, -16, -20, -12, -26);
    cairo_curve_to(cr, -20, -20, -16, -10, -10, -4);
    cairo_close_path(cr);
    p.shade(horn, 1.8);
    p.ellipse(0, -2, 11, 10);
    p.shade(hide);
    p.ellipse(-7, 5, 8, 6);
    p.shade(hide.lighter(0.3), 2.0, 0.3);
    p.circle(-11, 5, 1.3);
    p.fill(kInk);
    p.circle(-6, 5, 1.3);
    p.fill(kInk);
    p.ellipse(-9, 10, 3.2, 2.6);
    p.stroke(gold, 1.8);
    p.ellipse(8, -8, 5, 2.5, -0.4);
    p.shade(hide.darker(0.1), 1.5);
    p.eye(-4, -5, 2.4, hex(0x6a1a0a), blink(q));
    cairo_new_path(cr);
    cairo_move_to(cr, -8, -9 + q.windup);
    cairo_line_to(cr, -1, -8);
    p.stroke(kInk, 1.6);
    cairo_restore(cr);
    // Near arm and spear; the spear leaves the hand at the throw and is back for the next pose.
    bool holding = q.anim != Anim::Attack || q.t < 0.42 || q.t > 0.9;
    double spA = -1.4 + 0.6 * q.windup - 0.3 * q.strike;
    // In Attack the hand is empty from t = 0.42 to t = 0.9, both ends included; in the other
    // animations the spear stays in it. The 0.42 equals bull.strikeAt in addRace1, so change the
    // two together or the drawn release and the declared strike drift apart.
    if (holding) {
        double ex = ax + std::cos(spA) * 30, ey = ay + std::sin(spA) * 30;
        // The butt lies 20 units behind the hand and ex, ey lies 30 ahead on the same line, giving
        // a shaft of 50. The point adds 10 more, since its tip sits at local x = 10.
        double bx = ax - std::cos(spA) * 20, by = ay - std::sin(spA) * 20;
        p.limb(bx, by, ex, ey, 3, 3);
        p.shade(hex(0x8a5a2a), 1.4);
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_rotate(cr, spA);
        cairo_new_path(cr);
        cairo_move_to(cr, 10, 0);
        cairo_line_to(cr, 0, -4);
        cairo_line_to(cr, -2, 0);
        cairo_line_to(cr, 0, 4);
        cairo_close_path(cr);
        p.shade(hex(0xd8dde0), 1.4);
        cairo_restore(cr);
    }
    // The arm and fist come after the spear so that the hand closes over the shaft.
    p.limb(sx - 5, sy, ax, ay, 10, 8);
    p.shade(hide);
    p.circle(ax, ay, 4.5);
    p.shade(dark, 1.8);
}

void drawParrot(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb red = hex(0xe0302a), yel = hex(0xffc83a), blue = hex(0x2f7fd8), beak = hex(0xf4ecd8);
    double w = q.wing;  // -1 down .. 1 up
    // Far wing.
    auto wingAt = [&](double baseX, double baseY, double ang, bool near) {
        // The wing is modelled along +x from a shoulder at the origin. Translating before rotating
        // makes the shoulder the pivot; swapped, the wing would circle the body's origin instead.
        cairo_save(cr);
        cairo_translate(cr, baseX, baseY);
        cairo_rotate(cr, ang);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 10, -6, 26, -10, 36, -4);
        cairo_curve_to(cr, 30, 0, 30, 2, 26, 4);
        cairo_curve_to(cr, 22, 6, 22, 8, 18, 9);
        cairo_curve_to(cr, 10, 10, 4, 8, 0, 6);
        cairo_close_path(cr);
        p.shade(near ? blue : blue.darker(0.3));
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 8, -4, 18, -6, 22, -3);
        cairo_curve_to(cr, 16, 2, 8, 4, 0, 4);
        cairo_close_path(cr);
        p.shade(near ? yel : yel.darker(0.3), 1.6);
        cairo_restore(cr);
    };
    double up = -0.2 - 1.1 * w;
    // The far wing is turned 1 radian further than the near one at the same flap, so both stay
    // visible. For w = 0 the near wing's angle works out at exactly -pi/2, straight up, and each
    // unit of w turns both by 1.1 radians.
    wingAt(6, -30, up - 0.5 - kPi * 0.5 - 0.3, false);
    // Tail feathers.
    cairo_new_path(cr);
    cairo_move_to(cr, 8, -20);
    cairo_curve_to(cr, 18, -12, 26, -2, 30, 8);
    cairo_curve_to(cr, 24, 4, 16, -4, 4, -14);
    cairo_close_path(cr);
    p.shade(blue);
    cairo_new_path(cr);
    cairo_move_to(cr, 6, -20);
    cairo_curve_to(cr, 14, -10, 22, 0, 24, 10);
    cairo_curve_to(cr, 18, 4, 10, -4, 2, -14);
    cairo_close_path(cr);
    p.shade(red);
    // Tucked feet.
    p.limb(-2, -12, -4, -4, 3, 2.5);
    p.shade(hex(0x6a6a6a), 1.4);
    p.limb(3, -12, 2, -5, 3, 2.5);
    p.shade(hex(0x6a6a6a), 1.4);
    // Body leaning forward.
    p.ellipse(0, -24 - q.breathe * 0.5, 11, 15 + q.breathe * 0.5, 0.5);
    p.shade(red);
    p.ellipse(-3, -20, 6, 9, 0.5);
    p.fill(hex(0xffd0a0), 0.25);
    // Head.
    double hx = -9 - 6 * q.strike + 2 * q.windup, hy = -40 + 2 * q.strike;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, 0.35 * q.strike - 0.2 * q.windup);
    p.circle(0, 0, 9);
    p.shade(red);
    p.ellipse(-2, 1, 5, 4);
    p.fill(hex(0xfff4e8), 0.9);
    // Hooked beak, opening at the peck.
    double m = q.mouth;
    cairo_new_path(cr);
    cairo_move_to(cr, -5, -3);
    cairo_curve_to(cr, -12, -5, -16, 1, -13, 6);
    cairo_curve_to(cr, -11, 3, -9, 2, -5, 3);
    cairo_close_path(cr);
    p.shade(beak, 1.8);
    cairo_new_path(cr);
    cairo_move_to(cr, -5, 3);
    // m pushes the lower beak down by 3 to 4 units, while its two ends at the hinge, (-5, 3) and
    // (-4, 4), stay put. The beak therefore opens by swinging and doesn't come loose from the
    // head.
    cairo_curve_to(cr, -9, 4 + m * 3, -10, 6 + m * 4, -7, 7 + m * 3);
    cairo_curve_to(cr, -6, 6, -5, 5, -4, 4);
    cairo_close_path(cr);
    p.shade(hex(0x3a3a3a), 1.5);
    p.eye(-1, -2, 2.3, hex(0xf0d040), blink(q));
    // Crest.
    cairo_new_path(cr);
    cairo_move_to(cr, 2, -8);
    cairo_curve_to(cr, 6, -14, 10, -14, 12, -12);
    cairo_curve_to(cr, 9, -10, 7, -8, 6, -6);
    cairo_close_path(cr);
    p.shade(yel, 1.6);
    cairo_restore(cr);
    // Painted last, over body, head and crest, because this is the wing on the viewer's side.
    wingAt(4, -30, up - kPi * 0.5 + 0.2, true);
}

void drawElephant(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb skin = hex(0xb4a08c), skinD = skin.darker(0.25), cloth = hex(0xc8302a), gold = hex(0xf2c23c);
    double drop = q.fall * 14, br = q.breathe;
    double hipY = -24 + drop;
    auto legAt = [&](double hx, double phase, bool near) {
        Foot f = stepFoot(hx, phase, q.stride, 8, 5);
        // The sign of hx tells front from hind: negative hips slide forward and positive ones back
        // as the elephant goes down. A front leg given a hip at or above 0 would slide the wrong
        // way.
        f.x += q.fall * (hx < 0 ? -10 : 10);
        f.y *= 1 - q.fall;
        Rgb c = near ? skin : skinD;
        double top = hipY;
        p.limb(hx, top, f.x, f.y - 3, 13, 12);
        p.shade(c, 2.2, 0.25);
        p.ellipse(f.x, f.y - 2.5, 7, 3);
        p.shade(hex(0xe8dcc8), 1.6, 0.2);
    };
    legAt(24, q.walk + kPi, false);
    legAt(-12, q.walk, false);
    // Tail.
    cairo_new_path(cr);
    cairo_move_to(cr, 34, -36 + drop);
    cairo_curve_to(cr, 40, -30 + drop, 40, -24 + drop, 39, -18 + drop);
    p.stroke(skinD.darker(0.4), 3.5);
    // Body.
    p.ellipse(8, -36 + drop - br * 0.6, 30, 19 + br * 0.6);
    p.shade(skin);
    // Caparison: a red blanket with a gold hem and tassels.
    cairo_new_path(cr);
    cairo_move_to(cr, -6, -52 + drop);
    cairo_curve_to(cr, 6, -58 + drop, 20, -58 + drop, 28, -50 + drop);
    cairo_line_to(cr, 26, -28 + drop);
    cairo_curve_to(cr, 16, -24 + drop, 2, -24 + drop, -6, -28 + drop);
    cairo_close_path(cr);
    p.shade(cloth);
    cairo_new_path(cr);
    // Retraces the blanket's lower edge from the other end with the same control points. If the
    // hem of the red shape changes, this curve and the tassels at x = -2, 6.5, 15 and 23.5 have to
    // follow.
    cairo_move_to(cr, -6, -28 + drop);
    cairo_curve_to(cr, 2, -24 + drop, 16, -24 + drop, 26, -28 + drop);
    p.stroke(gold, 3);
    for (int k = 0; k < 4; ++k) {
        p.circle(-2 + k * 8.5, -25 + drop, 2);
        p.shade(gold, 1.2);
    }
    p.ellipse(11, -42 + drop, 5, 5);
    p.shade(gold, 1.6);
    legAt(20, q.walk, true);
    legAt(-15, q.walk + kPi, true);
    // Head, ear, tusk and the swinging trunk.
    double hx = -22 - 3 * q.strike + 2 * q.windup, hy = -44 + drop * 1.1;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, -0.25 * q.windup + 0.2 * q.strike + 0.3 * q.fall);
    // The comparison counts as 1 or 0, so the idle swing is added in Stay and drops out elsewhere,
    // leaving the trunk to the wind-up and the strike.
    double trunk = 1.3 * q.windup - 0.3 * q.strike + 0.15 * std::sin(2 * kPi * q.t) * (q.anim == Anim::Stay);
    double tx1 = -8 + std::sin(trunk) * 8, ty1 = 12 - std::sin(trunk) * 6;
    // The tip hangs at (-14, 26) for trunk = 0. At windup 1, trunk is 1.3, its sine about 0.96,
    // and the tip curls up to roughly (7.2, -2.9), where the head ellipse drawn later covers it.
    double tx2 = -12 + std::sin(trunk) * 22 - 2, ty2 = 26 - std::sin(trunk) * 30 + q.fall * -6;
    cairo_new_path(cr);
    cairo_move_to(cr, -6, 0);
    cairo_curve_to(cr, -14, 6, tx1 - 6, ty1, tx2, ty2);
    p.stroke(skin.darker(0.6), 10.5);
    cairo_move_to(cr, -6, 0);
    cairo_curve_to(cr, -14, 6, tx1 - 6, ty1, tx2, ty2);
    p.stroke(skin, 7);
    p.ellipse(2, -2, 14, 13);
    p.shade(skin);
    // Gold headpiece.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, -8);
    cairo_curve_to(cr, -4, -18, 6, -18, 10, -12);
    cairo_line_to(cr, 4, -6);
    cairo_curve_to(cr, 0, -10, -4, -10, -8, -4);
    cairo_close_path(cr);
    p.shade(gold, 1.8);
    p.circle(0, -13, 2.4);
    p.shade(cloth, 1.2);
    // Tusk.
    cairo_new_path(cr);
    cairo_move_to(cr, -6, 6);
    cairo_curve_to(cr, -12, 10, -16, 8, -19, 4);
    cairo_curve_to(cr, -14, 12, -8, 12, -3, 9);
    cairo_close_path(cr);
    p.shade(hex(0xfff6e0), 1.6);
    p.eye(-5, -3, 2.3, hex(0x4a2a1a), blink(q));
    // Big ear, flapping gently.
    double ear = 0.1 * std::sin(2 * kPi * q.t) + 0.2 * q.windup;
    // A save nested inside the head's, so the ear flaps about its own root at (8, -6) and still
    // follows the head. The two restores at the end undo the ear first and then the head.
    cairo_save(cr);
    cairo_translate(cr, 8, -6);
    cairo_rotate(cr, ear);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -4);
    cairo_curve_to(cr, 12, -14, 22, -6, 20, 8);
    cairo_curve_to(cr, 18, 20, 6, 22, 0, 14);
    cairo_close_path(cr);
    p.shade(skin.darker(0.05));
    cairo_new_path(cr);
    cairo_move_to(cr, 3, 0);
    cairo_curve_to(cr, 10, -6, 16, -2, 16, 7);
    cairo_curve_to(cr, 14, 14, 8, 16, 3, 11);
    cairo_close_path(cr);
    p.fill(hex(0xe8a0a0), 0.55);
    cairo_restore(cr);
    cairo_restore(cr);
}

void drawCat(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb fur = hex(0xf0a040), robe = hex(0xb02838), trim = hex(0xf4c84a), wood = hex(0x7a4a22);
    double br = q.breathe;
    // Staff arm: raised for the heal, thrust forward for the throw.
    double raise = std::max(q.glow, q.windup);
    // The hand rests at (-14, -30), rises to (-12, -44) at raise 1 and reaches (-24, -28) at
    // strike 1. raise is the larger of glow and windup, not their sum, so the two together can't
    // lift the arm twice. The staff, the sleeve and the paw all hang on this point.
    double hx = -14 - 10 * q.strike + 2 * raise, hy = -30 - 14 * raise + 2 * q.strike;
    // Tail behind.
    double sw = std::sin(2 * kPi * q.t) * 4;
    cairo_new_path(cr);
    cairo_move_to(cr, 10, -14);
    cairo_curve_to(cr, 22, -14, 24, -30 + sw, 18, -38 + sw);
    p.stroke(fur.darker(0.6), 6.5);
    cairo_move_to(cr, 10, -14);
    cairo_curve_to(cr, 22, -14, 24, -30 + sw, 18, -38 + sw);
    p.stroke(fur, 4);
    // Feet peeking out of the robe.
    for (int s = 0; s < 2; ++s) {
        Foot f = stepFoot(s ? -4 : 4, q.walk + s * kPi, q.stride, 6, 4);
        p.ellipse(f.x - 2, f.y - 2.5, 5, 3);
        p.shade(s ? fur : fur.darker(0.2), 1.8);
    }
    // Robe, a bell shape.
    cairo_new_path(cr);
    // Painted after the feet, so the robe hides them down to its hem. The trim that follows
    // repeats the hem curve in reverse and must keep the same control points.
    cairo_move_to(cr, -13, -3);
    cairo_curve_to(cr, -12, -20, -9, -36 - br, 0, -38 - br);
    cairo_curve_to(cr, 9, -36 - br, 13, -20, 14, -3);
    cairo_curve_to(cr, 6, 0, -6, 0, -13, -3);
    cairo_close_path(cr);
    p.shade(robe);
    cairo_new_path(cr);
    cairo_move_to(cr, -13, -3);
    cairo_curve_to(cr, -6, 0, 6, 0, 14, -3);
    p.stroke(trim, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -36);
    cairo_line_to(cr, -3, -4);
    p.stroke(trim, 2);
    // Head: round, big ears, whiskers, hood collar.
    double hdx = -2 - 3 * q.strike, hdy = -46 - br * 0.6 - 2 * q.glow;
    cairo_save(cr);
    cairo_translate(cr, hdx, hdy);
    cairo_rotate(cr, -0.15 * q.glow + 0.1 * q.strike);
    for (int e = 0; e < 2; ++e) {
        double ex = e ? 5 : -6;
        cairo_new_path(cr);
        cairo_move_to(cr, ex - 5, -5);
        cairo_line_to(cr, ex - 1 + (e ? 3 : -2), -16);
        cairo_line_to(cr, ex + 5, -6);
        cairo_close_path(cr);
        p.shade(e ? fur : fur.darker(0.1), 1.8);
        cairo_new_path(cr);
        cairo_move_to(cr, ex - 2.5, -6);
        cairo_line_to(cr, ex + (e ? 2.5 : -1.5), -12);
        cairo_line_to(cr, ex + 2.5, -6.5);
        cairo_close_path(cr);
        p.fill(hex(0xf0a0a0), 0.8);
    }
    p.ellipse(0, 0, 11, 9.5);
    p.shade(fur);
    p.ellipse(-5, 3.5, 5.5, 4);
    p.fill(hex(0xfff0d8), 0.9);
    p.circle(-8.5, 1.5, 1.6);
    p.fill(hex(0xd05060));
    cairo_new_path(cr);
    cairo_move_to(cr, -8, 4);
    cairo_line_to(cr, -17, 3);
    cairo_move_to(cr, -8, 5);
    cairo_line_to(cr, -16, 7);
    p.stroke(kInk, 0.9, 0.8);
    p.eye(-4, -2, 2.5, hex(0x40a040), blink(q));
    p.eye(3.5, -2.2, 2.1, hex(0x40a040), blink(q));
    // Stripes.
    cairo_new_path(cr);
    cairo_move_to(cr, -1, -9);
    cairo_line_to(cr, 0, -5.5);
    cairo_move_to(cr, 3, -9);
    cairo_line_to(cr, 3, -6);
    p.stroke(fur.darker(0.45), 1.4);
    cairo_restore(cr);
    // Staff with a golden orb that flares when it casts.
    double sa = -0.15 - 0.35 * q.strike + 0.1 * raise;
    // Top and bottom lie on one line through the hand, 30 above and 22 below it, so the staff
    // turns about the paw. At rest sa = -0.15 puts the orb near (-18.5, -59.7), leaning forward.
    double topX = hx + std::sin(sa) * 30, topY = hy - std::cos(sa) * 30;
    double botX = hx - std::sin(sa) * 22, botY = hy + std::cos(sa) * 22;
    p.limb(botX, botY, topX, topY, 3.5, 3.5);
    p.shade(wood, 1.6);
    double flare = std::max(q.glow, q.strike);
    // The orb's halo answers to the heal and the throw but not to the wind-up. Its radius grows
    // from 10 to 24 and the last argument from 0.5 to 0.9 as flare goes from 0 to 1.
    p.glow(topX, topY, 10 + 14 * flare, hex(0xfff0a0), 0.5 + 0.4 * flare);
    p.circle(topX, topY, 5);
    p.shade(hex(0xffd84a), 1.6, 0.7);
    // Sleeve and paw on the staff.
    p.limb(4, -32, hx + 2, hy + 2, 8, 7);
    p.shade(robe.lighter(0.05));
    p.circle(hx, hy, 3.8);
    p.shade(fur, 1.6);
}

void drawTreant(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb bark = hex(0x8a5a32), barkD = hex(0x5e3a20), leafA = hex(0xe8a030), leafB = hex(0xc8482a),
        leafC = hex(0xf0d050);
    double br = q.breathe;
    // Root legs.
    for (int s = 0; s < 2; ++s) {
        bool near = s == 1;
        double hx0 = near ? -6 : 8;
        Foot f = stepFoot(hx0, q.walk + (near ? 0 : kPi), q.stride, 8, 6);
        Rgb c = near ? bark : barkD;
        p.limb(hx0, -30, f.x, f.y - 3, 12, 10);
        p.shade(c, 2.2, 0.25);
        // Three toes of root end at 9 and 3 units ahead of the foot and 3 behind it, which points
        // the foot the way the treant faces.
        for (int r = -1; r <= 1; ++r) {
            p.limb(f.x, f.y - 3, f.x + r * 6 - 3, f.y - 0.5, 4, 2.5);
            p.shade(c, 1.6, 0.2);
        }
    }
    // Far arm, a branch.
    double armA = 0.3 - 2.8 * q.windup + 1.1 * q.strike;  // near arm raise angle
    p.limb(10, -62, 22, -42, 9, 7);
    p.shade(barkD);
    p.limb(22, -42, 20, -26, 7, 5);
    p.shade(barkD);
    // Trunk body, tapering up.
    cairo_new_path(cr);
    cairo_move_to(cr, -13, -26);
    cairo_curve_to(cr, -16, -46, -12, -66 - br, -6, -76 - br);
    cairo_line_to(cr, 10, -76 - br);
    cairo_curve_to(cr, 14, -64 - br, 16, -44, 14, -26);
    cairo_curve_to(cr, 6, -22, -6, -22, -13, -26);
    cairo_close_path(cr);
    p.shade(bark);
    // Bark grooves.
    cairo_new_path(cr);
    cairo_move_to(cr, 4, -28);
    cairo_curve_to(cr, 6, -44, 2, -56, 5, -70);
    cairo_move_to(cr, 10, -32);
    cairo_curve_to(cr, 12, -44, 9, -52, 10, -62);
    p.stroke(barkD, 1.5, 0.8);
    // Face: glowing eyes in hollows, a knot mouth.
    double m = q.mouth;
    p.ellipse(-7, -54, 4, 3.5);
    p.fill(hex(0x2a1808));
    p.ellipse(3, -54, 3.5, 3.2);
    p.fill(hex(0x2a1808));
    // blink(q) grows as the eyes close. From 0.5 on the lights are skipped and the dark hollows
    // drawn above remain, which is how this face shuts its eyes.
    if (blink(q) < 0.5) {
        p.glow(-7, -54, 6, hex(0xffd040), 0.7);
        p.circle(-7.5, -54, 1.8);
        p.fill(hex(0xfff080));
        p.glow(3, -54, 5, hex(0xffd040), 0.6);
        p.circle(2.5, -54, 1.5);
        p.fill(hex(0xfff080));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, -11, -59);
    cairo_line_to(cr, -3, -57.5 + q.windup);
    p.stroke(barkD.darker(0.3), 2);
    p.ellipse(-4, -43, 4.5, 1.5 + 3.5 * m);
    p.fill(hex(0x2a1808));
    // Autumn crown of leaves: leaves, not bark.
    p.useMaterial(Material::None);
    double sway = std::sin(2 * kPi * q.t) * 1.5 + q.windup * 2;
    lobes(p, 4 + sway, -86 - br, 14, 5, 9, 0.2);
    p.shade(leafB, 2.4);
    lobes(p, -6 + sway, -83 - br, 10, 4, 8, 0.5);
    p.shade(leafA, 2.2);
    lobes(p, 10 + sway * 1.2, -92 - br, 9, 4, 7, 0.9);
    p.shade(leafC, 2.0);
    lobes(p, 17 + sway, -80 - br, 8, 3.5, 7, 0.4);
    p.shade(leafA.mix(leafB, 0.5), 2.0);
    // The material is a setting held by the painter and stays until changed. Without this line the
    // near arm would be painted with the crown's Material::None.
    p.useMaterial(Material::Bark);
    // Near arm: a club of a branch, raised in the wind-up and slammed down at the strike.
    double shX = -8, shY = -62;
    // Angle 0 hangs down and a positive one swings forward, the opposite of drawBull's arm. At
    // windup 1, armA = -2.5 puts the hand near (17, -84), high behind the shoulder; at strike 1,
    // armA = 1.4 brings it to about (-41, -63).
    double ex = shX - std::sin(armA + 0.4) * 18, ey = shY + std::cos(armA + 0.4) * 18;
    double hx = ex - std::sin(armA) * 16, hy = ey + std::cos(armA) * 16;
    p.limb(shX, shY, ex, ey, 10, 8);
    p.shade(bark);
    p.limb(ex, ey, hx, hy, 8, 7);
    p.shade(bark);
    for (int f = -1; f <= 1; ++f) {
        double a = armA + f * 0.5;
        p.limb(hx, hy, hx - std::sin(a) * 8, hy + std::cos(a) * 8, 3.5, 2);
        p.shade(bark, 1.6, 0.2);
    }
    lobes(p, ex + 2, ey - 2, 4, 2, 5, 0.3);
    p.shade(leafA, 1.6);
}

}  // namespace

// Appends six definitions to out and leaves what is already there untouched. Fields that aren't
// assigned keep the defaults of CreatureDef; the lion, for one, sets no offsets, thick, hover or
// glowColor.
void addRace1(std::vector<CreatureDef>& out) {
    const std::vector<Anim> base = {Anim::Stay, Anim::Run, Anim::Attack, Anim::Damage, Anim::Die};
    CreatureDef lion;
    lion.id = "qz_lion";
    lion.prefix = "lion";
    lion.build = Build::Quad;
    lion.anims = base;
    lion.strikeAt = 0.68;
    lion.lungePx = 12;
    lion.height = 56;
    lion.shadowRx = 34;
    lion.material = Material::Fur;
    // drawLion is local to this file, so this assignment is how code elsewhere gets to call it.
    lion.draw = drawLion;
    // push_back stores a copy, so a field set after this line would not reach the list.
    out.push_back(lion);

    CreatureDef bull;
    bull.id = "qz_bull";
    bull.prefix = "bull";
    bull.build = Build::Biped;
    bull.anims = base;
    bull.offsets = {{Anim::Stay, {0, -35}}, {Anim::Run, {0, -35}}, {Anim::Attack, {10, -35}}, {Anim::Die, {0, -35}}};
    // The spear flies at the 19th update of a 20-frame throw count: about 320 ms of 720.
    bull.strikeAt = 0.42;
    bull.lungePx = 5;
    bull.height = 86;
    bull.thick = 12;
    bull.shadowRx = 24;
    bull.material = Material::Hide;
    bull.draw = drawBull;
    out.push_back(bull);

    CreatureDef parrot;
    parrot.id = "qz_parrot";
    parrot.prefix = "parrot";
    parrot.build = Build::Flyer;
    parrot.anims = base;
    parrot.offsets = {{Anim::Stay, {0, -45}}, {Anim::Run, {0, -45}}, {Anim::Attack, {-30, -45}}, {Anim::Die, {0, -45}}};
    parrot.strikeAt = 0.66;
    parrot.lungePx = 16;
    parrot.height = 48;
    parrot.thick = 10;
    // Set for the parrot alone in this list, which is also the one Build::Flyer here.
    parrot.hover = 24;
    parrot.shadowRx = 20;
    parrot.material = Material::Feathers;
    parrot.draw = drawParrot;
    out.push_back(parrot);

    CreatureDef ele;
    ele.id = "qz_elephant";
    ele.prefix = "elephant";
    ele.build = Build::Quad;
    // Uses its own list because it adds Tp and Tp2 to the five shared animations. The offsets
    // below cover both of them but have no entry for Run or Damage.
    ele.anims = {Anim::Stay, Anim::Run, Anim::Attack, Anim::Damage, Anim::Die, Anim::Tp, Anim::Tp2};
    ele.offsets = {{Anim::Stay, {0, -20}}, {Anim::Attack, {-35, -15}}, {Anim::Die, {0, -20}},
                   {Anim::Tp, {-4, -30}}, {Anim::Tp2, {-4, -30}}};
    ele.strikeAt = 0.7;
    ele.lungePx = 10;
    ele.height = 62;
    ele.shadowRx = 40;
    ele.glowColor = hex(0xbff4ff);
    ele.material = Material::Hide;
    ele.draw = drawElephant;
    out.push_back(ele);

    CreatureDef cat;
    cat.id = "qz_cat";
    cat.prefix = "cat";
    cat.build = Build::Biped;
    // The one list here with Heal. drawCat answers q.glow by raising the staff, lifting the head
    // and flaring the orb.
    cat.anims = {Anim::Stay, Anim::Run, Anim::Attack, Anim::Heal, Anim::Damage, Anim::Die};
    cat.offsets = {{Anim::Stay, {0, -45}}, {Anim::Run, {0, -45}}, {Anim::Attack, {-25, -58}}, {Anim::Die, {-10, -35}}};
    // The bolt leaves at the 12th update of a 13-frame count: about 200 ms.
    cat.strikeAt = 0.28;
    cat.lungePx = 4;
    cat.height = 60;
    cat.thick = 11;
    cat.shadowRx = 20;
    // The same colour that drawCat gives the halo of the staff's orb; change both to keep them
    // matched.
    cat.glowColor = hex(0xfff0a0);
    cat.material = Material::Fur;
    cat.draw = drawCat;
    out.push_back(cat);

    CreatureDef treant;
    treant.id = "qz_treant";
    treant.prefix = "treant";
    treant.build = Build::Biped;
    treant.anims = base;
    treant.offsets = {{Anim::Stay, {0, -35}}, {Anim::Run, {5, -40}}, {Anim::Attack, {20, -45}}, {Anim::Die, {0, -35}}};
    treant.strikeAt = 0.7;
    treant.lungePx = 8;
    treant.height = 98;
    treant.thick = 14;
    treant.shadowRx = 28;
    treant.material = Material::Bark;
    treant.draw = drawTreant;
    out.push_back(treant);
}

}  // namespace ch::art
