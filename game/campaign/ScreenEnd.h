#pragma once
#include "game/shell/Director.h"
#include "game/shell/MenuButton.h"
#include "game/shell/Scene.h"

namespace ch {

// The close of the campaign: saves the profile at once, shows the victory, leads to the map.
class ScreenEnd : public Scene {
  public:
    static ScenePtr create(Main& m, const SceneParams& p);
    explicit ScreenEnd(Main& m);
    ~ScreenEnd() override;

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override;
    const MenuButtonPtr& backButton() const { return back_; }

  private:
    void build();
    void leave();

    ButtonSet buttons_;
    Scope input_;  // touch, key and mouse listeners
    MenuButtonPtr back_;
    bool leaving_ = false;
};

}  // namespace ch
