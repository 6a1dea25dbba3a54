#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// What the army shop offers its hero sheet.
class HeroSheetHost {
  public:
    virtual ~HeroSheetHost() = default;
    virtual void closeHero() = 0;
    virtual bool getWindowShow(const std::string& name) const = 0;
};

// The figures the sheet shows, read once from the current hero.
struct HeroSheetFigures {
    int attack = 0, defense = 0, magic = 0;
    std::vector<int> artifacts;  // owned artifact numbers 1..3
    struct Skill {
        std::string group;  // "attack"
        int level = 0;      // 1..3
    };
    std::vector<Skill> skills;  // in order of first appearance, at most seven
    int level = 0, exp = 0, need = 0;
    std::string expText;  // "1200/1500"
    double fill = 0.01;   // fraction of the experience bar
};

// The hero sheet of the army shop: attack, defense and magic with their bonuses, artifacts,
// skill groups and experience. Its only action is "back". The shop scales, slides and dims it.
class WindowHero : public Group {
  public:
    static std::shared_ptr<WindowHero> create(Main& m, HeroSheetHost& shop);
    WindowHero(Main& m, HeroSheetHost& shop);
    ~WindowHero() override;

    static HeroSheetFigures readFigures(Main& m);
    void removeAllListener();

    // For tests and the driver.
    const HeroSheetFigures& figures() const { return fig_; }
    const std::string& hoverKey() const { return hoverKey_; }
    const MenuButtonPtr& backButton() const { return back_; }
    // The height of the sheet's frame in its own units, as drawn.
    static double frameHeight(Main& m);
    const std::vector<std::shared_ptr<Image>>& artifactPictures() const { return artPics_; }
    const std::vector<std::shared_ptr<Image>>& skillPictures() const { return skillPics_; }

  private:
    void build();
    void pointer(double x, double y);
    void hover(const std::string& key);
    void onKey(const KeyEvent& e);

    Main& m_;
    HeroSheetHost& shop_;
    Scope input_;
    ButtonSet buttons_;
    HeroSheetFigures fig_;
    MenuButtonPtr back_;
    std::vector<std::shared_ptr<Image>> artPics_;
    std::vector<std::shared_ptr<Image>> skillPics_;
    GroupPtr hoverGroup_;
    std::string hoverKey_;
    bool armed_ = false;  // a key down has been seen
};

}  // namespace ch
