#include <gtest/gtest.h>

#include "game/rules/ItemUnit.h"
#include "tests/unit/battle/ArtFixture.h"

namespace ch {

namespace {

// Records the call-backs in order; removeUnit drops the scene's hold on the stack, as the
// battle's turn list does.
struct RecordingScene : UnitScene {
    std::vector<std::string> calls;
    std::shared_ptr<ItemUnit> held;
    void createWeaponArcher() override { calls.push_back("createWeaponArcher"); }
    void removeUnit(ItemUnit& u) override {
        calls.push_back("removeUnit " + u.nick);
        held.reset();
    }
    void callApplyAbility(ItemUnit& u) override { calls.push_back("callApplyAbility " + u.nick); }
    void castWaveOfDeath(ItemUnit& u) override { calls.push_back("castWaveOfDeath " + u.nick); }
};

constexpr int FRAME_MS = 16;  // about one frame at 60 a second

struct UnitFixture : ArtFixture {
    RecordingScene scene;
    UnitFixture() {
        // ATTACK runs 30 frames (900 ms), long enough for every thrown weapon to leave.
        const std::vector<std::pair<std::string, int>> common = {
            {"STAY", 4}, {"RUN", 4}, {"ATTACK", 30}, {"DAMAGE", 5}, {"DIE", 6}};
        auto with = [&](std::vector<std::pair<std::string, int>> extra) {
            auto all = common;
            all.insert(all.end(), extra.begin(), extra.end());
            return all;
        };
        writeUnit("qz_bat", "bat", common);
        writeUnit("qz_bull", "bull", common);
        writeUnit("qz_venom", "venom", common);
        writeUnit("qz_cat", "cat", with({{"HEAL", 10}}));
        writeUnit("qz_minion", "minion", with({{"BORN", 5}}));
        writeUnit("qz_elephant", "elephant", with({{"TP", 3}, {"TP2", 3}}));
        writeUnit("qz_lion", "lion", common);
        writeUnit("qz_snake", "snake", common);
        writeUnit("qz_pumpkin", "pumpkin", common);
        writeUnit("qz_boss", "boss", with({{"SUMMONING", 8}}));
    }
    std::shared_ptr<ItemUnit> make(const std::string& nick, const std::string& type = "warrior") {
        auto u = ItemUnit::create(nick, art, log);
        EXPECT_NE(u, nullptr) << nick;
        if (!u) return u;
        u->type = unitTypeFromName(type).value_or(UnitType::Warrior);
        u->setParent(&scene);
        u->setAct(Anim::Stay);
        return u;
    }
    // One battle frame: the sprite's clock, then the stack's step.
    static void frame(ItemUnit& u) {
        u.animate(FRAME_MS);
        u.update();
    }
};

}  // namespace

TEST(ItemUnit, NewStackDefaultsAndItsSet) {
    UnitFixture f;
    auto u = ItemUnit::create("bat", f.art, f.log);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->unitData(), f.art.find("qz_bat"));
    EXPECT_TRUE(u->unitData()->loaded());
    EXPECT_EQ(u->nick, "bat");
    EXPECT_EQ(u->act(), Anim::None);
    EXPECT_FALSE(u->ally || u->shoot || u->blind || u->plague || u->went || u->actAttack || u->dead);
    EXPECT_EQ(u->countSummoning, 3);
    EXPECT_EQ(u->throwFrames + u->idTurn + u->magicRound + u->countCounterAttack + u->maxCounterAttack, 0);
    EXPECT_EQ(u->crAttack + u->crDefense, 0);
    EXPECT_TRUE(u->arPath.empty());
    EXPECT_EQ(u->icoCount, BADGE_PLAIN);
    EXPECT_EQ(u->countText(), "0");
    EXPECT_EQ(u->sprite.tint, TINT_NONE);
    // Frames are 120 high: -(120 / 2) + 5 puts the lower edge 5 below the stack's origin.
    EXPECT_EQ(u->sprite.y, -55);
    EXPECT_EQ(u->sprite.x, 0);
    // The set is loaded once, not per stack.
    ItemUnit::create("bat", f.art, f.log);
    EXPECT_EQ(f.loads, 1);
}

TEST(ItemUnit, OnlyKnownNicksMakeStacks) {
    UnitFixture f;
    EXPECT_EQ(ItemUnit::create("dragon", f.art, f.log), nullptr);
    EXPECT_TRUE(f.log.contains("ItemUnit: no animation set for nick dragon"));
    for (const char* nick : {"bat", "overlord", "bull", "cat", "elephant", "gorrila", "lion", "onhanger",
                             "parrot", "pumpkin", "snake", "treant", "turtle", "venom"})
        EXPECT_NE(findUnitArt(nick), nullptr) << nick;
    EXPECT_EQ(findUnitArt("onhanger")->setId, "qz_minion");
    EXPECT_EQ(findUnitArt("overlord")->setId, "qz_boss");
}

TEST(ItemUnit, FacingForEachDirectionAndRowParity) {
    struct Case {
        const char* name;
        int yPos;
        bool startRight;
        int dx;
        std::optional<int> dy;
        bool wantRight;
    };
    const Case cases[] = {
        {"step right", 5, false, 1, std::nullopt, true},
        {"two columns right", 5, false, 2, 0, true},
        {"step left", 5, true, -1, std::nullopt, false},
        {"straight up from odd row 3", 3, false, 0, -1, true},   // the cell above lies half a column right
        {"straight up from even row 4", 4, true, 0, -1, false},  // ... and from an even row half left
        {"straight down from odd row", 7, false, 0, 1, true},
        {"straight down from even row", 8, true, 0, 1, false},
        {"no step keeps facing right", 4, true, 0, 0, true},
        {"no dy keeps facing left", 3, false, 0, std::nullopt, false},
    };
    UnitFixture f;
    for (const Case& c : cases) {
        auto u = f.make("bull");
        u->yPos = c.yPos;
        u->setDir(c.startRight ? 1 : -1);
        u->setDir(c.dx, c.dy);
        EXPECT_EQ(u->facingRight(), c.wantRight) << c.name;
        EXPECT_EQ(u->sprite.xScale, c.wantRight ? -1 : 1) << c.name;
    }
}

TEST(ItemUnit, OffsetsByNickAndFacing) {
    UnitFixture f;
    auto elephant = f.make("elephant", "teleport");
    elephant->setDir(1);
    elephant->setAct(Anim::Tp);
    EXPECT_EQ(elephant->sprite.x, 4);  // -4 mirrored
    EXPECT_EQ(elephant->sprite.y, -30);
    elephant->setDir(-1);  // a later turn does not move the sprite again
    EXPECT_EQ(elephant->sprite.x, 4);
    elephant->setAct(Anim::Run);  // no "RUN" offset: the sprite stays where it was
    EXPECT_EQ(elephant->sprite.x, 4);
    EXPECT_EQ(elephant->sprite.y, -30);

    auto bat = f.make("bat", "fly");
    bat->setDir(-1);
    bat->setAct(Anim::Attack);
    EXPECT_EQ(bat->sprite.x, -45);
    EXPECT_EQ(bat->sprite.y, -45);

    auto lion = f.make("lion");
    for (const char* anim : {"RUN", "ATTACK", "DAMAGE", "DIE"}) {
        lion->setDir(1);
        lion->setAct(anim);
        EXPECT_EQ(lion->sprite.x, 0) << anim;
        EXPECT_EQ(lion->sprite.y, -55) << anim;  // its start position
    }
}

TEST(ItemUnit, AskingForTheSameAnimationNeverRestartsIt) {
    UnitFixture f;
    auto bat = f.make("bat", "fly");
    bat->setAct(Anim::Attack);
    for (int i = 0; i < 5; ++i) UnitFixture::frame(*bat);
    const int shown = bat->sprite.anim.frame();
    bat->setAct(Anim::Attack);
    EXPECT_EQ(bat->sprite.anim.frame(), shown);
    // ATTACK is 30 frames of 30 ms: 900 ms, ended within 57 frames of 16 ms (912 ms).
    for (int i = 0; i < 100; ++i) UnitFixture::frame(*bat);
    EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"callApplyAbility bat"}));
    EXPECT_EQ(bat->act(), Anim::Stay);
}

TEST(ItemUnit, ThrownWeaponFliesOnceAtTheRightUpdate) {
    struct Case {
        const char* nick;
        const char* type;
        int throwFrames;
        int fireAt;
    };
    // The count drops by one per update and fires when it reaches 1: 20 -> 1 takes 19 updates.
    const Case cases[] = {
        {"bull", "archer", 20, 19},     {"venom", "archer", 20, 19}, {"cat", "priest", 13, 12},
        {"onhanger", "archer", 13, 12}, {"bull", "archer", 0, 0},  // nothing set, nothing thrown
        {"lion", "warrior", 20, 0},                                // only archers and priests throw
    };
    for (const Case& c : cases) {
        UnitFixture f;
        auto u = f.make(c.nick, c.type);
        u->setAct(Anim::Attack);
        u->throwFrames = c.throwFrames;
        int firedAt = 0, fired = 0;
        for (int i = 1; i <= 40; ++i) {
            UnitFixture::frame(*u);
            const auto n = std::count(f.scene.calls.begin(), f.scene.calls.end(), "createWeaponArcher");
            if (n > fired && firedAt == 0) firedAt = i;
            fired = static_cast<int>(n);
        }
        EXPECT_EQ(firedAt, c.fireAt) << c.nick << " " << c.throwFrames;
        EXPECT_EQ(fired, c.fireAt ? 1 : 0) << c.nick;
        EXPECT_EQ(u->throwFrames, 0);
    }
}

TEST(ItemUnit, EndOfAOnceOnlyAnimation) {
    struct Case {
        const char* nick;
        const char* anim;
        std::vector<std::string> calls;
        const char* actAfter;
    };
    const Case cases[] = {
        {"bat", "ATTACK", {"callApplyAbility bat"}, "STAY"},
        {"pumpkin", "ATTACK", {"castWaveOfDeath pumpkin"}, "STAY"},
        {"cat", "HEAL", {"callApplyAbility cat"}, "STAY"},
        {"bull", "DAMAGE", {}, "STAY"},
        {"onhanger", "BORN", {}, "STAY"},
        {"elephant", "TP", {}, "TP"},  // the frame loop moves a teleporter on
        {"overlord", "SUMMONING", {}, "SUMMONING"},
    };
    for (const Case& c : cases) {
        UnitFixture f;
        auto u = f.make(c.nick);
        u->setAct(c.anim);
        for (int i = 0; i < 120; ++i) UnitFixture::frame(*u);  // 1920 ms: every animation has ended
        EXPECT_EQ(f.scene.calls, c.calls) << c.nick << " " << c.anim;
        EXPECT_STREQ(animName(u->act()), c.actAfter) << c.nick << " " << c.anim;
    }
}

TEST(ItemUnit, EndOfDieRemovesTheStackOnThatFrame) {
    UnitFixture f;
    f.scene.held = f.make("snake");
    std::weak_ptr<ItemUnit> watch = f.scene.held;
    f.scene.held->setAct(Anim::Die);
    // DIE is 6 frames of 30 ms: 180 ms. 11 frames of 16 ms (176 ms) still play, the 12th ends it.
    for (int i = 0; i < 11; ++i) UnitFixture::frame(*f.scene.held);
    EXPECT_TRUE(f.scene.calls.empty());
    ItemUnit* snake = f.scene.held.get();
    UnitFixture::frame(*snake);  // the scene drops its last hold inside the call-back
    EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"removeUnit snake"}));
    EXPECT_TRUE(watch.expired());
}

TEST(ItemUnit, WithoutParentNothingIsCalledBack) {
    for (const char* anim : {"ATTACK", "HEAL", "DIE", "DAMAGE"}) {
        UnitFixture f;
        auto u = f.make("cat", "priest");
        u->setParent(nullptr);
        u->setAct(anim);
        u->throwFrames = 13;
        for (int i = 0; i < 120; ++i) UnitFixture::frame(*u);
        EXPECT_TRUE(f.scene.calls.empty()) << anim;
        EXPECT_STREQ(animName(u->act()), anim);
        EXPECT_EQ(u->throwFrames, 13) << anim;  // the countdown is part of the step that never runs
    }
}

// The scene pauses every sprite behind an open pause window, yet an online battle's loop goes on:
// a paused sprite reads as ended.
TEST(ItemUnit, PausedSpritesResolveAtOnce) {
    UnitFixture f;
    auto striker = f.make("bat");
    auto hit = f.make("bull");
    striker->setAct(Anim::Attack);
    hit->setAct(Anim::Damage);
    UnitFixture::frame(*striker);
    UnitFixture::frame(*hit);
    striker->pauseSprite();
    hit->pauseSprite();
    striker->update();
    hit->update();
    EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"callApplyAbility bat"}));
    EXPECT_EQ(striker->act(), Anim::Stay);
    EXPECT_EQ(hit->act(), Anim::Stay);
}

TEST(ItemUnit, AnimationTheSheetLacksShowsAStandingCreature) {
    UnitFixture f;
    auto bull = f.make("bull");  // its sheet has no "HEAL"
    bull->setAct(Anim::Heal);
    EXPECT_EQ(bull->sprite.anim.sequence(), "STAY");
    EXPECT_FALSE(bull->sprite.anim.isPlaying());
    bull->update();
    EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"callApplyAbility bull"}));
}

// The battle pauses and resumes every sprite around its pause window; the standing picture of a
// missing animation must not come back playing, or the heal would wait for ever.
TEST(ItemUnit, ResumeAfterPauseKeepsAMissingAnimationEnded) {
    UnitFixture f;
    auto bull = f.make("bull");  // its sheet has no "HEAL"
    bull->setAct(Anim::Heal);
    bull->pauseSprite();
    bull->playSprite();
    EXPECT_FALSE(bull->sprite.anim.isPlaying());
    bull->update();
    EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"callApplyAbility bull"}));
    // Its own animations still resume where they stood.
    bull->setAct(Anim::Attack);
    UnitFixture::frame(*bull);
    bull->pauseSprite();
    bull->playSprite();
    EXPECT_TRUE(bull->sprite.anim.isPlaying());
}

TEST(ItemUnit, StackWithoutSpriteLogsAndStillResolves) {
    UnitFixture f;
    f.writeRaw("qz_turtle", "not json");
    auto turtle = ItemUnit::create("turtle", f.art, f.log);
    ASSERT_NE(turtle, nullptr);
    EXPECT_FALSE(turtle->hasSprite());
    turtle->setParent(&f.scene);
    turtle->setAct(Anim::Attack);
    EXPECT_TRUE(f.log.contains("ItemUnit refreshSet: sprite = nil, newAnima = ATTACK"));
    turtle->update();
    EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"callApplyAbility turtle"}));
}

TEST(ItemUnit, SetCount) {
    UnitFixture f;
    auto u = f.make("lion");
    u->setCount(12);
    EXPECT_EQ(u->count, 12);
    EXPECT_EQ(u->countText(), "12");
    u->setCount(std::string("007"));
    EXPECT_EQ(u->count, 7);
    EXPECT_EQ(u->countText(), "007");  // shown as given
    for (const char* bad : {"", "x", "3x", "1e9999"}) {
        u->setCount(std::string(bad));
        EXPECT_EQ(u->count, 7) << bad;
        EXPECT_EQ(u->countText(), "007") << bad;
    }
    EXPECT_TRUE(f.log.contains("ItemUnit setCount: not a count: 3x"));
}

}  // namespace ch
