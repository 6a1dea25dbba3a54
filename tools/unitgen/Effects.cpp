// The crystals that lie on the field and the three sprite spells.
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/Random.h"
#include "tools/artgen/LightPass.h"
#include "tools/unitgen/Contact.h"
#include "tools/unitgen/Paint.h"
#include "tools/unitgen/Render.h"
#include "tools/unitgen/Sheet.h"

namespace ch::art {

namespace {

using FrameFn = std::function<void(cairo_t*, int frame)>;

// Draws count frames of w x h with fn (origin at the frame's top left) and adds them trimmed.
void addFrames(Sheet& sheet, const std::string& prefix, int count, int w, int h, const FrameFn& fn) {
    // Each index gets its own transparent canvas, which is then cut down to its visible box. The
    // full size and the box offset are stored with the crop, since untrimmed() needs both to put
    // the picture back in place.
    for (int i = 0; i < count; ++i) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        fn(cr, i);
        cairo_destroy(cr);
        Box b = opaqueBox(s);
        PackFrame f;
        char name[64];
        // Names count from 1 while fn counts from 0, so frame 0 of CrystalBlue becomes
        // CrystalBlue_0001.
        std::snprintf(name, sizeof name, "%s_%04d", prefix.c_str(), i + 1);
        f.name = name;
        f.image = crop(s, b);
        f.sourceW = w;
        f.sourceH = h;
        f.offX = b.x;
        f.offY = b.y;
        cairo_surface_destroy(s);
        sheet.add(std::move(f));
    }
}

bool finish(Sheet& sheet, const std::string& id, int w, int h, const std::string& unitsDir,
            const std::string& contactDir, const std::vector<std::pair<std::string, int>>& seqs) {
    // Packing comes first because write and the contact sheet work on the packed sheet. A failure
    // at either step returns before the contact sheet is made.
    if (!sheet.pack(w, w, h)) {
        std::fprintf(stderr, "unitgen: %s frames do not fit %dx%d\n", id.c_str(), w, h);
        return false;
    }
    if (!sheet.write(unitsDir, id)) return false;
    std::vector<ContactRow> rows;
    // Sequences are told apart only by running position, so seqs must list the same counts in the
    // same order as the addFrames calls. For the spells, bolt takes 0 to 9, light 10 to 25 and
    // treant 26 to 55.
    int start = 0;
    for (const auto& [label, count] : seqs) {
        ContactRow r{label, {}};
        for (int i = 0; i < count; ++i) r.frames.push_back(start + i);
        start += count;
        rows.push_back(r);
    }
    return writeContact(sheet.frames(), rows, {}, contactDir + "/units_" + id + ".png", id);
}

// A six-sided gem turning about its upright axis; 60 degrees of turn is a full cycle.
void drawCrystal(cairo_t* cr, int frame, const Rgb& base) {
    Painter p(cr);
    const double t = frame / 30.0;
    const double cx = 30, cy = 27 + 1.5 * std::sin(2 * kPi * t);
    double pulse = 0.5 + 0.5 * std::sin(2 * kPi * t);
    // Shadow on the ground 20 pixels below the centre: the cell centre.
    p.shadow(30, 51, 13 - 1.5 * std::sin(2 * kPi * t), 4, 0.35);
    // The gem's own light on the ground under it, swelling with its pulse.
    p.glow(30, 49, 8 + 2 * pulse, base.lighter(0.2), 0.3 + 0.2 * pulse);
    p.glow(cx, cy, 20 + 4 * pulse, base.lighter(0.3), 0.35 + 0.2 * pulse);
    const double top = cy - 21, bot = cy + 17, mid = cy - 5, r = 13;
    double spin = t * kPi / 3;
    struct V {
        double x, z;
    };
    V ring[6];
    for (int k = 0; k < 6; ++k) {
        double a = spin + k * kPi / 3;
        ring[k] = {cx + std::cos(a) * r, std::sin(a)};
    }
    // Faces back to front so the near ones cover the far ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 6; ++k) {
            const V& a = ring[k];
            const V& b = ring[(k + 1) % 6];
            double zc = (a.z + b.z) / 2;
            bool front = zc > -0.05;
            if (front != (pass == 1)) continue;
            // Light from the top left: faces turned left are brighter.
            double lit = 0.5 + 0.5 * ((a.x + b.x) / 2 < cx ? 1 : -0.4) * std::fabs(a.x - b.x) / r;
            for (int half = 0; half < 2; ++half) {
                cairo_new_path(cr);
                cairo_move_to(cr, a.x, mid);
                cairo_line_to(cr, b.x, mid);
                cairo_line_to(cr, cx, half ? bot : top);
                cairo_close_path(cr);
                Rgb c = base.mix(hex(0xffffff), half ? 0.05 : 0.25 + 0.3 * lit).darker(half ? 0.25 * (1 - lit) : 0);
                cairo_set_source_rgba(cr, c.r, c.g, c.b, front ? 0.95 : 0.7);
                cairo_fill_preserve(cr);
                cairo_set_source_rgba(cr, base.darker(0.6).r, base.darker(0.6).g, base.darker(0.6).b, 0.8);
                cairo_set_line_width(cr, 1.2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            }
        }
    }
    // Outer outline of the gem.
    double minX = cx, maxX = cx;
    for (const V& v : ring) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, maxX, mid);
    cairo_line_to(cr, cx, bot);
    cairo_line_to(cr, minX, mid);
    cairo_close_path(cr);
    p.stroke(base.darker(0.7), 2.2);
    p.gloss(cx - 3, top + 8, 2, 4, 0.6, 0.3);
    // A glint that travels round with the turn.
    double gx = cx + std::cos(2 * kPi * t) * 6, gy = mid - 5 + std::sin(2 * kPi * t) * 2;
    p.sparkle(gx, gy, 3 + 2 * pulse, hex(0xffffff), 0.6 + 0.4 * pulse);
    // A heart of light inside the gem.
    p.glow(cx - 1, mid - 1, 6 + 2 * pulse, hex(0xffffff), 0.25 + 0.25 * pulse);
    // Motes of light rising round the gem, one cycle over the loop so it repeats without a seam.
    for (int k = 0; k < 5; ++k) {
        double ph = std::fmod(t + k / 5.0, 1.0);
        double side = k % 2 ? 1 : -1;
        double mx = cx + side * (10 + 4 * std::sin(2 * kPi * (ph + k * 0.3))), my = 48 - 40 * ph;
        double a = std::sin(kPi * ph);
        p.glow(mx, my, 4.5, base.lighter(0.5), 0.75 * a);
        p.circle(mx, my, 1.0 + 0.7 * a);
        p.fill(base.lighter(0.8), 0.9 * a);
    }
}

// Bolt: a jagged strike from above hitting the ground at the bottom centre.
void drawBolt(cairo_t* cr, int frame, const std::vector<std::vector<std::pair<double, double>>>& paths) {
    Painter p(cr);
    const double gx = 45, gy = 226;
    // Frames 1-2 reach down, 3-6 blaze, 7-10 flicker out.
    double reach = frame == 0 ? 0.45 : 1.0;
    double bright = frame < 2 ? 0.7 : (frame < 6 ? 1.0 : 0.9 - (frame - 6) * 0.2);
    if (frame == 7) bright *= 0.5;  // a flicker
    Rgb glowC = hex(0x8ab8ff), core = hex(0xffffff);
    if (frame >= 3) {
        // The ground scorched where it struck, its embers cooling.
        double cool = std::min(1.0, (frame - 3) / 6.0);
        p.ellipse(gx, gy - 3, 22, 5.5);
        p.fill(hex(0x1a1420), 0.45 * (1 - 0.5 * cool));
        for (int e = 0; e < 5; ++e)
            p.glow(gx - 14 + e * 7, gy - 3 + (e % 2), 4, hex(0xffb060), 0.8 * (1 - cool));
    }
    if (frame == 2 || frame == 3) {
        // The flash of the blow: a white burst that lights the air round it.
        p.glow(gx, gy - 30, 45, hex(0xffffff), frame == 2 ? 0.85 : 0.45);
        p.glow(gx, gy - 90, 45, glowC, frame == 2 ? 0.5 : 0.25);
    }
    if (frame >= 2) {
        p.glow(gx, gy - 6, 40 + 6 * (frame < 6 ? frame : 6), glowC, 0.6 * bright);
        p.ellipse(gx, gy - 3, 30 * bright + 6, 7 * bright + 2);
        p.fill(hex(0xd8e8ff), 0.5 * bright);
    }
    for (size_t k = 0; k < paths.size(); ++k) {
        const auto& path = paths[k];
        if (k > 0 && (frame < 2 || frame > 7)) continue;
        size_t n = size_t(std::ceil(path.size() * (k == 0 ? reach : 1.0)));
        if (n < 2) continue;
        for (int layer = -1; layer < 3; ++layer) {
            cairo_new_path(cr);
            for (size_t i = 0; i < n; ++i) {
                if (i == 0)
                    cairo_move_to(cr, path[i].first, path[i].second);
                else
                    cairo_line_to(cr, path[i].first, path[i].second);
            }
            // A wide faint halo, the glow, the hot body and the white core.
            double w = (k == 0 ? 1.0 : 0.5) * (layer < 0 ? 24 : layer == 0 ? 12 : layer == 1 ? 5 : 2.2);
            Rgb c = layer <= 0 ? glowC : layer == 1 ? hex(0xb8d8ff) : core;
            p.stroke(c, w, (layer < 0 ? 0.14 : layer == 0 ? 0.35 : 0.95) * bright);
        }
    }
    if (frame >= 2 && frame < 8) {
        for (int s = 0; s < 6; ++s) {
            double a = -kPi * (0.1 + 0.8 * s / 5.0);
            double d = 10 + (frame - 2) * 5;
            p.sparkle(gx + std::cos(a) * d, gy - 4 + std::sin(a) * d * 0.6, 3.5, glowC, bright);
        }
    }
}

// Light: a holy burst around the target's body with rays and a falling column.
void drawLight(cairo_t* cr, int frame) {
    Painter p(cr);
    const double cx = 70, cy = 104;
    // Sixteen frames run from 0 to exactly 1, as this burst does not loop. At t = 1 fade is 0, so
    // the last frame has nothing visible in it.
    double t = frame / 15.0;
    // Growth ends at 0.45 and fading starts at 0.55, which leaves frames 7 and 8 at full size and
    // full brightness.
    double grow = smooth(0.0, 0.45, t), fade = 1 - smooth(0.55, 1.0, t);
    Rgb gold = hex(0xffe070), white = hex(0xfffbe8);
    // Column from above.
    cairo_pattern_t* col = cairo_pattern_create_linear(0, 0, 0, cy + 20);
    cairo_pattern_add_color_stop_rgba(col, 0, gold.r, gold.g, gold.b, 0);
    cairo_pattern_add_color_stop_rgba(col, 1, white.r, white.g, white.b, 0.55 * fade * grow);
    cairo_set_source(cr, col);
    double cw = 14 + 16 * grow;
    cairo_rectangle(cr, cx - cw / 2, 0, cw, cy + 20);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this drops only the one from
    // creation.
    cairo_pattern_destroy(col);
    p.glow(cx, cy, 20 + 45 * grow, gold, 0.7 * fade);
    // Rays.
    for (int k = 0; k < 12; ++k) {
        double a = k * kPi / 6 + t * 0.8;
        // Odd rays are shorter: at full growth they reach 56 against 68 for the even ones, both
        // starting 22 from the centre. The 0.8 on y below flattens the star.
        double r0 = 8 + 14 * grow, r1 = 20 + 48 * grow * (k % 2 ? 0.75 : 1.0);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + std::cos(a - 0.08) * r0, cy + std::sin(a - 0.08) * r0 * 0.8);
        cairo_line_to(cr, cx + std::cos(a) * r1, cy + std::sin(a) * r1 * 0.8);
        cairo_line_to(cr, cx + std::cos(a + 0.08) * r0, cy + std::sin(a + 0.08) * r0 * 0.8);
        cairo_close_path(cr);
        p.fill(white, 0.8 * fade);
    }
    // Expanding ring on the ground and sparkles.
    p.ellipse(cx, 136, 12 + 46 * grow, 4 + 12 * grow);
    p.stroke(gold, 3, 0.8 * fade);
    // The core swells with grow and shrinks back with fade, from radius 6 up to 14 and down to 6.
    p.circle(cx, cy, 6 + 8 * grow * fade);
    p.fill(white, 0.9 * fade);
    for (int k = 0; k < 8; ++k) {
        double a = k * 0.8 + 0.3;
        double d = 14 + 40 * t;
        p.sparkle(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.7 - 14 * t, 4, gold, fade);
    }
}

// Treant: roots bursting from the ground around the target, then sinking back.
struct Root {
    // x is where the root leaves the ground, lean how far the tip drifts sideways per unit of
    // length, len the full length, width the half-width at the base, and phase an angle in radians
    // that keeps the roots from swaying in step.
    double x, lean, len, width, phase;
};
void drawRoots(cairo_t* cr, int frame, const std::vector<Root>& roots) {
    Painter p(cr);
    const double gy = 80;
    double t = frame / 29.0;
    double grow = smooth(0.0, 0.4, t) - smooth(0.7, 1.0, t) * 0.9;
    double alpha = 1 - smooth(0.8, 1.0, t);
    Rgb bark = hex(0x7a5030), leaf = hex(0x6ab040);
    // Cracked earth.
    p.ellipse(70, gy, 44 * smooth(0.0, 0.2, t) + 2, 9 * smooth(0.0, 0.2, t) + 1);
    cairo_set_source_rgba(cr, 0.28, 0.18, 0.1, 0.75 * alpha);
    cairo_fill(cr);
    cairo_push_group(cr);
    for (const Root& r : roots) {
        double L = r.len * std::max(0.0, grow) * (1 + 0.04 * std::sin(t * 18 + r.phase));
        if (L < 2) continue;
        p.setMaterial(Material::Bark);  // each root its own grain, whichever broke ground first
        // Centre line bends like a grasping finger; width tapers to a point.
        auto at = [&](double u) {
            return std::pair<double, double>{r.x + r.lean * L * u * u + std::sin(u * kPi * 1.3 + r.phase) * 4 * u,
                                             gy + 2 - L * u};
        };
        const int n = 14;
        std::vector<std::pair<double, double>> left, right;
        for (int i = 0; i <= n; ++i) {
            double u = double(i) / n;
            auto [x0, y0] = at(std::max(0.0, u - 0.02));
            auto [x1, y1] = at(std::min(1.0, u + 0.02));
            double dx = x1 - x0, dy = y1 - y0, len = std::max(1e-6, std::hypot(dx, dy));
            double nx = -dy / len, ny = dx / len;
            double w = r.width * std::pow(1 - u, 0.8) + 0.4;
            auto [cx, cy] = at(u);
            left.push_back({cx + nx * w, cy + ny * w});
            right.push_back({cx - nx * w, cy - ny * w});
        }
        cairo_new_path(cr);
        cairo_move_to(cr, left[0].first, left[0].second);
        for (const auto& q : left) cairo_line_to(cr, q.first, q.second);
        for (auto it = right.rbegin(); it != right.rend(); ++it) cairo_line_to(cr, it->first, it->second);
        cairo_close_path(cr);
        p.shade(bark, 2.0, 0.35);
        // Thorns on alternate sides.
        for (int k = 0; k < 2; ++k) {
            double u = 0.35 + k * 0.25;
            auto [cx, cy] = at(u);
            double side = k ? 1 : -1;
            double w = r.width * std::pow(1 - u, 0.8);
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * w * 0.8, cy - 2);
            cairo_line_to(cr, cx + side * (w + 5), cy - 5);
            cairo_line_to(cr, cx + side * w * 0.8, cy + 2);
            cairo_close_path(cr);
            p.flat(bark.darker(0.2), 1.2);
        }
        if (L > r.len * 0.55) {
            auto [lx, ly] = at(0.75);
            p.ellipse(lx + 5, ly, 5, 2.4, -0.5);
            p.useMaterial(Material::None);
            p.shade(leaf, 1.4);
            p.useMaterial(Material::Bark);
        }
    }
    // Flying clods.
    for (int k = 0; k < 8; ++k) {
        double ph = std::fmod(t * 2.4 + k * 0.13, 1.0);
        if (t > 0.6) break;
        double x = 70 + (k - 3.5) * 9 * (0.6 + ph), y = gy - 40 * ph + 50 * ph * ph;
        p.circle(x, y, 2.2);
        p.flat(hex(0x5a3a20), 1);
    }
    cairo_pattern_t* g = cairo_pop_group(cr);
    lightGroup(cr, g);
    cairo_set_source(cr, g);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(g);
}

}  // namespace

bool buildCrystals(const std::string& unitsDir, const std::string& contactDir) {
    Sheet sheet;
    addFrames(sheet, "CrystalBlue", 30, 60, 60, [](cairo_t* cr, int f) { drawCrystal(cr, f, hex(0x3aa0ff)); });
    addFrames(sheet, "CrystalRed", 30, 60, 60, [](cairo_t* cr, int f) { drawCrystal(cr, f, hex(0xff3a48)); });
    // The names and counts repeat those of the addFrames calls above and must be changed together
    // with them.
    return finish(sheet, "crystals", 512, 512, unitsDir, contactDir, {{"CrystalBlue", 30}, {"CrystalRed", 30}});
}

bool buildSpells(const std::string& unitsDir, const std::string& contactDir) {
    // One generator with a constant seed supplies bolt and roots in turn. An extra next() call in
    // the bolt code would therefore also reshape the roots.
    ch::Random rnd(20260227);
    // The bolt's jagged main path and two forks, fixed for all frames.
    std::vector<std::vector<std::pair<double, double>>> paths(3);
    double x = 45 + (rnd.next() - 0.5) * 20;
    for (double y = 0; y <= 226; y += 14) {
        paths[0].push_back({x, std::min(y, 226.0)});
        // Each step wanders sideways, then the offset from 45 is scaled down: by half at y = 130,
        // to about 0.14 of itself at y = 224.
        x += (rnd.next() - 0.5) * 18;
        x = 45 + (x - 45) * (1 - y / 260);  // converge on the ground point
    }
    // The last point is moved from y = 224 onto the exact ground point that drawBolt uses for its
    // glow.
    paths[0].back() = {45, 226};
    for (int b = 1; b < 3; ++b) {
        // The forks branch off at points 7 and 11 of the main path, at y = 98 and 154, so they
        // join it without a gap. The first heads left, the second right.
        auto start = paths[0][size_t(3 + b * 4)];
        double bx = start.first, by = start.second;
        for (int k = 0; k < 5; ++k) {
            paths[size_t(b)].push_back({bx, by});
            bx += (b == 1 ? -1 : 1) * (6 + rnd.next() * 6);
            by += 8 + rnd.next() * 6;
        }
    }
    std::vector<Root> roots;
    for (int k = 0; k < 5; ++k) {
        // Roots stand about 18 apart around the centre at 70 and lean away from it. The outer ones
        // are shorter: 36 off centre costs 12.6 of length.
        double rx = 34 + k * 18 + (rnd.next() - 0.5) * 6;
        double lean = (rx - 70) / 110 + (rnd.next() - 0.5) * 0.2;
        double len = 50 + rnd.next() * 22 - std::fabs(rx - 70) * 0.35;
        // Braces evaluate left to right, so width takes its random number before phase.
        roots.push_back({rx, lean, len, 5.5 + rnd.next() * 2.5, rnd.next() * 6});
    }
    Sheet sheet;
    // Bolt and light stand on the target (frame bottom on its origin); the treant frame's
    // centre sits 30 above it, which puts the ground 80 down a 100-high frame.
    addFrames(sheet, "spell_bolt", 10, 90, 232, [&](cairo_t* cr, int f) { drawBolt(cr, f, paths); });
    addFrames(sheet, "spell_light", 16, 140, 146, drawLight);
    // The lambdas may capture the local shapes by reference because addFrames has finished calling
    // them when it returns.
    addFrames(sheet, "spell_treant", 30, 140, 100, [&](cairo_t* cr, int f) { drawRoots(cr, f, roots); });
    return finish(sheet, "spells", 1020, 1020, unitsDir, contactDir,
                  {{"bolt", 10}, {"light", 16}, {"treant", 30}});
}

}  // namespace ch::art
