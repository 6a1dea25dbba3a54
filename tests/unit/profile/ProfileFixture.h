/*
 * Gives each profile test its own folder on disk and a Profile wired to fields the test can
 * change. The Profile sees the race, save name and mode flags through ProfileState, and the
 * mission ids and unlock list through callbacks, so a test steers it by assigning fixture fields
 * even after it is built. The raw file helpers go around the Profile and first wait for background
 * writes, so they don't race with a save still under way.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "game/shell/Profile.h"

namespace ch {

// A fresh documents folder, the hub's state, a small missions table and a stand-in for the
// achievement registry (fourteen registered achievements, shorter lists padded with zeros).
class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests carry slashes in their names, as in Profile/SavingByMode, which
        // would turn the one folder into nested ones.
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() /
              ("crownhex_profile_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        files = std::make_unique<Files>(dir.string(), dir.string());
        log.setEcho(false);
        // Races 1 and 2: tutorial "0" and missions "1" to "14"; race 3: "1" to "6".
        for (const char* r : {"1", "2"})
            for (int i = 0; i <= 14; ++i) missionIds[r].push_back(std::to_string(i));
        for (int i = 1; i <= 6; ++i) missionIds["3"].push_back(std::to_string(i));
        registry.assign(14, 0);
        profile = makeProfile();
    }
    void TearDown() override {
        files->waitForWrites();
        std::filesystem::remove_all(dir);
    }

    std::unique_ptr<Profile> makeProfile() {
        MissionIdsFn ids = [this](const std::string& r) -> std::optional<std::vector<std::string>> {
            auto it = missionIds.find(r);
            if (it == missionIds.end()) return std::nullopt;
            return it->second;
        };
        // The getter hands out a copy, so changes reach the registry only through the setter,
        // where a list of ten gains four zeros.
        UnlockListLink link{[this] { return registry; },
                            [this](std::vector<int> l) {
                                if (l.size() < 14) l.resize(14, 0);
                                registry = std::move(l);
                            }};
        return std::make_unique<Profile>(
            *files, log, ProfileState{race, saveName, hotseat, survival, multiplayer}, ids, link);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    void writeRaw(const std::string& name, const std::string& text) {
        files->waitForWrites();
        ASSERT_TRUE(Files::writeFileAtomic(path(name), text));
    }
    std::optional<std::string> readRaw(const std::string& name) const {
        files->waitForWrites();
        return Files::readFile(path(name), nullptr, size_t(1) << 30);
    }
    nlohmann::json fileJson(const std::string& name) const {
        auto text = readRaw(name);
        // Without text the result is a null value; malformed text gives a discarded value instead
        // of an exception, because of the false argument.
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }

    std::filesystem::path dir;
    Log log;  // before files: a save failing at the end still has its log
    std::unique_ptr<Files> files;
    std::string race = "1";
    std::string saveName = "user01";
    bool hotseat = false, survival = false, multiplayer = false;
    std::map<std::string, std::vector<std::string>> missionIds;
    std::vector<int> registry;
    // Declared last and so destroyed first, while the files, log and fields it was built on still
    // exist.
    std::unique_ptr<Profile> profile;
};

}  // namespace ch
