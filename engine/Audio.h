#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ch {

class Log;

// Sounds loaded whole, music streamed, played on channels. Every call is also recorded, so the
// headless game (which has no audio device) can be checked for what it would have played.
class Audio {
public:
    Audio(Log& log, bool device);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool hasDevice() const { return device_; }
    // A handle > 0, or 0 when the file can't be loaded (one log line). Path without extension
    // tries .ogg, .wav and .mp3.
    int loadSound(const std::string& path);
    int loadStream(const std::string& path);
    // Returns the channel (>= 1) or 0. loops: 0 once, -1 for ever, n: n extra times.
    int play(int handle, int loops = 0, int channel = -1);
    void stop(int channel = -1);  // -1: all
    void pause(int channel = -1);
    void resume(int channel = -1);
    bool isChannelActive(int channel) const;
    void setVolume(double volume, int channel = -1);
    const std::string& nameOf(int handle) const;

    struct Call {
        std::string what;  // "play", "stop", "pause", "resume", "volume"
        std::string name;  // the sound's file stem for play
        int channel = 0;
        int loops = 0;
    };
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    int load(const std::string& path, bool stream);
    Log& log_;
    bool device_;
    struct Clip {
        std::string name;
        std::string path;
        bool stream = false;
        void* chunk = nullptr;  // Mix_Chunk* or Mix_Music*
    };
    std::vector<Clip> clips_;
    std::vector<Call> calls_;
    std::map<int, bool> active_;  // recorded channel states when no device
    int nextChannel_ = 1;
};

}  // namespace ch
