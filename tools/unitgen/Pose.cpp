/*
 * Turns an animation and a frame number into a Pose, and gathers the creature definitions in a
 * fixed order. animFrames() and animLoops() set how makePose() maps the frame to a time t, and its
 * switch then derives offsets, scales and effects from t with smooth() ramps and sines. Pose
 * fields a case does not set keep their initial values. The creature's build, hover, height,
 * thickness, lunge and strike time adjust the result.
 */
#include <algorithm>
#include <cmath>

#include "tools/unitgen/Creature.h"

namespace ch::art {

const char* animName(Anim a) {
    // With no default label, compilers can warn when a new Anim is not handled; a value outside
    // the enum yields an empty string.
    switch (a) {
        case Anim::Stay: return "STAY";
        case Anim::Run: return "RUN";
        case Anim::Attack: return "ATTACK";
        case Anim::Damage: return "DAMAGE";
        case Anim::Die: return "DIE";
        case Anim::Born: return "BORN";
        case Anim::Heal: return "HEAL";
        case Anim::Tp: return "TP";
        case Anim::Tp2: return "TP2";
        case Anim::Summoning: return "SUMMONING";
    }
    return "";
}

// Counts chosen for 30 ms a frame: a 720 ms breath, a 480 ms stride, a 720 ms blow.
int animFrames(Anim a) {
    // These counts also set the step of t, so short events can fall between frames. At 24 frames
    // the idle blink() window of 0.78 to 0.83 holds frame 19 alone (t = 0.79); at 12 frames it
    // would hold none.
    switch (a) {
        case Anim::Stay: return 24;
        case Anim::Run: return 16;
        case Anim::Attack: return 24;
        case Anim::Damage: return 12;
        case Anim::Die: return 24;
        case Anim::Born: return 18;
        case Anim::Heal: return 24;
        case Anim::Tp: return 14;
        case Anim::Tp2: return 14;
        case Anim::Summoning: return 30;
    }
    return 1;
}

bool animLoops(Anim a) { return a == Anim::Stay || a == Anim::Run; }

// The first entry for the animation wins, and an animation without one gives nullopt.
std::optional<Offset> CreatureDef::offsetFor(Anim a) const {
    for (const auto& [anim, off] : offsets)
        if (anim == a) return off;
    return std::nullopt;
}

bool CreatureDef::has(Anim a) const { return std::find(anims.begin(), anims.end(), a) != anims.end(); }

// frame is expected to run from 0 to animFrames(anim) - 1; it is not clamped here.
Pose makePose(const CreatureDef& def, Anim anim, int frame) {
    Pose p;
    p.anim = anim;
    int n = animFrames(anim);
    // Loops divide by n so the frame after the last is the first; one-shots end on t = 1.
    p.t = animLoops(anim) ? double(frame) / n : double(frame) / std::max(1, n - 1);
    double t = p.t;
    bool flyer = def.build == Build::Flyer;
    p.hover = def.hover;
    switch (anim) {
        case Anim::Stay:
            // In the looping cases the waves must complete whole cycles as t goes from 0 to 1, or
            // the body would jump where the last frame meets the first.
            p.breathe = std::sin(2 * kPi * t);
            // The chest fills and the body rises a little over the feet.
            p.sy = 1 + 0.04 * p.breathe;
            p.sx = 1 - 0.015 * p.breathe;
            if (flyer) {
                p.wing = std::sin(2 * kPi * 2 * t);
                // Negative ty is up. The 1.3 radian lag makes the body follow the wing beat
                // instead of moving in step with it.
                p.ty = -2.5 * std::sin(2 * kPi * 2 * t - 1.3);
            }
            break;
        case Anim::Run:
            p.walk = 2 * kPi * t;
            p.stride = 1;
            p.breathe = std::sin(4 * kPi * t) * 0.5;
            if (flyer) {
                p.wing = std::sin(2 * kPi * 3 * t);
                p.ty = -3 * std::sin(2 * kPi * 3 * t - 1.3);
                p.rot = -0.12;
            } else {
                // Up on the push-off, down and squashed at each footfall.
                double up = std::fabs(std::sin(2 * kPi * t));
                // up is 0 at t = 0 and 0.5 and 1 at 0.25 and 0.75, so the body dips twice a loop,
                // with sy going from 0.955 at the dips to 1.02 at the top.
                p.ty = -3.2 * up;
                p.sy = 1 - 0.045 * (1 - up) + 0.02 * up;
                p.sx = 1 + 0.03 * (1 - up);
                p.rot = def.build == Build::Biped ? -0.07 + 0.03 * std::sin(4 * kPi * t) : 0;
            }
            break;
        case Anim::Attack: {
            double s = def.strikeAt;
            // Wind-up hands over to strike during the 0.08 before strikeAt. With strikeAt = 0.5
            // the wind-up peaks at 0.42 and the strike is full from 0.5 to 0.64, then fades by t =
            // 1. The ramps need strikeAt above 0.1 and below 0.86 to keep their edges in order.
            p.windup = smooth(0.02, s - 0.08, t) * (1 - smooth(s - 0.08, s, t));
            p.strike = smooth(s - 0.08, s, t) * (1 - smooth(s + 0.14, 1.0, t));
            p.mouth = std::max(p.strike, p.windup * 0.4);
            // Gathers low and back, throws its weight forward, then settles back past rest.
            double lunge = def.lungePx * 1.35;
            double settle = std::sin(kPi * smooth(s + 0.12, 1.0, t)) * (1 - p.strike);
            // Negative tx is forward. A lungePx of 10 gives a lunge of 13.5: about 4.7 back at
            // full wind-up, then 13.5 forward. All three terms end at 0, which returns the body to
            // rest.
            p.tx = -lunge * p.strike + lunge * 0.35 * p.windup + 2.5 * settle;
            double lean = 0.12 * p.windup - 0.1 * p.strike;
            p.rot = lean;
            p.sy = 1 - 0.08 * p.windup - 0.03 * p.strike + 0.02 * settle;
            p.sx = 1 + 0.05 * p.windup + 0.07 * p.strike;
            if (def.build == Build::Quad) p.pivotX = 18;  // rear up about the hind feet
            if (flyer) {
                // The beat fades out as the strike grows, leaving the wings held at -0.3 during
                // the blow.
                p.wing = std::sin(2 * kPi * 2 * t) * (1 - p.strike) - 0.3 * p.strike;
                p.ty = -4 * p.windup + 6 * p.strike;
            }
            p.breathe = std::sin(2 * kPi * t) * 0.3;
            break;
        }
        case Anim::Damage:
            // Both branches give 1 at t = 0.15, so the recoil peaks without a jump and has gone by
            // t = 1, taking the offsets below with it.
            p.flinch = t < 0.15 ? smooth(0, 0.15, t) : 1 - smooth(0.15, 1.0, t);
            p.tx = 9 * p.flinch;
            p.rot = 0.16 * p.flinch;
            p.sy = 1 - 0.07 * p.flinch;
            p.sx = 1 + 0.04 * p.flinch;
            p.closed = p.flinch > 0.45 ? 1 : 0;
            p.flash = 0.85 * p.flinch * (1 - smooth(0.15, 0.45, t));
            p.mouth = 0.5 * p.flinch;
            if (flyer) p.wing = 0.3 * p.flinch;
            break;
        case Anim::Die: {
            p.flinch = t < 0.12 ? smooth(0, 0.12, t) : 1 - smooth(0.12, 0.5, t);
            p.flash = 0.7 * p.flinch * (1 - smooth(0.1, 0.3, t));
            // Drives the whole collapse and is complete at 0.7, the moment the bounce starts.
            double f = smooth(0.1, 0.7, t);
            // A small bounce when the body meets the ground, then still.
            double bounce = t > 0.7 && t < 0.86 ? std::sin((t - 0.7) / 0.16 * kPi) * 3 : 0;
            // The body flattens a moment as it lands, then lies still.
            double land = t > 0.66 && t < 0.8 ? std::sin((t - 0.66) / 0.14 * kPi) : 0;
            p.sy = 1 - 0.06 * land;
            p.sx = 1 + 0.04 * land;
            p.fall = f;
            p.closed = t > 0.35 ? 1 : 0;
            p.mouth = t > 0.35 ? 0.3 : p.flinch;
            switch (def.build) {
                case Build::Biped:
                case Build::Flyer: {
                    // Walkers topple backwards; flyers nose-dive onto their fronts, so a long
                    // tail ends up in the air rather than under the ground.
                    double dir = flyer ? -1 : 1;
                    // The final tilt is about 81 degrees. tx shifts by half the height against the
                    // fall, so a body tipping about its feet ends up near where it stood: a height
                    // of 60 gives -30 for walkers and +30 for flyers.
                    p.rot = dir * 1.42 * f;
                    p.tx = -dir * 0.5 * def.height * f;
                    p.ty = -def.thick * f - bounce;
                    // Height above the ground is used up by t = 0.55, before the fall itself ends.
                    p.hover = def.hover * (1 - smooth(0.05, 0.55, t));
                    if (flyer) p.wing = 0.9 * (1 - f) - 0.2 * f;
                    break;
                }
                case Build::Spider:
                case Build::Quad:
                case Build::Serpent:
                    p.rot = -0.05 * f;
                    p.ty = -bounce * 0.5;
                    break;
            }
            break;
        }
        case Anim::Born: {
            // Size starts at 0.25, reaches about 1.1 near t = 0.75, where g is complete, and ends
            // at exactly the normal size as the added sine returns to 0.
            double g = smooth(0.0, 0.75, t);
            // Grows past its size and springs back, so the birth pops.
            p.sx = p.sy = 0.25 + 0.75 * g + 0.1 * std::sin(kPi * smooth(0.45, 1.0, t));
            p.alpha = smooth(0.0, 0.4, t);
            p.glow = 1 - smooth(0.5, 1.0, t);
            p.ty = 4 * (1 - g);
            break;
        }
        case Anim::Heal:
            p.glow = smooth(0.0, 0.35, t) * (1 - smooth(0.72, 1.0, t));
            p.breathe = std::sin(2 * kPi * t) * 0.4;
            p.sy = 1 + 0.05 * p.glow;  // drawn up tall by the light
            break;
        case Anim::Tp: {
            double g = smooth(0.1, 1.0, t);
            p.sx = 1 - 0.9 * g;
            // Stretches slightly before collapsing: 1.048 at g = 0.2, then 0.2 at g = 1. Neither
            // scale reaches zero.
            p.sy = 1 + 0.5 * g - 1.3 * g * g;
            p.alpha = 1 - smooth(0.35, 1.0, t);
            p.glow = smooth(0.0, 0.3, t);
            p.flash = 0.5 * smooth(0.0, 0.5, t);
            break;
        }
        case Anim::Tp2: {
            // Runs g from 1 to 0 through the same scale formulas as Tp. The first frame therefore
            // matches Tp's last one, 0.1 by 0.2 in size, fully transparent and with equal glow and
            // flash, so the two can play back to back.
            double g = 1 - smooth(0.0, 0.9, t);
            p.sx = 1 - 0.9 * g;
            p.sy = 1 + 0.5 * g - 1.3 * g * g;
            p.alpha = 1 - g * g;
            p.glow = 1 - smooth(0.6, 1.0, t);
            p.flash = 0.5 * g;
            break;
        }
        case Anim::Summoning:
            p.glow = smooth(0.0, 0.3, t) * (1 - smooth(0.82, 1.0, t));
            p.breathe = std::sin(2 * kPi * t) * 0.3;
            // The tremor makes three cycles and is multiplied by the glow, so it fades in and out
            // with the light.
            p.sy = 1 + 0.05 * p.glow + 0.015 * std::sin(6 * kPi * t) * p.glow;
            break;
    }
    return p;
}

std::vector<CreatureDef> allCreatures() {
    std::vector<CreatureDef> all;
    addRace1(all);
    addRace2(all);
    addRace3(all);
    // Fixes the output order. Ids must match the definitions exactly; a creature whose id is not
    // listed is left out of the result, and a listed id with no definition is skipped without an
    // error.
    static const char* order[] = {"qz_bat",    "qz_boss",  "qz_bull",   "qz_cat",   "qz_elephant",
                                  "qz_gorrila", "qz_lion",  "qz_minion", "qz_parrot", "qz_snake",
                                  "qz_treant", "qz_turtle", "qz_venom",  "qz_pumpkin"};
    std::vector<CreatureDef> sorted;
    for (const char* id : order)
        for (auto& d : all)
            if (d.id == id) sorted.push_back(d);
    return sorted;
}

}  // namespace ch::art
