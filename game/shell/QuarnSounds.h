#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/Engine.h"

namespace ch {

// The game's sounds and its one music channel, with the player's two switches (sounds on,
// music on) kept in the documents file "settings".
class QuarnSounds {
  public:
    // Reads the settings file. build: optionsBuild ("nook" starts with music off on a first run).
    QuarnSounds(Engine& engine, const std::string& build);
    ~QuarnSounds();
    QuarnSounds(const QuarnSounds&) = delete;
    QuarnSounds& operator=(const QuarnSounds&) = delete;

    static constexpr const char* kSettingsFile = "settings";
    // Two starts of one sound closer than this are one start.
    static constexpr int64_t kRepeatMs = 10;

    // "sounds/" + name + ".mp3" (or the .ogg/.wav beside it), streamed when isMusic.
    void add_sound(const std::string& name, bool isMusic);
    bool registered(const std::string& name) const { return clips_.count(name) > 0; }

    void sound_play(const std::string& name);
    void music_play(const std::string& name);
    void music_stop();
    void music_continue();

    bool getSoundBol() const { return soundsOn_; }
    bool getMusicBol() const { return musicOn_; }
    void setSoundBol(bool b);
    void setMusicBol(bool b);
    bool switchSound();
    bool switchMusic();

    void saveSettings();
    void loadSettings();

    // The application went to the background / came back: silent meanwhile, the player's
    // switches (and the settings file) untouched.
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    const std::string& currentMusic() const { return music_; }
    int musicChannel() const { return channel_; }

  private:
    bool soundAudible() const { return soundsOn_ && !suspended_; }
    bool musicAudible() const { return musicOn_ && !suspended_; }
    void startMusic();

    Engine& e_;
    std::string build_;
    bool soundsOn_ = true;
    bool musicOn_ = true;
    bool suspended_ = false;
    std::map<std::string, int> clips_;  // name -> audio handle
    std::map<std::string, int64_t> lastStart_;
    std::string music_;  // current music, "" for none
    int channel_ = 0;    // active music channel, 0 for none
};

}  // namespace ch
