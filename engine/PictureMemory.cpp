#include "engine/PictureMemory.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/JobThread.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ch {

#ifdef __linux__
namespace {

constexpr size_t kBigBlock = size_t(256) << 10;  // what the C library maps on its own too
// A block's header takes the first bytes of its first page and the block handed out follows it.
// A pointer of another allocator 64 bytes past a page's start has that page's start on its own
// page, so the look for the mark never reads outside memory that is there.
constexpr size_t kHead = 64;
constexpr uint64_t kMark = 0x6368506978426c6bull;

struct Head {
    uint64_t mark;
    size_t mapped;  // bytes mapped from the header on
};

SDL_malloc_func baseMalloc = nullptr;
SDL_calloc_func baseCalloc = nullptr;
SDL_realloc_func baseRealloc = nullptr;
SDL_free_func baseFree = nullptr;
bool installed = false;

size_t pageSize() {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

Head* headOf(void* p) {
    const uintptr_t u = reinterpret_cast<uintptr_t>(p);
    if (!p || u < kHead || (u - kHead) % pageSize() != 0) return nullptr;
    auto* h = reinterpret_cast<Head*>(u - kHead);
    return h->mark == kMark ? h : nullptr;
}

size_t capacity(const Head* h) {
    return h->mapped - kHead;
}

void* mapBlock(size_t size) {
    if (size > std::numeric_limits<size_t>::max() / 2) return nullptr;
    const size_t mapped = (size + kHead + pageSize() - 1) / pageSize() * pageSize();
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto* h = static_cast<Head*>(raw);
    h->mark = kMark;
    h->mapped = mapped;
    return static_cast<char*>(raw) + kHead;
}

// Blocks asked for are laid out on a thread of their own, which lives as long as the process.
JobThread* helper = nullptr;
// Blocks handed back are unmapped on another, at once: unmapping a screen's pixels takes about
// a millisecond, which a frame that lets a scene's pictures go would spend on nothing else.
JobThread* releaser = nullptr;

void release(Head* h) {
    h->mark = 0;
    const size_t mapped = h->mapped;
    if (releaser)
        releaser->run([h, mapped] { munmap(h, mapped); });
    else
        munmap(h, mapped);
}

// The block the next fitting SDL block on this thread is (see PixelBlock::Use).
thread_local void* offered = nullptr;
thread_local size_t offeredAtLeast = 0;

void* pmMalloc(size_t size) {
    if (size < kBigBlock) return baseMalloc(size);
    if (offered && size >= offeredAtLeast && size <= capacity(headOf(offered))) {
        void* p = offered;
        offered = nullptr;
        return p;
    }
    void* p = mapBlock(size);
    return p ? p : baseMalloc(size);
}

void* pmCalloc(size_t n, size_t size) {
    if (size != 0 && n > std::numeric_limits<size_t>::max() / size) return nullptr;
    if (n * size < kBigBlock) return baseCalloc(n, size);
    void* p = mapBlock(n * size);  // fresh pages read as zero
    return p ? p : baseCalloc(n, size);
}

void pmFree(void* p) {
    if (Head* h = headOf(p))
        release(h);
    else
        baseFree(p);
}

void* pmRealloc(void* p, size_t size) {
    Head* h = headOf(p);
    if (!h) return baseRealloc(p, size);
    if (size <= capacity(h) && size >= kBigBlock) return p;
#ifdef MREMAP_MAYMOVE
    if (size >= kBigBlock && size <= std::numeric_limits<size_t>::max() / 2) {
        // A block that grows takes its pages along: no copy, and never both sizes at once.
        const size_t mapped = (size + kHead + pageSize() - 1) / pageSize() * pageSize();
        void* raw = mremap(h, h->mapped, mapped, MREMAP_MAYMOVE);
        if (raw != MAP_FAILED) {
            static_cast<Head*>(raw)->mapped = mapped;
            return static_cast<char*>(raw) + kHead;
        }
    }
#endif
    void* q = pmMalloc(size);
    if (!q) return nullptr;  // the old block stays, as realloc promises
    std::memcpy(q, p, std::min(size, capacity(h)));
    release(h);
    return q;
}

}  // namespace

void usePictureMemory() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The allocator before ours keeps every block it gave out, and every small one after.
        SDL_GetMemoryFunctions(&baseMalloc, &baseCalloc, &baseRealloc, &baseFree);
        if (!baseMalloc || !baseCalloc || !baseRealloc || !baseFree) return;
        helper = new JobThread;
        releaser = new JobThread;
        installed = SDL_SetMemoryFunctions(pmMalloc, pmCalloc, pmRealloc, pmFree) == 0;
    });
}

std::unique_ptr<PixelBlock> PixelBlock::make(size_t bytes) {
    if (!installed || bytes < kBigBlock) return nullptr;
    void* p = mapBlock(bytes);
    if (!p) return nullptr;
    // One write a page brings each page in here, not on the thread that later fills it.
    auto* c = static_cast<volatile char*>(p);
    for (size_t off = 0; off < bytes; off += pageSize()) c[off] = 0;
    return std::unique_ptr<PixelBlock>(new PixelBlock(p, bytes));
}

std::shared_future<std::shared_ptr<PixelBlock>> PixelBlock::prepare(size_t bytes) {
    if (!installed || bytes < kBigBlock) return {};
    auto promise = std::make_shared<std::promise<std::shared_ptr<PixelBlock>>>();
    auto f = promise->get_future().share();
    helper->run([promise, bytes] { promise->set_value(make(bytes)); });
    return f;
}

PixelBlock::~PixelBlock() {
    if (p_) pmFree(p_);
}

PixelBlock::Use::Use(PixelBlock* block, size_t atLeast) : block_(block && block->p_ ? block : nullptr) {
    if (!block_) return;
    offered = block_->p_;
    offeredAtLeast = atLeast;
}

bool PixelBlock::Use::taken() const {
    return block_ && offered != block_->p_;
}

PixelBlock::Use::~Use() {
    if (!block_) return;
    if (taken()) block_->p_ = nullptr;  // SDL holds it now
    offered = nullptr;
}
#else
void usePictureMemory() {}
std::unique_ptr<PixelBlock> PixelBlock::make(size_t) {
    return nullptr;
}
std::shared_future<std::shared_ptr<PixelBlock>> PixelBlock::prepare(size_t) {
    return {};
}
PixelBlock::~PixelBlock() {}
PixelBlock::Use::Use(PixelBlock*, size_t) : block_(nullptr) {}
PixelBlock::Use::~Use() {}
bool PixelBlock::Use::taken() const {
    return false;
}
#endif

}  // namespace ch
