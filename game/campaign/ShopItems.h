#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace ch {

class Main;

// A unit-type button of the shop: the plaque, the unit's head when unlocked, the "new" badge.
class BtnInset : public Group {
  public:
    // locked: shows the plaque alone and can't be selected; badge: new on this visit.
    static std::shared_ptr<BtnInset> create(Main& m, const std::string& nick, const std::string& id,
                                            bool locked = true, bool badge = false);
    std::string nick;
    std::string id;
    double price = 0;
    double health = 100000;  // until the type's data is read
    int countAvailable = 0;
    int count = 0;
    bool disabled = true;
    std::shared_ptr<Image> body;
    std::shared_ptr<Image> head;
    std::shared_ptr<Image> badge;
};
using BtnInsetPtr = std::shared_ptr<BtnInset>;

// A hired stack shown in a cell: the mirrored head and the count badge.
class ItemHiredUnit : public Group {
  public:
    static std::shared_ptr<ItemHiredUnit> create(Main& m, const std::string& nick, const std::string& id);
    // Sets the count and the refund (half the price, rounded up) and the removal question.
    void refreshReturnGold(int count);

    std::string _id;
    std::string _nick;
    double _price = 0;
    int _count = 0;
    int _returnGold = 0;
    std::string strRemove;
    std::shared_ptr<Image> head;
    std::shared_ptr<Text> tfCount;
    int cellId = 0;
    std::string cellName;

  private:
    explicit ItemHiredUnit(Main& m) : m_(m) {}
    Main& m_;
};
using ItemHiredUnitPtr = std::shared_ptr<ItemHiredUnit>;

}  // namespace ch
