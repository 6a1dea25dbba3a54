#pragma once
#include <cairo.h>

#include <string>
#include <vector>

namespace ch::art {

// One frame ready for packing: its trimmed picture and where that sits in the untrimmed frame.
struct PackFrame {
    std::string name;
    cairo_surface_t* image = nullptr;  // owned; trimmed content
    int sourceW = 0, sourceH = 0, offX = 0, offY = 0;
    bool trimmed = true;
    int x = 0, y = 0;  // place in the sheet, set by pack
};

// Owns the frame pictures and writes the sheet and its frame table.
class Sheet {
public:
    Sheet() = default;
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    ~Sheet();

    void add(PackFrame f) { frames_.push_back(std::move(f)); }
    std::vector<PackFrame>& frames() { return frames_; }

    // Shelf-packs the frames, tallest first, into rows no wider than maxWidth; the table keeps
    // them in their own order. A fixed size, when given, must hold them all; returns false when
    // it does not.
    bool pack(int maxWidth, int fixedW = 0, int fixedH = 0);
    int width() const { return w_; }
    int height() const { return h_; }

    // Writes dir/base.png and dir/base.json; returns false on a write error.
    bool write(const std::string& dir, const std::string& base) const;

private:
    std::vector<PackFrame> frames_;
    int w_ = 0, h_ = 0;
};

// Cuts the opaque bounding box of a picture; an empty picture gives a 1 x 1 clear pixel at 0, 0.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
Box opaqueBox(cairo_surface_t* s);
cairo_surface_t* crop(cairo_surface_t* s, const Box& b);

}  // namespace ch::art
