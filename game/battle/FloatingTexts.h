#pragma once
#include <vector>

#include "engine/Display.h"

namespace ch {

// The battle's rising numbers and round banners. The frame loop lifts and fades them one step a
// frame, so they stand still while the battle is paused.
class FloatingTexts {
  public:
    static constexpr double RISE_PER_FRAME = 2;
    static constexpr double FADE_PER_FRAME = 0.02;

    void add(DisplayPtr text) {
        if (text) list_.push_back(std::move(text));
    }
    // One frame: each loses 0.02 of alpha and rises 2 pixels; one that has faded out goes.
    void step();
    // Every text off the screen (the battle is over).
    void clear();
    const std::vector<DisplayPtr>& list() const { return list_; }

  private:
    std::vector<DisplayPtr> list_;
};

}  // namespace ch
