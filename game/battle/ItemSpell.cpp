/*
 * Builds the card of a spell or skill as a group centred on its own origin. The order in create
 * matters: the value goes into the description, the laid-out text's height picks the short or tall
 * background, and the background's size places the other parts. Parts are inserted from back to
 * front, with the selection frame last.
 */
#include "game/battle/ItemSpell.h"

#include <cmath>

#include "game/shell/Main.h"

namespace ch {

namespace {
constexpr double kCardWidth = 360, kCardHeight = 100, kTallCardHeight = 130;
const char* const kPlusSkill[] = {"acceleration", "deceleration", "shield",     "blessing",
                                  "curse",        "rust",         "counterblow"};
const char* const kTimesSkill[] = {"bolt", "fireball", "wave_of_death", "resurrection", "plague"};

bool among(const std::string& n, const char* const* first, const char* const* last) {
    for (auto p = first; p != last; ++p)
        if (n == *p) return true;
    return false;
}

std::string withNumber(std::string text, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contained the pattern
    // would not be expanded again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A line of text drawn over four dark copies of itself, one per diagonal: an outline.
std::shared_ptr<Text> outlined(Main& m, Group& parent, const std::string& s, double x, double y,
                               double anchorX) {
    const double d[4][2] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    for (auto& o : d) {
        auto shadow = m.engine.newText(s, x + o[0], y + o[1], m.fontMain, 18, &parent);
        shadow->color = Color::rgb(32, 21, 0);
        shadow->anchorX = anchorX;
    }
    // Made last to lie on top, and the only one returned: changing its string later would leave
    // the four copies showing the old one.
    auto t = m.engine.newText(s, x, y, m.fontMain, 18, &parent);
    t->color = Color::rgb(255, 255, 204);
    t->anchorX = anchorX;
    return t;
}
}  // namespace

double spellCardValue(const std::string& name, double value, double k, bool hotseat, const std::string& race,
                      const SpellCardOwner& owner) {
    double v = value;
    if (among(name, std::begin(kPlusSkill), std::end(kPlusSkill))) {
        if (!hotseat) v += k;
    } else if (among(name, std::begin(kTimesSkill), std::end(kTimesSkill))) {
        if (!hotseat) v += v * k;
        if (race == "2") v *= 1.25;
        if (owner.hasHero && !owner.heroAlly) v *= 1.25;
    }
    return v;
}

double cardReadableScale(double screenW, double screenH, double windowW, double windowH) {
    constexpr double kSmallestText = 16, kReadablePx = 11;
    if (windowW <= 0 || windowH <= 0) return 1;
    // The cap is 11 / 16 = 0.6875; an 800 x 600 window on a 400 x 300 screen gets 0.5, the scale
    // at which it fits.
    return std::min(kReadablePx / kSmallestText, std::min(screenW / windowW, screenH / windowH));
}

std::shared_ptr<ItemSpell> ItemSpell::create(Main& m, const SpellCardOwner& owner, const std::string& name,
                                             double price, double value, const std::string& description,
                                             const std::string& kind) {
    auto c = std::make_shared<ItemSpell>();
    c->_name = name;
    c->type = kind;
    c->price = price;
    c->cardName = kind == "skills" ? name.substr(0, name.find('_')) : name;
    c->name = name;  // driver scripts tap a card by its spell

    const double k = m.profile ? m.profile->getSkillValue("magic") : 0;
    // The tiny subtraction keeps a product that lands a hair above a whole number from rounding up
    // one too far, while 31.25 still shows as 32.
    c->shownValue = int(std::ceil(spellCardValue(name, value, k, m.options_hotseat, m.race, owner) - 1e-9));
    const std::string text = withNumber(description, "NUM", std::to_string(c->shownValue));
    if (m.quarnText) {
        // From 100 in to the vellum's inner edge, 11 in from the right, less the paragraph's gap
        // that a line keeps after its last word.
        c->tfDescript =
            m.quarnText->newText(text, kCardWidth - 100 - 11, 16, false, false, "", RichColor{220, 185, 146});
        c->tfDescript->name = "cardDescript";
    }
    // A description of more than three lines gets the taller card, so no line runs off it.
    const double textBottom =
        c->tfDescript && c->tfDescript->numChildren() ? 30 + c->tfDescript->contentBounds().yMax : 0;
    // Text ending at 90 is past the limit of 89 and gets the tall card at 130; text ending at 160
    // stretches that card to 170.
    const bool tall = textBottom > kCardHeight - 11;  // past the vellum, onto the rim
    c->bg = tall ? m.engine.newImage("image/buttons/btnSpellTall.png", c.get(), kCardWidth,
                                     std::max(kTallCardHeight, textBottom + 10))
                 : m.engine.newImage("image/buttons/btnSpell.png", c.get());
    c->w = c->bg->width();
    c->h = c->bg->height();
    const double left = -c->w / 2, top = -c->h / 2;

    c->title = outlined(m, *c, m.get_txt(c->cardName), left + 100, top + 22, 0);
    c->title->name = "cardTitle";
    if (kind == "magic") {
        c->cost = outlined(m, *c, std::to_string(int(price)), c->w / 2 - 20, top + 22, 1);
        c->cost->name = "cardCost";
    }
    if (c->tfDescript) {
        c->tfDescript->x = left + 100;
        // The same 30 is part of textBottom above; the two must change together or the height test
        // misjudges the text.
        c->tfDescript->y = top + 30;
        c->insert(c->tfDescript);
    }

    c->icon = m.addObj(name);
    c->icon->x = left + 46;
    c->icon->y = 0;
    if (kind == "magic") c->icon->alpha = 0.7;
    c->icon->name = "cardIcon";
    c->insert(c->icon);

    c->borderSpell = m.addObj("borderSpell");
    // Stretches the frame with the card: a height of 130 gives 1.3.
    c->borderSpell->yScale = c->h / kCardHeight;
    c->borderSpell->isVisible = false;
    c->borderSpell->name = "borderSpell";
    c->insert(c->borderSpell);
    return c;
}

}  // namespace ch
