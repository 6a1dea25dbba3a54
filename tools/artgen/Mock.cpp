// Review mock-ups: a few screens put together from the generated pictures at 1280 x 720 the way
// the scenes lay them out, so the look can be judged in place, not only picture by picture.
#include "tools/artgen/Mock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/artgen/Paint.h"
#include "tools/artgen/Painters.h"

namespace ch::art {
namespace {

// Doubles on purpose of the arithmetic below: W / 1920 or SG / 3 would be cut to a whole number
// with ints.
constexpr double W = 1280, H = 720, SG = 2;  // at 1280 x 720 scaleGraphics is 2
// 0.9375, the scale for windows laid out on a screen 768 high. Offsets inside such a window are
// multiplied by it as well, so they keep their place on the picture.
constexpr double MIN_SCALE = 720.0 / 768;

// Borrows the cairo context and the pictures; both have to outlive it, as they do within drawMock.
struct Canvas {
    cairo_t* cr;
    const Pictures& pics;
    // Draws a picture centred on (x, y) at scale (sx, sy); a negative sx mirrors it.
    void put(const std::string& name, double x, double y, double sx, double sy = 0, double alpha = 1) const {
        auto it = pics.find(name);
        // A name without a picture is skipped silently, so a screen can still be drawn from an
        // incomplete set.
        if (it == pics.end()) return;
        // 0 stands for "not given". The absolute value keeps a mirrored picture upright: sx -0.45
        // gives sy 0.45.
        if (sy == 0) sy = std::fabs(sx);
        cairo_surface_t* s = it->second.get();
        double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, sx, sy);
        // Half the size back from the origin puts the picture's middle on (x, y), and scaling and
        // mirroring turn about that middle.
        cairo_set_source_surface(cr, s, -w / 2, -h / 2);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    void label(const std::string& text, double x, double y, double size, Rgb c) const {
        outlinedText(cr, text, x, y, size, c, rgb(30, 16, 8), "C059", true);
    }
};

// A modal window's dimming over the screen behind it.
void dim(Canvas& c, double alpha) {
    // Covers everything drawn so far, so it belongs after the screen behind and before the window.
    cairo_set_source_rgba(c.cr, 0, 0, 0, alpha);
    cairo_paint(c.cr);
}

// A text plaque with its label.
void plaque(Canvas& c, const char* text, double x, double y, double scale, double size, Rgb colour) {
    // The scale applies to the plaque alone. The text size is in final pixels, so callers scale it
    // themselves.
    c.put("image/buttons/btnText.png", x, y, scale);
    c.label(text, x, y, size, colour);
}

// Obstacle and border frames by background, as the battle picks them.
constexpr int kFrames[6][6] = {{1, 2, 3, 31, 32, 33}, {6, 7, 6, 36, 37, 38},    {11, 12, 13, 41, 42, 41},
                               {1, 2, 3, 31, 32, 33}, {11, 12, 13, 31, 32, 33}, {16, 17, 12, 46, 47, 48}};

// A battle on background bg (1 to 6) with its obstacles and border pictures, the stacks and the HUD.
void battle(Canvas& c, int bg = 2) {
    // bg counts from 1 and has to stay within 1 to 6. Columns 0 to 2 are obstacles, 3 to 5 border
    // pictures: background 2 has 6, 7, 6 and 36, 37, 38.
    const int* frames = kFrames[bg - 1];
    // The larger ratio makes the picture cover the screen both ways. Both are 2/3 here, so a 1920
    // x 1080 background fits exactly.
    double k = std::max(W / 1920, H / 1080);
    c.put("image/gui/level_" + std::to_string(bg) + ".jpg", W / 2, 1080 * k / 2, k);
    // The field: cells 72 apart, rows 35 apart, even rows shifted by 36, scaled to fit.
    double sc = 1.2, fieldW = 12 * 72 * sc, ox = (W - fieldW) / 2, oy = (H - 10 * 35 * sc) / 2 + 44 * sc;
    // With sc 1.2 the field's origin is (121.6, 202.8). Cell (1, 1) is centred at 121.6 + 86.4 =
    // 208 and 202.8 + 42 = 244.8; cell (1, 2) lies 43.2 further right because its row is even.
    for (int y = 1; y <= 9; ++y)
        for (int x = 1; x <= 11; ++x) {
            double px = ox + (72 * x + (y % 2 == 0 ? 36 : 0)) * sc, py = oy + 35 * y * sc;
            std::string cell = (x <= 3 && y % 2) ? "MOVE" : (x == 2 && y == 5) ? "CUR" : "EMPTY";
            if (x == 9 && y == 5) cell = "TARGET";
            c.put("image/units/HEX_" + cell + ".png", px, py, sc);
        }
    // Repeats the formula of the grid loop for single cells. The two have to change together, or
    // obstacles and stacks slip off their cells.
    auto at = [&](int x, int y) {
        return std::pair{ox + (72 * x + (y % 2 == 0 ? 36 : 0)) * sc, oy + 35 * y * sc};
    };
    // Border pictures above and below the field, then the obstacles on their cells.
    for (int i = 0; i < 8; ++i) {
        // Cycles through the three border columns: i = 0 to 7 takes columns 3, 4, 5, 3, 4, 5, 3,
        // 4.
        const std::string f = "decor_" + std::to_string(frames[3 + i % 3]);
        // The row above steps by 118 and the row below by 110 from another start, so equal
        // pictures don't stand exactly over each other.
        c.put(f, ox + (60 + i * 118) * sc, oy - 4 * sc, sc);
        c.put(f, ox + (100 + i * 110) * sc, oy + 10 * 35 * sc + 6 * sc, sc);
    }
    int n = 0;
    // The first entry fixes the element type as a pair of ints; the bare braces after it are
    // converted to that.
    for (auto [x, y] : {std::pair{6, 3}, {5, 6}, {7, 8}}) {
        auto [px, py] = at(x, y);
        // put() centres a picture, so it is raised by 11 * 1.2 + 20 = 33.2 pixels to stand on the
        // cell instead of being halved by it.
        c.put("decor_" + std::to_string(frames[n++ % 3]), px, py - 11 * sc - 20, sc);
    }
    const char* ally[] = {"d_r1_1", "d_r1_2", "d_r1_4"};
    const char* enemy[] = {"d_r2_1", "d_r2_5", "d_r2_3"};
    for (int i = 0; i < 3; ++i) {
        // Rows 1, 5 and 9, in column 1 for one side and column 11 for the other.
        auto [ax, ay] = at(1, 1 + i * 4);
        // The negative sx mirrors this side, so the two armies are drawn in opposite directions.
        // Their count plates are offset by 20 pixels toward the middle of the field.
        c.put(ally[i], ax, ay - 30, -0.45, 0.45);
        c.put("image/gui/icoCount.png", ax + 20, ay + 8, 0.8);
        auto [ex, ey] = at(11, 1 + i * 4);
        c.put(enemy[i], ex, ey - 30, 0.45);
        c.put("image/gui/icoCount.png", ex - 20, ey + 8, 0.8);
    }
    // HUD at scaleGraphics / 2.
    double hs = SG / 2;
    // Half of 262 x 144 plus a margin of 5 gives the centre (136, 77), as put() takes centres and
    // not corners.
    c.put("icoHeroChar", 262 * hs / 2 + 5, 144 * hs / 2 + 5, hs);
    c.put("icoHeroWar", 70, 72, hs * 0.9);
    // The centre is 195 from the left and 51 from the bottom; the next line mirrors it to 195 from
    // the right edge.
    c.put("icoDescBattle", 370 * hs / 2 + 5 * SG, H - 82 * hs / 2 - 5 * SG, hs);
    c.put("icoDescBattle", W - 370 * hs / 2 - 5 * SG, H - 82 * hs / 2 - 5 * SG, hs);
    c.put("icoBtnBattle", W / 2, H - 110 * hs / 2, hs);
    c.put("image/buttons/btnDefense.png", W / 2, H - 33 * SG, hs);
    c.put("image/buttons/btnEncyclop.png", W / 2 - 36.5 * SG, H - 24.5 * SG, hs);
    c.put("image/buttons/btnMagic.png", W / 2 + 36.5 * SG, H - 24.5 * SG, hs);
    c.put("image/buttons/btnOptions.png", W - 50, 50, hs);
    c.put("image/buttons/btnUp.png", 380, H - 41 - 16, hs);
    c.put("image/buttons/btnDown.png", 380, H - 41 + 12, hs);
    double sx = 40, sy = H - 60;
    const char* icons[] = {
        "image/gui/icoSpeed.png", "icoAtk", "image/gui/icoArrow.png", "icoDef", "icoHealth", "icoDamage"};
    // Fills column by column: i / 2 is the column, 80 apart, and i % 2 the row, 26 apart, so i = 3
    // lands on (120, 686). Names that begin with "im" are the ones under image/ and are drawn at
    // 2/3, the others at 0.7.
    for (int i = 0; i < 6; ++i)
        c.put(icons[i], sx + (i / 2) * 80, sy + (i % 2) * 26,
              icons[i][0] == 'i' && icons[i][1] == 'm' ? SG / 3 : 0.7);
}

void options(Canvas& c) {
    battle(c);
    dim(c, 0.5);
    // Everything on the window is placed from its centre in units of s, so a change of scale keeps
    // the layout together.
    double s = MIN_SCALE, cx = W / 2, cy = H / 2;
    c.put("image/windows/wndOptions.png", cx, cy, s);
    c.label("Pause", cx, cy - 250 * s, 44 * s, rgb(192, 123, 46));
    const char* texts[] = {"Resume", "Quit", "Restart"};
    for (int i = 0; i < 3; ++i) {
        // The three plaques sit at -150, -50 and +50 units from the centre.
        plaque(c, texts[i], cx, cy - 150 * s + i * 100 * s, s, 28 * s, rgb(192, 123, 46));
    }
    const char* sw[] = {"Grid", "Sound", "Music"};
    for (int i = 0; i < 3; ++i) {
        double y = cy + 150 * s + i * 50 * s;
        c.label(sw[i], cx - 150 * s, y, 24 * s, rgb(255, 255, 255));
        // The middle row takes the other picture of each pair, so both looks of both boxes can be
        // seen on one screen.
        c.put(i == 1 ? "image/buttons/btnBoxOk.png" : "image/buttons/btnBoxOkS.png", cx + 40 * s, y, s * 0.8);
        c.put(i == 1 ? "image/buttons/btnBoxCancelS.png" : "image/buttons/btnBoxCancel.png", cx + 110 * s, y,
              s * 0.8);
    }
    c.put("image/gui/logoGame.png", cx + 190 * s, cy - 250 * s, 0.2 * s);
}

void menu(Canvas& c) {
    // The width decides: 1280 / 1024 = 1.25 against 0.9375. A picture 768 high becomes 960, and
    // since it is centred at 480 its top stays at the screen's top and the lowest 240 pixels fall
    // off.
    double k = std::max(W / 1024, H / 768);
    c.put("image/gui/bgMenu.jpg", W / 2, 768 * k / 2, k);
    c.put("image/gui/logoGame.png", W / 2, 120, 0.8);
    const char* texts[] = {"Start", "Hot seat", "Multiplayer"};
    for (int i = 0; i < 3; ++i) {
        // The first button is drawn at full size with larger text, the two after it at 0.8.
        c.put("image/buttons/btnText.png", W / 2, 330 + i * 90, i ? 0.8 : 1);
        c.label(texts[i], W / 2, 330 + i * 90, i ? 26 : 32, rgb(192, 123, 46));
    }
    const char* langs[] = {"En", "De", "ZhTw", "Kr", "Nl", "Ru", "Es", "Pt", "Ua"};
    // Three by three, using whole-number division for the row: i = 5 is column 2, row 1, at (1190,
    // 590).
    for (int i = 0; i < 9; ++i) {
        double x = W - 250 + (i % 3) * 80, y = H - 190 + (i / 3) * 60;
        std::string base = std::string("image/buttons/btnLang") + langs[i];
        c.put(base + ".png", x, y, 1);
        // Laid over the plain picture just drawn at the same spot, for the first language alone.
        if (i == 0) c.put(base + "O.png", x, y, 1);
    }
    const char* round[] = {"btnMusic", "btnSound", "btnCredits", "btnFace", "btnTwitter", "btnCancel"};
    for (int i = 0; i < 6; ++i)
        c.put(std::string("image/buttons/") + round[i] + ".png", 60 + i * 90, H - 60, 1);
    // Shares its place with the second button of the row (60 + 90 = 150), so it has to be drawn
    // after the loop to lie on top.
    c.put("image/buttons/btnClose.png", 150, H - 60, 1);
}

void map(Canvas& c) {
    double k = std::max(W / 1920, H / 1080);
    c.put("image/gui/bgScreen.jpg", W / 2, 1080 * k / 2, k);
    // The smaller ratio makes the window fit whole. The factor 1.1 leaves a margin around 1374 x
    // 984, and the height decides: 720 / 1082.4 is about 0.665.
    double s = std::min(W / (1374 * 1.1), H / (984 * 1.1));
    c.put("image/windows/wndMap.png", W / 2, H / 2, s);
    c.put("image/windows/mapOld.png", W / 2, H / 2 + 70 * s, s);
    // Offsets from the middle of the map picture, which itself sits 70 * s below the screen's
    // centre. They are stretched by s * 1.4, about 0.931, so (-300, 40) lands near (360.6, 443.8).
    const double spots[][2] = {{-300, 40}, {-180, -40}, {-60, 60}, {80, -20}, {200, 90}, {330, 0}};
    for (int i = 0; i < 6; ++i) {
        double x = W / 2 + spots[i][0] * s * 1.4, y = H / 2 + 70 * s + spots[i][1] * s * 1.4;
        c.put("image/buttons/btnMap.png", x, y, 0.65);
        // The flags run 1, 2, 3, 4, 4, 5. Each is drawn after its button and 4 pixels higher.
        c.put("flag_" + std::to_string(i < 3 ? i + 1 : i == 5 ? 5 : 4), x, y - 4, 0.65);
    }
    c.put("guiMoney", 150, 40, 0.6);
    c.put("guiLevel", W - 150, 40, 0.6);
    c.put("flag_3", W / 2 - 40, 40, 0.6);
    c.label("12/120", W / 2 + 10, 40, 20, rgb(255, 255, 255));
}

void mapDesktop(Canvas& c) {
    double k = std::max(W / 1920, H / 1080);
    c.put("image/gui/bgScreen.jpg", W / 2, 1080 * k / 2, k);
    double s = std::min(W / (1374 * 1.1), H / (984 * 1.1));
    c.put("image/windows/wndMap.png", W / 2, H / 2, s);
    // The map counts as 1800 x 1000 at scale 0.466, which makes 838.8 x 466. (mx, my) is its top
    // left corner, (220.6, 174), and the 47 moves it down inside the window.
    const double mw = 1800 * 0.466, mh = 1000 * 0.466, mx = W / 2 - mw / 2, my = H / 2 - mh / 2 + 47;
    c.put("image/windows/mapNew.png", W / 2, my + mh / 2, 0.466);
    // Measured in the unscaled map's own pixels from its top left corner, unlike the offsets from
    // the centre used in map().
    const double feet[][2] = {{97, 197},  {290, 328},  {660, 360},  {853, 240},  {1044, 405},
                              {937, 589}, {1153, 733}, {1357, 557}, {1560, 709}, {1670, 939}};
    // The first point (97, 197) becomes about (265.8, 265.8) on screen, and the flag's centre goes
    // 18 pixels above it. Eight flags use picture 1, the ninth 2 and the last 6.
    for (int i = 0; i < 10; ++i)
        c.put("flag_" + std::to_string(i < 8    ? 1
                                       : i == 8 ? 2
                                                : 6),
              mx + feet[i][0] * 0.466, my + feet[i][1] * 0.466 - 18, 1.1);
    c.put("guiMoney", 150, 40, 0.6);
    c.put("guiLevel", W - 150, 40, 0.6);
}

void book(Canvas& c) {
    battle(c);
    dim(c, 0.5);
    double s = MIN_SCALE, cx = W / 2, cy = H / 2;
    c.put("image/windows/wndMagic.png", cx, cy, s);
    c.label("Spell book", cx, cy - 250 * s, 40 * s, rgb(93, 201, 236));
    const char* tabs[] = {"image/buttons/btnMBuff.png", "image/buttons/btnMAttackS.png",
                          "image/buttons/btnMCurseD.png"};
    for (int i = 0; i < 3; ++i) c.put(tabs[i], cx + 300 * s + i * 52 * s, cy - 270 * s, s);
    const char* spells[] = {"bolt", "fireball", "wave_of_death", "plague", "blindness", "resurrection"};
    for (int n = 0; n < 6; ++n) {
        // The columns come out at -200 and +190 units from the centre, the rows at -100, 0 and
        // 100. For n = 3 that is x = 640 + 190 * 0.9375 = 818.1 and y = 360.
        double x = cx + ((n % 2) * (360 + 30) - 400 + 180 + 20) * s, y = cy + (-100 + 100 * (n / 2)) * s;
        c.put("image/buttons/btnSpell.png", x, y, s);
        // 180 units back from the middle and 46 in again sets the icon near the button's left end.
        // At 0.7 opacity the button shows through it.
        c.put(spells[n], x - 180 * s + 46 * s, y, s, s, 0.7);
        outlinedText(c.cr, spells[n], x + 20 * s, y - 22 * s, 18 * s, rgb(255, 255, 204), rgb(32, 21, 0),
                     "C059", true);
        // Frames the first spell alone, and comes last so that neither button nor icon covers it.
        if (n == 0) c.put("borderSpell", x, y, s);
    }
    c.put("image/buttons/btnText.png", cx, cy + 250 * s, 0.8 * s);
    c.label("Back", cx, cy + 250 * s, 40 * s * 0.8, rgb(192, 123, 46));
}

void result(Canvas& c) {
    battle(c);
    dim(c, 0.5);
    double s = MIN_SCALE, cx = W / 2, cy = H / 2;
    c.put("image/windows/wndResult.png", cx, cy, s);
    c.put("icoWin", cx, cy - 170 * s, s);
    c.label("Victory!", cx, cy - 105 * s, 44 * s, rgb(255, 236, 160));
    c.put("guiLevel", cx - 250 * s, cy + 10 * s, s * 0.8);
    c.put("guiMoney", cx + 250 * s, cy + 10 * s, s * 0.8);
    c.put("expBar", cx, cy + 90 * s, s * 0.9);
    cairo_save(c.cr);
    // Shows 60 percent of the bar. The strip starts at about 319.4, the bar's left end, and is 759
    // * 0.84375 * 0.6 = 384.2 wide. It spans the whole screen height because the cut is only meant
    // to work sideways.
    cairo_rectangle(c.cr, cx - 380 * s * 0.9, 0, 759 * s * 0.9 * 0.6, H);
    cairo_clip(c.cr);
    // Drawn at the full size and place of the frame below it, so the clip cuts the bar off instead
    // of squeezing it.
    c.put("expBar_bar", cx, cy + 90 * s, s * 0.9);
    cairo_restore(c.cr);
    // Sits on the clip's right edge, about 703.6, and has to follow the restore or half of it
    // would be cut away. The 0.6 here and in the clip have to match.
    c.put("expBar_point", cx - 380 * s * 0.9 + 759 * s * 0.9 * 0.6, cy + 90 * s, s * 0.9);
    // Starts at the left and steps inward by 70 units, mirrored; the next loop does the same from
    // the right without mirroring.
    for (int i = 0; i < 3; ++i)
        c.put(std::string("h_r1_") + std::to_string(i + 1), cx - 330 * s + i * 70 * s, cy + 160 * s, -s, s);
    for (int i = 0; i < 3; ++i)
        c.put(std::string("h_r2_") + std::to_string(i + 1), cx + 330 * s - i * 70 * s, cy + 160 * s, s);
    c.put("image/buttons/btnReset.png", cx - 160 * s, cy + 250 * s, s);
    c.put("image/buttons/btnOk.png", cx + 160 * s, cy + 250 * s, s);
    c.label("Repeat", cx - 140 * s, cy + 250 * s, 30 * s, rgb(192, 123, 46));
    c.label("Next", cx + 180 * s, cy + 250 * s, 30 * s, rgb(192, 123, 46));
}

void screenBack(Canvas& c) {
    double k = std::max(W / 1920, H / 1080);
    c.put("image/gui/bgScreen.jpg", W / 2, 1080 * k / 2, k);
}

void heroes(Canvas& c) {
    screenBack(c);
    // Fits a layout of 1024 x 768 into the screen. The height decides, which gives 0.9375, the
    // same as MIN_SCALE.
    double s = std::min(W / 1024, H / 768), cx = W / 2, cy = H / 2;
    c.put("image/windows/wndHeroes.png", cx, cy, s);
    c.label("Choose your hero", cx, cy - 290 * s, 36 * s, rgb(192, 123, 46));
    const char* names[] = {"Warrior", "Magician", "Overlord"};
    for (int i = 0; i < 3; ++i) {
        // i - 1 runs -1, 0, 1, so the middle hero stands on the screen's centre line and the
        // others 262.5 pixels to each side.
        double x = cx + (i - 1) * 280 * s;
        c.label(names[i], x, cy - 215 * s, 24 * s, rgb(255, 255, 255));
        c.put("image/gui/avaHero_" + std::to_string(i + 1) + ".png", x, cy - 60 * s, s);
        c.put("image/buttons/btnText.png", x, cy + 120 * s, s * 0.8);
        c.label("Pick", x, cy + 120 * s, 24 * s, rgb(192, 123, 46));
    }
    c.put("image/buttons/btnText.png", cx, cy + 280 * s, s * 0.8);
    c.label("Back", cx, cy + 280 * s, 24 * s, rgb(192, 123, 46));
}

void achievements(Canvas& c) {
    screenBack(c);
    double s = std::min(W / 1024, H / 768), cx = W / 2, cy = H / 2;
    c.put("image/windows/wndAchievments.png", cx, cy, s);
    c.label("Achievements", cx, cy - 280 * s, 34 * s, rgb(227, 196, 31));
    // Counts the whole rows of 90 units that fit once 300 are set aside: 438.75 / 84.375 = 5.2, so
    // 5 rows.
    int rows = int((H - 300 * s) / (90 * s));
    // Two to a row makes 10 entries here. The limit of 14 would only matter with more than 7 rows.
    for (int i = 0; i < 2 * rows && i < 14; ++i) {
        double x = cx + ((i % 2) ? 190 : -190) * s, y = cy - 150 * s + (i / 2) * 90 * s;
        // The first five entries are drawn at full strength and get a caption; the rest are faded,
        // their pictures more than their plates.
        c.put("achievement/image/achievmentO.png", x, y, s, s, i < 5 ? 1 : 0.8);
        char num[8];
        // The file names carry two digits, so entry 1 has to become "01".
        std::snprintf(num, sizeof num, "%02d", i + 1);
        c.put(std::string("achievement/image/achievement_") + num + ".png", x - 117 * s, y, 0.6 * s, 0.6 * s,
              i < 5 ? 1 : 0.5);
        if (i < 5)
            outlinedText(c.cr, "Achievement", x + 10 * s, y - 20 * s, 18 * s, rgb(255, 255, 204),
                         rgb(30, 16, 8), "DejaVu Sans", true);
    }
    for (int p = 1; p <= 2; ++p)
        c.put(p == 1 ? "achievement/image/page.png" : "achievement/image/page_l.png",
              W / 2 - 40 * s + 20 * s * p, H - 110 * s, s);
    c.put("image/buttons/btnText.png", cx, cy + 330 * s, s * 0.8);
    c.label("Back", cx, cy + 330 * s, 24 * s, rgb(192, 123, 46));
}

void shop(Canvas& c) {
    screenBack(c);
    double s = std::min(W / 1024, H / 768), cx = W / 2, cy = H / 2;
    c.put("image/windows/wndShop.png", cx, cy, s);
    c.put("image/gui/bgDescShop.png", cx - 300 * s, cy + 10 * s, s);
    c.put("d_r1_1", cx - 300 * s, cy - 120 * s, s, s, 0.5);
    c.put("image/gui/icoAmount.png", cx - 300 * s, cy + 150 * s, s * 0.7);
    c.put("image/gui/icoAmount.png", cx - 380 * s, cy + 150 * s, s * 0.3);
    c.put("image/gui/icoAmount.png", cx - 220 * s, cy + 150 * s, s * 0.3);
    for (int i = 0; i < 6; ++i) {
        // 400.0 keeps the division from being cut to 66: the six tabs are 66.7 units apart,
        // starting 85 above the centre. The first is also pushed 26 units to the right to stand
        // out from the column.
        double y = cy - 250 * s + 165 * s + i * (400.0 / 6) * s;
        c.put("image/buttons/btnInset.png", cx - 60 * s + (i == 0 ? 26 * s : 0), y, s * 0.6);
        c.put("h_r1_" + std::to_string(i + 1), cx - 60 * s + (i == 0 ? 26 * s : 0), y, s * 0.9, s * 0.9, 0.7);
    }
    // The rows are unevenly spaced, so their offsets are listed instead of computed.
    const double rows[] = {-120, -40, 35, 115, 190};
    for (int i = 0; i < 5; ++i) {
        c.put("image/gui/icoAmount.png", cx + 100 * s, cy + rows[i] * s, 0.7 * s);
        // The left column has units in its first three rows and bare plates below; the right
        // column is filled in all five.
        if (i < 3) c.put("h_r1_" + std::to_string(i + 1), cx + 100 * s, cy + rows[i] * s, -s * 0.9, s * 0.9);
        c.put("h_r2_" + std::to_string(i + 1), cx + 300 * s, cy + rows[i] * s, s * 0.8);
        c.put("image/gui/icoCount.png", cx + 345 * s, cy + rows[i] * s, s * 0.9);
    }
    c.put("guiMoney", cx - 380 * s, cy - 320 * s, s * 0.7);
    c.put("guiLevel", cx + 380 * s, cy - 320 * s, s * 0.7);
    c.label("Shop", cx, cy - 320 * s, 40 * s, rgb(192, 123, 46));
    const char* b[] = {"Back", "Buy", "Battle", "Hero"};
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres four buttons: they stand at -345, -115, 115 and 345 units.
        c.put("image/buttons/btnText.png", cx + (i - 1.5) * 230 * s, cy + 300 * s, s * 0.7);
        c.label(b[i], cx + (i - 1.5) * 230 * s, cy + 300 * s, 22 * s,
                i == 2 ? rgb(173, 167, 34) : rgb(192, 123, 46));
    }
}

void missionBrief(Canvas& c) {
    // Draws the complete map screen first, so the window lies over it just as it would over a live
    // one.
    map(c);
    dim(c, 0.45);
    double s = MIN_SCALE, cx = W / 2, cy = H / 2;
    c.put("image/windows/wndMission.png", cx, cy, s);
    c.label("Crow Hill", cx, cy - 240 * s, 34 * s, rgb(255, 230, 150));
    c.put("image/gui/icoImgMap_3.png", cx - 180 * s, cy - 50 * s, s);
    plaque(c, "Back", cx + 80 * s, cy + 220 * s, s * 0.7, 30 * s, rgb(192, 123, 46));
    plaque(c, "Battle", cx + 300 * s, cy + 220 * s, s * 0.7, 30 * s, rgb(173, 167, 34));
}

void ending(Canvas& c) {
    screenBack(c);
    double s = MIN_SCALE, cx = W / 2, cy = H / 2;
    c.put("image/windows/wndEnd.png", cx, cy, s);
    c.label("Victory!", cx, cy - 220 * s, 40 * s, rgb(232, 150, 60));
    for (int i = 0; i < 3; ++i)
        c.put("image/gui/avaHero_" + std::to_string(i + 1) + ".png", cx + (i - 1) * 250 * s, cy + 30 * s, s * 0.9);
    plaque(c, "Back", cx, cy + 260 * s, s * 0.8, 30 * s, rgb(192, 123, 46));
}

// Every battlefield with the obstacles and border pictures the battle strews on it, side by side,
// to judge each as one landscape.
void fields(Canvas& c) {
    // Six tiles, three across and two down, each about 426.7 x 360.
    const double tw = W / 3, th = H / 2;
    for (int i = 0; i < 6; ++i) {
        double x0 = (i % 3) * tw, y0 = (i / 3) * th;
        cairo_save(c.cr);
        // Keeps the enlarged background and the border pictures inside their own tile; without it
        // they would spill over the neighbours.
        cairo_rectangle(c.cr, x0, y0, tw, th);
        cairo_clip(c.cr);
        // Enough to cover the tile and 15 percent more. The height decides: 360 / 1080 * 1.15 is
        // about 0.383, which makes a 1920 x 1080 picture 736 x 414.
        double k = std::max(tw / 1920, th / 1080) * 1.15;
        c.put("image/gui/level_" + std::to_string(i + 1) + ".jpg", x0 + tw / 2, y0 + th / 2, k);
        double sc = 0.55;
        // The same cell spacing as in battle(), with even rows shifted by 36, but at a scale of
        // 0.55 and with fewer cells.
        for (int y = 1; y <= 6; ++y)
            for (int x = 1; x <= 7; ++x)
                c.put("image/units/HEX_EMPTY.png", x0 + 50 + (72 * x + (y % 2 ? 0 : 36)) * sc,
                      y0 + 70 + 35 * y * sc, sc);
        for (int k2 = 0; k2 < 3; ++k2)
            c.put("decor_" + std::to_string(kFrames[i][k2]), x0 + tw * (0.3 + 0.2 * k2), y0 + th * (0.45 + 0.1 * (k2 % 2)), 0.9);
        // Goes through the three border columns twice, along the top and the bottom of the tile,
        // with slightly different steps.
        for (int k2 = 0; k2 < 6; ++k2) {
            int f = kFrames[i][3 + k2 % 3];
            c.put("decor_" + std::to_string(f), x0 + tw * (0.08 + 0.17 * k2), y0 + th * 0.2, 0.8);
            c.put("decor_" + std::to_string(f), x0 + tw * (0.12 + 0.16 * k2), y0 + th * 0.9, 0.8);
        }
        cairo_restore(c.cr);
        // Placed after the restore, so the tile's clip doesn't cut the text, and after the
        // pictures, so they don't hide it.
        c.label("background " + std::to_string(i + 1), x0 + tw / 2, y0 + 16, 16, rgb(255, 240, 200));
    }
}

}  // namespace

void drawMock(cairo_t* cr, const std::string& which, const Pictures& pics) {
    Canvas c{cr, pics};
    // A black ground first, so that spots which no picture covers have a defined colour.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // "battle" alone uses background 2. "battle_1" to "battle_6" pick one by the digit, and the
    // test of length and digit keeps the index into kFrames in range. Any other unknown name,
    // "battle_7" included, ends at the map like "map" itself.
    if (which == "battle")
        battle(c);
    else if (which.size() == 8 && which.rfind("battle_", 0) == 0 && which[7] >= '1' && which[7] <= '6')
        battle(c, which[7] - '0');
    else if (which == "map_desktop")
        mapDesktop(c);
    else if (which == "options")
        options(c);
    else if (which == "menu")
        menu(c);
    else if (which == "book")
        book(c);
    else if (which == "result")
        result(c);
    else if (which == "heroes")
        heroes(c);
    else if (which == "achievements")
        achievements(c);
    else if (which == "shop")
        shop(c);
    else if (which == "mission")
        missionBrief(c);
    else if (which == "end")
        ending(c);
    else if (which == "fields")
        fields(c);
    else
        map(c);
}

}  // namespace ch::art
