#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "tests/unit/profile/ProfileFixture.h"

namespace ch {

using nlohmann::json;

namespace {

std::string deepList(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// This is valid JSON with good and bad members mixed inside heroes, lists and the top level, so it
// reaches the checks on single members and not the parser's failure path.
const char* const kWrongTypes = R"({
  "1": {"money": "lots", "level": 3, "magic": [1, "bolt", null], "skills": "attack_1",
        "army": {"1": {"id": "r1_1", "count": 4}, "2": "lion", "3": {"id": 7, "count": 1},
                 "4": {"id": "r1_2", "count": 2, "damage": {"min": 1}}},
        "stock": [{"count": 3}, 5, {"count": "x"}],
        "units": {"r1_1": true, "r1_2": "yes"}, "artifact1": 1,
        "4": {"win": "yes", "diff": 2}, "5": 3, "selectedSpell": 5},
  "2": 7, "3": {"army": [{"id": "r3_1", "count": 1}, "x", {"id": "r3_2", "count": 5}]},
  "rich": "x", "unlockAchievments": [1, "a", 2], "dailyReward": "today",
  "optionsDiff": 2, "keepMe": "yes"})";

// What can be trusted of kWrongTypes. The unlock list is the registry's once adopted: 14 long.
json wrongTypesKept() {
    // The stock list keeps positions, so its 5 and {"count": "x"} each become null. magic closes
    // up instead: [1, "bolt", null] becomes ["bolt"]. An army cell with a bad part goes as a
    // whole, and the unlock list [1, "a", 2] turns into 1, 0, 0, padded with zeros.
    return json{
        {"1",
         {{"level", 3},
          {"magic", {"bolt"}},
          {"army", {{"1", {{"id", "r1_1"}, {"count", 4}}}}},
          {"stock", json::array({{{"count", 3}}, nullptr, nullptr})},
          {"units", {{"r1_1", true}}},
          {"4", {{"diff", 2}}}}},
        {"3",
         {{"army", json::array({{{"id", "r3_1"}, {"count", 1}}, nullptr, {{"id", "r3_2"}, {"count", 5}}})}}},
        {"unlockAchievments", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"optionsDiff", 2},
        {"keepMe", "yes"}};
}

struct DamagedCase {
    const char* name;
    std::string text;
    json kept;  // login_obj after loading
};

std::vector<DamagedCase> damagedCases() {
    const std::string whole = R"({"1":{"money":500,"magic":["bolt"],"3":{"win":true,"diff":2}},"rich":20})";
    return {
        {"garbage", "this is not a profile", json::object()},
        {"binary", std::string("\0\x01\xff{\"1\":", 7), json::object()},
        {"array", "[1, 2, 3]", json::object()},
        {"number", "42", json::object()},
        {"null", "null", json::object()},
        // A byte that is no text, or a NUL, spoils the JSON but not what is around it: the
        // rest of the profile is kept (and the original still set aside).
        {"invalid_utf8", "{\"google_user_name\":\"\xff\xfe\"}", json{{"google_user_name", ""}}},
        {"stray_byte_in_a_name", R"({"1":{"money":500},"google_user_name":"Ay)" "\xff" R"(la"})",
         json{{"1", {{"money", 500}}}, {"google_user_name", "Ayla"}}},
        {"stray_byte_between_members", R"({"1":{"money":500,)" "\x80" R"("level":4},"rich":20})",
         json{{"1", {{"money", 500}, {"level", 4}}}, {"rich", 20}}},
        {"cut_letter", R"({"1":{"money":500},"google_user_name":"Ж)" "\xd0" R"("})",
         json{{"1", {{"money", 500}}}, {"google_user_name", "Ж"}}},
        {"nul_in_a_string", std::string(R"({"1":{"money":500},"google_user_name":"Ay)") + '\0' + R"(la"})",
         json{{"1", {{"money", 500}}}, {"google_user_name", "Ayla"}}},
        {"nul_between_members", std::string(R"({"1":{"money":500},)") + '\0' + R"("rich":20})",
         json{{"1", {{"money", 500}}}, {"rich", 20}}},
        {"cut_in_the_middle", whole.substr(0, whole.size() / 2), json::object()},
        {"ten_megabytes_of_digits", std::string(10u << 20, '7'), json::object()},
        {"wrong_member_types", kWrongTypes, wrongTypesKept()},
        {"nested_too_deep", R"({"1":{"money":3},"later":)" + deepList(200000) + "}",
         json{{"1", {{"money", 3}}}}},
        {"deep_but_unclosed", std::string(1u << 20, '['), json::object()},
    };
}

}  // namespace

class DamagedFile : public ProfileTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, LoadsWhatCanBeTrustedAndKeepsTheOriginal) {
    const DamagedCase& c = GetParam();
    writeRaw("user01", c.text);
    // A record is put in place first, so a load that fails but leaves the old money behind is
    // noticed.
    profile->setLoginObj({{"1", {{"money", 1}}}});
    profile->loadData();

    EXPECT_TRUE(log.contains("Loading: fail!"));
    // Compared before the accessors run, since some of them, such as the win counter, add empty
    // records.
    EXPECT_EQ(profile->login_obj(), c.kept);
    // The accessors work on whatever was kept.
    profile->login_obj_get_item_count("money");
    profile->login_obj_get_magic();
    profile->login_obj_get_army();
    Profile::armyCells(profile->login_obj_get_army());
    // 1 is the count's starting value: no case keeps a win, as the "yes" in kWrongTypes is
    // dropped.
    EXPECT_EQ(profile->login_obj_get_wins(), 1);
    profile->getSkillValue("magic");
    profile->login_obj_get_stars(profile->login_obj());
    profile->login_obj_get_units();

    // The original is left where it was and a copy is kept beside it...
    EXPECT_EQ(readRaw("user01"), c.text);
    EXPECT_EQ(readRaw("user01.corrupt"), c.text);
    // ...which the next save doesn't touch.
    profile->saveData();
    EXPECT_TRUE(fileJson("user01").is_object());
    EXPECT_EQ(readRaw("user01.corrupt"), c.text);

    // The same damaged file again is not copied twice.
    writeRaw("user01", c.text);
    profile->loadData();
    EXPECT_FALSE(Files::exists(path("user01.corrupt2")));
}

INSTANTIATE_TEST_SUITE_P(Profile, DamagedFile, ::testing::ValuesIn(damagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, WrongMemberTypesAreNamedInTheLog) {
    writeRaw("user01", kWrongTypes);
    profile->loadData();
    EXPECT_TRUE(log.contains("Loading(user01): left out 1.money: wrong type"));
    EXPECT_TRUE(log.contains("Loading(user01): left out 2: wrong type"));
    EXPECT_TRUE(log.contains("Loading(user01): the damaged file is kept as "));
}

TEST_F(ProfileTest, AnotherDamagedFileGetsItsOwnCopy) {
    writeRaw("user01", "first");
    profile->loadData();
    writeRaw("user01", "second");
    profile->loadData();
    EXPECT_EQ(readRaw("user01.corrupt"), "first");
    EXPECT_EQ(readRaw("user01.corrupt2"), "second");
}

TEST_F(ProfileTest, EveryDamagedCopyIsKept) {
    // Past the ninth as well: none is written over by a later one.
    for (int k = 1; k <= 12; ++k) {
        writeRaw("user01", "damaged " + std::to_string(k));
        profile->loadData();
    }
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(readRaw("user01.corrupt" + (k > 1 ? std::to_string(k) : "")), "damaged " + std::to_string(k));
}

TEST_F(ProfileTest, AProfileThatIsNoRegularFileIsRefusedAtOnce) {
    // A FIFO would hold the start until something wrote into it.
    ASSERT_EQ(::mkfifo(path("user01").c_str(), 0600), 0);
    auto loading = std::async(std::launch::async, [this] { profile->loadData(); });
    if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the stuck read go before failing.
        int fd = ::open(path("user01").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        loading.wait();
        FAIL() << "reading a FIFO profile hung";
    }
    EXPECT_TRUE(log.contains("Loading: fail!"));
    EXPECT_TRUE(log.contains("not a regular file"));
    EXPECT_EQ(profile->login_obj(), json::object());
    // It is moved aside, so the next save writes a profile in its place.
    profile->setLoginObj({{"1", {{"money", 6}}}});
    profile->saveData();
    EXPECT_EQ(fileJson("user01"), profile->login_obj());
    EXPECT_TRUE(Files::exists(path("user01.corrupt")));
}

TEST_F(ProfileTest, DamagedSlotIsKeptWhenChosen) {
    writeRaw("user02", "{\"1\":");
    profile->loadSlot("user02");
    EXPECT_EQ(profile->login_obj(), json::object());
    EXPECT_EQ(readRaw("user02.corrupt"), "{\"1\":");
}

TEST_F(ProfileTest, DamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    writeRaw("user01", "garbage");
    // Every place for a copy is taken by a folder: no copy, no move.
    for (int k = 1; k <= Profile::kMaxDamagedCopies; ++k)
        std::filesystem::create_directory(path("user01.corrupt" + (k > 1 ? std::to_string(k) : "")));
    profile->loadData();
    EXPECT_TRUE(log.contains("it will not be written over"));
    profile->setLoginObj({{"1", {{"money", 6}}}});
    profile->saveData();
    EXPECT_TRUE(log.contains("Saving: fail!"));
    EXPECT_EQ(readRaw("user01"), "garbage");
}

TEST_F(ProfileTest, UnreadableProfileIsMovedAside) {
    // A folder where the profile should be can't be read or copied, but it can be moved.
    std::filesystem::create_directories(path("user01") + "/inside");
    profile->loadData();
    EXPECT_TRUE(log.contains("Loading: fail!"));
    EXPECT_EQ(profile->login_obj(), json::object());
    EXPECT_TRUE(std::filesystem::is_directory(path("user01.corrupt") + "/inside"));
    // The move freed the name, so unlike in the test above saving works again.
    profile->saveData();
    EXPECT_TRUE(fileJson("user01").is_object());
}

}  // namespace ch

namespace ch {

TEST_F(ProfileTest, TooDeepMemberOfAHeroOrArmyTakesNothingElseWithIt) {
    // 100 levels are already too deep here. odd is dropped from the hero, while the army entry
    // holding x becomes null as a whole, id and count included, which keeps r1_2 in second
    // position.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    writeRaw("user01", R"({"1":{"money":3,"odd":)" + deep + R"(,"army":[{"id":"r1_1","count":2,"x":)" + deep +
                           R"(},{"id":"r1_2","count":4}]}})");
    profile->loadData();
    EXPECT_EQ(profile->login_obj(),
              (nlohmann::json{{"1", {{"money", 3}, {"army", {nullptr, {{"id", "r1_2"}, {"count", 4}}}}}}}));
}

}  // namespace ch
