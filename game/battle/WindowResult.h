#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/battle/BattleAwards.h"
#include "game/rules/BattleTypes.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// The window that ends every battle: won or lost, how long it took, what each side lost, and in
// a campaign battle the gold, the artifact, the experience and the level bar counting the levels
// gained; in a network battle the rating. "repeat" plays the same battle again, taking back what
// was paid; "next" goes on to the map, the end screen, the set-up of the mode or the lobby.
class WindowResult : public Group {
  public:
    // leaveBattle removes the battle scene's listeners before the window changes the scene.
    static std::shared_ptr<WindowResult> create(Main& m, const BattleSetup& setup, int64_t timeGame, bool win,
                                                const std::string& reason, std::function<void()> leaveBattle);
    WindowResult(Main& m, const BattleSetup& setup, int64_t timeGame, bool win, const std::string& reason,
                 std::function<void()> leaveBattle);
    ~WindowResult() override;

    // Both sides' losses (one entry per unit id, counts lost): the heads, the experience, then
    // the buttons at once or, in a campaign battle, the level bar first.
    void losses(const std::vector<TallyEntry>& own, const std::vector<TallyEntry>& enemy);
    // Every frame while the window exists: the bar, its level-ups, then the counters.
    void update();
    // The match server's answer to a network result: the new rating.
    void refreshRating(const std::string& rating);
    void removeAllListener();

    void repeatBattle();
    void leaveResult();

    // ---- for the scene, tests and the driver
    bool arrived() const;  // the centre has reached the middle of the screen
    bool done() const { return done_; }
    double windowHeight() const { return bgHeight_; }  // unscaled
    const AwardLedger& ledger() const { return ledger_; }
    const std::optional<LevelBar>& bar() const { return bar_; }
    const ButtonSet& buttons() const { return buttons_; }
    MenuButtonPtr button(const std::string& act) const { return buttons_.find(act); }
    const std::shared_ptr<Text>& ratingValue() const { return ratingValue_; }
    const std::shared_ptr<Text>& goldText() const { return goldValue_; }
    const std::shared_ptr<Text>& expText() const { return expValue_; }
    const std::shared_ptr<Text>& expGainText() const { return expGain_; }
    const std::shared_ptr<Text>& levelText() const { return levelValue_; }
    const std::shared_ptr<Text>& moneyText() const { return moneyValue_; }
    const std::shared_ptr<Text>& timeText() const { return timeValue_; }

  private:
    void build();
    void buildCampaign();
    void buildNetwork();
    void showHeads(const std::vector<TallyEntry>& list, bool own);
    void makeButtons();
    void finishBar();
    void refreshTexts();
    void drawBar();
    void onTouch(const TouchEvent& e);
    void onKey(const KeyEvent& e);
    // A button's action: the window's listeners go first, the key or tap is used up.
    void act(const std::string& which);
    bool campaign() const { return setup_.kind == BattleKind::Campaign; }
    bool network() const {
        return setup_.kind == BattleKind::NetworkHuman || setup_.kind == BattleKind::NetworkComputer;
    }

    Main& m_;
    BattleSetup setup_;
    int64_t timeGame_;
    bool win_;
    std::string reason_;
    std::function<void()> leaveBattle_;
    Scope input_;
    ButtonSet buttons_;
    AwardLedger ledger_;
    std::optional<LevelBar> bar_;
    bool lossesShown_ = false;
    bool done_ = false;
    bool left_ = false;
    double bgWidth_ = 860, bgHeight_ = 640;

    std::shared_ptr<Image> bg_;
    std::shared_ptr<Text> title_, timeValue_;
    std::shared_ptr<Text> levelLabel_, levelValue_, moneyValue_;
    std::shared_ptr<Text> goldValue_, expValue_, expGain_;
    std::shared_ptr<Text> ratingValue_, playerLeft_;
    GroupPtr campaignGroup_;
    GroupPtr barGroup_;
    std::shared_ptr<Image> barFill_, barPoint_;
    double barLeft_ = 0, barWidth_ = 0, barScale_ = 1;
    GroupPtr heads_;
};

}  // namespace ch
