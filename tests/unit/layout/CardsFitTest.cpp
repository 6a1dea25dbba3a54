// Every spell and skill card, in every language, keeps its texts on its picture: the shared card
// of the spell book and the level-up window.
#include <gtest/gtest.h>

#include "game/battle/ItemSpell.h"
#include "game/shell/Main.h"
#include "game/shell/QuarnLang.h"
#include "tests/unit/layout/LayoutCheck.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {
namespace {

// One game serves the whole run, and each card is built, measured and removed in turn. The ASSERT
// checks end the test, since nothing can be measured without a language or a section; the EXPECT
// checks let the loop go on, so one run lists the bad cards of each language.
TEST(SpellCards, EveryCardHoldsItsTextsInEveryLanguage) {
    TestGame t("android", 1280, 720);
    t.game->start();
    t.waitMs(800);
    auto root = t.game->gameData.root();
    LayoutOptions opt;
    opt.screenW = 1280;
    opt.screenH = 720;
    for (auto lang : kGameLanguages) {
        // The language has to be set before the cards are built, because get_txt fetches the
        // description while create is being called.
        ASSERT_TRUE(t.game->language->setLanguage(std::string(lang)));
        for (const char* kind : {"magic", "skills"}) {
            auto section = GameData::get_xml_by_cname(root, kind);
            ASSERT_TRUE(section) << kind;
            for (auto& c : section->child) {
                // A price or value that doesn't parse as a number counts as 0, so the card is
                // still built and measured.
                auto card = ItemSpell::create(
                    *t.game, SpellCardOwner{}, c->attr("name"), toNumber(c->attr("price")).value_or(0),
                    toNumber(c->attr("value")).value_or(0), t.game->get_txt(c->attr("descript")),
                    std::string(kind) == "magic" ? "magic" : "skills");
                card->x = 640;
                card->y = 360;
                t.game->mainGroup->insert(card);
                const Bounds pic = card->bg->contentBounds();
                const Bounds d = card->tfDescript->contentBounds();
                EXPECT_LE(d.yMax, pic.yMax + 0.5)
                    << lang << " " << c->attr("name") << " description below the card";
                // The right margin is 4 px: on a picture ending at x 740, a description may reach
                // 736.
                EXPECT_LE(d.xMax, pic.xMax - 4)
                    << lang << " " << c->attr("name") << " description past the card";
                const Bounds ti = card->title->contentBounds();
                // A card may have no cost, and then only the picture's edge limits its title.
                if (card->cost) {
                    EXPECT_LT(ti.xMax, card->cost->contentBounds().xMin - 4)
                        << lang << " " << c->attr("name") << " title runs into the cost";
                }
                EXPECT_LE(ti.xMax, pic.xMax - 4) << lang << " " << c->attr("name") << " title past the card";
                card->removeSelf();
            }
        }
    }
}

}  // namespace
}  // namespace ch::test
