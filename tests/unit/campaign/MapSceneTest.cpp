#include <gtest/gtest.h>

#include <filesystem>

#include "game/shell/ItemAchievement.h"
#include "tests/unit/campaign/MapFixture.h"

namespace ch {

using nlohmann::json;
using test::MapGame;
using test::wonMissions;

namespace {
// Keeps the order of openMarkers(), and callers compare whole vectors, so a change of order fails
// a test as well as a missing id.
std::vector<std::string> openIds(const ScreenMap& m) {
    std::vector<std::string> out;
    for (auto& mk : m.openMarkers()) out.push_back(mk->id);
    return out;
}
// Achievement numbers start at 1, so n must be at least 1. A list shorter than n counts as locked,
// and the size test has to come first to keep the index in range.
bool unlocked(MapGame& t, int n) {
    const auto& l = t.game->itemAchievement->getAchievments();
    return size_t(n) <= l.size() && l[size_t(n - 1)] == 1;
}
}  // namespace

TEST(MapScene, FirstVisitOpensMissionOneAndSaves) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", {{"level", 1}, {"money", 300}}}}));
    ScreenMap& m = *t.map();
    EXPECT_EQ(openIds(m), std::vector<std::string>{"1"});
    EXPECT_EQ(m.markers().size(), 15u);  // missions 1..15, the tutorial gets none
    ASSERT_TRUE(m.arrow);
    EXPECT_EQ(m.arrow->rotation, 135);
    EXPECT_EQ(m.marker("2")->state, 5);
    EXPECT_DOUBLE_EQ(m.marker("2")->alpha, 0.5);
    EXPECT_FALSE(m.marker("15")->isVisible);  // locked at list position 16
    EXPECT_FALSE(t.game->options_hotseat || t.game->options_survival || t.game->options_multiplayer);
    EXPECT_TRUE(t.engine->files.readDoc("user01"));
    // The banner drops in after a second, below the star counter it used to cover (on its way
    // down too), and fades out after two.
    for (int i = 0; i < 100; ++i) {
        t.frames(1);
        if (m.savedBanner->alpha > 0.02)
            ASSERT_GT(m.savedBanner->contentBounds().yMin, m.starsText->contentBounds().yMax) << "frame " << i;
    }
    EXPECT_GT(m.savedBanner->y, 40 * m.mapScale());
    EXPECT_NEAR(m.savedBanner->alpha, 1, 1e-6);
    EXPECT_GT(m.savedBanner->contentBounds().yMin, m.starsText->contentBounds().yMax);
    t.waitMs(1600);
    EXPECT_NEAR(m.savedBanner->alpha, 0, 1e-6);
    // The money counter rolls up to the profile's value.
    EXPECT_EQ(m.moneyText->text, "300");
}

// The ribbon says "Game saved" only once the save is on the disk; a save the disk refused says
// so instead, on the desktop (saveData) and the touch builds (saveFile) alike.
TEST(MapScene, TheRibbonTellsWhetherTheSaveReachedTheDisk) {
    for (const char* build : {"windows", "android"}) {
        for (bool full : {false, true}) {
            SCOPED_TRACE(std::string(build) + (full ? " full disk" : ""));
            MapGame t(build);
            // The temporary file can't be made where a folder of its name stands.
            if (full) std::filesystem::create_directories(t.docs / "user01.tmp");
            ASSERT_TRUE(t.open({{"1", {{"level", 1}}}}));
            ScreenMap& m = *t.map();
            // Until the disk has answered nothing is claimed; a fast disk may have answered
            // already, and then the ribbon tells what it said.
            const std::string verdict = t.game->get_txt(full ? "game_not_saved" : "game_saved");
            if (m.savedBanner->y >= 0) EXPECT_EQ(m.savedText->text, verdict);
            t.engine->files.waitForWrites();  // the disk has answered
            t.waitMs(1600);
            EXPECT_EQ(m.savedText->text, verdict);
            EXPECT_GT(m.savedBanner->y, 0);
            const Log& log = t.engine->log;
            EXPECT_EQ(log.contains("Saving: fail!") || log.contains("Saving(user01): fail!"), full);
            if (full) {
                EXPECT_FALSE(t.engine->files.readDoc("user01"));
                // Up long enough to be read.
                t.waitMs(2500);
                EXPECT_GT(m.savedBanner->alpha, 0.5);
            }
        }
    }
}

// The last constructor argument turns debug on. Android keeps mission 6 locked and opens 14 of the
// 15 markers, while Windows opens all 15.
TEST(MapScene, DebugOpensAllButMissionSixOnTheClassicMap) {
    for (const char* build : {"android", "windows"}) {
        MapGame t(build, 1280, 720, true);
        ASSERT_TRUE(t.open({{"1", {{"level", 1}}}}));
        const bool classic = std::string(build) != "windows";
        EXPECT_EQ(t.map()->marker("6")->locked, classic) << build;
        EXPECT_EQ(t.map()->openMarkers().size(), classic ? 14u : 15u) << build;
    }
}

TEST(MapScene, WonMissionsStarsAndAchievements) {
    // Missions 1 to 5 are won at difficulty 2, and the next two lines add 14 and 15 with
    // difficulties 1 and 3, so the star total mixes all three values.
    json h = wonMissions(5, 2);
    h["14"] = {{"win", true}, {"diff", 1}};
    h["15"] = {{"win", true}, {"diff", 3}};
    MapGame t;
    ASSERT_TRUE(t.open({{"1", h}}));
    ScreenMap& m = *t.map();
    EXPECT_EQ(m.wins(), 8);  // seven won missions, plus one
    // A won marker takes its state from the difficulty it was won at: 2 here, and 3 for mission 15
    // below.
    EXPECT_EQ(m.marker("3")->state, 2);
    EXPECT_EQ(m.marker("6")->state, 4);  // parent 4 won, five wins: open
    EXPECT_EQ(m.marker("15")->state, 3);
    EXPECT_FALSE(m.arrow);
    // 5 x 2 + 1 + 3 = 14 stars of 3 x (15 + 15 + 6) = 108.
    EXPECT_EQ(m.starsText->text, "14/108");
    EXPECT_TRUE(unlocked(t, 1));   // wins above 5
    EXPECT_FALSE(unlocked(t, 2));  // wins not above 10
    EXPECT_TRUE(unlocked(t, 11));  // mission 15 on hard by the warrior
    EXPECT_FALSE(unlocked(t, 12));
}

TEST(MapScene, TapOpensTheBriefingAndBackClosesIt) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", wonMissions(1)}}));
    ScreenMap& m = *t.map();
    t.tapMarker("5");  // locked: nothing
    EXPECT_FALSE(m.briefingShown());
    t.tapMarker("2");
    EXPECT_TRUE(m.briefingShown());
    EXPECT_EQ(t.game->missionId, "2");
    EXPECT_TRUE(m.dimBrief->isVisible);
    // Sixty frames are enough for the panel to finish sliding to mid-screen. Its shown flag and
    // the dimming are already set right after the tap.
    t.frames(60);
    EXPECT_NEAR(m.briefing()->y, t.game->_H / 2, 1e-6);
    // Markers under the panel don't answer while it is shown.
    t.tapMarker("1");
    EXPECT_EQ(t.game->missionId, "2");
    t.tap(*m.briefing()->btnBack->body);
    EXPECT_FALSE(m.briefingShown());  // touch builds: at once
    EXPECT_FALSE(m.dimBrief->isVisible);
    t.frames(60);
    // Shown state ends at once, but the panel still needs time to slide out above the top edge.
    EXPECT_LT(m.briefing()->y, 0);
}

// On Windows the map window still reports itself as shown for four frames after closeMap() and
// lets go on the fifth. The loop checks each of the four, so a shorter delay fails with its frame
// number.
TEST(MapScene, DesktopBriefingCountsAsShownFiveFramesAfterClosing) {
    MapGame t("windows");
    ASSERT_TRUE(t.open({{"1", wonMissions(1)}}));
    ScreenMap& m = *t.map();
    t.tapMarker("1");
    t.frames(60);
    m.closeMap();
    for (int i = 0; i < 4; ++i) {
        t.frames(1);
        EXPECT_TRUE(m.getWindowShow("map")) << i;
    }
    t.frames(1);
    EXPECT_FALSE(m.getWindowShow("map"));
}

TEST(MapScene, TwoLevelUpsPlayInTurnAndSaveOnce) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", {{"level", 3}, {"newLevelHero", 2}, {"manaMax", 20}, {"leadership", 100}}}}));
    ScreenMap& m = *t.map();
    ASSERT_TRUE(m.levelUp());
    // The first level-up was applied when its panel appeared, before any press: level 3 to 4,
    // pending 2 to 1, mana 20 to 25.
    EXPECT_EQ(t.count("level"), 4);
    EXPECT_EQ(t.count("newLevelHero"), 1);
    EXPECT_EQ(t.count("manaMax"), 25);
    EXPECT_FALSE(t.engine->files.readDoc("user01"));  // no save while level-ups are pending
    // Kept so that the second panel can be told from the first after the switch.
    auto first = m.levelUp();
    t.tap(*first->btnNext->body);
    t.tap(*first->btnNext->body);  // a second press changes nothing
    t.waitMs(600);
    ASSERT_TRUE(m.levelUp());
    EXPECT_NE(m.levelUp(), first);
    EXPECT_EQ(t.count("leadership"), 180);  // one spell learned: +80 once
    EXPECT_EQ(t.game->profile->login_obj_get_magic().size(), 1u);
    // The first spell learned also becomes the selected one.
    EXPECT_EQ(t.hero()["selectedSpell"], t.game->profile->login_obj_get_magic()[0]);
    EXPECT_EQ(t.game->profile->login_obj_get_skills().size(), 1u);
    EXPECT_FALSE(t.engine->files.readDoc("user01"));
    t.tap(*m.levelUp()->btnNext->body);
    t.waitMs(600);
    EXPECT_FALSE(m.levelUp());
    EXPECT_EQ(t.count("level"), 5);
    EXPECT_EQ(t.count("newLevelHero"), 0);
    EXPECT_EQ(m.levelText->text, "5");
    EXPECT_FALSE(m.dimLevel->isVisible);
    auto saved = t.engine->files.readDoc("user01");
    ASSERT_TRUE(saved);
    // The file holds level 5, so it was written after the second level-up and not between the two.
    EXPECT_EQ(json::parse(*saved)["1"]["level"], 5);
}

// Race 2 going from level 9 to 10 gains 10 mana, 40 to 50, where the warrior above gained 5 going
// from 3 to 4.
TEST(MapScene, MagicianAtLevelNineGainsTenMana) {
    MapGame t;
    ASSERT_TRUE(t.open({{"2", {{"level", 9}, {"newLevelHero", 1}, {"manaMax", 40}}}}, "2"));
    ASSERT_TRUE(t.map()->levelUp());
    EXPECT_EQ(t.count("manaMax"), 50);
    EXPECT_EQ(t.count("level"), 10);
    auto lvl = as<Text>(t.map()->levelUp()->find("levelUpLevel"));
    ASSERT_TRUE(lvl);
    EXPECT_EQ(lvl->text, "10");
}

// The level-up on screen has already raised the level to 4, and the other stays pending in the
// profile. No spell is learned, because that comes with the Next button, which was never pressed.
TEST(MapScene, BackDuringALevelUpLeavesAndKeepsTheRest) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", {{"level", 3}, {"newLevelHero", 2}}}}));
    t.key("back");
    t.waitMs(500);
    EXPECT_EQ(t.sceneName(), "ScreenHeroes");
    EXPECT_EQ(t.count("level"), 4);
    EXPECT_EQ(t.count("newLevelHero"), 1);
    EXPECT_TRUE(t.game->profile->login_obj_get_magic().empty());
}

TEST(MapScene, DailyRewardOfferClaimAndCountdown) {
    MapGame t;
    // Two missions won: the reward is offered (no claim stored).
    ASSERT_TRUE(t.open({{"1", wonMissions(2)}, {"money", 0}}));
    ScreenMap& m = *t.map();
    EXPECT_TRUE(m.rewardPanel->isVisible);
    EXPECT_TRUE(m.rewardOffered());
    EXPECT_EQ(m.rewardText->text, t.game->get_txt("reward"));
    t.tap(*m.rewardPanel->find("rewardPlate"));
    ASSERT_TRUE(m.rewardDialog());
    // The claim day is stored when the dialog opens, before the money is paid, so the text already
    // shows the countdown.
    EXPECT_EQ(storedRewardDay(t.game->profile->login_obj()["dailyReward"]), 27);
    EXPECT_EQ(m.rewardText->text, "10 30");  // 13:30: 23 - 13 hours, 60 - 30 minutes
    const double before = t.count("money");
    auto cancel = m.rewardDialog()->buttons.find("cancel");
    ASSERT_TRUE(cancel);
    t.tap(*cancel->body);  // "cancel" pays as "ok" does
    EXPECT_FALSE(m.rewardDialog());
    const double paid = t.count("money") - before;
    // The payment is a whole number of hundreds from 1000 to 1900, so the test checks range and
    // step instead of one amount.
    EXPECT_GE(paid, 1000);
    EXPECT_LE(paid, 1900);
    EXPECT_EQ(int(paid) % 100, 0);
    EXPECT_EQ(m.inputBlock(), 4);  // five frames, one already counted
}

// The stored claim is from March. Sharing day number 27 with today is enough for the reward to
// count as taken.
TEST(MapScene, ClaimOnTheSameDayOfAnEarlierMonthCountsAsToday) {
    MapGame t;
    ASSERT_TRUE(
        t.open({{"1", wonMissions(2)}, {"dailyReward", {{"year", 2026}, {"month", 3}, {"day", 27}}}}));
    EXPECT_FALSE(t.map()->rewardOffered());
    EXPECT_EQ(t.map()->rewardText->text, "10 30");
}

// Three wins are more than the two that bring the offer on Android, so the build alone keeps it
// away here.
TEST(MapScene, RewardIsNeverOfferedOnTheDesktopBuild) {
    MapGame t("windows");
    ASSERT_TRUE(t.open({{"1", wonMissions(3)}}));
    t.waitMs(3300);  // two blinks
    EXPECT_FALSE(t.map()->rewardPanel->isVisible);
    EXPECT_FALSE(t.map()->rewardOffered());
    EXPECT_FALSE(t.map()->rewardDialog());
}

TEST(MapScene, ConsoleClaimsAtOnceAndANewDayShowsWithinABlink) {
    MapGame t("ouya");
    ASSERT_TRUE(t.open({{"1", wonMissions(2)}, {"dailyReward", {{"day", 27}}}}));
    ScreenMap& m = *t.map();
    EXPECT_FALSE(m.rewardDialog());
    // Five seconds past midnight on the 28th. The map stays open, so its own periodic check has to
    // notice the new day and open the dialog without a tap.
    t.now = LocalTime{2026, 12, 28, 0, 0, 5};
    t.waitMs(1700);
    ASSERT_TRUE(m.rewardDialog());
    EXPECT_EQ(storedRewardDay(t.game->profile->login_obj()["dailyReward"]), 28);
}

TEST(MapScene, LeavingWithTheRewardDialogOpenStillPays) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", wonMissions(2)}}));
    ScreenMap& m = *t.map();
    t.tap(*m.rewardPanel->find("rewardPlate"));
    ASSERT_TRUE(m.rewardDialog());
    const double before = t.count("money");
    // The money is read with no wait after the key, so payment has to happen during the key press
    // and not after the fade.
    t.key("back");
    EXPECT_GE(t.count("money") - before, 1000);
}

TEST(MapScene, SocialBonusIsPaidOnce) {
    MapGame t;
    ASSERT_TRUE(t.open({{"1", {{"money", 10}}}}));
    ScreenMap& m = *t.map();
    auto fb = m.buttons.find("facebook");
    ASSERT_TRUE(fb);
    t.tap(*fb->body);
    t.tap(*fb->body);
    // 10 plus a single bonus of 200, although both taps open the link.
    EXPECT_EQ(t.count("money"), 210);
    EXPECT_TRUE(t.game->profile->getFlag("facebookGold"));
    EXPECT_FALSE(m.facebookGold->isVisible);
    EXPECT_EQ(t.engine->device.openedUrls().size(), 2u);

    MapGame u;
    // The flag sits at the top level of the profile, beside the race records, and with it set the
    // button is not there at all.
    ASSERT_TRUE(u.open({{"facebookGold", true}}));
    EXPECT_FALSE(u.map()->buttons.find("facebook"));
}

TEST(MapScene, ConsolePadFollowsTheLinks) {
    MapGame t("ouya");
    ASSERT_TRUE(t.open({{"1", wonMissions(1)}}));
    ScreenMap& m = *t.map();
    // The open list is {1, 2}; the last open id (2) is its second entry.
    ASSERT_TRUE(m.selected());
    EXPECT_EQ(m.selected()->id, "2");
    // Mission 2 (255, 505) links to 1 (175, 565) down-left and to 3 (335, 565) and 4 down-right;
    // 3 and 4 are locked, so "right" stays.
    t.key("right");
    EXPECT_EQ(m.selected()->id, "2");
    t.key("left");
    EXPECT_EQ(m.selected()->id, "1");
    // Mission 1's only link points up-right: "left" finds nothing.
    t.key("left");
    EXPECT_EQ(m.selected()->id, "1");
    t.key("buttonA");
    EXPECT_TRUE(m.briefingShown());
    EXPECT_EQ(t.game->missionId, "1");
    t.waitMs(500);  // past a scene change's fade
    // The first press only opens the briefing. It takes a second one, with the briefing shown, to
    // go on to the shop.
    EXPECT_FALSE(t.asked("ScreenShop"));
    t.key("buttonA");
    t.waitMs(500);
    EXPECT_TRUE(t.asked("ScreenShop"));
}

TEST(MapScene, NoMissionsForTheRace) {
    MapGame t;
    t.bootMap();
    auto missions = t.game->gameData.get_missions_xml("1");
    ASSERT_TRUE(missions);
    // Done after booting and before the scene is shown, so the map's lookup for race 1 finds no
    // section. The map must log this and still come up, with no markers, and then survive the back
    // key.
    missions->properties.set("type", "9");  // the race's section goes missing
    t.game->setLoginObj(json::object());
    auto* m = t.show<ScreenMap>("ScreenMap");
    ASSERT_TRUE(m);
    EXPECT_TRUE(t.engine->log.contains("ERROR Map: missions_xml = nil"));
    EXPECT_TRUE(t.engine->log.contains("ERROR Mission: missions_xml = nil"));
    EXPECT_TRUE(m->markers().empty());
    t.key("back");
}

}  // namespace ch

namespace ch {

TEST(MapScene, BackButtonClicksOnceAndLeaves) {
    test::MapGame t;
    ASSERT_TRUE(t.open({{"1", {{"level", 1}}}}));
    auto back = t.map()->buttons.find("back");
    ASSERT_TRUE(back);
    t.tap(*back->body);
    // Held in a variable so that begin and end below belong to the same list.
    auto p = t.plays();
    EXPECT_EQ(std::count(p.begin(), p.end(), "click_approve"), 1);
    t.waitMs(500);
    EXPECT_EQ(t.sceneName(), "ScreenHeroes");
}

}  // namespace ch
