// Interface pictures: wooden frames and plaques, buttons, icons, badges and cells. The panels
// are deep-toned vellum because the game writes white and light tan text on them.
#include <cmath>
#include <string>

#include "tools/artgen/FrameMetrics.h"
#include "tools/artgen/Painters.h"

namespace ch::art {
namespace {

// Base colours shared by the painters below. Bevels, grooves, rims and lit spots mostly come from
// shade() applied to one of these, so changing kWood or kBrass shifts the whole family of tones
// and not just one flat area.
const Rgb kWood = rgb(122, 74, 38), kDarkWood = rgb(72, 44, 24), kBrass = rgb(214, 168, 72),
          kVellum = rgb(104, 72, 46), kGold = rgb(240, 196, 80);

// Turns a key into a noise seed with the 32-bit FNV-1a hash. The same key gives the same grain and
// blotches on every run, and renaming a key changes its picture. Unsigned arithmetic wraps by
// definition, and the cast to unsigned char keeps the result the same whether plain char is signed
// or not.
unsigned seedOf(std::string_view s) {
    unsigned h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Dark vellum: warm centre, darker rim, soft blotches.
void vellum(cairo_t* cr, const Shape& s, double x, double y, double w, double h, unsigned seed) {
    // The clip gives the panel its edge, so the gradient can be poured into a plain rectangle and
    // the blotches may overrun the rim. The caller's clip comes back only with the restore at the
    // end, so an early return in between would leave it narrowed.
    cairo_save(cr);
    cairo_new_path(cr);
    s(cr);
    cairo_clip(cr);
    double r = std::hypot(w, h) / 2;
    fillRadial(cr, roundRect(x, y, w, h, 0), x + w * 0.42, y + h * 0.4, r, shade(kVellum, 1.12),
               shade(kVellum, 0.55));
    Noise n(seed);
    // Each blotch takes its draws from the noise in a fixed order: place, size, then tone. Adding
    // a draw or moving one shifts every later blotch. The tone is a dark or a light brown by an
    // even split, fading from 12% at the centre to nothing, so no circle edges show.
    for (int i = 0; i < 18; ++i) {
        double bx = x + n.range(0, w), by = y + n.range(0, h), br = n.range(0.04, 0.14) * std::min(w, h);
        Rgb c = n.next() < 0.5 ? rgb(60, 38, 22) : rgb(150, 110, 70);
        fillRadial(cr, circle(bx, by, br), bx, by, br, c, c, 0.12, 0.0);
    }
    // Inner shadow along the rim.
    cairo_new_path(cr);
    // cairo_clip consumed the path, so the shape is traced again. The stroke is centred on the
    // edge and the clip still holds, so only its inner half shows: on a 400 by 200 panel the line
    // is 12 wide and 6 of it darkens the rim.
    s(cr);
    setRgb(cr, rgb(20, 10, 5), 0.5);
    cairo_set_line_width(cr, std::min(w, h) * 0.06);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A bevelled wooden ring between an outer and an inner rounded rectangle.
void woodFrame(cairo_t* cr, double x, double y, double w, double h, double fw, double rad, unsigned seed,
               Rgb wood = kWood) {
    // The wood fills the whole outer rectangle, not just a band. It becomes a ring only when the
    // caller paints a panel or recess over the middle, so the frame has to be drawn first. fw is
    // the width of wood meant to stay visible, and the bevel and groove are placed as fractions of
    // it.
    Shape outer = roundRect(x, y, w, h, rad);
    woodFill(cr, outer, x, y, w, h, wood, seed);
    // Bevel: light on the top-left, dark on the bottom-right.
    cairo_save(cr);
    cairo_new_path(cr);
    outer(cr);
    cairo_clip(cr);
    // The gradient runs corner to corner and is fully clear at its midpoint, so the top-right and
    // bottom-left corners keep the plain wood colour while the other two are lit or shaded by 35%.
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.8, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    // With fw = 20 the stroke lies 2.4 in from the edge and is 4.4 wide, so it covers the band
    // from 0.2 to 4.6 and leaves the groove, 9 in, untouched.
    roundRect(x + fw * 0.12, y + fw * 0.12, w - fw * 0.24, h - fw * 0.24, rad)(cr);
    cairo_set_line_width(cr, fw * 0.22);
    cairo_stroke(cr);
    // The context holds its own reference to the pattern while it is the source. This call drops
    // ours, and without it each frame would leak a pattern.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // Carved groove.
    strokeShape(cr, roundRect(x + fw * 0.45, y + fw * 0.45, w - fw * 0.9, h - fw * 0.9, rad * 0.7),
                shade(wood, 0.45), std::max(1.5, fw * 0.1), 0.8);
    // The same outline in a lighter wood tone, moved 1.5 down and right, gives the groove a lit
    // far edge. That agrees with the bevel's light from the top left and makes the line read as
    // cut in, not drawn on.
    strokeShape(cr,
                roundRect(x + fw * 0.45 + 1.5, y + fw * 0.45 + 1.5, w - fw * 0.9, h - fw * 0.9, rad * 0.7),
                shade(wood, 1.5), 1.0, 0.35);
    strokeShape(cr, outer, shade(wood, 0.3), std::max(2.0, fw * 0.08));
}

// A small wooden plaque whose parts all scale with h, so a long plaque has the same frame and
// rivets as a short one. For h = 50 the frame is 9 wide, the recess starts 10 in and the rivets
// sit 8 in from each end with radius 3. Without the recess the wood stays bare across the middle.
void plaqueBody(cairo_t* cr, double x, double y, double w, double h, unsigned seed, bool recess) {
    double rad = h * 0.3;
    Shape s = roundRect(x, y, w, h, rad);
    dropShadow(cr, s, 2, 3, 3, 0.4);
    woodFrame(cr, x, y, w, h, h * 0.18, rad, seed);
    if (recess) {
        double ix = x + h * 0.2, iy = y + h * 0.2, iw = w - h * 0.4, ih = h - h * 0.4;
        Shape in = roundRect(ix, iy, iw, ih, rad * 0.6);
        fillVertical(cr, in, rgb(58, 34, 18), rgb(92, 58, 30), iy, iy + ih);
        strokeShape(cr, in, rgb(30, 16, 8), 1.5, 0.8);
        gloss(cr, roundRect(ix + 2, iy + 1, iw - 4, ih * 0.4, rad * 0.5), ix, iy, ix, iy + ih * 0.5, 0.12);
    }
    brassRivet(cr, x + h * 0.12 + 2, y + h / 2, std::max(2.0, h * 0.06));
    brassRivet(cr, x + w - h * 0.12 - 2, y + h / 2, std::max(2.0, h * 0.06));
}

void roundButton(cairo_t* cr, std::string_view sym, int arg, double w, double h) {
    // The margin holds the shadow and is at least 3: a 40-pixel button gets 3 and a radius of 17,
    // a 100-pixel one gets 6 and a radius of 44. Everything after this is measured from r.
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - std::max(3.0, w * 0.06);
    Shape disc = circle(cx, cy, r);
    dropShadow(cr, disc, 1.5, 2.5, 2.5, 0.45);
    woodFill(cr, disc, cx - r, cy - r, 2 * r, 2 * r, kWood, seedOf(sym));
    // Brass ring.
    cairo_save(cr);
    cairo_new_path(cr);
    // A ring stroked at 0.93 r with a width of 0.14 r fills exactly the band from 0.86 r to r. The
    // dark face drawn next has radius 0.8 r, so a thin circle of wood remains between the two.
    circle(cx, cy, r - r * 0.07)(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.93, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.8, 0.6, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.3, 0.08);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    fillRadial(cr, circle(cx, cy, r * 0.8), cx - r * 0.2, cy - r * 0.25, r, rgb(110, 70, 38),
               rgb(50, 30, 16));
    strokeShape(cr, disc, rgb(40, 22, 10), std::max(1.5, r * 0.06));
    // The order matters from here on: the symbol goes over the dark face, the cross over the
    // symbol so that both stay readable, and the gloss over everything as if it were a glass
    // surface.
    symbol(cr, sym, cx, cy, r * 1.4);
    if (arg == 1) symbol(cr, "cross", cx, cy, r * 1.3);  // switched off
    gloss(cr, ellipse(cx - r * 0.15, cy - r * 0.45, r * 0.6, r * 0.3), cx, cy - r, cx, cy - r * 0.1, 0.35);
}

// A gamepad button. A name longer than one byte is drawn as a flat key, a single letter as a face
// button. Style 0 puts a coloured letter on a dark round body; other styles put a white letter on
// a coloured rounded square.
void padButton(cairo_t* cr, std::string_view letter, int style, double w, double h) {
    // Letters other than O, U and Y fall through to red. The colour is used only for single
    // letters; the flat key below takes its grey from the style alone.
    Rgb col = letter == "O"   ? rgb(60, 170, 70)
              : letter == "U" ? rgb(60, 110, 210)
              : letter == "Y" ? rgb(230, 190, 40)
                              : rgb(210, 60, 50);
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 3;
    if (letter.size() > 1) {
        // A shoulder button: a flat key with its name.
        Shape s = roundRect(cx - r, cy - r * 0.62, 2 * r, r * 1.24, r * 0.45);
        dropShadow(cr, s, 1, 2, 2, 0.4);
        paintBody(cr, s, style == 0 ? rgb(50, 50, 58) : rgb(150, 150, 160), std::max(1.5, r * 0.08));
        outlinedText(cr, std::string(letter), cx, cy, r * 0.8, rgb(235, 235, 240), rgb(20, 20, 24),
                     "DejaVu Sans");
        gloss(cr, ellipse(cx, cy - r * 0.3, r * 0.75, r * 0.22), cx, cy - r * 0.6, cx, cy, 0.3);
        return;
    }
    if (style == 0) {
        Shape s = circle(cx, cy, r);
        dropShadow(cr, s, 1, 2, 2, 0.4);
        paintBody(cr, s, rgb(50, 50, 58), std::max(1.5, r * 0.08));
        outlinedText(cr, std::string(letter), cx, cy, r * 1.15, col, rgb(20, 20, 24), "DejaVu Sans");
    } else {
        Shape s = roundRect(cx - r, cy - r, 2 * r, 2 * r, r * 0.35);
        dropShadow(cr, s, 1, 2, 2, 0.4);
        paintBody(cr, s, col, std::max(1.5, r * 0.08));
        outlinedText(cr, std::string(letter), cx, cy, r * 1.15, rgb(255, 255, 255), shade(col, 0.35),
                     "DejaVu Sans");
    }
    gloss(cr, ellipse(cx, cy - r * 0.45, r * 0.7, r * 0.35), cx, cy - r, cx, cy, 0.35);
}

void langFlag(cairo_t* cr, std::string_view code, int palette, double w, double h) {
    static const Rgb pal[][2] = {
        {rgb(40, 70, 150), rgb(200, 60, 50)},   {rgb(60, 60, 60), rgb(220, 170, 40)},
        {rgb(180, 40, 40), rgb(240, 200, 70)},  {rgb(240, 240, 235), rgb(60, 90, 170)},
        {rgb(220, 110, 40), rgb(40, 80, 150)},  {rgb(60, 100, 180), rgb(200, 50, 50)},
        {rgb(200, 60, 40), rgb(240, 200, 60)},  {rgb(40, 120, 70), rgb(220, 50, 40)},
        {rgb(60, 120, 210), rgb(250, 210, 60)}, {rgb(240, 240, 235), rgb(200, 40, 50)},
    };
    // The colours repeat every ten palettes and the layout below every three, so the pair repeats
    // only after thirty. Palette 7 takes the green and red row with the lower band (7 % 3 is 1);
    // palette 10 takes row 0 again, but with the band where palette 0 has the diagonal.
    const Rgb a = pal[palette % 10][0], b = pal[palette % 10][1];
    double x = 4, y = 3, fw = w - 8, fh = h - 8;
    // The lambda copies its numbers, so the shape can be handed to several painters and replayed.
    // The shadow, the clip and the outline all use this one path, which keeps them on the same
    // wavy edge.
    Shape cloth = [=](cairo_t* c) {  // a banner with a gentle wave
        cairo_new_sub_path(c);
        cairo_move_to(c, x, y + 2);
        cairo_curve_to(c, x + fw * 0.33, y - 2, x + fw * 0.66, y + 5, x + fw, y + 1);
        cairo_line_to(c, x + fw, y + fh - 1);
        cairo_curve_to(c, x + fw * 0.66, y + fh + 4, x + fw * 0.33, y + fh - 3, x, y + fh);
        cairo_close_path(c);
    };
    dropShadow(cr, cloth, 1.5, 2, 2, 0.4);
    cairo_save(cr);
    cairo_new_path(cr);
    cloth(cr);
    cairo_clip(cr);
    // Inside the clip the fills simply cover the whole picture or run past it, and the banner's
    // edge trims them. The emblem goes over the ground colour, and the faint white-to-black wash
    // over both.
    fillFlat(cr, roundRect(0, 0, w, h, 0), a);
    // Our own emblem: a diagonal band and a little star, one layout per palette.
    if (palette % 3 == 0)
        fillFlat(cr, polygon({0, h * 0.75, 0, h, w * 0.35, h, w, h * 0.1, w, -1, w * 0.65, -1}), b);
    else if (palette % 3 == 1)
        fillFlat(cr, roundRect(0, h * 0.55, w, h * 0.45, 0), b);
    else
        fillFlat(cr, roundRect(0, 0, w * 0.3, h, 0), b);
    fillVertical(cr, roundRect(0, 0, w, h, 0), rgb(255, 255, 255), rgb(0, 0, 0), 0, h, 0.18);
    cairo_restore(cr);
    // Stroked after the clip is dropped, since inside it the outer half of the 2-pixel line would
    // be lost.
    strokeShape(cr, cloth, rgb(30, 20, 12), 2);
    outlinedText(cr, std::string(code), w / 2, h / 2, h * 0.42, rgb(255, 255, 255), rgb(20, 14, 10),
                 "Noto Sans CJK SC", true, fw - 8);
}

void mapFlag(cairo_t* cr, std::string_view state, double w, double h) {
    // An unlisted state gets the purple cloth. That is how "surv", which is named only further
    // down where it receives its skull, comes by its colour.
    Rgb cloth = state == "easy"     ? rgb(176, 112, 58)
                : state == "normal" ? rgb(176, 186, 200)
                : state == "hard"   ? rgb(236, 184, 52)
                : state == "open"   ? rgb(210, 56, 44)
                : state == "lock"   ? rgb(110, 108, 104)
                                    : rgb(130, 70, 180);
    int stars = state == "easy" ? 1 : state == "normal" ? 2 : state == "hard" ? 3 : 0;
    // The flag is drawn in a 72 by 72 space, then scaled evenly and centred. At 144 by 108, k is
    // 1.5, the drawing is 108 square and it is moved 18 to the right. Coordinates from here to the
    // restore are in that space, so none of them may use w or h.
    double k = std::min(w / 72.0, h / 72.0);
    cairo_save(cr);
    cairo_translate(cr, (w - 72 * k) / 2, (h - 72 * k) / 2);
    cairo_scale(cr, k, k);
    fillRadial(cr, ellipse(24, 66, 16, 4), 24, 66, 16, rgb(0, 0, 0), rgb(0, 0, 0), 0.4, 0);
    Shape pole = roundRect(20, 6, 6, 60, 3);
    paintBody(cr, pole, rgb(120, 80, 44), 1.6);
    Shape flag = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 26, 9);
        cairo_curve_to(c, 40, 4, 52, 14, 66, 9);
        cairo_line_to(c, 58, 23);
        cairo_line_to(c, 66, 37);
        cairo_curve_to(c, 52, 42, 40, 32, 26, 37);
        cairo_close_path(c);
    };
    dropShadow(cr, flag, 1.5, 2, 1.5, 0.35);
    paintBody(cr, flag, cloth, 2.0);
    // The stars stand 10 apart from x = 34, so three end at 54 and still fit on the cloth, whose
    // swallowtail cuts in to x = 58.
    for (int i = 0; i < stars; ++i)
        paintBody(cr, star(34 + i * 10, 22, 5.2, 2.2, 5), rgb(255, 236, 140), 1.0);
    if (state == "lock") symbol(cr, "lock", 42, 23, 20);
    if (state == "surv") symbol(cr, "skull", 42, 23, 20);
    if (state == "open") paintBody(cr, circle(42, 23, 5), rgb(255, 240, 200), 1.2);
    // Painted last so that the ball covers the top of the pole and the corner where the cloth
    // meets it.
    paintBody(cr, circle(23, 6, 4.5), kBrass, 1.4);
    cairo_restore(cr);
}

void hexCell(cairo_t* cr, std::string_view state, double w, double h) {
    // Cells tile with a 72-pixel pitch; drawing them a little inset leaves a hairline between.
    double cx = w / 2, cy = h / 2;
    // Only the first of the three sizes follows w; the other two are fixed. A picture of another
    // height therefore moves the cell's centre but does not stretch the cell.
    Shape hx = hexagon(cx, cy, w / 2 - 1.5, 10.5, 23);
    // The chain below sets c, fillA and edgeA together in every branch, the last one included. A
    // new state has to set all three, because they have no starting values.
    Rgb c;
    double fillA, edgeA;
    if (state == "empty")
        c = rgb(250, 245, 220), fillA = 0.06, edgeA = 0.35;
    else if (state == "move")
        c = rgb(120, 230, 110), fillA = 0.28, edgeA = 0.8;
    else if (state == "busy")
        c = rgb(60, 40, 30), fillA = 0.22, edgeA = 0.5;
    else if (state == "target")
        c = rgb(240, 70, 50), fillA = 0.35, edgeA = 0.9;
    else if (state == "magic")
        c = rgb(150, 110, 255), fillA = 0.35, edgeA = 0.9;
    else if (state == "cur")
        c = rgb(255, 214, 70), fillA = 0.38, edgeA = 1.0;
    else if (state == "selected")
        c = rgb(255, 255, 240), fillA = 0.22, edgeA = 1.0;
    else
        c = rgb(255, 140, 40), fillA = 0.4, edgeA = 1.0;  // attack-from
    // The fill is weaker in the middle than at the rim, so whatever stands in the cell stays
    // clear. For "move", 0.28 becomes about 0.17 at the centre and 0.36 at the edge. The strongest
    // fill, 0.4, reaches 0.52.
    fillRadial(cr, hx, cx, cy, w / 2, c, c, fillA * 0.6, fillA * 1.3);
    // A wider dark line goes under the bright one and shows 0.6 on each side of it, which keeps
    // the cell's edge visible on light and dark ground alike.
    strokeShape(cr, hx, shade(c, 0.45), 2.6, edgeA * 0.55);
    strokeShape(cr, hx, c, 1.4, edgeA);
    if (state == "attack") symbol(cr, "sword", cx, cy, 22);
}

// A hanging ribbon with a notched end. State 1 is brighter, 6 pixels longer and edged in gold.
// State 2 is grey and shows a lock in place of the school's symbol, while the length and notch
// stay those of a plain tab.
void tab(cairo_t* cr, std::string_view school, int state, double w, double h) {
    Rgb col = school == "buff" ? rgb(70, 160, 80) : school == "attack" ? rgb(200, 70, 40) : rgb(130, 70, 170);
    if (state == 2) col = rgb(100, 96, 92);
    if (state == 1) col = shade(col, 1.25);
    double len = state == 1 ? h - 3 : h - 9;
    Shape rib = polygon({4, 2, w - 4, 2, w - 4, len, w / 2, len - 9, 4, len});
    dropShadow(cr, rib, 1.5, 2, 2, 0.4);
    paintBody(cr, rib, col, 2.2);
    // The inner line repeats the ribbon's outline 4 in from the sides. It takes its lower points
    // from len as well, so the border follows when the ribbon grows.
    strokeShape(cr, polygon({8, 2, w - 8, 2, w - 8, len - 5, w / 2, len - 13, 8, len - 5}),
                state == 1 ? kGold : shade(col, 1.4), 1.2, 0.8);
    // State 2 is tested before the school, so the lock wins whichever school the tab belongs to.
    std::string_view sym = state == 2           ? "lock"
                           : school == "buff"   ? "shield"
                           : school == "attack" ? "damage"
                                                : "skull";
    symbol(cr, sym, w / 2, h * 0.38, w * 0.62);
}

void boxSwitch(cairo_t* cr, std::string_view which, int selected, double w, double h) {
    double m = 5;
    Shape box = roundRect(m, m, w - 2 * m, h - 2 * m, 8);
    dropShadow(cr, box, 1.5, 2, 2, 0.4);
    // Adding selected to the seed gives the on and off pictures different grain. Whatever is not
    // "ok" is drawn with the cancel symbol.
    woodFill(cr, box, m, m, w - 2 * m, h - 2 * m, kWood, seedOf(which) + selected);
    fillVertical(cr, roundRect(m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, 5), rgb(50, 30, 16),
                 rgb(90, 56, 30), m, h - m);
    strokeShape(cr, box, selected ? kGold : shade(kWood, 0.35), selected ? 3 : 2);
    if (selected) {
        fillRadial(cr, circle(w / 2, h / 2, w * 0.4), w / 2, h / 2, w * 0.4, rgb(255, 230, 140),
                   rgb(255, 230, 140), 0.45, 0);
        symbol(cr, which == "ok" ? "ok" : "cancel", w / 2, h / 2, w * 0.62);
    } else {
        // The symbol is drawn at full strength into a group and then faded as one picture. Fading
        // its strokes one by one would let overlapping parts show through each other. The push
        // must be matched by the pop, or later drawing would keep going into the group.
        cairo_push_group(cr);
        symbol(cr, which == "ok" ? "ok" : "cancel", w / 2, h / 2, w * 0.55);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.35);
    }
}

void badge(cairo_t* cr, int tone, double w, double h) {
    // Tone 1 is green, tone 2 red and anything else brass on brown. The rim and the fill are
    // chosen by the same test, so a new tone needs an entry in both.
    Rgb rim = tone == 1 ? rgb(110, 220, 90) : tone == 2 ? rgb(240, 80, 60) : kBrass;
    Rgb fill = tone == 1 ? rgb(26, 70, 24) : tone == 2 ? rgb(90, 22, 16) : rgb(46, 30, 18);
    Shape s = roundRect(2, 2, w - 4, h - 4, h * 0.35);
    dropShadow(cr, s, 1, 1.5, 1.5, 0.45);
    fillVertical(cr, s, shade(fill, 1.4), fill, 2, h - 2);
    strokeShape(cr, s, rim, 2.2);
    gloss(cr, roundRect(5, 4, w - 10, h * 0.35, h * 0.2), 0, 3, 0, h * 0.45, 0.25);
}

// A card laid out in fixed pixels from its left edge, so a wider card only lengthens the rule and
// a taller one lowers the socket. The seeds are constants, which gives cards of one size identical
// grain.
void spellCard(cairo_t* cr, double w, double h) {
    Shape s = roundRect(3, 3, w - 6, h - 6, 12);
    dropShadow(cr, s, 2, 3, 2.5, 0.4);
    woodFrame(cr, 3, 3, w - 6, h - 6, 10, 12, 77);
    // The frame starts at 3 and is 10 wide, so it ends at 13. The vellum starts at 11 and overlaps
    // the wood by 2, leaving no gap between them.
    vellum(cr, roundRect(11, 11, w - 22, h - 22, 8), 11, 11, w - 22, h - 22, 78);
    // Round socket for the icon, centred 46 px from the left edge.
    Shape sock = circle(46, h / 2, 34);
    // The highlight's centre is 6 up and left of the socket's own, in line with the light used on
    // the frames. The outer ring at radius 37 ends near x = 84, clear of the rule that starts at
    // 96.
    fillRadial(cr, sock, 40, h / 2 - 6, 36, rgb(70, 46, 28), rgb(28, 16, 8));
    strokeShape(cr, sock, kBrass, 3);
    strokeShape(cr, circle(46, h / 2, 37), rgb(60, 36, 12), 1.2);
    // The rule under the title stands as far down on the tall card as on the short one: the
    // description's first line, whose height is the same on both, starts below it.
    line(cr, 96, 37, w - 20, 37, kBrass, 1.2, 0.35);
}

void achFrame(cairo_t* cr, double w, double h) {
    Shape s = roundRect(3, 3, w - 6, h - 6, 14);
    dropShadow(cr, s, 2, 3, 2, 0.4);
    fillVertical(cr, s, rgb(86, 58, 36), rgb(46, 30, 18), 3, h - 3);
    strokeShape(cr, s, kBrass, 3);
    strokeShape(cr, roundRect(8, 8, w - 16, h - 16, 10), shade(kBrass, 0.6), 1.2, 0.7);
    // The offset is taken from the centre, not from the left edge, so the picture moves with w. At
    // w = 320 the socket's centre is at 43 and its disc spans 9 to 77, just inside the inner
    // border at 8.
    double mx = w / 2 - 117;  // the picture sits 117 left of the centre
    fillRadial(cr, circle(mx, h / 2, 34), mx - 6, h / 2 - 6, 36, rgb(70, 46, 28), rgb(28, 16, 8));
    strokeShape(cr, circle(mx, h / 2, 34), kBrass, 3);
    brassRivet(cr, w - 14, 14, 3);
    brassRivet(cr, w - 14, h - 14, 3);
}

// A medal for achievement n, counted from one. The first three share the sword and are told apart
// by metal: bronze, silver, gold. Later ones are all gold and differ by symbol.
void achPicture(cairo_t* cr, int n, double w, double h) {
    static const char* syms[] = {"sword", "sword",      "sword", "coins", "health", "damage", "skull",
                                 "magic", "manapotion", "crown", "typeW", "typeM",  "star",   "friends"};
    Rgb metal = n == 1 ? rgb(190, 120, 64) : n == 2 ? rgb(200, 206, 214) : kGold;
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
    Shape med = circle(cx, cy, r);
    dropShadow(cr, med, 1.5, 2.5, 2, 0.45);
    paintBody(cr, med, metal, 2.5);
    fillRadial(cr, circle(cx, cy, r * 0.78), cx - r * 0.2, cy - r * 0.2, r, rgb(120, 60, 40),
               rgb(50, 20, 14));
    strokeShape(cr, circle(cx, cy, r * 0.78), shade(metal, 0.5), 2);
    // n = 1 picks the first entry and n = 14 the last; 15 starts again at the sword, this time on
    // gold. The 14 must follow the length of syms whenever an entry is added or removed.
    symbol(cr, syms[(n - 1) % 14], cx, cy, r * 1.2);
    gloss(cr, ellipse(cx - r * 0.2, cy - r * 0.5, r * 0.55, r * 0.25), cx, cy - r, cx, cy, 0.3);
}

void logo(cairo_t* cr, double w, double h) {
    // A crown over a hexagon shield and a ribbon; the name is written by us here since the logo
    // is a picture, not a label.
    double cx = w / 2;
    Shape hx = hexagon(cx, h * 0.42, h * 0.32, h * 0.12, h * 0.3);
    dropShadow(cr, hx, 3, 5, 5, 0.45);
    paintBody(cr, hx, rgb(60, 90, 160), 3);
    strokeShape(cr, hexagon(cx, h * 0.42, h * 0.27, h * 0.1, h * 0.25), kGold, 3);
    symbol(cr, "crown", cx, h * 0.16, h * 0.3);
    // Two crossed swords, points up, crossing at the shield's middle.
    symbol(cr, "sword", cx, h * 0.42, h * 0.42);
    cairo_save(cr);
    // Moving by 2 cx and then flipping x sends each point x to 2 cx - x, a mirror about the
    // vertical line through cx. The second sword therefore crosses the first on that line. The
    // restore ends the mirroring before the ribbon and the name are drawn, or the letters would
    // come out reversed.
    cairo_translate(cr, 2 * cx, 0);
    cairo_scale(cr, -1, 1);
    symbol(cr, "sword", cx, h * 0.42, h * 0.42);
    cairo_restore(cr);
    // The upper and lower edges use the same curve 0.24 h apart, so the ribbon keeps an even
    // height along its bend. It is drawn after the shield and swords and covers their lower ends.
    Shape rib = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, w * 0.06, h * 0.62);
        cairo_curve_to(c, w * 0.3, h * 0.56, w * 0.7, h * 0.56, w * 0.94, h * 0.62);
        cairo_line_to(c, w * 0.94, h * 0.86);
        cairo_curve_to(c, w * 0.7, h * 0.8, w * 0.3, h * 0.8, w * 0.06, h * 0.86);
        cairo_close_path(c);
    };
    dropShadow(cr, rib, 3, 4, 4, 0.45);
    paintBody(cr, rib, rgb(170, 40, 34), 3);
    strokeShape(cr, rib, kGold, 1.5, 0.7);
    outlinedText(cr, "CROWNHEX", cx, h * 0.72, h * 0.19, rgb(255, 232, 150), rgb(70, 20, 10), "C059", true,
                 w * 0.8);
}

void hexPanel(cairo_t* cr, double w, double h) {
    Shape s = roundRect(4, 4, w - 8, h - 8, 16);
    dropShadow(cr, s, 2, 4, 4, 0.45);
    woodFrame(cr, 4, 4, w - 8, h - 8, 16, 16, 91);
    vellum(cr, roundRect(18, 18, w - 36, h - 36, 10), 18, 18, w - 36, h - 36, 92);
}

// How a window of its own kind is dressed: the wood of its frame, the cloth or leather of its
// panel and the metal of its trim. Every panel stays deep-toned for the light text laid on it.
enum class Panel { Vellum, Leather, Linen, Velvet, Slate, Victory, Arcane };
// The metal of the corners and rivets: brass on most, blackened iron on the war orders of the
// briefing, bright steel on the battle's result.
enum class Metal { Brass, Iron, Steel };
// The choices paintWindow needs to dress one window. base is the panel's ground colour, from which
// the textures derive their lighter and darker tones. trim colours the line between wood and panel
// and is used as given. metal affects only the corners, straps and rivets, and rows that leave it
// out get brass.
struct WindowLook {
    Rgb wood;
    Panel panel;
    Rgb base;
    Rgb trim;
    Metal metal = Metal::Brass;
};

// Picks the look by exact key; any other key gets the plain wood and vellum of the last line. In
// that last row base is not read, because vellum() works from kVellum itself, so the vellum colour
// has to be changed there.
WindowLook windowLook(std::string_view key) {
    if (key == "shop") return {rgb(92, 56, 32), Panel::Leather, rgb(98, 40, 32), rgb(214, 168, 72)};
    if (key == "mission")
        return {rgb(104, 78, 52), Panel::Linen, rgb(46, 64, 76), rgb(200, 196, 180), Metal::Iron};
    if (key == "hero") return {rgb(70, 46, 30), Panel::Velvet, rgb(40, 46, 104), rgb(240, 196, 80)};
    if (key == "result")
        return {rgb(112, 100, 92), Panel::Slate, rgb(62, 66, 76), rgb(196, 202, 212), Metal::Steel};
    if (key == "magic") return {rgb(86, 52, 40), Panel::Arcane, rgb(52, 38, 86), rgb(240, 196, 80)};
    if (key == "encyclopedia") return {rgb(96, 64, 36), Panel::Leather, rgb(40, 70, 52), rgb(214, 168, 72)};
    if (key == "end") return {rgb(120, 70, 34), Panel::Victory, rgb(60, 40, 90), rgb(246, 206, 90)};
    return {kWood, Panel::Vellum, kVellum, kBrass};
}

// Fine texture over a panel already filled: leather pores and a stitched seam, linen weave,
// velvet pile with a diamond damask, slate grain.
void panelTexture(cairo_t* cr, Panel kind, Rgb base, double x, double y, double w, double h, double rad,
                  unsigned seed) {
    // The textures rely on the clip set by paintWindow: linen threads end on the bare rectangle
    // and the velvet lattice runs past it. All random draws come from one generator, so a given
    // seed and size always repeat their sequence.
    Noise n(seed);
    switch (kind) {
        case Panel::Leather:
            // The number of pores follows the area, which keeps the density equal on small and
            // large windows: a 600 by 400 panel gets 2666. The time taken grows in the same way.
            for (int i = 0; i < int(w * h / 90); ++i)
                fillFlat(cr, circle(x + n.range(0, w), y + n.range(0, h), n.range(0.5, 1.4)),
                         n.next() < 0.5 ? shade(base, 0.6) : shade(base, 1.3), 0.35);
            for (int i = 0; i < 7; ++i) {  // creases
                double cx = x + n.range(0.05, 0.95) * w, cy = y + n.range(0.05, 0.95) * h, l = n.range(30, 90);
                curve(cr, cx, cy, cx + l * 0.3, cy + n.range(-10, 10), cx + l * 0.6, cy + n.range(-10, 10), cx + l,
                      cy + n.range(-6, 6), shade(base, 0.55), 1.2, 0.4);
            }
            {
                const double dash[] = {7, 5};
                cairo_save(cr);
                // The dash is part of cairo's saved state, so the restore below takes it away
                // again and later lines are solid. The dark 3-wide stroke under the tan 1.4 one
                // makes each stitch look raised.
                cairo_set_dash(cr, dash, 2, 0);
                strokeShape(cr, roundRect(x + 10, y + 10, w - 20, h - 20, rad * 0.6), shade(base, 0.45), 3, 0.7);
                strokeShape(cr, roundRect(x + 10, y + 10, w - 20, h - 20, rad * 0.6), rgb(220, 190, 140), 1.4, 0.7);
                cairo_restore(cr);
            }
            break;
        case Panel::Linen:
            // A thread every 3 pixels, each randomly lighter or darker than the cloth. The
            // vertical threads are a little fainter than the horizontal ones, so the weave has a
            // direction and does not look like a plain grid.
            for (double yy = y; yy < y + h; yy += 3)
                line(cr, x, yy, x + w, yy, n.next() < 0.5 ? shade(base, 1.25) : shade(base, 0.75), 0.8, 0.22);
            for (double xx = x; xx < x + w; xx += 3)
                line(cr, xx, y, xx, y + h, n.next() < 0.5 ? shade(base, 1.25) : shade(base, 0.75), 0.8, 0.16);
            // A faint campaign grid and compass across the cloth.
            for (double xx = x + w / 8; xx < x + w; xx += w / 8) line(cr, xx, y, xx, y + h, rgb(220, 214, 190), 0.8, 0.1);
            for (double yy = y + h / 6; yy < y + h; yy += h / 6) line(cr, x, yy, x + w, yy, rgb(220, 214, 190), 0.8, 0.1);
            fillFlat(cr, star(x + w * 0.5, y + h * 0.52, std::min(w, h) * 0.3, std::min(w, h) * 0.05, 8),
                     rgb(220, 214, 190), 0.06);
            strokeShape(cr, circle(x + w * 0.5, y + h * 0.52, std::min(w, h) * 0.22), rgb(220, 214, 190), 1.5, 0.08);
            break;
        case Panel::Velvet:
        case Panel::Victory: {
            // Odd rows start half a step, 24 pixels, further right, so each diamond sits between
            // two in the row above. The loops go one step beyond the panel so the pattern runs off
            // the edge instead of stopping short of it. Victory shares the lattice at a lower
            // strength, because the scene is already painted underneath.
            double step = 48;
            for (double yy = y; yy < y + h + step; yy += step)
                for (double xx = x + (int((yy - y) / step) % 2) * step / 2; xx < x + w + step; xx += step) {
                    Shape d = polygon({xx, yy - step * 0.32, xx + step * 0.22, yy, xx, yy + step * 0.32, xx - step * 0.22, yy});
                    strokeShape(cr, d, rgb(255, 220, 140), 1, kind == Panel::Victory ? 0.05 : 0.09);
                    fillFlat(cr, circle(xx, yy, 1.6), rgb(255, 220, 140), 0.12);
                }
            for (int i = 0; i < int(w * h / 60); ++i)
                fillFlat(cr, circle(x + n.range(0, w), y + n.range(0, h), 0.7), shade(base, 1.5), 0.18);
            break;
        }
        case Panel::Slate:
            for (int i = 0; i < int(w * h / 40); ++i)
                fillFlat(cr, circle(x + n.range(0, w), y + n.range(0, h), n.range(0.4, 1.2)),
                         n.next() < 0.5 ? shade(base, 0.7) : shade(base, 1.35), 0.3);
            for (int i = 0; i < 12; ++i) {  // strata
                double yy = y + n.range(0, h);
                curve(cr, x, yy, x + w * 0.3, yy + n.range(-8, 8), x + w * 0.7, yy + n.range(-8, 8), x + w,
                      yy + n.range(-6, 6), shade(base, 0.7), n.range(0.8, 2), 0.3);
            }
            break;
        case Panel::Arcane: {
            // A spell book's cover: a ring of runes and a star drawn faintly in the leather, and
            // scattered motes of light.
            double cx = x + w / 2, cy = y + h * 0.55, r = std::min(w, h) * 0.36;
            strokeShape(cr, circle(cx, cy, r), rgb(200, 170, 255), 2, 0.1);
            strokeShape(cr, circle(cx, cy, r * 0.86), rgb(200, 170, 255), 1, 0.1);
            strokeShape(cr, star(cx, cy, r * 0.84, r * 0.34, 5), rgb(200, 170, 255), 1.4, 0.09);
            for (int i = 0; i < 16; ++i) {
                // Sixteen small stars at equal angles, each turned by its own angle so it points
                // along the radius. At 0.93 r they sit midway between the two circles at r and
                // 0.86 r.
                double a = i * 2 * M_PI / 16;
                fillFlat(cr, star(cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93, 5, 2, 4, a),
                         rgb(220, 200, 255), 0.14);
            }
            for (int i = 0; i < 60; ++i) {
                double px = x + n.range(0, w), py = y + n.range(0, h), pr = n.range(0.6, 1.8);
                fillRadial(cr, circle(px, py, pr * 3), px, py, pr * 3, rgb(220, 200, 255), rgb(220, 200, 255),
                           0.25, 0);
            }
            for (int i = 0; i < int(w * h / 90); ++i)
                fillFlat(cr, circle(x + n.range(0, w), y + n.range(0, h), n.range(0.5, 1.2)), shade(base, 0.6), 0.3);
            break;
        }
        // vellum() paints its own blotches and paintWindow does not come here for it. The case is
        // listed so that the switch names every Panel value.
        case Panel::Vellum:
            break;
    }
}

// The end of the campaign: dawn over the won land behind the three heroes, the sky dark up top
// where the words stand and the ground dark below where the button sits.
void victoryScene(cairo_t* cr, double x, double y, double w, double h) {
    // Everything is placed as a fraction of w and h and painted from back to front: sky, sun,
    // castle, hills, banners, petals, and last the darkening. The scene itself sets no clip and
    // relies on the one in paintWindow, since the rays and hills run past the panel.
    fillVertical(cr, roundRect(x, y, w, h * 0.62, 0), rgb(34, 24, 70), rgb(236, 150, 70), y, y + h * 0.62);
    double sx = x + w / 2, sy = y + h * 0.6;
    // Rays and the rising sun.
    for (int i = 0; i < 18; ++i) {
        // The angles go from pi to just short of two pi, which points upward because y grows
        // downward. A ray starts every 10 degrees and is 4.5 wide, so the gaps are a little wider
        // than the rays.
        double a0 = M_PI + i * M_PI / 18, a1 = a0 + M_PI / 40;
        fillFlat(cr, polygon({sx, sy, sx + std::cos(a0) * w, sy + std::sin(a0) * w, sx + std::cos(a1) * w,
                              sy + std::sin(a1) * w}),
                 rgb(255, 230, 150), 0.1);
    }
    fillRadial(cr, circle(sx, sy, h * 0.5), sx, sy, h * 0.5, rgb(255, 236, 170), rgb(255, 180, 90), 0.7, 0);
    fillRadial(cr, circle(sx, sy, h * 0.1), sx - h * 0.02, sy - h * 0.02, h * 0.1, rgb(255, 252, 230),
               rgb(255, 210, 110), 1, 1);
    // A far castle flying banners, then rolling hills lit from the left.
    Rgb castle = rgb(90, 60, 90);
    fillFlat(cr, roundRect(sx - w * 0.16, sy - h * 0.1, w * 0.32, h * 0.12, 0), castle, 0.85);
    for (int i = -2; i <= 2; ++i) {
        // The middle tower is the tallest: its top is 0.25 h above the horizon, the next pair 0.21
        // h and the outer pair 0.17 h. The roofs and pennants hang from top, so they follow along.
        double tx = sx + i * w * 0.075, top = sy - h * (0.17 + (2 - std::abs(i)) * 0.04);
        fillFlat(cr, roundRect(tx - w * 0.018, top, w * 0.036, sy - top, 0), castle, 0.9);
        fillFlat(cr, polygon({tx - w * 0.026, top, tx, top - h * 0.05, tx + w * 0.026, top}), rgb(110, 50, 70), 0.9);
        line(cr, tx, top - h * 0.05, tx, top - h * 0.09, rgb(60, 40, 50), 1.2);
        fillFlat(cr, polygon({tx, top - h * 0.09, tx + w * 0.03, top - h * 0.08, tx, top - h * 0.068}),
                 i % 2 ? rgb(220, 60, 40) : rgb(250, 200, 70));
    }
    // Draws one rolling hill, filled down to the bottom of the panel. The sine is brought into 0
    // to 1, so the ridge stays between base - amp and base: the first band runs between 0.60 and
    // 0.66 of the height. The calls must go from far to near, as each hill covers the foot of the
    // one before.
    auto hillBand = [&](double base, double amp, double ph, Rgb c, Rgb lit) {
        Shape band = [=](cairo_t* c2) {
            cairo_new_sub_path(c2);
            cairo_move_to(c2, x, y + h);
            // Sampling every 8 pixels is fine enough for the slow wave. The limit of one extra
            // step takes the ridge to the right edge or past it even when w is not a multiple of
            // 8.
            for (double xx = x; xx <= x + w + 8; xx += 8)
                cairo_line_to(c2, xx, y + h * base - amp * h * (0.5 + 0.5 * std::sin((xx - x) / w * 6.5 + ph)));
            cairo_line_to(c2, x + w, y + h);
            cairo_close_path(c2);
        };
        fillVertical(cr, band, lit, c, y + h * (base - amp), y + h);
    };
    hillBand(0.66, 0.06, 0.4, rgb(40, 70, 50), rgb(120, 140, 70));
    hillBand(0.76, 0.07, 2.1, rgb(26, 46, 30), rgb(80, 110, 50));
    hillBand(0.88, 0.05, 4.0, rgb(16, 26, 18), rgb(50, 74, 36));
    // Banners of both sides standing on the near hills, and drifting petals of celebration.
    for (int side = 0; side < 2; ++side) {
        // Side 0 stands at a tenth of the width with its pennant pointing right, side 1 at nine
        // tenths with its pennant pointing left, so both point toward the middle.
        double px = side ? x + w * 0.9 : x + w * 0.1, py = y + h * 0.82;
        line(cr, px, py, px, py - h * 0.3, rgb(60, 40, 24), 3);
        Shape flag = polygon({px, py - h * 0.3, px + (side ? -1 : 1) * w * 0.08, py - h * 0.27, px, py - h * 0.22});
        paintBody(cr, flag, side ? rgb(70, 130, 80) : rgb(200, 50, 40), 1.5);
        fillFlat(cr, circle(px, py - h * 0.31, 3), rgb(250, 210, 90));
    }
    Noise n(404);
    for (int i = 0; i < 70; ++i) {
        double px = x + n.range(0, w), py = y + n.range(0, h * 0.7);
        // The second draw is made only when the first is not below 0.33, so it splits the
        // remainder evenly between red and green. It also means gold petals use up one number
        // less, which shifts the sequence for those that follow.
        Rgb c = n.next() < 0.33 ? rgb(255, 220, 90) : n.next() < 0.5 ? rgb(240, 90, 70) : rgb(140, 220, 140);
        // Moving to the petal's place before turning makes it spin about its own centre. The save
        // and restore keep each turn from adding to the next.
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, n.range(0, M_PI));
        fillFlat(cr, roundRect(-3, -1.5, 6, 3, 1), c, 0.75);
        cairo_restore(cr);
    }
    // Darken the top and bottom bands for the text and the button.
    fillVertical(cr, roundRect(x, y, w, h * 0.3, 0), rgb(10, 6, 20), rgb(10, 6, 20), y, y + h * 0.3, 0.0);
    // One gradient does the whole darkening: 55% at the top, down to 10% at 0.3 of the height,
    // clear at 0.75, then up to 45% at the bottom. It comes last so that petals and sun rays are
    // dimmed behind the words too.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.04, 0.02, 0.08, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.3, 0.04, 0.02, 0.08, 0.1);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 0.04, 0.02, 0.08, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.04, 0.02, 0.08, 0.45);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

// Turns the brass pieces drawn into the pushed group into the window's own metal, pixel by
// pixel: iron and steel keep the brass's light and shade with its colour taken out, iron
// darkened and cooled, steel a little cool and bright. Then lays the group on the picture.
static void recolourMetal(cairo_t* cr, Metal kind) {
    cairo_surface_t* s = cairo_get_group_target(cr);
    if (kind != Metal::Brass && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
        // Cairo has to finish pending drawing before the bytes are touched directly, and has to be
        // told afterwards that they changed. The surface belongs to the context, so it is not
        // destroyed here.
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int W = cairo_image_surface_get_width(s), H = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const double k[3] = {kind == Metal::Iron ? 0.56 : 1.0, kind == Metal::Iron ? 0.6 : 1.04,
                             kind == Metal::Iron ? 0.68 : 1.12};
        for (int y = 0; data && y < H; ++y) {
            // The stride counts bytes and may exceed four times the width, so rows are stepped on
            // the byte pointer and only then read as pixels. Each pixel is one native-endian
            // 32-bit word with alpha on top, so the shifts hold on any byte order.
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
            for (int x = 0; x < W; ++x) {
                const uint32_t p = row[x], A = p >> 24;
                if (!A) continue;
                // An opaque brass pixel of 214, 168, 72 has a brightness of about 171. Iron turns
                // it into 96, 103, 116 and steel into 171, 178, 192, so lit and shaded spots keep
                // their order.
                const double lum = 0.3 * (p >> 16 & 255) + 0.59 * (p >> 8 & 255) + 0.11 * (p & 255);
                // The channels are stored multiplied by alpha, so none may exceed A. Steel's
                // factors above 1 could break that: at A = 128 a brightness of 120 would give a
                // blue of 134, which is held to 128.
                auto ch = [&](int i) { return uint32_t(std::clamp(std::lround(lum * k[i]), 0L, long(A))); };
                row[x] = (A << 24) | ch(0) << 16 | ch(1) << 8 | ch(2);
            }
        }
        cairo_surface_mark_dirty(s);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Paints a whole window from back to front: shadow, wood, panel, trim, then the metal fittings in
// a group of their own. style changes only the details: from 2 up the rivets leave the middle
// free, and 3 also adds the gilded border.
void paintWindow(cairo_t* cr, std::string_view key, int style, double w, double h) {
    double fw = art::windowFrameWidth(w, h);
    double m = fw * 0.35;  // room for the shadow
    // More room is left on the right and below, where the shadow falls. With fw = 40, m is 14: the
    // frame starts at 8.4 and 7, leaving 19.6 on the right and 21 at the bottom.
    double x = m * 0.6, y = m * 0.5, ww = w - 2 * m, hh = h - 2 * m;
    double rad = fw * 0.9;
    Shape outer = roundRect(x, y, ww, hh, rad);
    dropShadow(cr, outer, m * 0.4, m * 0.6, m * 0.4, 0.5);
    const WindowLook look = windowLook(key);
    woodFrame(cr, x, y, ww, hh, fw, rad, seedOf(key), look.wood);
    double ix = x + fw, iy = y + fw, iw = ww - 2 * fw, ih = hh - 2 * fw;
    Shape panel = roundRect(ix, iy, iw, ih, rad * 0.4);
    if (look.panel == Panel::Vellum) {
        // The panel uses the seed after the wood's, so the two do not run through the same random
        // sequence. The other branch does the same.
        vellum(cr, panel, ix, iy, iw, ih, seedOf(key) + 1);
    } else {
        // The panel's clip stays in force for the scene, the texture, the light and the rim alike,
        // and cairo_paint below fills only this area because of it. The rim stroke again shows
        // just its inner half.
        cairo_save(cr);
        cairo_new_path(cr);
        panel(cr);
        cairo_clip(cr);
        double r = std::hypot(iw, ih) / 2;
        fillRadial(cr, roundRect(ix, iy, iw, ih, 0), ix + iw * 0.38, iy + ih * 0.32, r, shade(look.base, 1.3),
                   shade(look.base, 0.5));
        // The scene goes before the texture, so the faint lattice lies over the picture. The other
        // way round the sky would hide it.
        if (look.panel == Panel::Victory) victoryScene(cr, ix, iy, iw, ih);
        panelTexture(cr, look.panel, look.base, ix, iy, iw, ih, rad, seedOf(key) + 1);
        // Light from the upper left across the panel, and its rim in shade.
        cairo_pattern_t* g = cairo_pattern_create_linear(ix, iy, ix + iw * 0.6, iy + ih);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.8, 0.12);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.95, 0.8, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.2);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_new_path(cr);
        panel(cr);
        setRgb(cr, rgb(10, 6, 4), 0.5);
        cairo_set_line_width(cr, std::min(iw, ih) * 0.06);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // A metal trim between the wood and the panel.
    strokeShape(cr, roundRect(ix - 2, iy - 2, iw + 4, ih + 4, rad * 0.45), rgb(40, 22, 10), 5);
    strokeShape(cr, roundRect(ix - 2, iy - 2, iw + 4, ih + 4, rad * 0.45), look.trim, 2.5);
    strokeShape(cr, roundRect(ix - 3, iy - 3, iw + 2, ih + 2, rad * 0.45), rgb(255, 240, 180), 0.8, 0.6);
    if (style == 3 || look.panel == Panel::Velvet) {  // books and the hero's sheet: a gilded inner border
        strokeShape(cr, roundRect(ix + 12, iy + 12, iw - 24, ih - 24, 8), kGold, 2, 0.55);
        strokeShape(cr, roundRect(ix + 18, iy + 18, iw - 36, ih - 36, 6), kGold, 1, 0.35);
    }
    // The group is opened only now, so that recolourMetal changes the fittings alone. Anything
    // drawn before this, the trim and gilded border included, keeps its colour; anything drawn
    // after it turns to iron or steel with the rest.
    cairo_push_group(cr);
    if (look.metal == Metal::Iron) {
        // Iron straps over the frame, a hand in from each corner, nailed through.
        for (double fx : {0.22, 0.78})
            for (int side = 0; side < 2; ++side) {
                // Each strap is 0.7 fw wide, centred at 22% or 78% of the frame's length, and
                // sticks out 2 beyond the wood on both sides. It is painted in a brass tone on
                // purpose, since the recolouring makes the iron from it.
                double sx = x + ww * fx - fw * 0.35, sy = side ? y + hh - fw - 2 : y - 2;
                Shape strap = roundRect(sx, sy, fw * 0.7, fw + 4, fw * 0.12);
                dropShadow(cr, strap, 1.5, 2, 1.5, 0.4);
                paintBody(cr, strap, rgb(200, 160, 80), std::max(1.0, fw * 0.05), 1.3, 0.6);
                for (double k : {0.28, 0.72}) brassRivet(cr, sx + fw * 0.35, sy + (fw + 4) * k, fw * 0.12);
            }
    }
    double cs = fw * 2.1;
    // The last two numbers mirror the one corner drawing: 1 runs right or down from the given
    // point and -1 runs left or up, so all four pieces reach inward over the frame.
    brassCorner(cr, x + 2, y + 2, cs, 1, 1);
    brassCorner(cr, x + ww - 2, y + 2, cs, -1, 1);
    brassCorner(cr, x + 2, y + hh - 2, cs, 1, -1);
    brassCorner(cr, x + ww - 2, y + hh - 2, cs, -1, -1);
    // Rivets along the long sides.
    int n = int(ww / (fw * 6));
    for (int i = 1; i < n; ++i) {
        double px = x + ww * i / n;
        // Measured from the middle of the picture, not of the frame. Skipping here drops the top
        // and the bottom rivet together, so the two long sides always match.
        if (style >= 2 && std::fabs(px - w / 2) < fw * 3) continue;
        // On that same 1000-wide frame the straps are at 220 and 780, so the rivets at 250 and 750
        // lie 30 away, within the limit of 48, and are left out.
        if (look.metal == Metal::Iron &&
            std::min(std::fabs(px - x - ww * 0.22), std::fabs(px - x - ww * 0.78)) < fw * 1.2)
            continue;  // the strap is nailed there already
        brassRivet(cr, px, y + fw * 0.5, fw * 0.13);
        brassRivet(cr, px, y + hh - fw * 0.5, fw * 0.13);
    }
    int nv = int(hh / (fw * 6));
    for (int i = 1; i < nv; ++i) {
        brassRivet(cr, x + fw * 0.5, y + hh * i / nv, fw * 0.13);
        brassRivet(cr, x + ww - fw * 0.5, y + hh * i / nv, fw * 0.13);
    }
    recolourMetal(cr, look.metal);
}

// The entry point: sends each kind to its painter, with the picture's corner at 0, 0. key and arg
// mean different things per kind; arg is a style for windows and pads, a state for tabs, a palette
// for flags and a number for achievements. A kind without a case leaves the surface as it was.
void paintGui(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h) {
    switch (kind) {
        case Kind::Window:
            paintWindow(cr, key, arg, w, h);
            break;
        case Kind::Mask:
            fillFlat(cr, roundRect(0, 0, w, h, 0), rgb(255, 255, 255));
            break;
        case Kind::Plaque: {
            bool medal = key == "ok" || key == "reset";
            // The body is 8 smaller than the picture but starts at 3, so 5 remain on the right and
            // below for the shadow.
            plaqueBody(cr, 3, 3, w - 8, h - 8, seedOf(key), true);
            if (medal) {
                // The medal is sized from the body's height and stays at the left end however long
                // the plaque is. For h = 58 the body is 50 high, the radius 18 and the centre at
                // 30.5, 28.
                double r = (h - 8) * 0.36, cx = 3 + (h - 8) * 0.55, cy = 3 + (h - 8) / 2;
                paintBody(cr, circle(cx, cy, r), kBrass, 2);
                fillRadial(cr, circle(cx, cy, r * 0.8), cx, cy, r, rgb(80, 50, 26), rgb(40, 24, 12));
                symbol(cr, key, cx, cy, r * 1.45);
            }
            if (key == "inset") {
                fillRadial(cr, circle(w / 2, h / 2, w * 0.3), w / 2, h / 2, w * 0.34, rgb(90, 60, 36),
                           rgb(50, 30, 16), 0.6, 0);
            }
            break;
        }
        case Kind::RoundButton:
            roundButton(cr, key, arg, w, h);
            break;
        case Kind::Symbol:
            symbol(cr, key, w / 2, h / 2, std::min(w, h) * 0.8);
            break;
        case Kind::Tab:
            tab(cr, key, arg, w, h);
            break;
        case Kind::BoxSwitch:
            boxSwitch(cr, key, arg, w, h);
            break;
        case Kind::LangFlag:
            langFlag(cr, key, arg, w, h);
            break;
        case Kind::LangMark: {
            // Strokes only, so the inside stays clear and the flag beneath can be seen. The wide
            // faint line under the narrow bright one works as a glow.
            Shape s = roundRect(2, 1.5, w - 4, h - 3, 7);
            strokeShape(cr, s, rgb(255, 220, 90), 5, 0.45);
            strokeShape(cr, s, rgb(255, 244, 180), 2.5);
            paintBody(cr, star(w - 9, 8, 7, 3, 5), kGold, 1.2);
            break;
        }
        case Kind::Pad:
            padButton(cr, key, arg, w, h);
            break;
        case Kind::Icon:
            // "amount" is a blank brass-rimmed disc with a dark face and no symbol. Every other
            // key is drawn as a symbol, larger in its picture than those of Kind::Symbol: 1.08 of
            // the shorter side against 0.8.
            if (key == "amount") {
                Shape s = circle(w / 2, h / 2, std::min(w, h) / 2 - 4);
                dropShadow(cr, s, 1.5, 2.5, 2.5, 0.45);
                paintBody(cr, s, kBrass, 2.5);
                fillRadial(cr, circle(w / 2, h / 2, std::min(w, h) / 2 - 12), w * 0.45, h * 0.42, w / 2,
                           rgb(86, 56, 32), rgb(36, 22, 12));
                strokeShape(cr, circle(w / 2, h / 2, std::min(w, h) / 2 - 12), rgb(60, 36, 12), 2);
            } else {
                symbol(cr, key, w / 2, h / 2, std::min(w, h) * 1.08);
            }
            break;
        case Kind::Badge:
            badge(cr, arg, w, h);
            break;
        case Kind::MapFlag:
            mapFlag(cr, key, w, h);
            break;
        case Kind::MapMarker: {
            double r = std::min(w, h) / 2 - 4;
            Shape s = circle(w / 2, h / 2, r);
            dropShadow(cr, s, 1.5, 3, 2.5, 0.45);
            woodFill(cr, s, w / 2 - r, h / 2 - r, 2 * r, 2 * r, kWood, 5);
            // The brass ring covers the band from 0.835 r to 0.965 r. The pale face ends at 0.74
            // r, so wood shows on both sides of the ring.
            strokeShape(cr, circle(w / 2, h / 2, r * 0.9), kBrass, r * 0.13);
            fillRadial(cr, circle(w / 2, h / 2, r * 0.74), w * 0.45, h * 0.42, r, rgb(236, 214, 168),
                       rgb(170, 130, 80));
            strokeShape(cr, s, rgb(40, 22, 10), 2);
            break;
        }
        case Kind::SpellCard:
            spellCard(cr, w, h);
            break;
        case Kind::Panel:
            hexPanel(cr, w, h);
            break;
        case Kind::Hex:
            hexCell(cr, key, w, h);
            break;
        case Kind::AchFrame:
            achFrame(cr, w, h);
            break;
        case Kind::AchPicture:
            achPicture(cr, arg, w, h);
            break;
        case Kind::PageDot: {
            Shape s = circle(w / 2, h / 2, w / 2 - 2);
            paintBody(cr, s, arg ? rgb(255, 214, 90) : rgb(110, 90, 70), 1.5);
            break;
        }
        case Kind::Logo:
            logo(cr, w, h);
            break;
        default:
            break;
    }
}

}  // namespace ch::art
