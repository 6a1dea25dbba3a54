/*
 * Places the backdrop, window frame and "back" plaque that campaign screens share, each created in
 * the caller's group and returned for further changes.
 */
#include "game/campaign/ScreenLook.h"

#include <algorithm>

#include "game/shell/Main.h"

namespace ch {

std::shared_ptr<Image> addCoverBackground(Main& m, Group& parent, const std::string& picture) {
    auto bg = m.engine.newImage(picture, &parent);
    bg->name = "background";
    bg->x = m._W / 2;
    bg->y = m._H / 2;
    // A picture without a size counts as 1920 x 1080, which avoids a division by zero. The larger
    // ratio then covers the screen: 1024 x 768 gives max(0.533, 0.711) = 0.711, and the sides hang
    // over.
    const double w = bg->width() > 0 ? bg->width() : 1920, h = bg->height() > 0 ? bg->height() : 1080;
    bg->xScale = bg->yScale = std::max(m._W / w, m._H / h);
    return bg;
}

std::shared_ptr<Image> addCentredWindow(Main& m, Group& parent, const std::string& picture, double scale) {
    auto wnd = m.engine.newImage(picture, &parent);
    wnd->name = "window";
    wnd->x = m._W / 2;
    wnd->y = m._H / 2;
    wnd->xScale = wnd->yScale = scale;
    return wnd;
}

MenuButtonPtr addBackButton(Main& m, Group& parent, double x, double y, std::function<void()> onRelease) {
    MenuButtonSpec s;
    s.act = "back";
    s.x = x;
    s.y = y;
    s.picture = "image/buttons/btnText.png";
    s.labelSize = 20 * m.scaleGraphics;
    s.scale = m.scaleGraphics / 2;
    s.padIcon = "_btnA";
    s.onRelease = std::move(onRelease);
    auto b = newMenuButton(m, s, &parent);
    b->xScale = b->yScale = 0.8;
    return b;
}

}  // namespace ch
