#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/shell/Director.h"
#include "game/rules/GameData.h"
#include "game/shell/MenuButton.h"
#include "game/shell/Scene.h"

namespace ch {

// What the hot-seat and survival set-ups share: two preset armies side by side under the two
// heroes, "battle" and "back", and the hand-over to the battle.
class ArmySetupScene : public Scene {
  public:
    enum class Mode { Hotseat, Survival };

    ArmySetupScene(Main& m, Mode mode);
    ~ArmySetupScene() override;

    // Builds everything in its order; called once, right after construction.
    void build();

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override;

    // ---- actions, as the controls and keys run them
    void startBattle();
    void backToMenu(bool withSound);
    // side 1 or 2, by -1 (previous) or +1 (next), wrapping.
    void step(int side, int by);

    // ---- for the scene's tests
    Mode mode() const { return mode_; }
    const std::vector<std::string>& presets(int side) const { return sides_[side - 1].presets; }
    int shownIndex(int side) const { return sides_[side - 1].index; }
    const std::vector<UnitRecord>& army(int side) const { return sides_[side - 1].army; }
    // Whether both sides have a preset; without one the scene offers only "back".
    bool ready() const { return !sides_[0].presets.empty() && !sides_[1].presets.empty(); }
    const ButtonSet& buttons() const { return buttons_; }
    void pointer(double x, double y);
    void release();

  private:
    struct Side {
        std::vector<std::string> presets;
        int index = 1;
        std::vector<UnitRecord> army;
        GroupPtr rows;
    };
    void readPresets();
    void showArmy(int side);
    MenuButtonPtr addButton(const MenuButtonSpec& spec, const std::string& name);
    void onKey(const KeyEvent& e);
    // Leaves the listeners in place while the scene asked for is not built yet, so the
    // player is never left on a dead screen.
    void dropListenersFor(const std::string& scene);

    Mode mode_;
    Scope input_;  // touch, key and mouse listeners
    ButtonSet buttons_;
    Side sides_[2];
    double cx_ = 0, cy_ = 0, s_ = 1;
    bool leaving_ = false;
};

// The hot-seat set-up: two players on one device pick one preset army each.
class ScreenHotseat : public ArmySetupScene {
  public:
    explicit ScreenHotseat(Main& m) : ArmySetupScene(m, Mode::Hotseat) {}
    static ScenePtr create(Main& m, const SceneParams& params = {});
};

}  // namespace ch
