#include "game/battle/FloatingTexts.h"

#include <algorithm>

namespace ch {

void FloatingTexts::step() {
    for (auto it = list_.begin(); it != list_.end();) {
        DisplayObject& o = **it;
        o.alpha = std::max(0.0, o.alpha - FADE_PER_FRAME);
        o.y -= RISE_PER_FRAME;
        // Fifty steps of 0.02 may stop a hair above zero: that counts as faded.
        if (o.alpha < FADE_PER_FRAME / 2) {
            o.removeSelf();
            it = list_.erase(it);
        } else {
            ++it;
        }
    }
}

void FloatingTexts::clear() {
    for (const DisplayPtr& o : list_) o->removeSelf();
    list_.clear();
}

}  // namespace ch
