/*
 * Turns a text into a texture or a size in steps: family name to fontconfig pattern, pattern to
 * file and face index, file to a mapped block, block to a face opened per size, and the face that
 * covers the text to a picture. The results of these steps are kept in maps, failures of lookup,
 * mapping and opening included. The constructor's thread fills only lookedUp_, which resolve takes
 * over after joining it. No map is locked, so calls on one object must not overlap.
 */
#include "engine/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/Display.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace ch {

namespace {
// Bounds cache_ and measured_ separately: a full cache_ drops its oldest entry, a full measured_
// is emptied whole.
constexpr size_t kMaxCachedTexts = 2000;
const char* kDefaultPattern = "DejaVu Sans:style=Book";
// The order counts: pick tries these from first to last and takes the Korean face by its index, 2.
const char* kFallbacks[] = {"DejaVu Sans:style=Bold", "Noto Sans CJK TC:style=Bold",
                            "Noto Sans CJK KR:style=Bold"};

// Decodes UTF-8. A byte that cannot start a sequence is skipped alone, and a sequence cut off by
// the end of the string stops the decoding. Bytes E4 B8 AD: 0x4, then 0x138, then 0x4E2D.
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        uint32_t cp;
        int n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { ++i; continue; }
        if (i + n > s.size()) break;
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Rim width in whole pixels, 1.4 giving 1 and 1.5 giving 2. Wrapped and multi-line texts get 0,
// the same test by which render chooses its branch.
int outlinePx(const Text& t) {
    const bool wrapped = t.wrapWidth > 0 || t.text.find('\n') != std::string::npos;
    return wrapped ? 0 : std::max(0, int(std::lround(t.outline)));
}

// The glyphs' rim, black, rendered by the face grown by px and the white fill laid over it;
// the tint at drawing colours the fill and leaves the black rim black. Takes the fill surface.
SDL_Surface* withOutline(TTF_Font* font, const std::string& text, SDL_Surface* fill, int px) {
    TTF_SetFontOutline(font, px);
    SDL_Surface* rim = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 255});
    // The face is shared by every text of this size, so the outline must go back to 0 or later
    // texts would be rendered grown.
    TTF_SetFontOutline(font, 0);
    if (!rim) return fill;
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    // The rim's picture extends px further on each side, so the fill is shifted by that much: with
    // px 2 it starts at (2, 2).
    SDL_Rect at{px, px, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, rim, &at);
    SDL_FreeSurface(fill);
    return rim;
}

// The file and face index fontconfig matches to pattern; an empty path when none.
std::pair<std::string, int> matchFile(const std::string& pattern) {
    std::pair<std::string, int> out{"", 0};
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return out;
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        // The string belongs to match, so it is copied before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            out.first = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.second = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

// The Hangul syllables, the jamo and the compatibility jamo.
bool isHangul(uint32_t cp) {
    return (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
}
}  // namespace

Fonts::Fonts(Log& log) : log_(log) {
    ttfReady_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ttfReady_) log_.line(std::string("Fonts: cannot start the text renderer: ") + TTF_GetError());
    // Fontconfig's first match reads its whole configuration: ~10 ms that would land on the
    // first frame that shows a text.
    lookups_ = std::thread([this] {
        // Works on locals and lookedUp_ alone; missing fonts are logged by takeLookups, on the
        // thread that calls it.
        std::vector<std::string> patterns;
        for (const auto& [family, pattern] : familyTable()) patterns.push_back(pattern);
        for (const char* f : kFallbacks) patterns.push_back(f);
        for (const auto& pattern : patterns) {
            // Several families share a pattern, such as the empty name and native.systemFont, and
            // each pattern needs one match.
            if (lookedUp_.count(pattern)) continue;
            auto [path, index] = matchFile(pattern);
            lookedUp_[pattern] = FaceFile{path, index};
        }
    });
}

Fonts::~Fonts() {
    // The thread writes to a member, and destroying a std::thread that is still joinable ends the
    // process.
    if (lookups_.joinable()) lookups_.join();
    cache_.clear();
    // Faces go before the mappings, since they read their glyphs from that memory.
    for (auto& [k, f] : open_)
        if (f) TTF_CloseFont(f);
    for (auto& [path, m] : files_)
        if (m.data) munmap(const_cast<void*>(m.data), m.size);
}

// Waits for the lookup thread on the first call; after the join the thread is no longer joinable,
// so later calls return at once.
void Fonts::takeLookups() {
    if (!lookups_.joinable()) return;
    lookups_.join();
    for (auto& [pattern, f] : lookedUp_) {
        if (f.path.empty()) log_.line("Fonts: no font found for " + pattern);
        resolved_.emplace(pattern, f);
    }
    lookedUp_.clear();
}

const std::map<std::string, std::string>& Fonts::familyTable() {
    // Heavy display face for interface texts, a wide gothic for titles, a plain default.
    static const std::map<std::string, std::string> table = {
        {"Franklin Gothic Heavy", "Lato:style=Black"},
        {"BankGothic Md BT", "URW Gothic:style=Demi"},
        {"", kDefaultPattern},
        {"native.systemFont", kDefaultPattern},
        {"native.systemFontBold", "DejaVu Sans:style=Bold"},
    };
    return table;
}

// An empty path is stored as well, so a pattern without a font is searched for and logged once.
Fonts::FaceFile Fonts::resolve(const std::string& pattern) {
    takeLookups();
    auto it = resolved_.find(pattern);
    if (it != resolved_.end()) return it->second;
    auto [path, index] = matchFile(pattern);
    FaceFile out{path, index};
    if (out.path.empty()) log_.line("Fonts: no font found for " + pattern);
    resolved_[pattern] = out;
    return out;
}

// A family outside the table is itself used as the pattern here, while pick gives it the default
// one.
std::string Fonts::fileFor(const std::string& family) {
    auto& t = familyTable();
    auto it = t.find(family);
    return resolve(it == t.end() ? family : it->second).path;
}

// The file's bytes, mapped once for all its sizes: reading glyphs through a file stream costs a
// seek and a read call per glyph. Null data when it cannot be mapped.
const Fonts::MappedFile& Fonts::mapped(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    MappedFile m;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) m = MappedFile{p, size_t(st.st_size)};
    }
    // The mapping outlives the descriptor.
    if (fd >= 0) ::close(fd);
    // A failed mapping is kept as null data and not tried again. The reference stays good as the
    // map grows, because its elements do not move.
    return files_.emplace(path, m).first->second;
}

TTF_Font* Fonts::open(const FaceFile& f, int size) {
    if (!ttfReady_ || f.path.empty()) return nullptr;
    // The face index is part of the key, as one collection file can hold several faces.
    auto k = std::make_pair(f.path + "#" + std::to_string(f.index), size);
    auto it = open_.find(k);
    if (it != open_.end()) return it->second;
    const MappedFile& m = mapped(f.path);
    SDL_RWops* rw = m.data ? SDL_RWFromConstMem(m.data, int(m.size)) : nullptr;
    // The 1 hands rw to the font, which closes it with itself. Without a mapping the library reads
    // the file by its path.
    TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, size, f.index) : TTF_OpenFontIndex(f.path.c_str(), size, f.index);
    if (!font) log_.line("Fonts: cannot open " + f.path + ": " + TTF_GetError());
    // Null is stored too, so a face that fails to open is logged once per size.
    open_[k] = font;
    return font;
}

// Returns the first face in the chain that has every glyph, else the first that opened at all,
// else null.
TTF_Font* Fonts::pick(const std::string& family, int size, const std::string& utf8) {
    auto& t = familyTable();
    auto it = t.find(family);
    if (it == t.end() && !warned_[family]) {
        warned_[family] = true;
        log_.line("Fonts: unknown family \"" + family + "\", using the default face");
    }
    const std::string primary = it == t.end() ? kDefaultPattern : it->second;
    auto cps = codepoints(utf8);
    bool hangul = false;
    for (auto cp : cps) hangul = hangul || isHangul(cp);
    std::vector<std::string> chain{primary};
    // Korean text tries the Korean face right after the primary one, ahead of a Chinese face that
    // might cover it too. Its second place in the chain costs only map lookups.
    if (hangul) chain.push_back(kFallbacks[2]);
    for (auto* f : kFallbacks) chain.push_back(f);
    TTF_Font* first = nullptr;
    for (auto& pattern : chain) {
        TTF_Font* font = open(resolve(pattern), size);
        if (!font) continue;
        if (!first) first = font;
        bool all = true;
        for (auto cp : cps) {
            // Control characters such as line breaks, and the zero-width space, need no glyph;
            // asking for one could rule out a fitting face.
            if (cp < 0x20 || cp == 0x200B) continue;
            if (!TTF_GlyphIsProvided32(font, cp)) {
                all = false;
                break;
            }
        }
        if (all) return font;
    }
    return first;
}

bool Fonts::hasAllGlyphs(const std::string& family, int size, const std::string& utf8) {
    TTF_Font* font = pick(family, size, utf8);
    if (!font) return false;
    // pick may have fallen back to a face that lacks some glyphs, so its choice is checked again.
    for (auto cp : codepoints(utf8))
        if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) return false;
    return true;
}

// Built into one kept buffer: every text on screen is looked up each frame.
const std::string& Fonts::key(const Text& t) {
    // The returned reference is to keyBuf_, and the next call overwrites it. Numbers are rounded
    // as render rounds them, so sizes 23.6 and 24.2 share one entry.
    std::string& k = keyBuf_;
    k.assign(t.font);
    char num[16];
    for (const int v : {int(std::lround(t.fontSize)), int(std::lround(t.wrapWidth)), int(t.align), outlinePx(t)}) {
        const auto r = std::to_chars(num, num + sizeof num, v);
        k.push_back('\x1f');
        k.append(num, r.ptr);
    }
    k.push_back('\x1f');
    k.append(t.text);
    return k;
}

std::shared_ptr<Texture> Fonts::rendered(const Text& t) {
    if (t.text.empty()) return nullptr;
    auto it = cache_.find(key(t));
    if (it == cache_.end()) return nullptr;
    // Moves the entry to the most recently used end; splice keeps the stored iterator valid.
    lru_.splice(lru_.end(), lru_, it->second.lru);
    return it->second.tex;
}

std::shared_ptr<Texture> Fonts::render(const Text& t) {
    if (t.text.empty()) return nullptr;
    const std::string& k = key(t);
    auto it = cache_.find(k);
    if (it != cache_.end()) {
        lru_.splice(lru_.end(), lru_, it->second.lru);
        return it->second.tex;
    }
    const int size = std::max(1, int(std::lround(t.fontSize)));
    TTF_Font* font = pick(t.font, size, t.text);
    if (!font) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    if (t.wrapWidth > 0 || t.text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(font, t.align == Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : t.align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_LEFT);
        // A wrap width of 0 breaks only at the line breaks in the text.
        s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white,
                                           t.wrapWidth > 0 ? uint32_t(std::lround(t.wrapWidth)) : 0);
    } else {
        s = TTF_RenderUTF8_Blended(font, t.text.c_str(), white);
        if (s && outlinePx(t) > 0) s = withOutline(font, t.text, s, outlinePx(t));
    }
    if (!s) return nullptr;
    auto tex = std::make_shared<Texture>(s);
    if (cache_.size() >= kMaxCachedTexts) {
        // The map entry goes first, since its key is read from the list node. Callers still
        // holding the texture keep it alive.
        cache_.erase(lru_.front());
        lru_.pop_front();
    }
    lru_.push_back(k);
    // From here on measure finds the size in cache_.
    measured_.erase(k);
    cache_[k] = Entry{tex, tex->width(), tex->height(), std::prev(lru_.end())};
    return tex;
}

std::pair<double, double> Fonts::measure(const Text& t) {
    if (t.text.empty()) {
        // An empty text still has a line height, so layouts don't collapse.
        const int size = std::max(1, int(std::lround(t.fontSize)));
        TTF_Font* font = pick(t.font, size, "A");
        return {0, font ? double(TTF_FontHeight(font)) : t.fontSize};
    }
    const bool wrapped = t.wrapWidth > 0 || t.text.find('\n') != std::string::npos;
    if (!wrapped && outlinePx(t) == 0) {
        // Drawing a line lays it out exactly so first: the glyphs' rasters can wait.
        const std::string& k = key(t);
        if (auto it = cache_.find(k); it != cache_.end()) return {double(it->second.w), double(it->second.h)};
        if (auto it = measured_.find(k); it != measured_.end()) return {double(it->second.first), double(it->second.second)};
        const int size = std::max(1, int(std::lround(t.fontSize)));
        int w = 0, h = 0;
        // When the size cannot be had this way, the text is rendered below and its picture
        // measured.
        if (TTF_Font* font = pick(t.font, size, t.text); font && TTF_SizeUTF8(font, t.text.c_str(), &w, &h) == 0 && w > 0) {
            if (measured_.size() >= kMaxCachedTexts) measured_.clear();
            measured_.emplace(k, std::make_pair(w, h));
            return {double(w), double(h)};
        }
    }
    auto tex = render(t);
    // With no picture the width is guessed at half the font size per byte: 10 bytes at size 20
    // give 100 by 20.
    if (!tex) return {t.fontSize * 0.5 * t.text.size(), t.fontSize};
    return {double(tex->width()), double(tex->height())};
}

}  // namespace ch
