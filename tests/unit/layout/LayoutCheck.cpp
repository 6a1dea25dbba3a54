#include "tests/unit/layout/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "game/shell/MenuButton.h"
#include "game/shell/QuarnText.h"
#include "tools/artgen/FrameMetrics.h"

namespace ch::test {

namespace {

// A sliver this thin is how fonts and pictures touch, not an overlap a player sees.
constexpr double kTouch = 1.5;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
    double cx() const { return (x0 + x1) / 2; }
    double cy() const { return (y0 + y1) / 2; }
    bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool inside(const Box& o, double slack = kTouch) const {
        return x0 >= o.x0 - slack && x1 <= o.x1 + slack && y0 >= o.y0 - slack && y1 <= o.y1 + slack;
    }
    bool meets(const Box& o, double slack = kTouch) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack &&
               std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
    Box shrunk(double dx, double dy) const { return {x0 + dx, y0 + dy, x1 - dx, y1 - dy}; }
    Box cut(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Box boxOf(const Bounds& b) {
    return {b.xMin, b.yMin, b.xMax, b.yMax};
}

struct TextItem {
    const Text* text;
    Box box;                   // the line box as the font measures it
    Box ink;                   // the part letters really cover (the line box less its leading)
    double px;                 // the font size on the screen
    const MenuButton* button;  // the button it labels, if any
    int order;
    const DisplayObject* layer;
    bool toast;  // an achievement banner passing over the screen
};
struct ButtonItem {
    const MenuButton* button;
    Box box;  // the picture less its soft shadow and round ends
    int order;
    Box wood;  // what the picture covers of a text under it
};
struct PanelItem {
    std::string source;
    Box outer, inner;
    Box edge;                  // the drawn wood, without its shadow
    std::vector<Box> corners;  // the brass corner pieces
    int order;
    bool framed;  // a window with a wooden frame
    const DisplayObject* layer = nullptr;
    bool card = false;  // a card: its texts stay inside its rim, whoever owns them
    const DisplayObject* owner = nullptr;  // a card's group: the texts in it are the card's
};
struct IconItem {
    const MenuButton* button;
    Box box;
    std::string what;
};
// A mark painted on a picture that the texts on it keep clear of: a card's rule, a plate's emblem.
struct MarkItem {
    Box box;
    std::string what;
    int order;
    const DisplayObject* layer;
};

// Where the wood of a plaque button is painted in its picture (the rest is shadow), as a share
// of the picture: the plaque starts 3 px in and ends 5 px before the far sides.
bool isPlaque(const std::string& src) {
    return src == "image/buttons/btnText.png" || src == "image/buttons/btnDiff.png" ||
           src == "image/buttons/btnOk.png" || src == "image/buttons/btnReset.png" ||
           src == "image/buttons/btnSlot.png";
}
Box plaqueWood(const Box& b, double picW, double picH) {
    const double kx = b.w() / picW, ky = b.h() / picH;
    return {b.x0 + 3 * kx, b.y0 + 3 * ky, b.x1 - 5 * kx, b.y1 - 5 * ky};
}
// The medal painted at the left end of the "ok" and "reset" plaques, in screen units.
std::optional<Box> plaqueMedal(const std::string& src, const Box& b, double picW, double picH) {
    if (src != "image/buttons/btnOk.png" && src != "image/buttons/btnReset.png") return std::nullopt;
    const double kx = b.w() / picW, ky = b.h() / picH, inner = picH - 8;
    const double r = inner * 0.36 + 2, cx = 3 + inner * 0.55, cy = 3 + inner / 2;
    return Box{b.x0 + (cx - r) * kx, b.y0 + (cy - r) * ky, b.x0 + (cx + r) * kx, b.y0 + (cy + r) * ky};
}
// Cards and the rim around the part a text may use, in picture pixels.
double cardRim(const std::string& src) {
    if (src == "image/buttons/btnSpell.png" || src == "image/buttons/btnSpellTall.png") return 11;
    if (src == "achievement/image/achievmentO.png") return 10;  // its inner line reaches 8.6 in
    return -1;
}

// The rule the painter draws under a spell card's title, 37 px down a card picture of 100 (the
// tall card 130, drawn taller for a longer text): the description's first line keeps below it.
std::optional<Box> cardRule(const std::string& src, const Box& b, double picW) {
    if (src != "image/buttons/btnSpell.png" && src != "image/buttons/btnSpellTall.png") return std::nullopt;
    const double picH = src == "image/buttons/btnSpell.png" ? 100 : 130;
    const double kx = b.w() / picW, y = b.y0 + b.h() * 37 / picH;
    return Box{b.x0 + 96 * kx, y - 0.6, b.x1 - 20 * kx, y + 0.6};
}
// The emblem painted at the left end of a counter's plate, in screen units: the level plate's
// shield (0.48 of the picture's height from its left edge, 0.9 of it across) and the money
// plate's coins (out to 0.86 of the height). The counter's text stands right of it.
std::optional<Box> plateEmblem(const std::string& src, const Box& b, double picH) {
    if (picH <= 0) return std::nullopt;
    const double k = b.h() / picH;
    if (src == "guiLevel") {
        const double half = picH * 0.9 * 0.37;
        return Box{b.x0 + (picH * 0.48 - half) * k, b.y0 + 0.1 * b.h(), b.x0 + (picH * 0.48 + half) * k,
                   b.y1 - 0.1 * b.h()};
    }
    if (src == "guiMoney")
        return Box{b.x0 + picH * 0.1 * k, b.y0 + 0.15 * b.h(), b.x0 + picH * 0.86 * k, b.y1 - 0.1 * b.h()};
    return std::nullopt;
}

bool isFramedWindow(const std::string& src) {
    if (src == "windows/image/window.png") return true;
    if (src.rfind("image/windows/", 0) != 0) return false;
    return src != "image/windows/mask.png" && src != "image/windows/mapOld.png" &&
           src != "image/windows/mapNew.png";
}
// Plates a text is written on: it has to stay on them.
bool isPlate(const std::string& src) {
    return src == "itemSaved" || src == "image/gui/bgDescShop.png" || src == "guiMoney" ||
           src == "guiLevel" || src == "image/buttons/btnDiff.png" || src == "image/buttons/btnSpell.png" ||
           src == "image/buttons/btnSpellTall.png";
}

// The achievement banners come and go over whatever screen is up, where the game has always put
// them: their texts have to sit on their own frame, but they are not part of the screen below.
bool inToast(const DisplayObject& o) {
    for (const DisplayObject* a = &o; a; a = a->parent())
        if (a->name == "itemAchievement") return true;
    return false;
}

// The overlay an object belongs to: the scene, the banners above it, the hint bar. A text of
// one overlay is not written on a panel of another.
const DisplayObject* layerOf(const DisplayObject& o) {
    const DisplayObject* a = &o;
    while (a->parent() && a->parent()->parent() && a->parent()->parent()->parent()) a = a->parent();
    return a;
}

std::string label(const Text& t) {
    std::string s = t.text;
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    std::string path;
    for (const DisplayObject* o = &t; o; o = o->parent())
        if (!o->name.empty() && o->name != t.text) {
            path = o->name;
            break;
        }
    return "\"" + s + "\"" + (path.empty() ? "" : " (in " + path + ")");
}
std::string where(const Box& b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " at %.0f,%.0f-%.0f,%.0f", b.x0, b.y0, b.x1, b.y1);
    return buf;
}

class Walker {
  public:
    explicit Walker(const LayoutOptions& o) : opt_(o) {}
    std::vector<TextItem> texts;
    std::vector<ButtonItem> buttons;
    std::vector<PanelItem> panels;
    std::vector<IconItem> icons;
    std::vector<MarkItem> marks;
    std::vector<int> dims;  // draw order of full-screen dim layers
    std::vector<std::string> problems;

    void walk(const DisplayObject& o, std::optional<Box> clip, const MenuButton* button) {
        if (!o.isVisible || o.alpha <= 0.02) return;
        const int order = order_++;
        if (o.kind() == Kind::Group) {
            const auto& g = static_cast<const Group&>(o);
            if (g.clip) {
                double ax, ay, bx, by;
                g.localToContent(g.clip->xMin, g.clip->yMin, ax, ay);
                g.localToContent(g.clip->xMax, g.clip->yMax, bx, by);
                Box c{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
                clip = clip ? clip->cut(c) : c;
            }
            if (auto* b = dynamic_cast<const MenuButton*>(&o)) {
                button = b;
                if (b->body && b->body->isVisible && b->body->alpha > 0.02) {
                    Box bb = boxOf(b->body->contentBounds());
                    const std::string& src = b->body->source;
                    const double pw = b->body->w, ph = b->body->h;
                    // Button pictures carry a soft shadow and round ends around the plate; the
                    // plaques' wood is known to the pixel.
                    const Box plate = bb.shrunk(bb.w() * 0.06, bb.h() * 0.12);
                    const Box wood = isPlaque(src) && pw > 0 && ph > 0 ? plaqueWood(bb, pw, ph) : plate;
                    if (seen(plate, clip)) {
                        buttons.push_back({b, plate, order, wood});
                        if (b->tf && pw > 0 && ph > 0)
                            if (auto medal = plaqueMedal(src, bb, pw, ph))
                                icons.push_back({b, *medal, "the medal of " + src});
                    }
                }
                if (b->tf) iconsOf(*b, *b, clip);
            }
            for (const auto& c : g.children()) walk(*c, clip, button);
            return;
        }
        Box b = boxOf(o.contentBounds());
        if (!seen(b, clip)) return;
        if (o.kind() == Kind::Image) {
            const auto& im = static_cast<const Image&>(o);
            if (isFramedWindow(im.source) && im.w > 0 && im.h > 0) {
                const double kx = b.w() / im.w, ky = b.h() / im.h;
                auto inset = [&](const art::PanelInsets& in) {
                    return Box{b.x0 + in.left * kx, b.y0 + in.top * ky, b.x1 - in.right * kx,
                               b.y1 - in.bottom * ky};
                };
                PanelItem p{im.source,
                            b,
                            inset(art::windowPanelInsets(im.w, im.h)),
                            inset(art::windowEdgeInsets(im.w, im.h)),
                            {},
                            order,
                            true};
                const double cx = art::windowCornerSize(im.w, im.h) * kx,
                             cy = art::windowCornerSize(im.w, im.h) * ky;
                const Box& e = p.edge;
                p.corners = {{e.x0, e.y0, e.x0 + cx, e.y0 + cy},
                             {e.x1 - cx, e.y0, e.x1, e.y0 + cy},
                             {e.x0, e.y1 - cy, e.x0 + cx, e.y1},
                             {e.x1 - cx, e.y1 - cy, e.x1, e.y1}};
                p.layer = layerOf(im);
                panels.push_back(std::move(p));
            } else if (const double rim = cardRim(im.source); rim >= 0 && im.w > 0 && im.h > 0) {
                const Box in = b.shrunk(rim * b.w() / im.w, rim * b.h() / im.h);
                PanelItem p{im.source, b, in, b, {}, order, false, layerOf(im)};
                p.card = true;
                p.owner = im.parent();
                panels.push_back(std::move(p));
                if (auto rule = cardRule(im.source, b, im.w))
                    marks.push_back({*rule, "the rule under the title of " + im.source, order, layerOf(im)});
            } else if (isPlate(im.source)) {
                panels.push_back({im.source, b, b, b, {}, order, false, layerOf(im)});
            }
            if (auto emblem = plateEmblem(im.source, b, im.h))
                marks.push_back({*emblem, "the emblem of " + im.source, order, layerOf(im)});
            return;
        }
        if ((o.kind() == Kind::Rect || o.kind() == Kind::RoundedRect) && o.alpha >= 0.4 && b.x0 <= 1 &&
            b.y0 <= 1 && b.x1 >= opt_.screenW - 1 && b.y1 >= opt_.screenH - 1)
            dims.push_back(order);
        if (o.kind() != Kind::Text) return;
        const auto& t = static_cast<const Text&>(o);
        if (t.text.find_first_not_of(" \t\r\n") == std::string::npos) return;
        const Affine m = t.contentMatrix();
        const double px = t.fontSize * std::sqrt(std::abs(m.a * m.d - m.b * m.c));
        // The font's line box holds leading above and below the letters.
        Box ink = b.shrunk(1, std::min(b.h() * 0.18, px * 0.22));
        if (clip) {
            // Letters cut by a mask are a fault of their own; the part shown is what counts.
            if (!b.inside(*clip)) problems.push_back("text cut by a mask: " + label(t) + where(b));
            ink = ink.cut(*clip);
        }
        texts.push_back({&t, b, ink, px, button, order, layerOf(t), inToast(t)});
    }

  private:
    // Pictures on a labelled button besides its own plaque: pad pictures, switch icons.
    void iconsOf(const MenuButton& b, const Group& g, const std::optional<Box>& clip) {
        for (const auto& c : g.children()) {
            if (!c->isVisible || c->alpha <= 0.02 || c.get() == b.body.get() || c.get() == b._over.get() ||
                c.get() == b.tf.get())
                continue;
            if (c->kind() == Kind::Group) {
                iconsOf(b, static_cast<const Group&>(*c), clip);
                continue;
            }
            if (c->kind() != Kind::Image) continue;
            Box ib = boxOf(c->contentBounds());
            // Pictures carry a soft margin around what they show.
            ib = ib.shrunk(ib.w() * 0.08, ib.h() * 0.08);
            if (seen(ib, clip)) icons.push_back({&b, ib, static_cast<const Image&>(*c).source});
        }
    }
    // On the screen at all: parked windows and pages beside the screen are not seen.
    bool seen(const Box& b, const std::optional<Box>& clip) const {
        Box screen{0, 0, opt_.screenW, opt_.screenH};
        if (!b.meets(screen, 0)) return false;
        if (clip && !b.meets(*clip, 0)) return false;
        return true;
    }
    const LayoutOptions& opt_;
    int order_ = 0;
};

bool sameOutline(const TextItem& a, const TextItem& b) {
    // Outlined texts are copies of one text a few pixels apart.
    return a.text->text == b.text->text && std::abs(a.box.cx() - b.box.cx()) <= 4.5 &&
           std::abs(a.box.cy() - b.box.cy()) <= 4.5;
}

// The blanks of rich paragraphs: words drawn apart where the text has a blank and, where a
// colour changes inside a word, together in Korean and Chinese and apart in other writing.
void checkSpacing(const DisplayObject& o, std::vector<std::string>& out) {
    if (!o.isVisible || o.alpha <= 0.02 || o.kind() != Kind::Group) return;
    const auto& g = static_cast<const Group&>(o);
    std::vector<const RichWordGroup*> words;
    std::string all;
    for (const auto& c : g.children()) {
        checkSpacing(*c, out);
        if (auto* w = dynamic_cast<const RichWordGroup*>(c.get()); w && w->isVisible) {
            words.push_back(w);
            all += w->name;
        }
    }
    if (words.size() < 2) return;
    const bool close = QuarnText::closeWritten(all);
    for (size_t i = 1; i < words.size(); ++i) {
        const RichWordGroup& a = *words[i - 1];
        const RichWordGroup& b = *words[i];
        if (std::abs(a.y - b.y) > 0.5) {  // a new line
            if (!b.spaced && QuarnText::opensWithClosing(b.name))
                out.push_back("a line starts with closing punctuation: \"" + b.name + "\" after \"" + a.name +
                              "\"");
            continue;
        }
        const double gap = (b.x - b.w / 2) - (a.x + a.w / 2);
        const bool colourChange = a.dtxt && b.dtxt && !(a.dtxt->color == b.dtxt->color);
        std::string what;
        if (b.spaced && gap < 0.5)
            what = "words run together";
        else if (!b.spaced && close && gap > 0.5)
            what = "a blank inside a Korean or Chinese word";
        else if (!b.spaced && !close && colourChange && gap < 0.5)
            what = "a colour change lost its blank";
        if (!what.empty()) {
            char buf[48];
            std::snprintf(buf, sizeof buf, " (gap %.1f)", gap);
            out.push_back(what + ": \"" + a.name + "\" and \"" + b.name + "\"" + buf);
        }
    }
}

}  // namespace

std::vector<std::string> checkLayout(const Group& stage, const LayoutOptions& opt) {
    Walker w(opt);
    w.walk(stage, std::nullopt, nullptr);
    std::vector<std::string> out = std::move(w.problems);

    // Covered: under a framed window drawn later (a pop-up over its scene), or dimmed behind one.
    auto covered = [&](const Box& b, int order) {
        for (int d : w.dims)
            if (d > order) return true;
        for (const auto& p : w.panels)
            if (p.framed && p.order > order && b.inside(p.outer, 0)) return true;
        return false;
    };
    std::vector<const TextItem*> texts;
    for (const auto& t : w.texts)
        if (!covered(t.box, t.order)) texts.push_back(&t);
    std::vector<const ButtonItem*> buttons;
    for (const auto& b : w.buttons)
        if (!covered(b.box, b.order)) buttons.push_back(&b);

    const Box screen{0, 0, opt.screenW, opt.screenH};
    for (const TextItem* t : texts) {
        const std::string name = label(*t->text);
        if (!t->ink.inside(screen)) out.push_back("text off the screen: " + name + where(t->box));
        if (opt.minTextPx > 0 && t->px + 0.01 < opt.minTextPx) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " is %.1f px high", t->px);
            out.push_back("text too small: " + name + buf);
        }
        const auto& body = t->button ? t->button->body : nullptr;
        if (body && body->isVisible && body->alpha > 0.02) {
            Box plate = boxOf(body->contentBounds());
            if (t->ink.x0 < plate.x0 - kTouch || t->ink.x1 > plate.x1 + kTouch)
                out.push_back("label wider than its button: " + name + where(t->box));
        }
        // The panel it is written on: the topmost drawn below it that holds its centre.
        const PanelItem* on = nullptr;
        for (const auto& p : w.panels)
            if (p.layer == t->layer && p.order < t->order && p.outer.holds(t->ink.cx(), t->ink.cy()) &&
                (!on || p.order > on->order))
                on = &p;
        // A card's own texts belong to it even where they have fallen off it.
        for (const auto& p : w.panels)
            for (const DisplayObject* a = t->text->parent(); p.card && a; a = a->parent())
                if (a == p.owner) on = &p;
        if (on && (!t->button || on->card) && !t->ink.inside(on->inner))
            out.push_back(std::string(on->card ? "text off its card " : "text off its panel ") + on->source +
                          ": " + name + where(t->box) + (on->card ? " inside" : " panel") + where(on->inner));
        // A plate drawn later over it: a ribbon or banner come down over a counter.
        // (Less the picture's soft margin: a plate beside a text is not over it.)
        for (const auto& p : w.panels)
            if (!p.framed && p.layer == t->layer && p.order > t->order &&
                t->ink.meets(p.outer.shrunk(p.outer.w() * 0.08, p.outer.h() * 0.08)))
                out.push_back("text under " + p.source + ": " + name + where(t->box));
        for (const auto& mk : w.marks)
            if (mk.layer == t->layer && mk.order < t->order && t->ink.meets(mk.box, 0))
                out.push_back("text over " + mk.what + ": " + name + where(t->box));
        if (t->button && t->text == t->button->tf.get())
            for (const auto& ic : w.icons)
                if (ic.button == t->button && t->ink.meets(ic.box))
                    out.push_back("icon over the label: " + ic.what + " on " + name + where(ic.box));
        for (const ButtonItem* b : buttons) {
            // A plaque without a label of its own carries the texts written on it.
            const bool onPlaque = !b->button->tf && b->order < t->order && t->ink.inside(b->box, 2);
            if (t->toast && !inToast(*b->button)) continue;
            // A window laid over the button carries the text above it (credits over the menu).
            bool overIt = false;
            for (const auto& p : w.panels)
                overIt = overIt ||
                         (p.framed && p.order > b->order && p.order < t->order && t->ink.inside(p.outer, 0));
            if (overIt) continue;
            if (b->button != t->button && !onPlaque && t->ink.meets(b->wood, 2))
                out.push_back("text under button \"" + b->button->name + "\": " + name + where(t->box));
        }
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const TextItem& a = *texts[i];
            const TextItem& b = *texts[j];
            if (sameOutline(a, b) || !a.ink.meets(b.ink) || a.toast != b.toast) continue;
            // A lone separator set into the blank of another text (the countdown's blinking colon).
            if (a.text->text == ":" || b.text->text == ":") continue;
            out.push_back("texts overlap: " + label(*a.text) + where(a.box) + " and " + label(*b.text) +
                          where(b.box));
        }
    // A window's wood stays on the screen, whatever the screen's size.
    for (const auto& p : w.panels)
        if (p.framed && !covered(p.edge, p.order) && !p.edge.inside(screen))
            out.push_back("frame off the screen: " + p.source + " wood" + where(p.edge));
    checkSpacing(stage, out);
    // A button may stand on a frame, but not stick out past the wood or sit on a brass corner:
    // the frame of the window it is drawn on, the topmost under it.
    for (const ButtonItem* b : buttons) {
        const PanelItem* under = nullptr;
        for (const auto& p : w.panels)
            if (p.framed && p.order < b->order && b->box.meets(p.outer, 0) && (!under || p.order > under->order))
                under = &p;
        for (const auto& p : w.panels) {
            if (&p != under) continue;
            if (b->box.inside(p.inner, 2)) continue;
            const Box part = b->box.cut(p.outer);
            const bool wholly = b->box.inside(p.edge, 2);
            const bool across = !wholly && b->box.meets(p.edge, 2) && !part.empty();
            bool corner = false;
            for (const Box& c : p.corners) corner = corner || b->box.meets(c, 3);
            if (across || corner)
                out.push_back("button \"" + b->button->name + "\" " +
                              (corner ? "on a corner" : "across the edge") + " of " + p.source +
                              where(b->box) + " wood" + where(p.edge));
        }
    }
    return out;
}

}  // namespace ch::test
