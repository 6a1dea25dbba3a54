// The player's input on the field: touches, keys, the pad's stick, the mouse and the cursors.
#include <cmath>

#include "game/battle/CursorRule.h"
#include "game/battle/ScreenGame.h"
#include "game/shell/Main.h"

namespace ch {

namespace {

// Rounds to the nearest whole number, halves away from zero, so 2.5 gives "3" and -2.5 gives "-3".
// The cast to an integer type keeps std::to_string from printing six decimals.
std::string numberText(double v) {
    const double r = std::round(v);
    return std::to_string(static_cast<long long>(r));
}

}  // namespace

void ScreenGame::hoverCell(double sx, double sy) {
    if (battle_->paused()) return;
    // Off the field this stores whatever empty cell cellAt returns, so the previous hover does not
    // linger.
    hovered_ = cellAt(sx, sy);
}

void ScreenGame::showUnitInfo(double sx, double sy) {
    showUnitInfoOf(cellAt(sx, sy));
}

// Fills the panel from the stack on the cell, or hides it when the cell has none. During a pause
// it returns before either, so the panel stays as it was.
void ScreenGame::showUnitInfoOf(HexCell cell) {
    if (battle_->paused()) return;
    UnitPtr u = battle_->unitAt(cell, true);
    if (!u) {
        stats_->isVisible = false;
        return;
    }
    // In the panel's order: speed, shots, health over attack, defense, damage.
    const std::string values[] = {numberText(u->speed),
                                  numberText(u->arrow),
                                  numberText(u->health) + "(" + numberText(u->healthMax) + ")",
                                  numberText(u->attack),
                                  numberText(u->defense),
                                  std::to_string(u->damage.min) + "-" + std::to_string(u->damage.max)};
    // The index pairs each text field with an entry of values, so statValues_ must keep the same
    // order and hold at most six fields.
    for (size_t i = 0; i < statValues_.size(); ++i)
        if (statValues_[i]->text != values[i]) statValues_[i]->text = values[i];
    const std::string count = std::to_string(u->count);
    if (statCount_->text != count) statCount_->text = count;
    stats_->isVisible = true;
}

// Undoes the field's offset and scale: with an offset of 100 and a scale of 2, screen x 300
// becomes field x 100. A scale of zero or less gives a default point instead of a division by
// zero.
FieldPoint ScreenGame::fieldPointOf(double sx, double sy) const {
    if (scGame_ <= 0) return FieldPoint{};
    return FieldPoint{(sx - offsetX_) / scGame_, (sy - offsetY_) / scGame_};
}

void ScreenGame::tapAt(double sx, double sy) {
    const HexCell cell = cellAt(sx, sy);
    if (!cell) return;
    // Stays a default cell when there is no cursor_, so tapOrder gets no chosen attack cell from a
    // touch.
    HexCell from;
    if (cursor_) {
        // The desktop: a click does what the cursor shows there, and nothing where it shows the
        // block sign.
        const CursorChoice choice = cursorChoiceAt(*battle_, cell, fieldPointOf(sx, sy));
        if (!choice.acts) return;
        from = choice.attackFrom;
    }
    tapField(cell, from);
}

// Shared end of taps, clicks and the confirm key. An armed spell takes the cell before any move or
// attack is considered, and that path leaves the attack marker alone. Otherwise the marker is
// cleared whether or not the order was accepted.
void ScreenGame::tapField(HexCell cell, HexCell from) {
    if (battle_->spellArmed()) {
        apply(BattleOrder::cast(cell), *battle_);
        return;
    }
    if (!apply(tapOrder(*battle_, cell, from), *battle_)) removeTutorArrow();
    attackFrom_ = HexCell::none();
    if (attackMarker_) attackMarker_->isVisible = false;
}

void ScreenGame::onTouch(const TouchEvent& e) {
    if (windowShown() || ended_) return;
    pointerX_ = e.x;
    pointerY_ = e.y;
    if (e.phase == TouchEvent::Phase::Began) {
        hoverCell(e.x, e.y);
        if (!battle_->spellArmed()) buttons_.hover(e.x, e.y);
        showUnitInfo(e.x, e.y);
        return;
    }
    if (e.phase == TouchEvent::Phase::Moved) {
        hoverCell(e.x, e.y);
        if (!battle_->spellArmed()) buttons_.hover(e.x, e.y);
        return;
    }
    // Every phase except Began and Moved arrives here and counts as the finger lifting; only this
    // part can give an order.
    main_.removeHint();
    stats_->isVisible = false;
    if (main_.optionsBuild != "windows") hovered_ = HexCell::none();  // a finger leaves no mark
    // An armed spell waits for a cell: the buttons under the finger or the mouse stay deaf.
    if (battle_->spellArmed())
        buttons_.release(false);
    else if (buttons_.release())
        return;
    if (battle_->paused()) {
        // The tutorial's pause ends with any tap off the buttons.
        battle_->setPause(false);
        pauseText_->isVisible = false;
        // The tap is used up by ending the pause; without this return it would also order the
        // current stack about.
        return;
    }
    tapAt(e.x, e.y);
}

bool ScreenGame::keyCursorBuild() const {
    return main_.options_console || main_.optionsBuild == "windows";
}

void ScreenGame::onKey(const KeyEvent& e) {
    if (windowShown() || ended_) return;
    const bool down = e.phase == KeyEvent::Phase::Down;
    const bool console = main_.options_console;
    const bool tutorial = battle_->isTutorial();
    const std::string& k = e.keyName;
    // Outside the console build, back and escape act on release, while buttonB acts on press. On
    // the console, escape acts on press, and only once pauseDelay is 0.
    if ((!down && !console && (k == "back" || k == "escape")) || (down && k == "buttonB") ||
        (down && console && k == "escape" && battle_->pauseDelay() == 0)) {
        // Released before the window opens, because onKey returns at once while a window is shown
        // and the key-up of a held step would not get through.
        fieldCursor_.release();
        if (tutorial)
            togglePause();
        else
            openOptions();
        return;
    }
    if (keyCursorBuild()) {
        if (const auto step = cursorStepOfKey(k)) {
            if (!down) {
                // Key-ups are passed on even during a pause, so a step held when the pause began
                // can still end; new presses are dropped.
                fieldCursor_.keyUp(*step);
            } else if (!battle_->paused()) {
                const UnitPtr& cur = battle_->current();
                // The first step starts from the current stack's cell; a cursor already placed
                // goes on from where it is.
                if (!fieldCursor_.placed() && cur) fieldCursor_.place(BattleState::cellOf(*cur));
                keyCursor_ = true;
                fieldCursor_.keyDown(*step);
                showKeyCursor();
            }
            return;
        }
    }
    // Only back, escape and the step keys need releases; everything below acts once, on the press.
    if (!down) return;
    const bool confirm = k == "buttonA" || k == "space" || (keyCursorBuild() && k == "enter");
    if (confirm) {
        // On the console an unplaced cursor makes confirm do nothing; it does not fall back to the
        // pointer.
        if (keyCursorBuild() && (keyCursor_ || console)) {
            // The field cursor's cell, by the touch rule.
            if (fieldCursor_.placed()) tapField(fieldCursor_.cell(), HexCell::none());
        } else if (pointerX_ >= 0) {
            tapAt(pointerX_, pointerY_);
        }
    } else if (console && (k == "buttonR1" || k == "d")) {
        defend();
    } else if (k == "buttonX" || k == "u") {
        fieldCursor_.release();
        openEncyclopedia();
    } else if (k == "buttonY" || k == "y") {
        fieldCursor_.release();
        openSpellBook();
    }
}

void ScreenGame::onAxis(const AxisEvent& e) {
    if (!keyCursorBuild() || windowShown() || ended_ || battle_->paused()) return;
    if (!fieldCursor_.placed()) {
        const UnitPtr& cur = battle_->current();
        if (!cur) return;
        fieldCursor_.place(BattleState::cellOf(*cur));
    }
    // The stick takes over from the mouse only when axis reports a change.
    if (fieldCursor_.axis(e.axis, e.value)) {
        keyCursor_ = true;
        showKeyCursor();
    }
}

void ScreenGame::onMouse(const MouseEvent& e) {
    if (windowShown()) return;
    // Comes before the hover code, so a spell dropped by this event already lets the buttons light
    // up again.
    mouseSpell(e);
    // Compared before the old position is overwritten. A click without movement therefore leaves
    // the key cursor in charge.
    const bool moved = e.x != pointerX_ || e.y != pointerY_;
    pointerX_ = e.x;
    pointerY_ = e.y;
    if (moved) {
        // The mouse takes over again; the keys would go on from the cell under it.
        if (keyCursor_) fieldCursor_.release();
        keyCursor_ = false;
        if (const HexCell c = cellAt(e.x, e.y)) fieldCursor_.place(c);
    }
    if (!ended_) {
        if (battle_->spellArmed())
            buttons_.hover(-1e9, -1e9);  // nothing is highlighted while the spell waits
        else
            buttons_.hover(e.x, e.y);
        if (!keyCursor_) {
            hoverCell(e.x, e.y);
            showUnitInfo(e.x, e.y);
        }
    }
    updateCursor(e.x, e.y);
}

void ScreenGame::showKeyCursor() {
    if (!keyCursor_ || !fieldCursor_.placed() || ended_) return;
    if (battle_->paused()) return;
    const HexCell c = fieldCursor_.cell();
    hovered_ = c;
    const FieldPoint p = HexaGrid::getCellCenter(c);
    hoverMarker_->x = p.x;
    hoverMarker_->y = p.y;
    hoverMarker_->isVisible = true;
    // The pad has no pointer: the panel shows what stands under the field cursor.
    showUnitInfoOf(c);
}

void ScreenGame::syncInput() {
    if (ended_ || !hoverMarker_) return;
    if (keyCursorBuild()) {
        const UnitPtr& cur = battle_->current();
        // Compared by address, so the cursor is placed once per change of stack and later frames
        // do not undo the player's steps.
        if (cur.get() != cursorFor_) {
            // Each selection puts the field cursor on the new current stack.
            cursorFor_ = cur.get();
            if (cur) fieldCursor_.place(BattleState::cellOf(*cur));
        }
        if (main_.options_console && fieldCursor_.placed()) keyCursor_ = true;
        // The order of the tests matters: frame is not called while a window is shown or the
        // battle is paused, so held steps wait.
        if (!windowShown() && !battle_->paused() && fieldCursor_.frame()) keyCursor_ = true;
        if (keyCursor_) showKeyCursor();
    }
    // The desktop cursor follows the battle too, not only the mouse: after a blow or a
    // selection it must not go on showing what was true before.
    if (cursor_ && !keyCursor_ && pointerX_ >= 0 && !windowShown()) updateCursor(pointerX_, pointerY_);
}

void ScreenGame::updateCursor(double sx, double sy) {
    if (!cursor_) return;
    cursor_->x = sx;
    cursor_->y = sy;
    // The picture has already moved, so it follows the mouse through a pause and after the end,
    // while the markers stay frozen.
    if (battle_->paused() || ended_) return;
    // Cleared first, so a cell with no attack leaves no marker from the previous one.
    attackMarker_->isVisible = false;
    attackFrom_ = HexCell::none();
    const HexCell cell = cellAt(sx, sy);
    if (!cell) {
        showCursorPicture(false);
        if (!keyCursor_) hoverMarker_->isVisible = false;
        return;
    }
    showCursorPicture(true);
    // While the keys lead, showKeyCursor owns the hover marker and the mouse must not move it.
    if (!keyCursor_) {
        const FieldPoint centre = HexaGrid::getCellCenter(cell);
        hoverMarker_->isVisible = true;
        hoverMarker_->x = centre.x;
        hoverMarker_->y = centre.y;
    }
    const CursorChoice choice = cursorChoiceAt(*battle_, cell, fieldPointOf(sx, sy));
    if (cursor_->state() != choice.kind) cursor_->setState(choice.kind);
    // Reset to 0 for other pictures, or they would keep the sword's last angle.
    cursor_->rotation = choice.kind == CURSOR_SWORD ? choice.rotation : 0;
    // tapAt asks cursorChoiceAt again with the same arguments, so the marked cell is the one a
    // click here attacks from.
    if (choice.attackFrom) {
        attackFrom_ = choice.attackFrom;
        const FieldPoint fc = HexaGrid::getCellCenter(choice.attackFrom);
        attackMarker_->isVisible = true;
        attackMarker_->x = fc.x;
        attackMarker_->y = fc.y;
    }
}

}  // namespace ch
