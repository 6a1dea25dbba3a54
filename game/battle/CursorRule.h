#pragma once
#include "game/rules/BattleState.h"
#include "game/rules/HexaGrid.h"

namespace ch {

// What the desktop cursor shows over a cell, and what a click there does: the two are decided
// together so the picture never promises an action the click doesn't take, or hides one it does.
struct CursorChoice {
    int kind = CURSOR_BLOCK;  // CURSOR_SWORD .. CURSOR_BLOCK
    double rotation = 0;      // degrees; the sword points along the blow
    HexCell attackFrom;       // the marked cell a melee blow is struck from (none: no move needed)
    bool acts = false;        // a click here starts something
};

// The choice for the cell under a field point. pointer is in field pixels; it picks the side of
// an enemy the blow comes from. Nothing acts while the player may not act now.
CursorChoice cursorChoiceAt(const BattleState& battle, HexCell cell, FieldPoint pointer);

// Degrees from a cell's centre to a field point (atan2 of dy, dx).
double angleCursor(HexCell from, FieldPoint to);

}  // namespace ch
