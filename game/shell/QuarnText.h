#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Display.h"

namespace ch {

class Fonts;

// Colour as the texts' markers give it, 0..255 per channel.
struct RichColor {
    int r = 255, g = 255, b = 255;
    bool operator==(const RichColor&) const = default;
};

inline constexpr RichColor kRichWhite{255, 255, 255};
inline constexpr RichColor kRichYellow{200, 200, 0};
inline constexpr RichColor kRichGreen{0, 200, 0};
inline constexpr RichColor kRichBlue{0, 0, 255};
inline constexpr RichColor kRichRed{200, 0, 0};

// One placed word: its own text object in the display, positioned by its centre.
struct RichWord {
    std::string text;
    RichColor color;
    double x = 0, y = 0;  // centre, relative to the paragraph's top-left corner
    double w = 0, h = 0;  // measured size
    int line = 0;         // 0-based line index
    bool glued = false;   // follows the previous word of its line without a gap (Chinese script)
    bool spaced = true;   // the text has a blank before it (false: a piece after a colour marker)
};

struct RichSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The laid-out paragraph. Lines are kept even when empty (a forced break, or a first word too
// wide for the first line), since they count for the paragraph's height.
struct RichLayout {
    double lineHeight = 0;  // L: floor(size * 5 / 4)
    double gap = 0;         // G: size / 4
    std::vector<RichWord> words;
    std::vector<std::vector<size_t>> lines;  // indices into words, per line
    std::vector<RichSegment> diagonals;      // debug builds: the box's two diagonals
    int lineCount() const { return int(lines.size()); }
};

struct TextSize {
    double w = 0, h = 0;
};

// One placed word in the display: a group at the word's centre holding its text object.
class RichWordGroup : public Group {
  public:
    std::shared_ptr<Text> dtxt;
    double w = 0, h = 0;
    bool spaced = true;  // the text has a blank before it
};

// The rich-text layout: words flow into lines of a given width; "%y%", "%g%", "%b%", "%r%"
// toggle a highlight colour, "%e" breaks the line. The measuring comes from the platform's text
// rendering, injected so the layout is a plain function of the text.
class QuarnText {
  public:
    using Measure = std::function<TextSize(const std::string& text, const std::string& font, double size)>;

    // scaleGraphics is read at each layout (it changes when the window is resized).
    QuarnText(Measure measure, std::function<double()> scaleGraphics, bool debug,
              std::string defaultFont = "Franklin Gothic Heavy");
    // Measures with the platform's fonts, as the text objects it builds will be drawn.
    QuarnText(Fonts& fonts, std::function<double()> scaleGraphics, bool debug,
              std::string defaultFont = "Franklin Gothic Heavy");

    RichLayout layout(const std::string& text, double width, double size, bool justify = false,
                      bool center = false, const std::string& font = "", RichColor color = kRichWhite) const;

    // The paragraph as display objects: one RichWordGroup per placed word, in placing order, then
    // on debug builds the two diagonals. The group's origin is the box's top-left corner; the
    // caller inserts and positions it.
    GroupPtr newText(const std::string& text, double width, double size, bool justify = false,
                     bool center = false, const std::string& font = "", RichColor color = kRichWhite) const;

    const std::string& defaultFont() const { return defaultFont_; }
    const Measure& measure() const { return measure_; }

    // The text cut at every sep, empty pieces included ("a%y%" gives "a" and "").
    static std::vector<std::string> cutAll(const std::string& text, const std::string& sep);
    // Words of a paragraph: split at " " with the game's split rule (a leading empty piece and a
    // trailing empty rest are dropped; empty pieces between blanks stay and place nothing).
    static std::vector<std::string> words(const std::string& text);
    // A word cut where a line may break inside it: between the characters of Chinese script
    // (never before closing or after opening punctuation); any other word stays whole.
    static std::vector<std::string> breakUnits(const std::string& word);
    // The text holds Korean or Chinese writing.
    static bool closeWritten(const std::string& text);
    // The text begins with closing punctuation ("。", "，", ".", ")"...), which never starts a line.
    static bool opensWithClosing(const std::string& text);

  private:
    Fonts* fonts_ = nullptr;
    Measure measure_;
    std::function<double()> scaleGraphics_;
    bool debug_;
    std::string defaultFont_;
};

}  // namespace ch
