#pragma once
#include <cairo.h>

#include <cstdint>

namespace ch::art {

struct Rgb {
    double r = 0, g = 0, b = 0;
    Rgb lighter(double k) const { return {r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k}; }
    Rgb darker(double k) const { return {r * (1 - k), g * (1 - k), b * (1 - k)}; }
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
};

constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

constexpr double kPi = 3.14159265358979323846;

double clamp01(double v);
double smooth(double e0, double e1, double v);  // smoothstep
double lerp(double a, double b, double t);

// The surface a creature's parts are made of; shaded parts get its grain.
enum class Material { None, Fur, Feathers, Scales, Hide, Bark, Chitin };

// Vector painting in the house style: soft gradient lit from the top left, a darker outline.
// Paths are built in user space; light and outline width are fixed in device space, so a
// rotated or mirrored part is still lit from the same side.
class Painter {
public:
    explicit Painter(cairo_t* cr) : cr_(cr) {}
    cairo_t* cr() const { return cr_; }

    // Fills the current path with shading and outlines it; clears the path.
    void shade(const Rgb& base, double outline = 2.2, double gloss = 0.45);
    // Flat fill with outline (small details such as horns and claws).
    void flat(const Rgb& base, double outline = 2.0);
    // Plain fill, no outline (eye whites, highlights).
    void fill(const Rgb& c, double alpha = 1.0);
    // Stroke of the current path in a colour.
    void stroke(const Rgb& c, double width, double alpha = 1.0);

    void ellipse(double cx, double cy, double rx, double ry, double rot = 0);
    void circle(double cx, double cy, double r) { ellipse(cx, cy, r, r); }
    // A tapered capsule from (x1, y1) to (x2, y2).
    void limb(double x1, double y1, double x2, double y2, double w1, double w2);
    // A soft shadow ellipse on the ground.
    void shadow(double cx, double cy, double rx, double ry, double alpha = 0.32);
    // A soft radial glow.
    void glow(double cx, double cy, double r, const Rgb& c, double alpha);
    // A small gloss highlight.
    void gloss(double cx, double cy, double rx, double ry, double alpha = 0.4, double rot = 0);
    // An eye looking left: white, iris, pupil, sparkle; closed draws a lid line.
    void eye(double cx, double cy, double r, const Rgb& iris, double closed = 0);
    // A four-pointed sparkle.
    void sparkle(double cx, double cy, double r, const Rgb& c, double alpha);

    // The grain every following shade() lays into its part; each frame draws its grained parts
    // in the same order, so a part's grain keeps its place on the part from frame to frame.
    void setMaterial(Material m) {
        material_ = m;
        part_ = 0;
    }
    // Changes the grain for the parts that follow (a treant's leaves are no bark).
    void useMaterial(Material m) { material_ = m; }

private:
    void grain(const Rgb& base, double x0, double y0, double w, double h);
    cairo_t* cr_;
    Material material_ = Material::None;
    unsigned part_ = 0;
};

}  // namespace ch::art
