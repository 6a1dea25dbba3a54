#include <gtest/gtest.h>

#include <cmath>

#include "engine/Random.h"
#include "game/battle/BattleEffects.h"
#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {
namespace {

struct FxGame : TestGame {
    FxGame() : TestGame("android", 1280, 720) {
        registerScenes(game->director);
        game->start();
        waitMs(800);
        layer = engine->newGroup(engine->stage.get());
        effects = std::make_unique<BattleEffects>(*game, *layer);
    }
    GfxGroup& gfx() { return effects->gfx(); }
    // Steps of the group until its element count drops below n; the step count, or -1.
    int stepsUntilFewer(size_t n, int limit = 400) {
        for (int i = 1; i <= limit; ++i) {
            gfx().turn(GfxGroup::STEP_MS);
            if (gfx().elements().size() < n) return i;
        }
        return -1;
    }
    GroupPtr layer;
    std::unique_ptr<BattleEffects> effects;
};

TEST(Effects, ASpellPictureShowsThenGrowsAndFades) {
    FxGame t;
    t.effects->showEffect("curse", FieldPoint{200, 300});
    ASSERT_EQ(t.gfx().elements().size(), 1u);
    const GfxGroup::Element& e = t.gfx().elements()[0];
    EXPECT_EQ(e.view->name, "spell_curse");
    EXPECT_EQ(e.view->y, 270);  // 30 above the target
    EXPECT_FALSE(e.view->isVisible);
    // A delay of 0 shows in the first step and moves only in the second.
    t.gfx().turn(GfxGroup::STEP_MS);
    EXPECT_TRUE(e.view->isVisible);
    EXPECT_EQ(e.view->xScale, 0.5);
    EXPECT_EQ(e.view->alpha, 1);
    t.gfx().turn(GfxGroup::STEP_MS);
    EXPECT_NEAR(e.view->xScale, 0.5 * 1.005, 1e-9);
    EXPECT_NEAR(e.view->alpha, 0.95, 1e-9);
    // 135 fading steps in all (0.95 ^ 135 < 0.001) leave it near 0.98; the 137th removes it.
    for (int i = 2; i < 136; ++i) t.gfx().turn(GfxGroup::STEP_MS);
    ASSERT_EQ(t.gfx().elements().size(), 1u);
    EXPECT_NEAR(t.gfx().elements()[0].view->xScale, 0.98, 0.005);
    t.gfx().turn(GfxGroup::STEP_MS);
    EXPECT_TRUE(t.gfx().elements().empty());
}

TEST(Effects, LivesInSteps) {
    struct Case {
        const char* name;
        std::function<void(FxGame&)> add;
        size_t elements;
        int stepsToFirstGone;
    };
    const Case cases[] = {
        // The meteor clears its delay in one step and falls 800 pixels at 20 a step: 1 + 40.
        {"meteor",
         [](FxGame& t) {
             t.effects->showEffect("fireball", FieldPoint{300, 400});
         },
         2, 41},
        // Ten pictures, the first with no delay: 1 + 20 unfaded + 135 fading + 1.
        {"healing",
         [](FxGame& t) {
             t.effects->showEffect("healing", FieldPoint{300, 400});
         },
         10, 157},
        {"none", [](FxGame& t) { t.gfx().addSource("spell_healing", 0, 0, 40, 0, 50, 20, -3, 6, 0); }, 0, -1},
    };
    for (const Case& c : cases) {
        FxGame t;
        c.add(t);
        EXPECT_EQ(t.gfx().elements().size(), c.elements) << c.name;
        if (c.elements == 0) continue;
        EXPECT_EQ(t.stepsUntilFewer(c.elements), c.stepsToFirstGone) << c.name;
    }
    // The healing burst's tenth picture (delay 450 ms) shows after 12 steps.
    FxGame t;
    t.effects->showEffect("healing", FieldPoint{300, 400});
    const auto tenth = t.gfx().elements()[9].view;
    for (int i = 1; i <= 11; ++i) t.gfx().turn(GfxGroup::STEP_MS);
    EXPECT_FALSE(tenth->isVisible);
    t.gfx().turn(GfxGroup::STEP_MS);
    EXPECT_TRUE(tenth->isVisible);
}

TEST(Effects, SpritesStandOnTheirTargetAndLeaveWhenDone) {
    FxGame t;
    t.effects->showEffect("treant", FieldPoint{100, 200});
    t.effects->showEffect("bolt", FieldPoint{300, 200});
    ASSERT_EQ(t.effects->spritesShown(), 2u);
    auto treant = t.layer->find("fx_treant");
    auto bolt = t.layer->find("fx_bolt");
    ASSERT_TRUE(treant && bolt);
    auto treantFx = std::dynamic_pointer_cast<ItemSpellFx>(treant);
    auto boltFx = std::dynamic_pointer_cast<ItemSpellFx>(bolt);
    EXPECT_EQ(treantFx->sprite()->y, -30);
    EXPECT_NEAR(boltFx->sprite()->y, -boltFx->sprite()->height() / 2, 1e-9);
    EXPECT_GT(boltFx->sprite()->height(), 0);
    // Paused, they wait; then they play out and go.
    for (int i = 0; i < 100; ++i) {
        t.frames(1);
        t.effects->step(true);
    }
    EXPECT_EQ(t.effects->spritesShown(), 2u);
    for (int i = 0; i < 200 && t.effects->spritesShown() > 0; ++i) {
        t.frames(1);
        t.effects->step(false);
    }
    EXPECT_EQ(t.effects->spritesShown(), 0u);
}

TEST(Effects, CrystalsLoopAndStopWithThePause) {
    FxGame t;
    auto crystal = std::make_shared<ItemCrystal>(*t.game);
    t.layer->insert(crystal);
    crystal->switchAnim("Red");
    EXPECT_EQ(crystal->color, "Red");
    EXPECT_EQ(crystal->sprite()->sequence(), "CrystalRed");
    EXPECT_TRUE(crystal->sprite()->isPlaying());
    crystal->update(t.engine->getTimer(), true);
    EXPECT_FALSE(crystal->sprite()->isPlaying());
    crystal->update(t.engine->getTimer(), false);
    for (int i = 0; i < 200; ++i) {
        t.frames(1);
        crystal->update(t.engine->getTimer(), false);
    }
    EXPECT_TRUE(crystal->sprite()->isPlaying());  // it loops for ever
}

}  // namespace
}  // namespace ch::test
