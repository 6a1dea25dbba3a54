#pragma once
#include <string>
#include <vector>

namespace ch {

// A warrior with three stacks and the tutorials seen, so nothing stops the way to the field.
inline const char* const kBattleProfile =
    "write-doc user01 "
    "{\"tutor_1\":true,\"tutor_3\":true,\"tutor_6\":true,\"tutor_8\":true,\"1\":{\"money\":2000,"
    "\"leadership\":150,\"level\":4,\"mana\":20,\"manaMax\":30,\"magic\":[\"bolt\"],\"army\":{\"1\":{\"id\":"
    "\"r1_1\","
    "\"nick\":\"lion\",\"count\":12},\"2\":{\"id\":\"r1_2\",\"nick\":\"bull\",\"count\":8},\"3\":{\"id\":"
    "\"r1_3\","
    "\"nick\":\"parrot\",\"count\":6}},\"1\":{\"win\":true,\"diff\":1},\"2\":{\"win\":true,\"diff\":1}}}";

// A driver route from the boot through the map, the briefing and the shop onto the battle field.
inline std::vector<std::string> routeToBattle() {
    return {kBattleProfile,
            "frames 8",
            "wait 900",
            "scene ScreenMap",
            "wait 900",
            "tap marker3",
            "wait 800",
            "tap battle",
            "wait 900",
            "expect-scene ScreenShop",
            "tap battle",
            "wait 1200",
            "expect-scene ScreenGame"};
}

}  // namespace ch
