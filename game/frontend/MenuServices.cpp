#include "game/frontend/MenuServices.h"

#include "game/shell/Main.h"

namespace ch {

// Until the sound and achievement registries are wired into Main these only log what was asked.
bool menuMusicOn(Main&) { return true; }
bool menuSoundOn(Main&) { return true; }
void menuSwitchMusic(Main& m) { m.log.line("menu: music switch (no sound registry yet)"); }
void menuSwitchSound(Main& m) { m.log.line("menu: sound switch (no sound registry yet)"); }
bool menuSignedIn(Main&) { return false; }
void menuSignIn(Main& m) { m.log.line("menu: game services sign-in (no achievement registry yet)"); }

}  // namespace ch
