#pragma once
#include <cmath>

#include "tools/unitgen/Creature.h"
#include "tools/unitgen/Paint.h"

namespace ch::art {

// Foot of a walking leg: moves back along the ground in stance, lifted forward in swing.
struct Foot {
    double x, y;
};
inline Foot stepFoot(double hipX, double phase, double stride, double reach = 9, double lift = 6) {
    return {hipX + reach * stride * std::cos(phase), -lift * stride * std::max(0.0, std::sin(phase))};
}

// A two-part leg from hip to foot with the knee pushed sideways by bend.
inline void leg(Painter& p, double hx, double hy, double fx, double fy, double bend, double w1,
                double w2, const Rgb& c) {
    double mx = (hx + fx) / 2 + bend, my = (hy + fy) / 2;
    p.limb(hx, hy, mx, my, w1, (w1 + w2) / 2);
    p.shade(c, 2.0, 0.3);
    p.limb(mx, my, fx, fy, (w1 + w2) / 2, w2);
    p.shade(c, 2.0, 0.3);
}

// A closed blob through points around a centre with bulging lobes (manes, leaves, clouds).
inline void lobes(Painter& p, double cx, double cy, double r, double bump, int n, double phase = 0,
                  double squashY = 1) {
    cairo_t* cr = p.cr();
    cairo_new_sub_path(cr);
    double step = 2 * kPi / n;
    for (int k = 0; k <= n; ++k) {
        double a0 = phase + step * k;
        double x0 = cx + std::cos(a0) * r, y0 = cy + std::sin(a0) * r * squashY;
        if (k == 0) {
            cairo_move_to(cr, x0, y0);
            continue;
        }
        // Two control points pushed out make each lobe a round scallop.
        double ap = a0 - step, rr = r + bump * 1.7;
        double c1 = ap + step * 0.15, c2 = a0 - step * 0.15;
        cairo_curve_to(cr, cx + std::cos(c1) * rr, cy + std::sin(c1) * rr * squashY,
                       cx + std::cos(c2) * rr, cy + std::sin(c2) * rr * squashY, x0, y0);
    }
    cairo_close_path(cr);
}

// Blink once in the idle loop.
inline double blink(const Pose& q) {
    if (q.closed > 0) return 1;
    return (q.anim == Anim::Stay && q.t >= 0.78 && q.t < 0.83) ? 1 : 0;
}

}  // namespace ch::art
