#pragma once
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace ch {

class PixelBlock;
class Decoder;

// Pixels in memory; the GPU (or software) texture is made on first draw by the renderer that
// draws it, so pictures can be made and measured with no renderer at all.
class Texture {
  public:
    explicit Texture(SDL_Surface* surface);  // takes ownership
    // Pixels still being decoded on another thread: the size is known now, the pixels (owned,
    // null when the decoding failed) are waited for when first needed.
    Texture(int w, int h, std::shared_future<SDL_Surface*> pending);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    // The pixels in memory; null once a renderer holds them and the file can give them again.
    SDL_Surface* surface() const;
    // No pixel is see-through (looked at once): such a picture is drawn without blending.
    bool opaque() const;
    // The file the pixels came from: once a renderer holds them the copy in memory is let go,
    // and the file is read again only if another renderer asks.
    void setReloadPath(std::string fullPath) { reload_ = std::move(fullPath); }
    // The texture for this renderer; made once. `life` lives as long as the renderer, so a
    // texture never touches a renderer that is gone.
    SDL_Texture* textureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& life);
    // Whether textureFor would answer at once, with nothing to decode or upload.
    bool heldBy(SDL_Renderer* renderer) const { return tex_ && texRenderer_ == renderer && !life_.expired(); }
    // True once the pixels are in memory; waits for a decoding at most until `until`.
    bool decodedBy(std::chrono::steady_clock::time_point until) const;
    // Whether its texture can be made now with no page faults: the first call asks for the
    // block the texture will take, laid out on another thread, and the answer is false until it
    // is there. True at once when no such block can be had. Needs the pixels decoded.
    bool blockReady();
    // A block asked for before `before` that nothing has drawn with yet goes: a picture kept
    // hidden holds no second copy.
    void dropBlock(std::chrono::steady_clock::time_point before);

    // A big picture the software renderer draws through one copy at its size on screen alone
    // lets its own texture (or its decoded pixels) go, and the copy, of copyBytes, stands for it. Drawn any other way it
    // is decoded again from its file, on the decoder's threads (see setDecoder).
    void letGoUpload(size_t copyBytes);
    bool standsAsCopy() const { return copyBytes_ > 0; }
    // Whether no one but the engine's kept pictures holds it. Kept for a return, it keeps one
    // form of itself: the copy standing for it lets its decoded pixels go, and the renderer lets
    // its other copies go.
    void setKeptOnly(bool on);
    bool keptOnly() const { return keptOnly_; }
    void copyGone() { copyBytes_ = 0; }
    // The bytes it keeps in memory: its pixels, or the copy standing for them.
    size_t bytes() const { return copyBytes_ ? copyBytes_ : size_t(w_) * size_t(h_) * 4; }
    void setDecoder(std::weak_ptr<Decoder> decoder) { decoder_ = std::move(decoder); }

  private:
    void settle() const;
    mutable SDL_Surface* surface_ = nullptr;
    mutable std::shared_future<SDL_Surface*> pending_;
    std::shared_future<std::shared_ptr<PixelBlock>> block_;
    std::chrono::steady_clock::time_point blockAsked_{};
    int w_ = 0, h_ = 0;
    mutable bool opaque_ = false;
    mutable bool opaqueKnown_ = false;  // a picture decoded again is the same file
    std::string reload_;
    std::weak_ptr<Decoder> decoder_;
    size_t copyBytes_ = 0;
    bool keptOnly_ = false;
    SDL_Texture* tex_ = nullptr;
    SDL_Renderer* texRenderer_ = nullptr;
    std::weak_ptr<int> life_;
};

struct Frame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the sheet
    int sourceW = 0, sourceH = 0;    // untrimmed size (w, h when not trimmed)
    int offX = 0, offY = 0;          // trimmed rectangle's place in the untrimmed frame
};

// A sheet picture cut into named frames by its frame table.
class ImageSheet {
  public:
    std::shared_ptr<Texture> texture;
    std::vector<Frame> frames;                   // index 1 is frames[0]
    std::unordered_map<std::string, int> index;  // name -> 1-based index
    int width = 0, height = 0;
    std::string path;

    const Frame* frame(int oneBased) const {
        if (oneBased < 1 || oneBased > int(frames.size())) return nullptr;
        return &frames[oneBased - 1];
    }
    int indexOf(const std::string& name) const {
        auto it = index.find(name);
        return it == index.end() ? 0 : it->second;
    }
};

// Parses a frame table (JSON). Returns false with the reason in *error.
bool parseFrameTable(const std::string& json, ImageSheet& out, std::string* error);

}  // namespace ch
