/*
 * Checks that ScreenEnd saves the profile as soon as it is shown, and that its way out leads to
 * the map on each kind of build. The tests set up a CampaignGame, show the scene, then send a tap
 * or key and wait 500 ms for the scene change.
 */
#include <gtest/gtest.h>

#include "game/campaign/ScreenEnd.h"
#include "tests/unit/campaign/CampaignFixture.h"

namespace ch {

using nlohmann::json;
using test::CampaignGame;

TEST(ScreenEnd, WritesTheProfileAtOnce) {
    CampaignGame t("android");
    t.boot();
    t.game->setSaveName("user02");
    t.game->setLoginObj({{"overlord", true}, {"1", {{"level", 12}}}});
    t.game->itemAchievement->setAchievments({1, 1, 0});
    // Proves the file is absent beforehand, so whatever is read later was written by showing the
    // scene.
    ASSERT_FALSE(t.engine->files.exists(t.engine->files.docPath("user02")));
    ASSERT_TRUE(t.show<ScreenEnd>("ScreenEnd"));
    auto text = t.engine->files.readDoc("user02");
    ASSERT_TRUE(text);
    // With exceptions off, bad JSON comes back as a discarded value, which the next line turns
    // into a plain test failure.
    json saved = json::parse(*text, nullptr, false);
    ASSERT_FALSE(saved.is_discarded());
    EXPECT_EQ(saved["overlord"], true);
    EXPECT_EQ(saved["1"]["level"], 12);
    EXPECT_EQ(saved["unlockAchievments"].size(), t.game->itemAchievement->getAchievments().size());
    EXPECT_EQ(saved["unlockAchievments"][0], 1);
}

TEST(ScreenEnd, BackLeadsToTheMap) {
    struct Case {
        const char* name;
        const char* build;
        const char* key;  // empty: tap the button
        bool down;
    };
    // Consoles act when the key goes down, the other builds when it is released.
    const Case cases[] = {
        {"tap", "android", "", false},
        {"escape released", "windows", "escape", false},
        {"back released", "android", "back", false},
        {"console buttonB", "ouya", "buttonB", true},
        {"console escape", "gamestick", "escape", true},
    };
    for (const Case& c : cases) {
        CampaignGame t(c.build);
        t.boot();
        auto* s = t.show<ScreenEnd>("ScreenEnd");
        ASSERT_TRUE(s) << c.name;
        if (std::string(c.key).empty())
            t.tap(*s->backButton()->body);
        else if (c.down)
            t.keyDown(c.key);
        else
            t.keyUp(c.key);
        EXPECT_TRUE(t.played("click_approve")) << c.name;
        t.waitMs(500);
        EXPECT_EQ(t.askedCount("ScreenMap"), 1) << c.name;
    }
}

TEST(ScreenEnd, ConsoleTouchDoesNothingAndPadPictureShows) {
    CampaignGame t("ouya");
    t.boot();
    auto* s = t.show<ScreenEnd>("ScreenEnd");
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->backButton()->ico);
    EXPECT_EQ(s->backButton()->ico->source, "image/buttons/ouya_btnA.png");
    t.tap(*s->backButton()->body);
    // Releasing "back" is ignored on this console too, though it leaves the screen on Android.
    t.keyUp("back");
    t.waitMs(500);
    EXPECT_FALSE(t.asked("ScreenMap"));
}

// Touching the button selects it on both builds, but only Android shows a hint.
TEST(ScreenEnd, HoverHintsExceptOnTheDesktop) {
    for (const char* build : {"android", "windows"}) {
        CampaignGame t(build);
        t.boot();
        auto* s = t.show<ScreenEnd>("ScreenEnd");
        auto [x, y] = t.centreOf(*s->backButton()->body);
        t.touch(TouchEvent::Phase::Began, x, y);
        EXPECT_TRUE(s->backButton()->_selected) << build;
        EXPECT_EQ(t.game->hints.shown(), std::string(build) != "windows") << build;
    }
}

}  // namespace ch
