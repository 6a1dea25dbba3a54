#pragma once
#include <algorithm>

namespace ch::art {

// The wooden frame that the window painter draws around a w x h window picture, in the picture's
// pixels: its width, and where the panel inside it begins on each side (the shadow margin, the
// frame and its brass trim). Layout checks read the same figures, so a text laid on the frame is
// caught.
inline double windowFrameWidth(double w, double h) { return std::clamp(std::min(w, h) * 0.055, 14.0, 44.0); }

struct PanelInsets {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where the wood itself begins (inside the drop shadow's margin), and the size of the brass
// corner pieces.
inline PanelInsets windowEdgeInsets(double w, double h);
inline double windowCornerSize(double w, double h) { return windowFrameWidth(w, h) * 2.1; }

inline PanelInsets windowPanelInsets(double w, double h) {
    const double fw = windowFrameWidth(w, h);
    const double m = fw * 0.35;  // the shadow's margin
    const double x = m * 0.6, y = m * 0.5;
    const double trim = 1;  // the brass trim reaches this far onto the panel
    return {x + fw + trim, y + fw + trim, 2 * m - x + fw + trim, 2 * m - y + fw + trim};
}

inline PanelInsets windowEdgeInsets(double w, double h) {
    const double fw = windowFrameWidth(w, h);
    const double m = fw * 0.35;
    const double x = m * 0.6, y = m * 0.5;
    return {x, y, 2 * m - x, 2 * m - y};
}

}  // namespace ch::art
