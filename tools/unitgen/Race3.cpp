// Race 3: the overlord and the minions he summons.
#include <cmath>

#include "tools/unitgen/Parts.h"

namespace ch::art {

namespace {

const Rgb kInk = hex(0x120a14);

// Works in units with the feet at (0, 0), up as negative y and the face toward negative x. Nothing
// here sorts by depth: later shapes cover earlier ones, so the order aura, cape, far arm, legs,
// torso, head, near arm and staff is what makes the figure overlap correctly.
void drawOverlord(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb armor = hex(0x3a3448), armorHi = hex(0x6a5a80), cape = hex(0x3a1040), capeIn = hex(0x8a1a2a),
        horn = hex(0xd8c8b0), red = hex(0xff3020), gold = hex(0xc8a040);
    double br = q.breathe;
    // The summoning glow and the attack windup share one lifting motion. Taking the larger keeps
    // the lift within a single range if both are set, where a sum could swing the arm and staff
    // too far.
    double raise = std::max(q.glow, q.windup);
    // A dark aura he carries everywhere.
    p.glow(2, -66, 62, hex(0x5a0a3a), 0.3 + 0.06 * br);
    // Cape behind, billowing.
    double bil = std::sin(2 * kPi * q.t) * 3 + q.stride * std::sin(q.walk) * 4 + 6 * q.glow;
    // The sway is added only to points on the trailing side, so the cape stays pinned at the neck
    // (-10, -104) while its hem swings. The lining below must use the same sway or it would slide
    // out of the cape.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, -104);
    cairo_curve_to(cr, 20, -100, 30 + bil, -50, 36 + bil, -2);
    cairo_curve_to(cr, 24 + bil, 2, 10, -2, 0, -2);
    cairo_curve_to(cr, 0, -40, 0, -80, -10, -104);
    cairo_close_path(cr);
    p.shade(cape, 2.6);
    cairo_new_path(cr);
    cairo_move_to(cr, -4, -100);
    cairo_curve_to(cr, 14, -94, 22 + bil, -50, 28 + bil, -6);
    cairo_curve_to(cr, 20, -6, 10, -8, 4, -8);
    cairo_close_path(cr);
    p.shade(capeIn, 0, 0.25);
    // Far arm.
    auto arm = [&](double sx, double sy, bool near) {
        // The angle is measured from straight down, and positive values swing the hand toward
        // negative x. The near arm rests at 0.4, goes to -2.2 at full raise, which lifts the
        // forearm up and back, and to 1.8 at full strike with no raise, which throws it forward.
        // The far arm follows only the summoning glow.
        double a = near ? (0.4 - 2.6 * raise + 1.4 * q.strike) : (0.1 - 2.3 * q.glow);
        // The upper arm leads the forearm by 0.3 radians, so the elbow keeps the same bend through
        // the whole swing.
        double ex = sx - std::sin(a + 0.3) * 22, ey = sy + std::cos(a + 0.3) * 22;
        double hx = ex - std::sin(a) * 20, hy = ey + std::cos(a) * 20;
        Rgb c = near ? armor : armor.darker(0.3);
        p.limb(sx, sy, ex, ey, 14, 11);
        p.shade(c);
        p.limb(ex, ey, hx, hy, 11, 10);
        p.shade(c);
        p.circle(sx, sy, 9);
        p.shade(near ? armorHi : armorHi.darker(0.3), 2.2);
        // The shoulder spikes hang off the shoulder point, not the arm angle, so they stay upright
        // while the arm swings.
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, sx - 6 + k * 6, sy - 7);
            cairo_line_to(cr, sx - 4 + k * 6, sy - 15);
            cairo_line_to(cr, sx - 2 + k * 6, sy - 7);
            cairo_close_path(cr);
            p.flat(horn, 1.4);
        }
        p.circle(hx, hy, 6);
        p.shade(c.lighter(0.1), 2);
        if (!near && q.glow > 0.05) p.glow(hx, hy - 4, 16, hex(0xd04cff), 0.8 * q.glow);
        // The hand position goes back to the caller so that the staff can be fixed to it; the far
        // arm's result is simply dropped.
        return std::pair<double, double>{hx, hy};
    };
    arm(16, -86, false);
    // Legs in greaves.
    for (int s = 0; s < 2; ++s) {
        // The far leg comes first so the near one covers it, and it runs half a cycle behind
        // because of the added kPi.
        bool near = s == 1;
        double hx0 = near ? -6 : 8;
        Foot f = stepFoot(hx0, q.walk + (near ? 0 : kPi), q.stride, 9, 6);
        Rgb c = near ? armor : armor.darker(0.3);
        leg(p, hx0, -40, f.x, f.y - 4, -3, 15, 12, c);
        p.ellipse(f.x - 3, f.y - 3.5, 9, 4);
        p.shade(armorHi.darker(0.2), 2);
    }
    // Robe skirt and breastplate.
    cairo_new_path(cr);
    cairo_move_to(cr, -18, -50);
    cairo_curve_to(cr, -22, -36, -20, -22, -16, -16);
    cairo_line_to(cr, 20, -16);
    cairo_curve_to(cr, 22, -26, 20, -40, 18, -50);
    cairo_close_path(cr);
    p.shade(cape.lighter(0.1));
    cairo_new_path(cr);
    cairo_move_to(cr, -20, -48);
    // Breathing moves only the top of the breastplate. The waist stays at -48, where the belt is
    // drawn over the seam with the skirt.
    cairo_curve_to(cr, -26, -72, -20, -96 - br, 0, -100 - br);
    cairo_curve_to(cr, 20, -98 - br, 26, -76, 20, -48);
    cairo_curve_to(cr, 8, -42, -8, -42, -20, -48);
    cairo_close_path(cr);
    p.shade(armor, 2.6);
    cairo_new_path(cr);
    cairo_move_to(cr, -12, -90);
    cairo_curve_to(cr, -8, -70, -2, -60, 0, -52);
    cairo_curve_to(cr, 2, -60, 8, -70, 12, -90);
    p.stroke(armorHi, 2.2, 0.8);
    p.glow(-4, -74, 12 + 4 * raise, red, 0.5 + 0.3 * raise);
    cairo_new_path(cr);
    cairo_move_to(cr, -4, -82);
    cairo_line_to(cr, 2, -74);
    cairo_line_to(cr, -4, -66);
    cairo_line_to(cr, -10, -74);
    cairo_close_path(cr);
    p.shade(red, 1.6, 0.6);
    p.limb(-20, -48, 20, -48, 7, 7);
    p.shade(gold, 1.8);
    // Helmeted head with great curved horns and burning eyes.
    double hx = -4 - 4 * q.strike + 2 * q.windup, hy = -110 - br * 0.8 - 3 * q.glow;
    // From here to the matching restore, coordinates are relative to the head's centre. The
    // restore has to come before the near arm, whose shoulder is given in body coordinates.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    // Raise and strike turn the head in opposite directions by the same amount, so at 1 and 1 they
    // cancel out.
    cairo_rotate(cr, -0.12 * raise + 0.12 * q.strike);
    // One set of numbers draws both horns: s mirrors x, giving the darker horn at -1 and the
    // lighter one at 1.
    for (int e = 0; e < 2; ++e) {
        double s = e ? 1 : -1;
        cairo_new_path(cr);
        cairo_move_to(cr, s * 6, -8);
        cairo_curve_to(cr, s * 20, -14, s * 26, -26, s * 18, -38);
        cairo_curve_to(cr, s * 30, -28, s * 26, -8, s * 10, -2);
        cairo_close_path(cr);
        p.shade(e ? horn : horn.darker(0.2), 2.2);
    }
    p.ellipse(0, 0, 13, 14);
    p.shade(armor, 2.4);
    cairo_new_path(cr);
    cairo_move_to(cr, -13, -2);
    cairo_line_to(cr, 6, -2);
    cairo_line_to(cr, 4, 4);
    cairo_line_to(cr, -12, 4);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.05, 0.02, 0.05);
    cairo_fill(cr);
    // Past the half-way point of a blink both the eyes and their glow are left out, so only the
    // dark visor slot shows.
    if (blink(q) < 0.5) {
        p.glow(-8, 1, 7 + 3 * raise, red, 0.9);
        p.glow(1, 1, 6 + 3 * raise, red, 0.8);
        p.ellipse(-8, 1, 2.6, 1.4);
        p.fill(hex(0xffe040));
        p.ellipse(1, 1, 2.2, 1.2);
        p.fill(hex(0xffe040));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -14);
    cairo_line_to(cr, 0, -4);
    p.stroke(armorHi, 2);
    p.limb(-10, 8, -4, 14, 5, 3);
    p.shade(armor.darker(0.1), 1.6);
    cairo_restore(cr);
    // Near arm with the staff: a dark shaft, a red gem in a claw.
    auto [sx, sy] = arm(-14, -88, true);
    // The staff is 88 long and centred on the hand, with its angle taken from straight up. At rest
    // it is -0.2, which puts the gem about 9 behind the hand and 43 above it. Full raise gives
    // -0.7, about 28 behind; full strike without raise gives 0.7, about 28 in front.
    double sa = -0.2 - 0.5 * raise + 0.9 * q.strike;
    double tx = sx - std::sin(sa) * 44, ty = sy - std::cos(sa) * 44;
    double bx = sx + std::sin(sa) * 44, by = sy + std::cos(sa) * 44;
    p.limb(bx, by, tx, ty, 5, 5);
    p.shade(hex(0x2a1a2a), 1.8);
    double flare = std::max(q.glow, q.strike);
    p.glow(tx, ty, 14 + 16 * flare, red, 0.6 + 0.3 * flare);
    p.circle(tx, ty, 6.5);
    p.shade(red, 1.8, 0.7);
    // The three prongs start at one point 7 down the shaft from the gem and spread sideways by -7,
    // 0 and 7. They come after the gem so that they appear to grip it.
    for (int k = -1; k <= 1; ++k) {
        p.limb(tx + std::sin(sa) * 7, ty + std::cos(sa) * 7, tx + k * 7 - std::sin(sa) * 4,
               ty - std::cos(sa) * 4 - 2, 3, 1.5);
        p.shade(gold, 1.2);
    }
    // The hand was already painted by the arm, but the shaft now crosses it. Painting it again
    // closes the fist around the staff.
    p.circle(sx, sy, 6.5);
    p.shade(armor.lighter(0.1), 2);
}

void drawMinion(Painter& p, const Pose& q) {
    cairo_t* cr = p.cr();
    Rgb skin = hex(0xa04a5a), rag = hex(0x4a3a4a), blade = hex(0xd8dce8), horn = hex(0xe8d8b8);
    double br = q.breathe;
    // Throw: the arm goes back, then forward, the dagger leaving at the throw.
    double armA = 0.3 + 2.2 * q.windup - 1.9 * q.strike;
    // Tail.
    double sw = std::sin(2 * kPi * q.t) * 3;
    // The tail is fixed at the rump (6, -12), and only its far end takes the sway. The same curve
    // is drawn twice, first wide and dark, then narrow in skin colour, which leaves a dark rim on
    // both sides.
    cairo_new_path(cr);
    cairo_move_to(cr, 6, -12);
    cairo_curve_to(cr, 16, -10, 18, -20 + sw, 22, -22 + sw);
    p.stroke(skin.darker(0.6), 4.5);
    cairo_move_to(cr, 6, -12);
    cairo_curve_to(cr, 16, -10, 18, -20 + sw, 22, -22 + sw);
    p.stroke(skin, 2.2);
    cairo_new_path(cr);
    cairo_move_to(cr, 20, -20 + sw);
    cairo_line_to(cr, 27, -25 + sw);
    cairo_line_to(cr, 21, -26 + sw);
    cairo_close_path(cr);
    p.flat(skin.darker(0.2), 1.2);
    for (int s = 0; s < 2; ++s) {
        bool near = s == 1;
        Foot f = stepFoot(near ? -3 : 4, q.walk + (near ? 0 : kPi), q.stride, 6, 4);
        Rgb c = near ? skin : skin.darker(0.25);
        leg(p, near ? -3 : 4, -14, f.x, f.y - 2, -2, 6, 5, c);
        p.ellipse(f.x - 2, f.y - 2, 4, 2.2);
        p.shade(c.darker(0.2), 1.4);
    }
    // Ragged tunic body.
    cairo_new_path(cr);
    cairo_move_to(cr, -9, -12);
    cairo_curve_to(cr, -10, -22, -6, -30 - br, 1, -30 - br);
    cairo_curve_to(cr, 8, -30 - br, 10, -22, 9, -12);
    cairo_line_to(cr, 6, -9);
    cairo_line_to(cr, 3, -12);
    cairo_line_to(cr, 0, -8);
    cairo_line_to(cr, -3, -12);
    cairo_line_to(cr, -6, -9);
    cairo_close_path(cr);
    p.shade(rag);
    p.limb(-9, -15, 9, -15, 3, 3);
    p.shade(hex(0x8a6a3a), 1.2);
    // Big head: long ears, small horns, wide grin.
    double hx = -2 - 2 * q.strike + q.windup, hy = -38 - br * 0.5;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, 0.1 * q.windup - 0.1 * q.strike);
    // This ear goes in before the skull, which hides its root; the other ear is drawn after the
    // skull and lies on top of it.
    cairo_new_path(cr);
    cairo_move_to(cr, 5, -2);
    cairo_line_to(cr, 18, -8);
    cairo_line_to(cr, 7, 3);
    cairo_close_path(cr);
    p.shade(skin, 1.6);
    p.ellipse(0, 0, 9, 8.5);
    p.shade(skin);
    cairo_new_path(cr);
    cairo_move_to(cr, -4, -7);
    cairo_line_to(cr, -3, -13);
    cairo_line_to(cr, 0, -8);
    cairo_close_path(cr);
    p.flat(horn, 1.2);
    cairo_new_path(cr);
    cairo_move_to(cr, 2, -8);
    cairo_line_to(cr, 4, -13);
    cairo_line_to(cr, 5, -7);
    cairo_close_path(cr);
    p.flat(horn, 1.2);
    cairo_new_path(cr);
    cairo_move_to(cr, -6, -2);
    cairo_line_to(cr, -17, -4);
    cairo_line_to(cr, -6, 2);
    cairo_close_path(cr);
    p.shade(skin.darker(0.1), 1.6);
    // Only the two control points of the lower lip move, so the lip itself drops by three quarters
    // of their shift: at 1 they move 3 and the mouth opens 2.25 further.
    double m = q.mouth;
    cairo_new_path(cr);
    cairo_move_to(cr, -8, 3);
    cairo_curve_to(cr, -6, 6 + m * 3, -1, 7 + m * 3, 2, 4);
    cairo_close_path(cr);
    p.flat(hex(0x3a0a14), 1.2);
    p.eye(-4.5, -1.5, 2.3, hex(0xffd020), blink(q));
    cairo_restore(cr);
    // Throwing arm and dagger.
    double sx = -3, sy = -26;
    double hx2 = sx - std::sin(armA) * 11, hy2 = sy + std::cos(armA) * 11;
    // The 0.28 must match strikeAt in addRace3, or the dagger would vanish from the hand at a
    // different moment than the throw. The hand is empty from 0.28 to 0.88, both ends included,
    // and holds a new dagger after that.
    bool holding = q.anim != Anim::Attack || q.t < 0.28 || q.t > 0.88;
    if (holding) {
        double da = armA + kPi;
        p.limb(hx2, hy2, hx2 - std::sin(da) * 9, hy2 + std::cos(da) * 9, 3.2, 0.8);
        p.shade(blade, 1.2);
    }
    p.limb(sx, sy, hx2, hy2, 5, 4);
    p.shade(skin);
    p.circle(hx2, hy2, 2.8);
    p.shade(skin.darker(0.1), 1.4);
}

}  // namespace

// Appends the two definitions to the caller's list without clearing it. The order of each anims
// list becomes the frame order in the sheet, and Stay must come first because the set's standing
// picture is taken from frame 0.
void addRace3(std::vector<CreatureDef>& out) {
    CreatureDef boss;
    boss.id = "qz_boss";
    boss.prefix = "boss";
    boss.build = Build::Biped;
    boss.anims = {Anim::Stay, Anim::Run, Anim::Attack, Anim::Summoning, Anim::Damage, Anim::Die};
    // An offset places the frame's centre relative to the feet. Stay's -55 puts the feet 55 below
    // the centre, Summoning's -117 puts them 117 below, and the 10 in Damage puts them 10 to the
    // left of it.
    boss.offsets = {{Anim::Stay, {0, -55}}, {Anim::Run, {0, -55}}, {Anim::Attack, {0, -45}},
                    {Anim::Die, {0, -55}}, {Anim::Damage, {10, -55}}, {Anim::Summoning, {0, -117}}};
    boss.strikeAt = 0.66;
    boss.lungePx = 8;
    boss.height = 140;
    boss.thick = 18;
    boss.shadowRx = 38;
    boss.glowColor = hex(0xd04cff);
    boss.draw = drawOverlord;
    out.push_back(boss);

    CreatureDef minion;
    minion.id = "qz_minion";
    minion.prefix = "minion";
    minion.build = Build::Biped;
    minion.anims = {Anim::Stay, Anim::Run, Anim::Attack, Anim::Damage, Anim::Die, Anim::Born};
    // The dagger leaves at the 12th update of a 13-frame count.
    minion.strikeAt = 0.28;
    // No offsets are set for the minion. With an empty offset list, buildCreatureSet anchors the
    // feet near the lower edge of the frame instead of working from its centre.
    minion.lungePx = 3;
    minion.height = 48;
    minion.thick = 9;
    minion.shadowRx = 15;
    minion.draw = drawMinion;
    out.push_back(minion);
}

}  // namespace ch::art
