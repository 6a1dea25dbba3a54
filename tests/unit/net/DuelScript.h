#pragma once
// The battle messages of a fair duel's start and end, as the two games send them, for the tests
// of the server's referee.
#include <string>
#include <utility>
#include <vector>

namespace ch::nettest {

// Side "l" says it runs, lays two obstacles and sends its five stacks; side "r" the same without
// obstacles; both "p", and side "l" the order of the ten (left and right stacks by turns).
inline const std::vector<std::pair<char, std::string>>& fairStart() {
    static const std::vector<std::pair<char, std::string>> start = {
        {'l', "z"},
        {'l', "d11:5:5"},
        {'l', "d12:6:4"},
        {'l', "u1:r1_4:33:1_1"},
        {'l', "u2:r1_2:111:1_3"},
        {'l', "u3:r1_5:20:1_5"},
        {'l', "u4:r1_3:56:1_7"},
        {'l', "u5:r1_4:33:1_9"},
        {'r', "z"},
        {'r', "u1:r2_5:23:11_1"},
        {'r', "u2:r2_4:29:11_3"},
        {'r', "u3:r2_3:50:11_5"},
        {'r', "u4:r2_4:29:11_7"},
        {'r', "u5:r2_5:23:11_9"},
        {'r', "p"},
        {'l', "p"},
        {'l', "o1_1:11_1:1_3:11_3:1_5:11_5:1_7:11_7:1_9:11_9"},
    };
    return start;
}

// Lions against snakes, all of one speed, on the cells the games stand them: any turn order is a
// fair one, so a server that plays the duel by the game's data takes this start too.
inline const std::vector<std::pair<char, std::string>>& evenStart() {
    static const std::vector<std::pair<char, std::string>> start = {
        {'l', "z"},
        {'l', "d11:5:5"},
        {'l', "u1:r1_1:10:1_1"},
        {'l', "u2:r1_1:10:1_3"},
        {'l', "u3:r1_1:10:1_5"},
        {'l', "u4:r1_1:10:1_7"},
        {'l', "u5:r1_1:10:1_9"},
        {'r', "z"},
        {'r', "u1:r2_1:10:11_1"},
        {'r', "u2:r2_1:10:11_3"},
        {'r', "u3:r2_1:10:11_5"},
        {'r', "u4:r2_1:10:11_7"},
        {'r', "u5:r2_1:10:11_9"},
        {'r', "p"},
        {'l', "p"},
        {'l', "o1_1:11_1:1_3:11_3:1_5:11_5:1_7:11_7:1_9:11_9"},
    };
    return start;
}

// The deaths of every stack of the side that loses to `winner`, after the start above.
inline std::vector<std::string> fallOfAll(char winner) {
    if (winner == 'l') return {"t2:r2_5:11_1", "t4:r2_4:11_3", "t6:r2_3:11_5", "t8:r2_4:11_7", "t10:r2_5:11_9"};
    return {"t1:r1_4:1_1", "t3:r1_2:1_3", "t5:r1_5:1_5", "t7:r1_3:1_7", "t9:r1_4:1_9"};
}

}  // namespace ch::nettest
