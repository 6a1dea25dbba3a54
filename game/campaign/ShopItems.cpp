/*
 * Builds the two display groups the shop puts on screen: a plaque for a unit type and a picture of
 * a hired stack with its count. Both factories assemble their children and hand back a shared
 * pointer. A hired item starts at count 0, and refreshReturnGold brings its count, refund and
 * removal question up to date together.
 */
#include "game/campaign/ShopItems.h"

#include "game/campaign/ShopModel.h"
#include "game/shell/Main.h"
#include "game/shell/QuarnLang.h"

namespace ch {

std::shared_ptr<BtnInset> BtnInset::create(Main& m, const std::string& nick, const std::string& id,
                                           bool locked, bool badge) {
    auto b = std::make_shared<BtnInset>();
    b->nick = nick;
    b->id = id;
    b->name = "inset_" + nick;
    b->disabled = locked;
    b->body = m.engine.newImage("image/buttons/btnInset.png", b.get());
    // A locked type gets no head, so that pointer stays null and must be tested before use.
    if (!locked) {
        b->head = m.addObj("h_" + id);
        b->head->alpha = 0.7;
        b->insert(b->head);
    }
    if (badge) {
        b->badge = m.addObj("icoPush");
        b->badge->name = "icoPush";
        // Top-right corner of the plaque.
        b->badge->x = b->body->width() / 2 - b->badge->width() / 2;
        b->badge->y = -b->body->height() / 2 + b->badge->height() / 2;
        b->insert(b->badge);
    }
    return b;
}

std::shared_ptr<ItemHiredUnit> ItemHiredUnit::create(Main& m, const std::string& nick,
                                                     const std::string& id) {
    // The constructor is private, so std::make_shared can't reach it.
    auto u = std::shared_ptr<ItemHiredUnit>(new ItemHiredUnit(m));
    u->_id = id;
    u->_nick = nick;
    // An unknown id leaves the price at 0, which makes the refund 0 too.
    if (auto rec = m.gameData.getUnit(id)) u->_price = rec->price;
    u->name = "hired_" + nick;
    u->head = m.addObj("h_" + id);
    u->head->xScale = -0.8;  // creature art faces left; the player's army faces right
    u->head->yScale = 0.8;
    u->insert(u->head);
    auto badge = m.engine.newImage("image/gui/icoCount.png", u.get());
    badge->x = 50;
    badge->xScale = badge->yScale = 1.2;
    u->tfCount = m.engine.newText("0", 50, 0, "BankGothic Md BT", 24, u.get());
    u->tfCount->color = Color::rgb(255, 255, 204);
    u->tfCount->name = "tfCount";
    // Has to follow the creation of tfCount, because the call writes into it.
    u->refreshReturnGold(0);
    return u;
}

void ItemHiredUnit::refreshReturnGold(int count) {
    _count = count;
    _returnGold = returnGold(_price, count);
    strRemove = replaceAll(m_.get_txt("remove_unit"), "NUM", std::to_string(_returnGold));
    tfCount->text = std::to_string(count);
}

}  // namespace ch
