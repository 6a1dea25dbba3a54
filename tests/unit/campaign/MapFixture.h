/*
 * Adds the campaign map to the booted headless game, with shortcuts for tapping markers and
 * reading the profile. A test normally starts with open(), which boots, registers the map, sets
 * profile and race and then shows the scene; the marker helper needs that map on screen.
 * wonMissions builds hero records to put into such a profile.
 */
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/campaign/ScreenMap.h"
#include "tests/unit/campaign/CampaignFixture.h"

namespace ch::test {

// A booted game that opens the campaign map for a given profile, with a clock of its own.
struct MapGame : CampaignGame {
    explicit MapGame(const std::string& build = "android", int w = 1280, int h = 720, bool debug = false)
        : CampaignGame(build, w, h) {
        if (debug) game->options_debug = true;
    }
    // The map's clock reads this member at each call, so a test can move time by assigning to it,
    // even after the map is open.
    LocalTime now{2026, 12, 27, 13, 30, 0};

    void bootMap() {
        boot();
        game->director.registerScene("ScreenMap", [this](Main& m, const SceneParams&) {
            MapConfig cfg;
            cfg.now = [this] { return now; };
            return ScreenMap::create(m, cfg);
        });
    }
    // Returns null when the scene that came up is not the map, which is why tests wrap the call in
    // ASSERT_TRUE.
    ScreenMap* open(const nlohmann::json& profile, const std::string& race = "1") {
        bootMap();
        game->setLoginObj(profile);
        game->setRace(race);
        return show<ScreenMap>("ScreenMap");
    }
    ScreenMap* map() const { return scene<ScreenMap>(); }
    // A race without a record gets a null entry through json's operator[].
    nlohmann::json& hero(const std::string& race = "1") { return game->profile->login_obj()[race]; }
    double count(const std::string& key) const { return game->profile->login_obj_get_item_count(key); }
    void tapMarker(const std::string& id) {
        auto mk = map()->marker(id);
        // This assertion leaves only the helper: the calling test is marked as failed but goes on.
        ASSERT_TRUE(mk) << id;
        tap(*mk->body);
    }
    int saves() const {
        const std::string line = "Saving(" + game->options_save_fname + "): ok!";
        int n = 0;
        // Either form of the message counts, and a line adds at most one.
        for (auto& l : engine->log.lines()) n += l.find(line) != std::string::npos || l == "Saving: ok!";
        return n;
    }
};

// Missions 1..n of a race won at the given difficulty.
inline nlohmann::json wonMissions(int n, int diff = 1) {
    // Starting from an object rather than null makes n = 0 a valid, empty hero record.
    nlohmann::json h = nlohmann::json::object();
    for (int i = 1; i <= n; ++i) h[std::to_string(i)] = {{"win", true}, {"diff", diff}};
    return h;
}

}  // namespace ch::test
