#include "game/battle/ItemUnitView.h"

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/Texture.h"
#include "game/rules/ItemUnit.h"

namespace ch {

namespace {

const char* const BADGE_PICTURES[3] = {"image/gui/icoCount.png", "image/gui/icoCountGreen.png",
                                       "image/gui/icoCountRed.png"};

// Stacks of one side stand two rows (70 field pixels) apart. The badge sits on its own
// creature's body, and no creature reaches higher than REACH above its cell's centre, so the
// badge of the stack above never lies on it.
constexpr double BADGE_SCALE = 0.8;
constexpr double BADGE_Y = -16;
constexpr double REACH = 72;

// The drawn part of a sprite's current frame, in the sprite's own units (centre at 0, 0).
std::optional<Bounds> drawnPart(const Sprite& sprite) {
    if (!sprite.sheet) return std::nullopt;
    const Frame* f = sprite.sheet->frame(sprite.sheetFrame());
    if (!f || f->w <= 0 || f->h <= 0) return std::nullopt;
    const double left = -f->sourceW / 2.0 + f->offX, top = -f->sourceH / 2.0 + f->offY;
    return Bounds{left, top, left + f->w, top + f->h};
}

// Without a set the list stays empty, and the sprite is created with no sequences.
std::vector<SpriteSequence> spriteSequences(const AnimSet* set) {
    std::vector<SpriteSequence> out;
    if (!set) return out;
    for (const AnimSequence& s : set->sequences)
        out.push_back(SpriteSequence{s.name, s.start, s.count, double(s.time), s.loopCount});
    return out;
}

}  // namespace

// The loader keeps a reference to the engine, so the engine must outlive it. The frame table is
// ignored because loadSheet needs only the picture's name.
SheetLoader ItemUnitView::sheetLoader(Engine& engine) {
    return [&engine](const std::string& picture, const FrameTable&) -> SheetImage {
        return engine.loadSheet(picture);
    };
}

ItemUnitView::ItemUnitView(Engine& engine, const std::shared_ptr<const ItemUnit>& unit, Group* parent,
                           const std::string& font, Group* badgeParent)
    : unit_(unit) {
    group_ = engine.newGroup(parent);
    if (!unit) return;
    group_->name = "unit_" + unit->nick;
    if (badgeParent) {
        badges_ = engine.newGroup(badgeParent);
        badges_->name = "badge_" + unit->nick;
    }
    Group* badgeHome = badges_ ? badges_.get() : group_.get();
    const AnimSet* set = unit->unitData();
    sprite_ = engine.newSprite(set ? set->image : nullptr, spriteSequences(set), group_.get());
    sprite_->name = "sprite";
    for (int i = 0; i < 3; ++i) {
        badge_[size_t(i)] = engine.newImage(BADGE_PICTURES[i], badgeHome);
        badge_[size_t(i)]->name = "icoCount";
        badge_[size_t(i)]->x = 0;
        badge_[size_t(i)]->y = BADGE_Y;
        badge_[size_t(i)]->xScale = badge_[size_t(i)]->yScale = BADGE_SCALE;
    }
    text_ = engine.newText(unit->countText(), 0, BADGE_Y, font, 16, badgeHome);
    text_->name = "tfCount";
    text_->color = Color::rgb(255, 255, 204);
    sync();
    // A creature taller than the rows allow is drawn smaller, its feet where they were.
    if (auto part = drawnPart(*sprite_)) {
        const double reach = -(unit->sprite.y + part->yMin);
        if (reach > REACH) scale_ = REACH / reach;
        sync();
    }
}

Bounds ItemUnitView::creatureBounds() const {
    auto part = sprite_ ? drawnPart(*sprite_) : std::nullopt;
    if (!part) return sprite_ ? sprite_->contentBounds() : Bounds{};
    Bounds out{1e18, 1e18, -1e18, -1e18};
    for (double x : {part->xMin, part->xMax})
        for (double y : {part->yMin, part->yMax}) {
            double cx = 0, cy = 0;
            sprite_->localToContent(x, y, cx, cy);
            out.xMin = std::min(out.xMin, cx);
            out.yMin = std::min(out.yMin, cy);
            out.xMax = std::max(out.xMax, cx);
            out.yMax = std::max(out.yMax, cy);
        }
    return out;
}

Bounds ItemUnitView::badgeBounds() const {
    const int shown = badgeShown();
    return shown ? badge_[size_t(shown - 1)]->contentBounds() : Bounds{};
}

int ItemUnitView::badgeShown() const {
    for (int i = 0; i < 3; ++i)
        if (badge_[size_t(i)] && badge_[size_t(i)]->isVisible) return i + 1;
    return 0;
}

void ItemUnitView::sync() {
    auto unit = unit_.lock();
    if (!unit || !sprite_) return;
    group_->x = unit->x;
    group_->y = unit->y;
    // A stack that falls takes its badge with it at once: no "0" while it plays its death.
    const bool badgeUp = !unit->dead && unit->count > 0;
    if (badges_) {
        badges_->x = unit->x;
        badges_->y = unit->y;
        badges_->isVisible = group_->isVisible && badgeUp;
    }
    const UnitSprite& s = unit->sprite;
    sprite_->x = s.x * scale_;
    sprite_->y = s.y * scale_;
    sprite_->xScale = s.xScale * scale_;
    sprite_->yScale = scale_;
    sprite_->color = Color::f(s.tint.r, s.tint.g, s.tint.b);
    // The rules' player keeps the time; the engine sprite only shows the frame it names.
    const std::string& seq = s.anim.sequence();
    if (!seq.empty() && sprite_->sequence() != seq) sprite_->setSequence(seq);
    if (s.anim.frameInSequence() > 0) sprite_->setFrame(s.anim.frameInSequence());
    const int shown = (unit->icoCount >= 1 && unit->icoCount <= 3) ? unit->icoCount : BADGE_PLAIN;
    for (int i = 0; i < 3; ++i) badge_[size_t(i)]->isVisible = badgeUp && (i + 1 == shown);
    text_->isVisible = badgeUp;
    text_->text = unit->countText();
}

}  // namespace ch
