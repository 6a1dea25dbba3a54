#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/campaign/ShopItems.h"
#include "game/campaign/ShopModel.h"
#include "game/campaign/WindowHero.h"
#include "game/shell/Director.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"
#include "game/shell/Scene.h"
#include "game/shell/WindowInfo.h"

namespace ch {

// The army shop between the campaign map and a warrior's or magician's battle: hire stacks for
// gold, arrange them in five cells, preview the enemy, then fight or go back to the map.
class ScreenShop : public Scene, public HeroSheetHost {
  public:
    explicit ScreenShop(Main& m);
    ~ScreenShop() override;
    static ScenePtr create(Main& m, const SceneParams& params = {});

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override { removeAllListener(); }
    void removeAllListener();

    // ---- the player's actions (touch, keys and tests come through these)
    void selectType(int index, bool sound = true);  // 0-based into types()
    void pressStep(StepHold::Dir dir);
    void releaseStep() { hold_.release(); }
    void buy();
    void playGame();
    void back();
    void openHero();
    void closeHero() override;
    bool getWindowShow(const std::string& name) const override;

    // ---- the cells
    void refreshArmy();
    void collectStacks();
    bool beginDrag(double x, double y);
    void dragTo(double x, double y);
    void dropStack(double x, double y);
    void askRemove(int cell);
    void removeStack(const std::string& answer);

    // ---- what the screen shows
    const std::vector<ShopType>& types() const { return types_; }
    const ShopArmy& army() const { return army_; }
    const ShopSelection& selection() const { return sel_; }
    double money() const;
    const std::vector<BtnInsetPtr>& typeButtons() const { return insets_; }
    ItemHiredUnitPtr hiredIn(int cell) const { return shown_[size_t(cell - 1)]; }
    std::shared_ptr<Image> cellPicture(int cell) const { return cells_[size_t(cell - 1)]; }
    MenuButtonPtr removeButton(int cell) const { return removes_[size_t(cell - 1)]; }
    MenuButtonPtr button(const std::string& act) const;
    std::shared_ptr<WindowInfo> dialog() const { return dialog_; }
    bool dragging() const { return drag_ != nullptr; }
    bool tutorialPanelShown() const { return tutorPanel_ != nullptr; }
    DisplayPtr tutorArrow() const { return arrow_; }
    DisplayPtr buyArrow() const { return buyArrow_; }
    const std::shared_ptr<WindowHero>& heroSheet() const { return heroSheet_; }

  private:
    void build();
    void buildPanel();
    void buildTypes();
    void buildCells();
    void buildEnemy();
    void buildButtons();
    void buildTutorials();
    void refreshHeroLook();
    void fillPanel();
    void describe();
    void refreshRooms();
    void refreshBuyBattle();
    void refreshTotal();
    void storeAll();
    void onFrame();
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);
    void hover(double x, double y);
    std::string roomHintText() const;
    bool blocked() const;
    int cellAt(double x, double y, int except) const;
    void placeArrowAt(const DisplayPtr& arrow, const MenuButtonPtr& target, double offset);
    MenuButtonPtr addButton(const MenuButtonSpec& spec);

    double s_ = 1;  // minScale
    double W_ = 0, H_ = 0;
    std::vector<ShopType> types_;
    std::vector<BtnInsetPtr> insets_;
    std::vector<int> keyList_;  // unlocked types for the up and down keys
    int keyPos_ = 0;
    ShopArmy army_;
    ShopSelection sel_;
    StepHold hold_;
    int frameCount_ = 0;
    // The shop being built lays out the selected type's description, word by word by their
    // measures, in the next frame, under the scene change's cover.
    int64_t builtFrame_ = -1;
    bool describeDue_ = false;

    std::array<std::shared_ptr<Image>, kShopCells> cells_{};
    std::array<ItemHiredUnitPtr, kShopCells> shown_{};
    std::array<MenuButtonPtr, kShopCells> removes_{};
    int removeCell_ = 0;
    ItemHiredUnitPtr drag_;

    ButtonSet buttons_;
    std::vector<MenuButtonPtr> all_;
    GroupPtr stackLayer_;
    std::shared_ptr<Text> moneyText_, levelText_, nameText_, healthText_, attackText_, defenseText_,
        roomText_, countText_, totalText_;
    std::shared_ptr<Image> portrait_, icoCountChosen_, icoHealth_, icoAtk_, icoDef_, icoRoom_;
    std::shared_ptr<MultiStateImage> kind_;
    GroupPtr descript_;
    GroupPtr descLayer_;  // keeps the description below the hero sheet
    struct EnemyMark {
        DisplayPtr head;
        std::string nick;
    };
    std::vector<EnemyMark> enemy_;
    std::string iconHint_;   // the hint an icon shows now
    bool roomHint_ = false;  // that hint is the room's, which follows every purchase

    std::shared_ptr<WindowInfo> dialog_;
    std::shared_ptr<Rect> dim_;
    std::shared_ptr<WindowHero> heroSheet_;
    double heroHiddenY_ = 0;
    bool heroOpen_ = false;
    int heroClosing_ = 0;

    DisplayPtr arrow_;     // first visit: points at "buy", then at "battle"
    DisplayPtr buyArrow_;  // after the merge lesson: points at "buy"
    GroupPtr tutorPanel_;
    std::shared_ptr<Image> tutorPanelArrow_;
    GroupPtr tutorText_;
};

}  // namespace ch
