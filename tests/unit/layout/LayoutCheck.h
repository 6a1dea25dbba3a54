#pragma once
#include <string>
#include <vector>

#include "engine/Display.h"

namespace ch::test {

// What a player would call a broken layout, read off the display tree of one screen:
// - a text that runs past the screen's edge, off its panel onto the frame, or out of its button;
// - two texts on top of each other, or a text under a button that isn't its own;
// - a button laid over a panel's frame;
// - a window whose wooden frame runs past the screen's edge;
// - a text that leaves the inside of its card (a spell or skill card, an achievement entry);
// - an icon on a button (a medal painted on its plaque, a pad picture, a switch's picture) over
//   the button's label;
// - a text under a plate drawn over it (a ribbon come down over a counter);
// - a text over a mark painted on the picture it is written on: the rule under a spell card's
//   title, the shield or the coins at the left end of a counter's plate;
// - in a Korean or Chinese paragraph, a blank opened inside a word where its colour changes;
//   in any paragraph, two words drawn together that the text keeps apart, or, in Latin and
//   Cyrillic writing, a colour change that loses its blank; a line that begins with the
//   punctuation closing the word before it;
// - a text drawn smaller than minTextPx screen pixels.
// Anything hidden, transparent, clipped away, parked off the screen or covered by a panel drawn
// later is not seen and not checked.
struct LayoutOptions {
    double screenW = 0, screenH = 0;
    double minTextPx = 0;  // 0: no floor
};

std::vector<std::string> checkLayout(const Group& stage, const LayoutOptions& opt);

}  // namespace ch::test
