#include <gtest/gtest.h>

#include "game/shell/QuarnText.h"

namespace ch {
namespace {

// Every byte 10 units wide, as tall as the font size: widths are easy to add up by hand.
TextSize fakeMeasure(const std::string& text, const std::string&, double size) {
    return {10.0 * double(text.size()), size};
}

struct Fixture {
    double scale = 1;
    bool debug = false;
    QuarnText text{fakeMeasure, [this] { return scale; }, debug};
};

std::vector<std::string> texts(const RichLayout& l) {
    std::vector<std::string> out;
    for (const auto& w : l.words) out.push_back(w.text);
    return out;
}
std::vector<int> lineOf(const RichLayout& l) {
    std::vector<int> out;
    for (const auto& w : l.words) out.push_back(w.line);
    return out;
}

TEST(QuarnText, LineHeightAndGapFollowTheSize) {
    Fixture f;
    // L = floor(size * 5 / 4), G = size / 4.
    auto a = f.text.layout("x", 500, 20);
    EXPECT_EQ(a.lineHeight, 25);
    EXPECT_EQ(a.gap, 5);
    auto b = f.text.layout("x", 500, 22);
    EXPECT_EQ(b.lineHeight, 27);  // floor(27.5)
    EXPECT_EQ(b.gap, 5.5);
    // The first line's centre lies one line height below the origin.
    ASSERT_EQ(a.words.size(), 1u);
    EXPECT_EQ(a.words[0].y, 25);
    EXPECT_EQ(a.words[0].x, 5);  // centre of a 10-wide word at x = 0
}

TEST(QuarnText, ColourMarkers) {
    const RichColor black{0, 0, 0};
    struct Case {
        const char* name;
        const char* text;
        RichColor base;
        std::vector<std::string> words;
        std::vector<RichColor> colors;
    };
    const Case cases[] = {
        {"middle word yellow",
         "one %y%two%y% three",
         kRichWhite,
         {"one", "two", "three"},
         {kRichWhite, kRichYellow, kRichWhite}},
        {"highlight spans words", "%y%one two%y%", kRichWhite, {"one", "two"}, {kRichYellow, kRichYellow}},
        {"off is white, not the base",
         "one %r%two%r% three",
         black,
         {"one", "two", "three"},
         {black, kRichRed, kRichWhite}},
        {"brackets around a green word",
         "(%g%word%g%)",
         kRichWhite,
         {"(", "word", ")"},
         {kRichWhite, kRichGreen, kRichWhite}},
        {"blue", "%b%sky%b%", kRichWhite, {"sky"}, {kRichBlue}},
        // Only yellow acts in a word holding both: the green markers are text, shown in yellow.
        {"first kind only", "%y%a%g%b%g%c%y%", kRichWhite, {"a%g%b%g%c"}, {kRichYellow}},
        // Toggling with another colour while one is on turns the highlight off.
        {"second kind turns off",
         "%y%a %g%b c",
         kRichWhite,
         {"a", "b", "c"},
         {kRichYellow, kRichWhite, kRichWhite}},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = f.text.layout(c.text, 1000, 20, false, false, "", c.base);
        EXPECT_EQ(texts(l), c.words);
        ASSERT_EQ(l.words.size(), c.colors.size());
        for (size_t i = 0; i < c.colors.size(); ++i) {
            EXPECT_EQ(l.words[i].color, c.colors[i]) << "word " << i;
        }
    }
}

TEST(QuarnText, BracketedWordKeepsGapsBetweenItsPieces) {
    Fixture f;
    // "(" 10 wide at 0..10, gap 5, "word" 40 wide at 15..55, gap 5, ")" at 60..70.
    auto l = f.text.layout("(%g%word%g%)", 1000, 20);
    ASSERT_EQ(l.words.size(), 3u);
    EXPECT_EQ(l.words[0].x, 5);
    EXPECT_EQ(l.words[1].x, 35);
    EXPECT_EQ(l.words[2].x, 65);
}

TEST(QuarnText, LineBreakMarker) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> words;
        std::vector<int> lines;
        int lineCount;
    };
    const Case cases[] = {
        {"inside a word", "first%esecond", {"first", "second"}, {0, 1}, 2},
        {"alone between words", "first %e second", {"first", "second"}, {0, 1}, 2},
        {"two in a row", "a%e%eb", {"a", "b"}, {0, 2}, 3},
        {"inside a coloured piece", "%y%a%eb%y% c", {"a", "b", "c"}, {0, 1, 1}, 2},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = f.text.layout(c.text, 1000, 20);
        EXPECT_EQ(texts(l), c.words);
        EXPECT_EQ(lineOf(l), c.lines);
        EXPECT_EQ(l.lineCount(), c.lineCount);
    }
    // The second line's words start again at the left edge, one line height lower.
    auto l = f.text.layout("first%esecond", 1000, 20);
    EXPECT_EQ(l.words[1].x, 30);
    EXPECT_EQ(l.words[1].y, 50);
}

TEST(QuarnText, RunsOfBlanksActAsOne) {
    Fixture f;
    auto l = f.text.layout("  a   b ", 1000, 20);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(l.words[1].x, 20);  // a at 0..10, gap 5, b at 15..25
    EXPECT_TRUE(f.text.layout("", 100, 20).words.empty());
    EXPECT_EQ(f.text.layout("", 100, 20).lineCount(), 1);
}

TEST(QuarnText, WrapsWhenTheWordAndAGapDoNotFit) {
    Fixture f;
    // Width 100, size 20 (G 5): "aaaa" 40 -> x 45; "bbbb": 45 + 40 + 5 = 90 fits -> x 90;
    // "cc": 90 + 20 + 5 = 115 > 100 -> line 2.
    auto l = f.text.layout("aaaa bbbb cc", 100, 20);
    EXPECT_EQ(lineOf(l), (std::vector<int>{0, 0, 1}));
    // A first word wider than width - G leaves line 1 empty.
    auto w = f.text.layout("abcdefghij", 100, 20);  // 0 + 100 + 5 > 100
    ASSERT_EQ(w.lineCount(), 2);
    EXPECT_TRUE(w.lines[0].empty());
    EXPECT_EQ(lineOf(w), (std::vector<int>{1}));
    EXPECT_EQ(w.words[0].y, 50);
}

TEST(QuarnText, JustifyAndCentre) {
    Fixture f;
    // Three words of 20 (S = 60) on a width of 120: justified gap (120 - 60) / 3 = 20,
    // so the line ends one gap short: words at 0, 40, 80 (centres 10, 50, 90).
    auto j = f.text.layout("aa bb cc", 120, 20, true, false);
    EXPECT_EQ(j.words[0].x, 10);
    EXPECT_EQ(j.words[1].x, 50);
    EXPECT_EQ(j.words[2].x, 90);
    // Justified and centred: start (120 - 60 - 20 * 2) / 2 = 10, half a gap each side.
    auto jc = f.text.layout("aa bb cc", 120, 20, true, true);
    EXPECT_EQ(jc.words[0].x, 20);
    EXPECT_EQ(jc.words[2].x, 100);
    // Centred: gap 5, start (120 - 60 - 10) / 2 = 25.
    auto c = f.text.layout("aa bb cc", 120, 20, false, true);
    EXPECT_EQ(c.words[0].x, 35);
    EXPECT_EQ(c.words[1].x, 60);
    // Neither flag: left-aligned with gap G.
    auto n = f.text.layout("aa bb cc", 120, 20);
    EXPECT_EQ(n.words[1].x, 35);
}

TEST(QuarnText, JustifiedShortLineStaysLeftAligned) {
    Fixture f;
    // One word of 20 on width 120: justified gap 100 >= 30 * scaleGraphics, left layout.
    EXPECT_EQ(f.text.layout("aa", 120, 20, true, false).words[0].x, 10);
    // Two words of 20: justified gap (120 - 40) / 2 = 40. At scale 1 that is >= 30, so the line
    // keeps gap G: bb at 25..45, centre 35.
    EXPECT_EQ(f.text.layout("aa bb", 120, 20, true, false).words[1].x, 35);
    // At scale 4 the threshold is 120 and the gap of 40 is used: bb at 60..80, centre 70.
    f.scale = 4;
    EXPECT_EQ(f.text.layout("aa bb", 120, 20, true, false).words[1].x, 70);
}

TEST(QuarnText, DebugDiagonalsCrossTheBox) {
    Fixture f;
    QuarnText debugText{fakeMeasure, [] { return 1.0; }, true};
    auto l = debugText.layout("a%eb%ec", 200, 20);  // three lines, L = 25
    ASSERT_EQ(l.diagonals.size(), 2u);
    EXPECT_EQ(l.diagonals[0].x1, 0);
    EXPECT_EQ(l.diagonals[0].y1, 25);
    EXPECT_EQ(l.diagonals[0].x2, 200);
    EXPECT_EQ(l.diagonals[0].y2, 75);
    EXPECT_EQ(l.diagonals[1].x1, 200);
    EXPECT_EQ(l.diagonals[1].x2, 0);
    EXPECT_TRUE(f.text.layout("a", 200, 20).diagonals.empty());
}

TEST(QuarnText, DefaultFontIsTheMainFont) {
    std::string seen;
    QuarnText t{[&](const std::string& s, const std::string& font, double size) {
                    seen = font;
                    return fakeMeasure(s, font, size);
                },
                [] { return 1.0; }, false};
    t.layout("a", 100, 20);
    EXPECT_EQ(seen, "Franklin Gothic Heavy");
    t.layout("a", 100, 20, false, false, "BankGothic Md BT");
    EXPECT_EQ(seen, "BankGothic Md BT");
}

TEST(QuarnText, DisplayHoldsOneWordGroupPerPlacedWord) {
    QuarnText t{fakeMeasure, [] { return 1.0; }, true};
    auto g = t.newText("one %y%two%y% three", 1000, 20, false, false, "", RichColor{0, 0, 0});
    // Three word groups, then the two debug diagonals.
    ASSERT_EQ(g->numChildren(), 5);
    auto two = as<RichWordGroup>(g->child(2));
    ASSERT_TRUE(two);
    ASSERT_TRUE(two->dtxt);
    EXPECT_EQ(two->dtxt->text, "two");
    EXPECT_EQ(two->dtxt->color, Color::rgb(200, 200, 0));
    EXPECT_EQ(two->dtxt->font, "Franklin Gothic Heavy");
    EXPECT_EQ(two->dtxt->fontSize, 20);
    // "one" 0..30, gap 5, "two" 35..65: centre 50, first line at L = 25.
    EXPECT_EQ(two->x, 50);
    EXPECT_EQ(two->y, 25);
    EXPECT_EQ(two->w, 30);
    EXPECT_EQ(two->h, 20);
    EXPECT_EQ(as<RichWordGroup>(g->child(1))->dtxt->color, Color::rgb(0, 0, 0));
    auto diag = as<Line>(g->child(4));
    ASSERT_TRUE(diag);
    EXPECT_EQ(diag->strokeWidth, 3);
    EXPECT_EQ(diag->alpha, 0.5);
}

}  // namespace
}  // namespace ch

namespace ch {
namespace {

// Chinese script has no blanks: a line may break between any two characters, but never before
// closing or after opening punctuation. Korean and Latin words stay whole.
TEST(QuarnText, ChineseWordsBreakBetweenCharacters) {
    struct Case {
        std::string word;
        std::vector<std::string> units;
    };
    const Case cases[] = {
        {"你好。世界", {"你", "好。", "世", "界"}},
        {"（測試）文字", {"（測", "試）", "文", "字"}},
        {"攻擊力+2", {"攻", "擊", "力", "+2"}},
        {"NUM點", {"NUM", "點"}},
        {"hello", {"hello"}},
        {"게임", {"게임"}},
    };
    for (const auto& c : cases) EXPECT_EQ(QuarnText::breakUnits(c.word), c.units) << c.word;
}

TEST(QuarnText, ChineseFlowsWithoutGapsAndWrapsInsideAWord) {
    Fixture f;
    // Each character is 30 wide here; size 20 gives a gap of 5 between words.
    auto l = f.text.layout("你好世界你好", 100, 20);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"你", "好", "世", "界", "你", "好"}));
    EXPECT_EQ(lineOf(l), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    // The characters of one word touch: no gap between them.
    EXPECT_DOUBLE_EQ(l.words[0].x, 15);
    EXPECT_DOUBLE_EQ(l.words[1].x, 45);
    EXPECT_DOUBLE_EQ(l.words[2].x, 75);
    EXPECT_DOUBLE_EQ(l.words[3].x, 15);
    // Between words the gap stays.
    auto two = f.text.layout("你好 世界", 500, 20);
    ASSERT_EQ(two.words.size(), 4u);
    EXPECT_DOUBLE_EQ(two.words[2].x - two.words[2].w / 2, two.words[1].x + two.words[1].w / 2 + 5);
    // A comma goes with the character before it to the next line rather than start a line.
    auto comma = f.text.layout("你好世，界", 100, 20);
    EXPECT_EQ(texts(comma), (std::vector<std::string>{"你", "好", "世，", "界"}));
    EXPECT_EQ(lineOf(comma), (std::vector<int>{0, 0, 1, 1}));
    // Centred lines of glued characters are centred as one run.
    auto mid = f.text.layout("你好", 100, 20, false, true);
    EXPECT_DOUBLE_EQ(mid.words[0].x, 35);
    EXPECT_DOUBLE_EQ(mid.words[1].x, 65);
}

TEST(QuarnText, KoreanStillBreaksAtBlanks) {
    Fixture f;
    // Each syllable 30 wide: "게임" is 60, a line of 100 holds one word.
    auto l = f.text.layout("게임 저장", 100, 20);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"게임", "저장"}));
    EXPECT_EQ(lineOf(l), (std::vector<int>{0, 1}));
}

// A colour change inside a word opens no blank in Korean and Chinese, which write such words
// together; Latin and Cyrillic keep the gap at every colour change; a blank of the text is a
// gap everywhere.
TEST(QuarnText, ColourChangesInsideAWordByWriting) {
    Fixture f;
    struct Case {
        const char* text;
        std::vector<std::string> words;
        std::vector<double> gaps;  // before each word after the first, on one line
        std::vector<bool> spaced;
    };
    // Size 20: gap 5; every byte 10 wide (a Hangul syllable or a Chinese character is 30).
    const Case cases[] = {
        {"%y%전사%y%는 강하다", {"전사", "는", "강하다"}, {0, 5}, {true, false, true}},
        {"%y%못합니다%y%.", {"못합니다", "."}, {0}, {true, false}},
        {"膽寒：%y%沒有%y%敢", {"膽", "寒：", "沒", "有", "敢"}, {0, 0, 0, 0}, {true, false, false, false, false}},
        {"%g%3%g%칸", {"3", "칸"}, {0}, {true, false}},
        {"%g%+1%g%. 공격", {"+1", ".", "공격"}, {0, 5}, {true, false, true}},
        {"very %y%tough%y%.", {"very", "tough", "."}, {5, 5}, {true, true, false}},
        {"(%g%heal%g%)", {"(", "heal", ")"}, {5, 5}, {true, false, false}},
        {"%r%смерти%r%.", {"смерти", "."}, {5}, {true, false}},
    };
    for (const Case& c : cases) {
        auto l = f.text.layout(c.text, 1000, 20);
        ASSERT_EQ(texts(l), c.words) << c.text;
        for (size_t i = 1; i < l.words.size(); ++i) {
            const RichWord &a = l.words[i - 1], &b = l.words[i];
            EXPECT_DOUBLE_EQ((b.x - b.w / 2) - (a.x + a.w / 2), c.gaps[i - 1]) << c.text << " before " << b.text;
        }
        for (size_t i = 0; i < l.words.size(); ++i) EXPECT_EQ(l.words[i].spaced, c.spaced[i]) << c.text << " " << i;
    }
    // Glued pieces are one run when a line is centred, and the display's word groups say which
    // words the text keeps apart.
    auto mid = f.text.layout("%y%전사%y%는", 100, 20, false, true);
    EXPECT_DOUBLE_EQ(mid.words[0].x - mid.words[0].w / 2, (100 - 90) / 2.0);
    auto g = f.text.newText("%y%전사%y%는 강하다", 500, 20);
    ASSERT_EQ(g->numChildren(), 3);
    std::vector<bool> spaced;
    for (int i = 1; i <= 3; ++i) spaced.push_back(as<RichWordGroup>(g->child(i))->spaced);
    EXPECT_EQ(spaced, (std::vector<bool>{true, false, true}));
}

// Punctuation after a colour change, with no room left on the line, takes the word before it
// onto the next line instead of starting that line alone.
TEST(QuarnText, ClosingPunctuationAfterAColourChangeNeverStartsALine) {
    Fixture f;
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> words;
        std::vector<int> lines;
    };
    // Size 20: gap 5; a Chinese character or a Hangul syllable 30 wide, "。" 30, "." 10.
    const Case cases[] = {
        {"防禦 %g%+2%g%。", 100, {"防", "禦", "+2", "。"}, {0, 0, 1, 1}},
        {"적이 %y%못합니다%y%.", 195, {"적이", "못합니다", "."}, {0, 1, 1}},
        // Latin writing keeps its gap at the colour change, and the word.
        {"muy %y%duro%y%.", 85, {"muy", "duro", "."}, {0, 1, 1}},
        // Room enough: it stays where it is.
        {"防禦 %g%+2%g%。", 130, {"防", "禦", "+2", "。"}, {0, 0, 0, 0}},
        // Alone on its line with the word before it: nothing to carry down.
        {"%g%+2%g%。", 40, {"+2", "。"}, {0, 1}},
    };
    for (const Case& c : cases) {
        auto l = f.text.layout(c.text, c.width, 20);
        ASSERT_EQ(texts(l), c.words) << c.text;
        EXPECT_EQ(lineOf(l), c.lines) << c.text;
        const RichWord &a = l.words[l.words.size() - 2], &b = l.words.back();
        if (a.line == b.line && QuarnText::closeWritten(c.text))
            EXPECT_DOUBLE_EQ(b.x - b.w / 2, a.x + a.w / 2) << c.text << ": glued";
    }
}

}  // namespace
}  // namespace ch
