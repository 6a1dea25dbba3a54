#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/rules/HexaGrid.h"

namespace ch {

class Main;
class Random;

// The effects group: pictures that turn, grow or shrink, rise and fade, or fall, one step per
// frame. Timing is counted in steps and a fixed 40 ms a step for delays, never in real time.
class GfxGroup : public Group {
  public:
    static constexpr double STEP_MS = 40;

    struct Element {
        std::shared_ptr<Group> view;
        std::optional<double> delay;  // hidden and unchanging while present
        double ttr = 0;               // degrees a step
        double ttscale = 0;           // shrink a step (negative grows)
        bool falling = false;
        int ttl = 0;      // fading mode: unfaded steps left
        double tty = 0;   // pixels a step, negative rises
        double yEnd = 0;  // falling mode: where it ends
        bool animating = true;
    };

    GfxGroup(Main& m, Random& spread);

    void addGfxImage(const std::string& picture, double x, double y, int ttl, double tty, double ttr,
                     double ttscale, double delay);
    void addSource(const std::string& picture, double x, double y, double spread, int count, double delayStep,
                   int ttl, double tty, double ttr, double ttscale);
    void addMeteor(double x, double y, double endX, double endY);
    void turn(double dt);

    bool _dead = false;
    const std::vector<Element>& elements() const { return elements_; }

  private:
    Element& addElement(const std::string& picture, double x, double y, double scale);

    Main& m_;
    Random& spread_;
    std::vector<Element> elements_;
};

// A group showing one sprite that runs on the engine's clock and waits while the battle is paused.
class PausableSprite : public Group {
  public:
    void update(int64_t nowMs, bool paused);
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }

  protected:
    explicit PausableSprite(Main& m) : m_(m) {}
    Main& m_;
    std::shared_ptr<Sprite> sprite_;

  private:
    bool paused_ = false;
};

// One sprite of the "spells" set played once: "bolt", "light" or "treant".
class ItemSpellFx : public PausableSprite {
  public:
    explicit ItemSpellFx(Main& m) : PausableSprite(m) {}
    void switchAnim(const std::string& sequence);
    bool playing() const { return sprite_ && sprite_->isPlaying(); }
};

// A crystal lying on the field, looping for ever until it is picked up.
class ItemCrystal : public PausableSprite {
  public:
    explicit ItemCrystal(Main& m) : PausableSprite(m) {}
    void switchAnim(const std::string& color);
    std::string color;  // "Blue" or "Red"
};

// The battle's short-lived effects inside its effect layer: the effects group, the one-shot
// sprites and the rising pick-up pictures, and the dispatcher that picks the picture of an event.
class BattleEffects {
  public:
    BattleEffects(Main& m, Group& layer);

    // The effect of an event on a field point (a stack's position or a cell's centre).
    void showEffect(const std::string& name, FieldPoint at);
    // A crystal's pick-up picture, 25 pixels above the crystal.
    void showPickUp(const std::string& picture, double x, double y, double scale = 1);
    // One frame: the group's step of 40 ms, the sprites and the rising pictures. While paused
    // everything stands still.
    void step(bool paused);
    // The battle is left: no step or add changes anything any more.
    void kill();

    GfxGroup& gfx() { return *gfx_; }
    size_t spritesShown() const { return sprites_.size(); }
    size_t pickUpsShown() const { return pickUps_.size(); }

  private:
    Main& m_;
    Group& layer_;
    std::shared_ptr<GfxGroup> gfx_;
    std::vector<std::shared_ptr<ItemSpellFx>> sprites_;
    std::vector<DisplayPtr> pickUps_;
};

}  // namespace ch
