#include <gtest/gtest.h>

#include "tests/unit/frontend/MenuFixture.h"

namespace ch {

using test::MenuGame;

namespace {
const Color kWhite = Color::rgb(255, 255, 255);
}

TEST(ConsoleMenu, StartIsPreselected) {
    MenuGame t("ouya");
    t.boot();
    auto& m = *t.menu();
    ASSERT_EQ(m.selected(), t.button("start"));
    t.waitMs(200);
    for (auto& b : m.buttons()) {
        const bool sel = b->act == "start";
        EXPECT_EQ(b->tf->color, sel ? kWhite : kLabelColor) << b->act;
        EXPECT_NEAR(b->_over->alpha, sel ? 0.3 : 0.0, 1e-9) << b->act;
    }
    EXPECT_FALSE(m.savePanel());
    EXPECT_FALSE(t.button("multiplayer"));
}

// The pad walks the three columns: [music, sound] [start, hotseat, survival, exit] [language,
// credits]; across columns it lands on the button nearest in height.
TEST(ConsoleMenu, PadMovesTheSelection) {
    MenuGame t("gamestick");
    t.boot();
    struct Step {
        const char* key;
        const char* selected;
    };
    for (Step s :
         {Step{"down", "hotseat"}, Step{"down", "survival"}, Step{"down", "exit"}, Step{"down", "exit"},
          Step{"right", "credits"}, Step{"up", "language"}, Step{"left", "hotseat"}, Step{"up", "start"},
          Step{"left", "music"}, Step{"left", "music"}, Step{"down", "sound"}, Step{"right", "survival"},
          Step{"left", "sound"}, Step{"up", "music"}, Step{"right", "hotseat"}}) {
        t.key(s.key);
        EXPECT_EQ(t.menu()->selected()->act, s.selected) << s.key;
    }
    // A stick push moves once until it comes back to the middle.
    t.engine->queueAxis(1, 0.9);
    t.frames(1);
    t.engine->queueAxis(1, 1.0);
    t.frames(1);
    EXPECT_EQ(t.menu()->selected()->act, "language");
    t.engine->queueAxis(1, 0.0);
    t.engine->queueAxis(2, 0.8);
    t.frames(1);
    EXPECT_EQ(t.menu()->selected()->act, "credits");
}

// The language button steps through the languages with a console icon and relabels every button.
TEST(ConsoleMenu, LanguageSteps) {
    MenuGame t("ouya");
    t.boot();
    t.key("right");
    ASSERT_EQ(t.menu()->selected()->act, "language");
    struct Step {
        const char* want;
        const char* flag;
    };
    for (auto [want, flag] :
         {Step{"zh_tw", "ZhTw"}, Step{"ru", "Ru"}, Step{"ua", "Ua"}, Step{"pt", "Pt"}, Step{"en", "En"}}) {
        t.key("buttonA");
        EXPECT_EQ(t.game->language->current_id(), want);
        for (auto& b : t.menu()->buttons())
            EXPECT_EQ(b->tf->text, t.game->get_txt(b->act)) << b->act << " " << want;
        auto icon = as<MultiStateImage>(t.menu()->view->find("languageIcon"));
        ASSERT_TRUE(icon);
        auto pic = as<Image>(icon->picture(icon->state()));
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->source, "image/buttons/btnLang" + std::string(flag) + ".png");
        EXPECT_TRUE(pic->isVisible);
    }
    // A language outside the cycle steps back to English.
    t.game->language->setLanguage("de");
    t.key("buttonA");
    EXPECT_EQ(t.game->language->current_id(), "en");
}

// The press that brings the credits in doesn't close them; the next "buttonA" or "buttonB" does;
// parked, these keys do nothing; the escape that closes them does not ask to quit.
TEST(ConsoleMenu, CreditsByPad) {
    MenuGame t("ouya");
    t.boot();
    auto& m = *t.menu();
    t.key("right");
    t.key("down");
    ASSERT_EQ(m.selected()->act, "credits");
    t.key("buttonA");
    ASSERT_TRUE(m.creditsPanel());
    EXPECT_TRUE(m.getWindowShow());
    t.waitMs(350);
    t.key("buttonB");
    EXPECT_FALSE(m.getWindowShow());
    t.waitMs(350);
    t.key("buttonB");  // parked: nothing, and no exit question
    EXPECT_FALSE(m.getWindowShow());
    EXPECT_FALSE(m.dialog());
    // Again: made once, and the opening press still doesn't close it.
    t.key("buttonA");
    EXPECT_TRUE(m.getWindowShow());
    t.key("escape");
    EXPECT_FALSE(m.getWindowShow());
    EXPECT_FALSE(m.dialog());
    // The pad moves nothing while the credits are shown.
    t.key("buttonA");
    t.key("left");
    EXPECT_EQ(m.selected()->act, "credits");
}

// On the consoles the question takes the keys: the first press arms it, "buttonB" cancels, and
// the escape that cancelled does not ask again as it comes up.
TEST(ConsoleMenu, ExitQuestionByPad) {
    MenuGame t("ouya");
    t.boot();
    auto& m = *t.menu();
    t.key("escape");
    ASSERT_TRUE(m.dialog());
    t.key("down");  // arms the question; the menu doesn't move
    EXPECT_EQ(m.selected()->act, "start");
    t.key("escape");
    EXPECT_FALSE(m.dialog());
    t.key("down");
    EXPECT_EQ(m.selected()->act, "hotseat");
    t.key("down");
    t.key("down");
    ASSERT_EQ(m.selected()->act, "exit");
    t.key("buttonA");
    ASSERT_TRUE(m.dialog());
    t.key("buttonA");
    EXPECT_FALSE(t.engine->device.exitRequested());
    t.key("buttonA");
    EXPECT_TRUE(t.engine->device.exitRequested());
}

// No slots on the consoles, but "start" reads "user01", which the campaign writes.
TEST(ConsoleMenu, StartReadsTheOneProfile) {
    MenuGame t("ouya");
    t.writeDoc("user01", R"({"1":{"money":500}})");
    t.boot();
    EXPECT_EQ(t.game->profile->login_obj_get_item_count("money"), 0);
    t.key("buttonA");
    EXPECT_EQ(t.game->profile->login_obj_get_item_count("money"), 500);
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenHeroes"));
}

}  // namespace ch
