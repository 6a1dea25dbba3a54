#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace ch {

// Reads picture files into ARGB pixels on a few worker threads, so a scene that opens many
// pictures waits for the slowest of them, not for all of them one after the other.
class Decoder {
  public:
    // How a file becomes pixels; `load` unless a test stands in its own (to hold a worker).
    using Loader = std::function<SDL_Surface*(const std::string&)>;
    explicit Decoder(int threads, Loader loader = {});
    ~Decoder();  // finishes the work in hand
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The pixels (owned by whoever collects them; null when the file cannot be decoded).
    std::shared_future<SDL_Surface*> decode(const std::string& fullPath);
    // A queued decoding of the file goes before the others not hurried yet: a frame that waits
    // for a picture gets it before the pictures nothing draws yet (a hidden window's).
    void hurry(const std::string& fullPath);
    // While held, the decodings asked for wait to begin (a scene change's, till the scene that
    // went has let its pictures go); one waited for or hurried begins at once. Released, all begin.
    void hold();
    void release();
    // The reasons of failed decodings since the last call, for the log.
    std::vector<std::string> takeErrors();

    // Width and height from a PNG or JPEG header, without decoding; false for anything else.
    static bool peekSize(const std::string& fullPath, int& w, int& h);
    // Reads and converts on the calling thread; null (IMG_GetError() says why) on failure.
    static SDL_Surface* load(const std::string& fullPath);
    // Takes s and gives its pixels as ARGB (null when they can't be had): turned in s's own
    // block when SDL owns it and its layout allows, so the picture is not in memory twice.
    static SDL_Surface* toArgb(SDL_Surface* s);
    // Whether no pixel of s is see-through. The answer is looked up once and kept with the
    // pixels, so a surface decoded on a worker comes with it.
    static bool opaque(SDL_Surface* s);

  private:
    void work();
    struct Job {
        std::string path;
        bool urgent = false;
        bool held = false;
        std::function<void()> run;
    };
    Loader loader_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::vector<std::string> errors_;
    bool stop_ = false;
    bool holding_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace ch
