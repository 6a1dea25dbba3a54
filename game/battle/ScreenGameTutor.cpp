// The tutorial battle's three arrows: where to walk, the defend button, the enemy to strike.
#include <deque>
#include <set>

#include "game/battle/ScreenGame.h"
#include "game/shell/Main.h"

namespace ch {

namespace {

// The edge of a stack's move area the way its flood first reaches it: the first free neighbour
// of the first cell at distance speed - 1 that the flood expands. None when it reaches none.
HexCell moveAreaEdge(HexCell from, int speed, const CellMarks& blocked) {
    struct Entry {
        HexCell cell;
        int radius;
    };
    std::deque<Entry> queue{{from, speed}};
    std::set<std::string> seen;
    while (!queue.empty()) {
        const Entry e = queue.front();
        queue.pop_front();
        if (!seen.insert(e.cell.id()).second) continue;
        if (e.radius == 1) {
            for (const HexCell& n : hexNeighbors(e.cell, MAP_W, MAP_H))
                if (!blocked.has(n)) return n;
        }
        if (e.radius > 0)
            for (const HexCell& n : hexNeighbors(e.cell, MAP_W, MAP_H))
                if (!blocked.has(n)) queue.push_back({n, e.radius - 1});
    }
    return HexCell::none();
}

}  // namespace

void ScreenGame::syncTutorArrows() {
    if (!battle_->isTutorial() || ended_) return;
    stepTutorArrows();
    if (!tutorArrow_) return;
    // An arrow shows only while what it points at is the player's to do: never during the
    // enemy's turn or while the player's stack is already on its way.
    const UnitPtr& cur = battle_->current();
    const bool yours = cur && battle_->playerCommands(*cur) && !battle_->pendingEnd() && !battle_->moving() &&
                       !battle_->attacking();
    tutorArrow_->isVisible = yours;
    if (yours && tutorStep_ == 2) tutorDefendSeen_ = true;
}

void ScreenGame::stepTutorArrows() {
    const UnitPtr& cur = battle_->current();
    const bool mine = cur && battle_->playerCommands(*cur);
    const bool moving = battle_->moving();

    // Step 2: the player's stack arrives from a plain move (no blow at its end).
    if (moving && !tutorWasMoving_) {
        tutorMover_ = mine && !battle_->targetCell() ? cur.get() : nullptr;
        if (mine) removeTutorArrow();  // the player's stack sets off
    }
    // The computer may set off in the very frame the player's stack arrives: the mover's own
    // stop counts, whoever moves next.
    const bool arrived = tutorWasMoving_ && tutorMover_ && (!moving || cur.get() != tutorMover_);
    if (!moving || arrived) tutorMover_ = nullptr;
    tutorWasMoving_ = moving;
    if (arrived && tutorStep_ < 2) {
        // A turn that ends on arrival has already selected the next stack: that selection
        // comes before the lesson, so it is not the one that shows step 3.
        const double sg = main_.scaleGraphics;
        FieldPoint at{main_._W / 2, main_._H - 33 * sg};
        if (auto defend = buttons_.find("descript_defense")) at = FieldPoint{defend->x, defend->y};
        showTutorArrow(at, 2);
        tutorCurrent_ = cur.get();
        return;
    }

    if (cur.get() == tutorCurrent_) return;
    tutorCurrent_ = cur.get();
    if (!mine) return;
    if (tutorStep_ == 0) {
        // Step 1: the first move area of a player's stack.
        const HexCell edge =
            moveAreaEdge(BattleState::cellOf(*cur), int(cur->speed), battle_->blockedCells());
        if (edge) showTutorArrow(HexaGrid::getCellCenter(edge), 1);
    } else if (tutorStep_ == 2 && tutorDefendSeen_) {
        // Step 3: the next selection after the player saw the defend lesson points at the first
        // enemy.
        for (const UnitPtr& u : battle_->turnList()) {
            if (u->dead || !BattleState::hostile(*u, *cur)) continue;
            // At the creature, above its count badge, which stays readable.
            showTutorArrow(FieldPoint{u->x, u->y - 35}, 3);
            break;
        }
    }
}

void ScreenGame::showTutorArrow(FieldPoint point, int step) {
    removeTutorArrow();
    tutorStep_ = step;
    auto arrow = main_.addObj("arrowTutor");
    if (!arrow) return;
    Engine& e = main_.engine;
    const double bg = std::max(main_._W / 1920.0, main_._H / 1080.0);
    auto g = e.newGroup();
    g->name = "tutorArrow";
    g->insert(arrow);
    arrow->rotation = 135;
    if (step == 2) {
        // On the screen, beside the defend button.
        hud_->insert(g);
        const double s = main_.scaleGraphics / 2;
        arrow->xScale = arrow->yScale = s;
        g->x = point.x - 25 * bg;
        g->y = point.y - 25 * bg;
    } else {
        // On the field, so it stays on its cell; drawn at the background's scale on the screen.
        field_->insert(g);
        const double s = scGame_ > 0 ? bg / scGame_ : bg;
        g->xScale = g->yScale = s;
        g->x = point.x - 25 * s;
        g->y = point.y - 25 * s;
        if (main_.options_console) {
            // The pad's confirm button, which the field cursor acts with.
            auto pad = e.newImage("image/buttons/" + main_.optionsBuild + "_btnO.png", g.get());
            pad->x = 50;
            pad->y = 0;
        }
    }
    tutorArrow_ = g;
}

void ScreenGame::removeTutorArrow() {
    if (tutorArrow_) tutorArrow_->removeSelf();
    tutorArrow_.reset();
}

}  // namespace ch
