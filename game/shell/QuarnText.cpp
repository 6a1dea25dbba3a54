#include "game/shell/QuarnText.h"

#include <cmath>
#include <utility>

#include "engine/Fonts.h"

namespace ch {

namespace {

struct Marker {
    const char* text;
    RichColor color;
};
// Only the first kind found in a word acts, in this order; the others stay as text.
constexpr Marker kMarkers[] = {
    {"%y%", kRichYellow}, {"%g%", kRichGreen}, {"%b%", kRichBlue}, {"%r%", kRichRed}};

// The flow of one paragraph while words are placed.
class Flow {
  public:
    Flow(const QuarnText::Measure& measure, const std::string& font, double width, double size,
         RichColor base, RichLayout& out)
        : measure_(measure), font_(font), width_(width), size_(size), color_(base), out_(out) {
        out_.lineHeight = std::floor(size * 5 / 4);
        out_.gap = size / 4;
        y_ = out_.lineHeight;
        out_.lines.emplace_back();
    }

    void word(const std::string& w) {
        for (const auto& m : kMarkers) {
            if (w.find(m.text) == std::string::npos) continue;
            auto pieces = QuarnText::cutAll(w, m.text);
            for (size_t i = 0; i < pieces.size(); ++i) {
                piece(pieces[i]);
                if (i + 1 < pieces.size()) toggle(m.color);
            }
            return;
        }
        piece(w);
    }

  private:
    void toggle(RichColor c) {
        highlight_ = !highlight_;
        // Turning it off always gives white, whatever the paragraph's base colour.
        color_ = highlight_ ? c : kRichWhite;
    }

    void piece(const std::string& p) {
        if (p.empty()) return;
        if (p.find("%e") == std::string::npos) {
            place(p);
            return;
        }
        auto parts = QuarnText::cutAll(p, "%e");
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].empty()) place(parts[i]);
            if (i + 1 < parts.size()) newLine();
        }
    }

    void place(const std::string& text) {
        TextSize m = measure_ ? measure_(text, font_, size_) : TextSize{};
        // Also when the line is still empty: a too-wide first word leaves line 1 empty.
        if (x_ + m.w + out_.gap > width_) newLine();
        RichWord w;
        w.text = text;
        w.color = color_;
        w.x = x_ + m.w / 2;
        w.y = y_;
        w.w = m.w;
        w.h = m.h;
        w.line = int(out_.lines.size()) - 1;
        out_.lines.back().push_back(out_.words.size());
        out_.words.push_back(std::move(w));
        x_ += m.w + out_.gap;
    }

    void newLine() {
        x_ = 0;
        y_ += out_.lineHeight;
        out_.lines.emplace_back();
    }

    const QuarnText::Measure& measure_;
    const std::string& font_;
    double width_;
    double size_;
    RichColor color_;
    bool highlight_ = false;
    double x_ = 0;
    double y_ = 0;
    RichLayout& out_;
};

}  // namespace

QuarnText::QuarnText(Measure measure, std::function<double()> scaleGraphics, bool debug,
                     std::string defaultFont)
    : measure_(std::move(measure)),
      scaleGraphics_(std::move(scaleGraphics)),
      debug_(debug),
      defaultFont_(std::move(defaultFont)) {}

QuarnText::QuarnText(Fonts& fonts, std::function<double()> scaleGraphics, bool debug, std::string defaultFont)
    : fonts_(&fonts),
      scaleGraphics_(std::move(scaleGraphics)),
      debug_(debug),
      defaultFont_(std::move(defaultFont)) {
    measure_ = [f = fonts_](const std::string& text, const std::string& font, double size) {
        Text t(f);
        t.text = text;
        t.font = font;
        t.fontSize = size;
        auto [w, h] = f->measure(t);
        return TextSize{w, h};
    };
}

GroupPtr QuarnText::newText(const std::string& text, double width, double size, bool justify, bool center,
                            const std::string& font, RichColor color) const {
    const std::string& face = font.empty() ? defaultFont_ : font;
    RichLayout l = layout(text, width, size, justify, center, face, color);
    auto group = std::make_shared<Group>();
    for (const auto& w : l.words) {
        auto word = std::make_shared<RichWordGroup>();
        auto t = std::make_shared<Text>(fonts_);
        t->text = w.text;
        t->font = face;
        t->fontSize = size;
        t->color = Color::rgb(w.color.r, w.color.g, w.color.b);
        word->insert(t);
        word->dtxt = t;
        word->w = w.w;
        word->h = w.h;
        word->x = w.x;
        word->y = w.y;
        word->name = w.text;
        group->insert(word);
    }
    for (const auto& d : l.diagonals) {
        auto line = std::make_shared<Line>();
        line->append(d.x1, d.y1);
        line->append(d.x2, d.y2);
        line->strokeWidth = 3;
        line->alpha = 0.5;
        group->insert(line);
    }
    return group;
}

std::vector<std::string> QuarnText::cutAll(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t pos = text.find(sep, start);
        if (pos == std::string::npos) break;
        out.push_back(text.substr(start, pos - start));
        start = pos + sep.size();
    }
    out.push_back(text.substr(start));
    return out;
}

std::vector<std::string> QuarnText::words(const std::string& text) {
    std::vector<std::string> out = cutAll(text, " ");
    if (!out.empty() && out.front().empty()) out.erase(out.begin());
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

RichLayout QuarnText::layout(const std::string& text, double width, double size, bool justify, bool center,
                             const std::string& font, RichColor color) const {
    RichLayout out;
    const std::string& face = font.empty() ? defaultFont_ : font;
    Flow flow(measure_, face, width, size, color, out);
    for (const auto& w : words(text)) flow.word(w);

    const double wideGap = 30 * (scaleGraphics_ ? scaleGraphics_() : 1.0);
    for (const auto& line : out.lines) {
        const size_t n = line.size();
        if (n == 0) continue;
        double sum = 0;
        for (size_t i : line) sum += out.words[i].w;
        double g = out.gap;
        if (justify) g = (width - sum) / double(n);
        double start = center ? (width - sum - g * double(n - 1)) / 2 : 0;
        // A justified line that would open wide gaps (a short last line) stays left-aligned.
        if (!(g < wideGap || center)) continue;
        double x = start;
        for (size_t i : line) {
            out.words[i].x = x + out.words[i].w / 2;
            x += out.words[i].w + g;
        }
    }

    if (debug_) {
        const double bottom = double(out.lines.size()) * out.lineHeight;
        out.diagonals.push_back({0, out.lineHeight, width, bottom});
        out.diagonals.push_back({width, out.lineHeight, 0, bottom});
    }
    return out;
}

}  // namespace ch
