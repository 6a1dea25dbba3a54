#pragma once
// Drawing helpers shared by every painter: one house style (top-left light, darker outline,
// soft drop shadow) so the pictures read as one game.
#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace ch::art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
Rgb shade(Rgb c, double f);       // f < 1 darkens, f > 1 lightens toward white
Rgb mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b

// A path builder: appends a closed shape to the current cairo path.
using Shape = std::function<void(cairo_t*)>;

void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);

// Shapes.
Shape roundRect(double x, double y, double w, double h, double r);
Shape ellipse(double cx, double cy, double rx, double ry);
Shape circle(double cx, double cy, double r);
Shape polygon(std::initializer_list<double> xy);
Shape star(double cx, double cy, double rOut, double rIn, int points, double turn = 0);
Shape hexagon(double cx, double cy, double halfW, double slant, double body);

// Soft shadow under a shape, offset down-right, built from stacked translucent copies.
void dropShadow(cairo_t* cr, const Shape& s, double dx, double dy, double spread, double alpha = 0.35);
// Fill with a top-left to bottom-right gradient from light to dark, then outline.
void paintBody(cairo_t* cr, const Shape& s, Rgb base, double outline = 2.5, double light = 1.35,
               double dark = 0.7);
// Fill with a flat colour (optionally translucent), no outline.
void fillFlat(cairo_t* cr, const Shape& s, Rgb c, double alpha = 1.0);
// Vertical gradient fill between two colours over [y0, y1].
void fillVertical(cairo_t* cr, const Shape& s, Rgb top, Rgb bottom, double y0, double y1, double alpha = 1.0);
void fillRadial(cairo_t* cr, const Shape& s, double cx, double cy, double r, Rgb inner, Rgb outer,
                double aIn = 1.0, double aOut = 1.0);
void strokeShape(cairo_t* cr, const Shape& s, Rgb c, double width, double alpha = 1.0);
// A shine on the upper-left part of a shape: white, fading.
void gloss(cairo_t* cr, const Shape& s, double x0, double y0, double x1, double y1, double alpha = 0.45);
void line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double w, double alpha = 1.0);
void curve(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
           double y3, Rgb c, double w, double alpha = 1.0);

// Centred text with a dark outline; the family goes through fontconfig.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                  Rgb outline, const char* family = "Noto Sans CJK SC", bool bold = true,
                  double maxWidth = 0);

// Woodgrain inside a shape: base gradient plus wavy darker streaks (deterministic from seed).
void woodFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, Rgb base, unsigned seed);
// Parchment inside a shape: warm paper with soft blotches and darker edges.
void parchmentFill(cairo_t* cr, const Shape& s, double x, double y, double w, double h, unsigned seed);
// A brass corner piece (a rounded leaf) at (x, y), pointing into the frame by (sx, sy) = +-1.
void brassCorner(cairo_t* cr, double x, double y, double size, int sx, int sy);
void brassRivet(cairo_t* cr, double x, double y, double r);

// A linear gradient from (x0, y0) to (x1, y1) set as the source, for the next paint, fill or
// stroke.
struct Stop {
    double at;
    Rgb c;
    double a = 1.0;
};
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);

// Surface texture in place on the context's image target (or the pushed group) over the user box
// (x, y, w, h): each pixel's colour scaled by 1 +- amount from smooth noise of the given cell size
// plus a little per-pixel speckle. No effect on targets that are not image surfaces.
void surfaceGrain(cairo_t* cr, double x, double y, double w, double h, double cell, double amount,
                  unsigned seed);

// Small deterministic generator for textures (never the game's random source).
class Noise {
  public:
    explicit Noise(unsigned seed) : s_(seed * 2654435761u + 12345u) {}
    double next() {  // [0, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xffffff) / double(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }

  private:
    unsigned s_;
};

}  // namespace ch::art
