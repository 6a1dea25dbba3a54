/*
 * Shows the short-lived pictures and sprites of spells and pick-ups over a battlefield. showEffect
 * hands an effect either to GfxGroup, which moves pictures by fixed amounts per turn, or to an
 * ItemSpellFx sprite played by the engine's timer; showPickUp adds pictures that rise and fade.
 * step() moves all of these on and drops the finished ones. After kill(), the dead flag on the
 * GfxGroup makes further calls to show or step do nothing.
 */
#include "game/battle/BattleEffects.h"

#include <algorithm>

#include "engine/Random.h"
#include "game/rules/ItemAnima.h"
#include "game/shell/Main.h"

namespace ch {

namespace {

constexpr double FADE = 0.95;
// Fading multiplies alpha and so only creeps towards 0; this is the cut-off, passed after 135
// turns from an alpha of 1.
constexpr double GONE_ALPHA = 0.001;
constexpr double METEOR_HEIGHT = 800;
// Falling 20 a turn from 800 up, a meteor lands on its 40th move.
constexpr double METEOR_FALL = 20;
constexpr double METEOR_TURN = 15;
constexpr double SPELL_ABOVE = 30;
constexpr double PICKUP_RISE = 2;
constexpr double PICKUP_FADE = 0.02;

std::shared_ptr<Sprite> spriteOf(Main& m, const std::string& setId, Group* parent) {
    AnimSet* set = m.game_art ? m.game_art->ensureLoaded(setId) : nullptr;
    std::vector<SpriteSequence> seqs;
    if (set)
        for (const AnimSequence& a : set->sequences)
            seqs.push_back(SpriteSequence{a.name, a.start, a.count, double(a.time), a.loopCount});
    // With no art or no such set, the sprite is asked for with a null image and no sequences.
    return m.engine.newSprite(set ? set->image : nullptr, seqs, parent);
}

}  // namespace

// ---------------------------------------------------------------- the effects group

GfxGroup::GfxGroup(Main& m, Random& spread) : m_(m), spread_(spread) {
    name = "gfxGroup";
}

GfxGroup::Element& GfxGroup::addElement(const std::string& picture, double x, double y, double scale) {
    Element e;
    e.view = m_.engine.newGroup(this);
    e.view->x = x;
    e.view->y = y;
    e.view->xScale = e.view->yScale = scale;
    e.view->name = picture;
    // Without a picture the element is an empty group that still runs its course and is removed as
    // usual.
    if (auto img = m_.addObj(picture)) e.view->insert(img);
    elements_.push_back(std::move(e));
    // Use the reference before adding another element: growing the list may move the ones in it.
    return elements_.back();
}

void GfxGroup::addGfxImage(const std::string& picture, double x, double y, int ttl, double tty, double ttr,
                           double ttscale, double delay) {
    if (_dead) return;
    Element& e = addElement(picture, x, y, 0.5);
    e.ttl = ttl;
    e.tty = tty;
    e.ttr = ttr;
    e.ttscale = ttscale;
    e.delay = delay;
    // Hidden until turn() brings the delay below 0. Even a delay of 0 takes one turn, which shows
    // the picture without moving it.
    e.view->isVisible = false;
}

void GfxGroup::addSource(const std::string& picture, double x, double y, double spread, int count,
                         double delayStep, int ttl, double tty, double ttr, double ttscale) {
    if (_dead) return;
    for (int i = 0; i < count; ++i) {
        // For r from 0 to 1 and a spread of 40, pictures land up to 20 either side of x. A
        // delayStep of 50 starts the tenth at 450.
        const double r = spread_.next();
        addGfxImage(picture, x + (r - 0.5) * spread, y, ttl, tty, ttr, ttscale, i * delayStep);
    }
}

void GfxGroup::addMeteor(double x, double y, double /*endX: it falls straight*/, double endY) {
    if (_dead) return;
    // Body and fire are separate elements with the same fall, so the body can spin without turning
    // the fire.
    for (const char* picture : {"meteor_body", "meteor_fire"}) {
        Element& e = addElement(picture, x, y, 1);
        e.falling = true;
        e.tty = METEOR_FALL;
        e.yEnd = endY;
        e.delay = 0;
        e.view->isVisible = false;
        if (std::string(picture) == "meteor_body") {
            e.ttr = METEOR_TURN;
        } else if (e.view->numChildren()) {
            // Shifts the picture inside its group; the fall moves the group, so the offset lasts.
            e.view->child(1)->y = -20;
        }
    }
}

void GfxGroup::turn(double dt) {
    if (_dead) return;
    // Sprites and pick-ups join the same layer later, and would otherwise cover this group.
    toFront();
    // The last added first, so an element can go during the walk.
    for (size_t i = elements_.size(); i-- > 0;) {
        Element& e = elements_[i];
        Group& v = *e.view;
        if (e.delay) {
            *e.delay -= dt;
            if (*e.delay < 0) {
                e.delay.reset();
                v.isVisible = true;
            }
            continue;
        }
        v.rotation += e.ttr;
        // A negative ttscale enlarges: -0.005 multiplies the scale by 1.005 each turn.
        v.xScale *= 1 - e.ttscale;
        v.yScale *= 1 - e.ttscale;
        v.y += e.tty;
        if (e.falling) {
            // A falling element ignores ttl and goes as soon as it reaches yEnd, without fading.
            if (v.y >= e.yEnd) e.animating = false;
        } else if (e.ttl < 1) {
            if (v.alpha < GONE_ALPHA)
                e.animating = false;
            else
                v.alpha *= FADE;
        } else {
            --e.ttl;
        }
        if (!e.animating) {
            // The group holds the view as a child too, so erasing the entry alone would leave the
            // picture on show. Neither e nor v may be used after the erase.
            e.view->removeSelf();
            elements_.erase(elements_.begin() + std::ptrdiff_t(i));
        }
    }
}

// ---------------------------------------------------------------- sprites

void ItemSpellFx::switchAnim(const std::string& sequence) {
    if (sprite_) sprite_->removeSelf();
    sprite_ = spriteOf(m_, "spells", this);
    sprite_->setSequence(sequence);
    sprite_->play();
    sprite_->update(m_.engine.getTimer());
    sprite_->x = 0;
    // Raised by half its height, so a sprite 80 high sits 40 above the point; "treant" is raised
    // 30 whatever its height.
    sprite_->y = sequence == "treant" ? -30 : -sprite_->height() / 2;
    name = "fx_" + sequence;
}

void PausableSprite::update(int64_t nowMs, bool paused) {
    if (!sprite_) return;
    // Only a change of state calls pause() or play(), while update() runs either way.
    if (paused != paused_) {
        paused_ = paused;
        if (paused)
            sprite_->pause();
        else
            sprite_->play();
    }
    sprite_->update(nowMs);
}

void ItemCrystal::switchAnim(const std::string& c) {
    color = c;
    if (sprite_) sprite_->removeSelf();
    sprite_ = spriteOf(m_, "crystals", this);
    // The colour is part of the sequence name: "1" plays "Crystal1".
    sprite_->setSequence("Crystal" + c);
    sprite_->play();
    sprite_->x = 0;
    sprite_->y = 0;
    name = "crystal" + c;
}

// ---------------------------------------------------------------- the dispatcher

BattleEffects::BattleEffects(Main& m, Group& layer) : m_(m), layer_(layer) {
    gfx_ = std::make_shared<GfxGroup>(m, m.engine.cosmetic);
    layer_.insert(gfx_);
}

void BattleEffects::showEffect(const std::string& name, FieldPoint at) {
    if (gfx_->_dead) return;
    if (name == "bolt" || name == "light" || name == "treant") {
        auto fx = std::make_shared<ItemSpellFx>(m_);
        layer_.insert(fx);
        fx->x = at.x;
        fx->y = at.y;
        fx->switchAnim(name);
        sprites_.push_back(fx);
    } else if (name == "fireball") {
        gfx_->addMeteor(at.x, at.y - METEOR_HEIGHT, at.x, at.y);
    } else if (name == "healing") {
        // Ten pictures over 40 pixels, one every 50 ms, rising 3 and turning 6 a step, 20 steps
        // unfaded.
        gfx_->addSource("spell_healing", at.x, at.y - SPELL_ABOVE, 40, 10, 50, 20, -3, 6, 0);
    } else {
        // One picture that grows by half a per cent a step and fades from its first step.
        gfx_->addGfxImage("spell_" + name, at.x, at.y - SPELL_ABOVE, 0, 0, 0, -0.005, 0);
    }
}

void BattleEffects::showPickUp(const std::string& picture, double x, double y, double scale) {
    if (gfx_->_dead) return;
    auto pic = m_.addObj(picture);
    // Nothing null enters pickUps_, so step() can use its entries unchecked.
    if (!pic) return;
    layer_.insert(pic);
    pic->x = x;
    pic->y = y;
    pic->xScale = pic->yScale = scale;
    pic->name = "addCrystal";
    pickUps_.push_back(pic);
}

void BattleEffects::step(bool paused) {
    if (gfx_->_dead) return;
    const int64_t now = m_.engine.getTimer();
    // Comes before the paused return, because this call is what tells the sprites to pause.
    for (auto& fx : sprites_) fx->update(now, paused);
    if (paused) return;
    // A fixed step, whatever time has passed: these pictures keep pace with the calls, the sprites
    // with the timer.
    gfx_->turn(GfxGroup::STEP_MS);
    std::erase_if(sprites_, [](const std::shared_ptr<ItemSpellFx>& fx) {
        if (fx->playing()) return false;
        fx->removeSelf();
        return true;
    });
    std::erase_if(pickUps_, [](const DisplayPtr& p) {
        // From an alpha of 1 a pick-up lasts about 50 steps and rises about 100 pixels.
        p->alpha = std::max(0.0, p->alpha - PICKUP_FADE);
        p->y -= PICKUP_RISE;
        if (p->alpha > 0) return false;
        p->removeSelf();
        return true;
    });
}

void BattleEffects::kill() {
    // Only sets the flag; what is already on the layer is not removed here.
    gfx_->_dead = true;
}

}  // namespace ch
