#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/shell/ItemAchievement.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {

using test::TestGame;
namespace fs = std::filesystem;

namespace {

void collectTexts(const Group& g, std::vector<std::string>& out) {
    for (const auto& c : g.children()) {
        if (auto t = as<Text>(c)) out.push_back(t->text);
        if (auto sub = as<Group>(c)) collectTexts(*sub, out);
    }
}

std::vector<std::string> messageRows(Main& m) {
    std::vector<std::string> out;
    collectTexts(*m.quarnMsgsIns->group, out);
    return out;
}

int countOf(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}

// A booted game of the given build.
struct Booted : TestGame {
    explicit Booted(const std::string& build = "windows", bool debug = false)
        : TestGame(build, 1280, 720, debug) {
        game->start();
        frames(8);
    }
    ItemAchievement& reg() { return *game->itemAchievement; }
    RecordingGameServices* services() {
        return dynamic_cast<RecordingGameServices*>(game->gameServices.get());
    }
    RecordingStoreClient* store() { return dynamic_cast<RecordingStoreClient*>(game->storeClient.get()); }
};

}  // namespace

TEST(ItemAchievement, RegistersFourteenWithTheirPlatformIds) {
    struct Case {
        const char* build;
        int n;
        const char* id;
    };
    for (Case c : {Case{"ios", 1, "grp.qz_u.recruit"}, Case{"ios", 7, "grp.qz_u.bloodthirsty"},
                   Case{"windows", 4, "qz1_ach4"}, Case{"windows", 14, "qz1_ach14"},
                   Case{"android", 13, "qzand_ach_stars"}, Case{"ouya", 1, ""}}) {
        Booted t(c.build);
        EXPECT_TRUE(t.engine->log.contains("quarnAchievement  2.0"));
        EXPECT_EQ(t.reg().registeredCount(), 14);
        EXPECT_EQ(t.reg().getAchievments(), std::vector<int>(14, 0));
        EXPECT_EQ(t.reg().idFor(c.n), c.id) << c.build << " " << c.n;
    }
}

// Layers bottom to top: the scenes, the banners, the message column, the hint bar.
TEST(ItemAchievement, BannerLayerSitsAboveTheScenesAndBelowTheMessages) {
    Booted t;
    auto& stage = *t.engine->stage;
    const int scenes = stage.indexOf(t.game->mainGroup.get());
    const int banners = stage.indexOf(t.reg().group.get());
    const int msgs = stage.indexOf(t.game->quarnMsgsIns->group.get());
    const int hints = stage.indexOf(t.game->hintGroup.get());
    EXPECT_GT(scenes, 0);
    EXPECT_LT(scenes, banners);
    EXPECT_LT(banners, msgs);
    EXPECT_LT(msgs, hints);
}

TEST(ItemAchievement, BannerShowsPictureAndTextAtTheBottomCentre) {
    Booted t;
    ASSERT_TRUE(t.reg().createAchievement(4));
    auto b = t.reg().banner(4);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->alpha, 0.01);
    // 1280x720: scaleGraphics 2, so the banner is drawn at scale 0.5 * 2 = 1.
    EXPECT_DOUBLE_EQ(b->xScale, 1);
    ASSERT_EQ(b->numChildren(), 3);
    auto frame = as<Image>(b->child(1));
    auto pic = as<Image>(b->child(2));
    auto text = as<Text>(b->child(3));
    ASSERT_TRUE(frame && pic && text);
    EXPECT_EQ(frame->source, "achievement/image/achievmentO.png");
    EXPECT_FALSE(frame->placeholder);
    EXPECT_EQ(pic->source, "achievement/image/achievement_04.png");
    EXPECT_FALSE(pic->placeholder);
    EXPECT_DOUBLE_EQ(pic->xScale, 0.7);
    EXPECT_DOUBLE_EQ(pic->x, -120);
    EXPECT_EQ(text->text, t.game->get_txt("ach4"));
    EXPECT_NE(text->text, "ach4");
    EXPECT_DOUBLE_EQ(text->x, 35);
    EXPECT_DOUBLE_EQ(text->fontSize, 26);
    // Centred on the width, lower edge 10 * scaleGraphics = 20 above the bottom.
    const Bounds bb = b->contentBounds();
    EXPECT_NEAR(bb.cx(), 640, 1);
    EXPECT_NEAR(bb.yMax, 720 - 20, 0.5);
}

TEST(ItemAchievement, MissingPictureFallsBackToTheFirst) {
    // A resource folder with the frame and the first picture only.
    const fs::path res = fs::temp_directory_path() / ("crownhex-achres-" + std::to_string(::getpid()));
    fs::remove_all(res);
    fs::create_directories(res / "achievement/image");
    for (const char* f : {"achievmentO.png", "achievement_01.png"})
        fs::copy_file(fs::path(CROWNHEX_RES_DIR) / "achievement/image" / f, res / "achievement/image" / f);
    {
        EngineConfig ec;
        ec.echoLog = false;
        ec.resDir = res.string();
        ec.docsDir = (res / "docs").string();
        Engine e(ec);
        Main m(e, BuildConfig{});
        m.start();
        ASSERT_TRUE(m.itemAchievement->createAchievement(9));
        auto pic = as<Image>(m.itemAchievement->banner(9)->child(2));
        EXPECT_EQ(pic->source, "achievement/image/achievement_01.png");
        EXPECT_FALSE(pic->placeholder);
    }
    fs::remove_all(res);
}

// Granted in one frame (a map build with 15 wins grants 1, 2 and 3): one banner at a time, in
// unlock order, each fade-in 2500 ms after the one before (500 in, 1500 shown, 500 out).
TEST(ItemAchievement, BannersOfOneFrameFollowEachOther2500MsApart) {
    Booted t;
    const int64_t granted = t.engine->getTimer();
    for (int n : {1, 2, 3}) t.reg().createAchievement(n);
    EXPECT_EQ(t.reg().queue(), (std::deque<int>{1, 2, 3}));
    EXPECT_EQ(t.reg().bannersLeft(), 3);
    std::map<int, int64_t> firstSeen;
    for (int i = 0; i < 60 * 9; ++i) {
        t.frames(1);
        int visible = 0;
        for (int n : {1, 2, 3}) {
            auto b = t.reg().banner(n);
            if (b && b->alpha > 0.01) {
                ++visible;
                if (!firstSeen.count(n)) firstSeen[n] = t.engine->getTimer();
            }
        }
        EXPECT_LE(visible, 1) << "at " << t.engine->getTimer() << " ms";
    }
    ASSERT_EQ(firstSeen.size(), 3u);
    EXPECT_LE(firstSeen[1] - granted, 17) << "the first banner starts at once";
    // Timers fire on frame boundaries (16 or 17 ms apart), and each hand-over waits on two of
    // them (2000 ms, then 500 ms), so a step may come up to two frames late.
    EXPECT_NEAR(double(firstSeen[2] - firstSeen[1]), 2500, 35);
    EXPECT_NEAR(double(firstSeen[3] - firstSeen[2]), 2500, 35);
    // All shown and gone: the machine is idle and the banners removed.
    EXPECT_TRUE(t.reg().idle());
    EXPECT_EQ(t.reg().bannersLeft(), 0);
    EXPECT_TRUE(t.reg().queue().empty());
    EXPECT_EQ(t.reg().group->numChildren(), 0);
}

TEST(ItemAchievement, SecondGrantShowsNothingAndResendsByBuild) {
    // android: sent at every call; windows: until the store confirms; ios: never sent.
    {
        Booted t("android");
        auto* gs = t.services();
        ASSERT_TRUE(gs);
        t.reg().createAchievement(5);
        t.frames(200);  // the banner is gone
        t.reg().createAchievement(5);
        EXPECT_EQ(gs->unlocked(), (std::vector<std::string>{"qzand_ach_wounded", "qzand_ach_wounded"}));
        EXPECT_FALSE(t.reg().banner(5));
        EXPECT_EQ(t.reg().bannersLeft(), 0);
        EXPECT_EQ(t.reg().getAchievments()[4], 1);
    }
    {
        Booted t("windows");
        auto* sc = t.store();
        ASSERT_TRUE(sc);
        t.reg().createAchievement(5);
        t.reg().createAchievement(5);
        EXPECT_EQ(sc->sent, (std::vector<std::string>{"set qz1_ach5", "set qz1_ach5"}));
        EXPECT_EQ(t.reg().queue(), (std::deque<int>{5}));  // one banner
        sc->emitUserProgress();
        EXPECT_EQ(t.reg().confirmed(), (std::set<std::string>{"qz1_ach5"}));
        // The event asked about every registered achievement of that user.
        EXPECT_EQ(countOf(sc->sent, "query qz1_ach14 " + sc->user), 1);
        sc->sent.clear();
        t.reg().createAchievement(5);
        EXPECT_TRUE(sc->sent.empty());
    }
    {
        Booted t("ios");
        EXPECT_FALSE(t.services());
        EXPECT_FALSE(t.store());
        EXPECT_TRUE(t.reg().createAchievement(5));
        EXPECT_TRUE(t.reg().banner(5));  // recorded and shown, reported nowhere
        EXPECT_EQ(t.reg().getAchievments()[4], 1);
    }
    {
        // android with another publisher has no game services: recorded and shown only.
        TestGame t("android");
        BuildConfig bc;
        bc.build = "android";
        bc.publisher = "other";
        t.game.reset();
        t.game = std::make_unique<Main>(*t.engine, bc);
        t.game->start();
        EXPECT_FALSE(t.game->options_gamecenter);
        EXPECT_FALSE(t.game->gameServices);
        EXPECT_TRUE(t.game->itemAchievement->createAchievement(2));
        EXPECT_EQ(t.game->itemAchievement->getAchievments()[1], 1);
    }
}

TEST(ItemAchievement, BuildsWithoutIdsUnlockNothing) {
    for (const char* build : {"amazon", "nook", "ouya", "gamestick"}) {
        SCOPED_TRACE(build);
        Booted t(build);
        for (int n : {1, 7, 14}) EXPECT_FALSE(t.reg().createAchievement(n));
        int lines = 0;
        for (const auto& l : t.engine->log.lines())
            if (l == "ERROR:I DONT HAVE THIS REWARD") ++lines;
        EXPECT_EQ(lines, 3);
        EXPECT_EQ(t.reg().getAchievments(), std::vector<int>(14, 0));
        EXPECT_EQ(t.reg().group->numChildren(), 0);
        EXPECT_TRUE(t.reg().queue().empty());
    }
    // A number nobody registered is just as unknown on a build with ids.
    Booted t("windows");
    EXPECT_FALSE(t.reg().createAchievement(15));
    EXPECT_FALSE(t.reg().createAchievement(0));
    EXPECT_TRUE(t.engine->log.contains("ERROR:I DONT HAVE THIS REWARD"));
    EXPECT_TRUE(t.store()->sent.empty());
}

TEST(ItemAchievement, UnlockListAndProfileAgree) {
    Booted t("windows");
    auto& profile = *t.game->profile;
    t.reg().createAchievement(3);
    // The profile's field follows an unlock at once, before any save.
    EXPECT_EQ(profile.login_obj()["unlockAchievments"], nlohmann::json(t.reg().getAchievments()));
    profile.saveData();
    auto saved = nlohmann::json::parse(t.engine->files.readDoc("user01").value_or(""), nullptr, false);
    EXPECT_EQ(saved["unlockAchievments"][2], 1);

    // A profile from an older build with 10 entries: the live list is padded to 14.
    nlohmann::json old = saved;
    old["unlockAchievments"] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::ofstream(t.docs / "user01") << old.dump();
    profile.loadData();
    const std::vector<int> expect = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(t.reg().getAchievments(), expect);
    EXPECT_EQ(profile.login_obj()["unlockAchievments"], nlohmann::json(expect));
    // Unlocks after the load show in the profile's list too.
    t.reg().createAchievement(12);
    EXPECT_EQ(profile.login_obj()["unlockAchievments"][11], 1);
    EXPECT_EQ(profile.login_obj()["unlockAchievments"], nlohmann::json(t.reg().getAchievments()));
    // An achievement unlocked in the loaded list gets no second banner.
    t.reg().createAchievement(10);
    EXPECT_FALSE(t.reg().banner(10));
}

TEST(ItemAchievement, LongerLoadedListIsAdoptedUnchanged) {
    Booted t;
    std::vector<int> longer(16, 0);
    longer[15] = 1;
    t.reg().setAchievments(longer);
    EXPECT_EQ(t.reg().getAchievments(), longer);
}

TEST(ItemAchievement, DebugBuildReportsWhatWasSentAndConfirmed) {
    Booted t("windows", true);
    t.reg().createAchievement(4);
    EXPECT_EQ(countOf(messageRows(*t.game), "reward_sent:qz1_ach4 (100%)"), 1);
    t.store()->emitUserProgress();
    EXPECT_EQ(countOf(messageRows(*t.game), "reward_unlocked:qz1_ach4"), 1);
}

TEST(ItemAchievement, AndroidStartsTheServicesOnceAndSignsInOnRequest) {
    Booted t("android");
    auto* gs = t.services();
    ASSERT_TRUE(gs);
    EXPECT_TRUE(gs->sent.empty());
    t.engine->queueSystem(SystemEvent::Type::ApplicationStart);
    t.engine->queueSystem(SystemEvent::Type::ApplicationStart);
    t.frames(3);
    // Initialised once; not yet signed in, so no automatic sign-in.
    EXPECT_EQ(gs->sent, (std::vector<std::string>{"init android"}));
    EXPECT_FALSE(t.reg().google_ok());
    t.reg().iniGoogle();
    t.frames(3);
    EXPECT_EQ(gs->sent, (std::vector<std::string>{"init android", "login user", "localPlayer"}));
    EXPECT_TRUE(t.reg().google_ok());
    EXPECT_EQ(t.game->profile->login_obj()["google_user_name"], gs->alias);
    EXPECT_EQ(t.game->profile->login_obj()["google_user_id"], gs->playerID);
}

TEST(ItemAchievement, FailedSignInShowsTheCodeAndStoresNothing) {
    Booted t("android");
    auto* gs = t.services();
    gs->loginErrorCode = 6;
    t.reg().iniGoogle();
    t.frames(3);
    // The local player is asked for in every case; the services answer without one.
    EXPECT_EQ(gs->sent, (std::vector<std::string>{"login user", "localPlayer"}));
    EXPECT_FALSE(t.reg().google_ok());
    EXPECT_FALSE(t.game->profile->login_obj().contains("google_user_name"));
    EXPECT_EQ(countOf(messageRows(*t.game), "loginListener#Code: 6"), 1);
    // The player may try again.
    gs->loginErrorCode = 0;
    t.reg().iniGoogle();
    t.frames(3);
    EXPECT_TRUE(t.reg().google_ok());
}

TEST(ItemAchievement, SignInNeedsThePhoneServices) {
    Booted t("windows");
    t.reg().iniGoogle();
    t.frames(2);
    EXPECT_FALSE(t.reg().google_ok());
    EXPECT_TRUE(t.engine->log.contains("quarnAchievement: no phone game services on this build"));
}

}  // namespace ch
