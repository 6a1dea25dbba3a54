#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/unitgen/Paint.h"

namespace ch::art {

enum class Anim { Stay, Run, Attack, Damage, Die, Born, Heal, Tp, Tp2, Summoning };

const char* animName(Anim a);
int animFrames(Anim a);
bool animLoops(Anim a);

// How the generic animator moves a creature as a whole; limbs are the creature's own business.
enum class Build { Quad, Biped, Flyer, Serpent, Spider };

// One frame's pose. Origin of the drawing is the creature's feet (the ground contact point),
// y grows downwards, the creature faces left.
struct Pose {
    Anim anim = Anim::Stay;
    double t = 0;        // 0..1 through the animation (loops never reach 1)
    double breathe = 0;  // -1..1
    double walk = 0;     // stride phase in radians
    double stride = 0;   // 0 standing, 1 full stride
    double wing = 0;     // -1 down .. 1 up
    double windup = 0;   // 0..1
    double strike = 0;   // 0..1
    double flinch = 0;   // 0..1
    double fall = 0;     // 0..1 collapse of a dying creature
    double closed = 0;   // eyes shut
    double glow = 0;     // casting or healing, 0..1
    double mouth = 0;    // 0..1
    // Whole-body transform, applied by the renderer around the feet.
    double tx = 0, ty = 0, rot = 0, pivotX = 0, pivotY = 0, sx = 1, sy = 1, alpha = 1;
    double flash = 0;  // white hit flash
    double hover = 0;  // height of a flyer's feet above the ground
};

struct Offset {
    double x = 0, y = 0;
};

struct CreatureDef {
    std::string id;      // set id, e.g. "qz_bat"
    std::string prefix;  // first piece of every frame name, e.g. "bat"
    Build build = Build::Quad;
    std::vector<Anim> anims;
    // Sprite offsets the stack applies per animation; none for a set the stack never moves.
    std::vector<std::pair<Anim, Offset>> offsets;
    double strikeAt = 0.7;  // moment of the blow (or the throw) within ATTACK
    double lungePx = 10;    // body travel toward the foe at the blow
    double height = 60;     // feet to top of head, for the fall
    double thick = 14;      // half the body depth, lifts a creature lying on its back
    double hover = 0;       // flyers: altitude of the feet in flight
    double shadowRx = 26;
    Rgb glowColor = hex(0xffe9a0);
    Material material = Material::None;
    std::function<void(Painter&, const Pose&)> draw;

    std::optional<Offset> offsetFor(Anim a) const;
    bool has(Anim a) const;
};

Pose makePose(const CreatureDef& def, Anim anim, int frame);

// The 14 creature sets, in registration order.
std::vector<CreatureDef> allCreatures();
void addRace1(std::vector<CreatureDef>& out);
void addRace2(std::vector<CreatureDef>& out);
void addRace3(std::vector<CreatureDef>& out);

}  // namespace ch::art
