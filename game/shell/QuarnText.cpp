#include "game/shell/QuarnText.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/Fonts.h"

namespace ch {

namespace {

// Chinese (and Japanese) writing has no blanks between words: a line may break between any two
// characters, except before closing punctuation and after opening punctuation. Korean is written
// with blanks and keeps breaking at them.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}
// Korean keeps blanks between its words but none where a colour changes inside one.
bool isHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7A3);
}
bool neverStartsLine(char32_t c) {
    static const char32_t kClosing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B,
                                        0xFF09, 0x300D, 0x300F, 0x3009, 0x300B, 0x3011, 0x2026, 0xFF05,
                                        0x30FC, u',',   u'.',   u'!',   u'?',   u':',   u';',   u')',
                                        u'%'};
    for (char32_t k : kClosing)
        if (c == k) return true;
    return false;
}
bool neverEndsLine(char32_t c) {
    static const char32_t kOpening[] = {0xFF08, 0x300C, 0x300E, 0x3008, 0x300A, 0x3010, u'('};
    for (char32_t k : kOpening)
        if (c == k) return true;
    return false;
}

// One UTF-8 code point from s at i (advancing i); a broken byte counts as itself.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

}  // namespace

bool QuarnText::closeWritten(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        if (breaksAnywhere(c) || isHangul(c)) return true;
    }
    return false;
}

bool QuarnText::opensWithClosing(const std::string& text) {
    size_t i = 0;
    return !text.empty() && neverStartsLine(nextCodePoint(text, i));
}

std::vector<std::string> QuarnText::breakUnits(const std::string& word) {
    std::vector<std::string> out;
    std::string cur;
    bool curHan = false;       // the unit so far ends in a character that breaks anywhere
    char32_t prev = 0;
    for (size_t i = 0; i < word.size();) {
        const size_t at = i;
        const char32_t c = nextCodePoint(word, i);
        const bool han = breaksAnywhere(c);
        // A break may come before a character that breaks anywhere, and between such a
        // character and a following run of other letters; never before closing punctuation or
        // after opening punctuation.
        const bool breakHere = !cur.empty() && (han || curHan) && !neverStartsLine(c) && !neverEndsLine(prev);
        if (breakHere) {
            out.push_back(cur);
            cur.clear();
        }
        cur.append(word, at, i - at);
        curHan = han;
        prev = c;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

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
    // close: Korean or Chinese writing, where the pieces of a word between colour markers
    // follow each other without a gap.
    Flow(const QuarnText::Measure& measure, const std::string& font, double width, double size,
         RichColor base, bool close, RichLayout& out)
        : measure_(measure), font_(font), width_(width), size_(size), color_(base), close_(close), out_(out) {
        out_.lineHeight = std::floor(size * 5 / 4);
        out_.gap = size / 4;
        y_ = out_.lineHeight;
        out_.lines.emplace_back();
    }

    void word(const std::string& w) {
        wordStart_ = true;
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
        const auto units = QuarnText::breakUnits(text);
        // A piece after a colour change within the word: glued in close writing, spaced apart in
        // the others.
        const bool after = !wordStart_;
        wordStart_ = false;
        if (units.size() <= 1) {
            placeUnit(text, after && close_, !after);
            return;
        }
        for (size_t i = 0; i < units.size(); ++i) placeUnit(units[i], i > 0 || (after && close_), i == 0 && !after);
    }

    // glued: the unit follows the previous one without a gap, unless it starts a new line.
    // spaced: the text has a blank before it.
    void placeUnit(const std::string& text, bool glued, bool spaced) {
        TextSize m = measure_ ? measure_(text, font_, size_) : TextSize{};
        glued = glued && !out_.lines.back().empty();
        if (glued) x_ -= out_.gap;
        // Also when the line is still empty: a too-wide first word leaves line 1 empty.
        if (x_ + m.w + out_.gap > width_) {
            if (glued) x_ += out_.gap;
            // Closing punctuation of the word before it (a colour change between them) never
            // starts a line: that word goes down with it.
            std::optional<RichWord> before;
            if (!spaced && out_.lines.back().size() > 1 && QuarnText::opensWithClosing(text)) {
                before = std::move(out_.words.back());
                out_.words.pop_back();
                out_.lines.back().pop_back();
            }
            newLine();
            if (before) {
                before->glued = false;
                put(std::move(*before));
                if (glued) x_ -= out_.gap;
            } else {
                glued = false;
            }
        }
        RichWord w;
        w.glued = glued;
        w.spaced = spaced;
        w.text = text;
        w.color = color_;
        w.w = m.w;
        w.h = m.h;
        put(std::move(w));
    }

    // Puts a word at the end of the current line.
    void put(RichWord w) {
        w.x = x_ + w.w / 2;
        w.y = y_;
        w.line = int(out_.lines.size()) - 1;
        x_ += w.w + out_.gap;
        out_.lines.back().push_back(out_.words.size());
        out_.words.push_back(std::move(w));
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
    bool close_;
    bool wordStart_ = true;  // nothing of the current word is placed yet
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
        word->spaced = w.spaced;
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
    Flow flow(measure_, face, width, size, color, closeWritten(text), out);
    for (const auto& w : words(text)) flow.word(w);

    const double wideGap = 30 * (scaleGraphics_ ? scaleGraphics_() : 1.0);
    for (const auto& line : out.lines) {
        if (line.empty()) continue;
        // n counts the words with a gap before them (glued characters of one word don't).
        size_t n = 0;
        double sum = 0;
        for (size_t i : line) {
            sum += out.words[i].w;
            n += out.words[i].glued ? 0 : 1;
        }
        double g = out.gap;
        if (justify) g = (width - sum) / double(n);
        double start = center ? (width - sum - g * double(n - 1)) / 2 : 0;
        // A justified line that would open wide gaps (a short last line) stays left-aligned.
        if (!(g < wideGap || center)) continue;
        double x = start;
        for (size_t k = 0; k < line.size(); ++k) {
            RichWord& w = out.words[line[k]];
            if (k > 0 && !w.glued) x += g;
            w.x = x + w.w / 2;
            x += w.w;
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
