/*
 * Plays named sounds and one piece of music, subject to the player's two switches and a suspended
 * flag. add_sound() maps a name to an audio handle, and playing looks the name up there, so
 * registration has to come first. The wanted music (music_) is kept apart from the running channel
 * (channel_): stopping clears the channel but not the name, which lets music_continue() pick it up
 * after a switch or a resume. Each change of a switch is written to the settings file at once.
 */
#include "game/shell/QuarnSounds.h"

#include <nlohmann/json.hpp>

namespace ch {

namespace {
// The real file is a few dozen bytes; anything far bigger is not ours.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
}  // namespace

QuarnSounds::QuarnSounds(Engine& engine, const std::string& build) : e_(engine), build_(build) {
    e_.log.line("quarnSounds\t1.4");
    loadSettings();
}

QuarnSounds::~QuarnSounds() {
    if (channel_) e_.audio.stop(channel_);
}

void QuarnSounds::add_sound(const std::string& name, bool isMusic) {
    // The first registration of a name wins; a repeat is dropped without loading the file again.
    if (name.empty() || clips_.count(name)) return;
    const std::string path = e_.files.resPath("sounds/" + name + ".mp3");
    const int handle = isMusic ? e_.audio.loadStream(path) : e_.audio.loadSound(path);
    // A file that can't be loaded (logged by the audio layer) leaves the name unregistered.
    if (handle > 0) clips_[name] = handle;
}

void QuarnSounds::sound_play(const std::string& name) {
    if (!soundAudible()) return;
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    const int64_t now = e_.getTimer();
    auto last = lastStart_.find(name);
    // lastStart_ moves on real starts and not on refused ones, so calls at 0, 6 and 12 ms play at
    // 0 and 12.
    if (last != lastStart_.end() && now - last->second < kRepeatMs) return;
    e_.audio.play(it->second, 0);
    lastStart_[name] = now;
}

void QuarnSounds::startMusic() {
    // Both callers make sure no channel is running before they get here; otherwise its number
    // would be overwritten and it could no longer be stopped.
    auto it = clips_.find(music_);
    if (it == clips_.end()) return;
    channel_ = e_.audio.play(it->second, -1);
}

void QuarnSounds::music_play(const std::string& name) {
    if (channel_ && name == music_) {
        e_.log.line("ERROR#:this_music_already_playing!");
        return;
    }
    // Remembered before the audible test, so music asked for while switched off or suspended
    // starts later through music_continue().
    music_ = name;
    if (!musicAudible()) return;
    // The old music stops even when the new name isn't registered, and then nothing plays.
    music_stop();
    startMusic();
}

void QuarnSounds::music_stop() {
    if (!channel_) return;
    e_.audio.stop(channel_);
    channel_ = 0;
}

void QuarnSounds::music_continue() {
    // The channel test keeps a second call from starting the same music twice.
    if (music_.empty() || !musicAudible() || !registered(music_) || channel_) return;
    startMusic();
    e_.log.line("__music_continue:backgroundMusic:\t" + std::to_string(channel_));
}

void QuarnSounds::setSoundBol(bool b) {
    soundsOn_ = b;
    saveSettings();
}

void QuarnSounds::setMusicBol(bool b) {
    // Has to be set before music_continue(), which asks musicAudible(). While suspended the music
    // stays silent and resume() starts it.
    musicOn_ = b;
    if (b)
        music_continue();
    else
        music_stop();
    saveSettings();
}

bool QuarnSounds::switchSound() {
    setSoundBol(!soundsOn_);
    return soundsOn_;
}

bool QuarnSounds::switchMusic() {
    setMusicBol(!musicOn_);
    return musicOn_;
}

void QuarnSounds::saveSettings() {
    // Both switches are written each time because loadSettings() reads a missing one as off.
    const nlohmann::json j = {{"_sounds_on", soundsOn_}, {"_musics_on", musicOn_}};
    std::string error;
    if (e_.files.writeDoc(kSettingsFile, j.dump(), &error)) {
        e_.log.line(std::string("Saving(") + kSettingsFile + "): ok!");
    } else {
        e_.log.line(std::string("Saving(") + kSettingsFile + "): fail!");
        e_.log.line(std::string("Saving(") + kSettingsFile + "): " + error);
    }
}

void QuarnSounds::loadSettings() {
    soundsOn_ = true;
    musicOn_ = true;
    const std::string path = e_.files.docPath(kSettingsFile);
    std::optional<std::string> text;
    // Tells a missing file, which is a first run, from one that exists but can't be read; the
    // second is logged and skips the first-run rule for "nook".
    if (Files::exists(path)) {
        std::string error;
        text = Files::readFile(path, &error, kMaxSettingsBytes);
        if (!text) {
            e_.log.line(std::string("Loading(") + kSettingsFile + "): " + error +
                        ", sound and music stay on");
            return;
        }
    }
    if (!text || text->empty()) {
        // First run: nothing saved yet.
        if (build_ == "nook") musicOn_ = false;
        return;
    }
    // The false turns exceptions off, so broken text comes back as a discarded value and is caught
    // by the next test.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        e_.log.line(std::string("Loading(") + kSettingsFile +
                    "): not a settings object, sound and music stay on");
        return;
    }
    // A missing switch was saved off; a switch of the wrong kind is not trusted.
    bool bad = false;
    // For {"_sounds_on": 1} the sounds stay on and bad is set, while the absent "_musics_on" turns
    // the music off.
    auto flag = [&](const char* key, bool& out) {
        auto it = j.find(key);
        if (it == j.end())
            out = false;
        else if (it->is_boolean())
            out = it->get<bool>();
        else
            bad = true;
    };
    flag("_sounds_on", soundsOn_);
    flag("_musics_on", musicOn_);
    if (bad)
        e_.log.line(std::string("Loading(") + kSettingsFile +
                    "): a switch that is not true or false, left at its default (on)");
}

void QuarnSounds::suspend() {
    if (suspended_) return;  // a second suspend must not forget what the player had
    suspended_ = true;
    music_stop();
}

void QuarnSounds::resume() {
    if (!suspended_) return;
    // Cleared first, or musicAudible() would still refuse and the music would stay silent.
    suspended_ = false;
    music_continue();
}

}  // namespace ch
