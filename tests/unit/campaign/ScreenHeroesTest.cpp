/*
 * Exercises the hero choice screen: who can be picked, what record a first pick creates, and which
 * scene follows. HeroesGame puts a profile in place and shows the scene, and the tests then act
 * through pick buttons, portraits, keys or the console pad. A race without a hero gets a starting
 * record and, for the warrior and magician, the tutorial battle as mission "0". A race that has
 * one goes to the map with its record unchanged.
 */
#include <gtest/gtest.h>

#include "game/campaign/ScreenHeroes.h"
#include "tests/unit/campaign/CampaignFixture.h"

namespace ch {

using nlohmann::json;
using test::CampaignGame;

namespace {

struct HeroesGame : CampaignGame {
    explicit HeroesGame(const std::string& build = "android", int w = 1280, int h = 720)
        : CampaignGame(build, w, h) {}
    // The profile has to be set between booting and showing, because what the screen offers, such
    // as the third hero's buttons, depends on it.
    ScreenHeroes* open(const json& profile = json::object()) {
        boot();
        game->setLoginObj(profile);
        return show<ScreenHeroes>("ScreenHeroes");
    }
    ScreenHeroes* heroes() const { return scene<ScreenHeroes>(); }
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
    // the calling test runs on.
    void tapPick(int hero) {
        auto b = heroes()->pickButton(hero);
        ASSERT_TRUE(b) << hero;
        tap(*b->body);
    }
    // Gives a reference into the live profile, so a test that wants to alter a record separately
    // copies it first.
    const json& record(const std::string& race) const { return game->profile->login_obj()[race]; }
};

const Color kWhite = Color::rgb(255, 255, 255);

}  // namespace

TEST(ScreenHeroes, FirstMagicianPlaysTheTutorial) {
    HeroesGame t;
    ASSERT_TRUE(t.open());
    t.tapPick(2);
    EXPECT_TRUE(t.played("click_approve"));
    EXPECT_EQ(t.game->race, "2");
    const json& h = t.record("2");
    EXPECT_EQ(h["money"], 500);
    EXPECT_EQ(h["level"], 1);
    EXPECT_EQ(h["exp"], 0);
    EXPECT_EQ(h["userMagic"], 1);
    EXPECT_EQ(h["magic"], json::array({"bolt"}));
    EXPECT_EQ(h["manaMax"], 10);
    EXPECT_EQ(h["leadership"], 180);
    EXPECT_FALSE(h.contains("userAttack"));  // absent fields read as 0

    EXPECT_EQ(t.game->missionId, "0");
    // The tutorial is a single battle, and army slots are keyed from 1: five r2_1 on the player's
    // side in slot 1 against one r1_1.
    ASSERT_EQ(t.game->arLevels.size(), 1u);
    const ArmyPair& p = t.game->arLevels[0];
    ASSERT_EQ(p.ally.size(), 1u);
    EXPECT_EQ(p.ally.at(1).id, "r2_1");
    EXPECT_EQ(p.ally.at(1).count, 5);
    ASSERT_EQ(p.enemy.size(), 1u);
    EXPECT_EQ(p.enemy.at(1).id, "r1_1");
    EXPECT_EQ(p.enemy.at(1).count, 1);
    ASSERT_EQ(t.game->arLevelEnemy.size(), 1u);
    EXPECT_EQ(t.game->arLevelEnemy[0].id, "r1_1");

    // A second tap during the fade is not a second pick.
    t.tapPick(1);
    t.waitMs(600);
    EXPECT_EQ(t.askedCount("ScreenGame"), 1);
    EXPECT_FALSE(t.asked("ScreenMap"));
    // The pick of hero 1 during the fade must not change the race, nor ask for a second scene.
    EXPECT_EQ(t.game->race, "2");
}

TEST(ScreenHeroes, FirstWarriorFromHisPortrait) {
    HeroesGame t;
    ASSERT_TRUE(t.open());
    t.tap(*t.heroes()->portraitButton(1)->body);
    const json& h = t.record("1");
    // Comparing the whole object also proves that the warrior gets no "magic" or "manaMax" field,
    // which the magician does get.
    EXPECT_EQ(h, (json{{"money", 600}, {"level", 1}, {"exp", 0}, {"userMagic", 1}, {"leadership", 250}}));
    const ArmyPair& p = t.game->arLevels.at(0);
    // The sides are the magician's tutorial turned round: the player leads r1_1 and faces r2_1.
    EXPECT_EQ(p.ally.at(1).id, "r1_1");
    EXPECT_EQ(p.ally.at(1).count, 5);
    EXPECT_EQ(p.enemy.at(1).id, "r2_1");
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenGame"));
}

// A made hero is kept as he is; an empty record left by mission reads is no hero.
TEST(ScreenHeroes, KnownHeroGoesToTheMapUntouched) {
    const json magician = {{"money", 1234},
                           {"level", 7},
                           {"exp", 9000},
                           {"magic", {"bolt", "healing"}},
                           {"3", {{"win", true}, {"diff", 2}}}};
    HeroesGame t;
    ASSERT_TRUE(t.open({{"2", magician}}));
    // Emptied first, so any battle found after the pick would have been set up by it.
    t.game->arLevels.clear();
    t.tapPick(2);
    EXPECT_EQ(t.record("2"), magician);
    EXPECT_TRUE(t.game->arLevels.empty());
    t.waitMs(500);
    EXPECT_TRUE(t.reached("ScreenMap"));
    EXPECT_FALSE(t.asked("ScreenGame"));

    HeroesGame u;
    // The record exists but holds only an empty mission entry and a unit flag. It must not count
    // as a hero, so the pick below creates one with 600 money and starts the tutorial.
    ASSERT_TRUE(u.open({{"1", {{"1", json::object()}, {"units", {{"r1_1", false}}}}}}));
    EXPECT_FALSE(raceHasHero(u.game->profile->login_obj(), "1"));
    u.tapPick(1);
    EXPECT_EQ(u.record("1")["money"], 600);
    EXPECT_EQ(u.game->missionId, "0");
}

TEST(ScreenHeroes, LockedOverlordCannotBePicked) {
    HeroesGame t;
    ASSERT_TRUE(t.open());
    // While locked, hero 3 has no pick button and no portrait button, only a picture and a text.
    // Tapping those must neither change the race nor create a record.
    EXPECT_FALSE(t.heroes()->pickButton(3));
    EXPECT_FALSE(t.heroes()->portraitButton(3));
    auto locked = as<Text>(t.heroes()->view->find("lockedLord"));
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->text, t.game->get_txt("locked_lord"));
    EXPECT_DOUBLE_EQ(locked->alpha, 0.7);
    EXPECT_EQ(locked->wrapWidth, 220);
    auto portrait = t.heroes()->view->find("portrait3");
    ASSERT_TRUE(portrait);
    t.tap(*portrait);
    t.tap(*locked);
    t.waitMs(500);
    EXPECT_EQ(t.game->race, "1");
    EXPECT_FALSE(t.game->profile->login_obj().contains("3"));
    EXPECT_EQ(t.sceneName(), "ScreenHeroes");
}

// The top-level "overlord" flag unlocks hero 3. He starts at level 22 with no money and goes
// straight to the map, with no tutorial.
TEST(ScreenHeroes, OverlordIsMadeOnceAtTheTopLevel) {
    HeroesGame t;
    ASSERT_TRUE(t.open({{"overlord", true}}));
    ASSERT_TRUE(t.heroes()->portraitButton(3));
    t.tapPick(3);
    const json& h = t.record("3");
    EXPECT_EQ(h["level"], 22);
    EXPECT_EQ(h["money"], 0);
    EXPECT_EQ(h["magic"], json::array({"onhanger_"}));
    EXPECT_EQ(h["manaMax"], 0);
    EXPECT_EQ(h["leadership"], 0);
    t.waitMs(500);
    EXPECT_TRUE(t.reached("ScreenMap"));
    EXPECT_FALSE(t.asked("ScreenGame"));

    // A copy with exp and money changed from their starting values. If the second pick built the
    // hero anew, money would fall from 77 back to 0 and the comparison would fail.
    json lord = h;
    lord["exp"] = 500;
    lord["money"] = 77;
    HeroesGame u;
    ASSERT_TRUE(u.open({{"overlord", true}, {"3", lord}}));
    u.tap(*u.heroes()->portraitButton(3)->body);
    EXPECT_EQ(u.record("3"), lord);
}

TEST(ScreenHeroes, HoverDescribesAndTheDescriptionStays) {
    HeroesGame t;
    ASSERT_TRUE(t.open());
    // 0 means no hero has been described yet, and the description group is still empty.
    EXPECT_EQ(t.heroes()->describedHero(), 0);
    EXPECT_EQ(as<Group>(t.heroes()->view->find("description"))->numChildren(), 0);
    auto [px, py] = t.centreOf(*t.heroes()->portraitButton(2)->body);
    // A finger put down acts as a hover: it shows the description and a hint, while the pick
    // itself waits for the release.
    t.touch(TouchEvent::Phase::Began, px, py);
    EXPECT_EQ(t.heroes()->describedHero(), 2);
    EXPECT_TRUE(t.game->hints.shown());
    auto* desc = t.heroes()->view->find("descriptionText").get();
    ASSERT_TRUE(desc);
    // The pick button under it shows the same text.
    auto [bx, by] = t.centreOf(*t.heroes()->pickButton(1)->body);
    t.touch(TouchEvent::Phase::Moved, bx, by);
    EXPECT_EQ(t.heroes()->describedHero(), 1);
    t.touch(TouchEvent::Phase::Moved, px, py);
    EXPECT_EQ(t.heroes()->describedHero(), 2);
    t.touch(TouchEvent::Phase::Moved, 5, 5);  // off every button
    EXPECT_FALSE(t.game->hints.shown());
    // Leaving the buttons hides the hint but keeps the last hero's description on screen.
    EXPECT_EQ(t.heroes()->describedHero(), 2);
    EXPECT_TRUE(t.heroes()->view->find("descriptionText"));
    t.touch(TouchEvent::Phase::Ended, 5, 5);  // released over nothing: no pick
    t.waitMs(500);
    EXPECT_EQ(t.sceneName(), "ScreenHeroes");
}

TEST(ScreenHeroes, DesktopMouseHoversWithoutHints) {
    HeroesGame t("windows");
    ASSERT_TRUE(t.open());
    auto b = t.heroes()->pickButton(2);
    auto [x, y] = t.centreOf(*b->body);
    // The mouse position is only queued here, and the next frame delivers it.
    t.engine->queueMouse(x, y);
    t.frames(1);
    EXPECT_TRUE(b->_selected);
    EXPECT_EQ(t.heroes()->describedHero(), 2);
    EXPECT_FALSE(t.game->hints.shown());
    // Even a press brings up no hint on this build.
    t.touch(TouchEvent::Phase::Began, x, y);
    EXPECT_FALSE(t.game->hints.shown());
}

TEST(ScreenHeroes, KeysAndBackLeadToTheMenu) {
    struct Case {
        const char* name;
        const char* build;
        bool down;  // the key acts on press (else on release)
        const char* key;
        bool sound;
    };
    // On Android the "back" key acts on release and makes no sound, while the other keys act on
    // press and click.
    const Case cases[] = {
        {"escape down", "android", true, "escape", true},
        {"buttonB down", "android", true, "buttonB", true},
        {"back up", "android", false, "back", false},
        {"console buttonB", "ouya", true, "buttonB", true},
        {"console escape", "gamestick", true, "escape", true},
    };
    for (const Case& c : cases) {
        HeroesGame t(c.build);
        ASSERT_TRUE(t.open()) << c.name;
        if (c.down)
            t.keyDown(c.key);
        else
            t.keyUp(c.key);
        EXPECT_EQ(t.played("click_approve"), c.sound) << c.name;
        t.waitMs(500);
        // Which menu scene follows may differ between builds, so either is accepted here. The
        // Android test below expects ScreenMenu exactly.
        EXPECT_TRUE(t.sceneName() == "ScreenMenu" || t.sceneName() == "ScreenMenuSteam") << c.name;
    }
    HeroesGame t;
    ASSERT_TRUE(t.open());
    t.tap(*t.heroes()->view->find("back"));
    EXPECT_TRUE(t.played("click_approve"));
    t.waitMs(500);
    EXPECT_EQ(t.sceneName(), "ScreenMenu");
}

TEST(ScreenHeroes, ConsolePadWalksThePickButtons) {
    struct Case {
        bool unlocked;
        std::vector<std::pair<const char*, int>> steps;  // key, hero selected after it
    };
    // Selection starts at hero 1 and wraps at both ends. With hero 3 locked, "right" goes 1, 2, 1
    // and "left" from 1 lands on 2. Unlocked, "right" goes 1, 2, 3, 1 and "left" from 1 lands on
    // 3.
    const Case cases[] = {
        {false, {{"right", 2}, {"right", 1}, {"left", 2}, {"left", 1}}},
        {true, {{"right", 2}, {"right", 3}, {"right", 1}, {"left", 3}}},
    };
    for (const Case& c : cases) {
        HeroesGame t("ouya");
        ASSERT_TRUE(t.open(c.unlocked ? json{{"overlord", true}} : json::object()));
        auto* s = t.heroes();
        EXPECT_FALSE(s->portraitButton(1));  // portraits are plain pictures on consoles
        ASSERT_EQ(s->selected(), s->pickButton(1));
        EXPECT_EQ(s->describedHero(), 1);
        for (auto [k, hero] : c.steps) {
            t.key(k);
            EXPECT_EQ(s->selected(), s->pickButton(hero)) << k << " " << c.unlocked;
            EXPECT_EQ(s->describedHero(), hero);
            for (int other = 1; other <= 3; ++other) {
                auto b = s->pickButton(other);
                // Hero 3 has no button while he is locked.
                if (!b) continue;
                // Exactly the selected button shows its pad icon and a white label, so moving on
                // must also restore the one just left.
                EXPECT_EQ(b->ico->isVisible, other == hero);
                EXPECT_EQ(b->tf->color, other == hero ? kWhite : kLabelColor);
            }
        }
        EXPECT_EQ(as<MenuButton>(s->view->find("back"))->ico->source, "image/buttons/ouya_btnA.png");
        // These two buttons do nothing here: no sound, no scene change.
        t.key("buttonX");
        t.key("buttonY");
        t.waitMs(500);
        EXPECT_EQ(t.sceneName(), "ScreenHeroes");
        EXPECT_FALSE(t.played("click_approve"));
        t.key("buttonA");
        EXPECT_TRUE(t.played("click_approve"));
        t.waitMs(500);
        // The walk ends on hero 1 in the first case and hero 3 in the second, so buttonA is
        // checked for both ways out: tutorial battle and map.
        const int picked = c.steps.back().second;
        EXPECT_EQ(t.game->race, std::to_string(picked));
        EXPECT_TRUE(t.reached(picked == 3 ? "ScreenMap" : "ScreenGame"));
    }
}

}  // namespace ch

namespace ch {

// Spanish labels run longer: the pick plaques take a smaller size.
TEST(ScreenHeroes, SpanishLabelsAreSmaller) {
    double size[2] = {0, 0};
    for (int es = 0; es < 2; ++es) {
        CampaignGame t;
        t.boot();
        // Set before the scene is shown, so the labels are built in Spanish from the start.
        if (es) t.game->language->setLanguage("es");
        auto* s = t.show<ScreenHeroes>("ScreenHeroes");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pickButton(1)->tf->text, t.game->get_txt("pick"));
        size[es] = s->pickButton(1)->tf->fontSize;
    }
    // Both runs use the same build and screen, so dividing the sizes cancels any screen scale and
    // leaves 12 / 15 = 0.8.
    EXPECT_DOUBLE_EQ(size[1] / size[0], 12.0 / 15.0);
}

}  // namespace ch
