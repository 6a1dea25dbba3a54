#pragma once

namespace ch {

class Main;

// The shell calls the menus make for the switches and the game-services sign-in, in one place.
bool menuMusicOn(Main& m);
bool menuSoundOn(Main& m);
void menuSwitchMusic(Main& m);
void menuSwitchSound(Main& m);
// Signed in to the phone game services (google_ok).
bool menuSignedIn(Main& m);
void menuSignIn(Main& m);

}  // namespace ch
