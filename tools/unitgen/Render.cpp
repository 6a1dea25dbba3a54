/*
 * Draws creature poses with cairo and turns each creature into a packed sheet of trimmed frames
 * plus preview pictures. renderCreature paints one pose around an origin at the feet, with y
 * growing downward, and both buildCreatureSet and writeCloseup call it. buildCreatureSet works in
 * two passes: it draws and crops the frames first, because the common frame size depends on the
 * extents of them all, and then clips, names and packs them. The SetResult it returns carries the
 * first frame and its offset, which writeLineup uses to stand the creatures side by side.
 */
#include "tools/unitgen/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/artgen/LightPass.h"
#include "tools/unitgen/Contact.h"
#include "tools/unitgen/Sheet.h"

namespace ch::art {

namespace {

// Every frame is first drawn on a roomy scratch canvas with the feet here, then cut.
constexpr int kScratch = 640;
// Leaves 320 pixels to each side of the feet, 440 above and 200 below; a drawing that reaches
// further is cut by the canvas edge before it is measured.
constexpr int kFeetX = 320, kFeetY = 440;
// Untrimmed frames of a set the stack never offsets keep their lower edge this far below the
// feet: the stack puts that edge 5 field pixels below its origin.
constexpr int kNoOffsetBottom = 5;

// Paints the effects that belong under the body. It runs outside the body's group, so the pose's
// squash, rotation and alpha do not touch them; their strength comes from pose.glow alone.
void drawBehind(Painter& p, const CreatureDef& def, const Pose& pose) {
    cairo_t* cr = p.cr();
    double h = def.height;
    if (pose.anim == Anim::Heal && pose.glow > 0) {
        p.glow(0, -h * 0.5, h * (0.5 + 0.4 * pose.glow), def.glowColor, 0.55 * pose.glow);
        p.ellipse(0, -2, 30 * pose.glow + 4, 8 * pose.glow + 1);
        p.stroke(def.glowColor.lighter(0.4), 2, 0.7 * pose.glow);
    }
    if (pose.anim == Anim::Summoning && pose.glow > 0) {
        double g = pose.glow;
        // The circle opens with the glow instead of starting from a point: at g = 0.5 the factor
        // is 0.7, giving radii of 54.6 and 15.4 against 78 and 22 at full glow.
        double rx = 78 * (0.4 + 0.6 * g), ry = 22 * (0.4 + 0.6 * g);
        Rgb rune = hex(0xd04cff), hot = hex(0xff5a3c);
        // Light column rising from the circle.
        cairo_pattern_t* col = cairo_pattern_create_linear(0, -2, 0, -h * 1.6);
        // The column fades to zero alpha at the height where the rectangle ends, so no hard upper
        // edge shows.
        cairo_pattern_add_color_stop_rgba(col, 0, rune.r, rune.g, rune.b, 0.45 * g);
        cairo_pattern_add_color_stop_rgba(col, 1, rune.r, rune.g, rune.b, 0);
        cairo_set_source(cr, col);
        cairo_rectangle(cr, -rx * 0.8, -h * 1.6, rx * 1.6, h * 1.6);
        cairo_fill(cr);
        cairo_pattern_destroy(col);
        p.glow(0, -2, rx * 1.1, rune, 0.35 * g);
        p.ellipse(0, -2, rx, ry);
        p.stroke(rune.lighter(0.3), 3, 0.9 * g);
        p.ellipse(0, -2, rx * 0.78, ry * 0.78);
        p.stroke(hot, 1.8, 0.8 * g);
        // Runes turning around the ring.
        for (int k = 0; k < 10; ++k) {
            // Ten marks 36 degrees apart. The radius factor 0.89 is midway between the outer ring
            // at 1 and the inner one at 0.78, which keeps the marks in the band between them.
            double a = k * 2 * kPi / 10 + pose.t * 2.2;
            double x = std::cos(a) * rx * 0.89, y = -2 + std::sin(a) * ry * 0.89;
            cairo_new_path(cr);
            cairo_move_to(cr, x - 3, y);
            cairo_line_to(cr, x, y - 3);
            cairo_line_to(cr, x + 3, y);
            cairo_line_to(cr, x, y + 2);
            cairo_close_path(cr);
            p.fill(hex(0xffd0ff), 0.9 * g);
        }
        // Pentagram inside the ring.
        cairo_new_path(cr);
        for (int k = 0; k <= 5; ++k) {
            // Each step is 144 degrees, so the line skips a corner each time and draws a star.
            // After five steps it has turned 720 degrees and is back at the start, hence six
            // points for five corners.
            double a = -kPi / 2 + k * 4 * kPi / 5 + pose.t * 0.8;
            double x = std::cos(a) * rx * 0.74, y = -2 + std::sin(a) * ry * 0.74;
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        p.stroke(hot.lighter(0.3), 1.4, 0.75 * g);
    }
    if (pose.anim == Anim::Born && pose.glow > 0) {
        double g = pose.glow;
        p.glow(0, -2, 40, hex(0x9a3cff), 0.5 * g);
        // Flat enough to stay inside a frame whose edge is 5 below the feet.
        p.ellipse(0, -1.5, 24 + 6 * (1 - g), 4.5 + 1.5 * (1 - g));
        cairo_set_source_rgba(cr, 0.12, 0.02, 0.18, 0.85 * g);
        // Preserving the path lets the stroke below follow the same ellipse; a plain fill would
        // clear it.
        cairo_fill_preserve(cr);
        p.stroke(hex(0xc070ff), 2, g);
    }
    if ((pose.anim == Anim::Tp || pose.anim == Anim::Tp2) && pose.glow > 0) {
        p.glow(0, -h * 0.5, h * 0.9, hex(0x9fe8ff), 0.5 * pose.glow);
        p.ellipse(0, -2, 34, 9);
        p.stroke(hex(0xbff4ff), 2.5, 0.8 * pose.glow);
    }
}

// Paints the particles over the finished body. Their places come from pose.t and the index k with
// no random numbers, so a given pose yields the same picture on each run.
void drawFront(Painter& p, const CreatureDef& def, const Pose& pose) {
    double h = def.height;
    if (pose.anim == Anim::Heal && pose.glow > 0) {
        for (int k = 0; k < 9; ++k) {
            // Each sparkle loops through a phase from 0 to 1, staggered by k: with t = 0.5 and k =
            // 2 the sum 1.54 wraps to 0.54. The sine in the opacity is zero at both ends, which
            // hides the jump from top back to bottom.
            double ph = std::fmod(pose.t * 1.6 + k * 0.37, 1.0);
            double x = std::sin(k * 2.3) * 26;
            double y = -6 - ph * h * 1.1;
            p.sparkle(x, y, 3 + 2 * std::sin(k * 1.7 + 1), def.glowColor,
                      pose.glow * std::sin(ph * kPi));
        }
    }
    if (pose.anim == Anim::Summoning && pose.glow > 0) {
        for (int k = 0; k < 12; ++k) {
            double ph = std::fmod(pose.t * 2.0 + k * 0.29, 1.0);
            double a = k * 0.52;
            double x = std::cos(a) * 70 * (1 - ph * 0.5), y = -2 - ph * h * 1.3;
            p.sparkle(x, y, 3.5, hex(0xe080ff), pose.glow * std::sin(ph * kPi));
        }
    }
    if (pose.anim == Anim::Born && pose.glow > 0) {
        for (int k = 0; k < 8; ++k) {
            double ph = std::fmod(pose.t * 1.3 + k * 0.41, 1.0);
            double x = std::cos(k * 2.1) * 24 * (0.6 + ph), y = -4 - ph * 40;
            // These puffs start at their strongest and fade as they rise, unlike the heal
            // sparkles, which also fade in.
            p.glow(x, y, 9 + 6 * ph, hex(0x6a3a80), 0.5 * pose.glow * (1 - ph));
            p.sparkle(x * 0.7, y - 6, 2.5, hex(0xd0a0ff), pose.glow * (1 - ph));
        }
    }
    if ((pose.anim == Anim::Tp || pose.anim == Anim::Tp2) && pose.glow > 0) {
        for (int k = 0; k < 10; ++k) {
            double a = k * 2 * kPi / 10 + pose.t * 5 * (pose.anim == Anim::Tp ? 1 : -1);
            // Tp draws the ring inward from 36 to 14.4 as t goes from 0 to 1, while Tp2 spreads it
            // back out and turns the other way.
            double r = 36 * (pose.anim == Anim::Tp ? 1 - 0.6 * pose.t : 0.4 + 0.6 * pose.t);
            double x = std::cos(a) * r, y = -h * 0.5 + std::sin(a) * r * 0.45 - k * 2 + 10;
            p.sparkle(x, y, 3.5, hex(0xbff4ff), pose.glow * 0.95);
        }
    }
}

}  // namespace

// Expects the origin of cr at the feet. Layers go down in the order shadow, rear effects, body,
// front effects, and the later ones cover the earlier.
void renderCreature(cairo_t* cr, const CreatureDef& def, const Pose& pose) {
    Painter p(cr);
    bool dying = pose.anim == Anim::Die;
    // Shadow on the ground: smaller when the creature is high, wider when it lies.
    double lift = def.hover > 0 ? pose.hover / def.hover : 0;
    // The square root turns the area scale into a length scale: sx = sy = 0.5 halves the radius.
    // The floor of 0.05 keeps some shadow under a body shrunk to nothing and keeps the root's
    // argument positive.
    double rx = def.shadowRx * (1 - 0.35 * lift) * std::sqrt(std::max(0.05, pose.sx * pose.sy));
    if (dying && def.build != Build::Quad && def.build != Build::Serpent) rx *= 1 + 0.5 * pose.fall;
    // A dying body may slide by pose.tx, but its shadow stays at the feet position.
    double sxh = dying ? 0 : pose.tx;
    // A soft wide shade cast toward the lower right, and a dark core where the body meets the
    // ground so the stack stands on the field rather than floating over it.
    double ry = std::min(7.5, rx * 0.3);
    p.shadow(sxh + 1.5, -3, rx, ry, 0.26 * pose.alpha);
    p.shadow(sxh + 0.5, -3, rx * 0.62, ry * 0.6, 0.38 * pose.alpha * (1 - 0.6 * lift));

    drawBehind(p, def, pose);

    // The body is collected in a group so that fading and the flash act on the flattened picture;
    // painting each part with alpha would let overlapping parts show through one another.
    cairo_push_group(cr);
    cairo_save(cr);
    // Cairo applies these transforms to the drawing in reverse: the squash comes first, then the
    // turn about the pivot, then the shift and hover.
    cairo_translate(cr, pose.tx, pose.ty - pose.hover);
    cairo_translate(cr, pose.pivotX, pose.pivotY);
    cairo_rotate(cr, pose.rot);
    cairo_translate(cr, -pose.pivotX, -pose.pivotY);
    // Breathing, blows and births squash about the feet; the teleport shrinks about the middle.
    bool aboutFeet = pose.anim != Anim::Tp && pose.anim != Anim::Tp2;
    double cy = aboutFeet ? 0 : -def.height * 0.5;
    cairo_translate(cr, 0, cy);
    cairo_scale(cr, pose.sx, pose.sy);
    cairo_translate(cr, 0, -cy);
    p.setMaterial(def.material);
    def.draw(p, pose);
    // drawFront uses this same painter later, so the body's material must not stay set.
    p.setMaterial(Material::None);
    cairo_restore(cr);
    cairo_pattern_t* body = cairo_pop_group(cr);
    // The group holds the body alone, so the shadow and rear effects already on cr are not part of
    // what is lit.
    lightGroup(cr, body);
    cairo_set_source(cr, body);
    cairo_paint_with_alpha(cr, pose.alpha);
    // The mask takes the body's own alpha as a stencil, so the flash tints the creature and not
    // the ground. Multiplying by pose.alpha makes it fade together with the body.
    if (pose.flash > 0) {
        cairo_set_source_rgba(cr, 1, 0.93, 0.86, pose.flash * pose.alpha);
        cairo_mask(cr, body);
    }
    cairo_pattern_destroy(body);

    drawFront(p, def, pose);
}

// Builds the sheet and contact picture for one creature. def.anims must yield at least one frame
// and should begin with Stay, since the first frame is handed back as the standing one.
SetResult buildCreatureSet(const CreatureDef& def, const std::string& unitsDir,
                           const std::string& contactDir) {
    SetResult res;
    res.id = def.id;

    struct Drawn {
        Anim anim;
        int index;
        Box box;  // on the scratch canvas
        cairo_surface_t* img;
    };
    std::vector<Drawn> drawn;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScratch, kScratch);
    for (Anim a : def.anims) {
        for (int i = 0; i < animFrames(a); ++i) {
            cairo_t* cr = cairo_create(scratch);
            // The scratch canvas is reused, so the last frame is wiped first. The operator must
            // return to OVER, or the drawing that follows would erase too.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_translate(cr, kFeetX, kFeetY);
            renderCreature(cr, def, makePose(def, a, i));
            cairo_destroy(cr);
            Box b = opaqueBox(scratch);
            // The crop is kept with its box because the scratch is wiped for the next frame, and
            // the final frame size is not known yet.
            drawn.push_back({a, i, b, crop(scratch, b)});
        }
    }
    cairo_surface_destroy(scratch);

    // The offset the stack gives each animation; one without an offset keeps the position of
    // the animation before it, which is STAY's for every path the battle takes.
    bool anyOffset = !def.offsets.empty();
    auto offsetOf = [&](Anim a) {
        if (auto o = def.offsetFor(a)) return *o;
        if (auto o = def.offsetFor(Anim::Stay)) return *o;
        return Offset{};
    };
    // Frame size: big enough that every animation's drawing fits around its own feet position.
    double halfW = 0, halfH = 0, top = 0;
    for (const auto& d : drawn) {
        if (d.box.w == 0) continue;
        double l = kFeetX - d.box.x, r = d.box.x + d.box.w - kFeetX;
        double t = kFeetY - d.box.y, b = d.box.y + d.box.h - kFeetY;
        Offset o = offsetOf(d.anim);
        // The frame's center lies o.x to the right of the feet, so an offset moves need from one
        // side to the other. With l = 30, r = 50 and o.x = 10 both sides need 40.
        halfW = std::max({halfW, l + o.x, r - o.x});
        halfH = std::max({halfH, t + o.y, b - o.y});
        top = std::max(top, t);
    }
    // Doubling the half width keeps the feet's place symmetric, and the 4 leaves 2 spare pixels on
    // each side: a half width of 40 gives 84.
    int W = int(std::ceil(halfW)) * 2 + 4;
    // Without offsets the height depends on the top alone. A top of 90 gives 97 with the feet at
    // 92, and drawing more than 5 pixels below the feet is clipped.
    int H = anyOffset ? int(std::ceil(halfH)) * 2 + 4 : int(std::ceil(top)) + 2 + kNoOffsetBottom;
    res.frameW = W;
    res.frameH = H;
    // Gives the feet's position inside the untrimmed frame, the reverse of the sizing above: with
    // W = 84 and o.x = 10 the feet are at x = 32, so a drawing reaching 30 left and 50 right spans
    // 2 to 82.
    auto feetIn = [&](Anim a) {
        if (!anyOffset) return std::pair<int, int>{W / 2, H - kNoOffsetBottom};
        Offset o = offsetOf(a);
        return std::pair<int, int>{int(std::lround(W / 2.0 - o.x)), int(std::lround(H / 2.0 - o.y))};
    };

    Sheet sheet;
    int index = 1;
    for (const auto& d : drawn) {
        auto [fx, fy] = feetIn(d.anim);
        // The untrimmed frame on the scratch canvas, and the drawing clipped to it.
        Box win{kFeetX - fx, kFeetY - fy, W, H};
        Box b = d.box;
        int x0 = std::max(b.x, win.x), y0 = std::max(b.y, win.y);
        int x1 = std::min(b.x + b.w, win.x + win.w), y1 = std::min(b.y + b.h, win.y + win.h);
        PackFrame f;
        char name[96];
        std::snprintf(name, sizeof name, "%s_%s_%04d", def.prefix.c_str(), animName(d.anim), d.index + 1);
        f.name = name;
        f.sourceW = W;
        f.sourceH = H;
        // An empty drawing still gets a transparent 1 x 1 image, because dropping it would shift
        // the numbers of the frames after it.
        if (x1 <= x0 || y1 <= y0) {
            f.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            f.offX = f.offY = 0;
        } else {
            // The crop is measured from the corner of the stored image, while the offsets are
            // measured from the corner of the untrimmed frame.
            f.image = crop(d.img, {x0 - b.x, y0 - b.y, x1 - x0, y1 - y0});
            f.offX = x0 - win.x;
            f.offY = y0 - win.y;
        }
        sheet.add(std::move(f));
        // Opens a sequence when the name changes, which works because the frames were drawn one
        // animation at a time. The start index counts from 1 across the whole set.
        if (res.seqs.empty() || res.seqs.back().name != animName(d.anim)) {
            res.seqs.push_back({animName(d.anim), index, 0, fx, fy});
        }
        res.seqs.back().count++;
        ++index;
    }
    for (auto& d : drawn) cairo_surface_destroy(d.img);

    sheet.pack(2048);
    res.sheetW = sheet.width();
    res.sheetH = sheet.height();
    res.ok = sheet.write(unitsDir, def.id);

    std::vector<ContactRow> rows;
    for (const auto& s : res.seqs) {
        ContactRow r{s.name, {}};
        // Sequence starts count from 1 but the frame list from 0, so a start of 9 with 3 frames
        // gives 8, 9 and 10.
        for (int i = 0; i < s.count; ++i) r.frames.push_back(s.start - 1 + i);
        rows.push_back(r);
    }
    std::vector<std::pair<int, int>> anchors;
    for (const auto& s : res.seqs) anchors.push_back({s.anchorX, s.anchorY});
    // writeContact stands on the left of && so that the contact picture is attempted even if
    // writing the sheet failed; ok needs both.
    res.ok = writeContact(sheet.frames(), rows, anchors, contactDir + "/units_" + def.id + ".png",
                          def.id) && res.ok;

    res.stay1 = untrimmed(sheet.frames()[0]);
    Offset so = offsetOf(Anim::Stay);
    res.stayOffX = anyOffset ? so.x : 0;
    // The offset runs from the feet to the frame's center. For H = 97 it is -43.5, which puts the
    // lower edge 48.5 further down, at 5 below the feet, matching kNoOffsetBottom.
    res.stayOffY = anyOffset ? so.y : -(H / 2.0) + 5;
    return res;
}

// Draws the standing frame of each set on its own hex cell and returns whether the PNG was
// written.
bool writeLineup(const std::vector<SetResult>& sets, const std::string& path) {
    // The battle scales its field by minScale / 0.85: 0.9375 / 0.85 at 1280 x 720.
    const double sc = 0.9375 / 0.85;
    const int cols = 7;
    const double cellW = 96, cellH = 150;
    // The picture has room for two rows of seven; a fifteenth set would land below its lower edge.
    int W = int(cols * cellW * sc + 40), H = int(2 * cellH * sc + 90);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.42, 0.62, 0.28);
    cairo_paint(cr);
    Painter p(cr);
    for (size_t i = 0; i < sets.size(); ++i) {
        const auto& r = sets[i];
        // A set without a standing frame leaves its cell blank, and the later ones keep their
        // places.
        if (!r.stay1) continue;
        double ox = 20 + (i % cols + 0.5) * cellW * sc, oy = 60 + (i / cols) * cellH * sc + 115 * sc;
        cairo_save(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, sc, sc);
        // The hex cell the stack stands on.
        cairo_new_path(cr);
        cairo_move_to(cr, -36, -12);
        cairo_line_to(cr, 0, -23);
        cairo_line_to(cr, 36, -12);
        cairo_line_to(cr, 36, 12);
        cairo_line_to(cr, 0, 23);
        cairo_line_to(cr, -36, 12);
        cairo_close_path(cr);
        p.stroke(hex(0xe8f0c0), 1.5, 0.5);
        int fw = cairo_image_surface_get_width(r.stay1), fh = cairo_image_surface_get_height(r.stay1);
        // The offset gives the image's center relative to the cell, so half the size is taken off
        // to reach its upper left corner.
        cairo_set_source_surface(cr, r.stay1, r.stayOffX - fw / 2.0, r.stayOffY - fh / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        // The label is drawn after the restore, so its size of 11 is in picture pixels and is not
        // scaled with the creature.
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 11);
        cairo_set_source_rgb(cr, 1, 1, 0.85);
        cairo_move_to(cr, ox - 30, oy + 40 * sc);
        cairo_show_text(cr, r.id.c_str());
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace ch::art

namespace ch::art {

// Draws chosen poses in a row at 2.5 times size, straight from renderCreature, so neither trimming
// nor frame offsets affect them.
bool writeCloseup(const CreatureDef& def, const std::string& path) {
    const double sc = 2.5;
    struct Shot {
        Anim a;
        int f;
    };
    // The two attack shots show the approach and the blow. With strikeAt = 0.5 they are frames 8
    // and 12: the first is cut down from 8.5, the second rounds 11.5 to the nearest frame.
    std::vector<Shot> shots = {{Anim::Stay, 0}, {Anim::Run, 4}, {Anim::Attack, int(def.strikeAt * 23 - 3)},
                               {Anim::Attack, int(def.strikeAt * 23 + 0.5)}, {Anim::Damage, 2},
                               {Anim::Die, 23}};
    // Special animations are added when the creature has them, each by its middle frame, and the
    // picture widens by 375 pixels per shot.
    for (Anim a : def.anims)
        if (a == Anim::Heal || a == Anim::Summoning || a == Anim::Tp || a == Anim::Born)
            shots.push_back({a, animFrames(a) / 2});
    const double cw = 150, ch = 150;
    int W = int(shots.size() * cw * sc), H = int(ch * sc);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.42, 0.62, 0.3);
    cairo_paint(cr);
    for (size_t i = 0; i < shots.size(); ++i) {
        cairo_save(cr);
        // The feet stand at 80 percent of the height, leaving 120 units above and 30 below. Cells
        // are not clipped, so a wide effect can reach into its neighbor.
        cairo_translate(cr, (i + 0.5) * cw * sc, ch * sc * 0.8);
        cairo_scale(cr, sc, sc);
        renderCreature(cr, def, makePose(def, shots[i].a, shots[i].f));
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace ch::art
