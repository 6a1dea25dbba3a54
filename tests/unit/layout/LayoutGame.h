#pragma once
// What the layout tests share: the profile they show and the ways they reach a screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch::test {

inline  // A warrior well into the campaign: most of what the screens can show is there.
    nlohmann::json
    veteranProfile() {
    // A braced list becomes a JSON object when each entry is a pair starting with a string, and an
    // array otherwise. So units and army are objects, while magic, skills and stock are arrays.
    nlohmann::json hero = {{"money", 12345},
                           {"level", 7},
                           {"exp", 3200},
                           {"userAttack", 4},
                           {"userDefense", 3},
                           {"userMagic", 2},
                           {"mana", 20},
                           {"manaMax", 30},
                           {"leadership", 400},
                           {"magic", {"bolt", "healing"}},
                           {"skills", {"attack_1", "armor_1", "attack_2", "magic_1", "leadership_1"}},
                           {"artifact1", true},
                           {"units",
                            {{"r1_1", true},
                             {"r1_2", true},
                             {"r1_3", true},
                             {"r1_4", true},
                             {"r1_5", true},
                             {"r1_6", true},
                             {"r2_1", true},
                             {"r2_2", true},
                             {"r2_3", true},
                             {"r2_4", true},
                             {"r2_5", true},
                             {"r2_6", true}}},
                           {"artifact2", true},
                           {"stock", {{{"count", 0}}, {{"count", 0}}, {{"count", 0}}}},
                           {"army",
                            {{"1", {{"id", "r1_1"}, {"nick", "lion"}, {"count", 26}}},
                             {"3", {{"id", "r1_2"}, {"nick", "bull"}, {"count", 115}}}}}};
    // Difficulties run 2, 3, 1, 2, 3, 1 for missions 1 to 6, so each of the three values appears
    // twice. These keys sit inside the hero, apart from the outer "1" that holds the hero itself.
    for (int i = 1; i <= 6; ++i) hero[std::to_string(i)] = {{"win", true}, {"diff", 1 + i % 3}};
    nlohmann::json p = {{"1", hero},       {"tutor_1", true}, {"tutor_2", true},     {"tutor_3", true},
                        {"tutor_6", true}, {"tutor_8", true}, {"facebookGold", true}};
    p["unlockAchievments"] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    return p;
}

inline void tapNamed(TestGame& t, const std::string& name) {
    auto o = t.engine->stage->find(name, true);
    ASSERT_TRUE(o) << "no visible " << name;
    t.tap(*o);
}
inline void key(TestGame& t, const std::string& k) {
    t.engine->queueKey(k, KeyEvent::Phase::Down);
    t.frames(1);
    t.engine->queueKey(k, KeyEvent::Phase::Up);
    t.frames(1);
}
inline void show(TestGame& t, const std::string& scene, int settleMs = 800) {
    // The disk answers a screen's save at once, as an idle machine's does: what waits for it (the
    // map's "Game saved" ribbon) is where it settles after settleMs, not passing over the counters.
    t.game->show_fade_gfx([&t, scene] {
        t.game->director.changeScene(scene);
        t.engine->files.waitForWrites();
    });
    t.waitMs(settleMs);
}

// Every build at the three screen sizes the layout checks look at.
struct Screen {
    std::string build;
    int w, h;
};
inline auto allScreens() {
    return ::testing::Values(Screen{"android", 1280, 720}, Screen{"android", 1024, 768},
                             Screen{"android", 800, 480}, Screen{"windows", 1280, 720},
                             Screen{"windows", 1024, 768}, Screen{"windows", 800, 480},
                             Screen{"ouya", 1280, 720}, Screen{"ouya", 1024, 768}, Screen{"ouya", 800, 480});
}
// GoogleTest needs unique names made of letters, digits and underscores, such as android_1280x720.
inline std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
    return info.param.build + "_" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

}  // namespace ch::test
