#include <gtest/gtest.h>

#include <filesystem>

#include "game/shell/ItemAchievement.h"
#include "game/shell/Scene.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {

using test::TestGame;

namespace {
// A stand-in menu: the menu background covering the screen.
struct PictureScene : Scene {
    explicit PictureScene(Main& m) : Scene(m) {
        view = m.engine.newGroup();
        auto bg = m.engine.newImage("image/gui/bgMenu.jpg", view.get(), m._W, m._H);
        bg->x = m._W / 2;
        bg->y = m._H / 2;
    }
};
}  // namespace

// A banner over a scene with a hint shown: the picture lets a person check the stacking
// (scene, banner, hint bar) and the banner's look; the asserts check what a picture can't.
TEST(BannerShot, BannerOverASceneWithTheHintBar) {
    TestGame t("windows", 1280, 720);
    t.game->director.registerScene(
        "ScreenMenuSteam", [](Main& m, const SceneParams&) { return std::make_shared<PictureScene>(m); });
    t.game->start();
    t.waitMs(1200);  // boot and the fade to the menu
    ASSERT_EQ(t.game->director.currentName(), "ScreenMenuSteam");
    t.game->addHint("hint_attack");
    ASSERT_TRUE(t.game->itemAchievement->createAchievement(7));
    t.waitMs(700);  // faded in (500 ms), not yet fading out (2000 ms)
    auto banner = t.game->itemAchievement->banner(7);
    ASSERT_TRUE(banner);
    EXPECT_DOUBLE_EQ(banner->alpha, 1);
    const Bounds b = banner->contentBounds();
    auto bar = t.game->hintGroup->find("hintBar");
    ASSERT_TRUE(bar);
    // At scaleGraphics 2 the "windows" bar is 14 * 2 = 28 high (y 692 to 720) and the banner's
    // lower edge is 10 * 2 = 20 above the bottom (y 700): the bar covers the banner's last 8
    // pixels and, being the higher layer, is drawn over them.
    EXPECT_NEAR(b.yMax, 700, 0.5);
    EXPECT_NEAR(bar->contentBounds().yMin, 692, 0.5);
    auto& stage = *t.engine->stage;
    EXPECT_LT(stage.indexOf(t.game->itemAchievement->group.get()), stage.indexOf(t.game->hintGroup.get()));
    const std::string out = std::string(CROWNHEX_RES_DIR) + "/../test-out/achievement_banner.png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    EXPECT_TRUE(t.engine->screenshot(out));
}

}  // namespace ch
