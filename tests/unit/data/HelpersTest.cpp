/*
 * Checks the free helper functions of the rules, mostly through tables of cases: cutting text and
 * lists, distances, rounding, clock text and the rolling counter. Each test builds its own input,
 * so they can run in any order. The list helpers count positions from 1, so an index taken from
 * ordinary C++ code is off by one unless it is shifted first.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/rules/Helpers.h"

namespace ch {

using Strings = std::vector<std::string>;

TEST(Helpers, Split) {
    struct Case {
        const char* name;
        std::string text, sep;
        Strings want;
    };
    for (const Case& c : {
             Case{"army string", "r1_4,33; r1_2,111", "; ", {"r1_4,33", "r1_2,111"}},
             Case{"pair", "r1_4,33", ",", {"r1_4", "33"}},
             // Leading and trailing separators leave no empty ends; the adjacent pair keeps its
             // empty middle piece.
             Case{"edges and a double", ";a;;b;", ";", {"a", "", "b"}},
             Case{"empty", "", ";", {}},
             Case{"no separator", "abc", ",", {"abc"}},
             Case{"only separator", ";", ";", {}},
             Case{"two leading", ";;a", ";", {"", "a"}},
             Case{"single damage", "10", ",", {"10"}},
             Case{"words", "a  b", " ", {"a", "", "b"}},
             Case{"empty separator", "abc", "", {"abc"}},
         }) {
        // One separator at most is dropped at the front: ";;a" loses the first, and the second
        // still ends an empty piece. An empty text gives no pieces at all, so a caller can't count
        // on piece 0.
        EXPECT_EQ(split(c.text, c.sep), c.want) << c.name;
    }
}

// Unlike split, a run of slashes of either kind counts as one separator, so no empty pieces appear
// between folders.
TEST(Helpers, SplitPathTakesRunsOfSlashes) {
    EXPECT_EQ(splitPath("a//b\\c/\\d"), (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(splitPath("/lion/STAY_1.png"), (Strings{"lion", "STAY_1.png"}));
    EXPECT_EQ(splitPath("name"), (Strings{"name"}));
    EXPECT_EQ(splitPath("dir/"), (Strings{"dir"}));
}

// The meaning of start depends on what comes with it. Alone and not positive, it cuts the tail: of
// 4 elements 4 + start - 1 stay, so 3 for 0, 2 for -1 and none for -9. With a count it removes
// from that position, and with an item it inserts there, or at the end when start lies beyond it.
TEST(Helpers, Splice) {
    using V = std::vector<int>;
    struct Case {
        const char* name;
        std::optional<int> start, count, item;
        V want;
    };
    for (const Case& c : {
             Case{"no start", std::nullopt, std::nullopt, std::nullopt, {1, 2, 3, 4}},
             Case{"start 0 drops the last", 0, std::nullopt, std::nullopt, {1, 2, 3}},
             Case{"start -1 drops the last two", -1, std::nullopt, std::nullopt, {1, 2}},
             Case{"start -9 empties", -9, std::nullopt, std::nullopt, {}},
             Case{"positive start alone", 2, std::nullopt, std::nullopt, {1, 2, 3, 4}},
             Case{"remove at 2", 2, 1, std::nullopt, {1, 3, 4}},
             Case{"remove past the end", 7, 1, std::nullopt, {1, 2, 3, 4}},
             Case{"insert at 2", 2, std::nullopt, 9, {1, 9, 2, 3, 4}},
             Case{"replace at 2", 2, 1, 9, {1, 9, 3, 4}},
             Case{"insert past the end", 9, std::nullopt, 9, {1, 2, 3, 4, 9}},
         }) {
        // splice changes the list in place, so each case needs a new one.
        V v{1, 2, 3, 4};
        splice(v, c.start, c.count, c.item);
        EXPECT_EQ(v, c.want) << c.name;
    }
}

// Both bounds are inclusive, and a negative j counts from the end: with 5 elements, -2 means
// position 5 - 2 + 1 = 4. A j that is too large is cut to the end, but an i below 1 is not raised
// to 1; it gives an empty list.
TEST(Helpers, Slice) {
    using V = std::vector<int>;
    const V v{1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        std::optional<int> i, j;
        V want;
    };
    for (const Case& c : {
             Case{"whole", std::nullopt, std::nullopt, v},
             Case{"middle", 2, 4, {2, 3, 4}},
             Case{"to the last", 3, -1, {3, 4, 5}},
             Case{"to the one before last", 1, -2, {1, 2, 3, 4}},
             Case{"beyond the end", 4, 99, {4, 5}},
             Case{"i below 1", 0, 3, {}},
             Case{"i beyond the end", 6, std::nullopt, {}},
             Case{"j before i", 4, 2, {}},
         }) {
        EXPECT_EQ(slice(v, c.i, c.j), c.want) << c.name;
    }
}

TEST(Helpers, DistancesAndHitTest) {
    // The distance stays squared, 9 + 16 = 25, with no root taken; the rr of hit_test is a squared
    // radius to match.
    EXPECT_EQ(getDD(0, 0, 3, 4), 25);
    EXPECT_EQ(getDDPoint(Point{1, 1}, Point{4, 5}), 25);
    // Strictly below: a point at distance 5 does not hit with rr 25.
    EXPECT_FALSE(hit_test(Point{0, 0}, 25, 3, 4));
    EXPECT_TRUE(hit_test(Point{0, 0}, 25.01, 3, 4));
    // Without a point there is no hit, however large the radius.
    EXPECT_FALSE(hit_test(std::nullopt, 1e9, 0, 0));
}

TEST(Helpers, IsNumber) {
    EXPECT_TRUE(isNumber(nlohmann::json(3)));
    EXPECT_TRUE(isNumber(nlohmann::json(2.5)));
    // The JSON type decides, not the content: a string of digits is no number here, though
    // toNumber would read it.
    EXPECT_FALSE(isNumber(nlohmann::json("3")));
    EXPECT_TRUE(isNaN(nlohmann::json("3")));
    EXPECT_TRUE(isNaN(nlohmann::json()));
}

TEST(Helpers, MathRoundAndSign) {
    struct Case {
        double x, want;
    };
    for (Case c : {Case{2.5, 3}, Case{-2.5, -2}, Case{-2.6, -3}, Case{2.49, 2}, Case{0, 0}, Case{-0.5, 0}}) {
        // Halves go up, towards positive infinity, so -2.5 gives -2, where std::round would give
        // -3.
        EXPECT_EQ(mathRound(c.x), c.want) << c.x;
    }
    EXPECT_EQ(sign(-0.1), -1);
    // Zero counts as positive, so a caller can't recognise it by its sign.
    EXPECT_EQ(sign(0), 1);
    EXPECT_EQ(sign(7), 1);
}

TEST(Helpers, ConcatAndLength) {
    EXPECT_EQ(concatTables(std::vector<int>{1, 2}, std::vector<int>{3}), (std::vector<int>{1, 2, 3}));
    // A cell-keyed army with a gap at cell 2 still has two stacks.
    std::map<int, std::string> army{{1, "r1_1"}, {3, "r1_2"}};
    EXPECT_EQ(tablelength(army), 2u);
}

TEST(Helpers, NormalTime) {
    struct Case {
        double ms;
        const char* want;
    };
    for (Case c : {
             Case{-1, "00:00"}, Case{0, "00:00"}, Case{60500, "01:01"},  // 60.5 s rounds up to 61 s
             Case{599600, "10:00"},                        // 599.6 s rounds up to 600 s: a whole ten minutes
             Case{9.5, "00:00"}, Case{6000000, "100:00"},  // 100 minutes show three digits
         }) {
        // Rounding to whole seconds comes before the split into minutes. The other way round,
        // 599.6 s would be 9 minutes and 59.6 s, shown with 60 in the seconds.
        EXPECT_EQ(get_normal_time(c.ms), c.want) << c.ms;
    }
}

TEST(Helpers, RollingCounterFrom0To5000) {
    std::string text = "0";
    std::vector<std::string> shown;
    for (int frame = 0; frame < 200; ++frame) {
        // The text is the counter's only state: each frame's result is the next frame's input.
        text = top_mc_count_one(5000, text);
        shown.push_back(text);
    }
    // 1000 steps while the distance is above 2000: 1000, 2000, 3000 (distance then 2000).
    EXPECT_EQ(shown[0], "1000");
    EXPECT_EQ(shown[2], "3000");
    // 100 steps while above 200: 3100 .. 4800 (18 frames), then 10 steps while above 20:
    // 4810 .. 4980 (18 frames), then 1 steps: 4981 .. 5000 (20 frames).
    EXPECT_EQ(shown[3], "3100");
    EXPECT_EQ(shown[2 + 18], "4800");
    EXPECT_EQ(shown[2 + 18 + 1], "4810");
    EXPECT_EQ(shown[2 + 18 + 18], "4980");
    EXPECT_EQ(shown[2 + 18 + 18 + 1], "4981");
    EXPECT_EQ(shown[2 + 18 + 18 + 20], "5000");
    // The target is reached after 3 + 18 + 18 + 20 = 59 frames; the other 141 calls must leave it
    // alone.
    EXPECT_EQ(shown.back(), "5000");
}

TEST(Helpers, RollingCounterPrefixAndDirection) {
    // The prefix is taken off before reading and put back after. The distance of 30 is above 20,
    // so the step is 10.
    EXPECT_EQ(top_mc_count_one(30, "+0", "+"), "+10");
    EXPECT_EQ(top_mc_count_one(30, "+30", "+"), "+30");
    EXPECT_EQ(top_mc_count_one(0, "5"), "4");
    EXPECT_EQ(top_mc_count_one(5, "oops"), "1");  // a text that is no number counts as 0
    EXPECT_EQ(top_mc_count_one(7, "7"), "7");
}

}  // namespace ch
