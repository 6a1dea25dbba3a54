/*
 * Builds a profile on mission ids taken from parsed XML, so its win and star counters are checked
 * against the missions the game data lists for each type.
 */
#include "game/rules/GameData.h"
#include "game/rules/QuarnXml.h"
#include "tests/unit/profile/ProfileFixture.h"

namespace ch {

TEST_F(ProfileTest, CountersReadTheMissionsSectionsOfTheGameData) {
    auto parsed = XmlParser::parseXmlText(
        R"(<data><race type="1"/><missions type="1"><m id="0"/><m id="1"/><m id="2"/></missions>)"
        R"(<missions type="2"><m id="0"/><m id="1"/></missions><missions type="3"><m id="1"/></missions></data>)");
    ASSERT_TRUE(parsed.ok());
    GameData data(log, parsed.node);
    Profile p(*files, log, ProfileState{race, saveName, hotseat, survival, multiplayer},
              missionIdsFrom(data));
    p.login_obj()["1"] = {{"2", {{"win", true}, {"diff", 3}}}};
    EXPECT_EQ(p.login_obj_get_wins(), 2);
    // 3 x ((3 - 1) + (2 - 1) + 1).
    EXPECT_EQ(p.get_total_stars(), 12);
    // The single record, won at diff 3, gives all three stars; listed missions without a record
    // add none.
    EXPECT_EQ(p.login_obj_get_stars(p.login_obj()), 3);
}

}  // namespace ch
