/*
 * Opens the SDL window or an offscreen surface, builds display objects and their textures, and
 * drives the game frame by frame. Input is collected in one queue; stepOnly() sets the clock,
 * hands the queue to the listeners, then moves motions, frame listeners and sprites on by the same
 * time. frame() wraps that step with window polling, drawing and presenting, and run() repeats it
 * until the game ends. Loaded textures are shared through textures_, keyed by path and stamped
 * with frame_; the stamps and the pointers' use counts tell trimTextures() what to let go.
 */
#include "engine/Engine.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
#include <thread>

#include "engine/Decoder.h"
#include "engine/PictureMemory.h"
#include "engine/PictureSizes.h"
#include "engine/Renderer.h"

namespace ch {

namespace {

// The caller owns the surface; it is null when SDL cannot make one. Sizes under 8 are raised to 8,
// one whole cell.
SDL_Surface* placeholderSurface(int w, int h) {
    // A loud magenta checker, so a missing picture is seen at once but breaks nothing.
    w = std::max(8, w);
    h = std::max(8, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        // Rows are reached by pitch, in bytes, because SDL may pad a row beyond w * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        // Cells are 8 pixels square. At (8, 0) the sum is 1, so magenta; at (8, 8) it is 2, so the
        // dark colour.
        for (int x = 0; x < w; ++x) row[x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FF : 0xFF200020;
    }
    return s;
}

// Counted in steps: 300 are five seconds at 60 a second.
constexpr int64_t kKeepUnusedFrames = 300;
// 16 MiB, or 16777216 bytes, for all unused pictures together, not for each.
constexpr size_t kKeepUnusedBytes = size_t(16) << 20;

}  // namespace

// A window or renderer that cannot be made ends the constructor early with ok_ false, and run()
// then returns 1. decoder_, renderer_ and pictureSizes_ are still null in that case, so the
// methods below test before using them. The two random sources get different seeds, so they don't
// give the same series.
Engine::Engine(const EngineConfig& cfg)
    : log(),
      files(cfg.docsDir.empty() ? Files::defaultDocsDir() : cfg.docsDir, cfg.resDir),
      random(cfg.seed),
      cosmetic(cfg.seed + 1),
      fonts(log),
      audio(log, !cfg.headless && cfg.audioDevice),
      device(log, cfg.headless),
      cfg_(cfg),
      width_(cfg.width),
      height_(cfg.height) {
    log.setEcho(cfg.echoLog);
#ifdef __GLIBC__
    // Pictures come and go in big blocks: each gets a mapping of its own, handed back when it
    // is freed, instead of growing a heap that never shrinks.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    usePictureMemory();
    // Made before anything that can fail: the destructor and the factories' callers count on a
    // stage being there.
    stage = std::make_shared<Group>();
    stage->isStage = true;
    stage->name = "stage";
    if (cfg_.headless) {
        // The software renderer draws straight into surface_, so the surface must live as long as
        // the renderer does. screenshot() saves this same surface.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!sdlRenderer_) log.line(std::string("Engine: no offscreen surface: ") + SDL_GetError());
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            log.line(std::string("Crownhex cannot open its window: no display is available (") +
                     SDL_GetError() + ")");
            ok_ = false;
            return;
        }
        // SDL reads this hint when a texture is created, so it has to be set before the first one.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window_ = SDL_CreateWindow(cfg_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                                   height_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            log.line(std::string("Crownhex cannot open its window: ") + SDL_GetError());
            ok_ = false;
            return;
        }
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Second try, for machines without an accelerated renderer; drawing then goes through the
        // CPU.
        if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdlRenderer_) {
            log.line(std::string("Crownhex cannot draw in its window: ") + SDL_GetError());
            ok_ = false;
            return;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0)
            log.line(std::string("Engine: drawing with the ") + (info.name ? info.name : "?") +
                     " renderer (" + ((info.flags & SDL_RENDERER_ACCELERATED) ? "accelerated" : "software") +
                     ")");
        // From here on drawing and mouse events use width_ by height_ units, which SDL scales to
        // the real output size.
        SDL_RenderSetLogicalSize(sdlRenderer_, width_, height_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            // The first controller found is the one opened; others are left alone while pad_ is
            // set.
            if (SDL_IsGameController(i)) {
                pad_ = SDL_GameControllerOpen(i);
                break;
            }
        }
        // Any mode name other than "fullscreen" gives a normal window. The desktop kind of
        // fullscreen keeps the screen's own resolution.
        device.onWindowMode = [this](const std::string& mode) {
            SDL_SetWindowFullscreen(window_, mode == "fullscreen" ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        };
        device.onCursor = [](bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); };
        // Zero point of the windowed clock: stepOnly() subtracts it from SDL's ticks.
        realStart_ = int64_t(SDL_GetTicks64());
    }
    if (sdlRenderer_) renderer_ = std::make_unique<Renderer>(sdlRenderer_, fonts);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // Two decode side by side: the frames take new pictures only as fast as their time for them
    // allows (the renderer's picture gate), so more threads only heap up decoded pictures waiting
    // their turn, each as big as it, while a new scene's textures are being made.
    decoder_ = std::make_shared<Decoder>(int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u)));
    pictureSizes_ = std::make_unique<PictureSizes>(files.resDir());
}

Engine::~Engine() {
    // Display objects may outlive the engine in a test's hands; their textures check the
    // renderer's life token, so the renderer can go first.
    stage->removeAll();
    // The cache and the decoder go while the renderers still exist; renderer_ follows, because it
    // draws through sdlRenderer_, which is destroyed after it.
    textures_.clear();
    decoder_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    // After the software renderer, which draws into this surface.
    if (surface_) SDL_FreeSurface(surface_);
    // Closed before the controller subsystem is shut down below.
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
}

// ---- factories

size_t Engine::textureBytes() const {
    // Counts what the cache holds. Placeholders never enter it, so they are not in the sum.
    size_t n = 0;
    for (auto& [k, t] : textures_) n += t.tex->bytes();
    return n;
}

// As in the other factories, a null parent leaves the object outside the tree, and the returned
// pointer is then its sole owner until someone inserts it.
GroupPtr Engine::newGroup(Group* parent) {
    auto g = std::make_shared<Group>();
    if (parent) parent->insert(g);
    return g;
}

// Looks in the cache, then tries a texture whose pixels are decoded later, then loads at once, and
// last makes a placeholder. missing may be null; when given, it is true for the placeholder alone.
std::shared_ptr<Texture> Engine::loadTexture(const std::string& path, bool* missing) {
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        if (missing) *missing = false;
        // usedFrame is the last frame in which the picture was held or asked for, askedFrame the
        // last in which it was asked for. Setting keep again undoes keepNoPicturesHeldNow() for a
        // picture that is wanted once more.
        it->second.usedFrame = frame_;
        it->second.askedFrame = frame_;
        it->second.keep = true;
        return it->second.tex;
    }
    const std::string full = files.resPath(path);
    int w = 0, h = 0;
    // The size table is asked first, and the file's header is opened when the table does not know
    // the path. The decoder_ test comes first because pictureSizes_ is null whenever decoder_ is
    // null after a failed start.
    if (decoder_ && (pictureSizes_->find(path, w, h) || Decoder::peekSize(full, w, h))) {
        // The size is in the header; the pixels are decoded beside this thread and waited for
        // when first drawn, so a scene's pictures are decoded side by side.
        auto tex = std::make_shared<Texture>(w, h, decoder_->decode(full));
        tex->setReloadPath(full);
        tex->setDecoder(decoder_);
        textures_[path] = CachedTexture{tex, frame_, true, frame_};
        if (missing) *missing = false;
        return tex;
    }
    // Reached without a decoder or without a known size; the pixels are then loaded on this thread
    // before returning.
    SDL_Surface* s = Decoder::load(full);
    bool miss = false;
    if (!s) {
        log.line("Image: cannot load " + path + " (" + IMG_GetError() + ")");
        s = placeholderSurface(64, 64);
        miss = true;
    }
    auto tex = std::make_shared<Texture>(s);
    // A placeholder is not cached, so the next request for the path tries the file again.
    if (!miss) {
        tex->setReloadPath(full);
        tex->setDecoder(decoder_);
        textures_[path] = CachedTexture{tex, frame_, true, frame_};
    }
    if (missing) *missing = miss;
    return tex;
}

// Width and height are chosen separately, and zero or less means the picture's own size: a 200 by
// 100 picture asked for with w = 50 and h = 0 is shown 50 by 100.
std::shared_ptr<Image> Engine::newImage(const std::string& path, Group* parent, double w, double h) {
    auto im = std::make_shared<Image>();
    bool missing = false;
    im->texture = loadTexture(path, &missing);
    im->placeholder = missing;
    im->source = path;
    // A whole file has nothing trimmed, so the frame size equals the source size and the trim
    // offsets stay 0.
    im->srcW = im->texture ? im->texture->width() : 0;
    im->srcH = im->texture ? im->texture->height() : 0;
    im->frameW = im->srcW;
    im->frameH = im->srcH;
    im->w = w > 0 ? w : im->srcW;
    im->h = h > 0 ? h : im->srcH;
    if (parent) parent->insert(im);
    return im;
}

// An unknown frame or a null sheet is logged and gives a 32 by 32 placeholder, so the caller gets
// an image either way.
std::shared_ptr<Image> Engine::newImageFrame(const std::shared_ptr<ImageSheet>& sheet, int frameIndex,
                                             Group* parent) {
    auto im = std::make_shared<Image>();
    const Frame* f = sheet ? sheet->frame(frameIndex) : nullptr;
    if (!f) {
        log.line("Image: no frame " + std::to_string(frameIndex) + " in " +
                 (sheet ? sheet->path : "(no sheet)"));
        im->texture = std::make_shared<Texture>(placeholderSurface(32, 32));
        im->srcW = im->srcH = 32;
        im->frameW = im->frameH = 32;
        im->w = im->h = 32;
        im->placeholder = true;
    } else {
        // The image shares the sheet's texture, which keeps the picture counted as held in
        // trimTextures().
        im->texture = sheet->texture;
        im->srcX = f->x;
        im->srcY = f->y;
        im->srcW = f->w;
        im->srcH = f->h;
        // A 40 by 30 part cut at offset (10, 20) from a 64 by 64 frame is displayed at 64 by 64
        // with the part at (10, 20). Frames trimmed differently therefore keep the same size and
        // place.
        im->trimX = f->offX;
        im->trimY = f->offY;
        im->frameW = f->sourceW;
        im->frameH = f->sourceH;
        im->w = f->sourceW;
        im->h = f->sourceH;
        im->source = f->name;
    }
    if (parent) parent->insert(im);
    return im;
}

// x and y place the anchor, which starts at the centre: newRect(100, 50, 40, 20) spans 80 to 120
// across and 40 to 60 down.
std::shared_ptr<Rect> Engine::newRect(double x, double y, double w, double h, Group* parent) {
    auto r = std::make_shared<Rect>();
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    if (parent) parent->insert(r);
    return r;
}

std::shared_ptr<RoundedRect> Engine::newRoundedRect(double x, double y, double w, double h, double radius,
                                                    Group* parent) {
    auto r = std::make_shared<RoundedRect>();
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    r->radius = radius;
    if (parent) parent->insert(r);
    return r;
}

std::shared_ptr<Circle> Engine::newCircle(double x, double y, double radius, Group* parent) {
    auto c = std::make_shared<Circle>();
    c->x = x;
    c->y = y;
    c->radius = radius;
    if (parent) parent->insert(c);
    return c;
}

// The ends go into points as local coordinates while the line's own x and y stay 0, so a later
// change of x or y shifts both ends.
std::shared_ptr<Line> Engine::newLine(double x1, double y1, double x2, double y2, Group* parent) {
    auto l = std::make_shared<Line>();
    l->points = {{x1, y1}, {x2, y2}};
    if (parent) parent->insert(l);
    return l;
}

// The text keeps a plain pointer to this engine's fonts, which is valid as long as the engine
// lives.
std::shared_ptr<Text> Engine::newText(const std::string& text, double x, double y, const std::string& font,
                                      double size, Group* parent) {
    auto t = std::make_shared<Text>(&fonts);
    t->text = text;
    t->x = x;
    t->y = y;
    t->font = font;
    t->fontSize = size;
    if (parent) parent->insert(t);
    return t;
}

// Starts on the first sequence, paused; the caller has to call play(). With an empty list no
// sequence is chosen.
std::shared_ptr<Sprite> Engine::newSprite(const std::shared_ptr<ImageSheet>& sheet,
                                          std::vector<SpriteSequence> sequences, Group* parent) {
    auto s = std::make_shared<Sprite>();
    s->sheet = sheet;
    s->sequences = std::move(sequences);
    if (!s->sequences.empty()) s->setSequence(s->sequences.front().name);
    trackSprite(s);
    if (parent) parent->insert(s);
    return s;
}

// Holds the sprite weakly, so being tracked does not keep it alive. newSprite() already calls
// this; a second call for one sprite would add a second entry and update it twice in each step.
void Engine::trackSprite(const std::shared_ptr<Sprite>& s) {
    std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) { return w.expired(); });
    sprites_.push_back(s);
}

// The frame table lies beside the picture under the same stem: "ui/icons.png" reads
// "ui/icons.json". The result is null when the table or the picture fails, with the reason in the
// log.
std::shared_ptr<ImageSheet> Engine::loadSheet(const std::string& pngPath) {
    std::filesystem::path p(pngPath);
    const std::string jsonPath = (p.parent_path() / p.stem()).string() + ".json";
    std::string err;
    auto text = files.readRes(jsonPath, &err);
    if (!text) {
        log.line("Image: cannot load frame table " + jsonPath + " (" + err + ")");
        return nullptr;
    }
    // Parsed before the picture is asked for, so a bad table costs no decoding.
    auto sheet = std::make_shared<ImageSheet>();
    if (!parseFrameTable(*text, *sheet, &err)) {
        log.line("Image: bad frame table " + jsonPath + " (" + err + ")");
        return nullptr;
    }
    sheet->path = pngPath;
    bool missing = false;
    sheet->texture = loadTexture(pngPath, &missing);
    // The table's rectangles belong to the real picture and would not fit the 64 by 64
    // placeholder.
    if (missing) return nullptr;
    return sheet;
}

// ---- input

void Engine::queueTouch(TouchEvent::Phase phase, double x, double y, int id) {
    TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.id = id;
    // Later Moved and Ended events carry the point of the latest Began, from which a listener can
    // measure the drag.
    if (phase == TouchEvent::Phase::Began) {
        touchStartX_ = x;
        touchStartY_ = y;
    }
    e.xStart = touchStartX_;
    e.yStart = touchStartY_;
    // Every kind of input shares this queue, so events of different kinds reach the listeners in
    // the order they came.
    input_.push_back(e);
}

void Engine::queueKey(const std::string& keyName, KeyEvent::Phase phase) {
    input_.push_back(KeyEvent{keyName, phase});
}
void Engine::queueAxis(int axis, double value) {
    input_.push_back(AxisEvent{axis, value});
}
void Engine::queueMouse(double x, double y, bool primary, bool secondary) {
    input_.push_back(MouseEvent{x, y, primary, secondary});
}
void Engine::queueWheel(double x, double y, double notches) {
    // A wheel turn also reports whether the left button is held, which pollWindow() tracks in
    // touchDown_.
    MouseEvent e{x, y, touchDown_, false};
    e.wheel = notches;
    input_.push_back(e);
}
void Engine::queueResize(int w, int h) {
    input_.push_back(ResizeEvent{w, h});
}
void Engine::queueSystem(SystemEvent::Type type) {
    input_.push_back(SystemEvent{type});
}

// The input holds one event type, so one branch runs.
void Engine::dispatch(const Input& in) {
    if (auto* t = std::get_if<TouchEvent>(&in))
        touches.dispatch(*t);
    else if (auto* k = std::get_if<KeyEvent>(&in))
        keys.dispatch(*k);
    else if (auto* a = std::get_if<AxisEvent>(&in))
        axes.dispatch(*a);
    else if (auto* m = std::get_if<MouseEvent>(&in))
        mouse.dispatch(*m);
    else if (auto* r = std::get_if<ResizeEvent>(&in)) {
        // A size with a zero or negative side leaves the screen as it is, but the listeners below
        // still hear of it.
        if (r->width > 0 && r->height > 0) {
            width_ = r->width;
            height_ = r->height;
            if (headless()) {
                renderer_.reset();  // its kept pictures belong to the SDL renderer
                if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
                if (surface_) SDL_FreeSurface(surface_);
                // The offscreen surface has a fixed size, so a new size needs a new surface, and
                // with it a new SDL renderer and a new renderer_. The old ones were taken down
                // above in the order of their dependence.
                surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
                sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
                if (sdlRenderer_) renderer_ = std::make_unique<Renderer>(sdlRenderer_, fonts);
            } else if (sdlRenderer_) {
                SDL_RenderSetLogicalSize(sdlRenderer_, width_, height_);
            }
        }
        // Last, so that listeners laying out the screen find the new size and renderer in place.
        resizes.dispatch(*r);
    } else if (auto* s = std::get_if<SystemEvent>(&in))
        system.dispatch(*s);
}

// ---- frame

void Engine::step() {
    // frame() does its own timing, so this path returns before the timing below.
    if (drawEachStep) {
        frame();
        return;
    }
    // Without a listener the step is not timed. With one, the drawing time is reported as 0
    // because nothing is drawn here.
    if (!onFrameTimed) {
        stepOnly();
        return;
    }
    using C = std::chrono::steady_clock;
    const auto t0 = C::now();
    stepOnly();
    const auto t1 = C::now();
    onFrameTimed(std::chrono::duration<double, std::milli>(t1 - t0).count(), 0.0);
}

// One pass of the window loop, as the player's frame: input, the step, the drawing and the
// picture reaching the screen. A headless game with drawEachStep runs the same pass.
void Engine::frame() {
    using C = std::chrono::steady_clock;
    const auto t0 = C::now();
    if (renderer_) renderer_->startFrame();
    // This fills the queue that stepOnly() empties next, so input acts in the same frame in which
    // it is read.
    if (window_) pollWindow();
    stepOnly();
    const auto t1 = C::now();
    // Does not wait for pictures still being decoded, so a slow decode does not stall the frame;
    // screenshot() does wait.
    render(false);
    present();
    const auto t2 = C::now();
    // The first time covers polling and the step, the second drawing and presenting. With vertical
    // sync the second can include the wait for the display.
    if (onFrameTimed)
        onFrameTimed(std::chrono::duration<double, std::milli>(t1 - t0).count(),
                     std::chrono::duration<double, std::milli>(t2 - t1).count());
}

// Does nothing when headless: there the picture stays in surface_.
void Engine::present() {
    if (!sdlRenderer_ || !window_) return;
    if (renderer_ && renderer_->keptScreen()) {
        // The software renderer draws into the window's own surface, which keeps its pixels:
        // only the rectangles the frame wrote go to the screen.
        const std::vector<SDL_Rect>& rects = renderer_->screenRects();
        // SDL batches drawing commands; the flush gets them into the surface before its rectangles
        // are copied to the screen.
        SDL_RenderFlush(sdlRenderer_);
        // An empty list means that nothing changed and nothing is sent. If the partial update
        // fails, the whole picture is presented instead.
        if (!rects.empty() && SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0)
            SDL_RenderPresent(sdlRenderer_);
        return;
    }
    SDL_RenderPresent(sdlRenderer_);
}

// True without a renderer, so a caller that steps until the frame is whole does not wait for ever.
bool Engine::frameWhole() const {
    return !renderer_ || renderer_->frameWhole();
}

// Empty when there is no renderer or SDL cannot name it.
std::string Engine::rendererName() const {
    SDL_RendererInfo info;
    if (!sdlRenderer_ || SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

void Engine::stepOnly() {
    // Counted before the clock is set, so the first step is frame 1. Headless, frames 1, 2 and 3
    // fall at 17, 33 and 50 ms.
    ++frame_;
    if (headless()) {
        // Frame n starts at round(n * 1000 / 60) ms: 60 frames are exactly one second.
        clock.set(int64_t(std::llround(double(frame_) * 1000.0 / 60.0)));
    } else {
        // Real milliseconds since the constructor finished opening the window, whatever the frame
        // rate.
        clock.set(int64_t(SDL_GetTicks64()) - realStart_);
    }
    while (!input_.empty()) {
        // Copied and popped before dispatch, because a listener may queue more input. What it adds
        // is handled in this same step.
        Input in = input_.front();
        input_.pop_front();
        dispatch(in);
    }
    // Decoding fails away from this thread; the errors are collected here and logged once per
    // step.
    if (decoder_)
        for (const std::string& e : decoder_->takeErrors()) log.line("Image: cannot decode " + e);
    files.reportWrites();
    const int64_t now = clock.now();
    // Motions go before the frame listeners, so the listeners see this frame's positions.
    // Everything in the step gets the same now.
    motion.update(now);
    frames.dispatch(FrameEvent{now, frame_});
    std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) { return w.expired(); });
    // After the listeners, which may have dropped or requested pictures: what they request is
    // already stamped with this frame and stays.
    trimTextures();
    sceneChangeDone();
    // Walks a copy, so the loop stays valid if sprites_ changes during an update. Sprites made by
    // this step's listeners are in it and get their first update now.
    auto live = sprites_;
    for (auto& w : live)
        if (auto s = w.lock()) s->update(now);
}

// Opens a scene change. Decoding is held until sceneChangeDone() releases it, from the next step
// or render to reach it, so the old scene's pictures can go before new ones are decoded.
void Engine::sceneGone() {
    if (renderer_) renderer_->letGoUnheld();
    if (decoder_) decoder_->hold();
    sceneWent_ = true;
}

void Engine::sceneChangeDone() {
    // Called from every step and every render; the flag lets the rest run once per change, by
    // whichever comes first.
    if (!sceneWent_) return;
    sceneWent_ = false;
    if (renderer_) renderer_->letGoCopiesOfGone();
    if (decoder_) decoder_->release();
}

// Marks pictures that someone besides the cache holds, or that were asked for in frame askedSince
// or later. They stay while held, and trimTextures() drops them without the usual delay once they
// are let go, unless loadTexture() is asked for them again.
void Engine::keepNoPicturesHeldNow(int64_t askedSince) {
    for (auto& [path, t] : textures_)
        if (t.tex.use_count() > 1 || t.askedFrame >= askedSince) t.keep = false;
}

void Engine::trimTextures() {
    // A picture no one holds is kept a few seconds: the next scene, or a return to the last one,
    // finds it decoded. After that its memory goes back, and sooner when those kept pictures
    // together pass their share of memory, the longest unused first. Every frame: a scene that
    // goes leaves its pictures here before the next one's are decoded, and what passes the share
    // goes before they arrive.
    std::vector<std::pair<int64_t, size_t>>& unused = unusedScratch_;  // last use, bytes
    // clear() keeps the vector's storage, so a pass in each frame need not allocate anew.
    unused.clear();
    size_t unusedBytes = 0;
    // Read once, so that all pictures in this pass are measured against the same moment.
    const auto blocksBefore = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own pointer. Held pictures take this frame's stamp, so below
        // a stamp other than frame_ means unused.
        if (it->second.tex.use_count() > 1) it->second.usedFrame = frame_;
        it->second.tex->setKeptOnly(it->second.usedFrame != frame_);
        it->second.tex->dropBlock(blocksBefore);
        const bool keep = cfg_.keepUnusedPictures && it->second.keep;
        // With keep, a picture last used in frame 100 survives frame 400, at age 300, and goes in
        // frame 401. Without keep the limit is 0, so it goes in frame 101.
        if (frame_ - it->second.usedFrame > (keep ? kKeepUnusedFrames : 0)) {
            it = textures_.erase(it);
            continue;
        }
        if (it->second.usedFrame != frame_) {
            const size_t bytes = it->second.tex->bytes();
            unused.emplace_back(it->second.usedFrame, bytes);
            unusedBytes += bytes;
        }
        ++it;
    }
    if (unusedBytes <= kKeepUnusedBytes) return;
    // Pairs sort by last use first, so the longest unused come to the front; equal stamps sort by
    // size.
    std::sort(unused.begin(), unused.end());
    int64_t before = 0;  // pictures last used before this frame go
    for (const auto& [used, bytes] : unused) {
        if (unusedBytes <= kKeepUnusedBytes) break;
        unusedBytes -= bytes;
        // Unused pictures of 10, 8 and 4 MiB last used in frames 50, 60 and 70 make 22 MiB. Taking
        // off the first leaves 12, within 16, so before becomes 51 and the other two stay.
        // Pictures sharing a stamp go together, which can free more than was needed.
        before = used + 1;
    }
    std::erase_if(textures_, [&](const auto& kv) {
        return kv.second.usedFrame != frame_ && kv.second.usedFrame < before;
    });
}

void Engine::render(bool waitForPictures) {
    // Before the renderer test and the drawing: decoding must be released first, or a render that
    // waits for pictures could wait on a held decoder.
    sceneChangeDone();
    if (!renderer_) return;
    // The software renderer's screen: the offscreen picture, or the window's surface it draws in.
    renderer_->setScreen(surface_ ? surface_ : renderer_->software() && window_ ? SDL_GetWindowSurface(window_) : nullptr);
    renderer_->draw(*stage, width_, height_, waitForPictures);
}

bool Engine::screenshot(const std::string& path) {
    if (!renderer_) {
        log.line("Screenshot: nothing to draw with");
        return false;
    }
    // Waits for the pictures still being decoded, so none is left out of the shot.
    render(true);
    SDL_Surface* shot = nullptr;
    if (surface_) {
        // Borrowed from the engine, which goes on drawing into it.
        shot = surface_;
    } else {
        // A window's pixels have to be read back into a surface made for this shot.
        shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shot)
            SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    }
    if (!shot) return false;
    std::filesystem::path p(path);
    if (p.has_parent_path()) Files::makeDirs(p.parent_path().string());
    const bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    // Frees the read-back copy but not the engine's own surface.
    if (shot != surface_) SDL_FreeSurface(shot);
    if (!ok) log.line("Screenshot: cannot write " + path + " (" + IMG_GetError() + ")");
    return ok;
}

// An empty name means the key is not reported; pollWindow() drops it.
std::string Engine::keyNameOf(int sym) const {
    switch (sym) {
        case SDLK_SPACE:
            return "space";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_AC_BACK:
            return "back";
        case SDLK_BACKSPACE:
            return "deleteBack";
        case SDLK_TAB:
            return "tab";
        default:
            break;
    }
    // SDL's codes for letters and digits are their ASCII values, and Shift does not change them,
    // so a letter is given in lower case.
    if (sym >= SDLK_a && sym <= SDLK_z) return std::string(1, char(sym));
    if (sym >= SDLK_0 && sym <= SDLK_9) return std::string(1, char(sym));
    // The codes of F1 to F12 are consecutive: F5 lies 4 above F1, which gives "f5".
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return "f" + std::to_string(sym - SDLK_F1 + 1);
    return "";
}

// Empties SDL's event queue into input_. Game listeners for input run later, in stepOnly(); window
// mode, the controller and renderer resets are dealt with at once.
void Engine::pollWindow() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                queueSystem(SystemEvent::Type::ApplicationExit);
                // Ends run()'s loop after the current frame, whose step still delivers the exit
                // event queued above.
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    // Set before queueMouse() below, so the mouse event for this press already
                    // shows the button as down.
                    touchDown_ = true;
                    queueTouch(TouchEvent::Phase::Began, ev.button.x, ev.button.y);
                }
                queueMouse(ev.button.x, ev.button.y, touchDown_, ev.button.button == SDL_BUTTON_RIGHT);
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a press seen here ends no touch, so Ended follows a Began.
                if (ev.button.button == SDL_BUTTON_LEFT && touchDown_) {
                    touchDown_ = false;
                    queueTouch(TouchEvent::Phase::Ended, ev.button.x, ev.button.y);
                }
                queueMouse(ev.button.x, ev.button.y, touchDown_, false);
                break;
            case SDL_MOUSEMOTION:
                // Motion is a touch move while the left button is down, and a mouse event in
                // either case.
                if (touchDown_) queueTouch(TouchEvent::Phase::Moved, ev.motion.x, ev.motion.y);
                queueMouse(ev.motion.x, ev.motion.y, touchDown_, (ev.motion.state & SDL_BUTTON_RMASK) != 0);
                break;
            case SDL_MOUSEWHEEL: {
                // In the logical screen's units, as the renderer gives the other mouse events.
#if SDL_VERSION_ATLEAST(2, 26, 0)
                const int mx = ev.wheel.mouseX, my = ev.wheel.mouseY;
#else
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
#endif
                // A flipped wheel reports the opposite sign, so 1 becomes -1 and both settings
                // mean the same direction. A purely sideways turn has y = 0 and queues nothing.
                const double notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                if (notches != 0) queueWheel(mx, my, notches);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Held keys repeat in SDL; skipping the repeats gives listeners one Down per
                // press.
                if (ev.key.repeat) break;
                std::string name = keyNameOf(ev.key.keysym.sym);
                if (!name.empty())
                    queueKey(name, ev.type == SDL_KEYDOWN ? KeyEvent::Phase::Down : KeyEvent::Phase::Up);
                // Alt with Return switches fullscreen. The key has already been queued, so
                // listeners get "enter" as well.
                if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_RETURN &&
                    (ev.key.keysym.mod & KMOD_ALT))
                    device.setWindowMode(device.windowMode() == "fullscreen" ? "normal" : "fullscreen");
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                // Indexed by SDL's controller button number, so the order must not change. The two
                // empty names are the stick presses, which are ignored.
                static const char* names[] = {"buttonA",  "buttonB", "buttonX", "buttonY", "back",
                                              "guide",    "menu",    "",        "",        "buttonL1",
                                              "buttonR1", "up",      "down",    "left",    "right"};
                int b = ev.cbutton.button;
                // Buttons beyond the table are ignored too. The others arrive as key events, so
                // the pad's "up" and the arrow key look alike to listeners.
                if (b >= 0 && b < int(sizeof(names) / sizeof(names[0])) && *names[b])
                    queueKey(names[b], ev.type == SDL_CONTROLLERBUTTONDOWN ? KeyEvent::Phase::Down
                                                                           : KeyEvent::Phase::Up);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                // SDL numbers axes from 0, listeners get them from 1. Values run from -32768 to
                // 32767, so full left would be -1.00003 without the clamp.
                queueAxis(ev.caxis.axis + 1, std::clamp(ev.caxis.value / 32767.0, -1.0, 1.0));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For this event SDL gives a device index, which is what the open call takes. A
                // pad already in use is kept.
                if (!pad_) pad_ = SDL_GameControllerOpen(ev.cdevice.which);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // Such a reset can lose what render targets or textures hold, so the renderer must
                // not go on relying on its kept pictures.
                if (renderer_) renderer_->invalidate();
                break;
            case SDL_WINDOWEVENT:
                // SDL sends this for a change of size by the user and by the program, so switching
                // fullscreen comes through here as well.
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    queueResize(ev.window.data1, ev.window.data2);
                else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    queueSystem(SystemEvent::Type::ApplicationSuspend);
                else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    queueSystem(SystemEvent::Type::ApplicationResume);
                break;
            default:
                break;
        }
    }
}

// Runs the windowed game and returns 0 when it ends, or 1 at once if the window failed to open or
// the engine is headless.
int Engine::run() {
    if (!ok_ || headless()) return 1;
    queueSystem(SystemEvent::Type::ApplicationStart);
    const double frameMs = 1000.0 / 60.0;
    // The due time is kept as a fraction and moved by 16.67 ms a frame, so rounding in the delays
    // does not add up.
    double next = double(SDL_GetTicks64());
    while (!quit_ && !device.exitRequested()) {
        frame();
        next += frameMs;
        const double now = double(SDL_GetTicks64());
        // A frame that took 5 ms sleeps about 11. One finishing 10 ms late does not sleep, and the
        // following frames make up the time; beyond 250 ms the schedule starts afresh from now.
        if (next > now)
            SDL_Delay(uint32_t(next - now));
        else if (now - next > 250)
            next = now;  // fell far behind: don't race to catch up
    }
    // An exit requested through device puts no event in the queue, so the listeners are told here
    // directly.
    if (device.exitRequested())
        system.dispatch(SystemEvent{SystemEvent::Type::ApplicationExit});
    else {
        while (!input_.empty()) {  // deliver the exit event
            Input in = input_.front();
            input_.pop_front();
            dispatch(in);
        }
    }
    return 0;
}

}  // namespace ch
