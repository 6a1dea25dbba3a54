#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"
#include "game/frontend/ScreenMultiplayerRules.h"

namespace ch {

using namespace lobby;

TEST(LobbyRules, PresetsByIdentity) {
    struct Case {
        bool store, account;
        size_t count;
    };
    // The account flag counts only together with the store flag: alone it leaves two presets, with
    // the store it raises four to five.
    for (Case c : {Case{false, false, 2}, Case{false, true, 2}, Case{true, false, 4}, Case{true, true, 5}})
        EXPECT_EQ(lobbyPresets(c.store, c.account).size(), c.count) << c.store << c.account;
    EXPECT_EQ(lobbyPresets(true, true)[4], "r3_2,40; r3_2,40; r3_1,1; r3_2,40; r3_2,40");
}

TEST(LobbyRules, StepsWrapAtBothEnds) {
    struct Case {
        int index, by, count, want;
    };
    // Indices run from 1 to count: 2 + 1 of 2 wraps to 1, and 1 - 1 of 5 wraps to 5. With a single
    // entry both directions stay on 1.
    for (Case c : {Case{2, +1, 2, 1}, Case{1, -1, 2, 2}, Case{1, -1, 5, 5}, Case{4, +1, 5, 5}, Case{5, +1, 5, 1},
                   Case{1, +1, 1, 1}, Case{1, -1, 1, 1}})
        EXPECT_EQ(wrapIndex(c.index, c.by, c.count), c.want) << c.index << " " << c.by << " of " << c.count;
}

// Every draw stays inside its range, and over many draws both ends are reached.
TEST(LobbyRules, DrawsStayInTheirRanges) {
    Random r(11);
    std::set<double> thresholds;
    std::set<int> extras;
    for (int i = 0; i < 2000; ++i) {
        const double t = drawFallbackThreshold(r);
        ASSERT_GE(t, 5000);   // 90000 - (60000 + 25000)
        ASSERT_LE(t, 29000);  // 90000 - (60000 + 1000)
        thresholds.insert(t);
        const int e = drawOnlineExtra(r);
        ASSERT_GE(e, 6);
        ASSERT_LE(e, 9);
        extras.insert(e);
    }
    // Whole steps of 1000 from 5000 to 29000 give 24000 / 1000 + 1 = 25 different values.
    EXPECT_EQ(thresholds.size(), 25u);
    EXPECT_EQ(extras.size(), 4u);
}

TEST(LobbyRules, CountMessages) {
    EXPECT_EQ(readCount("i5"), 5);
    EXPECT_EQ(readCount("i0"), 0);
    // Everything after the letter must be digits that fit the number; otherwise the result is
    // empty, which stays distinct from the valid count 0 above.
    for (const char* bad : {"i", "i-3", "i5x", "i 5", "i99999999999999999999"})
        EXPECT_FALSE(readCount(bad)) << bad;
}

TEST(LobbyRules, MatchMessages) {
    struct Case {
        const char* msg;
        bool ok;
        const char* bg;
        const char* side;
    };
    // An unknown arena still makes a match, with an empty bg, while a missing or unknown side
    // rejects the whole message.
    for (Case c : {Case{"s3:l", true, "3", "l"}, Case{"s35:r", true, "3", "r"},  // only the first digit
                   Case{"s6:r:extra", true, "6", "r"}, Case{"s9:l", true, "", "l"},  // no such arena
                   Case{"s3", false, "", ""}, Case{"s3:x", false, "", ""}, Case{"s", false, "", ""}}) {
        auto m = readMatch(c.msg);
        ASSERT_EQ(bool(m), c.ok) << c.msg;
        if (!m) continue;
        EXPECT_EQ(m->bg, c.bg) << c.msg;
        EXPECT_EQ(m->side, c.side) << c.msg;
    }
}

TEST(LobbyRules, TopListShowsTenRowsWithoutMarks) {
    std::string msg = "l";
    // Names and scores share the ":" separator, giving "lp1:1540*:p2:1540-" and so on, so the
    // reader has to take fields in pairs.
    for (int i = 1; i <= 12; ++i) msg += (i > 1 ? ":" : "") + std::string("p") + std::to_string(i) + ":1540" + (i % 2 ? "*" : "-");
    auto rows = readTopList(msg);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(topRowText(1, rows[0]), "1. 1540 - p1");
    EXPECT_EQ(topRowText(2, rows[1]), "2. 1540 - p2");
    EXPECT_EQ(rows[9].name, "p10");
    // A name without a score is not shown.
    EXPECT_EQ(readTopList("lann:1700*:bob").size(), 1u);
    EXPECT_TRUE(readTopList("l").empty());
}

// Long names are cut after a whole character and end with "...", within the width; a wide glyph
// here is two units wide, everything else one.
TEST(LobbyRules, LongNamesAreCutToFit) {
    auto width = [](const std::string& s) {
        double w = 0;
        for (size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // The lead byte gives the length of the UTF-8 character, so the loop never stops
            // inside one.
            const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            w += len == 3 ? 2 : 1;
            i += len;
        }
        return w;
    };
    std::string wide;
    for (int i = 0; i < 24; ++i) wide += "\xe7\x8e\x8b";
    struct Case {
        std::string text;
        double max;
        std::string want;
    };
    // The three dots count towards the width: at 11, four wide glyphs take 8 and the dots 3. At 2
    // not even the dots fit, yet they are still returned whole.
    const std::vector<Case> cases = {
        {"alice", 10, "alice"},
        {"alexandra the great", 10, "alexand..."},
        {"ab   cdef", 6, "ab..."},  // no blanks before the dots
        {wide, 11, "\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b\xe7\x8e\x8b..."},
        {"caf\xc3\xa9s!!!", 7, "caf\xc3\xa9..."},  // never half a letter
        {"abcdef", 2, "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(fitToWidth(c.text, c.max, width), c.want) << c.text;
}

TEST(LobbyRules, WireSafeDropsSeparatorsAndControlBytes) {
    EXPECT_EQ(wireSafe("Sir;Lance:lot\x01\n"), "SirLancelot");
    EXPECT_EQ(wireSafe("plain name"), "plain name");
}

TEST(LobbyRules, BattleMessagesDuringTheFadeAreKeptForTheBattle) {
    MultiplayerObj mp;
    for (const char* m : {"d11:5:5", "u1:r1_1:5:1_1", "pAyla:1600", "q", "x1616"}) EXPECT_TRUE(holdForBattle(mp, m)) << m;
    // The lobby's own letters and empty text are not the battle's.
    for (const char* m : {"i12", "g", "s3:l", "l", "n", ""}) EXPECT_FALSE(holdForBattle(mp, m)) << m;
    EXPECT_EQ(mp.held.size(), 5u);
    EXPECT_EQ(mp.held.front(), "d11:5:5");
    // A flood is cut off rather than kept without end.
    for (int i = 0; i < 500; ++i) holdForBattle(mp, "y");
    // Five messages were already held, so only 195 of the 500 are added.
    EXPECT_EQ(mp.held.size(), 200u);
}

}  // namespace ch
