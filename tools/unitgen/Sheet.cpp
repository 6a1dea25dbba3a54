/*
 * Lays frame pictures out on one cairo surface and saves it as a PNG plus a JSON table of where
 * each frame went. pack sets every frame's x and y and the sheet size; write only reads them, so
 * pack must run first, and again after frames are added or resized. opaqueBox finds the visible
 * part of a picture and crop copies it into a new surface.
 */
#include "tools/unitgen/Sheet.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace ch::art {

namespace {
// Transparent gap between packed frames so filtering never bleeds a neighbour in.
constexpr int kPad = 2;
}  // namespace

Sheet::~Sheet() {
    for (auto& f : frames_)
        if (f.image) cairo_surface_destroy(f.image);
}

bool Sheet::pack(int maxWidth, int fixedW, int fixedH) {
    int limit = fixedW > 0 ? fixedW : maxWidth;
    int x = 0, y = 0, rowH = 0, usedW = 0;
    std::vector<PackFrame*> order;
    for (auto& f : frames_) order.push_back(&f);
    auto heightOf = [](const PackFrame* f) { return cairo_image_surface_get_height(f->image); };
    // Sorts pointers, so frames_ keeps its order for the table. Being stable, it leaves equal
    // heights in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [&](const PackFrame* a, const PackFrame* b) { return heightOf(a) > heightOf(b); });
    for (PackFrame* fp : order) {
        PackFrame& f = *fp;
        int w = cairo_image_surface_get_width(f.image);
        int h = cairo_image_surface_get_height(f.image);
        // With limit 100, a 60 wide frame moves x to 62; a 38 wide one still fits, a 39 wide one
        // starts a new row. The x > 0 test stops an overwide frame from leaving an empty row above
        // it.
        if (x > 0 && x + w > limit) {
            x = 0;
            y += rowH + kPad;
            rowH = 0;
        }
        f.x = x;
        f.y = y;
        x += w + kPad;
        rowH = std::max(rowH, h);
        // Measured from the frame's edge, so the gap after a row's last frame doesn't count.
        usedW = std::max(usedW, f.x + w);
    }
    int usedH = y + rowH;
    if (fixedW > 0) {
        w_ = fixedW;
        h_ = fixedH;
        return usedW <= fixedW && usedH <= fixedH;
    }
    // With no frames the sheet is still 1 x 1.
    w_ = std::max(1, usedW);
    h_ = std::max(1, usedH);
    return true;
}

bool Sheet::write(const std::string& dir, const std::string& base) const {
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    cairo_t* cr = cairo_create(sheet);
    for (const auto& f : frames_) {
        cairo_set_source_surface(cr, f.image, f.x, f.y);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    std::string png = dir + "/" + base + ".png";
    bool ok = cairo_surface_write_to_png(sheet, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    if (!ok) return false;

    nlohmann::ordered_json table;
    table["image"] = base + ".png";
    table["width"] = w_;
    table["height"] = h_;
    auto list = nlohmann::ordered_json::array();
    for (const auto& f : frames_) {
        nlohmann::ordered_json e;
        e["name"] = f.name;
        e["x"] = f.x;
        e["y"] = f.y;
        e["w"] = cairo_image_surface_get_width(f.image);
        e["h"] = cairo_image_surface_get_height(f.image);
        if (f.trimmed) {
            e["sourceW"] = f.sourceW;
            e["sourceH"] = f.sourceH;
            e["offX"] = f.offX;
            e["offY"] = f.offY;
        }
        list.push_back(std::move(e));
    }
    table["frames"] = std::move(list);
    std::string text = table.dump(1) + "\n";
    std::string path = dir + "/" + base + ".json";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool wrote = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose runs first so the file is closed even after a short write, and its result catches
    // buffered data that fails to reach the disk.
    return std::fclose(out) == 0 && wrote;
}

Box opaqueBox(cairo_surface_t* s) {
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Starts inside out, so the first visible pixel sets all four edges and x1 stays -1 if there
    // is none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, and each pixel is read as 32 bits, so the surface must be
        // ARGB32.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Premultiplied: alpha in the top byte. Below 2 of 255 is invisible.
            if ((row[x] >> 24) > 1) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    // Both edges are inclusive: columns 3 to 7 give a width of 5.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

cairo_surface_t* crop(cairo_surface_t* s, const Box& b) {
    int w = std::max(1, b.w), h = std::max(1, b.h);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (b.w > 0 && b.h > 0) {
        cairo_t* cr = cairo_create(out);
        // The negative offset puts the box's corner at 0, 0.
        cairo_set_source_surface(cr, s, -b.x, -b.y);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // The caller owns the new surface; s is left as it was.
    return out;
}

}  // namespace ch::art
