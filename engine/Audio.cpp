/*
 * Loads sounds and music through SDL_mixer and plays them on the game's channel numbers, where 1
 * means the music stream and a higher number means the mixer channel one below it. Loading returns
 * a handle, the 1-based place in the clip list; clips stay until destruction, so handles remain
 * valid. Without a device nothing sounds, but files are still looked up, requests are still
 * recorded, and a map of active channels stands in for the mixer's state.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"

namespace ch {

namespace {
constexpr int kChannels = 32;
// Channel 1 of the game is the music stream; mixer channels carry the sounds.
constexpr int kMusicChannel = 1;
}  // namespace

Audio::Audio(Log& log, bool device) : log_(log), device_(device) {
    if (device_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log_.line(std::string("Audio: no sound device: ") + SDL_GetError());
            // From here on the object behaves as if it had been asked for no device, so callers
            // need no separate error path.
            device_ = false;
        } else {
            Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
            Mix_AllocateChannels(kChannels);
        }
    }
}

Audio::~Audio() {
    if (device_) {
        // Playback stops before the clips are freed, and the clips are freed before the mixer
        // closes.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    for (auto& c : clips_) {
        // Clips loaded without a device have no chunk to free.
        if (!c.chunk) continue;
        if (c.stream) Mix_FreeMusic(static_cast<Mix_Music*>(c.chunk));
        else Mix_FreeChunk(static_cast<Mix_Chunk*>(c.chunk));
    }
    if (device_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int Audio::load(const std::string& path, bool stream) {
    std::string file = path;
    if (!Files::exists(file)) {
        // The path is tried as given first. Otherwise its extension is replaced, so "snd/hit" and
        // "snd/hit.wav" both lead to snd/hit.ogg, then .wav, then .mp3, and the first that exists
        // wins.
        for (const char* ext : {".ogg", ".wav", ".mp3"}) {
            std::filesystem::path p(path);
            std::string cand = (p.parent_path() / p.stem()).string() + ext;
            if (Files::exists(cand)) {
                file = cand;
                break;
            }
        }
    }
    if (!Files::exists(file)) {
        log_.line("Audio: missing sound file " + path);
        return 0;
    }
    Clip c;
    c.name = std::filesystem::path(file).stem().string();
    c.path = file;
    c.stream = stream;
    // Without a device the file only has to exist; it is not decoded.
    if (device_) {
        c.chunk = stream ? static_cast<void*>(Mix_LoadMUS(file.c_str()))
                         : static_cast<void*>(Mix_LoadWAV(file.c_str()));
        if (!c.chunk) {
            log_.line("Audio: cannot load " + file + ": " + Mix_GetError());
            return 0;
        }
    }
    clips_.push_back(c);
    // Taken after the push, so the first clip gets 1 and 0 stays free to mean failure.
    return int(clips_.size());
}

int Audio::loadSound(const std::string& path) { return load(path, false); }
int Audio::loadStream(const std::string& path) { return load(path, true); }

const std::string& Audio::nameOf(int handle) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    if (handle < 1 || handle > int(clips_.size())) return none;
    return clips_[handle - 1].name;
}

int Audio::play(int handle, int loops, int channel) {
    if (handle < 1 || handle > int(clips_.size())) return 0;
    const Clip& c = clips_[handle - 1];
    int ch = 0;
    if (c.stream) {
        // Streams ignore the channel argument.
        ch = kMusicChannel;
        if (device_) Mix_PlayMusic(static_cast<Mix_Music*>(c.chunk), loops);
    } else if (device_) {
        int got = Mix_PlayChannel(channel > 1 ? channel - 1 : -1, static_cast<Mix_Chunk*>(c.chunk), loops);
        ch = got < 0 ? 0 : got + 1;
    } else {
        // A requested channel is kept; otherwise numbers rotate through 2 to 32. With nextChannel_
        // starting at 1, the first sound gets 3, the thirtieth 32 and the next one 2.
        ch = channel > 1 ? channel : 1 + (nextChannel_++ % (kChannels - 1)) + 1;
    }
    if (!device_ && ch) active_[ch] = true;
    calls_.push_back(Call{"play", c.name, ch, loops});
    return ch;
}

void Audio::stop(int channel) {
    if (device_) {
        if (channel < 0) {
            Mix_HaltMusic();
            Mix_HaltChannel(-1);
        } else if (channel == kMusicChannel) {
            Mix_HaltMusic();
        } else if (channel > 1) {
            Mix_HaltChannel(channel - 1);
        }
    }
    // Only filled without a device; with one, this changes nothing.
    if (channel < 0) active_.clear();
    else active_.erase(channel);
    calls_.push_back(Call{"stop", "", channel, 0});
}

void Audio::pause(int channel) {
    if (device_) {
        if (channel < 0 || channel == kMusicChannel) Mix_PauseMusic();
        if (channel < 0) Mix_Pause(-1);
        else if (channel > 1) Mix_Pause(channel - 1);
    }
    calls_.push_back(Call{"pause", "", channel, 0});
}

void Audio::resume(int channel) {
    if (device_) {
        if (channel < 0 || channel == kMusicChannel) Mix_ResumeMusic();
        if (channel < 0) Mix_Resume(-1);
        else if (channel > 1) Mix_Resume(channel - 1);
    }
    calls_.push_back(Call{"resume", "", channel, 0});
}

bool Audio::isChannelActive(int channel) const {
    if (device_) {
        if (channel == kMusicChannel) return Mix_PlayingMusic() != 0;
        if (channel > 1) return Mix_Playing(channel - 1) != 0;
        return false;
    }
    // An entry stays until stop is called, as no clip runs to its end without a device.
    auto it = active_.find(channel);
    return it != active_.end() && it->second;
}

void Audio::setVolume(double volume, int channel) {
    // The mixer gets the clamped value, so 1.7 plays as 1.0, while the record below keeps the
    // number as passed, written as text in the name field.
    const int v = int(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME);
    if (device_) {
        if (channel < 0 || channel == kMusicChannel) Mix_VolumeMusic(v);
        if (channel < 0) Mix_Volume(-1, v);
        else if (channel > 1) Mix_Volume(channel - 1, v);
    }
    calls_.push_back(Call{"volume", std::to_string(volume), channel, 0});
}

}  // namespace ch
