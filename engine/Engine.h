#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Display.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/Motion.h"
#include "engine/Random.h"
#include "engine/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace ch {

class Renderer;
class Decoder;
class PictureSizes;

struct EngineConfig {
    int width = 1280, height = 720;
    bool headless = true;      // no window, no audio device, fixed clock step
    bool audioDevice = false;  // real sound (window only)
    std::string title = "Crownhex";
    uint64_t seed = 1;    // rules' random source; cosmetics get seed + 1
    std::string docsDir;  // "" = the default documents folder
    std::string resDir = "res";
    bool echoLog = true;
    // A picture no one holds stays a few seconds for a return to its scene (false: it goes at
    // the next trim; the bench measures the return both ways).
    bool keepUnusedPictures = true;
};

// The platform layer as the game sees it: display tree, factories, motion, events, audio,
// files, device, clock and random sources. One per game; nothing of it is global.
class Engine {
  public:
    explicit Engine(const EngineConfig& cfg);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return cfg_; }
    bool headless() const { return cfg_.headless; }
    // False when the window could not be made (a clear message was logged).
    bool ok() const { return ok_; }

    Log log;
    Clock clock;
    Files files;
    Random random;    // the rules' draws
    Random cosmetic;  // eye candy only
    Fonts fonts;
    Audio audio;
    Device device;
    Motion motion;

    EventHub<FrameEvent> frames;
    EventHub<TouchEvent> touches;
    EventHub<KeyEvent> keys;
    EventHub<AxisEvent> axes;
    EventHub<MouseEvent> mouse;
    EventHub<ResizeEvent> resizes;
    EventHub<SystemEvent> system;

    GroupPtr stage;  // root of the display tree
    int contentWidth() const { return width_; }
    int contentHeight() const { return height_; }
    int64_t getTimer() const { return clock.now(); }
    int64_t frameNumber() const { return frame_; }

    // ---- factories (parent may be null; then the object is not inserted)
    GroupPtr newGroup(Group* parent = nullptr);
    // A picture file from the resource folder, at its own size or at w x h.
    std::shared_ptr<Image> newImage(const std::string& path, Group* parent = nullptr, double w = 0,
                                    double h = 0);
    std::shared_ptr<Image> newImageFrame(const std::shared_ptr<ImageSheet>& sheet, int frameIndex,
                                         Group* parent = nullptr);
    std::shared_ptr<Rect> newRect(double x, double y, double w, double h, Group* parent = nullptr);
    std::shared_ptr<RoundedRect> newRoundedRect(double x, double y, double w, double h, double radius,
                                                Group* parent = nullptr);
    std::shared_ptr<Circle> newCircle(double x, double y, double radius, Group* parent = nullptr);
    std::shared_ptr<Line> newLine(double x1, double y1, double x2, double y2, Group* parent = nullptr);
    std::shared_ptr<Text> newText(const std::string& text, double x, double y, const std::string& font,
                                  double size, Group* parent = nullptr);
    std::shared_ptr<Sprite> newSprite(const std::shared_ptr<ImageSheet>& sheet,
                                      std::vector<SpriteSequence> sequences, Group* parent = nullptr);
    // A sheet picture (resource path of the .png) cut by the frame table beside it (.json).
    // Missing files: one log line and nullptr.
    std::shared_ptr<ImageSheet> loadSheet(const std::string& pngPath);
    // Whole picture; cached by path. Missing: one log line and a visible placeholder.
    std::shared_ptr<Texture> loadTexture(const std::string& path, bool* missing = nullptr);
    void forgetTexture(const std::string& path) { textures_.erase(path); }
    // The pictures held now, and those asked for from frame `askedSince` on (a going scene's own,
    // some let go before its end), go as soon as no one holds them, instead of staying for a
    // return (a scene no one comes back to is going); one asked for again before that stays as any.
    void keepNoPicturesHeldNow(int64_t askedSince = std::numeric_limits<int64_t>::max());
    // A scene went (the director says so before it builds the next): the pictures only the
    // last frames drawn still hold go with this step's trim, and with them their copies, before
    // the next scene's pictures begin to decode.
    void sceneGone();
    // Bytes of the pictures the engine holds (cached files), for the debug overlay.
    size_t textureBytes() const;

    // ---- motion on the engine clock
    Cancel tween(const DisplayPtr& target, const TweenProps& to, TweenOptions opts) {
        return motion.tween(target, to, std::move(opts), clock.now());
    }
    Cancel after(double ms, std::function<void()> fn) { return motion.after(ms, std::move(fn), clock.now()); }

    // ---- the frame
    // Runs one frame: input queued so far, timers and tweens, frame listeners, sprites.
    void step();
    // The window loop until exit; the headless game never calls it.
    int run();
    // Draws the current tree and writes a PNG. False with a log line on failure.
    bool screenshot(const std::string& path);
    // Draws the current tree into the window's back buffer or the offscreen picture, no more.
    void draw() { render(true); }
    // The name of the renderer frames are drawn with ("" when there is none).
    std::string rendererName() const;

    // One frame of the window loop: input, step, drawing and presenting.
    void frame();

    // ---- for benchmarks: a headless game can run every step as the window loop's frame, and
    // report how long each step and its drawing (with the present) took in wall time.
    bool drawEachStep = false;
    std::function<void(double stepMs, double drawMs)> onFrameTimed;
    // The frame drawer (null without one), for what its last frame drew.
    const Renderer* renderer() const { return renderer_.get(); }
    // The last frame drawn left nothing for a later one: every picture in and drawn (true
    // when nothing draws frames).
    bool frameWhole() const;

    // ---- input, as the platform or a script delivers it (handled on the next step)
    void queueTouch(TouchEvent::Phase phase, double x, double y, int id = 0);
    void queueKey(const std::string& keyName, KeyEvent::Phase phase);
    void queueAxis(int axis, double value);
    void queueMouse(double x, double y, bool primary = false, bool secondary = false);
    // The wheel turned by notches (up positive) with the pointer at x, y.
    void queueWheel(double x, double y, double notches);
    void queueResize(int w, int h);
    void queueSystem(SystemEvent::Type type);

  private:
    using Input = std::variant<TouchEvent, KeyEvent, AxisEvent, MouseEvent, ResizeEvent, SystemEvent>;
    void dispatch(const Input& in);
    void stepOnly();
    void pollWindow();
    void present();
    // A frame of the loop need not wait for pictures still being decoded; a screenshot does.
    void render(bool waitForPictures);
    void trackSprite(const std::shared_ptr<Sprite>& s);
    std::string keyNameOf(int sdlKey) const;

    EngineConfig cfg_;
    bool ok_ = true;
    int width_, height_;
    int64_t frame_ = 0;
    std::deque<Input> input_;
    // Pictures by path, with the last frame something besides this cache held them: what no
    // scene has used for a while is let go.
    struct CachedTexture {
        std::shared_ptr<Texture> tex;
        int64_t usedFrame = 0;
        bool keep = true;  // kept a while once no one holds it
        int64_t askedFrame = 0;
    };
    void trimTextures();
    void sceneChangeDone();
    bool sceneWent_ = false;
    std::unordered_map<std::string, CachedTexture> textures_;
    std::vector<std::pair<int64_t, size_t>> unusedScratch_;  // trimTextures' list, kept so a frame allocates none
    std::vector<std::weak_ptr<Sprite>> sprites_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<Decoder> decoder_;  // picture files decoded on worker threads (pictures see it weakly)
    std::unique_ptr<PictureSizes> pictureSizes_;
    bool quit_ = false;
    bool touchDown_ = false;
    double touchStartX_ = 0, touchStartY_ = 0;
    int64_t realStart_ = 0;
    void* pad_ = nullptr;  // SDL_GameController*
};

// Everything a scene or window registers, tied to its life: when the scope goes (or clear()),
// no handler, timer or tween completion of it runs again.
class Scope {
  public:
    explicit Scope(Engine& e) : e_(e) {}
    ~Scope() { clear(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    void onFrame(std::function<void(const FrameEvent&)> fn) { keep(e_.frames.add(std::move(fn))); }
    void onTouch(std::function<void(const TouchEvent&)> fn) { keep(e_.touches.add(std::move(fn))); }
    void onKey(std::function<void(const KeyEvent&)> fn) { keep(e_.keys.add(std::move(fn))); }
    void onAxis(std::function<void(const AxisEvent&)> fn) { keep(e_.axes.add(std::move(fn))); }
    void onMouse(std::function<void(const MouseEvent&)> fn) { keep(e_.mouse.add(std::move(fn))); }
    void onResize(std::function<void(const ResizeEvent&)> fn) { keep(e_.resizes.add(std::move(fn))); }
    void onSystem(std::function<void(const SystemEvent&)> fn) { keep(e_.system.add(std::move(fn))); }
    Cancel after(double ms, std::function<void()> fn) {
        auto alive = alive_;
        Cancel c = e_.after(ms, [alive, fn = std::move(fn)] {
            if (*alive) fn();
        });
        std::erase_if(cancels_, [](const Cancel& x) { return !x.pending(); });
        cancels_.push_back(c);
        return c;
    }
    Cancel tween(const DisplayPtr& target, const TweenProps& to, TweenOptions opts) {
        if (opts.onComplete) {
            auto alive = alive_;
            opts.onComplete = [alive, fn = std::move(opts.onComplete)] {
                if (*alive) fn();
            };
        }
        Cancel c = e_.tween(target, to, std::move(opts));
        std::erase_if(cancels_, [](const Cancel& x) { return !x.pending(); });
        cancels_.push_back(c);
        return c;
    }
    // fn for a callback that comes from outside the engine's hubs (a finished save): it does
    // nothing once the scope is cleared or gone.
    template <class F>
    auto guard(F fn) {
        return [alive = alive_, fn = std::move(fn)](auto&&... args) {
            if (*alive) fn(std::forward<decltype(args)>(args)...);
        };
    }
    // Removes every listener and cancels every timer and tween of the scope. Safe to repeat.
    void clear() {
        *alive_ = false;
        listeners_.clear();
        for (auto& c : cancels_) c.cancel();
        cancels_.clear();
        alive_ = std::make_shared<bool>(true);
    }
    Engine& engine() { return e_; }

  private:
    void keep(Listener l) {
        std::erase_if(listeners_, [](const Listener& x) { return !x.active(); });
        listeners_.push_back(std::move(l));
    }
    Engine& e_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Listener> listeners_;
    std::vector<Cancel> cancels_;
};

}  // namespace ch
