#include <gtest/gtest.h>

#include <functional>

#include "game/campaign/ScreenAchievements.h"
#include "game/shell/ItemAchievement.h"
#include "tests/unit/campaign/CampaignFixture.h"

namespace ch {

using test::CampaignGame;

namespace {

struct AchGame : CampaignGame {
    explicit AchGame(const std::string& build = "android", int w = 1024, int h = 768)
        : CampaignGame(build, w, h) {}
    ScreenAchievements* open(std::vector<int> unlocks = {}) {
        boot();
        if (!unlocks.empty()) game->itemAchievement->setAchievments(std::move(unlocks));
        return show<ScreenAchievements>("ScreenAchievements");
    }
    ScreenAchievements* ach() const { return scene<ScreenAchievements>(); }
    // A finger from x1 to x2 across the middle, then the 300 ms slide.
    void swipe(double x1, double x2) {
        const double y = 100;  // above the back button
        touch(TouchEvent::Phase::Began, x1, y);
        touch(TouchEvent::Phase::Moved, (x1 + x2) / 2, y);
        touch(TouchEvent::Phase::Moved, x2, y);
        touch(TouchEvent::Phase::Ended, x2, y);
        waitMs(350);
    }
    int dotState(int p) const { return ach()->dots().at(size_t(p - 1))->state(); }
};

}  // namespace

TEST(AchievementPages, ColumnsRowsAndPages) {
    struct Case {
        const char* name;
        double w, h, s;
        int n, columns, rows, pages;
    };
    const Case cases[] = {
        // 1024 - 100 >= 800: two columns; floor((768 - 300) / 90) = 5 rows; 14 over 10 a page.
        {"4:3 at scale 1", 1024, 768, 1, 14, 2, 5, 2},
        // 1280 x 720 at s = 0.9375: floor((720 - 281.25) / 84.375) = 5 rows.
        {"16:9", 1280, 720, 0.9375, 14, 2, 5, 2},
        // 800 - 100 < 800: one column; 14 over 5 a page.
        {"narrow", 800, 768, 1, 14, 1, 5, 3},
        // floor((1080 - 300) / 90) = 8 rows: all 14 on one page.
        {"tall", 1024, 1080, 1, 14, 2, 8, 1},
        // No room for a row still gives one, never a division by zero.
        {"too short", 1024, 300, 1, 14, 2, 1, 7},
        {"empty list", 1024, 768, 1, 0, 2, 5, 1},
    };
    for (const Case& c : cases) {
        AchievementPages p = achievementPages(c.w, c.h, c.s, c.n);
        EXPECT_EQ(p.columns, c.columns) << c.name;
        EXPECT_EQ(p.rows, c.rows) << c.name;
        EXPECT_EQ(p.pages, c.pages) << c.name;
    }
}

TEST(ScreenAchievements, FillsTwoPagesRowByRow) {
    AchGame t;
    auto* s = t.open();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->entries().size(), 14u);
    // Columns at 512 -/+ 190, rows from 384 - 150 = 234 every 90; page 2 one width to the right.
    struct Where {
        int i;
        double x, y;
    };
    for (Where w : {Where{1, 322, 234}, Where{2, 702, 234}, Where{3, 322, 324}, Where{10, 702, 594},
                    Where{11, 322 + 1024, 234}, Where{14, 702 + 1024, 324}}) {
        EXPECT_DOUBLE_EQ(s->entries()[size_t(w.i - 1)]->x, w.x) << w.i;
        EXPECT_DOUBLE_EQ(s->entries()[size_t(w.i - 1)]->y, w.y) << w.i;
    }
    ASSERT_EQ(s->dots().size(), 2u);
    EXPECT_TRUE(s->dots()[0]->isVisible);
    EXPECT_EQ(t.dotState(1), 1);
    EXPECT_EQ(t.dotState(2), 2);
    // dot p at 512 - 40 + 20 p, 110 above the bottom.
    EXPECT_DOUBLE_EQ(s->dots()[1]->x, 512);
    EXPECT_DOUBLE_EQ(s->dots()[1]->y, 658);
}

TEST(ScreenAchievements, LockedEntriesAreDarkAndUntitled) {
    AchGame t;
    std::vector<int> unlocks(14, 0);
    unlocks[1] = 1;
    auto* s = t.open(unlocks);
    ASSERT_TRUE(s);
    for (int i = 1; i <= 14; ++i) {
        auto& e = *s->entries()[size_t(i - 1)];
        auto pic = as<Image>(e.find("picture"));
        auto title = as<Text>(e.find("title"));
        const bool open = i == 2;
        // A locked badge is dimmed, yet its own picture still shows (not a black disc).
        if (open) {
            EXPECT_EQ(pic->alpha, 1.0) << i;
            EXPECT_EQ(pic->color, Color{}) << i;
        } else {
            EXPECT_LT(pic->alpha, 1.0) << i;
            EXPECT_GE(pic->alpha, 0.6) << i;
            EXPECT_LT(pic->color.r, 160) << i;
            EXPECT_GE(pic->color.r, 80) << i;
        }
        EXPECT_EQ(as<Image>(e.find("frame"))->alpha, open ? 1.0 : 0.8) << i;
        EXPECT_EQ(title->isVisible, open) << i;
        EXPECT_EQ(title->text, t.game->get_txt("ach" + std::to_string(i)));
        EXPECT_TRUE(e.find("description")) << i;
        char want[64];
        std::snprintf(want, sizeof want, "achievement/image/achievement_%02d.png", i);
        EXPECT_EQ(pic->source, want);
    }
}

TEST(ScreenAchievements, MissingPictureShowsTheFirst) {
    AchGame t;
    std::vector<int> unlocks(15, 1);  // one entry more than the pictures drawn
    auto* s = t.open(unlocks);
    ASSERT_EQ(s->entries().size(), 15u);
    EXPECT_EQ(as<Image>(s->entries()[14]->find("picture"))->source, "achievement/image/achievement_01.png");
    EXPECT_FALSE(as<Image>(s->entries()[14]->find("picture"))->placeholder);
}

TEST(ScreenAchievements, SwipesTurnPagesWithinTheList) {
    AchGame t;
    auto* s = t.open();
    const auto& layer = *s->listLayer();
    // A right swipe on the first page: the list never moves.
    t.touch(TouchEvent::Phase::Began, 200, 100);
    t.touch(TouchEvent::Phase::Moved, 700, 100);
    EXPECT_EQ(layer.x, 0);
    t.touch(TouchEvent::Phase::Ended, 700, 100);
    t.waitMs(350);
    EXPECT_EQ(s->currentPage(), 1);

    // Left by 256 = a quarter of 1024: the next page.
    t.touch(TouchEvent::Phase::Began, 800, 100);
    t.touch(TouchEvent::Phase::Moved, 600, 100);
    EXPECT_EQ(layer.x, -200);  // follows the finger
    t.touch(TouchEvent::Phase::Ended, 544, 100);
    EXPECT_TRUE(s->sliding());
    EXPECT_EQ(t.dotState(2), 1);
    // Touches while it slides are ignored.
    t.touch(TouchEvent::Phase::Began, 900, 100);
    t.touch(TouchEvent::Phase::Ended, 100, 100);
    t.waitMs(350);
    EXPECT_FALSE(s->sliding());
    EXPECT_EQ(s->currentPage(), 2);
    EXPECT_EQ(layer.x, -1024);
    EXPECT_EQ(t.dotState(1), 2);

    // Left again on the last page: it stays, and slides back to the same page.
    t.swipe(900, 100);
    EXPECT_EQ(s->currentPage(), 2);
    EXPECT_EQ(layer.x, -1024);
    // A short swipe right (200 < 256): back to its page.
    t.swipe(300, 500);
    EXPECT_EQ(s->currentPage(), 2);
    EXPECT_EQ(layer.x, -1024);
    // A long one right: the previous page.
    t.swipe(100, 900);
    EXPECT_EQ(s->currentPage(), 1);
    EXPECT_EQ(layer.x, 0);
}

// Without a finger every page is still reached: the pad's arrows and stick on the consoles, the
// arrow keys and the wheel on the desktop, one page a turn, never past the first or the last,
// and not while the list is still sliding.
TEST(ScreenAchievements, PagesTurnByArrowsStickAndWheel) {
    struct Case {
        const char* name;
        const char* build;
        std::function<void(AchGame&, int)> turn;  // one page on (1) or back (-1)
    };
    const Case cases[] = {
        {"pad arrows", "ouya", [](AchGame& t, int d) { t.key(d > 0 ? "right" : "left"); }},
        {"stick", "gamestick",
         [](AchGame& t, int d) {
             t.engine->queueAxis(1, 0.9 * d);
             t.frames(1);
             t.engine->queueAxis(1, 1.0 * d);  // still pushed: no second turn
             t.frames(1);
             t.engine->queueAxis(1, 0.1);
             t.frames(1);
         }},
        {"keyboard arrows", "windows", [](AchGame& t, int d) { t.key(d > 0 ? "right" : "left"); }},
        {"wheel", "windows",
         [](AchGame& t, int d) {
             t.engine->queueWheel(400, 300, -d);  // down reads on
             t.frames(1);
         }},
    };
    for (const Case& c : cases) {
        AchGame t(c.build, 1024, 768);  // ten entries on page 1, four on page 2
        auto* s = t.open();
        ASSERT_TRUE(s) << c.name;
        ASSERT_EQ(s->pages().pages, 2) << c.name;
        const std::pair<int, int> walk[] = {{1, 2}, {1, 2}, {-1, 1}, {-1, 1}};
        for (auto [d, page] : walk) {
            c.turn(t, d);
            t.waitMs(350);
            EXPECT_EQ(s->currentPage(), page) << c.name;
            EXPECT_EQ(t.dotState(page), 1) << c.name;
            EXPECT_DOUBLE_EQ(s->listLayer()->x, -(page - 1) * 1024.0) << c.name;
        }
        // A turn back during the slide on is dropped: the list ends on page 2.
        c.turn(t, 1);
        c.turn(t, -1);
        t.waitMs(350);
        EXPECT_EQ(s->currentPage(), 2) << c.name;
        // The last entry is on the screen now.
        const Bounds last = s->entries().back()->contentBounds();
        EXPECT_GE(last.xMin, 0) << c.name;
        EXPECT_LE(last.xMax, 1024) << c.name;
        EXPECT_FALSE(t.asked("ScreenMap")) << c.name;
    }
}

// The dots stand above "back", not under it, at every size.
TEST(ScreenAchievements, DotsClearOfBack) {
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {800, 480}}) {
        AchGame t("android", w, h);
        auto* s = t.open();
        ASSERT_GE(s->dots().size(), 2u);
        const Bounds back = s->backButton()->body->contentBounds();
        for (auto& d : s->dots()) {
            EXPECT_TRUE(d->isVisible);
            EXPECT_LT(d->contentBounds().yMax, back.yMin) << w << "x" << h;
        }
    }
}

TEST(ScreenAchievements, OnePageHidesTheDots) {
    AchGame t("android", 1024, 1080);
    auto* s = t.open();
    ASSERT_EQ(s->dots().size(), 1u);
    EXPECT_FALSE(s->dots()[0]->isVisible);
    t.swipe(900, 100);
    EXPECT_EQ(s->listLayer()->x, 0);
}

TEST(ScreenAchievements, WaysBackToTheMap) {
    struct Case {
        const char* name;
        const char* build;
        const char* key;  // empty: tap back
        bool down;
        bool sound;
    };
    const Case cases[] = {
        {"tap back", "android", "", false, false},
        {"back released", "android", "back", false, true},
        {"escape released", "windows", "escape", false, true},
        {"console buttonB", "ouya", "buttonB", true, true},
    };
    for (const Case& c : cases) {
        AchGame t(c.build);
        auto* s = t.open();
        ASSERT_TRUE(s) << c.name;
        if (std::string(c.key).empty())
            t.tap(*s->backButton()->body);
        else if (c.down)
            t.keyDown(c.key);
        else
            t.keyUp(c.key);
        EXPECT_EQ(t.played("click_approve"), c.sound) << c.name;
        t.waitMs(500);
        EXPECT_EQ(t.askedCount("ScreenMap"), 1) << c.name;
    }
    // On a console a tap does nothing.
    AchGame t("ouya");
    auto* s = t.open();
    t.tap(*s->backButton()->body);
    t.waitMs(500);
    EXPECT_FALSE(t.asked("ScreenMap"));
}

}  // namespace ch
