#include <gtest/gtest.h>

#include <algorithm>

#include "tests/unit/frontend/MenuFixture.h"

namespace ch {

using test::MenuGame;

// In every language the names line up in a column right of their labels, however long the
// labels have become; and the panel stays inside its frame.
TEST(WindowCredits, NamesLineUpRightOfTheirLabelsInEveryLanguage) {
    MenuGame t("android");
    t.boot();
    t.tap("credits");
    auto panel = t.menu()->creditsPanel();
    ASSERT_TRUE(panel);
    t.waitMs(350);
    for (const auto& l : t.game->language->langs_list()) {
        t.tap(l.id);
        ASSERT_EQ(t.game->language->current_id(), l.id);
        ASSERT_EQ(panel->roles().size(), 4u);
        // The three role names share one column, clear of the longest of their labels; the
        // localization names stand on their own lines under their label.
        double longest = -1e9;
        for (const auto& r : panel->roles())
            if (r.key != "localization") longest = std::max(longest, r.label->x + r.label->width());
        const double column = panel->roles().front().person->x;
        for (const auto& r : panel->roles()) {
            EXPECT_EQ(r.label->text, t.game->get_txt(r.key) + ": ") << r.key << " " << l.id;
            EXPECT_DOUBLE_EQ(r.label->x, -180);
            if (r.key == "localization") {
                EXPECT_GT(r.person->y, r.label->y) << l.id;
            } else {
                EXPECT_DOUBLE_EQ(r.person->x, column) << r.key << " " << l.id;
                EXPECT_GE(r.person->x, longest) << r.key << " " << l.id;
                EXPECT_DOUBLE_EQ(r.person->y, r.label->y) << r.key << " " << l.id;
            }
            // Inside the 600-unit frame with its 30-unit border.
            EXPECT_LE(r.person->x + r.person->width(), 270) << r.key << " " << l.id;
        }
    }
}

TEST(WindowCredits, CloseSlidesOutIn300ms) {
    MenuGame t("windows");
    t.boot();
    t.tap("credits");
    auto panel = t.menu()->creditsPanel();
    t.waitMs(350);
    const double shownY = panel->y;
    EXPECT_LT(shownY, 720);
    auto [x, y] = MenuGame::centreOf(*panel->closeButton->body);
    t.engine->queueTouch(TouchEvent::Phase::Began, x, y);
    t.frames(1);
    EXPECT_TRUE(t.game->hints.shown());  // the close hint shows on the desktop build too
    t.engine->queueTouch(TouchEvent::Phase::Ended, x, y);
    t.frames(1);
    EXPECT_FALSE(t.menu()->getWindowShow());
    t.waitMs(100);  // a third of the way: moving, still above the middle of its path
    EXPECT_GT(panel->y, shownY);
    EXPECT_LT(panel->y, 720);
    t.waitMs(220);
    EXPECT_GT(panel->contentBounds().yMin, 720);
}

}  // namespace ch
