/*
 * Gives a test real frame tables on disk: the constructor makes a temporary folder, the write
 * methods put JSON under image/units in it, and art is built on a files object that points there.
 * writeUnit makes frame names with run, writeTable lays them out in a strip, and writeRaw saves
 * the text. The destructor deletes the folder.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "game/rules/ItemAnima.h"

namespace ch {

// A resource folder of its own with hand-made frame tables, and a loader that counts its calls.
struct ArtFixture {
    // Members initialise in this order, so dir exists before files takes its path, and log and
    // files before art.
    std::filesystem::path dir;
    Log log;
    Files files;
    int loads = 0;
    ItemAnima art;

    ArtFixture()
        : dir(makeDir()),
          files("", dir.string()),
          art(files, log, [this](const std::string&, const FrameTable&) {
              // The loader captures this, so a copied fixture's art would still count here.
              ++loads;
              return std::make_shared<ImageSheet>();  // each load a new picture
          }) {
        log.setEcho(false);
    }
    ~ArtFixture() {
        // With an error code, remove_all reports failure without throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static std::filesystem::path makeDir() {
        // This is null outside a running test, so build the fixture inside one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto d = std::filesystem::path(::testing::TempDir()) /
                 ("crownhex_art_" + std::to_string(::getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d / "image" / "units");
        return d;
    }

    void writeRaw(const std::string& id, const std::string& text) {
        std::ofstream(dir / "image" / "units" / (id + ".json")) << text;
    }
    // Frames of 100 x 120 in a row, named in the order given.
    void writeTable(const std::string& id, const std::vector<std::string>& names) {
        nlohmann::json frames = nlohmann::json::array();
        int x = 0;
        for (const std::string& n : names) {
            frames.push_back({{"name", n}, {"x", x}, {"y", 0}, {"w", 100}, {"h", 120}});
            // Three names get x 0, 100 and 200, leaving 300 as the width.
            x += 100;
        }
        writeRaw(
            id,
            nlohmann::json{{"image", id + ".png"}, {"width", x}, {"height", 120}, {"frames", frames}}.dump());
    }

    // "prefix_0001" .. "prefix_00NN".
    static void run(std::vector<std::string>& names, const std::string& prefix, int count) {
        for (int i = 1; i <= count; ++i) {
            char num[16];
            std::snprintf(num, sizeof num, "%04d", i);
            names.push_back(prefix + "_" + num);
        }
    }
    // A creature sheet with the given (animation, frames) runs, named "<nick>_<ANIM>_0001".
    void writeUnit(const std::string& id, const std::string& nick,
                   const std::vector<std::pair<std::string, int>>& anims) {
        std::vector<std::string> names;
        for (const auto& [anim, count] : anims) run(names, nick + "_" + anim, count);
        writeTable(id, names);
    }
};

}  // namespace ch
