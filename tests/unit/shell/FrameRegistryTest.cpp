/*
 * Checks that atlas frames can be looked up by name once the game has booted, that pictures made
 * from them share a texture but nothing else, and that a picture with several states shows one at
 * a time. The registry is filled during the boot, so its tests run two frames after start before
 * they ask for a frame.
 */
#include <gtest/gtest.h>

#include "tests/unit/shell/TestGame.h"

namespace ch {

using test::TestGame;

// After boot task 2 every frame of the five atlases is registered: 36 + 21 + 28 + 13 + 63 = 161.
TEST(FrameRegistry, AllAtlasFramesResolve) {
    TestGame t;
    t.game->start();
    t.frames(2);
    EXPECT_EQ(t.game->dataImage.size(), 161u);
    for (const char* n : {"h_r3_2", "d_r1_6", "flag_3", "facebookGold", "magic_3", "decor_48", "spell_healing"})
        EXPECT_TRUE(t.game->dataImage.has(n)) << n;
    // A trimmed frame shows at its untrimmed size.
    auto gold = t.game->addObj("facebookGold");
    EXPECT_DOUBLE_EQ(gold->width(), 70);
    EXPECT_DOUBLE_EQ(gold->height(), 70);
    EXPECT_FALSE(gold->placeholder);
}

TEST(FrameRegistry, PicturesAreIndependentButShareTheAtlas) {
    TestGame t;
    t.game->start();
    t.frames(2);
    auto a = t.game->addObj("flag_3");
    auto b = t.game->addObj("flag_3");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(a->texture, t.game->addObj("flag_1")->texture);
    a->x = 50;
    EXPECT_DOUBLE_EQ(b->x, 0);
    // A new picture belongs to no group until the caller inserts it.
    EXPECT_FALSE(a->parent());
    // An unknown name gives a placeholder picture and a log line, not null.
    auto unknown = t.game->addObj("no_such_frame");
    EXPECT_TRUE(unknown->placeholder);
    EXPECT_TRUE(t.engine->log.contains("no_such_frame"));
}

}  // namespace ch

#include "game/shell/MultiStateImage.h"

namespace ch {

TEST(MultiStateImage, ExactlyOneVisible) {
    test::TestGame t;
    auto m = MultiStateImage::create(*t.engine, {"image/units/HEX_EMPTY.png", "image/units/HEX_MOVE.png",
                                                 "image/units/HEX_ATTACK.png"});
    EXPECT_EQ(m->state(), 1);
    m->setState(3);
    m->setState(0);  // out of range: unchanged
    m->setState(4);
    EXPECT_EQ(m->state(), 3);
    // Counting over all the pictures also catches one left visible by an earlier state, which a
    // look at picture 3 alone would miss.
    int visible = 0;
    for (int i = 1; i <= m->count(); ++i) visible += m->picture(i)->isVisible ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(m->picture(3)->isVisible);
}

}  // namespace ch
