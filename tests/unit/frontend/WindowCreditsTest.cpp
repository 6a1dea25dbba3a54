#include <gtest/gtest.h>

#include <algorithm>

#include "tests/unit/frontend/MenuFixture.h"

namespace ch {

using test::MenuGame;

// In every language each name begins right at the end of its label (the music's and the first
// localization line's 10 units further), however long the label has become; the further
// localization lines start at the labels' left edge; everything stays inside the frame.
TEST(WindowCredits, NamesFollowTheirLabelsInEveryLanguage) {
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
        for (const auto& r : panel->roles()) {
            const double gap = r.key == "music_m" || r.key == "localization" ? 10 : 0;
            EXPECT_EQ(r.label->text, t.game->get_txt(r.key) + ": ") << r.key << " " << l.id;
            EXPECT_DOUBLE_EQ(r.label->x, -180);
            EXPECT_DOUBLE_EQ(r.person->x, r.label->x + r.label->width() + gap) << r.key << " " << l.id;
            EXPECT_DOUBLE_EQ(r.person->y, r.label->y) << r.key << " " << l.id;
            // Inside the 600-unit frame with its 30-unit border.
            EXPECT_LE(r.person->x + r.person->width(), 270) << r.key << " " << l.id;
        }
        for (int i = 2; i <= 4; ++i) {
            auto line = as<Text>(panel->find("credits_localization_" + std::to_string(i)));
            ASSERT_TRUE(line) << i;
            EXPECT_DOUBLE_EQ(line->x, -180) << i;
            EXPECT_DOUBLE_EQ(line->y, panel->roles().back().label->y + 20 * (i - 1)) << i;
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
