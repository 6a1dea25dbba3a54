#include <gtest/gtest.h>

#include "game/battle/FieldCursor.h"

namespace ch::test {
namespace {

TEST(FieldCursor, StepsGoToTheHexNeighbourByRowParityAndStopAtTheEdge) {
    const struct {
        HexCell from;
        CursorStep step;
        HexCell to;  // none: the cursor stays
    } cases[] = {
        {{5, 3}, CursorStep::Left, {4, 3}},
        {{5, 3}, CursorStep::Right, {6, 3}},
        // Up and down keep the column: half a cell right from an odd row, left from an even one.
        {{5, 3}, CursorStep::Up, {5, 2}},
        {{5, 2}, CursorStep::Up, {5, 1}},
        {{5, 3}, CursorStep::Down, {5, 4}},
        // The diagonals are the other neighbours, which differ by parity.
        {{5, 3}, CursorStep::UpLeft, {4, 2}},
        {{5, 3}, CursorStep::UpRight, {5, 2}},
        {{5, 4}, CursorStep::UpLeft, {5, 3}},
        {{5, 4}, CursorStep::UpRight, {6, 3}},
        {{5, 3}, CursorStep::DownLeft, {4, 4}},
        {{5, 4}, CursorStep::DownRight, {6, 5}},
        // Edges: nothing beyond the 11 x 9 field.
        {{1, 1}, CursorStep::Left, {}},
        {{1, 1}, CursorStep::Up, {}},
        {{11, 2}, CursorStep::Right, {}},
        {{11, 2}, CursorStep::UpRight, {}},
        {{1, 3}, CursorStep::DownLeft, {}},
        {{4, 9}, CursorStep::Down, {}},
        {{11, 8}, CursorStep::Down, {11, 9}},
    };
    for (const auto& c : cases) {
        FieldCursor f;
        f.place(c.from);
        const bool moved = f.move(c.step);
        const HexCell want = c.to.onField() ? c.to : c.from;
        EXPECT_EQ(moved, c.to.onField()) << c.from.id() << " step " << int(c.step);
        EXPECT_EQ(f.cell().id(), want.id()) << c.from.id() << " step " << int(c.step);
    }
}

TEST(FieldCursor, EveryCellIsReachedOneStepAtATime) {
    // Right along each row, down at its end: nothing skipped, 99 distinct cells.
    FieldCursor f;
    f.place({1, 1});
    int visited = 1;
    for (int y = 1; y <= MAP_H; ++y) {
        while (f.move(y % 2 ? CursorStep::Right : CursorStep::Left)) ++visited;
        if (f.move(CursorStep::Down)) ++visited;
    }
    EXPECT_EQ(visited, MAP_W * MAP_H);
}

TEST(FieldCursor, HeldKeyAndStickRepeatCountedInFrames) {
    FieldCursor f;
    f.place({1, 5});
    EXPECT_TRUE(f.keyDown(CursorStep::Right));  // a press steps at once
    EXPECT_EQ(f.cell().x, 2);
    int steps = 0;
    for (int i = 0; i < FieldCursor::FIRST_REPEAT_FRAMES + FieldCursor::REPEAT_FRAMES; ++i)
        steps += f.frame();
    EXPECT_EQ(steps, 2);  // the first repeat, then one more
    f.keyUp(CursorStep::Right);
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(f.frame());

    // The stick steps once when it leaves the dead zone, then repeats while held.
    f.place({5, 5});
    EXPECT_FALSE(f.axis(1, 0.3));
    EXPECT_TRUE(f.axis(1, 0.9));
    EXPECT_EQ(f.cell().id(), "6_5");
    EXPECT_FALSE(f.axis(1, 1.0));  // still right: no second step from the same push
    f.axis(1, 0);                  // back to the middle
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(f.frame());
    // A stick at rest lets a held key go on.
    f.keyDown(CursorStep::Left);
    f.axis(2, 0.1);
    steps = 0;
    for (int i = 0; i < FieldCursor::FIRST_REPEAT_FRAMES; ++i) steps += f.frame();
    EXPECT_EQ(steps, 1);
}

TEST(FieldCursor, StickSectors) {
    const struct {
        double x, y;
        std::optional<CursorStep> step;
    } cases[] = {
        {1, 0, CursorStep::Right},         {-1, 0, CursorStep::Left},
        {0, -1, CursorStep::Up},           {0, 1, CursorStep::Down},
        {0.7, -0.7, CursorStep::UpRight},  {-0.7, -0.7, CursorStep::UpLeft},
        {-0.7, 0.7, CursorStep::DownLeft}, {0.7, 0.7, CursorStep::DownRight},
        {0.2, 0.2, std::nullopt},          {0.95, -0.2, CursorStep::Right},
    };
    for (const auto& c : cases) EXPECT_EQ(cursorStepOfStick(c.x, c.y), c.step) << c.x << "," << c.y;
}

}  // namespace
}  // namespace ch::test
