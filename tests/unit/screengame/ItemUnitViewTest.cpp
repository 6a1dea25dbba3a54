#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/rules/ItemUnit.h"
#include "game/battle/ItemUnitView.h"
#include "tests/unit/battle/ArtFixture.h"

namespace ch {

// The view copies the record: where the sprite stands, its mirroring, frame, tint, badge, count.
TEST(ItemUnitView, MirrorsTheRecord) {
    ArtFixture f;
    f.writeUnit("qz_cat", "cat", {{"STAY", 4}, {"ATTACK", 6}});
    EngineConfig cfg;
    cfg.echoLog = false;
    cfg.docsDir = (f.dir / "docs").string();
    cfg.resDir = f.dir.string();
    Engine engine(cfg);
    // The engine's loader finds no picture here: the stack still plays, the sprite has no sheet.
    ItemAnima art(engine.files, f.log, ItemUnitView::sheetLoader(engine));
    auto cat = ItemUnit::create("cat", art, f.log);
    ASSERT_NE(cat, nullptr);
    cat->x = 144;
    cat->y = 70;
    cat->setDir(1);
    cat->setAct(Anim::Attack);
    cat->animate(65);  // third frame of ATTACK: 65 / 30 = 2.2
    cat->icoCount = BADGE_FOE;
    cat->setCount(37);
    cat->sprite.tint = TINT_GREY;

    ItemUnitView view(engine, cat, engine.stage.get());
    EXPECT_EQ(view.group()->name, "unit_cat");
    EXPECT_EQ(view.group()->numChildren(), 5);  // sprite, three badge pictures, the number
    EXPECT_EQ(view.group()->child(1), view.sprite());
    EXPECT_EQ(view.group()->x, 144);
    EXPECT_EQ(view.group()->y, 70);
    EXPECT_EQ(view.sprite()->xScale, -1);  // facing right
    EXPECT_EQ(view.sprite()->x, 25);       // ATTACK offset -25, mirrored
    EXPECT_EQ(view.sprite()->y, -58);
    EXPECT_EQ(view.sprite()->sequence(), "ATTACK");
    EXPECT_EQ(view.sprite()->frame(), 3);
    EXPECT_EQ(view.sprite()->color, Color::f(200 / 255.0, 200 / 255.0, 200 / 255.0));
    EXPECT_EQ(view.badgeShown(), 3);
    EXPECT_EQ(view.countText()->text, "37");

    cat->setDir(-1);
    cat->setAct(Anim::Stay);
    cat->icoCount = BADGE_PLAIN;
    view.sync();
    EXPECT_EQ(view.sprite()->xScale, 1);
    EXPECT_EQ(view.sprite()->sequence(), "STAY");
    EXPECT_EQ(view.sprite()->frame(), 1);
    EXPECT_EQ(view.badgeShown(), 1);

    cat.reset();
    view.sync();  // the stack is gone: nothing to copy, nothing breaks
}

}  // namespace ch
