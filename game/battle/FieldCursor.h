#pragma once
#include <optional>
#include <string>

#include "game/rules/HexCell.h"

namespace ch {

// A step of the field cursor. Left and Right stay in the row; Up and Down keep the column number,
// which on this grid is the upper-right or upper-left neighbour by the row's parity, so that
// pressing one key over and over zigzags straight up the field. The diagonals are the other hex
// neighbours, reached with the stick.
enum class CursorStep { Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };

// The cell a step leads to, or none off the field. Every move is to a neighbour, so no cell is
// ever skipped and every cell can be reached.
HexCell cursorNeighbour(HexCell from, CursorStep step);

// The step of an arrow key or pad direction ("left", "right", "up", "down").
std::optional<CursorStep> cursorStepOfKey(const std::string& key);

// The step the left stick points at, or none inside the dead zone. Screen axes: x to the right,
// y downwards, each -1..1.
std::optional<CursorStep> cursorStepOfStick(double x, double y);

// The keyboard's and the pad's cell on the field: it starts on the current stack's cell at each
// selection and moves one neighbour per press. A held key or stick repeats, counted in frames.
class FieldCursor {
  public:
    static constexpr int FIRST_REPEAT_FRAMES = 18;
    static constexpr int REPEAT_FRAMES = 7;

    HexCell cell() const { return cell_; }
    bool placed() const { return cell_.onField(); }
    void place(HexCell c) { cell_ = c.onField() ? c : HexCell::none(); }
    // One step; false (and no change) when it would leave the field or nothing is placed.
    bool move(CursorStep step);

    // Input. Each returns true when the cell changed.
    bool keyDown(CursorStep step);
    void keyUp(CursorStep step);
    bool axis(int axis, double value);  // 1: stick x, 2: stick y
    // Once per frame: the repeat of a held key or stick. True when the cell changed.
    bool frame();
    // Forget held keys and the stick (a window opened over the field).
    void release();

  private:
    bool hold(std::optional<CursorStep> step);

    HexCell cell_;
    double stickX_ = 0, stickY_ = 0;
    std::optional<CursorStep> held_;
    bool stickHeld_ = false;  // held_ came from the stick
    int heldFrames_ = 0;
};

}  // namespace ch
