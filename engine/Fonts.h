#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace ch {

class Log;
class Text;
class Texture;

// Maps the family names the game asks for to installed fonts, opens them at each size, and
// renders texts (white, tinted when drawn). A text holding glyphs the face lacks (Chinese,
// Korean) is rendered with the first fallback face that has them all.
// The font library's start and the family table's files are looked up on a thread of their
// own from construction on, so the first text of a run does not wait for them; a face file is
// mapped into memory once and every size of it reads its glyphs from there.
class Fonts {
public:
    explicit Fonts(Log& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The one table of family names: what the game says -> a fontconfig pattern.
    static const std::map<std::string, std::string>& familyTable();

    // A one-line text is measured without drawing its picture (that waits for its first
    // frame): the size is the picture's.
    std::pair<double, double> measure(const Text& t);
    std::shared_ptr<Texture> render(const Text& t);
    // The text's picture when it is rendered already, else null (nothing is rendered).
    std::shared_ptr<Texture> rendered(const Text& t);
    // The file a family resolves to (for tests and the log).
    std::string fileFor(const std::string& family);
    bool available() const { return ttfReady_; }
    // Whether every code point of utf8 is drawn by the face chosen for it.
    bool hasAllGlyphs(const std::string& family, int size, const std::string& utf8);

private:
    struct FaceFile {
        std::string path;
        int index = 0;
    };
    struct MappedFile {
        const void* data = nullptr;
        size_t size = 0;
    };
    FaceFile resolve(const std::string& pattern);
    void takeLookups();
    const MappedFile& mapped(const std::string& path);
    TTF_Font* open(const FaceFile& f, int size);
    TTF_Font* pick(const std::string& family, int size, const std::string& utf8);
    const std::string& key(const Text& t);

    Log& log_;
    bool ttfReady_ = false;
    std::unordered_map<std::string, FaceFile> resolved_;
    // The family table's lookups, made by lookups_ until the first resolve takes them.
    std::thread lookups_;
    std::unordered_map<std::string, FaceFile> lookedUp_;
    std::unordered_map<std::string, MappedFile> files_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
    // Rendered texts, least recently used first out.
    struct Entry {
        std::shared_ptr<Texture> tex;
        int w = 0, h = 0;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, Entry> cache_;
    // Sizes of texts measured and not rendered yet.
    std::unordered_map<std::string, std::pair<int, int>> measured_;
    std::list<std::string> lru_;
    std::string keyBuf_;
    std::unordered_map<std::string, bool> warned_;
};

}  // namespace ch
