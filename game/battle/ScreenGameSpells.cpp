// The battle scene's side of the spells: the spell book's opening, slide and refills, the magic
// button's brightness, the effects of the rules' events and the fireball's marks on the field.
#include <algorithm>

#include "game/battle/ScreenGame.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"

namespace ch {

namespace {

bool campaignLike(BattleKind k) {
    return k == BattleKind::Campaign || k == BattleKind::Survival;
}

}  // namespace

void ScreenGame::buildSpells() {
    effects_ = std::make_unique<BattleEffects>(main_, *effectLayer_);
}

std::string ScreenGame::bookFillKey() const {
    // Hot-seat books follow every selection; the others are filled once a round (a survival book
    // too: filled once a battle it would show the mana and the greying of before the last cast).
    const std::string round = std::to_string(battle_->round());
    if (setup_.kind != BattleKind::Hotseat) return round;
    const UnitPtr& cur = battle_->current();
    return round + ":" + std::to_string(reinterpret_cast<uintptr_t>(cur.get()));
}

void ScreenGame::openSpellBook() {
    if (ended_ || !battle_ || !started_ || battle_->paused() || windowShown() || battle_->isNetwork()) return;
    if (campaignLike(setup_.kind) && (setup_.hero.manaMax <= 0 || battle_->isTutorial())) return;
    const UnitPtr cur = battle_->current();
    if (!cur || (campaignLike(setup_.kind) && !playerTurn())) return;
    if (!battle_->mayCastThisRound()) return;
    main_.playSound("click_approve");
    showMagic_ = true;
    battle_->setPause(true);
    const std::string side = setup_.kind == BattleKind::Hotseat ? (cur->ally ? "1" : "2") : "";
    if (!magic_) {
        magic_ = WindowMagic::create(main_, *this);
        windowLayer_->insert(magic_);
        const Bounds b = magic_->contentBounds();
        magic_->xScale = magic_->yScale =
            std::max(main_.minScale, cardReadableScale(main_._W, main_._H, b.xMax - b.xMin, b.yMax - b.yMin));
        magic_->x = main_._W / 2;
        magic_->y = bookParked();
        magic_->openBookmarks(cur->ally ? "1" : "2");
        bookFilled_ = bookFillKey();
    } else if (bookFillKey() != bookFilled_) {
        magic_->openBookmarks(side);
        bookFilled_ = bookFillKey();
    }
    magic_->isVisible = true;
    pauseText_->isVisible = false;
    showCursorPicture(false);
    removeTutorArrow();
    if (magicArrow_) magicArrow_->removeSelf();
    magicArrow_.reset();
}

double ScreenGame::bookParked() const {
    if (!magic_) return 0;
    const Bounds b = magic_->contentBounds();
    return -(b.yMax - b.yMin) / 2;
}

void ScreenGame::closeMagic() {
    showMagic_ = false;
    if (battle_) battle_->setPause(false);  // and the field's five blocked frames
}

void ScreenGame::setSpell(const std::string& name) {
    if (battle_) battle_->setSpell(name);
}

void ScreenGame::setCostMana(double cost) {
    if (battle_) battle_->setCostMana(cost);
}

void ScreenGame::setSelectSpell(bool armed) {
    if (battle_) battle_->setSelectSpell(armed);
}

BattleHero* ScreenGame::getObjHero1() {
    return battle_ && setup_.kind == BattleKind::Hotseat ? &battle_->leftHero() : nullptr;
}

BattleHero* ScreenGame::getObjHero2() {
    return battle_ && setup_.kind == BattleKind::Hotseat ? &battle_->rightHero() : nullptr;
}

void ScreenGame::syncSpells() {
    if (magic_) {
        // The book slides in by a window step a frame while it is shown, and out again.
        const double step = 20 * main_.scaleGraphics, parked = bookParked();
        if (showMagic_ && battle_->paused() && magic_->y < main_._H / 2 - step / 2) {
            magic_->y += step;
        } else if (!showMagic_ && magic_->y > parked) {
            magic_->y = std::max(parked, magic_->y - step);
        }
        // Parked above the screen it is put away, so nothing finds it there.
        if (!showMagic_ && magic_->y <= parked) magic_->isVisible = false;
    }
    if (auto b = buttons_.find("descript_magic")) {
        // Bright while the current hero may still cast in this round.
        b->alpha = !battle_->isNetwork() && battle_->mayCastThisRound() ? 1.0 : 0.5;
    }
    if (effects_ && !battle_->battleOver()) effects_->step(battle_->paused() && !battle_->isNetwork());
}

bool ScreenGame::fireballMark(HexCell c) const {
    if (!battle_->spellArmed() || battle_->spell() != "fireball" || !hovered_) return false;
    for (const HexCell& n : hexNeighbors(hovered_, MAP_W, MAP_H))
        if (n == c) return true;
    return false;
}

void ScreenGame::mouseSpell(const MouseEvent& e) {
    // The right button over the field drops an armed spell.
    if (e.isSecondaryButtonDown && battle_ && battle_->spellArmed() && playerTurn() && cellAt(e.x, e.y))
        battle_->cancelSpell();
}

void ScreenGame::removeSpellListeners() {
    if (magic_) magic_->removeAllListener();
    if (effects_) effects_->kill();
}

void ScreenGame::showEffect(const std::string& name, ItemUnit& on) {
    if (effects_) effects_->showEffect(name, FieldPoint{on.x, on.y});
}

void ScreenGame::showEffectAt(const std::string& name, FieldPoint at) {
    if (effects_) effects_->showEffect(name, at);
}

void ScreenGame::spellCast(const std::string&, double cost) {
    // A hot-seat hero pays from its own pool in the rules; the others pay from the profile.
    if (setup_.kind != BattleKind::Hotseat && main_.profile)
        main_.profile->login_obj_add_item_ex("mana", -cost);
}

}  // namespace ch
