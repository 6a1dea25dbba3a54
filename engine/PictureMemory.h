#pragma once
#include <cstddef>
#include <future>
#include <memory>

namespace ch {

// Pixel blocks (decoded pictures, the software renderer's textures, kept frames) are megabytes
// each and come and go with every scene. A fresh block costs a page fault every 4 KB when first
// written, ten times the pass that fills it. With the picture memory in use, SDL's blocks from
// 256 KB on are mapped on their own, and a block laid out beforehand on another thread (a
// PixelBlock) can be given to the next big block SDL asks for: a picture's texture is then made
// on the main thread with no page faults.
// Safe to call more than once; affects the whole process.
void usePictureMemory();

// A block laid out and written once on the thread that makes it, for a later SDL block of at
// least `bytes`. Gone unused, it is handed back like any big block.
class PixelBlock {
  public:
    // What SDL asks for beyond a picture's pixels (its alignment's padding): a block for a
    // picture of n bytes is asked for at n + kSlack.
    static constexpr size_t kSlack = 256;
    // Null when the picture memory is not in use or the block can't be had.
    static std::unique_ptr<PixelBlock> make(size_t bytes);
    // The same, laid out on the picture memory's own thread; no future (not valid) when no
    // block can be had at that size.
    static std::shared_future<std::shared_ptr<PixelBlock>> prepare(size_t bytes);
    ~PixelBlock();
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
    size_t bytes() const { return bytes_; }

    // While one lives, the first SDL block asked for on this thread that fits the block (at
    // least `atLeast` bytes) is the block itself.
    class Use {
      public:
        Use(PixelBlock* block, size_t atLeast);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        bool taken() const;

      private:
        PixelBlock* block_;
    };

  private:
    PixelBlock(void* p, size_t bytes) : p_(p), bytes_(bytes) {}
    void* p_;  // null once SDL holds it
    size_t bytes_;
};

}  // namespace ch
