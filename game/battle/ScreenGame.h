#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/BattleEffects.h"
#include "game/rules/Battle.h"
#include "game/battle/FieldCursor.h"
#include "game/battle/FloatingTexts.h"
#include "game/battle/ItemUnitView.h"
#include "game/battle/WindowEncyclopedia.h"
#include "game/battle/WindowMagic.h"
#include "game/battle/WindowOptions.h"
#include "game/battle/WindowResult.h"
#include "game/shell/MenuButton.h"
#include "game/shell/MultiStateImage.h"
#include "game/shell/Scene.h"
#include "game/shell/WindowInfo.h"

namespace ch {

class Main;
class BattleNet;
class Connection;

// The battle on screen: the field, the stacks mirrored from the rules every frame, the heads-up
// display and the player's input. The rules live in BattleState; this scene only shows them and
// hands the player's choices to its orders.
class ScreenGame : public Scene,
                   private BattleHooks,
                   private EncyclopediaHost,
                   private MagicHost,
                   private OptionsHost {
  public:
    static std::shared_ptr<ScreenGame> create(Main& m);
    explicit ScreenGame(Main& m);
    ~ScreenGame() override;

    bool offersRemoveAllListeners() const override { return true; }
    void removeAllListeners() override;
    // Network battles hear the match server through the scene.
    bool offersResponse() const override { return isNetwork(); }
    void response(const std::string& msg) override;

    // ---- for tests and the driver
    BattleState* battle() { return battle_; }
    const BattleSetup& setup() const { return setup_; }
    bool loading() const { return loading_; }
    // Screen point of a cell's centre, and the field cell under a screen point (none outside).
    FieldPoint screenOf(HexCell c) const;
    HexCell cellAt(double sx, double sy) const;
    MenuButtonPtr button(const std::string& act) const { return buttons_.find(act); }
    const std::shared_ptr<MultiStateImage>& cellSprite(HexCell c) const;
    const std::shared_ptr<MultiStateImage>& cursorPicture() const { return cursor_; }
    const GroupPtr& statsPanel() const { return stats_; }
    const GroupPtr& turnQueue() const { return queue_; }
    // What the top of the screen holds besides the queue: the hero plate or the portraits, and
    // the options button.
    std::vector<DisplayPtr> topCorners() const;
    const std::shared_ptr<Text>& roundText() const { return roundText_; }
    const std::shared_ptr<Text>& logText() const { return logText_; }
    ItemUnitView* viewOf(const ItemUnit& unit) const;
    HexCell attackFrom() const { return attackFrom_; }
    double fieldScale() const { return scGame_; }
    // The window that ends the battle, once it is over (the rating answer goes to it).
    WindowResult* resultWindow() const { return result_.get(); }
    // The keyboard's and the pad's cell, and whether it is the one shown (always on consoles;
    // on the desktop from the first arrow key until the mouse moves again).
    const FieldCursor& fieldCursor() const { return fieldCursor_; }
    bool keyCursorShown() const { return keyCursor_; }
    const std::shared_ptr<Image>& hoverMarker() const { return hoverMarker_; }
    const FloatingTexts& floatingTexts() const { return floats_; }
    // The tutorial battle's arrow (steps 1 to 3) and the last step shown (0: none yet).
    const DisplayPtr& tutorArrow() const { return tutorArrow_; }
    int tutorStepShown() const { return tutorStep_; }
    // The obstacles and the pictures around the field, sorted in the stack layer.
    const std::vector<DisplayPtr>& decorPictures() const { return decor_; }
    const GroupPtr& stackLayer() const { return stackLayer_; }
    const GroupPtr& badgeLayer() const { return badgeLayer_; }
    const DisplayPtr& weaponShown() const { return weapon_; }
    BattleNet* net() { return net_; }
    // The state both devices of a duel must agree on (BattleNet::digest).
    std::string netDigest() const;
    // The rating the server sent after the battle ("x"), empty until then.
    const std::string& ratingAfter() const { return ratingAfter_; }

    // The pause window's and the bestiary's side of the battle.
    void setPause(bool paused) override;
    bool getShowOptions() const override { return showOptions_; }
    void showGrid() override;
    void leaveBattle() override { removeAllListeners(); }
    WindowOptions* optionsWindow() const { return options_.get(); }
    void closeEncyclopedia() override;
    bool getShowEncyc() const override { return showEncyc_; }

    // The spell book's side of the battle.
    void closeMagic() override;
    void setSpell(const std::string& name) override;
    void setCostMana(double cost) override;
    void setSelectSpell(bool armed) override;
    BattleHero* getObjHero1() override;
    BattleHero* getObjHero2() override;
    bool getShowMagicBook() const override { return showMagic_; }
    const std::shared_ptr<WindowMagic>& spellBook() const { return magic_; }
    BattleEffects* effects() const { return effects_.get(); }

  private:
    // ---- building
    void buildLayers();
    void buildHeroPanels();
    void buildBoxes();
    void buildButtons();
    void buildStats();
    void buildField();
    void keepSafeBorder();
    void placeField(double scale);
    void fitField();
    void startBattle();
    void preloadStep();

    // ---- the frame loop
    void onFrame();
    void syncViews();
    void syncCells();
    void syncCrystals();
    void syncDepth();
    void syncWeapon();
    void syncHud();
    void syncQueue();
    void fitQueue();
    void syncLog();
    void finishBattle();

    // ---- online (ScreenGameNet.cpp)
    bool isNetwork() const;
    void buildNetHud();
    void netStarted();
    void netFrame();
    void syncNetHud();
    // Ends a duel that can't go on: the connection lost, the match ended by the server (its
    // "x" with the battle still on), or the start never completed.
    void watchNet();

    // ---- input
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);
    void onMouse(const MouseEvent& e);
    void onAxis(const AxisEvent& e);
    void hoverCell(double sx, double sy);
    void showUnitInfo(double sx, double sy);
    void showUnitInfoOf(HexCell cell);
    void tapAt(double sx, double sy);
    void tapField(HexCell cell, HexCell attackFrom);
    void updateCursor(double sx, double sy);
    bool keyCursorBuild() const;
    FieldPoint fieldPointOf(double sx, double sy) const;
    void syncInput();
    void showKeyCursor();

    // ---- the tutorial battle's arrows
    void syncTutorArrows();
    void stepTutorArrows();
    void showTutorArrow(FieldPoint point, int step);
    void removeTutorArrow();
    bool windowShown() const { return showEncyc_ || showOptions_ || showMagic_ || tutorial_; }
    bool playerTurn() const;
    void togglePause();
    void openOptions();
    void openSpellBook();
    // ---- spells (ScreenGameSpells.cpp)
    void buildSpells();
    void syncSpells();
    std::string bookFillKey() const;
    double bookParked() const;
    bool fireballMark(HexCell c) const;
    void mouseSpell(const MouseEvent& e);
    void removeSpellListeners();
    void showEffect(const std::string& name, ItemUnit& on) override;
    void showEffectAt(const std::string& name, FieldPoint at) override;
    void spellCast(const std::string& spell, double cost) override;
    void openEncyclopedia();
    void stepLog(int delta);
    void defend();

    // ---- BattleHooks
    std::string text(const std::string& key) override;
    void playSound(const std::string& name, int delayMs) override;
    void showFloatingNumber(ItemUnit& on, const std::string& text, Tint colour) override;
    void roundBanner(int round) override;
    void tutorialShown(const std::string& flag) override;
    void computerTurn(BattleState& battle) override;
    void unitSeen(const std::string& id) override;
    void addCounter(const std::string& key, double amount) override;
    void battleEnded(const BattleResult& result) override;
    void crystalTaken(const Crystal& crystal, ItemUnit& by) override;

    void floatText(const std::string& text, double x, double y, double size, Color colour);

    BattleSetup setup_;
    std::unique_ptr<Battle> rules_;  // the field, the state and the online session
    BattleState* battle_ = nullptr;
    bool started_ = false;
    bool loading_ = true;
    bool ended_ = false;
    bool showOptions_ = false;
    bool showEncyc_ = false;
    double scGame_ = 1;
    double offsetX_ = 0, offsetY_ = 0;
    double pointerX_ = -1, pointerY_ = -1;
    // The animation sets of both armies, loaded in the frames after the one that built the
    // scene and before the battle starts.
    std::vector<std::string> preloadSets_;
    size_t preloadIndex_ = 0;
    int64_t builtFrame_ = 0, builtMs_ = 0;
    int logShown_ = 0;
    size_t logSeen_ = 0;
    HexCell hovered_;
    HexCell attackFrom_;
    FieldCursor fieldCursor_;
    bool keyCursor_ = false;
    const ItemUnit* cursorFor_ = nullptr;  // the stack the field cursor was last placed on
    FloatingTexts floats_;
    int tutorStep_ = 0;
    const ItemUnit* tutorCurrent_ = nullptr;  // the current stack the arrows last looked at
    const ItemUnit* tutorMover_ = nullptr;    // the player's stack on a plain move, until it arrives
    bool tutorWasMoving_ = false;
    bool tutorDefendSeen_ = false;  // the defend arrow stood on a turn of the player's

    // Layers, bottom to top.
    std::shared_ptr<Image> background_;
    // The field: cells, the stacks with the decor and crystals in depth order, their count
    // badges, then the effects.
    GroupPtr field_, cellLayer_, stackLayer_, badgeLayer_, effectLayer_;
    GroupPtr hud_;
    std::shared_ptr<Rect> dimmer_;
    std::shared_ptr<Text> pauseText_;
    GroupPtr cover_;
    GroupPtr cursorLayer_;
    GroupPtr windowLayer_;

    std::vector<std::shared_ptr<MultiStateImage>> cells_;  // (y - 1) * MAP_W + (x - 1)
    std::shared_ptr<MultiStateImage> noCell_;              // what cellSprite gives off the field
    std::shared_ptr<Image> hoverMarker_, attackMarker_;
    std::shared_ptr<MultiStateImage> cursor_;
    // The cursor picture and the system pointer take turns: one shows while the other hides.
    void showCursorPicture(bool shown);
    // An obstacle's picture on its cell, in the decor layer.
    void showObstacle(const Obstacle& o);
    void showBorderDecor(const BorderDecor& d);
    std::map<const ItemUnit*, std::unique_ptr<ItemUnitView>> views_;
    std::vector<DisplayPtr> decor_;  // obstacles and border pictures
    std::vector<DisplayObject*> depthOrder_;
    std::map<std::string, std::shared_ptr<ItemCrystal>> crystals_;  // by cell id
    DisplayPtr weapon_;  // the thrown weapon in flight, in the stack layer
    std::string weaponPicture_;

    ButtonSet buttons_;
    std::shared_ptr<Image> portraitLeft_, portraitRight_;
    // The pictures at the top corners that the turn queue stays clear of: the hero plate or the
    // portraits' stands.
    std::vector<DisplayPtr> topLeft_, topRight_;
    GroupPtr logBox_, infoBox_;
    std::shared_ptr<Text> logText_;  // the shown line's plain words, hidden
    GroupPtr logRich_;                // the shown line in colour
    std::string logLine_;
    GroupPtr stats_;
    std::vector<std::shared_ptr<Text>> statValues_;  // speed, arrow, health, attack, defense, damage
    std::shared_ptr<Text> statCount_;
    GroupPtr queue_;
    std::vector<const ItemUnit*> queueShown_;
    std::vector<int> queueCounts_;
    std::shared_ptr<Text> roundText_;
    std::shared_ptr<WindowEncyclopedia> encyclopedia_;
    double encycParked_ = 0;  // the bestiary's centre while it waits above the screen
    std::shared_ptr<WindowResult> result_;
    std::shared_ptr<WindowMagic> magic_;
    bool showMagic_ = false;
    std::string bookFilled_;  // the round (and hot-seat selection) the book was filled for
    std::unique_ptr<BattleEffects> effects_;
    std::shared_ptr<WindowOptions> options_;
    std::shared_ptr<WindowInfo> tutorial_;
    DisplayPtr tutorArrow_;  // the tutorial battle's arrow
    DisplayPtr magicArrow_;  // the arrow at the magic button

    BattleNet* net_ = nullptr;  // rules_'s, in a duel against a person
    std::shared_ptr<Text> timerText_, statusText_;
    std::shared_ptr<Text> nickLeft_, ratingLeft_, nickRight_, ratingRight_;
    DisplayPtr endArrow_;
    bool opponentShown_ = false;
    bool ratingShown_ = false;
    size_t obstaclesShown_ = 0;  // obstacles on screen
    std::string ratingAfter_;
    std::shared_ptr<Connection> netConn_;  // the duel's connection, while it held a socket
    uint64_t netConnGeneration_ = 0;
    int64_t netStartedAt_ = -1;
    std::string ratingEarly_;  // an "x" that came with the battle still on, and when
    int64_t ratingEarlyAt_ = -1;
    int64_t builtAt_ = 0;  // the frame it was built in: the pictures asked for since are its own
};

}  // namespace ch
