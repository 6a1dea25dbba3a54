#pragma once
#include <string>
#include <vector>

namespace ch {

// The online match as the lobby agreed it, read by the battle and its windows.
struct MultiplayerObj {
    std::string nick;    // own nick, written when a battle starts
    std::string userId;  // own user id, written when a battle starts
    std::string bg;      // arena background "1".."6"; empty when the server sent none usable
    std::string side;    // "l" or "r"
    bool ai = false;     // a game against the computer
    bool init = false;   // a connection has been made once in this run
    std::string rating;  // as the server sent it
    // Battle messages that reached the lobby while it faded into the battle, for the battle.
    std::vector<std::string> held;
    // Test-only: the computer opponent makes this device's choices in a duel.
    bool autoplay = false;
};

// Lobby settings that are configuration, not code.
struct LobbySettings {
    // The desktop-store account that gets the fifth preset; empty: nobody.
    std::string storeAccount;
};

}  // namespace ch
