#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// What the battle scene offers its bestiary.
class EncyclopediaHost {
  public:
    virtual ~EncyclopediaHost() = default;
    virtual void closeEncyclopedia() = 0;  // hide the window and resume the battle
    virtual bool getShowEncyc() const = 0;
};

// One unit kind of the bestiary grid.
struct EncycCell {
    std::string skin;  // unit id
    std::string nick;
    std::string type;
    std::string health, attack, defense, arrow, speed;
    std::string damageMin, damageMax;
    int i = 0, j = 0;  // column, row
    bool locked = false;
    GroupPtr view;
    std::shared_ptr<Image> lock, portrait, icoSelected, icoType;
};

// The bestiary over the battle: every kind of races 1 and 2 with its figures, the kinds the
// player has not met yet locked. Lock states are read once, when the battle scene is built, so a
// kind first met in this battle opens in the next one. The scene slides it in and out.
class WindowEncyclopedia : public Group {
  public:
    static std::shared_ptr<WindowEncyclopedia> create(Main& m, EncyclopediaHost& scene);
    WindowEncyclopedia(Main& m, EncyclopediaHost& scene);
    ~WindowEncyclopedia() override;
    void removeAllListener();

    // Shows the figures of a cell (an index into cells()).
    void selectCell(size_t index);

    // For the scene, tests and the driver.
    const std::vector<EncycCell>& cells() const { return cells_; }
    int selected() const { return selected_; }  // -1 while nothing is shown
    int cursorColumn() const { return curI_; }
    int cursorRow() const { return curJ_; }
    int maxColumn() const { return maxI_; }
    bool armed() const { return armed_; }
    const std::shared_ptr<Text>& nameText() const { return name_; }
    const std::shared_ptr<Text>& valueText(size_t k) const { return values_[k]; }  // health..speed
    const GroupPtr& description() const { return descript_; }
    double descriptionSize() const { return descriptSize_; }
    const MenuButtonPtr& backButton() const { return back_; }

  private:
    void build();
    void buildRow(const std::string& race, int row, double windowWidth);
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);
    int cellAt(int i, int j) const;

    Main& m_;
    EncyclopediaHost& scene_;
    Scope input_;
    ButtonSet controls_;
    std::shared_ptr<Image> bg_;
    std::shared_ptr<Text> name_;
    std::vector<std::shared_ptr<Text>> values_;  // health, attack, defense, damage, shots, speed
    GroupPtr descript_;
    double descriptSize_ = 0;
    MenuButtonPtr back_;
    std::vector<EncycCell> cells_;
    std::vector<size_t> unlocked_;
    int maxI_ = 1;
    int curI_ = 1, curJ_ = 1;
    bool armed_ = false;
    int selected_ = -1;
};

}  // namespace ch
