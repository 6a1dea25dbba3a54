#include "tests/unit/profile/ProfileFixture.h"

namespace ch {

using nlohmann::json;

namespace {

// A profile as a played game leaves it: an army keyed by cell with a gap, an army that is a
// plain list, mission records by id, the unlock list, a calendar record and a member this build
// doesn't know.
json playedProfile() {
    return json{
        {"1",
         {{"money", 1250},
          {"level", 7},
          {"exp", 1834.5},
          {"magic", {"bolt", "heal"}},
          {"skills", {"attack_1", "magic_1"}},
          {"army",
           {{"1", {{"id", "r1_1"}, {"nick", "lion"}, {"count", 12}, {"cellId", 1}, {"damage", {"2", "4"}}}},
            {"3", {{"id", "r1_4"}, {"nick", "elephant"}, {"count", 3}, {"cellId", 3}}}}},
          {"stock", json::array({{{"count", 30}}, {{"count", 8}}})},
          {"units", {{"r1_1", true}, {"r2_3", false}}},
          {"artifact1", true},
          {"selectedSpell", "heal"},
          {"0", {{"win", true}, {"diff", 1}}},
          {"1", {{"win", true}, {"diff", 3}}},
          {"2", json::object()}}},
        {"2",
         {{"money", 40},
          {"army", json::array({{{"id", "r2_2"}, {"count", 5}}, {{"id", "r2_5"}, {"count", 1}}})}}},
        {"overlord", true},
        {"optionsDiff", 2},
        {"dailyReward", {{"day", 14}, {"hour", 9}, {"min", 30}}},
        {"rich", 10400},
        {"tutor_1", true},
        {"unlockAchievments", {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"google_user_name", "Aria"},
        {"fromNewerBuild", {{"nested", {{"list", {1, 2, {{"deep", nullptr}}}}}}}}};
}

}  // namespace

TEST_F(ProfileTest, SavedProfileReadsBackIdentically) {
    registry = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    profile->setLoginObj(playedProfile());
    profile->saveData();
    EXPECT_FALSE(log.contains("fail"));

    auto other = makeProfile();
    registry.assign(14, 0);
    other->loadData();
    EXPECT_EQ(other->login_obj(), playedProfile());
    EXPECT_FALSE(log.contains("Loading"));
    EXPECT_EQ(registry, (std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    // Every stack comes back under its own cell, and the list stays a list.
    auto cells = Profile::armyCells(other->login_obj_get_army());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.at(3)["nick"], "elephant");
    race = "2";
    EXPECT_TRUE(other->login_obj_get_army().is_array());
    EXPECT_EQ(Profile::armyCells(other->login_obj_get_army()).at(2)["id"], "r2_5");
}

TEST_F(ProfileTest, SaveDataStoresTheLiveUnlockList) {
    profile->setLoginObj({{"1", {{"money", 1}}}});
    registry[4] = 1;
    profile->saveData();
    EXPECT_EQ(fileJson("user01")["unlockAchievments"][4], 1);
    EXPECT_EQ(fileJson("user01")["unlockAchievments"].size(), 14u);
}

TEST_F(ProfileTest, SaveFileOfTheProfileAlsoStoresTheLiveUnlockList) {
    // A new game in a slot has no list of its own; the campaign's saves must still keep what
    // the player unlocked.
    profile->setLoginObj({{"1", {{"money", 1}}}});
    registry[0] = 1;
    ASSERT_TRUE(profile->saveFile("user02"));
    EXPECT_EQ(fileJson("user02")["unlockAchievments"][0], 1);
    // Any other record is written as given.
    ASSERT_TRUE(profile->saveFile("user03", json{{"2", {{"money", 3}}}}));
    EXPECT_EQ(fileJson("user03"), (json{{"2", {{"money", 3}}}}));
}

TEST_F(ProfileTest, ShortUnlockListIsPaddedAndSharedWithTheProfile) {
    writeRaw("user01", R"({"1":{"money":5},"unlockAchievments":[1,0,1,0,0,0,0,0,0,1]})");
    profile->loadData();
    ASSERT_EQ(registry.size(), 14u);
    EXPECT_EQ(registry[9], 1);
    EXPECT_EQ(registry[13], 0);
    EXPECT_EQ(profile->login_obj()["unlockAchievments"], json(registry));
}

struct ModeCase {
    const char* name;
    bool hotseat, survival, multiplayer;
    bool saveDataWrites, saveFileWrites;
};

class SavingByMode : public ProfileTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SavingByMode, WritesOnlyWhereAllowed) {
    const ModeCase& c = GetParam();
    hotseat = c.hotseat;
    survival = c.survival;
    multiplayer = c.multiplayer;
    profile->setLoginObj({{"1", {{"money", 9}}}});
    profile->saveData();
    EXPECT_EQ(files->docExists("user01"), c.saveDataWrites);
    profile->saveFile("user02");
    EXPECT_EQ(files->docExists("user02"), c.saveFileWrites);
}

INSTANTIATE_TEST_SUITE_P(Profile, SavingByMode,
                         ::testing::Values(ModeCase{"campaign", false, false, false, true, true},
                                           ModeCase{"hotseat", true, false, false, false, true},
                                           ModeCase{"survival", false, true, false, false, true},
                                           ModeCase{"online", false, false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, OnlineModeLoadsNothing) {
    writeRaw("user01", R"({"1":{"money":5}})");
    profile->setLoginObj({{"2", {{"money", 1}}}});
    multiplayer = true;
    profile->loadData();
    EXPECT_EQ(profile->login_obj(), (json{{"2", {{"money", 1}}}}));
}

TEST_F(ProfileTest, MissingFileGivesAnEmptyProfileAndEmptyFileChangesNothing) {
    profile->setLoginObj({{"1", {{"money", 1}}}});
    writeRaw("user01", "");
    profile->loadData();
    EXPECT_EQ(profile->login_obj(), (json{{"1", {{"money", 1}}}}));
    EXPECT_FALSE(log.contains("Loading: fail!"));

    saveName = "user02";
    profile->loadData();
    EXPECT_EQ(profile->login_obj(), json::object());
    EXPECT_TRUE(log.contains("Loading: fail!"));
}

TEST_F(ProfileTest, LoadFileGivesTextOrNothing) {
    EXPECT_EQ(profile->loadFile("user01"), std::nullopt);
    writeRaw("user01", "");
    EXPECT_EQ(profile->loadFile("user01"), std::nullopt);
    writeRaw("user01", R"({"1":{}})");
    EXPECT_EQ(profile->loadFile("user01"), R"({"1":{}})");
}

TEST_F(ProfileTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    writeRaw("user01", R"({"1":{"money":5}})");
    // The temporary file can't be created where a folder of its name stands.
    std::filesystem::create_directory(path("user01.tmp"));
    profile->setLoginObj({{"1", {{"money", 6}}}});
    // The saves are written in the background: their failure is logged once they are done.
    profile->saveData();
    files->waitForWrites();
    EXPECT_TRUE(log.contains("Saving: fail!"));
    EXPECT_TRUE(profile->saveFile("user01"));  // on its way
    files->waitForWrites();
    EXPECT_TRUE(log.contains("Saving(user01): fail!"));
    EXPECT_EQ(readRaw("user01"), R"({"1":{"money":5}})");
}

TEST_F(ProfileTest, SlotChoiceAdoptsItsProfileOrStartsEmpty) {
    writeRaw("user02", R"({"1":{"money":70},"unlockAchievments":[0,1]})");
    profile->setLoginObj({{"1", {{"money", 1}}}});
    profile->loadSlot("user02");
    EXPECT_EQ(profile->login_obj_get_item_count("money"), 70);
    EXPECT_EQ(registry[1], 1);
    // An empty slot never carries the last slot's progress.
    profile->loadSlot("user03");
    EXPECT_EQ(profile->login_obj(), json::object());
    EXPECT_EQ(registry[1], 1);  // the registry's list stays as it was
}

TEST_F(ProfileTest, InvalidTextFromAServiceDoesNotStopTheSave) {
    profile->setLoginObj({{"google_user_name", std::string("Ari\xff")}});
    profile->saveData();
    EXPECT_FALSE(log.contains("fail"));
    EXPECT_TRUE(fileJson("user01").is_object());
}

}  // namespace ch
