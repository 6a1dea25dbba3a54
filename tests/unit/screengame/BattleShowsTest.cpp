// What the battle screen shows of the rules: the thrown weapons, the heroes' lines online, the
// statistics panel, the turn queue's counts, the badges of the fallen, the rising numbers and the
// buttons while a spell waits for its cell.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "game/battle/LogText.h"
#include "game/shell/ItemAchievement.h"
#include "game/shell/Profile.h"
#include "game/shell/QuarnLang.h"
#include "tests/unit/screengame/BattleSceneGame.h"
#include "game/rules/BattleProbe.h"

namespace ch::test {
namespace {

// Adds a ready-made volley and a search for the flying weapon to the battle fixture. The inherited
// constructors let a test choose the build and the screen size.
struct Shows : BattleSceneGame {
    using BattleSceneGame::BattleSceneGame;
    // Hot-seat: fifty bulls shoot at three snakes.
    void volley() {
        // The mode has to be set before open, which builds the battle from it. The asserts below
        // leave only volley when they fail, not the test that called it.
        game->setHotseat(true);
        army({{"r1_2", 50}}, {{"r2_1", 3}});
        open();
        ASSERT_TRUE(turnOf(true));
        ASSERT_TRUE(BattleProbe(battle()).tapCell(HexCell{MAP_W, 1}));
    }
    DisplayPtr weaponOnStage() const {
        const GroupPtr& layer = scene()->stackLayer();
        // Display children are counted from 1. A null result means that no weapon is on the stage,
        // which the tests use to see both its arrival and its removal.
        for (int i = 1; i <= layer->numChildren(); ++i)
            if (layer->child(i)->name == "weapon") return layer->child(i);
        return nullptr;
    }
};

TEST(BattleShows, ThrownWeaponsFlyInTheStackLayerMirroredAsTheirThrower) {
    struct Case {
        const char* ally;
        const char* enemy;
        bool allyThrows;
        double xScale;  // the art faces left: a weapon thrown to the right is mirrored, but a cat's
    };
    const Case cases[] = {{"r1_2", "r2_1", true, -1},   // bull, to the right
                          {"r1_5", "r2_1", true, 1},    // cat: never mirrored
                          {"r1_1", "r2_2", false, 1}};  // venom, to the left
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ally + std::string(" ") + c.enemy);
        Shows t;
        t.game->setHotseat(true);
        t.army({{c.ally, 3}}, {{c.enemy, 40}});
        t.open();
        BattleState& b = t.battle();
        ASSERT_TRUE(t.turnOf(c.allyThrows));
        // The first enemy stack stands at column MAP_W, row 1, and the first ally at column 1, row
        // 1. The target is always the stack facing the thrower.
        const UnitPtr target = b.unitAt(c.allyThrows ? HexCell{MAP_W, 1} : HexCell{1, 1});
        ASSERT_TRUE(target);
        ASSERT_TRUE(BattleProbe(b).tapCell(BattleState::cellOf(*target)));
        DisplayPtr seen;
        double firstRotation = 0;
        bool spun = false;
        ASSERT_TRUE(t.until([&] {
            if (auto w = t.weaponOnStage()) {
                // The starting angle is taken at the first sighting only, while seen is still
                // null. Later frames are compared with it, so one differing angle is enough to
                // count as spinning.
                if (!seen) firstRotation = w->rotation;
                seen = w;
                EXPECT_EQ(w->xScale, c.xScale);
                spun = spun || w->rotation != firstRotation;
            }
            // Seen must be set first: before the throw there is no weapon either, and the wait
            // would end at once.
            return seen && !t.weaponOnStage();
        }, 300));
        EXPECT_TRUE(spun);
        EXPECT_FALSE(b.weaponInFlight());
        // The shared pointer in seen keeps the picture alive after the layer has let it go, so its
        // parent can still be asked for.
        EXPECT_FALSE(seen->parent());  // off the screen, not only hidden
    }
}

TEST(BattleShows, AWeaponGoesWhenItsTargetFallsOrTheBattleEndsInFlight) {
    // With one enemy stack left standing the battle goes on; with both at zero it has to end while
    // the weapon is still in the air.
    for (bool battleEnds : {false, true}) {
        SCOPED_TRACE(battleEnds ? "battle ends" : "target falls");
        Shows t;
        t.game->setHotseat(true);
        t.army({{"r1_2", 3}}, {{"r2_1", 40}, {"r2_4", 40}});
        t.open();
        BattleState& b = t.battle();
        ASSERT_TRUE(t.turnOf(true));
        const UnitPtr target = b.unitAt(HexCell{MAP_W, 1});
        ASSERT_TRUE(BattleProbe(b).tapCell(HexCell{MAP_W, 1}));
        // The weapon must be on the stage before the counts are changed, or the test would not
        // cover a loss in mid-flight.
        ASSERT_TRUE(t.until([&] { return t.weaponOnStage() != nullptr; }, 300));
        // Its target dies under it (the other snake too, when the battle is to end).
        for (const UnitPtr& u : b.turnList())
            if (!u->ally && (battleEnds || u == target)) u->count = 0;
        ASSERT_TRUE(t.until([&] { return !t.weaponOnStage(); }, 300));
        if (battleEnds) ASSERT_TRUE(t.until([&] { return b.battleOver(); }, 600));
        t.frames(3);
        EXPECT_FALSE(t.weaponOnStage());
        // The rules' own flag has to clear only when the battle goes on. After the end of a battle
        // just the picture is checked.
        EXPECT_FALSE(b.weaponInFlight() && !battleEnds);
    }
}

TEST(BattleShows, HotseatAndNetworkBattlesGrantFriendsAndShowTheHeroesLines) {
    struct Case {
        const char* kind;
        bool friends;
    };
    for (const Case& c : {Case{"hotseat", true}, Case{"network", true}, Case{"campaign", false}}) {
        SCOPED_TRACE(c.kind);
        Shows t;
        Main& m = *t.game;
        if (std::string(c.kind) == "hotseat") m.setHotseat(true);
        if (std::string(c.kind) == "network") {
            m.setMultiplayer(true);
            // A fresh object drops earlier values, so only the fields set below differ from the
            // defaults.
            m.multiplayer_obj = MultiplayerObj{};
            m.multiplayer_obj.ai = true;
            m.multiplayer_obj.side = "l";
            m.multiplayer_obj.nick = "Ann";
            m.multiplayer_obj.rating = "1500";
        }
        m.setMissionId("1");
        t.army({{"r1_1", 5}}, {{"r2_1", 5}});
        t.open();
        ASSERT_TRUE(m.itemAchievement);
        EXPECT_EQ(m.itemAchievement->getAchievments().at(13), c.friends ? 1 : 0);
        auto left = t.scene()->view->find("phraseLeft");
        auto right = t.scene()->view->find("phraseRight");
        // Both lines must exist in hot-seat and network battles and be absent in a campaign. The
        // campaign case leaves the loop body after this, since there is nothing to follow the
        // pointers to.
        ASSERT_EQ(bool(left), c.friends);
        ASSERT_EQ(bool(right), c.friends);
        if (!c.friends) continue;
        // The warrior speaks first, then the magician; online below the nick and the rating.
        t.waitMs(3000);
        // The two lines take turns: after open's 900 ms and these 3000 ms the left one is up and
        // the right one is hidden, and 2500 ms later it is the other way round.
        EXPECT_GT(left->alpha, 0.9);
        EXPECT_LT(right->alpha, 0.1);
        // The rating is looked up rather than required, as not each kind of battle has one. The
        // line may overlap it by less than one pixel.
        if (auto rating = t.scene()->view->find("rating_left"))
            EXPECT_GT(left->contentBounds().yMin, rating->contentBounds().yMax - 1);
        t.waitMs(2500);
        EXPECT_LT(left->alpha, 0.1);
        EXPECT_GT(right->alpha, 0.9);
    }
}

TEST(BattleShows, StatisticsPanelHasSpeedShotsAndHealthOverAttackDefenseAndDamage) {
    Shows t("windows");
    t.game->setHotseat(true);
    t.army({{"r1_2", 5}}, {{"r2_1", 5}});
    t.open();
    ScreenGame& s = *t.scene();
    const UnitPtr bull = t.battle().unitAt(HexCell{1, 1});
    const FieldPoint p = s.screenOf(HexCell{1, 1});
    // The pointer is only placed over the bull's cell and no touch is queued, so the panel has to
    // open from the pointer's position alone.
    t.engine->queueMouse(p.x, p.y, false, false);
    t.frames(2);
    ASSERT_TRUE(s.statsPanel()->isVisible);
    auto text = [&](const char* name) {
        auto o = std::dynamic_pointer_cast<Text>(s.statsPanel()->find(name));
        // A missing or non-text object gives "?", so the comparison fails with a readable message
        // instead of following a null pointer.
        return o ? o->text : std::string("?");
    };
    EXPECT_EQ(text("stat_speed"), std::to_string(int(bull->speed)));
    EXPECT_EQ(text("stat_arrow"), std::to_string(int(bull->arrow)));
    EXPECT_EQ(text("stat_attack"), std::to_string(int(bull->attack)));
    EXPECT_EQ(text("stat_defense"), std::to_string(int(bull->defense)));
    EXPECT_EQ(text("stat_damage"), std::to_string(bull->damage.min) + "-" + std::to_string(bull->damage.max));
    const std::pair<const char*, const char*> columns[] = {
        {"stat_speed", "stat_attack"}, {"stat_arrow", "stat_defense"}, {"stat_health", "stat_damage"}};
    for (auto [top, bottom] : columns) {
        auto a = s.statsPanel()->find(std::string(top) + "_icon");
        auto b = s.statsPanel()->find(std::string(bottom) + "_icon");
        ASSERT_TRUE(a && b) << top;
        // Y grows downwards, so the smaller y is the upper icon. The x values must match exactly
        // for the pair to form a column.
        EXPECT_LT(a->y, b->y) << top << " over " << bottom;
        EXPECT_EQ(a->x, b->x) << top << " over " << bottom;
    }
}

TEST(BattleShows, QueueCountsFollowEachBlowAndAFallenStackTakesItsBadge) {
    Shows t;
    t.game->setHotseat(true);
    // Fifty bulls: one volley leaves some of the turtles and wipes out the snake.
    t.army({{"r1_2", 50}}, {{"r2_4", 30}, {"r2_1", 1}});
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    ASSERT_TRUE(t.turnOf(true));
    const UnitPtr turtles = b.unitAt(HexCell{MAP_W, 1});
    // The second slot stands in row 3, not row 2, which is why the snake is looked up and later
    // tapped there.
    const UnitPtr snake = b.unitAt(HexCell{MAP_W, 3});
    ASSERT_TRUE(turtles && snake);
    auto queueCountOf = [&](const ItemUnit& u) -> std::string {
        // The queue shows the current stack first, then the others in turn order.
        const auto& list = b.turnList();
        // The walk starts at the current stack and wraps round. With three living stacks and the
        // current one at index 1, the order is 1, 2, 0, so the stack at index 0 is read from
        // queue_count_3. If the current stack is not in the list, the modulo makes the walk start
        // at index 0.
        auto start = std::find(list.begin(), list.end(), b.current());
        int shown = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const UnitPtr& v = list[(size_t(start - list.begin()) + i) % list.size()];
            // Fallen stacks take no place in the queue, so they must not advance the number used
            // in the label's name.
            if (v->dead || v->count <= 0) continue;
            ++shown;
            if (v.get() == &u) {
                auto txt = std::dynamic_pointer_cast<Text>(
                    s.turnQueue()->find("queue_count_" + std::to_string(shown)));
                return txt ? txt->text : "";
            }
        }
        return "";
    };
    const int before = turtles->count;
    ASSERT_TRUE(BattleProbe(b).tapCell(HexCell{MAP_W, 1}));
    ASSERT_TRUE(t.until([&] { return turtles->count < before; }, 300));
    // The rules change the count first; one more frame lets the queue and the badge redraw before
    // they are compared with it.
    t.frames(1);
    EXPECT_EQ(queueCountOf(*turtles), std::to_string(turtles->count));
    EXPECT_EQ(s.viewOf(*turtles)->countText()->text, std::to_string(turtles->count));

    // The snake falls: while it plays its death its badge is already gone.
    ASSERT_TRUE(t.until([&] { return !b.current() || !b.current()->ally; }, 3000));
    // turnOf accepts any turn of the wanted side, so the wait above first sees the bulls' turn
    // out. Otherwise this could return while the turn of the first volley is still current.
    ASSERT_TRUE(t.turnOf(true));
    ASSERT_TRUE(BattleProbe(b).tapCell(HexCell{MAP_W, 3}));
    ASSERT_TRUE(t.until([&] { return snake->dead; }, 300));
    t.frames(1);
    // The view must outlive the stack's death for the animation, so a null here would mean it was
    // removed too early and the badge could not be checked.
    ItemUnitView* v = s.viewOf(*snake);
    ASSERT_TRUE(v) << "still dying on the field";
    ASSERT_TRUE(v->badgeGroup());
    EXPECT_FALSE(v->badgeGroup()->isVisible);
    EXPECT_EQ(v->badgeShown(), 0);
}

TEST(BattleShows, RisingNumbersAreOnePictureWithABlackRimAllRound) {
    Shows t;
    t.volley();
    ScreenGame& s = *t.scene();
    std::shared_ptr<Text> number;
    // The loop does not stop at a match, so number ends up as the last floating text in the list.
    // The predicate keeps running until at least one exists.
    ASSERT_TRUE(t.until([&] {
        for (const DisplayPtr& o : s.floatingTexts().list())
            if (auto txt = std::dynamic_pointer_cast<Text>(o); txt && txt->name == "floatText") number = txt;
        return number != nullptr;
    }));
    // No copies beneath it: a copy would show through the fill as it fades.
    for (const DisplayPtr& o : s.floatingTexts().list()) {
        auto other = std::dynamic_pointer_cast<Text>(o);
        if (other && other != number) EXPECT_NE(other->text, number->text);
    }
    ASSERT_GE(number->outline, 1);
    // A twin with the same words, font and size but no outline set. The rim is then the whole
    // difference in width: an outline of 2 makes the picture 4 pixels wider, 2 on each side.
    auto plain = std::make_shared<Text>(number->fonts());
    plain->text = number->text;
    plain->font = number->font;
    plain->fontSize = number->fontSize;
    auto rimmed = number->fonts()->render(*number);
    auto bare = number->fonts()->render(*plain);
    ASSERT_TRUE(rimmed && bare);
    EXPECT_EQ(rimmed->width(), bare->width() + 2 * int(number->outline));
    // Walking in from each edge along the middle row, the first solid pixel is black; the
    // fill is white, so the tint colours the fill alone.
    SDL_Surface* px = rimmed->surface();
    ASSERT_TRUE(px);
    // The reader below treats each pixel as one Uint32, which only holds for four bytes a pixel.
    ASSERT_EQ(px->format->BytesPerPixel, 4);
    auto at = [&](int x, int y) {
        Uint8 r, g, b, a;
        // Pitch is the length of a row in bytes and may exceed the visible width, so it is divided
        // by 4 to step in pixels. With a pitch of 256, pixel (3, 2) is at index 2 * 64 + 3 = 131.
        SDL_GetRGBA(static_cast<const Uint32*>(px->pixels)[y * px->pitch / 4 + x], px->format, &r, &g, &b,
                    &a);
        return std::array<int, 4>{r, g, b, a};
    };
    // One fully opaque, nearly white pixel anywhere is enough to show that the fill is there.
    bool white = false;
    for (int y = 0; y < px->h; ++y)
        for (int x = 0; x < px->w; ++x) {
            auto c = at(x, y);
            white = white || (c[3] == 255 && c[0] > 240 && c[1] > 240 && c[2] > 240);
        }
    EXPECT_TRUE(white);
    const int mid = px->h / 2;
    for (int dir : {1, -1}) {
        // Starts at the left edge when dir is 1 and at the right edge when it is -1. Pixels with
        // an alpha below 200 are passed over, so the soft outer edge of the glyph is not taken for
        // the rim.
        int x = dir > 0 ? 0 : px->w - 1;
        while (x >= 0 && x < px->w && at(x, mid)[3] < 200) x += dir;
        // The walk leaves the picture when the row holds no solid pixel, and x must not be used
        // for reading then.
        ASSERT_TRUE(x >= 0 && x < px->w);
        auto c = at(x, mid);
        // The sum of the three channels must stay below 90, about 30 each, which allows for slight
        // blending but not for a grey or tinted rim.
        EXPECT_LT(c[0] + c[1] + c[2], 90) << "edge pixel at " << x;
    }
}

TEST(BattleShows, ConsoleHudKeepsClearOfTheTelevisionsRim) {
    struct Case {
        const char* build;
        int w, h;
        const char* kind;
    };
    const Case cases[] = {{"ouya", 1280, 720, "campaign"},     {"ouya", 1280, 720, "hotseat"},
                          {"ouya", 1280, 720, "network"},      {"ouya", 1920, 1080, "hotseat"},
                          {"ouya", 1024, 768, "campaign"},     {"ouya", 1024, 768, "network"},
                          {"gamestick", 800, 480, "campaign"}, {"gamestick", 800, 480, "hotseat"}};
    for (const Case& c : cases) {
        const std::string tag = std::string(c.build) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.kind;
        SCOPED_TRACE(tag);
        Shows t(c.build, c.w, c.h);
        Main& m = *t.game;
        const std::string kind = c.kind;
        for (const char* f : {"tutor_3", "tutor_6", "tutor_8"}) m.profile->setFlag(f, true);
        m.setMissionId("2");
        m.setHotseat(kind == "hotseat");
        if (kind == "network") {
            m.setMultiplayer(true);
            m.multiplayer_obj = MultiplayerObj{};
            m.multiplayer_obj.ai = true;
            m.multiplayer_obj.side = "l";
            // A long nick, together with the four-digit stack and five stacks a side below, makes
            // the HUD's contents wide, which is when they are most likely to run into the border.
            m.multiplayer_obj.nick = "Wilhelmina_the_Bold";
            m.multiplayer_obj.rating = "1612";
        }
        t.army({{"r1_3", 1234}, {"r1_1", 26}, {"r1_2", 115}, {"r1_4", 9}, {"r1_5", 4}},
               {{"r2_1", 999}, {"r2_2", 240}, {"r2_4", 35}, {"r2_5", 12}, {"r2_6", 7}});
        t.open();
        ScreenGame& s = *t.scene();
        // The turn queue's parent is the group whose direct children are measured, so a picture
        // counts by the bounds of all it contains.
        const Group* hud = s.turnQueue()->parent();
        ASSERT_TRUE(hud);
        const double sg = m.scaleGraphics, bx = m.options_save_border_w * sg, by = m.options_save_border_h * sg;
        // With a border of zero the checks below would accept the whole screen and prove nothing,
        // so the build must define one.
        ASSERT_GT(bx, 0);
        auto check = [&](const char* when) {
            for (int i = 1; i <= hud->numChildren(); ++i) {
                const DisplayPtr& d = hud->child(i);
                // Pictures that are hidden or all but transparent cannot be seen, so where they
                // stand does not matter.
                if (!d->isVisible || d->alpha < 0.02) continue;
                const auto& floats = s.floatingTexts().list();
                // Rising numbers start at the creatures and drift with them, so they are not held
                // to the border.
                if (std::find(floats.begin(), floats.end(), d) != floats.end()) continue;
                const Bounds b = d->contentBounds();
                // An empty group has no area, and its bounds say nothing about a place on the
                // screen.
                if (b.xMax <= b.xMin || b.yMax <= b.yMin) continue;
                const std::string what = (d->name.empty() ? std::string("a picture") : d->name) + " " + when;
                // Half a pixel of tolerance on each side takes up rounding. The bounds are in
                // screen pixels, as are bx and by after scaling.
                EXPECT_GE(b.xMin, bx - 0.5) << what;
                EXPECT_LE(b.xMax, c.w - bx + 0.5) << what;
                EXPECT_GE(b.yMin, by - 0.5) << what;
                EXPECT_LE(b.yMax, c.h - by + 0.5) << what;
            }
        };
        check("at the start");
        // The boxes of the bottom corners keep clear of the plate between them.
        auto plate = s.view->find("button_plate");
        ASSERT_TRUE(plate);
        const Bounds pb = plate->contentBounds();
        for (const char* name : {"info_box", "log_box"}) {
            auto box = s.view->find(name);
            ASSERT_TRUE(box) << name;
            const Bounds b = box->contentBounds();
            // The box has to end left of the plate or begin right of it; a shared edge is allowed.
            // Heights are not compared, so standing above the plate would not be enough.
            EXPECT_TRUE(b.xMax <= pb.xMin || b.xMin >= pb.xMax) << name << " " << b.xMin << "-" << b.xMax
                                                                << " meets the plate " << pb.xMin << "-" << pb.xMax;
        }
        // The corners along the top leave the front row's creatures in sight.
        for (const UnitPtr& u : t.battle().turnList()) {
            ItemUnitView* v = s.viewOf(*u);
            ASSERT_TRUE(v);
            const Bounds body = v->creatureBounds();
            // The creature's own bounds are used, and up to a third of that area may be covered.
            // For a body of 60 by 90 the limit is 1800: a corner covering 20 by 60 passes with
            // 1200, one covering 40 by 60 fails with 2400.
            const double area = (body.xMax - body.xMin) * (body.yMax - body.yMin);
            for (const DisplayPtr& d : s.topCorners()) {
                const Bounds b = d->contentBounds();
                const double w = std::min(b.xMax, body.xMax) - std::max(b.xMin, body.xMin);
                const double h = std::min(b.yMax, body.yMax) - std::max(b.yMin, body.yMin);
                // Each side is clamped before multiplying. Two pictures apart in both directions
                // give two negative sides, and -10 times -20 would otherwise count as an overlap
                // of 200.
                EXPECT_LT(std::max(0.0, w) * std::max(0.0, h), area / 3)
                    << (d->name.empty() ? "a corner picture" : d->name) << " lies on " << u->nick << " at " << u->cellID();
            }
        }
        t.waitMs(3000);  // the left hero speaks; the pad's cursor shows the figures of its stack
        ASSERT_TRUE(s.statsPanel()->isVisible);
        check("while the left hero speaks");
        if (kind != "campaign") {
            // Only battles with heroes' lines reach this: after another 2500 ms the right one has
            // taken over, on the other side of the screen.
            t.waitMs(2500);
            check("while the right hero speaks");
        }
    }
}

TEST(BattleShows, ButtonsStayDeafWhileASpellWaitsAndDimmedOnesNeverLightUp) {
    for (const char* build : {"windows", "android"}) {
        SCOPED_TRACE(build);
        Shows t(build);
        Profile& p = *t.game->profile;
        p.login_obj_set_magic({"bolt"});
        p.login_obj_set_item_count("manaMax", 30);
        p.login_obj_set_item_count("mana", 30);
        for (const char* f : {"tutor_3", "tutor_6", "tutor_8"}) p.setFlag(f, true);
        t.game->setMissionId("1");
        t.army({{"r1_3", 10}}, {{"r2_1", 10}});
        t.open();
        ScreenGame& s = *t.scene();
        t.frames(6);
        // The spell is armed through the scene's setters and not through the book, so no window is
        // open and only the waiting spell can keep the button deaf.
        s.setSpell("bolt");
        s.setCostMana(5);
        s.setSelectSpell(true);
        ASSERT_TRUE(t.battle().spellArmed());
        auto options = s.button("options");
        ASSERT_TRUE(options);
        auto [x, y] = TestGame::centreOf(*options->body);
        // The Windows build also gets the pointer over the button, since hovering could light it
        // up or show its hint. The touch is sent in both builds.
        if (std::string(build) == "windows") t.engine->queueMouse(x, y, false, false);
        t.engine->queueTouch(TouchEvent::Phase::Began, x, y);
        // The frame between Began and Ended is where a highlight or hint would show, so both are
        // checked while the finger is still down.
        t.frames(1);
        EXPECT_FALSE(options->_selected);
        EXPECT_FALSE(t.game->hints.shown());
        t.engine->queueTouch(TouchEvent::Phase::Ended, x, y);
        t.frames(2);
        EXPECT_FALSE(s.getShowOptions());
        EXPECT_TRUE(t.battle().spellArmed());  // off the field: the spell still waits

        // A dimmed button under the pointer: no highlight, no hint, no action.
        s.setSelectSpell(false);
        // The spell is disarmed first. From here on only the dimming can be what keeps the button
        // from answering.
        t.frames(1);
        auto magic = s.button("descript_magic");
        ASSERT_TRUE(magic);
        // The alpha is set by hand after the frame, so that an otherwise usable button is dimmed
        // when the touch arrives.
        magic->alpha = 0.5;
        auto [mx, my] = TestGame::centreOf(*magic->body);
        if (std::string(build) == "windows") t.engine->queueMouse(mx, my, false, false);
        t.engine->queueTouch(TouchEvent::Phase::Began, mx, my);
        t.frames(1);
        EXPECT_FALSE(magic->_selected);
        EXPECT_FALSE(t.game->hints.shown());
        t.engine->queueTouch(TouchEvent::Phase::Ended, mx, my);
        t.frames(2);
        EXPECT_FALSE(s.getShowMagicBook());
    }
}

TEST(BattleShows, BestiaryKeepsNewKindsLockedUntilTheNextBattleAndSlidesByItsStep) {
    Shows t;
    Main& m = *t.game;
    nlohmann::json& units = m.profile->login_obj_get_units();
    // Writes through to the profile's own JSON, marking each listed kind as met. The turtles must
    // be reset after this loop, or it would mark them too.
    for (auto& [id, met] : units.items()) met = true;
    units["r2_4"] = false;  // the turtles are new to this hero
    for (const char* f : {"tutor_3", "tutor_6", "tutor_8"}) m.profile->setFlag(f, true);
    m.setMissionId("1");
    auto lockOf = [&](const std::string& id) {
        auto w = std::dynamic_pointer_cast<WindowEncyclopedia>(t.scene()->view->find("WindowEncyclopedia"));
        if (!w) {
            // False also means "open", so a missing book or cell is recorded as a failure by
            // itself. Without that, the last check of the test would pass on a missing bestiary.
            ADD_FAILURE() << "no bestiary";
            return false;
        }
        for (const EncycCell& c : w->cells())
            if (c.skin == id) return c.locked;
        ADD_FAILURE() << "no cell " << id;
        return false;
    };
    t.army({{"r1_1", 5}}, {{"r2_4", 5}});
    t.open();
    EXPECT_TRUE(m.profile->login_obj_get_units()["r2_4"].get<bool>());  // met now
    EXPECT_TRUE(lockOf("r2_4"));                                        // but locked in this battle

    ScreenGame& s = *t.scene();
    auto w = std::dynamic_pointer_cast<WindowEncyclopedia>(s.view->find("WindowEncyclopedia"));
    ASSERT_TRUE(w);
    // The step is given in unscaled units and multiplied to screen pixels. Parked is the resting
    // place above the top edge, hence negative, and is kept to recognise the end of the way back.
    const double step = 20 * m.scaleGraphics, parked = w->y;
    EXPECT_LT(parked, 0);
    t.frames(6);
    auto book = s.button("descript_encyclop");
    ASSERT_TRUE(book);
    t.tap(*book->body);
    ASSERT_TRUE(s.getShowEncyc());
    // Down by one step a frame until it is within half a step of the middle.
    double y = w->y;
    int frames = 0;
    // With a height of 720 and a step of 20 the loop runs until y reaches 350, so the window stops
    // between 350 and 370. The limit of 200 frames ends the loop if it never gets there.
    while (w->y < m._H / 2 - step / 2 && frames++ < 200) {
        t.frames(1);
        EXPECT_NEAR(w->y - y, step, 1e-6);
        y = w->y;
    }
    t.frames(3);
    // Three more frames must not move it: once within half a step it rests instead of swinging
    // about the middle.
    EXPECT_EQ(w->y, y);
    // A window that jumped to its place would need fewer frames, so this shows that it really
    // slid.
    EXPECT_GT(frames, 3);
    // Closed, it goes back up by the same step and hides once parked.
    s.closeEncyclopedia();
    t.frames(1);
    EXPECT_NEAR(w->y, y - step, 1e-6);
    // It must stay visible on the way up; hiding it as soon as it is closed would cut the movement
    // short.
    EXPECT_TRUE(w->isVisible);
    ASSERT_TRUE(t.until([&] { return w->y <= parked; }, 200));
    EXPECT_FALSE(w->isVisible);

    // The next battle opens the turtles.
    t.army({{"r1_1", 5}}, {{"r2_4", 5}});
    m.setMissionId("1");
    // The first battle has already marked the turtles as met in this profile, so a battle opened
    // now finds them known from its start.
    t.game->showGame();
    t.waitMs(1200);
    ASSERT_TRUE(t.scene() && !t.scene()->loading());
    EXPECT_FALSE(lockOf("r2_4"));
}

TEST(BattleShows, LogLinesWithBrokenMarksAreShownPlain) {
    struct Case {
        const char* line;
        bool rich;
        const char* plain;
    };
    // The plain text must be right for both kinds of line, as it is what remains when the colours
    // cannot be used. In "%yBull%y%" the first sign has no closing sign after its letter, so only
    // the sign is dropped and the y stays, while the complete mark after the name goes as a whole.
    // An empty line counts as balanced.
    const Case cases[] = {
        {"%y%Bull%y% dealt 12 damage. Perished: %r%Snake%r% × 2.", true, "Bull dealt 12 damage. Perished: Snake × 2."},
        {"%y%Lightning Bolt%y% dealt 25 damage.", true, "Lightning Bolt dealt 25 damage."},
        {"Bull dealt 12 damage.", true, "Bull dealt 12 damage."},
        {"%y%Bull dealt 12 damage.", false, "Bull dealt 12 damage."},             // never closed
        {"%y%Bull%y%:%r%Snake%r% 12", false, "Bull:Snake 12"},                   // two colours in a word
        {"%yBull%y% dealt 12 damage.", false, "yBull dealt 12 damage."},          // a broken mark
        {"Bull dealt 12% damage.", false, "Bull dealt 12 damage."},               // a stray sign
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(logMarksBalanced(c.line), c.rich) << c.line;
        EXPECT_EQ(logPlainText(c.line), c.plain) << c.line;
    }
}

// The words of the log box with their colours.
std::vector<std::pair<std::string, Color>> logWords(ScreenGame& s) {
    std::vector<std::pair<std::string, Color>> out;
    // The box is drawn as a group of words, each itself a group of texts. If there is no such
    // group the result is empty, so callers have to check for that before they rely on the
    // colours.
    auto rich = std::dynamic_pointer_cast<Group>(s.view->find("battle_log_rich"));
    if (!rich) return out;
    for (int i = 1; i <= rich->numChildren(); ++i) {
        auto word = std::dynamic_pointer_cast<Group>(rich->child(i));
        if (!word) continue;
        for (int j = 1; j <= word->numChildren(); ++j)
            if (auto t = std::dynamic_pointer_cast<Text>(word->child(j))) out.emplace_back(t->text, t->color);
    }
    return out;
}

TEST(BattleShows, TheLogShowsTheStrikerYellowAndTheFallenRed) {
    Shows t;
    t.volley();
    ScreenGame& s = *t.scene();
    ASSERT_TRUE(t.until([&] { return !t.battle().battleLog().empty(); }, 300));
    t.frames(1);
    const auto words = logWords(s);
    ASSERT_FALSE(words.empty());
    // Names may be of several words: each is in its colour.
    auto wordsOf = [](const std::string& name) {
        // The log is drawn word by word, so a name such as "Lightning Bolt" arrives as two entries
        // and has to be split on spaces before comparing.
        std::vector<std::string> out;
        std::istringstream in(name);
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    };
    const auto bull = wordsOf(t.game->get_txt("bull")), snake = wordsOf(t.game->get_txt("snake"));
    auto in = [](const std::vector<std::string>& v, const std::string& w) {
        return std::find(v.begin(), v.end(), w) != v.end();
    };
    int yellow = 0, red = 0;
    for (const auto& [text, colour] : words) {
        if (in(bull, text)) {
            EXPECT_EQ(colour, Color::rgb(200, 200, 0)) << text;
            ++yellow;
        } else if (in(snake, text)) {
            EXPECT_EQ(colour, Color::rgb(200, 0, 0)) << text;
            ++red;
        } else {
            EXPECT_EQ(colour, Color::rgb(255, 255, 255)) << text;
        }
        // The marks only steer the colours, so no sign may be left in a drawn word.
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
    }
    // Checking colours alone would pass if a name were missing. The counts require each word of
    // both names to be drawn exactly once.
    EXPECT_EQ(yellow, int(bull.size()));
    EXPECT_EQ(red, int(snake.size()));
    EXPECT_EQ(s.logText()->text.find('%'), std::string::npos);
}

// Letters, not bytes: a name's length as a reader counts it.
size_t letters(const std::string& s) {
    // In UTF-8 each byte after the first of a character has 10 as its top bits, and those are left
    // out. A letter stored as C3 A9 therefore counts once, through C3.
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(BattleShows, ALongLogLineStandsInsideItsBoxInEveryLanguage) {
    struct Screen {
        const char* build;
        int w, h;
    };
    for (auto [build, w, h] : {Screen{"android", 1280, 720}, Screen{"android", 1024, 768}, Screen{"android", 800, 480},
                               Screen{"gamestick", 800, 480}}) {
        Shows t(build, w, h);
        Main& m = *t.game;
        for (auto lang : kGameLanguages) {
            const std::string l(lang);
            SCOPED_TRACE(std::string(build) + " " + std::to_string(w) + "x" + std::to_string(h) + " " + l);
            // The language has to be set before the names are compared, because get_txt gives them
            // in the current one and the longest differ between languages.
            ASSERT_TRUE(m.language->setLanguage(l));
            // The two kinds with the longest names in this language: one strikes, one falls.
            std::vector<std::string> ids;
            // Numbers for which the game data has no unit are skipped, so each id kept here can be
            // looked up again without a check in the sort.
            for (int race = 1; race <= 3; ++race)
                for (int k = 1; k <= 6; ++k)
                    if (auto r = m.gameData.getUnit("r" + std::to_string(race) + "_" + std::to_string(k)))
                        ids.push_back(r->id);
            // Longest name first: ids[0] becomes the striker and ids[1] the stack that suffers,
            // which puts both long names into one line.
            std::sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
                return letters(m.get_txt(m.gameData.getUnit(a)->nick)) > letters(m.get_txt(m.gameData.getUnit(b)->nick));
            });
            ASSERT_GE(ids.size(), 2u);
            m.setHotseat(true);
            t.army({{ids[0], 5}}, {{ids[1], 1500}});
            t.open();
            ScreenGame& s = *t.scene();
            BattleState& b = t.battle();
            ASSERT_TRUE(t.turnOf(true));
            const UnitPtr fallen = b.unitAt(HexCell{MAP_W, 1});
            ASSERT_TRUE(fallen);
            // Damage of 999 times the full health takes 999 of the 1500 and leaves 501. The stack
            // survives, so the battle is not over and the line stays the newest in the log.
            BattleProbe(b).applyDamage(*fallen, 999.0 * fallen->healthMax);  // "× 999" and four digits of damage or more
            t.frames(1);
            ASSERT_EQ(fallen->count, 501) << b.battleLog().back();
            auto rich = s.view->find("battle_log_rich");
            auto box = s.view->find("log_box");
            ASSERT_TRUE(rich && box);
            auto frame = std::dynamic_pointer_cast<Group>(box);
            // The first child is the box's picture. Measuring the whole group instead would
            // include the log's own text if that lies in it, and an overflow could go unnoticed.
            ASSERT_TRUE(frame && frame->numChildren());
            // Inside the box's picture, clear of its wooden rim, and still of a readable size.
            const Bounds r = rich->contentBounds(), p = frame->child(1)->contentBounds();
            const double rim = 6 * m.scaleGraphics * frame->xScale;  // the wooden rim, as big as the box is drawn
            EXPECT_GE(r.yMin, p.yMin + rim) << b.battleLog().back();
            EXPECT_LE(r.yMax, p.yMax - rim) << b.battleLog().back();
            EXPECT_GE(r.xMin, p.xMin + rim);
            EXPECT_LE(r.xMax, p.xMax - rim);
            auto word = std::dynamic_pointer_cast<Group>(std::dynamic_pointer_cast<Group>(rich)->child(1));
            ASSERT_TRUE(word && word->numChildren());
            auto text = std::dynamic_pointer_cast<Text>(word->child(1));
            ASSERT_TRUE(text);
            // Keeps the fitting honest: a long line could always be squeezed in by shrinking it.
            // The font size is multiplied by the box's scale to get the height on the screen.
            EXPECT_GE(text->fontSize * frame->xScale, 11.0);  // on the screen
        }
    }
}

TEST(BattleShows, ASpellsDamageIsTheSpellsInTheLog) {
    Shows t;
    Profile& p = *t.game->profile;
    p.login_obj_set_magic({"bolt", "plague"});
    p.login_obj_set_item_count("manaMax", 30);
    p.login_obj_set_item_count("mana", 30);
    for (const char* f : {"tutor_3", "tutor_6", "tutor_8"}) p.setFlag(f, true);
    t.game->setMissionId("1");
    // The parrots act first; the snakes are many, so they live through a bolt and the plague.
    t.army({{"r1_3", 10}}, {{"r2_1", 60}});
    t.open();
    ScreenGame& s = *t.scene();
    BattleState& b = t.battle();
    t.frames(6);
    s.setSpell("bolt");
    // The cost stays below the 30 mana given above, so the cast is affordable.
    s.setCostMana(5);
    s.setSelectSpell(true);
    const FieldPoint at = s.screenOf(HexCell{MAP_W, 1});
    t.tapAt(at.x, at.y);
    ASSERT_FALSE(b.battleLog().empty());
    const std::string bolt = t.game->get_txt("bolt");
    EXPECT_NE(b.battleLog().back().find(bolt), std::string::npos) << b.battleLog().back();
    // The parrots are the stack whose turn it is, so their name would appear if the damage were
    // put down to the acting stack.
    EXPECT_EQ(b.battleLog().back().find(t.game->get_txt("parrot")), std::string::npos);
    t.frames(1);
    EXPECT_NE(s.logText()->text.find(bolt), std::string::npos);

    // The plague's tick at the snakes' turn names the plague, not the snakes.
    const UnitPtr snakes = b.unitAt(HexCell{MAP_W, 1});
    ASSERT_TRUE(snakes);
    // The state is set directly and not by casting, so no line about a cast comes between here and
    // the tick.
    snakes->plague = true;
    const size_t before = b.battleLog().size();
    BattleProbe(b).clickDefense();  // the parrots' turn ends
    ASSERT_TRUE(t.until([&] { return b.battleLog().size() > before; }, 3000));
    // Index before is the first line added since the count was taken. The last line could already
    // be a later one, as several may be logged before the wait ends.
    const std::string& line = b.battleLog()[before];
    EXPECT_NE(line.find(t.game->get_txt("plague")), std::string::npos) << line;
    // Looks for the name followed by the yellow closing mark, which is how a striker is written.
    // The snakes may still appear in the line as those who fell.
    EXPECT_EQ(line.find(t.game->get_txt("snake") + "%y%"), std::string::npos) << line;
}

TEST(BattleShows, ACrystalsBonusShowsAtTheHudsSizeWhereItWasTaken) {
    for (auto [w, h] : {std::pair{1280, 720}, {800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Shows t("android", w, h);
        t.game->setHotseat(true);
        t.army({{"r1_1", 5}}, {{"r2_1", 5}});
        t.open();
        ScreenGame& s = *t.scene();
        BattleState& b = t.battle();
        ASSERT_TRUE(t.turnOf(true));
        // The crystal is placed by hand on the ally's own row, so the stack can be sent straight
        // to its cell.
        BattleProbe(b).addCrystal(HexCell{3, 1}, CrystalColor::Red);
        t.frames(1);
        ASSERT_TRUE(BattleProbe(b).tapCell(HexCell{3, 1}));
        DisplayPtr bonus;
        // The predicate stores what it finds, so the wait ends on the first frame with the picture
        // and the checks below see it before it fades.
        ASSERT_TRUE(t.until([&] { return (bonus = s.view->find("addCrystal", true)) != nullptr; }, 300));
        const Bounds bb = bonus->contentBounds();
        // The plain picture serves as the measure: the bonus must be at least half its scaled
        // height, less one pixel. For a picture 60 high at a scale of 1 that is 29.
        auto pic = t.game->addObj("addCrystalRed");
        ASSERT_TRUE(pic);
        // On the screen at least as big as a HUD picture, near the crystal's cell.
        EXPECT_GE(bb.yMax - bb.yMin, pic->height() * t.game->scaleGraphics / 2 - 1);
        const FieldPoint cell = s.screenOf(HexCell{3, 1});
        // Only the horizontal distance is limited, so the picture is free to rise above the cell.
        EXPECT_LT(std::abs(bb.cx() - cell.x), 40 * t.game->scaleGraphics);
        EXPECT_GT(bonus->alpha, 0.5);
    }
}

}  // namespace
}  // namespace ch::test
