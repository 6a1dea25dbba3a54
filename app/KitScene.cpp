#include "app/KitScene.h"

#include "game/shell/Main.h"
#include "game/shell/MenuButton.h"
#include "game/shell/WindowInfo.h"

namespace ch {

namespace {

class ScreenKit : public Scene {
public:
    explicit ScreenKit(Main& m) : Scene(m), buttons_(m, HintRule::Always) {
        auto bg = m.engine.newImage("image/gui/bgScreen.jpg", view.get(), m._W, m._H);
        bg->x = m._W / 2;
        bg->y = m._H / 2;
        const double sg = m.scaleGraphics;
        const char* acts[] = {"start", "hotseat", "multiplayer"};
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
            if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) buttons_.hover(e.x, e.y);
            else buttons_.release();
        });
        scope.onMouse([this](const MouseEvent& e) {
            if (!dialog_) buttons_.hover(e.x, e.y);
        });
        scope.onKey([this](const KeyEvent& e) {
            if (!dialog_ && e.phase == KeyEvent::Phase::Down && (e.keyName == "buttonY" || e.keyName == "y"))
                openDialog();
        });
    }

private:
    void openDialog() {
        dialog_ = WindowInfo::create(main_, main_.get_txt("exit_game"), [this](const std::string& a) {
            dialog_->removeSelf();
            dialog_.reset();
            main_.log.line("kit: answer " + a);
        });
        view->insert(dialog_);
    }
    ButtonSet buttons_;
    std::shared_ptr<WindowInfo> dialog_;
};

}  // namespace

void registerKitScene(Director& d) {
    d.registerScene("ScreenKit", [](Main& m, const SceneParams&) { return std::make_shared<ScreenKit>(m); });
}

}  // namespace ch
