/*
 * Two scenes for trying out pieces of the game by hand or from a script: one with menu buttons and
 * a dialog, one with a hex field full of animated creature stacks. Each constructor builds its
 * pictures under the scene's view and hooks its handlers into the scene's scope, and the handlers
 * then work on the scene's own members. The function at the end makes both known to the director
 * by name, after which a driver line such as "scene ScreenKit" can open them.
 */
#include "app/KitScene.h"

#include "game/rules/HexaGrid.h"
#include "game/rules/ItemUnit.h"
#include "game/battle/ItemUnitView.h"
#include "game/shell/Main.h"
#include "game/shell/MenuButton.h"
#include "game/shell/WindowInfo.h"

namespace ch {

namespace {

// Whether a dialog is open is the one state that steers the handlers: while dialog_ is set,
// touches, mouse moves and keys leave the buttons underneath alone.
class ScreenKit : public Scene {
public:
    explicit ScreenKit(Main& m) : Scene(m), buttons_(m, HintRule::Always) {
        auto bg = m.engine.newImage("image/gui/bgScreen.jpg", view.get(), m._W, m._H);
        bg->x = m._W / 2;
        bg->y = m._H / 2;
        const double sg = m.scaleGraphics;
        const char* acts[] = {"start", "hotseat", "multiplayer"};
        // Places the buttons at 0.3, 0.45 and 0.6 of the height. Each callback holds its own copy
        // of the act, as the loop's string ends with its pass.
        for (int i = 0; i < 3; ++i) {
            std::string act = acts[i];
            auto b = newMenuButton(m, MenuButtonSpec{.act = act, .x = m._W / 2, .y = m._H * (0.3 + 0.15 * i),
                                                     .picture = "image/buttons/btnText.png",
                                                     .onRelease = [&m, act] { m.log.line("kit: pressed " + act); },
                                                     .labelSize = 14 * sg, .padIcon = "_btnO", .scale = 0.5 * sg},
                                   view.get());
            buttons_.add(b);
        }
        auto ask = newMenuButton(m, MenuButtonSpec{.act = "exit_game", .x = m._W / 2, .y = m._H * 0.8,
                                                   .picture = "image/buttons/btnText.png",
                                                   .onRelease = [this] { openDialog(); }, .labelSize = 14 * sg,
                                                   .scale = 0.5 * sg},
                                 view.get());
        buttons_.add(ask);
        scope.onTouch([this](const TouchEvent& e) {
            if (dialog_) return;  // the dialog answers first
            // Began and Moved both only hover; the remaining phases go to release().
            if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) buttons_.hover(e.x, e.y);
            else buttons_.release();
        });
        scope.onMouse([this](const MouseEvent& e) {
            if (!dialog_) buttons_.hover(e.x, e.y);
        });
        scope.onKey([this](const KeyEvent& e) {
            // Only the press counts, so letting go of the key does not ask for another dialog, and
            // the dialog_ test keeps a second one from replacing the first.
            if (!dialog_ && e.phase == KeyEvent::Phase::Down && (e.keyName == "buttonY" || e.keyName == "y"))
                openDialog();
        });
    }

private:
    void openDialog() {
        // The answer takes the dialog out of the view and empties dialog_, which also switches the
        // handlers above back on.
        dialog_ = WindowInfo::create(main_, main_.get_txt("exit_game"), [this](const std::string& a) {
            dialog_->removeSelf();
            dialog_.reset();
            main_.log.line("kit: answer " + a);
        });
        view->insert(dialog_);
    }
    ButtonSet buttons_;
    // Null while no dialog is open.
    std::shared_ptr<WindowInfo> dialog_;
};

// A field of hex cells with one stack of every creature set; keys "a" and "s" switch every stack
// to ATTACK and back to STAY, "d" to DIE.
class ScreenKitField : public Scene {
public:
    explicit ScreenKitField(Main& m) : Scene(m) {
        auto bg = m.engine.newImage("image/gui/level_1.jpg", view.get(), m._W, m._H);
        bg->x = m._W / 2;
        bg->y = m._H / 2;
        field_ = m.engine.newGroup(view.get());
        // The 11 x 9 field spans about 11.5 cells across and 9 rows down.
        const double fw = HEX_CELL_WIDTH * (MAP_W + 0.5), fh = HEX_ROW_STEP * MAP_H + 12;
        // The tighter of the two directions sets the scale, and 0.95 leaves a margin. With ratios
        // 1.2 across and 1.0 down, k is 0.95.
        const double k = std::min(m._W / fw, m._H / fh) * 0.95;
        field_->xScale = field_->yScale = k;
        // Half of what the scaled field leaves free goes on each side: 1000 wide with a field of
        // 950 gives x = 25.
        field_->x = (m._W - fw * k) / 2;
        field_->y = (m._H - fh * k) / 2;
        for (int y = 1; y <= MAP_H; ++y)
            for (int x = 1; x <= MAP_W; ++x) {
                // Cells are numbered from 1 in both directions.
                auto c = HexaGrid::getCellCenter(x, y);
                auto cell = m.engine.newImage("image/units/HEX_EMPTY.png", field_.get());
                cell->x = c.x;
                cell->y = c.y;
            }
        const char* nicks[] = {"lion", "bull", "parrot", "elephant", "cat", "treant", "overlord",
                               "snake", "venom", "bat", "turtle", "gorrila", "pumpkin", "onhanger"};
        for (int i = 0; i < 14; ++i) {
            auto u = ItemUnit::create(nicks[i], *m.game_art, m.log);
            // A creature that could not be created is passed over, and its cell stays empty.
            if (!u) continue;
            // Both rows use columns 2, 3, 4, 6, 7, 8, 9: from the fourth creature on one is added,
            // which leaves column 5 free. The first seven stand in row 3, the others in row 7 with
            // the opposite direction.
            const int cx = i < 7 ? 2 + (i % 7) + (i % 7 > 2 ? 1 : 0) : 2 + (i % 7) + (i % 7 > 2 ? 1 : 0);
            const int cy = i < 7 ? 3 : 7;
            auto c = HexaGrid::getCellCenter(cx, cy);
            u->x = c.x;
            u->y = c.y;
            u->setDir(i < 7 ? 1 : -1);
            // Counts run from 10 to 101, so labels with two and with three digits both appear.
            u->setCount(10 + i * 7);
            u->setAct(Anim::Stay);
            units_.push_back(u);
            views_.push_back(std::make_unique<ItemUnitView>(m.engine, u, field_.get(), m.fontMain));
        }
        scope.onFrame([this](const FrameEvent&) {
            // Each frame advances the stacks by the same 17, whatever time really passed. All
            // stacks move before the views are synced, so the views are brought up to this frame's
            // state.
            for (auto& u : units_) u->animate(17);
            for (auto& v : views_) v->sync();
        });
        scope.onKey([this](const KeyEvent& e) {
            if (e.phase != KeyEvent::Phase::Down) return;
            // Other keys give null and change nothing.
            const char* act = e.keyName == "a" ? "ATTACK" : e.keyName == "s" ? "STAY" : e.keyName == "d" ? "DIE" : nullptr;
            if (!act) return;
            for (auto& u : units_) u->setAct(act);
        });
    }

private:
    GroupPtr field_;
    std::vector<std::shared_ptr<ItemUnit>> units_;
    std::vector<std::unique_ptr<ItemUnitView>> views_;
};

}  // namespace

// Must run before a scene is asked for by these names. Each factory call builds a new scene, so
// nothing carries over from an earlier visit.
void registerKitScene(Director& d) {
    d.registerScene("ScreenKit", [](Main& m, const SceneParams&) { return std::make_shared<ScreenKit>(m); });
    d.registerScene("ScreenKitField", [](Main& m, const SceneParams&) { return std::make_shared<ScreenKitField>(m); });
}

}  // namespace ch
