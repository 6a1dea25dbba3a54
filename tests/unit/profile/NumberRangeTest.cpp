/*
 * Runs a table of profile texts through Profile::decodeProfile and looks up one number in each
 * result by JSON pointer, expecting either the nearest bound of its range or the untouched value.
 * The list of dropped entries must hold something exactly when that number differs from the
 * plainly parsed text, so a clamp can't pass unreported.
 */
#include <gtest/gtest.h>

#include "game/shell/Profile.h"

namespace ch {
namespace {

using nlohmann::json;

// Numbers the game turns into int are brought into its range when a profile is read, so no
// screen converts 1e308 or 2^31 (undefined behaviour) and a sum cannot overflow.
TEST(ProfileNumbers, OutOfRangeNumbersAreClampedOnLoad) {
    struct Case {
        const char* text;
        json::json_pointer where;
        json want;
    };
    // The bounds depend on the field: a level of 3e9 becomes 22 and one of 0 becomes 1, while
    // money goes to 0 or 1000000000.
    const Case cases[] = {
        {R"({"1":{"money":1e308}})", json::json_pointer("/1/money"), 1000000000},
        {R"({"1":{"money":-5}})", json::json_pointer("/1/money"), 0},
        {R"({"1":{"level":3e9}})", json::json_pointer("/1/level"), 22},
        {R"({"2":{"level":0}})", json::json_pointer("/2/level"), 1},
        {R"({"1":{"userAttack":-1e308}})", json::json_pointer("/1/userAttack"), 0},
        {R"({"3":{"leadership":1e308}})", json::json_pointer("/3/leadership"), 1000000000},
        {R"({"1":{"army":{"1":{"id":"u","count":2147483648}}}})", json::json_pointer("/1/army/1/count"),
         1000000000},
        {R"({"1":{"army":[{"id":"u","count":5,"health":-1e300}]}})", json::json_pointer("/1/army/0/health"),
         0},
        {R"({"1":{"stock":[{"name":"u","count":18446744073709551615}]}})",
         json::json_pointer("/1/stock/0/count"), 1000000000},
        {R"({"1":{"5":{"win":true,"diff":1e40}}})", json::json_pointer("/1/5/diff"), 1000000000},
        {R"({"rich":1e300})", json::json_pointer("/rich"), 1000000000},
        {R"({"dailyReward":{"day":1e308}})", json::json_pointer("/dailyReward/day"), 1000000000},
        // What is in range stays exactly as it was.
        {R"({"1":{"money":1500,"level":7,"exp":12.5}})", json::json_pointer("/1/money"), 1500},
        {R"({"1":{"money":1500,"level":7,"exp":12.5}})", json::json_pointer("/1/exp"), 12.5},
    };
    for (const Case& c : cases) {
        std::vector<std::string> dropped;
        auto decoded = Profile::decodeProfile(c.text, &dropped);
        ASSERT_TRUE(decoded) << c.text;
        // Looked up first because at() throws when the pointer leads nowhere.
        ASSERT_TRUE(decoded->contains(c.where)) << c.text;
        EXPECT_EQ(decoded->at(c.where), c.want) << c.text;
        // Parsing the text again without the profile's rules gives the number as written:
        // 2147483648 against 1000000000 is a change, 1500 against 1500 is not.
        const bool changed = decoded->at(c.where) != json::parse(c.text).at(c.where);
        EXPECT_EQ(!dropped.empty(), changed) << c.text;
        if (changed) {
            EXPECT_NE(dropped.front().find("out of range"), std::string::npos) << dropped.front();
        }
    }
}

}  // namespace
}  // namespace ch
