#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/Display.h"
#include "game/rules/ItemAnima.h"

namespace ch {

class Engine;
class ItemUnit;

// The picture of one stack: its sprite at the record's offset, mirrored when facing right, the
// count badge and the number. It only copies the record (sync); the rules never read it back.
class ItemUnitView {
  public:
    // Builds the stack's group (sprite, badge, text, in that drawing order) inside parent. With
    // badgeParent the badge and its number go into a group of their own there instead, which
    // follows the stack, so a layer of badges can be drawn over every sprite.
    ItemUnitView(Engine& engine, const std::shared_ptr<const ItemUnit>& unit, Group* parent,
                 const std::string& font = "Franklin Gothic Heavy", Group* badgeParent = nullptr);

    // Copies position, animation frame, facing, tint, badge and count. Nothing once the stack
    // is gone.
    void sync();

    const GroupPtr& group() const { return group_; }
    // The badge's own group, or null when the badge lives in group().
    const GroupPtr& badgeGroup() const { return badges_; }
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    const std::shared_ptr<Text>& countText() const { return text_; }
    int badgeShown() const;  // 1..3
    // On the screen: the drawn part of the creature's current frame, and the badge shown.
    Bounds creatureBounds() const;
    Bounds badgeBounds() const;
    double creatureScale() const { return scale_; }

    // The loader ItemAnima gets in the game: sheets as the engine cuts them.
    static SheetLoader sheetLoader(Engine& engine);

  private:
    std::weak_ptr<const ItemUnit> unit_;
    GroupPtr group_;
    GroupPtr badges_;
    std::shared_ptr<Sprite> sprite_;
    std::array<std::shared_ptr<Image>, 3> badge_;
    std::shared_ptr<Text> text_;
    double scale_ = 1;  // below 1 for a creature too tall for the rows
};

}  // namespace ch
