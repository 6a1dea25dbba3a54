/*
 * Turns key presses and stick positions into steps of one cell between neighbouring hexes. Keys
 * and stick share a single held step: hold() moves at once when that step changes, and frame()
 * repeats it while it lasts. stickHeld_ records which device owns the step, so a centred stick
 * cannot end a key's hold.
 */
#include "game/battle/FieldCursor.h"

#include <cmath>

namespace ch {

namespace {

constexpr double STICK_DEAD_ZONE = 0.5;

}  // namespace

HexCell cursorNeighbour(HexCell from, CursorStep step) {
    if (!from.onField()) return HexCell::none();
    HexCell to = from;
    switch (step) {
        case CursorStep::Left:
            to = hexStep(from, HexDir::Left);
            break;
        case CursorStep::Right:
            to = hexStep(from, HexDir::Right);
            break;
        case CursorStep::Up:
            to = HexCell{from.x, from.y - 1};
            break;
        case CursorStep::Down:
            to = HexCell{from.x, from.y + 1};
            break;
        case CursorStep::UpLeft:
            to = hexStep(from, HexDir::UpperLeft);
            break;
        case CursorStep::UpRight:
            to = hexStep(from, HexDir::UpperRight);
            break;
        case CursorStep::DownLeft:
            to = hexStep(from, HexDir::LowerLeft);
            break;
        case CursorStep::DownRight:
            to = hexStep(from, HexDir::LowerRight);
            break;
    }
    // At the edge the result is none rather than a clamped cell, which is how move() knows to stay
    // put.
    return to.onField() ? to : HexCell::none();
}

std::optional<CursorStep> cursorStepOfKey(const std::string& key) {
    if (key == "left") return CursorStep::Left;
    if (key == "right") return CursorStep::Right;
    if (key == "up") return CursorStep::Up;
    if (key == "down") return CursorStep::Down;
    return std::nullopt;
}

std::optional<CursorStep> cursorStepOfStick(double x, double y) {
    // NaN would slip past the distance comparison and reach the integer conversion below, so
    // non-finite input is refused first.
    if (!std::isfinite(x) || !std::isfinite(y) || std::hypot(x, y) < STICK_DEAD_ZONE) return std::nullopt;
    // Eight sectors of 45 degrees, counted anticlockwise from the right with y pointing up.
    const double deg = std::atan2(-y, x) * 180.0 / M_PI;
    // 22.5 centres each sector on its direction, and 360 keeps the value positive before the
    // remainder. Straight up is 90 degrees: 472.5 / 45 floors to 10, and 10 % 8 = 2, Up.
    const int sector = int(std::floor((deg + 22.5 + 360.0) / 45.0)) % 8;
    static constexpr CursorStep kSectors[8] = {CursorStep::Right,  CursorStep::UpRight,  CursorStep::Up,
                                               CursorStep::UpLeft, CursorStep::Left,     CursorStep::DownLeft,
                                               CursorStep::Down,   CursorStep::DownRight};
    return kSectors[sector];
}

bool FieldCursor::move(CursorStep step) {
    const HexCell to = cursorNeighbour(cell_, step);
    if (!to) return false;
    cell_ = to;
    return true;
}

bool FieldCursor::hold(std::optional<CursorStep> step) {
    // Repeated stick reports of the same direction end here, so they neither move the cell nor
    // restart the repeat count.
    if (step == held_) return false;
    held_ = step;
    heldFrames_ = 0;
    return step ? move(*step) : false;
}

bool FieldCursor::keyDown(CursorStep step) {
    held_.reset();  // a new press always steps, also when the same key is pressed again
    stickHeld_ = false;
    return hold(step);
}

void FieldCursor::keyUp(CursorStep step) {
    // Releasing an older key leaves a newer one held: left down, right down, left up still repeats
    // right.
    if (held_ == step) held_.reset();
}

// Each call brings one axis, so the other's last value is kept and the direction is worked out
// from both.
bool FieldCursor::axis(int axis, double value) {
    if (axis == 1)
        stickX_ = value;
    else if (axis == 2)
        stickY_ = value;
    else
        return false;
    const std::optional<CursorStep> step = cursorStepOfStick(stickX_, stickY_);
    // Inside the dead zone the stick lets go of what it held, but not of a held key.
    if (!step && !stickHeld_) return false;
    stickHeld_ = step.has_value();
    return hold(step);
}

bool FieldCursor::frame() {
    if (!held_) return false;
    ++heldFrames_;
    // A held step repeats on frame 18, then 25, 32 and so on.
    if (heldFrames_ < FIRST_REPEAT_FRAMES || (heldFrames_ - FIRST_REPEAT_FRAMES) % REPEAT_FRAMES != 0)
        return false;
    return move(*held_);
}

// The cell stays where it is. Zeroing both axes keeps an old tilt from combining with the next
// report of a single axis.
void FieldCursor::release() {
    held_.reset();
    heldFrames_ = 0;
    stickX_ = stickY_ = 0;
    stickHeld_ = false;
}

}  // namespace ch
